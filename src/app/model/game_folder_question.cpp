/*
 * Recognises a game folder by either of two files, its index or a rewrite journal.
 */
#include "app/model/game_folder_question.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_format.h"
#include "archive/rewrite_journal.h"
#include "job/font_job.h"
#include "support/file_io.h"

namespace {

bool HoldsIndex(const std::string& folder) {
    // With an error code passed, a failed file query counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(PathFromText(IndexPathOf(folder)), ec);
}

}  // namespace

bool IsGameFolder(const std::string& folder) {
    std::error_code ec;
    return HoldsIndex(folder) ||
           std::filesystem::exists(PathFromText(folder + JOURNAL_FILE_NAME), ec);
}
