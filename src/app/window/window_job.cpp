/*
 * Runs the job on a worker thread and carries its calls to the window's thread as queued calls.
 * Questions and messages begin a round on the gate, post the box and wait for its answer; progress
 * and the job's end are posted without waiting.
 */
#include "app/window/window_job.h"

#include <QMetaObject>

#include "app/window/message_boxes.h"
#include "app/window/typekiln_dlg.h"

bool CWindowJobFrontEnd::AskYesNo(const std::string& text, const std::string& caption) {
    // A refused round posts nothing and answers "no".
    if (!m_gate.Begin()) return false;
    CMessageBoxes* boxes = &m_boxes;
    CAnswerGate* gate = &m_gate;
    // The question has no owner window, as a box of its own; the job waits
    // for the answer.
    QMetaObject::invokeMethod(
        &m_dialog,
        [boxes, gate, text, caption] { gate->Give(boxes->AskYesNo(nullptr, text, caption)); },
        Qt::QueuedConnection);
    // A wait that ends without an answer also counts as "no".
    return m_gate.Wait().value_or(false);
}

void CWindowJobFrontEnd::ShowMessage(const std::string& text, const std::string& caption) {
    if (!m_gate.Begin()) return;
    CTypekilnDlg* dialog = &m_dialog;
    CMessageBoxes* boxes = &m_boxes;
    CAnswerGate* gate = &m_gate;
    QMetaObject::invokeMethod(
        dialog,
        [dialog, boxes, gate, text, caption] {
            WindowMessage message = dialog->OnJobMessage(text, caption);
            boxes->Show(dialog, message);
            // Given once Show has returned; the value is ignored, it only lets the job go on.
            gate->Give(true);
        },
        Qt::QueuedConnection);
    (void)m_gate.Wait();
}

void CWindowJobFrontEnd::OnStep(JobStep step) {
    CTypekilnDlg* dialog = &m_dialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, step] { dialog->OnJobStep(step); }, Qt::QueuedConnection);
}

void CWindowJobFrontEnd::OnSheets(std::uint32_t done, std::uint32_t total) {
    CTypekilnDlg* dialog = &m_dialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, done, total] { dialog->OnJobSheets(done, total); }, Qt::QueuedConnection);
}

CWindowJob::CWindowJob(CTypekilnDlg& dialog, CMessageBoxes& boxes, JobSettings settings)
    : CWindowJob(dialog, boxes,
                 [this, settings = std::move(settings)](JobFrontEnd& frontEnd,
                                                        CancelToken& cancel) mutable {
                     // The job watches the same token that Cancel() and Abandon() use.
                     settings.pCancel = &cancel;
                     return RunFontJob(settings, frontEnd, m_report);
                 }) {}

CWindowJob::CWindowJob(CTypekilnDlg& dialog, CMessageBoxes& boxes, Work work)
    : m_frontEnd(dialog, boxes, m_gate) {
    CTypekilnDlg* target = &dialog;
    // Made in the body, when the other members exist: the thread starts at once and uses
    // m_frontEnd, m_cancel and, for the font job, m_report.
    m_pThread = std::make_unique<CJobThread>(
        [this, work = std::move(work)](const std::atomic<bool>&) {
            return work(m_frontEnd, m_cancel);
        },
        [target](const Status& status) {
            QMetaObject::invokeMethod(
                target, [target, status] { target->OnJobFinished(status); }, Qt::QueuedConnection);
        });
}

CWindowJob::~CWindowJob() {
    // The thread works on this object's members, so it has to end before they are destroyed.
    Abandon();
}

void CWindowJob::Abandon() {
    AbandonJob(*m_pThread, m_gate, m_cancel);
}
