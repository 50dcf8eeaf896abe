// What a job that keeps its work wrote into TEMPFONT/: each file's name,
// size and CRC-32 as written, in a small record beside them. A later start
// removes a file of that folder only when the record lists it and it is
// still what the job wrote; a modder's own sheet there, under a name the
// job also uses (00001050.data_1.bmp), or one edited since, is never
// removed, nor is a link put where a file was.
//
// A job records each file before it writes it (it knows the bytes), so that
// the leftovers of a job killed at any point are known for its own; a file
// cut short by the kill is under its name with WORKING_FILE_PART_SUFFIX
// (a job writes there first and renames), and goes too. Without a record nothing
// is the tool's, and a job that keeps its work refuses to write over what
// stays (WorkingFilesInTheWay).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr const char* WORKING_FILES_RECORD_NAME = "typekiln-written.txt";
// What a working file is written under before it is renamed to its name.
constexpr const char* WORKING_FILE_PART_SUFFIX = ".typekiln-part";

// The names a job writes into TEMPFONT/: chars.txt, the font entry's
// 00001050.bin and 00001050.data, the sheets 00001050.data_N.bmp.
bool IsWorkingFileName(const std::string& name);

// A file's size and CRC-32.
struct WorkingFileMark {
    std::uint64_t nSize = 0;
    std::uint32_t nCrc = 0;
};
WorkingFileMark MarkOf(ByteSpan bytes);
// The mark of the sheet file WriteSheetBitmap writes for these pixels.
WorkingFileMark SheetFileMark(ByteSpan pixels, std::uint32_t width, std::uint32_t height);

class CWorkingFilesRecord {
  public:
    // Reads the record in `folder` (ending in '/'); none (a missing record, a
    // link, one that is not ours or is damaged) lists nothing.
    void Read(const std::string& folder, FileOps& ops);

    // A record was read (the record file itself is then the tool's).
    bool Present() const { return m_bPresent; }

    // `name` in `folder` is a plain file that the record lists, with the
    // size and CRC-32 the job wrote.
    bool HoldsUnchanged(const std::string& folder, const std::string& name, FileOps& ops) const;
    // `name` in `folder` is a plain file named as a listed file with
    // WORKING_FILE_PART_SUFFIX: the job's own write that a stop cut short.
    bool HoldsPartOf(const std::string& folder, const std::string& name, FileOps& ops) const;

  private:
    bool m_bPresent = false;
    std::map<std::string, WorkingFileMark> m_files;
};

// Writes the record of `files` (working file names with the marks of what
// is written under them) into `folder`, replacing the job's earlier one.
Status WriteWorkingFilesRecord(const std::string& folder,
                               const std::map<std::string, WorkingFileMark>& files, FileOps& ops);

// WriteWorkingFilesRecord of the files among `names` in `folder` as they are
// now (plain files only).
Status RecordWorkingFiles(const std::string& folder, const std::vector<std::string>& names,
                          FileOps& ops);

// Fails (kRefused) when one of `names`, or the record's name, is in
// `folder` already: a file the start's clean-up left is not the tool's, and
// writing over it would lose it.
Status WorkingFilesInTheWay(const std::string& folder, const std::vector<std::string>& names,
                            FileOps& ops);
