#include "app/window/game_folder_choice.h"

#include <QFileDialog>
#include <QSettings>
#include <QString>
#include <filesystem>
#include <system_error>

#include "app/window/message_boxes.h"
#include "archive/archive_format.h"
#include "archive/rewrite_journal.h"
#include "job/font_job.h"
#include "support/texts.h"

namespace {

bool HoldsIndex(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(IndexPathOf(folder), ec);
}

// A folder with the journal of a cut-short rewrite is the game's, whatever
// state its index is in: recovery comes first there, not a question.
bool IsGameFolder(const std::string& folder) {
    std::error_code ec;
    return HoldsIndex(folder) || std::filesystem::exists(folder + JOURNAL_FILE_NAME, ec);
}

constexpr const char* kLastFolderKey = "lastGameFolder";

}  // namespace

GameFolderChooser SystemGameFolderChooser() {
    GameFolderChooser chooser;
    chooser.choose = [](const std::string& start) -> std::optional<std::string> {
        QString folder = QFileDialog::getExistingDirectory(
            nullptr, QString::fromStdString(Localize("选择游戏文件夹（里面有 DATA0.TRW）")),
            QString::fromStdString(start));
        if (folder.isEmpty()) return std::nullopt;
        return folder.toStdString();
    };
    chooser.recall = [] {
        return QSettings("Typekiln", "Typekiln").value(kLastFolderKey).toString().toStdString();
    };
    chooser.remember = [](const std::string& folder) {
        QSettings("Typekiln", "Typekiln").setValue(kLastFolderKey, QString::fromStdString(folder));
    };
    return chooser;
}

bool SettleGameFolder(WindowSettings& settings, CMessageBoxes& boxes,
                      const GameFolderChooser& chooser) {
    if (settings.bGameFolderGiven || IsGameFolder(settings.strGameFolder)) return true;
    std::string start = chooser.recall ? chooser.recall() : std::string();
    if (start.empty()) start = settings.strGameFolder;
    for (;;) {
        std::optional<std::string> picked = chooser.choose(start);
        if (!picked) {
            boxes.Show(nullptr,
                       WindowMessage{MissingIndexMessage(IndexPathOf(settings.strGameFolder)),
                                     ERROR_CAPTION, MessageKind::kError});
            return false;
        }
        std::string folder = WithFinalSlash(*picked);
        if (HoldsIndex(folder)) {
            settings.strGameFolder = folder;
            if (chooser.remember) chooser.remember(folder);
            return true;
        }
        boxes.Show(nullptr,
                   WindowMessage{"文件夹 " + folder + " 里没有 DATA0.TRW，请选择游戏文件夹。",
                                 NOTICE_CAPTION, MessageKind::kNotice});
        start = folder;
    }
}
