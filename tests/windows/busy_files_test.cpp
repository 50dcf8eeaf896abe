// Files of the tool's own that another program (a virus scanner, the search
// indexer) holds for a moment, under Wine, which keeps Windows' sharing
// rules: the lock file is waited for about two seconds, and a program that
// holds it longer is not taken for another Typekiln.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "common/temp_dir.h"
#include "platform/win32/wide.h"
#include "support/folder_lock.h"

namespace {

// Opens `path` without sharing, as a scanner does, for `held`.
class ScannerHolds {
  public:
    ScannerHolds(const std::string& path, std::chrono::milliseconds held) {
        m_file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        m_thread = std::thread([this, held] {
            std::this_thread::sleep_for(held);
            CloseHandle(m_file);
        });
    }
    ~ScannerHolds() { m_thread.join(); }
    bool Holding() const { return m_file != INVALID_HANDLE_VALUE; }

  private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::thread m_thread;
};

}  // namespace

TEST(BusyFiles, TheLockFileHeldForAMomentIsWaitedFor) {
    TempDir game;
    ScannerHolds scanner(game.folder() + LOCK_FILE_NAME, std::chrono::milliseconds(300));
    ASSERT_TRUE(scanner.Holding());
    FolderLock lock;
    Status locked = lock.TryLock(game.folder(), FolderLockMode::kExclusive);
    EXPECT_TRUE(locked.ok()) << locked.message();
    EXPECT_TRUE(lock.Held());
}

TEST(BusyFiles, TheLockFileHeldLongerIsToldAfterAboutTwoSecondsAndIsNoOtherJob) {
    TempDir game;
    ScannerHolds scanner(game.folder() + LOCK_FILE_NAME, std::chrono::milliseconds(4000));
    ASSERT_TRUE(scanner.Holding());
    FolderLock lock;
    auto start = std::chrono::steady_clock::now();
    Status locked = lock.TryLock(game.folder(), FolderLockMode::kExclusive);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(locked.ok());
    EXPECT_NE(locked.kind(), ErrorKind::kBusy) << locked.message();
    EXPECT_NE(locked.message(), FOLDER_BUSY_MESSAGE);
    EXPECT_NE(locked.message().find(LOCK_FILE_NAME), std::string::npos) << locked.message();
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
}
