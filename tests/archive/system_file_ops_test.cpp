// The system's file operations on a temporary file whose name was swapped
// for a link after the tool created it, as a program racing the job could:
// every later change to it is refused and leaves what the link leads to as
// it was. The tool's own files are written by name, one call after another,
// so each call must check again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "archive/file_ops.h"
#include "common/temp_dir.h"
#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace {

Bytes Outside() {
    return Bytes{'o', 'u', 't', 's', 'i', 'd', 'e'};
}

TEST(SystemFileOps, ChangesToANameSwappedForALinkAreRefused) {
    struct Case {
        const char* name;
        std::function<Status(FileOps&, const std::string&)> change;
    };
    const Bytes data{'n', 'e', 'w'};
    const Case cases[] = {
        {"WriteAt", [&](FileOps& ops, const std::string& p) { return ops.WriteAt(p, 0, data); }},
        {"WriteAt past the end",
         [&](FileOps& ops, const std::string& p) { return ops.WriteAt(p, 100, data); }},
        {"Truncate", [](FileOps& ops, const std::string& p) { return ops.Truncate(p, 0); }},
        {"Truncate longer", [](FileOps& ops, const std::string& p) { return ops.Truncate(p, 64); }},
        {"SyncFile", [](FileOps& ops, const std::string& p) { return ops.SyncFile(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game;
        TempDir elsewhere;
        const fs::path target = elsewhere.path() / "target.bin";
        WriteFileBytes(target, Outside());
        const std::string temporary = game / "archive.restore.tmp";
        FileOps& ops = SystemFileOps();
        ASSERT_TRUE(ops.WriteFile(temporary, ByteSpan()).ok());
        // The swap: the tool's new file goes, a link takes its name.
        fs::remove(fs::path(game.path() / "archive.restore.tmp"));
        std::error_code made;
        fs::create_symlink(target, game.path() / "archive.restore.tmp", made);
        if (made) GTEST_SKIP() << "no symbolic links here: " << made.message();
        if (!ops.IsLink(temporary)) GTEST_SKIP() << "the system shows no link (Wine)";

        Status s = c.change(ops, temporary);
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.kind(), ErrorKind::kRefused) << s.message();
        EXPECT_NE(s.message().find(temporary), std::string::npos) << s.message();
        EXPECT_NE(s.message().find("是一个链接，Typekiln 不会通过链接写入它指向的文件"),
                  std::string::npos)
            << s.message();
        EXPECT_EQ(ReadFileBytes(target), Outside());
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(game.path() / "archive.restore.tmp")));

        // Creating the file anew takes the link itself away, as before.
        ASSERT_TRUE(ops.WriteFile(temporary, data).ok());
        EXPECT_FALSE(ops.IsLink(temporary));
        EXPECT_EQ(ReadFileBytes(game.path() / "archive.restore.tmp"), data);
        EXPECT_EQ(ReadFileBytes(target), Outside());
    }
}

}  // namespace
