// The face picker (the controller's CFacePicker) as a Qt dialog: its rows
// in a list, each face writing a line of Chinese in itself, those set apart
// greyed with the reason; a size, a bold switch, a preview drawn by the
// window's own preview rules, and a button that takes a font file.
#pragma once

#include <QDialog>
#include <QFont>
#include <optional>

#include "app/model/face_picker.h"
#include "support/status.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class CFacePickerDlg : public QDialog {
  public:
    CFacePickerDlg(CFacePicker& picker, QWidget* owner);

    // The chosen face, size and weight; nothing until a face is selected.
    std::optional<FaceChoice> Chosen() const;
    // Adds the faces of a font file at the top of the list and selects the first.
    Status AddFontFile(const std::string& path);

    QListWidget* FaceList() const { return m_pList; }
    QSpinBox* SizeBox() const { return m_pSize; }
    QCheckBox* BoldBox() const { return m_pBold; }
    QPushButton* OkButton() const { return m_pOk; }
    // The preview as the window will draw the sample with the current choice.
    QFont PreviewFont() const;

    // Sizes and places the picker and its controls for `available` (the
    // screen's free area) with `frame` (title bar and borders) around it.
    void FitToScreen(const QRect& available, const QSize& frame);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FillList();
    void UpdatePreview();
    void OnUseFontFile();

    CFacePicker& m_picker;
    QListWidget* m_pList = nullptr;
    QSpinBox* m_pSize = nullptr;
    QCheckBox* m_pBold = nullptr;
    QLabel* m_pPreview = nullptr;
    QLabel* m_pHeading = nullptr;
    QLabel* m_pSizeLabel = nullptr;
    QPushButton* m_pFile = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};

// The picker as the window runs it.
std::optional<FaceChoice> PickFaceWithOurDialog(CFacePicker& picker, QWidget* owner);
