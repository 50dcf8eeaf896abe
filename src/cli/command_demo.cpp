// demo: writes the sample game folder, so that the whole job can be tried
// without the game, and says what is in it.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/container.h"
#include "archive/game_archive.h"
#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "job/demo_game.h"
#include "support/file_io.h"

namespace {

// Writes a sample game folder and then prints a summary of it. RunDemo does not describe what it
// meant to write: it opens the new index with CGameArchive and takes the counts, package paths and
// font entry from there. A write that cannot be read back therefore makes the command fail, though
// the files stay on disk.
struct DemoOptions {
    std::string strFolder;
    unsigned nThreads = 0;
    bool bBigEndian = false;
};

int RunDemo(const DemoOptions& options) {
    std::string folder = GameFolder(options.strFolder);
    Status written = WriteDemoGame(folder, ArchiveByteOrder(options.bBigEndian), options.nThreads);
    if (!written.ok()) return ReportFailure(written);

    // Read back what was written: the summary is the archive as the job will see it.
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(folder));
    if (!opened.ok()) return ReportFailure(opened);
    PrintText(stdout, "示例游戏已写入 %s\n", folder.c_str());
    PrintText(stdout, "索引：%s，%u 项\n", archive.IndexPath().c_str(), archive.EntryCount());
    // Bounded by MAX_PACKAGES as well as by the count the index gives.
    for (int p = 0; p < archive.PackageCount() && p < MAX_PACKAGES; ++p) {
        std::error_code ec;
        // The error_code form does not throw. On failure it returns the largest uintmax_t, so the
        // ec test below prints 0 instead of that number.
        std::uintmax_t size =
            std::filesystem::file_size(PathFromText(archive.GetPackagePath(p)), ec);
        PrintText(stdout, "分包 %d：%s，%d 项，%ju 字节\n", p, archive.GetPackagePath(p).c_str(),
                  int(archive.EntriesInPackage(p)), ec ? std::uintmax_t(0) : size);
    }
    Bytes font;
    Status read = archive.ExtractFontEntry(font);
    if (!read.ok()) return ReportFailure(read);
    std::uint32_t unpacked = 0;
    // Called for the unpacked size it stores in its last argument. The entry kind it returns is
    // not needed here.
    ClassifyEntryData(font, archive.ByteOrder(), unpacked);
    PrintText(stdout, "字库（第 %u 项）：在分包 %d，压缩后 %zu 字节，解压后 %u 字节\n",
              FONT_ENTRY_INDEX, archive.PackageOfEntry(FONT_ENTRY_INDEX), font.size(), unpacked);
    return 0;
}

}  // namespace

CommandRun AddDemo(CLI::App& app) {
    auto options = std::make_shared<DemoOptions>();
    CLI::App* sub = app.add_subcommand("demo", "写一个示例游戏文件夹（不需要游戏就能试用）");
    sub->add_option("DIR", options->strFolder, "写入的文件夹（不存在时创建）")
        ->type_name("文件夹")
        ->required();
    sub->add_option("--threads", options->nThreads, "线程数（默认：全部核心）")->type_name("个数");
    sub->add_flag("--big-endian", options->bBigEndian, "按大端字节序写（默认：小端）");
    return [options] { return RunDemo(*options); };
}
