#include "font/font_file/font_pieces.h"

#include <algorithm>
#include <utility>

#include "archive/piece_table.h"

namespace {

constexpr const char* kMsgTooManyTextures = "字体文件损坏：一个分块中的纹理超过8192个";
constexpr const char* kMsgPieceTooLong = "字体分块文件太大（超过4GB）";

Status Corrupt(const std::string& message) {
    return Status::Fail(ErrorKind::kCorrupt, "字体文件损坏：" + message);
}

std::string TextureName(std::uint32_t n) {
    return "第" + std::to_string(n) + "个纹理";
}

// "第n个纹理（k层，x字节）": what the record declares, which is what a
// replacement would write.
std::string DeclaredName(const TextureRecord& record, std::uint32_t n) {
    // A record with a level count of 0 is shown as having one level.
    return TextureName(n) + "（" + std::to_string(std::max<std::uint32_t>(record.nLevels, 1)) +
           "层，" + std::to_string(TextureDataSize(record)) + "字节）";
}

// A stretch of the piece that belongs to one structure alone.
struct Extent {
    std::uint64_t nStart = 0;
    std::uint64_t nEnd = 0;
    std::string strName;
};

// The pixel data its levels declare must lie in what the record's bundle
// spans (the piece, when the bundle's size does not tell): past it lie bytes
// of the font file that are no texture's.
Status CheckRecordFits(const TextureRecord& record, std::uint64_t bundleEnd, bool bundleSized,
                       std::uint32_t n) {
    if (!RangeInside(record.DataOffset(), TextureDataSize(record), bundleEnd))
        return Corrupt(DeclaredName(record, n) + "的数据超出" +
                       (bundleSized ? "纹理包范围" : "分块范围"));
    return Status::Success();
}

// Sorting by start makes comparing neighbours enough: if each extent ends no later than the next
// one starts, no two can meet. Ends are exclusive, so [0, 64) and [64, 128) pass, while [0, 64)
// and [60, 128) fail.
Status CheckNoOverlap(std::vector<Extent>& extents) {
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.nStart < b.nStart; });
    for (std::size_t i = 1; i < extents.size(); ++i) {
        if (extents[i].nStart < extents[i - 1].nEnd)
            return Corrupt(extents[i - 1].strName + "与" + extents[i].strName + "重叠");
    }
    return Status::Success();
}

}  // namespace

Status SplitFontEntry(ByteSpan entry, ArchiveByteOrder order, UnpackedEntry& out,
                      unsigned threads) {
    return UnpackEntry(entry, order, out, threads).WithContext(FONT_UNPACK_FAILED);
}

Status ListPieceTextures(PieceTextures& piece) {
    // The offsets and count are filled in only after the last check, so a failed listing leaves
    // them empty, though m_bBundleFound may already be true.
    piece.m_anTextureOffsets.clear();
    piece.m_nTextureCount = 0;
    piece.m_bBundleFound = false;
    // Lengths and offsets are kept in 32 bits; this limit is what makes the narrowing casts below
    // lossless.
    if (piece.m_pData.size() > 0xFFFFFFFFu)
        return Status::Fail(ErrorKind::kRefused, kMsgPieceTooLong);
    piece.m_nLength = std::uint32_t(piece.m_pData.size());
    const ByteSpan data(piece.m_pData);
    const ArchiveByteOrder order = piece.m_order;

    std::vector<std::uint32_t> offsets;
    std::vector<Extent> extents;
    std::uint64_t base = 0;
    std::int64_t found = FindBundleMagic(data, order);
    // `found` counts from `base`, not from the start of the piece: with base 1016 and found 8 the
    // bundle starts at 1024.
    while (found >= 0 && base + 4 < data.size()) {
        TextureBundle bundle;
        TK_RETURN_IF_ERROR(ReadTextureBundle(data, base + std::uint64_t(found), order, bundle));
        if (offsets.size() + bundle.nTextureCount > MAX_PIECE_TEXTURES)
            return Status::Fail(ErrorKind::kCorrupt, kMsgTooManyTextures);
        extents.push_back({bundle.nStart, bundle.TablesEnd(), "纹理包的头部和偏移表"});
        // A size that reaches past the piece, or 0, does not bound the records.
        const bool sized =
            bundle.nSize != 0 && RangeInside(bundle.nStart, bundle.nSize, data.size());
        const std::uint64_t bundleEnd = sized ? bundle.nStart + bundle.nSize : data.size();
        for (std::uint32_t i = 0; i < bundle.nTextureCount; ++i) {
            // Numbers run on across bundles: after a first bundle of 3 textures, the next bundle's
            // first record is texture 4.
            const std::uint32_t n = std::uint32_t(offsets.size()) + 1;
            TextureRecord record;
            TK_RETURN_IF_ERROR(GetTextureLayout(data, bundle.RecordOffset(data, i), order, record));
            TK_RETURN_IF_ERROR(CheckRecordFits(record, bundleEnd, sized, n));
            extents.push_back({record.nOffset, record.DataOffset() + TextureDataSize(record),
                               DeclaredName(record, n)});
            offsets.push_back(std::uint32_t(record.nOffset));
        }
        piece.m_bBundleFound = true;
        // A size of 0 would find the same bundle again; it ends the scan instead.
        if (bundle.nSize == 0) break;
        // A size reaching past the piece puts `base` at or beyond the end, so the test below ends
        // the scan before subspan could get a start outside the data.
        base = bundle.nStart + bundle.nSize;
        found = base < data.size() ? FindBundleMagic(data.subspan(base), order) : -1;
    }
    // Waits for the extents of every bundle, since neighbours in sorted order may come from
    // different bundles.
    TK_RETURN_IF_ERROR(CheckNoOverlap(extents));
    piece.m_anTextureOffsets = std::move(offsets);
    piece.m_nTextureCount = std::uint32_t(piece.m_anTextureOffsets.size());
    return Status::Success();
}
