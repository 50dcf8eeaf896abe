// The font choice: the chooser, and the fonts the window draws with.
#include "app/window/font_preview.h"
#include "app/window/typekiln_dlg.h"

void CTypekilnDlg::OnChooseFont() {
    // Opens at the default face and 24 points every time; the style of the
    // previous choice stays preselected.
    std::optional<QFont> chosen = m_fontPicker(ToQFont(m_model.ChooserStart()), this);
    if (!chosen) return;
    ApplyFontChoice(*chosen);
}

void CTypekilnDlg::ApplyFontChoice(const QFont& chosen) {
    m_model.ChooseFont(DescriptionOf(chosen), FileFaceOf(chosen));
    // Assigning replaces the old preview: one preview font at a time.
    m_sampleFont = MakeCellFont(m_model.SampleFont());
    SyncFitControls();
    StartFitMeasurement();
    repaint();
}
