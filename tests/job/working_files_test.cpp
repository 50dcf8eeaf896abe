// The start's clean-up of TEMPFONT/: the tool's own leftovers, as its record
// lists them, go; a modder's sheets under the job's own names stay, and so
// does anything a link leads to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "archive/file_ops.h"
#include "common/temp_dir.h"
#include "font/drawing/sheet_bitmap.h"
#include "job/font_job.h"
#include "job/game_folder_access.h"
#include "job/working_files_record.h"

namespace fs = std::filesystem;

namespace {

// Byte i is seed + 7i, cut to 8 bits, so Pattern(900, 1) begins 1, 8, 15. Two seeds from 0 to 255
// that differ give different bytes at every position, so a sheet swapped for another cannot pass
// as unchanged.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}

// Takes a snapshot keyed by path relative to `folder`, so two can be compared with ==. Folders get
// no entry of their own, and a missing folder gives an empty map, which is what a row that expects
// everything removed needs.
std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        // The link test has to come first: is_regular_file() follows links, so a link to a file
        // would otherwise be recorded as a plain file with its target's bytes. A link's key
        // carries its target, so a changed target shows up as a different key.
        if (fs::is_symlink(entry.symlink_status()))
            files[name + " -> " + fs::read_symlink(entry.path()).generic_string()] = Bytes();
        else if (entry.is_regular_file())
            files[name] = ReadFileBytes(entry.path());
    }
    return files;
}

}  // namespace

// Each row plants files, takes snapshots of the game and outside folders, runs the clean-up and
// compares. To add a case, add a row that lists in `kept` what must survive, including the record
// itself if it should stay.
TEST(WorkingFolderCleanUp, RemovesOnlyWhatTheToolRecordedAsItWroteIt) {
    const std::string sheet = SheetFileName(1);
    const std::string sheet2 = SheetFileName(2);
    struct Row {
        const char* what;
        // Plants files in TEMPFONT/ (`work`, ending in '/') and outside the game.
        std::function<void(const std::string& work, const fs::path& outside)> plant;
        // Any order will do, as the list is sorted before it is compared. An empty list also means
        // that TEMPFONT/ itself must be gone.
        std::vector<std::string> kept;  // TEMPFONT/'s entries afterwards
        bool links = false;             // plants links (not tried on Windows)
    } rows[] = {
        {"a modder's sheet under the job's name, no record",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + sheet, Pattern(900, 1));
             WriteFileBytes(work + "chars.txt", Pattern(90, 2));
         },
         {"chars.txt", sheet}},
        {"the tool's leftovers, recorded and unchanged",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + sheet, Pattern(900, 1));
             WriteFileBytes(work + "00001050.data", Pattern(500, 3));
             // Recording comes after the writes, so that the files are on disk as the record is to
             // describe them. `kept` is empty here, so the record must disappear along with the
             // two files it lists.
             ASSERT_TRUE(RecordWorkingFiles(work, {sheet, "00001050.data"}, SystemFileOps()).ok());
         },
         {}},
        {"a recorded sheet edited since, beside an unchanged one",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + sheet, Pattern(900, 1));
             WriteFileBytes(work + sheet2, Pattern(900, 2));
             ASSERT_TRUE(RecordWorkingFiles(work, {sheet, sheet2}, SystemFileOps()).ok());
             Bytes edited = Pattern(900, 1);
             // Byte 450 of this pattern is 1 + 3150 = 3151, or 0x4F in 8 bits, and becomes 0x0F.
             // The size stays 900, so comparing sizes alone would wrongly let the edited sheet be
             // deleted.
             edited[450] ^= 0x40;  // same size, one pixel changed
             WriteFileBytes(work + sheet, edited);
         },
         {sheet}},
        {"a modder's file beside the tool's leftover",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + "00001050.bin", Pattern(700, 4));
             ASSERT_TRUE(RecordWorkingFiles(work, {"00001050.bin"}, SystemFileOps()).ok());
             WriteFileBytes(work + sheet2, Pattern(900, 5));
         },
         {sheet2}},
        {"a recorded file cut short while written, beside a part of a file never recorded",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + "00001050.bin", Pattern(700, 4));
             ASSERT_TRUE(RecordWorkingFiles(work, {"00001050.bin"}, SystemFileOps()).ok());
             // The rename keeps the 700 recorded bytes and changes only the name. The record still
             // says 00001050.bin, so the clean-up has to connect the part with the entry for its
             // full name.
             fs::rename(fs::path(work + "00001050.bin"),
                        fs::path(work + "00001050.bin" + WORKING_FILE_PART_SUFFIX));
             WriteFileBytes(work + sheet + WORKING_FILE_PART_SUFFIX, Pattern(90, 7));
         },
         {sheet + WORKING_FILE_PART_SUFFIX}},
        {"a link in place of a recorded leftover, to the same bytes outside",
         [&](const std::string& work, const fs::path& outside) {
             WriteFileBytes(work + sheet, Pattern(900, 1));
             ASSERT_TRUE(RecordWorkingFiles(work, {sheet}, SystemFileOps()).ok());
             // Moving the sheet out keeps its bytes, so reading through the link would still match
             // the record. The row passes only if the link itself is noticed and left in place.
             // fs::rename cannot cross file systems, so both temporary folders must be on the same
             // one.
             fs::rename(fs::path(work + sheet), outside / "sheet.bmp");
             fs::create_symlink(outside / "sheet.bmp", fs::path(work + sheet));
         },
         {sheet},
         true},
        {"the record a link to a record outside",
         [&](const std::string& work, const fs::path& outside) {
             WriteFileBytes(work + sheet, Pattern(900, 1));
             ASSERT_TRUE(RecordWorkingFiles(work, {sheet}, SystemFileOps()).ok());
             // The record's text and the sheet are both unchanged; only the way to the record
             // differs. Both must stay, so a record reached through a link counts for nothing.
             fs::rename(fs::path(work + WORKING_FILES_RECORD_NAME), outside / "record.txt");
             fs::create_symlink(outside / "record.txt", fs::path(work + WORKING_FILES_RECORD_NAME));
         },
         {WORKING_FILES_RECORD_NAME, sheet},
         true},
        {"a record not the tool's (a modder's file of that name)",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + sheet, Pattern(900, 1));
             // The second line has the shape of an entry and gives the sheet's real size, 900. The
             // first line is not the heading used in the next row, so the file must not be taken
             // for a record.
             const std::string notes = "my notes\n" + sheet + " 900 00000000\n";
             WriteFileBytes(
                 work + WORKING_FILES_RECORD_NAME,
                 ByteSpan(reinterpret_cast<const std::uint8_t*>(notes.data()), notes.size()));
         },
         {WORKING_FILES_RECORD_NAME, sheet}},
        {"a record naming a file that is none of the job's",
         [&](const std::string& work, const fs::path&) {
             WriteFileBytes(work + "notes.txt", Pattern(60, 6));
             // The heading and the size, 60, both fit, yet notes.txt must survive: being listed is
             // not enough for a name outside the job's own. The record stays as well.
             const std::string text = "Typekiln working files 1\nnotes.txt 60 00000000\n";
             WriteFileBytes(
                 work + WORKING_FILES_RECORD_NAME,
                 ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
         },
         {"notes.txt", WORKING_FILES_RECORD_NAME}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
#ifdef _WIN32
        // Only this row is passed over; the rows without links still run on Windows.
        if (row.links) continue;
#endif
        TempDir game, outside;
        const std::string work = game.folder() + TEMP_FONT_FOLDER;
        fs::create_directories(work);
        // An ASSERT that fails inside a plant returns from that lambda only. The test is marked as
        // failed, but the row carries on with whatever was planted.
        row.plant(work, outside.path());
        // Taken from the game folder rather than from `work`, so the keys begin with TEMPFONT/.
        // The byte comparison below puts that prefix back before looking a name up.
        std::map<std::string, Bytes> before = FilesIn(game.path());
        std::map<std::string, Bytes> outsideBefore = FilesIn(outside.path());

        ASSERT_TRUE(RemoveWorkingFolders(game.folder(), SystemFileOps()).ok());

        std::map<std::string, Bytes> after = FilesIn(work);
        std::vector<std::string> names;
        // Cuts the " -> target" part from a link's key so that `kept` can give the bare name. For
        // a plain file find() returns npos, and substr() then keeps the whole name.
        for (const auto& [name, bytes] : after) names.push_back(name.substr(0, name.find(" -> ")));
        std::vector<std::string> kept = row.kept;
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(names, kept);
        // What stays is byte for byte as it was; nothing outside is touched.
        for (const auto& [name, bytes] : after)
            EXPECT_EQ(bytes, before.at(std::string(TEMP_FONT_FOLDER) + name)) << name;
        EXPECT_EQ(FilesIn(outside.path()), outsideBefore);
        // The folder goes once nothing of the player's is left in it.
        EXPECT_EQ(fs::exists(fs::path(work)), !row.kept.empty());
    }
}
