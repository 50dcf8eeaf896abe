// The save command, the job's progress and its end.
#include "app/window/message_boxes.h"
#include "app/window/typekiln_dlg.h"
#include "app/window/window_job.h"
#include "job/font_backup.h"
#include "job/font_restore.h"

void CTypekilnDlg::OnSaveFont() {
    // The model decides: it returns either a refusal to show, with no job started, or the settings
    // for the job.
    CWindowModel::SaveStart start = m_model.RequestSave();
    if (start.refusal) {
        m_boxes.Show(this, *start.refusal);
        return;
    }
    SyncButtons();
    m_pJob = std::make_unique<CWindowJob>(*this, m_boxes, std::move(start.settings));
    StartProgressTicker();
}

void CTypekilnDlg::OnJobStep(JobStep step) {
    m_model.OnJobStep(step);
    update();
}

void CTypekilnDlg::OnJobSheets(std::uint32_t done, std::uint32_t total) {
    // Shown at the next tick; the ticker repaints often enough.
    m_model.OnJobSheets(done, total);
}

WindowMessage CTypekilnDlg::OnJobMessage(const std::string& text, const std::string& caption) {
    WindowMessage message = m_model.OnJobMessage(text, caption);
    // The model may have ended the ticker's run with this message, so the timer follows before the
    // text is handed back to be shown.
    if (!m_model.TickerRunning()) m_ticker.stop();
    repaint();
    return message;
}

void CTypekilnDlg::OnJobFinished(const Status& status) {
    // Dropped first, so that while the message box below is open the fourth button no longer finds
    // a job to cancel.
    m_pJob.reset();
    JobEnd end = m_model.OnJobFinished(status);
    m_ticker.stop();
    repaint();
    // Shown before the window can close, since it is the box's parent.
    if (end.message) m_boxes.Show(this, *end.message);
    SyncButtons();
    if (end.bEndWindow) {
        done(QDialog::Accepted);
    } else if (end.bCloseWindow) {
        close();
    }
}

void CTypekilnDlg::OnRestoreFont() {
    CWindowModel::RestoreStart start = m_model.RequestRestore();
    if (start.refusal) {
        m_boxes.Show(this, *start.refusal);
        return;
    }
    // Up to here nothing has begun, so a "no" leaves without anything to undo.
    if (!m_boxes.AskYesNo(this, start.strQuestion, start.strCaption)) return;
    m_model.BeginRestore();
    SyncButtons();
    // Folder and mode are copied into the work, which therefore does not read the model while it
    // runs.
    std::string folder = m_model.Settings().strGameFolder;
    RestoreMode mode = m_model.RestoreModeToUse();
    // The restore goes through the same rewrite as a save; it asks nothing
    // and tells its end through the window.
    m_pJob = std::make_unique<CWindowJob>(
        *this, m_boxes, [folder, mode](JobFrontEnd& frontEnd, CancelToken& cancel) {
            frontEnd.OnStep(JobStep::kRewrite);
            RestoreReport report;
            return RestoreGame(folder, mode, report, &cancel);
        });
    StartProgressTicker();
}

// One button with two roles: it restores when no job exists and cancels while one does. The result
// of Cancel() goes to the model, which may return a note to show.
void CTypekilnDlg::OnFourthButton() {
    if (!m_pJob) {
        OnRestoreFont();
        return;
    }
    if (std::optional<WindowMessage> note = m_model.OnCancelAnswer(m_pJob->Cancel()))
        m_boxes.Show(this, *note);
    SyncButtons();
}
