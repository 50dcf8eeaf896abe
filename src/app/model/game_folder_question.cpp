#include "app/model/game_folder_question.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_format.h"
#include "archive/rewrite_journal.h"
#include "job/font_job.h"
#include "support/file_io.h"

namespace {

bool HoldsIndex(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathFromText(IndexPathOf(folder)), ec);
}

}  // namespace

bool IsGameFolder(const std::string& folder) {
    std::error_code ec;
    return HoldsIndex(folder) ||
           std::filesystem::exists(PathFromText(folder + JOURNAL_FILE_NAME), ec);
}

bool SettleGameFolderByQuestion(WindowSettings& settings, const GameFolderQuestion& question,
                                const std::function<void(const WindowMessage&)>& show) {
    if (settings.bGameFolderGiven || IsGameFolder(settings.strGameFolder)) return true;
    std::string start = question.recall ? question.recall() : std::string();
    if (start.empty()) start = settings.strGameFolder;
    for (;;) {
        std::optional<std::string> picked = question.choose(start);
        if (!picked) {
            show(WindowMessage{MissingIndexMessage(IndexPathOf(settings.strGameFolder)),
                               ERROR_CAPTION, MessageKind::kError});
            return false;
        }
        std::string folder = WithFinalSlash(*picked);
        if (HoldsIndex(folder)) {
            settings.strGameFolder = folder;
            if (question.remember) question.remember(folder);
            return true;
        }
        show(WindowMessage{"文件夹 " + folder + " 里没有 DATA0.TRW，请选择游戏文件夹。",
                           NOTICE_CAPTION, MessageKind::kNotice});
        start = folder;
    }
}
