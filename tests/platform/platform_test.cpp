// The platform layer on the system it was built for: the same expectations
// hold for the POSIX and the Win32 implementation.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "platform/command_line.h"
#include "platform/cpu_count.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "platform/read_only_mapping.h"
#include "platform/utf8_path.h"
#include "support/file_io.h"

namespace {

// Chinese characters and a space, the kind of name a player's folder has.
const std::string kChineseName = "游戏 目录";

std::string Folder(const TempDir& dir) {
    return Utf8FromPath(dir.path()) + "/";
}

std::vector<std::uint8_t> Text(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void Write(const std::string& path, const std::string& text) {
    NativeFile file;
    ASSERT_TRUE(NativeFile::Open(path, OpenMode::kCreateOrTruncate, file).ok());
    ASSERT_TRUE(file.WriteAt(0, Text(text)).ok());
    ASSERT_TRUE(file.Close().ok());
}

PathType TypeOf(const std::string& path) {
    PathInfo info;
    EXPECT_TRUE(QueryPath(path, info).ok());
    return info.type;
}

TEST(NativeFile, PositionedTransfersAndLength) {
    TempDir dir;
    std::string path = Folder(dir) + "data.bin";
    NativeFile file;
    ASSERT_TRUE(NativeFile::Open(path, OpenMode::kCreateOrOpen, file).ok());
    // A write past the end leaves a gap that reads as zeros.
    ASSERT_TRUE(file.WriteAt(6, Text("xy")).ok());
    std::vector<std::uint8_t> back(8, 0xEE);
    ASSERT_TRUE(file.ReadAt(0, back).ok());
    EXPECT_EQ(back, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 'x', 'y'}));

    // A read that would pass the end is a failure of its own kind, not zeros.
    std::vector<std::uint8_t> tooFar(4);
    EXPECT_EQ(file.ReadAt(6, tooFar).error(), SysError::kShort);

    ASSERT_TRUE(file.SetLength(3).ok());
    std::uint64_t size = 0;
    ASSERT_TRUE(file.Size(size).ok());
    EXPECT_EQ(size, 3u);
    ASSERT_TRUE(file.SetLength(5).ok());
    std::vector<std::uint8_t> grown(5, 0xEE);
    ASSERT_TRUE(file.ReadAt(0, grown).ok());
    EXPECT_EQ(grown, std::vector<std::uint8_t>(5, 0));
    EXPECT_TRUE(file.Flush().ok());
    EXPECT_TRUE(file.Close().ok());
}

TEST(NativeFile, FailuresHaveTheirKinds) {
    TempDir dir;
    NativeFile file;
    EXPECT_EQ(NativeFile::Open(Folder(dir) + "missing", OpenMode::kRead, file).error(),
              SysError::kNotFound);
    EXPECT_EQ(NativeFile::Open(Folder(dir), OpenMode::kRead, file).error(), SysError::kWrongType);
    EXPECT_FALSE(file.IsOpen());
}

// Whether `link` could be made as a link to `target` that the system shows
// as one. Wine makes no reparse point (making a link fails, or makes
// nothing), and a link made by the host through the Z: drive reads as the
// plain file it leads to: there is no link to refuse, and the test says so.
bool MadeLink(const std::string& target, const std::string& link, std::string& why) {
    std::error_code ec;
    std::filesystem::create_symlink(PathFromUtf8(target), PathFromUtf8(link), ec);
    if (ec) {
        why = "links cannot be made here: " + ec.message();
        return false;
    }
    PathInfo info;
    if (!QueryPath(link, info).ok() || info.type != PathType::kLink) {
        why = "the system shows no link at the name (Wine makes no reparse points)";
        return false;
    }
    return true;
}

// A link at the name of a file opened to be changed is refused in every
// mode that changes an existing file, whether it leads to a file or to
// nothing: the file it leads to stays as it was and nothing is made there.
TEST(NativeFile, TheWritingModesNeverFollowALinkAtTheName) {
    TempDir dir;
    const std::string target = Folder(dir) + "outside.bin";
    const std::string missing = Folder(dir) + "nothing.bin";
    Write(target, "outside");
    struct Case {
        const char* name;
        OpenMode mode;
        const std::string& leadsTo;
        SysError error;
    };
    const Case cases[] = {
        {"read-write, to a file", OpenMode::kReadWrite, target, SysError::kLink},
        {"read-write, to nothing", OpenMode::kReadWrite, missing, SysError::kLink},
        {"create or open, to a file", OpenMode::kCreateOrOpen, target, SysError::kLink},
        {"create or open, to nothing", OpenMode::kCreateOrOpen, missing, SysError::kLink},
        {"create new, to a file", OpenMode::kCreateNew, target, SysError::kExists},
        {"create new, to nothing", OpenMode::kCreateNew, missing, SysError::kExists},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = Folder(dir) + "link" + std::to_string(n++) + ".tmp";
        std::string why;
        if (!MadeLink(c.leadsTo, link, why)) GTEST_SKIP() << why;
        NativeFile file;
        SysResult r = NativeFile::Open(link, c.mode, file);
        EXPECT_EQ(r.error(), c.error) << r.reason();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(TypeOf(link), PathType::kLink);
    }
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(PathFromUtf8(target), back).ok());
    EXPECT_EQ(back, Text("outside"));
    EXPECT_EQ(TypeOf(missing), PathType::kMissing);
}

// The same modes open real files as before, on every system (Wine included).
TEST(NativeFile, TheWritingModesStillOpenRealFiles) {
    TempDir dir;
    const std::string path = Folder(dir) + "real.bin";
    Write(path, "abc");
    for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kCreateOrOpen}) {
        NativeFile file;
        ASSERT_TRUE(NativeFile::Open(path, mode, file).ok());
        EXPECT_TRUE(file.WriteAt(1, Text("X")).ok());
        EXPECT_TRUE(file.Flush().ok());
        EXPECT_TRUE(file.Close().ok());
    }
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(PathFromUtf8(path), back).ok());
    EXPECT_EQ(back, Text("aXc"));
    NativeFile created;
    ASSERT_TRUE(NativeFile::Open(Folder(dir) + "new.bin", OpenMode::kCreateOrOpen, created).ok());
    EXPECT_TRUE(created.Close().ok());
    EXPECT_EQ(TypeOf(Folder(dir) + "new.bin"), PathType::kRegular);
}

#ifndef _WIN32
// A FIFO named like a data file has no writer: waiting on it would hang the
// program, so it is refused at once in every mode that opens data.
TEST(NativeFile, AFifoIsRefusedWithoutWaiting) {
    TempDir dir;
    std::string fifo = Folder(dir) + "DATA1.TRW";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kCreateOrOpen}) {
        NativeFile file;
        EXPECT_EQ(NativeFile::Open(fifo, mode, file).error(), SysError::kWrongType);
        EXPECT_FALSE(file.IsOpen());
    }
}
#endif

// A mapping holds the whole file, a page and a half and more, and stays
// readable when moved; an empty file maps to nothing, and what is no file
// is refused.
TEST(ReadOnlyMapping, HoldsTheWholeFile) {
    TempDir dir;
    const std::string path = Folder(dir) + kChineseName + ".ttf";
    std::string text;
    for (int i = 0; text.size() < 6200; ++i) text += std::to_string(i) + ",";
    Write(path, text);
    ReadOnlyMapping mapping;
    ASSERT_TRUE(ReadOnlyMapping::Open(path, mapping).ok());
    ReadOnlyMapping moved = std::move(mapping);
    EXPECT_EQ(mapping.Data(), nullptr);
    ASSERT_EQ(moved.Size(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.Data()), text.size()), text);

    const std::string empty = Folder(dir) + "empty.ttf";
    Write(empty, "");
    ASSERT_TRUE(ReadOnlyMapping::Open(empty, moved).ok());
    EXPECT_EQ(moved.Size(), 0u);

    EXPECT_EQ(ReadOnlyMapping::Open(Folder(dir) + "none.ttf", moved).error(), SysError::kNotFound);
    EXPECT_FALSE(ReadOnlyMapping::Open(Folder(dir), moved).ok());
    EXPECT_EQ(moved.Size(), 0u);
#ifndef _WIN32
    const std::string fifo = Folder(dir) + "fifo.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadOnlyMapping::Open(fifo, moved).error(), SysError::kWrongType);
#endif
}

TEST(FileSystem, ChineseNamesWithSpacesThroughEveryCall) {
    TempDir dir;
    std::string folder = Folder(dir) + kChineseName;
    ASSERT_TRUE(MakeFolder(folder).ok());
    ASSERT_TRUE(MakeFolder(folder).ok());  // an existing folder is fine
    std::string file = folder + "/字库 1.bin";
    Write(file, "abc");
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(folder, entries).ok());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strName, "字库 1.bin");
    EXPECT_EQ(entries[0].type, PathType::kRegular);

    // The same name seen through the standard library, converted as UTF-8.
    EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(file)));

    std::string copy = folder + "/副本 2.bin";
    ASSERT_TRUE(CopyFileTo(file, copy, true).ok());
    EXPECT_EQ(CopyFileTo(file, copy, true).error(), SysError::kExists);
    Write(file, "new");
    ASSERT_TRUE(ReplaceFile(file, copy).ok());
    EXPECT_EQ(TypeOf(file), PathType::kMissing);
    PathInfo info;
    ASSERT_TRUE(QueryPath(copy, info).ok());
    EXPECT_EQ(info.type, PathType::kRegular);
    EXPECT_EQ(info.nSize, 3u);
    EXPECT_TRUE(FlushFolder(folder).ok());
    std::uint64_t free = 0;
    ASSERT_TRUE(FreeSpace(folder, free).ok());
    EXPECT_GT(free, 0u);
    EXPECT_TRUE(ProbeWritable(copy).ok());

    ASSERT_TRUE(RemoveTree(folder).ok());
    EXPECT_EQ(TypeOf(folder), PathType::kMissing);
    EXPECT_TRUE(RemoveTree(folder).ok());  // missing is fine
    EXPECT_TRUE(RemoveFile(copy).ok());
}

TEST(FileSystem, MakeFolderRefusesAFileOfThatName) {
    TempDir dir;
    std::string path = Folder(dir) + "taken";
    Write(path, "x");
    EXPECT_EQ(MakeFolder(path).error(), SysError::kExists);
}

TEST(FileSystem, RemoveTreeTakesLinksAwayWithoutFollowingThem) {
    TempDir dir;
    std::string outside = Folder(dir) + "outside";
    ASSERT_TRUE(MakeFolder(outside).ok());
    Write(outside + "/keep.txt", "keep");
    std::string tree = Folder(dir) + "tree";
    ASSERT_TRUE(MakeFolder(tree).ok());
    std::error_code ec;
    std::filesystem::create_directory_symlink(PathFromUtf8(outside), PathFromUtf8(tree + "/link"),
                                              ec);
    if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
    EXPECT_EQ(TypeOf(tree + "/link"), PathType::kLink);
    ASSERT_TRUE(RemoveTree(tree).ok());
    EXPECT_EQ(TypeOf(tree), PathType::kMissing);
    EXPECT_EQ(TypeOf(outside + "/keep.txt"), PathType::kRegular);
}

struct QuotingCase {
    std::vector<std::wstring> arguments;
    std::wstring line;
};

// The Windows runtime's splitting rules: backslashes are literal unless they
// stand before a quote; an argument with blanks or quotes is quoted.
TEST(CommandLine, QuotesAsTheRuntimeSplits) {
    const QuotingCase cases[] = {
        {{L"prog", L"plain"}, L"prog plain"},
        {{L"C:\\游戏 目录\\conv.exe", L"-f"}, L"\"C:\\游戏 目录\\conv.exe\" -f"},
        {{L"a", L""}, L"a \"\""},
        {{L"say \"hi\""}, L"\"say \\\"hi\\\"\""},
        {{L"C:\\dir\\"}, L"C:\\dir\\"},
        {{L"C:\\my dir\\"}, L"\"C:\\my dir\\\\\""},
        {{L"a\\\\\"b"}, L"\"a\\\\\\\\\\\"b\""},
        {{L"tab\there"}, L"\"tab\there\""},
    };
    for (const QuotingCase& c : cases) EXPECT_EQ(QuoteCommandLine(c.arguments), c.line);
}

}  // namespace

// cgroup v2's cpu.max: a quota of part of a CPU still leaves one, a quota
// over whole CPUs rounds up, and "max" or a damaged file limits nothing.
TEST(CpuCount, CgroupQuotaText) {
    const struct {
        const char* text;
        std::optional<unsigned> cpus;
    } cases[] = {
        {"max 100000\n", std::nullopt}, {"200000 100000\n", 2u},    {"150000 100000\n", 2u},
        {"50000 100000\n", 1u},         {"100000 100000", 1u},      {"", std::nullopt},
        {"abc 100000\n", std::nullopt}, {"1000 0\n", std::nullopt}, {"100000\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CpusOfCgroupQuota(c.text), c.cpus) << c.text;
    EXPECT_GE(UsableCpuCount(), 1u);
}
