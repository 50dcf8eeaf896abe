// The folder lock: exclusive against everything, shared against writers
// only, never waiting, gone with its holder, and leaving no file behind.
#include "support/folder_lock.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "common/temp_dir.h"
#include "support/sys_status.h"

namespace fs = std::filesystem;

TEST(FolderLock, ExclusiveShutsOutEveryoneAndSharedOnlyWriters) {
    TempDir game;
    struct Case {
        FolderLockMode first;
        FolderLockMode second;
        bool bSecondGetsIt;
    };
    const Case cases[] = {
        {FolderLockMode::kExclusive, FolderLockMode::kExclusive, false},
        {FolderLockMode::kExclusive, FolderLockMode::kShared, false},
        {FolderLockMode::kShared, FolderLockMode::kExclusive, false},
        {FolderLockMode::kShared, FolderLockMode::kShared, true},
    };
    for (const Case& c : cases) {
        FolderLock first;
        ASSERT_TRUE(first.TryLock(game.folder(), c.first).ok());
        ASSERT_TRUE(first.Held());
        // A second holder in the same process counts as another job, as the
        // window and a job of its own would.
        FolderLock second;
        Status s = second.TryLock(game.folder(), c.second);
        EXPECT_EQ(s.ok(), c.bSecondGetsIt);
        if (!s.ok()) {
            EXPECT_EQ(s.kind(), ErrorKind::kBusy);
            EXPECT_EQ(s.message(), FOLDER_BUSY_MESSAGE);
        }
        first.Unlock();
        second.Unlock();
        EXPECT_FALSE(fs::exists(game.path() / LOCK_FILE_NAME)) << "the last holder removes it";
        FolderLock after;
        EXPECT_TRUE(after.TryLock(game.folder(), FolderLockMode::kExclusive).ok());
    }
}

TEST(FolderLock, TheLastOfSeveralReadersRemovesTheFile) {
    TempDir game;
    FolderLock a;
    FolderLock b;
    ASSERT_TRUE(a.TryLock(game.folder(), FolderLockMode::kShared).ok());
    ASSERT_TRUE(b.TryLock(game.folder(), FolderLockMode::kShared).ok());
    a.Unlock();
    EXPECT_TRUE(fs::exists(game.path() / LOCK_FILE_NAME));
    FolderLock writer;
    EXPECT_EQ(writer.TryLock(game.folder(), FolderLockMode::kExclusive).kind(), ErrorKind::kBusy);
    b.Unlock();
    EXPECT_FALSE(fs::exists(game.path() / LOCK_FILE_NAME));
}

TEST(FolderLock, ChangingModeAndMoving) {
    TempDir game;
    FolderLock lock;
    ASSERT_TRUE(lock.TryLock(game.folder(), FolderLockMode::kExclusive).ok());
    ASSERT_TRUE(lock.ChangeMode(FolderLockMode::kShared).ok());
    FolderLock reader;
    EXPECT_TRUE(reader.TryLock(game.folder(), FolderLockMode::kShared).ok());
    FolderLock moved = std::move(lock);
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(moved.Held());
    FolderLock writer;
    EXPECT_FALSE(writer.TryLock(game.folder(), FolderLockMode::kExclusive).ok());
}

// A process of its own, stopped hard (Windows: the end-to-end tests of
// tests/windows run separate processes).
#ifndef _WIN32
TEST(FolderLock, AKilledHolderLeavesNoLockBehind) {
    TempDir game;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock lock;
        if (!lock.TryLock(game.folder(), FolderLockMode::kExclusive).ok()) _exit(2);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    FolderLock blocked;
    EXPECT_EQ(blocked.TryLock(game.folder(), FolderLockMode::kShared).kind(), ErrorKind::kBusy);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    // The file is still there (nobody removed it), but no one holds it.
    FolderLock after;
    EXPECT_TRUE(after.TryLock(game.folder(), FolderLockMode::kExclusive).ok());
}
#endif

TEST(FolderLock, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    TempDir game;
    TempDir elsewhere;
    std::error_code made;
    fs::create_symlink(elsewhere.path() / "target", game.path() / LOCK_FILE_NAME, made);
    if (made) GTEST_SKIP() << "no symbolic links here: " << made.message();
    FolderLock lock;
    Status s = lock.TryLock(game.folder(), FolderLockMode::kExclusive);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(fs::exists(elsewhere.path() / "target"));
}

// A lock file that cannot be created says why in the player's words and
// what to do about it; the platform tells a read-only disk from a refused
// permission.
TEST(FolderLock, ALockFileThatCannotBeCreatedSaysWhyAndWhatToDo) {
    TempDir game;
    FolderLock lock;
    Status missing = lock.TryLock(game.folder() + "gone/", FolderLockMode::kExclusive);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("文件或文件夹不存在"), std::string::npos) << missing.message();
    EXPECT_NE(missing.message().find("请确认文件夹的位置再试"), std::string::npos)
        << missing.message();
    // A reader needs no lock where nobody can write.
    EXPECT_TRUE(lock.TryLock(game.folder() + "gone/", FolderLockMode::kShared).ok());

    struct Case {
        SysError error;
        const char* reason;
        const char* remedy;
    };
    const Case cases[] = {
        {SysError::kDenied, "没有权限", "请用能写入它的用户运行"},
        {SysError::kReadOnly, "文件或磁盘是只读的", "请把游戏复制到可写的磁盘上再试"},
        {SysError::kNotFound, "文件或文件夹不存在", "请确认文件夹的位置再试"},
        {SysError::kNoSpace, "磁盘空间不足", "请先腾出空间再试"},
    };
    for (const Case& c : cases) {
        Status s = CreationStatusOf(SysResult::Fail(c.error, "system text"), "无法创建锁文件",
                                    "g/typekiln.lock");
        EXPECT_NE(s.message().find(std::string("无法创建锁文件 g/typekiln.lock（") + c.reason),
                  std::string::npos)
            << s.message();
        EXPECT_NE(s.message().find(c.remedy), std::string::npos) << s.message();
    }
}
