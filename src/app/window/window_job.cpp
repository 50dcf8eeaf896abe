#include "app/window/window_job.h"

#include <QMetaObject>

#include "app/window/main_state.h"
#include "app/window/message_boxes.h"
#include "app/window/typekiln_dlg.h"

bool CWindowJobFrontEnd::AskYesNo(const std::string& text, const std::string& caption) {
    bool yes = false;
    // The question has no owner window, as a box of its own; the job waits
    // for the answer.
    QMetaObject::invokeMethod(
        &m_dialog, [&] { yes = m_boxes.AskYesNo(nullptr, text, caption); },
        Qt::BlockingQueuedConnection);
    return yes;
}

void CWindowJobFrontEnd::ShowMessage(const std::string& text, const std::string& caption) {
    QMetaObject::invokeMethod(
        &m_dialog,
        [&] {
            // The success message is the job's last word: the progress line is
            // gone before it shows.
            if (text == SUCCESS_MESSAGE) m_dialog.StopProgress();
            m_boxes.Show(&m_dialog, text, caption);
        },
        Qt::BlockingQueuedConnection);
}

void CWindowJobFrontEnd::OnStep(JobStep step) {
    g_nJobStep = static_cast<std::int32_t>(step);
    CTypekilnDlg* dialog = &m_dialog;
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->update(); }, Qt::QueuedConnection);
}

void CWindowJobFrontEnd::OnSheets(std::uint32_t done, std::uint32_t total) {
    // Shown at the next tick; the ticker repaints often enough.
    g_nSheetsTotal = total;
    g_nSheetsDone = done;
}

CWindowJob::CWindowJob(CTypekilnDlg& dialog, CMessageBoxes& boxes, JobSettings settings)
    : m_frontEnd(dialog, boxes), m_settings(std::move(settings)) {
    CTypekilnDlg* target = &dialog;
    m_thread = std::thread([this, target] {
        Status status = RunFontJob(m_settings, m_frontEnd, m_report);
        m_result = status;
        m_bFinished = true;
        QMetaObject::invokeMethod(
            target, [target, status] { target->OnJobFinished(status); }, Qt::QueuedConnection);
    });
}

CWindowJob::~CWindowJob() {
    if (m_thread.joinable()) m_thread.join();
}
