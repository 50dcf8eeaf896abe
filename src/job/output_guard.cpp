#include "job/output_guard.h"

#include <filesystem>
#include <vector>

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "archive/rewrite_journal.h"
#include "job/font_job.h"
#include "support/file_io.h"
#include "support/folder_lock.h"
#include "support/path_case.h"

namespace fs = std::filesystem;

namespace {

// Links deeper than this are taken as a loop; the system refuses them too.
constexpr int kMaxLinkDepth = 40;

// The file a write to `path` lands in: links followed, the last one too
// (even one that leads nowhere yet, since the write would create its
// target), "." and ".." gone. A path that cannot be resolved stays as
// written, made absolute.
fs::path WrittenFile(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(PathFromText(path), ec);
    if (ec) p = PathFromText(path);
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    fs::path resolved = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : resolved;
}

std::string Slashed(const fs::path& folder) {
    return WithTrailingSlash(PathText(folder));
}

bool HoldsIndex(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(PathFromText(IndexPathOf(Slashed(folder))), ec);
}

// The names of a game folder's own data files: the index, its packages and the journal.
std::vector<std::string> DataFileNames(const fs::path& folder) {
    std::string index = IndexPathOf(Slashed(folder));
    std::vector<std::string> names = {INDEX_FILE_NAME, JOURNAL_FILE_NAME};
    for (int p = 0; p < MAX_PACKAGES; ++p)
        names.push_back(PathText(PathFromText(PackageNameFor(index, p)).filename()));
    return names;
}

// The names Typekiln writes for itself in a game folder, around the data
// files: an output there would be taken for, or removed as, the tool's own
// (the new index before it takes the old one's place above all).
std::vector<std::string> ReservedNames() {
    return {std::string(INDEX_FILE_NAME) + INDEX_TEMP_SUFFIX,
            std::string(JOURNAL_FILE_NAME) + INDEX_TEMP_SUFFIX,
            JOURNAL_SET_ASIDE_NAME,
            LOCK_FILE_NAME,
            "temp.bmp",
            "temp.dds"};
}

std::string BackupFolderName() {
    std::string name = BACKUP_FOLDER;
    return name.substr(0, name.size() - 1);
}

bool IsBackupFolder(const fs::path& folder) {
    return SameIgnoringAsciiCase(PathText(folder.filename()), BackupFolderName()) &&
           HoldsIndex(folder.parent_path());
}

Status DataFile(const std::string& outPath) {
    return Status::Fail(ErrorKind::kRefused,
                        outPath + " 是游戏数据文件，不能作为输出文件，请换一个文件名");
}

Status ReservedFile(const std::string& outPath) {
    return Status::Fail(ErrorKind::kRefused, outPath +
                                                 " 是 Typekiln 自己要用的文件名，不能作为输出文件，"
                                                 "请换一个文件名");
}

Status BackupFile(const std::string& outPath) {
    return Status::Fail(ErrorKind::kRefused, outPath +
                                                 " 在 Typekiln 的备份文件夹里，不能作为输出文件，"
                                                 "请换一个文件名");
}

// Every data file of the game folder `folder` that exists now.
std::vector<fs::path> ExistingDataFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const std::string& name : DataFileNames(folder)) {
        fs::path file = PathFromText(ExistingPathIgnoringCase(PathText(folder / name)));
        if (fs::exists(file, ec)) files.push_back(file);
    }
    fs::path backup = PathFromText(ExistingPathIgnoringCase(PathText(folder / BackupFolderName())));
    if (fs::is_directory(backup, ec)) {
        for (fs::directory_iterator it(backup, ec), end; !ec && it != end; it.increment(ec))
            files.push_back(it->path());
    }
    return files;
}

}  // namespace

Status RefuseGameDataAsOutput(const std::string& outPath, const std::string& gameFolder) {
    fs::path target = WrittenFile(outPath);
    fs::path folder = target.parent_path();
    std::string name = PathText(target.filename());
    if (HoldsIndex(folder)) {
        for (const std::string& own : DataFileNames(folder))
            if (SameIgnoringAsciiCase(name, own)) return DataFile(outPath);
        for (const std::string& own : ReservedNames())
            if (SameIgnoringAsciiCase(name, own)) return ReservedFile(outPath);
    }
    if (IsBackupFolder(folder)) return BackupFile(outPath);
    if (gameFolder.empty()) return Status::Success();
    // A second hard link (or any other name the system knows for the same
    // file) shows only as the same file.
    std::error_code ec;
    if (!fs::exists(target, ec)) return Status::Success();
    fs::path game = WrittenFile(gameFolder.empty() ? std::string(".") : gameFolder);
    for (const fs::path& file : ExistingDataFiles(game)) {
        std::error_code same;
        if (fs::equivalent(target, file, same))
            return file.parent_path() == game ? DataFile(outPath) : BackupFile(outPath);
    }
    return Status::Success();
}

Status RefuseBackupFolderAsOutput(const std::string& outFolder) {
    if (!IsBackupFolder(WrittenFile(outFolder))) return Status::Success();
    return Status::Fail(ErrorKind::kRefused, outFolder +
                                                 " 是 Typekiln 的备份文件夹，不能作为输出文件夹，"
                                                 "请换一个文件夹");
}
