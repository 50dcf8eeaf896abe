/*
 * Splits a stored font entry into unpacked data files, and lists the textures of one data piece.
 * SplitFontEntry classifies the entry, unpacks every piece into memory, writes the files and
 * removes the entry last, so an unpacking error leaves the disk untouched and a later one takes
 * the written pieces back. ListPieceTextures walks the texture bundles of a loaded piece and
 * collects their texture offsets; LoadPieceTextures reads a file and runs it.
 */
#include "font/font_pieces.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "archive/byte_order.h"
#include "support/file_io.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMsgNotBin = "字体文件名不是以.bin结尾";
constexpr const char* kMsgTableOutside = "字体文件损坏：分块表超出文件范围";
constexpr const char* kMsgPieceOutside = "字体文件损坏：分块超出文件范围";
constexpr const char* kMsgUnpack = "无法解开字体文件";
constexpr const char* kMsgTooManyTextures = "字体文件损坏：一个分块中的纹理超过8192个";
constexpr const char* kMsgPieceTooLong = "字体分块文件太大（超过4GB）";

constexpr std::size_t kBinSuffixLength = 4;  // ".bin"

struct UnpackedPiece {
    std::string strPath;
    Bytes data;
};

// The entry starts with a 32-bit count, followed by an offset and size pair of 8 bytes per piece,
// the offsets counted from the entry's start. The pair of piece 2 thus lies at bytes 20 and 24. On
// failure `out` may already hold earlier pieces.
Status UnpackPieceTable(ByteSpan entry, const std::string& base, std::vector<UnpackedPiece>& out) {
    // The classifier has seen the table end in the count field's place; the
    // table is still checked here so this stands on its own.
    std::uint32_t count = ReadArchive32(entry.data());
    // The product is formed in 64 bits: a count of 0x20000000 would wrap to 0 in 32 bits and pass.
    if (!RangeInside(4, 8 * std::uint64_t(count), entry.size()))
        return Status::Fail(kMsgTableOutside);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t offset = ReadArchive32(entry.data() + 4 + 8 * std::uint64_t(k));
        std::uint32_t size = ReadArchive32(entry.data() + 8 + 8 * std::uint64_t(k));
        if (size == 0) continue;  // an empty piece leaves a gap in the file numbering
        if (!RangeInside(offset, size, entry.size())) return Status::Fail(kMsgPieceOutside);
        UnpackedPiece piece;
        piece.strPath = base + "_" + std::to_string(k) + ".data";
        Status s = UnpackContainer(entry.subspan(offset, size), piece.data);
        if (!s.ok())
            return s.WithContext(std::string(kMsgUnpack) + "（第" + std::to_string(k) + "块）");
        out.push_back(std::move(piece));
    }
    return Status::Success();
}

// Undoes the first `count` writes. Errors are ignored because the caller reports the failure that
// led here.
void RemoveFiles(const std::vector<UnpackedPiece>& pieces, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::error_code ec;
        fs::remove(pieces[i].strPath, ec);
    }
}

}  // namespace

Status SplitFontEntry(const std::string& entryPath, FontSplitResult* result) {
    if (result) *result = FontSplitResult();
    if (entryPath.size() <= kBinSuffixLength ||
        entryPath.compare(entryPath.size() - kBinSuffixLength, kBinSuffixLength, ".bin") != 0)
        return Status::Fail(kMsgNotBin);
    std::string base = entryPath.substr(0, entryPath.size() - kBinSuffixLength);

    Bytes entry;
    TK_RETURN_IF_ERROR(ReadWholeFile(entryPath, entry));
    std::uint32_t declared = 0;
    EntryKind kind = ClassifyEntryData(entry, declared);
    if (result) result->kind = kind;
    // A plain entry stays on disk as it is, and the result lists no piece files.
    if (kind == ENTRY_KIND_PLAIN) return Status::Success();

    std::vector<UnpackedPiece> pieces;
    if (kind == ENTRY_KIND_CONTAINER) {
        UnpackedPiece piece;
        piece.strPath = base + ".data";
        Status s = UnpackContainer(entry, piece.data);
        if (!s.ok()) return s.WithContext(kMsgUnpack);
        pieces.push_back(std::move(piece));
    } else {
        TK_RETURN_IF_ERROR(UnpackPieceTable(entry, base, pieces));
    }
    entry = Bytes();  // the pieces may be large; the stored form is no longer needed

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Status s = WriteWholeFile(pieces[i].strPath, pieces[i].data);
        if (!s.ok()) {
            // The file that failed is included, since it may be partly written.
            RemoveFiles(pieces, i + 1);
            return s;
        }
    }
    std::error_code ec;
    // remove() returns false without an error code when the file is already gone; that counts as
    // failure too.
    if (!fs::remove(entryPath, ec) || ec) {
        RemoveFiles(pieces, pieces.size());
        return Status::Fail("无法删除文件 " + entryPath + "（" +
                            (ec ? ec.message() : std::string("文件不存在")) + "）");
    }
    if (result) {
        for (const UnpackedPiece& piece : pieces) result->pieceFiles.push_back(piece.strPath);
    }
    return Status::Success();
}

Status ListPieceTextures(PieceTextures& piece) {
    piece.m_anTextureOffsets.clear();
    piece.m_nTextureCount = 0;
    piece.m_bBundleFound = false;
    // Texture offsets are kept in 32 bits, so a longer piece could not be addressed.
    if (piece.m_pData.size() > 0xFFFFFFFFu) return Status::Fail(kMsgPieceTooLong);
    piece.m_nLength = std::uint32_t(piece.m_pData.size());
    ByteSpan data(piece.m_pData);

    std::uint64_t base = 0;
    // `found` is relative to `base`: with base 1000 and found 24 the bundle is read at 1024.
    std::int64_t found = FindBundleMagic(data);
    while (found >= 0 && base + 4 < data.size()) {
        TextureBundle bundle;
        TK_RETURN_IF_ERROR(ReadTextureBundle(data, base + std::uint64_t(found), bundle));
        if (piece.m_anTextureOffsets.size() + bundle.nTextureCount > MAX_PIECE_TEXTURES)
            return Status::Fail(kMsgTooManyTextures);
        for (std::uint32_t i = 0; i < bundle.nTextureCount; ++i) {
            // Table entries count from the table's own start: table at 100, entry 40, texture at
            // 140.
            std::uint64_t offset =
                bundle.nOffsetTable +
                ReadArchive32(data.data() + bundle.nOffsetTable + 4 * std::uint64_t(i));
            TextureRecord record;
            // The record is dropped; the call is made so that a texture whose layout is refused
            // fails the whole listing.
            TK_RETURN_IF_ERROR(GetTextureLayout(data, offset, record));
            piece.m_anTextureOffsets.push_back(std::uint32_t(offset));
        }
        piece.m_bBundleFound = true;
        // A size of 0 would find the same bundle again; it ends the scan instead.
        if (bundle.nSize == 0) break;
        base = bundle.nStart + bundle.nSize;
        found = base < data.size() ? FindBundleMagic(data.subspan(base)) : -1;
    }
    // Set last, so after an error the count stays 0 even if offsets were collected.
    piece.m_nTextureCount = std::uint32_t(piece.m_anTextureOffsets.size());
    return Status::Success();
}

Status LoadPieceTextures(const std::string& path, PieceTextures& piece) {
    piece = PieceTextures();
    piece.m_strPath = path;
    piece.m_strName = fs::path(path).filename().string();
    TK_RETURN_IF_ERROR(ReadWholeFile(path, piece.m_pData));
    Status s = ListPieceTextures(piece);
    return s.ok() ? s : s.WithContext(piece.m_strName);
}
