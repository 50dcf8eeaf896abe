// The font job on a thread of its own, talking to the window: questions and
// messages are shown on the window's thread while the job waits for them,
// progress goes into the shared progress values, and the job's end is handed
// back to the window's thread.
#pragma once

#include <atomic>
#include <thread>

#include "job/font_job.h"

class CTypekilnDlg;
class CMessageBoxes;

class CWindowJobFrontEnd : public JobFrontEnd {
  public:
    CWindowJobFrontEnd(CTypekilnDlg& dialog, CMessageBoxes& boxes)
        : m_dialog(dialog), m_boxes(boxes) {}

    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void OnStep(JobStep step) override;
    void OnSheets(std::uint32_t done, std::uint32_t total) override;

  private:
    CTypekilnDlg& m_dialog;
    CMessageBoxes& m_boxes;
};

class CWindowJob {
  public:
    // Starts the job at once; its end reaches dialog.OnJobFinished.
    CWindowJob(CTypekilnDlg& dialog, CMessageBoxes& boxes, JobSettings settings);
    // Waits for the job's thread (which has returned or is about to).
    ~CWindowJob();
    CWindowJob(const CWindowJob&) = delete;
    CWindowJob& operator=(const CWindowJob&) = delete;

    // The job's thread has returned from the job.
    bool Finished() const { return m_bFinished; }
    // What the job returned; only once Finished().
    const Status& Result() const { return m_result; }
    const JobReport& Report() const { return m_report; }

  private:
    CWindowJobFrontEnd m_frontEnd;
    JobSettings m_settings;
    JobReport m_report;
    Status m_result;
    std::atomic<bool> m_bFinished{false};
    std::thread m_thread;
};
