// extract: one entry's stored bytes, or its unpacked data.
#include <cstdio>
#include <memory>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "support/file_io.h"

namespace {

struct ExtractOptions {
    std::string strGame;
    std::uint32_t nEntry = FONT_ENTRY_INDEX;
    std::string strOut;
    bool bUnpack = false;
};

// Writes each piece of a piece table unpacked, as OUT_k beside OUT.
Status WritePieces(ByteSpan data, const std::string& out) {
    std::uint32_t count = ReadArchive32(data.data());
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint64_t at = 4 + 8 * std::uint64_t(k);
        if (!RangeInside(at, 8, data.size())) return Status::Fail("分块表超出数据范围");
        std::uint32_t offset = ReadArchive32(data.data() + at);
        std::uint32_t size = ReadArchive32(data.data() + at + 4);
        if (size == 0) continue;
        if (!RangeInside(offset, size, data.size()))
            return Status::Fail("第" + std::to_string(k) + "块超出数据范围");
        Bytes unpacked;
        TK_RETURN_IF_ERROR(UnpackContainer(data.subspan(offset, size), unpacked)
                               .WithContext("第" + std::to_string(k) + "块"));
        std::string path = out + "_" + std::to_string(k);
        TK_RETURN_IF_ERROR(WriteWholeFile(path, unpacked));
        std::printf("%s: %zu bytes\n", path.c_str(), unpacked.size());
    }
    return Status::Success();
}

int RunExtract(const ExtractOptions& options) {
    if (int failed = PrepareGameFolder(options.strGame)) return failed;
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(options.strGame));
    if (!opened.ok() && archive.ReadEntryCount() <= options.nEntry) return ReportFailure(opened);
    Bytes data;
    Status read = archive.ExtractEntry(options.nEntry, data);
    if (!read.ok()) return ReportFailure(read);
    if (!options.bUnpack) {
        Status written = WriteWholeFile(options.strOut, data);
        if (!written.ok()) return ReportFailure(written);
        std::printf("%s: %zu bytes\n", options.strOut.c_str(), data.size());
        return 0;
    }
    std::uint32_t size = 0;
    switch (ClassifyEntryData(data, size)) {
        case ENTRY_KIND_CONTAINER: {
            Bytes unpacked;
            Status status = UnpackContainer(data, unpacked);
            if (status.ok()) status = WriteWholeFile(options.strOut, unpacked);
            if (!status.ok()) return ReportFailure(status);
            std::printf("%s: %zu bytes\n", options.strOut.c_str(), unpacked.size());
            return 0;
        }
        case ENTRY_KIND_PIECES: {
            Status status = WritePieces(data, options.strOut);
            return status.ok() ? 0 : ReportFailure(status);
        }
        default:
            return ReportFailure(
                Status::Fail("第" + std::to_string(options.nEntry) + "项不是压缩数据，无法解压"));
    }
}

}  // namespace

CommandRun AddExtract(CLI::App& app) {
    auto options = std::make_shared<ExtractOptions>();
    CLI::App* sub = app.add_subcommand("extract", "取出一项的存储数据（或解压后的数据）");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）");
    sub->add_option("--entry", options->nEntry, "项号")->required();
    sub->add_option("--out", options->strOut, "输出文件")->required();
    sub->add_flag("--unpack", options->bUnpack, "解压：单个容器写入 OUT，分块写入 OUT_k");
    return [options] { return RunExtract(*options); };
}
