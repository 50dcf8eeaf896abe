/*
 * Turns a job's output files into marks of size and CRC-32, stores them as a small text record,
 * and later uses that record to tell which files on disk are still the job's.
 * WriteWorkingFilesRecord writes a header line and one line per file; CWorkingFilesRecord::Read
 * parses them back into m_files. HoldsUnchanged and HoldsPartOf answer from that map alone, so
 * until Read succeeds they say no to every name. Doubt of any kind is settled the same way: a file
 * that cannot be matched is not claimed.
 */
#include "job/working_files_record.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "archive/rewrite_journal.h"
#include "font/drawing/sheet_bitmap.h"
#include "job/game_folder_layout.h"

namespace {

constexpr const char* kRecordHeader = "Typekiln working files 1";
// The record is a few lines; anything larger is not ours.
constexpr std::uint64_t kLargestRecord = 64 * 1024;

bool IsPlainFile(FileOps& ops, const std::string& path, std::uint64_t& size) {
    return !ops.IsLink(path) && ops.FileSize(path, size).ok();
}

// Nineteen digits is the cap because 9999999999999999999 still fits in 64 bits, while some
// twenty-digit numbers do not, so the sum cannot overflow. On failure `value` may hold a partial
// result.
bool ReadDecimal(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return true;
}

// Takes just the form the writer's "%08x" produces: eight digits, lower case. "0000002a" gives 2,
// then 2 << 4 | 10 = 42.
bool ReadHex32(const std::string& text, std::uint32_t& value) {
    if (text.size() != 8) return false;
    value = 0;
    for (char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = std::uint32_t(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = std::uint32_t(c - 'a' + 10);
        } else {
            return false;
        }
        value = value << 4 | digit;
    }
    return true;
}

}  // namespace

WorkingFileMark MarkOf(ByteSpan bytes) {
    return WorkingFileMark{bytes.size(), Crc32(0, bytes)};
}

// Computes the mark without building the file: one CRC is carried through header, pixels and
// padding, in file order.
WorkingFileMark SheetFileMark(ByteSpan pixels, std::uint32_t width, std::uint32_t height) {
    std::uint8_t header[SHEET_BMP_HEADER_SIZE] = {};
    FillSheetBitmapHeader(header, width, height);
    WorkingFileMark mark;
    mark.nSize = SheetBitmapFileSize(width, height);
    // Widened before multiplying: 40000 x 40000 x 4 is 6400000000, which would wrap in 32 bits.
    const std::uint64_t pixelBytes = std::uint64_t(width) * height * 4;
    std::uint32_t crc = Crc32(0, ByteSpan(header, sizeof header));
    crc = Crc32(crc, pixels.first(std::min<std::uint64_t>(pixels.size(), pixelBytes)));
    const std::uint8_t zeros[4] = {};
    const std::uint64_t padding = mark.nSize - sizeof header - pixelBytes;
    mark.nCrc = Crc32(crc, ByteSpan(zeros, std::size_t(std::min<std::uint64_t>(padding, 4))));
    return mark;
}

bool IsWorkingFileName(const std::string& name) {
    const std::string sheet = EntryNumberText(FONT_ENTRY_INDEX) + ".data_";
    // The length test demands at least one character between prefix and ".bmp", so
    // "00001050.data_.bmp" is refused; the loop then requires digits there.
    if (name.rfind(sheet, 0) == 0 && name.size() > sheet.size() + 4 &&
        name.compare(name.size() - 4, 4, ".bmp") == 0) {
        for (std::size_t i = sheet.size(); i + 4 < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    }
    return name == "chars.txt" || name == EntryNumberText(FONT_ENTRY_INDEX) + ".bin" ||
           name == EntryNumberText(FONT_ENTRY_INDEX) + ".data";
}

// All or nothing: lines are gathered in a local map, and one bad line leaves the record absent and
// the list empty.
void CWorkingFilesRecord::Read(const std::string& folder, FileOps& ops) {
    m_bPresent = false;
    m_files.clear();
    const std::string path = folder + WORKING_FILES_RECORD_NAME;
    std::uint64_t size = 0;
    Bytes bytes;
    if (!IsPlainFile(ops, path, size) || size > kLargestRecord || !ops.ReadFile(path, bytes).ok())
        return;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (!std::getline(lines, line) || line != kRecordHeader) return;
    std::map<std::string, WorkingFileMark> files;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, sizeText, crcText, rest;
        WorkingFileMark mark;
        // Exactly three fields are accepted, so an empty line or a fourth field rejects the whole
        // record.
        if (!(fields >> name >> sizeText >> crcText) || (fields >> rest) ||
            !IsWorkingFileName(name) || !ReadDecimal(sizeText, mark.nSize) ||
            !ReadHex32(crcText, mark.nCrc))
            return;
        files[name] = mark;
    }
    m_files = std::move(files);
    m_bPresent = true;
}

bool CWorkingFilesRecord::HoldsUnchanged(const std::string& folder, const std::string& name,
                                         FileOps& ops) const {
    auto listed = m_files.find(name);
    if (listed == m_files.end()) return false;
    const std::string path = folder + name;
    std::uint64_t size = 0;
    // The size is compared first, so a file of another length is refused without being read.
    if (!IsPlainFile(ops, path, size) || size != listed->second.nSize) return false;
    Bytes bytes;
    if (!ops.ReadFile(path, bytes).ok() || bytes.size() != size) return false;
    return Crc32(0, bytes) == listed->second.nCrc;
}

// The contents are not compared, since a write cut short need not match the listed mark.
// "chars.txt.typekiln-part" counts when "chars.txt" is listed.
bool CWorkingFilesRecord::HoldsPartOf(const std::string& folder, const std::string& name,
                                      FileOps& ops) const {
    const std::string suffix = WORKING_FILE_PART_SUFFIX;
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    if (m_files.count(name.substr(0, name.size() - suffix.size())) == 0) return false;
    std::uint64_t size = 0;
    return IsPlainFile(ops, folder + name, size);
}

Status WriteWorkingFilesRecord(const std::string& folder,
                               const std::map<std::string, WorkingFileMark>& files, FileOps& ops) {
    std::string text = std::string(kRecordHeader) + "\n";
    for (const auto& [name, mark] : files) {
        // A single foreign name would make Read reject the entire record, so it is left out here.
        if (!IsWorkingFileName(name)) continue;
        char crc[16] = {};
        std::snprintf(crc, sizeof crc, "%08x", unsigned(mark.nCrc));
        text += name + " " + std::to_string(mark.nSize) + " " + crc + "\n";
    }
    return ops.WriteFile(folder + WORKING_FILES_RECORD_NAME,
                         ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status RecordWorkingFiles(const std::string& folder, const std::vector<std::string>& names,
                          FileOps& ops) {
    std::map<std::string, WorkingFileMark> files;
    for (const std::string& name : names) {
        std::uint64_t size = 0;
        Bytes bytes;
        // Missing, linked or unreadable files are skipped without an error; if none remain, a
        // record with only its header is written.
        if (IsPlainFile(ops, folder + name, size) && ops.ReadFile(folder + name, bytes).ok())
            files[name] = MarkOf(bytes);
    }
    return WriteWorkingFilesRecord(folder, files, ops);
}

Status WorkingFilesInTheWay(const std::string& folder, const std::vector<std::string>& names,
                            FileOps& ops) {
    std::vector<std::string> all = names;
    all.push_back(WORKING_FILES_RECORD_NAME);
    for (const std::string& name : all) {
        const std::string path = folder + name;
        // Links are asked about separately, so one counts as in the way whatever Exists says of
        // it.
        if (ops.Exists(path) || ops.IsLink(path))
            return Status::Fail(ErrorKind::kRefused,
                                path +
                                    " 不是 Typekiln 留下的文件（也许是你自己的）。"
                                    "为了不覆盖它，游戏数据没有改动；请先把它移走或改名后再试");
    }
    return Status::Success();
}
