// The font choice: the dialog, the face name for the job, the preview font,
// and what the face lacks.
#include <QFontDialog>
#include <QString>

#include "app/window/face_coverage.h"
#include "app/window/font_preview.h"
#include "app/window/main_state.h"
#include "app/window/typekiln_dlg.h"

std::optional<QFont> PickFontWithDialog(const QFont& initial, QWidget* owner) {
    bool ok = false;
    QFont chosen =
        QFontDialog::getFont(&ok, initial, owner, QString(),
                             QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (!ok) return std::nullopt;
    return chosen;
}

void CTypekilnDlg::OnChooseFont() {
    // Opens at the default face and 24 points every time; the style of the
    // previous choice stays preselected.
    std::optional<QFont> chosen = m_fontPicker(DialogStartFont(g_logFont), this);
    if (!chosen) return;
    ApplyFontChoice(*chosen);
}

void CTypekilnDlg::ApplyFontChoice(const QFont& chosen) {
    g_logFont = chosen;
    // Assigning replaces the old preview: one preview font at a time.
    g_fontPreview = MakePreviewFont(chosen);
    g_strFaceName = FaceNameOf(chosen);
    g_bFontChosen = true;
    m_strCoverageNote = CoverageNote(MeasureFaceCoverage(g_strFaceName));
    repaint();
}
