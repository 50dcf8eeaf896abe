#include "archive/rewrite_journal.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr char kMagic[8] = {'T', 'K', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr std::size_t kHeaderSize = 8 + 8 + 4 + 4;
constexpr const char* kMsgBadJournal = "恢复记录已损坏";

void Put32(Bytes& out, std::uint32_t v) {
    std::uint8_t b[4];
    StoreLE32(b, v);
    out.insert(out.end(), b, b + 4);
}

void Put64(Bytes& out, std::uint64_t v) {
    std::uint8_t b[8];
    StoreLE64(b, v);
    out.insert(out.end(), b, b + 8);
}

void PutBytes(Bytes& out, ByteSpan data) {
    Put64(out, data.size());
    out.insert(out.end(), data.begin(), data.end());
}

void PutText(Bytes& out, const std::string& text) {
    PutBytes(out, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Reads journal fields with a cursor that never passes the end.
class JournalReader {
  public:
    explicit JournalReader(ByteSpan data) : m_data(data) {}
    bool Get32(std::uint32_t& v) {
        if (!RangeInside(m_pos, 4, m_data.size())) return false;
        v = LoadLE32(m_data.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool Get64(std::uint64_t& v) {
        if (!RangeInside(m_pos, 8, m_data.size())) return false;
        v = LoadLE64(m_data.data() + m_pos);
        m_pos += 8;
        return true;
    }
    bool GetBytes(Bytes& out) {
        std::uint64_t n = 0;
        if (!Get64(n) || !RangeInside(m_pos, n, m_data.size())) return false;
        out.assign(m_data.begin() + std::ptrdiff_t(m_pos),
                   m_data.begin() + std::ptrdiff_t(m_pos + n));
        m_pos += n;
        return true;
    }
    bool GetText(std::string& out) {
        Bytes b;
        if (!GetBytes(b)) return false;
        out.assign(b.begin(), b.end());
        return true;
    }
    bool AtEnd() const { return m_pos == m_data.size(); }

  private:
    ByteSpan m_data;
    std::uint64_t m_pos = 0;
};

// A journal names files inside the game folder only.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

Bytes EncodeJournal(const RewriteJournal& journal) {
    Bytes payload;
    PutText(payload, journal.strIndexFile);
    PutBytes(payload, journal.indexImage);
    Put32(payload, std::uint32_t(journal.packages.size()));
    for (const JournalPackage& p : journal.packages) {
        PutText(payload, p.strFile);
        Put64(payload, p.nOriginalLength);
        Put64(payload, p.nTailOffset);
        PutBytes(payload, p.tail);
    }
    Bytes out(kMagic, kMagic + 8);
    Put64(out, payload.size());
    Put32(out, std::uint32_t(crc32(0, payload.data(), uInt(payload.size()))));
    Put32(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Status DecodeJournal(ByteSpan bytes, RewriteJournal& journal) {
    journal = RewriteJournal();
    if (bytes.size() < kHeaderSize || !std::equal(kMagic, kMagic + 8, bytes.begin()))
        return Status::Fail(kMsgBadJournal);
    std::uint64_t length = LoadLE64(bytes.data() + 8);
    std::uint32_t checksum = LoadLE32(bytes.data() + 16);
    if (length != bytes.size() - kHeaderSize) return Status::Fail(kMsgBadJournal);
    ByteSpan payload = bytes.subspan(kHeaderSize);
    // zlib's crc32 takes a 32-bit length; feed it in slices.
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t at = 0; at < payload.size(); at += 0x40000000)
        crc = crc32(crc, payload.data() + at,
                    uInt(std::min<std::size_t>(0x40000000, payload.size() - at)));
    if (std::uint32_t(crc) != checksum) return Status::Fail(kMsgBadJournal);

    JournalReader in(payload);
    std::uint32_t count = 0;
    if (!in.GetText(journal.strIndexFile) || !in.GetBytes(journal.indexImage) || !in.Get32(count) ||
        !IsPlainFileName(journal.strIndexFile))
        return Status::Fail(kMsgBadJournal);
    for (std::uint32_t i = 0; i < count; ++i) {
        JournalPackage p;
        if (!in.GetText(p.strFile) || !in.Get64(p.nOriginalLength) || !in.Get64(p.nTailOffset) ||
            !in.GetBytes(p.tail) || !IsPlainFileName(p.strFile))
            return Status::Fail(kMsgBadJournal);
        if (!p.tail.empty() && p.nTailOffset + p.tail.size() != p.nOriginalLength)
            return Status::Fail(kMsgBadJournal);
        journal.packages.push_back(std::move(p));
    }
    if (!in.AtEnd()) return Status::Fail(kMsgBadJournal);
    return Status::Success();
}

Status ReplaceIndexAtomically(const std::string& indexPath, ByteSpan image, FileOps& ops) {
    std::string temp = indexPath + INDEX_TEMP_SUFFIX;
    TK_RETURN_IF_ERROR(ops.WriteFile(temp, image));
    TK_RETURN_IF_ERROR(ops.SyncFile(temp));
    TK_RETURN_IF_ERROR(ops.Rename(temp, indexPath));
    return ops.SyncFolder(FolderOf(indexPath));
}

Status RollBackFromJournal(const std::string& gameFolder, const RewriteJournal& journal,
                           FileOps& ops) {
    for (const JournalPackage& p : journal.packages) {
        std::string path = gameFolder + p.strFile;
        if (!p.tail.empty()) TK_RETURN_IF_ERROR(ops.WriteAt(path, p.nTailOffset, p.tail));
        TK_RETURN_IF_ERROR(ops.Truncate(path, p.nOriginalLength));
        TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return ReplaceIndexAtomically(gameFolder + journal.strIndexFile, journal.indexImage, ops);
}
