// The save command and the end of its job.
#include <QPushButton>

#include "app/window/dialog_layout.h"
#include "app/window/main_state.h"
#include "app/window/message_boxes.h"
#include "app/window/typekiln_dlg.h"
#include "app/window/window_job.h"
#include "job/font_job.h"

void CTypekilnDlg::OnSaveFont() {
    if (!g_bFontChosen) {
        m_boxes.Show(this, CHOOSE_FONT_FIRST, NOTICE_CAPTION);
        return;
    }
    // Buttons given back during a job must not start a second one on the
    // same archive.
    if (m_pJob) {
        m_boxes.Show(this, JOB_ALREADY_RUNNING, NOTICE_CAPTION);
        return;
    }
    Button(IDC_CHOOSEFONT)->setEnabled(false);
    Button(IDC_SAVEFONT)->setEnabled(false);
    Button(IDC_FORUM)->setEnabled(false);

    // The job gets its own copy: a later choice cannot change it midway.
    JobSettings settings;
    settings.strGameFolder = m_settings.strGameFolder;
    settings.glyphs.strFaceName = g_strFaceName;
    settings.bCleanUp = g_bCleanUp;
    m_pJob = std::make_unique<CWindowJob>(*this, m_boxes, std::move(settings));
    g_bTickerRunning = 1;
    StartProgressTicker();
}

void CTypekilnDlg::OnJobFinished(const Status& status) {
    m_pJob.reset();
    if (status.ok()) {
        // The job has shown its success message; the program ends with 0.
        StopProgress();
        m_nExitCode = 0;
        done(QDialog::Accepted);
        return;
    }
    StopProgress();
    m_boxes.Show(this, status.message(), ERROR_CAPTION);
    OnEnableButtons(0, 0);
    if (m_bCloseRequested) close();
}
