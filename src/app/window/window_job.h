// The font job on a thread of its own, talking to the window: questions and
// messages are shown on the window's thread while the job waits for them,
// progress is copied over by value, and the job's end is handed back to the
// window's thread.
#pragma once

#include <functional>
#include <memory>

#include "app/model/job_thread.h"
#include "job/font_job.h"
#include "support/cancel_token.h"

class CTypekilnDlg;
class CMessageBoxes;

class CWindowJobFrontEnd : public JobFrontEnd {
  public:
    CWindowJobFrontEnd(CTypekilnDlg& dialog, CMessageBoxes& boxes, CAnswerGate& gate)
        : m_dialog(dialog), m_boxes(boxes), m_gate(gate) {}

    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void OnStep(JobStep step) override;
    void OnSheets(std::uint32_t done, std::uint32_t total) override;

  private:
    CTypekilnDlg& m_dialog;
    CMessageBoxes& m_boxes;
    CAnswerGate& m_gate;
};

class CWindowJob {
  public:
    // Starts the font job at once; its end reaches dialog.OnJobFinished.
    CWindowJob(CTypekilnDlg& dialog, CMessageBoxes& boxes, JobSettings settings);
    // Starts another job (the restore) the same way.
    using Work = std::function<Status(JobFrontEnd& frontEnd, CancelToken& cancel)>;
    CWindowJob(CTypekilnDlg& dialog, CMessageBoxes& boxes, Work work);
    // The window is going away (or the job has ended): see Abandon().
    ~CWindowJob();
    CWindowJob(const CWindowJob&) = delete;
    CWindowJob& operator=(const CWindowJob&) = delete;

    // Asks the job to stop through its cancel token, then answers a question
    // still to come "no" without asking and drops a message unshown, and
    // waits for its thread (AbandonJob).
    void Abandon();
    // The player's cancel: false when the job has begun writing the archive
    // and no longer takes one.
    bool Cancel() { return m_cancel.RequestCancel(); }
    bool Finished() const { return m_pThread->Finished(); }
    // What the job returned; only once Finished().
    const Status& Result() const { return m_pThread->Result(); }
    const JobReport& Report() const { return m_report; }

  private:
    CancelToken m_cancel;
    CAnswerGate m_gate;
    CWindowJobFrontEnd m_frontEnd;
    JobReport m_report;
    std::unique_ptr<CJobThread> m_pThread;
};
