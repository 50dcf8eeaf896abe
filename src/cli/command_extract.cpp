// extract: one entry's stored bytes, or its unpacked data.
#include <cstdio>
#include <memory>
#include <vector>

#include "archive/game_archive.h"
#include "archive/piece_table.h"
#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/game_option.h"
#include "job/output_guard.h"
#include "support/file_io.h"

namespace {

struct ExtractOptions {
    std::string strGame;
    // The command line requires --entry, so this default is replaced whenever the command runs.
    std::uint32_t nEntry = FONT_ENTRY_INDEX;
    std::string strOut;
    bool bUnpack = false;
};

// The guard is repeated for each file because a piece's name differs from --out: OUT_2 could name
// game data where OUT does not.
Status WriteFile(const std::string& gameDir, const std::string& path, const Bytes& data) {
    TK_RETURN_IF_ERROR(RefuseGameDataAsOutput(path, GameFolder(gameDir)));
    TK_RETURN_IF_ERROR(WriteWholeFile(path, data));
    PrintText(stdout, "已写入 %s：%zu 字节\n", path.c_str(), data.size());
    return Status::Success();
}

int RunExtract(const ExtractOptions& options) {
    // Refused before the folder is even opened: nothing of it is touched.
    Status outside = RefuseGameDataAsOutput(options.strOut, GameFolder(options.strGame));
    if (!outside.ok()) return ReportFailure(outside);
    FolderLock lock;
    if (int failed = OpenGameFolderToRead(options.strGame, lock, SystemFileOps())) return failed;
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(options.strGame));
    // An index opened with an error is still used when it reaches the wanted entry. For entry 1050
    // the count must be at least 1051, as entries count from 0.
    if (!opened.ok() && archive.ReadEntryCount() <= options.nEntry) return ReportFailure(opened);
    Bytes data;
    Status read = archive.ExtractEntry(options.nEntry, data);
    if (!read.ok()) return ReportFailure(read);
    if (!options.bUnpack) {
        Status written = WriteFile(options.strGame, options.strOut, data);
        return written.ok() ? 0 : ReportFailure(written);
    }
    UnpackedEntry unpacked;
    // Unpacks everything in memory before the first file is written, so damaged or plain data
    // leaves no output behind.
    Status status = UnpackEntry(data, archive.ByteOrder(), unpacked);
    if (!status.ok()) return ReportFailure(status);
    if (unpacked.kind == ENTRY_KIND_PLAIN)
        return ReportFailure(
            Status::Fail(ErrorKind::kRefused,
                         "第" + std::to_string(options.nEntry) + "项不是压缩数据，无法解压"));
    // A single container goes to OUT, each piece k of a piece table to OUT_k.
    for (const UnpackedPiece& piece : unpacked.pieces) {
        // With --out font, a single container is written to "font" and the piece numbered 2 to
        // "font_2". The number is the piece's own, not the position in this loop.
        std::string path = unpacked.kind == ENTRY_KIND_CONTAINER
                               ? options.strOut
                               : options.strOut + "_" + std::to_string(piece.nNumber);
        status = WriteFile(options.strGame, path, piece.data);
        // The first failure ends the command; pieces written before it stay on disk.
        if (!status.ok()) return ReportFailure(status);
    }
    return 0;
}

}  // namespace

// Binds the options to the parser. The returned function shares ownership of them, since they are
// filled and read after this call.
CommandRun AddExtract(CLI::App& app) {
    auto options = std::make_shared<ExtractOptions>();
    CLI::App* sub = app.add_subcommand("extract", "取出一项的存储数据（或解压后的数据）");
    AddGameOption(sub, options->strGame);
    sub->add_option("--entry", options->nEntry, "项号（字库是 1050）")
        ->type_name("项号")
        ->required();
    sub->add_option("--out", options->strOut, "输出文件")->type_name("文件")->required();
    sub->add_flag("--unpack", options->bUnpack,
                  "解压：单个压缩包写入 --out 给的文件，分块写入该文件名加 _k 的文件");
    return [options] { return RunExtract(*options); };
}
