// The window's font picker: the installed outline faces that can draw the
// game's characters, best first, each showing a line of Chinese in itself;
// the faces that cannot draw most of them set apart, greyed, with the reason.
// A size and a bold switch, and a preview drawn by the window's own preview
// rules (the size and weight it will really use).
#pragma once

#include <QDialog>
#include <QFont>
#include <optional>

#include "app/model/face_picker_list.h"
#include "app/model/font_choice.h"
#include "support/status.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;

// The line each face draws of itself, and the preview's text.
constexpr const char* FACE_PICKER_SAMPLE = "永和九年，岁在癸丑，暮春之初";

class CFacePickerDlg : public QDialog {
  public:
    // Opens at `initial`'s family (when offered), size and weight.
    CFacePickerDlg(const PickableFaces& faces, const QFont& initial, QWidget* owner);

    // The chosen face, size and weight; nothing until a face is selected.
    std::optional<QFont> Chosen() const;
    // The font file and face of the chosen face; nothing for an installed one.
    std::optional<FontFileFace> ChosenFile() const;

    // Adds the faces of a font file that is not installed (.ttf, .otf, .ttc)
    // at the top of the list and selects the first. Fails (with the reason,
    // in our words) when the file holds no outline face Qt can draw.
    Status AddFontFile(const std::string& path);

    QListWidget* FaceList() const { return m_pList; }
    QSpinBox* SizeBox() const { return m_pSize; }
    QCheckBox* BoldBox() const { return m_pBold; }
    // The preview as the window will draw the sample with the current choice.
    QFont PreviewFont() const;

  private:
    void UpdatePreview();
    void OnUseFontFile();

    QListWidget* m_pList = nullptr;
    QSpinBox* m_pSize = nullptr;
    QCheckBox* m_pBold = nullptr;
    QLabel* m_pPreview = nullptr;
    std::uint32_t m_nListPositions = 0;
};

// The picker as the window's FontPicker: the installed faces, measured now.
std::optional<QFont> PickFontWithOurDialog(const QFont& initial, QWidget* owner);
