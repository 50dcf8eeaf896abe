// pack: the game's current Typekiln font as a font pack another player of
// the same game version can apply; apply: such a pack written into the game
// through the same job as generate.
#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/job_command.h"
#include "job/font_job.h"
#include "job/font_pack.h"
#include "job/font_pack_maker.h"
#include "job/output_guard.h"
#include "support/file_io.h"

namespace {

// Two commands share the font pack format: one builds a pack from the game folder and writes it to
// a file, the other reads a pack and hands it to the common job runner as its sheet source. The
// Add functions put their options in a shared struct that the returned callable keeps alive until
// the command runs. Packing holds a folder lock while it builds, encodes and writes; applying
// reads its pack before the job starts. Both print the font's notices.
struct PackOptions {
    std::string strGame;
    std::string strOut;
    bool bQuiet = false;
};

// A notice's first line: the whole text stays in the pack.
std::string FirstLine(const std::string& text) {
    // Either line-end character ends the line, so "A\r\nB" gives "A …". A text with neither comes
    // back unchanged, without the ellipsis.
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end) + " …";
}

void PrintNotices(std::FILE* out, const FontPack& pack) {
    PrintText(out, "字体：%s\n", pack.strFace.c_str());
    // An empty notice gets no line, so no label stands there with nothing after it.
    if (!pack.strCopyright.empty())
        PrintText(out, "版权：%s\n", FirstLine(pack.strCopyright).c_str());
    if (!pack.strLicence.empty()) PrintText(out, "许可：%s\n", FirstLine(pack.strLicence).c_str());
    if (!pack.strLicenceUrl.empty())
        PrintText(out, "许可网址：%s\n", FirstLine(pack.strLicenceUrl).c_str());
}

int RunPack(const PackOptions& options) {
    // Refused before the folder is even opened: nothing of it is touched.
    const std::string game = GameFolder(options.strGame);
    Status outside = RefuseGameDataAsOutput(options.strOut, game);
    if (!outside.ok()) return ReportFailure(outside);
    // Declared at function level, so the lock lasts until the return and covers the whole making
    // of the pack.
    FolderLock lock;
    // A non-zero result is already an exit code and is passed on as it is, without ReportFailure.
    if (int failed = OpenGameFolderToRead(options.strGame, lock, SystemFileOps())) return failed;
    FontPack pack;
    Status made = MakeFontPack(game, SystemFileOps(), pack);
    if (!made.ok()) return ReportFailure(made);
    // Encoding ends in memory before the output is opened, so a pack that can't be encoded leaves
    // an existing file alone.
    Bytes bytes;
    Status encoded = EncodeFontPack(pack, bytes);
    if (!encoded.ok()) return ReportFailure(encoded);
    Status written = WriteWholeFile(options.strOut, bytes);
    if (!written.ok()) return ReportFailure(written.WithContext("无法写入 " + options.strOut));
    if (options.bQuiet) return 0;
    PrintText(stdout, "已写入字体包 %s：%zu 个纹理，%zu 字节\n", options.strOut.c_str(),
              pack.textures.size(), bytes.size());
    // A save without a recipe still makes a pack; the user is only told that it has none.
    if (pack.recipe)
        PrintText(stdout, "字体包里有这次保存的配方\n");
    else
        PrintText(stdout, "字体包里没有配方（这次保存没有留下配方）\n");
    PrintNotices(stdout, pack);
    return 0;
}

struct ApplyOptions {
    std::string strGame;
    std::string strPack;
    JobCommandOptions job;
};

int RunApply(const ApplyOptions& options) {
    SetJsonOutput(options.job.bJson);
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    // The pack is read and checked whole before the job takes the game folder.
    auto pack = std::make_shared<FontPack>();
    Status read = ReadFontPackFile(options.strPack, *pack, SystemFileOps());
    if (!read.ok()) return ReportFailure(read);
    JobSettings settings;
    settings.eSheetSource = JobSheetSource::kPack;
    // The local pointer keeps the pack alive until RunJobCommand returns.
    settings.pPack = pack;
    settings.strGameFolder = GameFolder(options.strGame);
    // These go to standard error before the job starts, and are left out for JSON as well as for
    // quiet runs.
    if (!options.job.bQuiet && !options.job.bJson) PrintNotices(stderr, *pack);
    return RunJobCommand(settings, options.job, "", SystemFileOps());
}

}  // namespace

CommandRun AddPack(CLI::App& app) {
    // The parser fills these fields after this function has returned, so they can't be locals; the
    // callable holds a share of them.
    auto options = std::make_shared<PackOptions>();
    CLI::App* sub = app.add_subcommand(
        "pack", "把游戏现在的 Typekiln 字体做成字体包（只含纹理、配方和字体自己的版权与许可）");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）")
        ->type_name("文件夹");
    sub->add_option("--out", options->strOut, "字体包文件（.tkpack）")
        ->type_name("文件")
        ->required();
    sub->add_flag("--quiet", options->bQuiet, "只显示错误");
    return [options] { return RunPack(*options); };
}

CommandRun AddApply(CLI::App& app) {
    auto options = std::make_shared<ApplyOptions>();
    CLI::App* sub =
        app.add_subcommand("apply", "把字体包写入游戏数据（只用于做这个字体包的那个版本的游戏）");
    sub->add_option("--pack", options->strPack, "字体包文件（.tkpack）")
        ->type_name("文件")
        ->required();
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）")
        ->type_name("文件夹");
    AddJobCommandFlags(sub, options->job);
    return [options] { return RunApply(*options); };
}
