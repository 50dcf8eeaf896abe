/*
 * Turns a sheet's BGRA pixels into DXT data by running a separate program on POSIX systems.
 * ConvertSheetWithProgram drives the rest: it clears old files, writes the bitmap, has RunProgram
 * spawn and poll the child, then copies the wanted bytes out of temp.dds. From the bitmap on, each
 * step that can fail runs only while the status is still good, so control reaches the clean-up at
 * the end. The two file names are fixed, so two conversions must not use one work folder at the
 * same time.
 */
#include "font/external_converter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "font/sheet_bitmap.h"
#include "support/file_io.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kMsgNoOutput = "纹理转换程序没有生成temp.dds";
constexpr const char* kMsgShortOutput = "纹理转换程序生成的temp.dds不完整";
constexpr const char* kMsgCrashed = "纹理转换程序异常结束";
constexpr const char* kMsgTimeout = "纹理转换程序超时没有结束，已将它停止";
constexpr const char* kMsgStaleOutput = "无法删除上次留下的temp.dds";
constexpr const char* kMsgTooLarge = "字形表太大，无法交给纹理转换程序";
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
    // Tell which init calls worked, since the destructor may destroy only initialised objects.
    bool m_bAttr = false;
    bool m_bActions = false;
};

std::string BareFolder(const std::string& folder) {
    // A lone "/" stays whole, as cutting it would leave an empty path; "work/" becomes "work".
    if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
    return folder;
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

std::size_t ConverterReadSize(std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                              int variant) {
    std::uint64_t d = variant == 1 ? 2 : 1;
    std::uint64_t top = std::uint64_t(width) * height / d;
    std::uint64_t size = 0;
    // For 16 x 16 with two extra levels, variant 1 gives 128 + 32 + 8 = 168 bytes and variant 5
    // gives 256 + 64 + 16 = 336. The k < 32 bound matters because shifting a 32-bit width by 32 or
    // more is undefined.
    for (std::uint32_t k = 0; k <= extraLevels && k < 32; ++k) {
        if ((width >> k) < 4) continue;
        size += top >> (2 * k);
    }
    return std::size_t(size);
}

Bytes ConverterInputBitmap(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
    // Header plus pixels must fit in 32 bits, since both sizes are stored as 32-bit fields;
    // ConvertSheetWithProgram checks this before calling.
    std::uint64_t data = std::uint64_t(width) * height * 4;
    Bytes file(SHEET_BMP_HEADER_SIZE + data);
    FillSheetBitmapHeader(file.data(), width, height);
    // The converter gets the sizes exact, without the sheet's padding.
    StoreLE32(file.data() + 2, std::uint32_t(file.size()));
    StoreLE32(file.data() + 34, std::uint32_t(data));
    std::copy_n(pixels, data, file.data() + SHEET_BMP_HEADER_SIZE);
    return file;
}

Status RunProgram(const std::vector<std::string>& argv, const std::string& workFolder,
                  std::chrono::milliseconds timeout, int& exitCode) {
    // Stays -1 on every path but a normal exit, so a failed run can't be mistaken for exit code 0.
    exitCode = -1;
    if (argv.empty()) return Status::Fail("没有指定纹理转换程序");
    const std::string& program = argv[0];
    SpawnSetup setup;
    if (!setup.ready()) return Status::Fail("无法启动纹理转换程序 " + program);
    // Its own process group, so that a stuck converter is stopped with
    // whatever it started.
    posix_spawnattr_setflags(&setup.m_attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 gives the child a group whose id is its own pid, which kill(-pid) below relies on.
    posix_spawnattr_setpgroup(&setup.m_attr, 0);
    posix_spawn_file_actions_addopen(&setup.m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workFolder.empty())
        posix_spawn_file_actions_addchdir_np(&setup.m_actions, BareFolder(workFolder).c_str());

    std::vector<char*> args;
    // The pointers refer to argv's own strings, which outlive the spawn call; the list must end in
    // a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc =
        posix_spawn(&pid, program.c_str(), &setup.m_actions, &setup.m_attr, args.data(), environ);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0)
        return Status::Fail("无法启动纹理转换程序 " + program + "（" + std::strerror(rc) + "）");

    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 at once while the child runs. Asking before the deadline
        // check means a program that ended during the last sleep still counts as finished.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR)
            return Status::Fail(std::string("无法等待纹理转换程序（") + std::strerror(errno) +
                                "）");
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            // The killed child is still waited for, or it would stay behind as a zombie; a signal
            // may interrupt that wait, hence the retry.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return Status::Fail(kMsgTimeout);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (!WIFEXITED(status)) return Status::Fail(kMsgCrashed);
    exitCode = WEXITSTATUS(status);
    return Status::Success();
}

Status ConvertSheetWithProgram(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width,
                               std::uint32_t height, std::uint32_t extraLevels, int variant,
                               const ExternalConverter& converter) {
    dest.clear();
    if (SHEET_BMP_HEADER_SIZE + std::uint64_t(width) * height * 4 > 0x7FFFFFFF)
        return Status::Fail(kMsgTooLarge);
    int dxt = (variant == 1 || variant == 3) ? variant : 5;
    std::string bmpPath = converter.strWorkFolder + "temp.bmp";
    std::string ddsPath = converter.strWorkFolder + "temp.dds";

    RemoveQuietly(bmpPath);
    std::error_code ec;
    // A file that was never there is fine, so the check below looks at what remains and not at
    // this call's error.
    fs::remove(ddsPath, ec);
    if (fs::exists(ddsPath, ec)) return Status::Fail(kMsgStaleOutput);

    Status status = WriteWholeFile(bmpPath, ConverterInputBitmap(pixels, width, height));
    int exitCode = -1;
    if (status.ok()) {
        std::vector<std::string> argv = {converter.strProgram,
                                         "-f",
                                         "DXT" + std::to_string(dxt),
                                         bmpPath,
                                         "-o",
                                         BareFolder(converter.strWorkFolder)};
        status = RunProgram(argv, converter.strWorkFolder, converter.timeout, exitCode);
    }
    if (status.ok() && exitCode != 0)
        status = Status::Fail("纹理转换程序运行失败（退出码" + std::to_string(exitCode) + "）");
    Bytes dds;
    if (status.ok()) {
        if (!fs::is_regular_file(ddsPath, ec)) {
            status = Status::Fail(kMsgNoOutput);
        } else {
            status = ReadWholeFile(ddsPath, dds);
        }
    }
    std::size_t readSize = ConverterReadSize(width, height, extraLevels, variant);
    // A longer file passes, and whatever follows the wanted bytes is dropped.
    if (status.ok() && !RangeInside(DDS_HEADER_SIZE, readSize, dds.size()))
        status = Status::Fail(kMsgShortOutput);
    if (status.ok())
        dest.assign(dds.begin() + DDS_HEADER_SIZE,
                    dds.begin() + DDS_HEADER_SIZE + std::ptrdiff_t(readSize));

    RemoveQuietly(bmpPath);
    RemoveQuietly(ddsPath);
    return status;
}
