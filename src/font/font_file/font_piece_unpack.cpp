#include "font/font_file/font_piece_unpack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "archive/container.h"
#include "font/font_file/texture_bundle.h"
#include "font/font_file/texture_replace.h"
#include "support/large_buffer.h"

namespace {

// Enough rounds for a piece of several bundles; one that needs more is
// unpacked whole.
constexpr int kMostRounds = 6;

// The listing reads the word after an 8-byte record header to tell the
// header's length, so that word is never left packed.
constexpr std::uint64_t kRecordBytesRead = TEXTURE_RECORD_SHORT_HEADER + 4;

// The guess below looks for a bundle this far past the end of the last one,
// and follows this many bundles.
constexpr std::uint64_t kScanWindow = 4096;
constexpr std::uint32_t kMostGuessedBundles = 64;

struct Stretch {
    std::uint64_t nStart = 0;
    std::uint64_t nEnd = 0;
};

// What replacing the listed textures with the sheets is sure to overwrite,
// ascending; `textures` receives the textures it belongs to.
std::vector<Stretch> OverwrittenStretches(const PieceTextures& piece, const SheetsToReplace& sheets,
                                          std::vector<std::uint32_t>& textures) {
    std::vector<Stretch> stretches;
    textures.clear();
    const std::uint32_t count = std::min(piece.m_nTextureCount, sheets.nCount);
    for (std::uint32_t n = 1; n <= count; ++n) {
        TextureRecord record;
        if (!GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1], piece.m_order, record)
                 .ok())
            continue;
        const std::uint64_t bytes =
            PixelBytesOverwrittenBySheet(record, sheets.nWidth, sheets.nHeight);
        const std::uint64_t start =
            std::max(record.DataOffset(), record.nOffset + kRecordBytesRead);
        const std::uint64_t end = record.DataOffset() + bytes;
        if (end <= start) continue;
        stretches.push_back({start, end});
        textures.push_back(n);
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch& a, const Stretch& b) { return a.nStart < b.nStart; });
    return stretches;
}

// For every block, how many bytes from its start must be unpacked: up to the
// last byte that no stretch covers.
std::vector<std::uint32_t> NeededBytes(const ContainerUnpacker& unpacker,
                                       const std::vector<Stretch>& stretches) {
    std::vector<std::uint32_t> needed(unpacker.BlockCount(), 0);
    for (std::size_t b = 0; b < needed.size(); ++b) {
        const std::uint64_t start = unpacker.BlockStart(b);
        std::uint64_t end = start + unpacker.BlockLength(b);
        // Stretches do not overlap; walk back over those that cover the end.
        auto after =
            std::upper_bound(stretches.begin(), stretches.end(), end,
                             [](std::uint64_t at, const Stretch& s) { return at <= s.nStart; });
        while (after != stretches.begin() && end > start) {
            const Stretch& s = *(after - 1);
            if (s.nEnd < end || s.nStart >= end) break;
            end = s.nStart;
            --after;
        }
        needed[b] = std::uint32_t(end > start ? end - start : 0);
    }
    return needed;
}

bool AllUnpacked(const ContainerUnpacker& unpacker, const std::vector<std::uint32_t>& needed) {
    for (std::size_t b = 0; b < needed.size(); ++b)
        if (unpacker.UnpackedBytes(b) < needed[b]) return false;
    return true;
}

// Wants the bytes [begin, end) unpacked.
void Want(const ContainerUnpacker& unpacker, std::uint64_t begin, std::uint64_t end,
          std::vector<std::uint32_t>& wanted) {
    for (std::size_t b = 0; b < wanted.size(); ++b) {
        const std::uint64_t start = unpacker.BlockStart(b);
        const std::uint64_t blockEnd = start + unpacker.BlockLength(b);
        if (end <= start || begin >= blockEnd) continue;
        wanted[b] = std::max(wanted[b], std::uint32_t(std::min(end, blockEnd) - start));
    }
}

// A first guess of what the listing reads, so that the first round mostly
// settles it: bundle by bundle, the scan's first words, the header, the
// tables and the record headers. Bytes not unpacked yet read as zeros here,
// which at worst makes the guess stop early.
Status GuessListingBytes(ContainerUnpacker& unpacker, PieceTextures& piece, unsigned threads,
                         std::vector<std::uint32_t>& wanted) {
    const ByteSpan data(piece.m_pData);
    std::uint64_t base = 0;
    for (std::uint32_t bundles = 0; bundles < kMostGuessedBundles && base < data.size();
         ++bundles) {
        const std::uint64_t window = std::min<std::uint64_t>(data.size() - base, kScanWindow);
        Want(unpacker, base, base + window, wanted);
        TK_RETURN_IF_ERROR(unpacker.Unpack(wanted, piece.m_pData, threads));
        const std::int64_t found = FindBundleMagic(data.subspan(base, window), piece.m_order);
        if (found < 0) break;
        const std::uint64_t start = base + std::uint64_t(found);
        Want(unpacker, start, start + TEXTURE_BUNDLE_HEADER_SIZE, wanted);
        TK_RETURN_IF_ERROR(unpacker.Unpack(wanted, piece.m_pData, threads));
        TextureBundle bundle;
        if (!ReadTextureBundle(data, start, piece.m_order, bundle).ok()) break;
        Want(unpacker, start, bundle.TablesEnd(), wanted);
        TK_RETURN_IF_ERROR(unpacker.Unpack(wanted, piece.m_pData, threads));
        for (std::uint32_t i = 0; i < bundle.nTextureCount; ++i) {
            const std::uint64_t header = bundle.RecordOffset(data, i);
            Want(unpacker, header, header + TEXTURE_RECORD_LONG_HEADER, wanted);
        }
        TK_RETURN_IF_ERROR(unpacker.Unpack(wanted, piece.m_pData, threads));
        if (bundle.nSize == 0) break;
        base = start + bundle.nSize;
    }
    return Status::Success();
}

Status UnpackInRounds(ByteSpan container, ArchiveByteOrder order, const SheetsToReplace& sheets,
                      unsigned threads, PieceTextures& piece, Status& listed) {
    piece.m_order = order;
    piece.m_pData.clear();
    piece.m_anTexturesLeftPacked.clear();
    listed = Status::Success();
    ContainerUnpacker unpacker;
    TK_RETURN_IF_ERROR(unpacker.Open(container, order));
    AssignLargeZeroed(piece.m_pData, std::size_t(unpacker.UnpackedSize()));

    std::vector<std::uint32_t> wanted(unpacker.BlockCount(), 0);
    TK_RETURN_IF_ERROR(GuessListingBytes(unpacker, piece, threads, wanted));
    for (int round = 0; round < kMostRounds; ++round) {
        TK_RETURN_IF_ERROR(unpacker.Unpack(wanted, piece.m_pData, threads));
        if (!ListPieceTextures(piece).ok()) break;
        std::vector<std::uint32_t> textures;
        const std::vector<std::uint32_t> needed =
            NeededBytes(unpacker, OverwrittenStretches(piece, sheets, textures));
        if (AllUnpacked(unpacker, needed)) {
            for (std::size_t b = 0; b < needed.size(); ++b) {
                if (unpacker.UnpackedBytes(b) == unpacker.BlockLength(b)) continue;
                // Some of this block is left packed: name its textures.
                piece.m_anTexturesLeftPacked = std::move(textures);
                break;
            }
            return Status::Success();
        }
        for (std::size_t b = 0; b < wanted.size(); ++b) wanted[b] = std::max(wanted[b], needed[b]);
    }

    std::vector<std::uint32_t> whole(unpacker.BlockCount(), UINT32_MAX);
    TK_RETURN_IF_ERROR(unpacker.Unpack(whole, piece.m_pData, threads));
    listed = ListPieceTextures(piece);
    return Status::Success();
}

}  // namespace

Status UnpackPieceForSheets(ByteSpan container, ArchiveByteOrder order,
                            const SheetsToReplace& sheets, unsigned threads, PieceTextures& piece,
                            Status& listed) {
    return UnpackInRounds(container, order, sheets, threads, piece, listed)
        .WithContext(FONT_UNPACK_FAILED);
}
