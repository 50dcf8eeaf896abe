#include "platform/process.h"

#include "platform/command_line.h"
#include "platform/win32/wide.h"

namespace {

// Exit codes from 0xC0000000 up are NTSTATUS errors: the process died of an
// exception rather than ending by itself.
constexpr DWORD kFirstExceptionCode = 0xC0000000u;

}  // namespace

SysResult RunProcess(const std::vector<std::string>& argv, const std::string& workFolder,
                     std::chrono::milliseconds timeout, int& exitCode) {
    exitCode = -1;
    if (argv.empty()) return SysResult::Fail(SysError::kNotFound, "没有指定程序");
    std::vector<std::wstring> wide;
    for (const std::string& a : argv) wide.push_back(Widen(a));
    std::wstring program = WidePath(argv[0]);
    std::wstring line = QuoteCommandLine(wide);
    std::wstring folder = workFolder.empty() ? std::wstring() : WidePath(workFolder);

    // Everything it starts joins its job, and closing the job's last handle
    // ends them all: a timeout, or our own end, stops the whole tree.
    UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.valid()) return Win32Result(GetLastError());
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
        return Win32Result(GetLastError());

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle nul(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nul.valid() ? nul.get() : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    // Started suspended, so that it cannot start anything before it is in the job.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        return Win32Result(GetLastError());
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    if (!AssignProcessToJobObject(job.get(), process.get())) {
        DWORD code = GetLastError();
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        return Win32Result(code);
    }
    ResumeThread(thread.get());

    auto wait = timeout.count() < 0 ? 0 : timeout.count();
    DWORD waited =
        WaitForSingleObject(process.get(), wait >= INFINITE ? INFINITE - 1 : DWORD(wait));
    if (waited != WAIT_OBJECT_0) {
        TerminateJobObject(job.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        return SysResult::Fail(SysError::kTimeout, "超时");
    }
    // Whatever the program left running must not go on writing later.
    TerminateJobObject(job.get(), 1);
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return Win32Result(GetLastError());
    if (code >= kFirstExceptionCode) return SysResult::Fail(SysError::kAbnormalExit, "异常结束");
    exitCode = int(code);
    return SysResult::Ok();
}
