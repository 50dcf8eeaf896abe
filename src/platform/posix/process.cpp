#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/posix/errno_result.h"

extern char** environ;

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

// posix_spawn's attribute and file-action objects, released on every way out.
class SpawnSetup {
  public:
    SpawnSetup() {
        m_bAttr = posix_spawnattr_init(&m_attr) == 0;
        m_bActions = posix_spawn_file_actions_init(&m_actions) == 0;
    }
    ~SpawnSetup() {
        if (m_bAttr) posix_spawnattr_destroy(&m_attr);
        if (m_bActions) posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ready() const { return m_bAttr && m_bActions; }
    posix_spawnattr_t m_attr;
    posix_spawn_file_actions_t m_actions;

  private:
    bool m_bAttr = false;
    bool m_bActions = false;
};

}  // namespace

SysResult RunProcess(const std::vector<std::string>& argv, const std::string& workFolder,
                     std::chrono::milliseconds timeout, int& exitCode) {
    exitCode = -1;
    if (argv.empty()) return SysResult::Fail(SysError::kNotFound, "没有指定程序");
    SpawnSetup setup;
    if (!setup.ready()) return SysResult::Fail(SysError::kOther, "无法准备启动程序");
    // Its own process group, so that a stuck program is stopped with
    // whatever it started.
    posix_spawnattr_setflags(&setup.m_attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&setup.m_attr, 0);
    posix_spawn_file_actions_addopen(&setup.m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workFolder.empty())
        posix_spawn_file_actions_addchdir_np(&setup.m_actions, workFolder.c_str());

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc =
        posix_spawn(&pid, argv[0].c_str(), &setup.m_actions, &setup.m_attr, args.data(), environ);
    if (rc != 0) return ErrnoResult(rc);

    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto reap = [pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    };
    for (;;) {
        // Ended, but not reaped yet: while it is a zombie its process group
        // number cannot go to anyone else, so the group can be ended safely.
        siginfo_t info{};
        int waited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (waited == 0 && info.si_pid == pid) break;
        if (waited < 0 && errno != EINTR) return ErrnoResult(errno);
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            (void)reap();
            return SysResult::Fail(SysError::kTimeout, "超时");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Whatever the program left running must not go on writing later.
    ::kill(-pid, SIGKILL);
    int status = reap();
    if (!WIFEXITED(status)) return SysResult::Fail(SysError::kAbnormalExit, "异常结束");
    exitCode = WEXITSTATUS(status);
    return SysResult::Ok();
}
