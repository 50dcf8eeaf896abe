/*
 * Supplies the three actions the folder question needs, asking, recalling and remembering, and
 * passes them on with a way to show messages. The last folder is kept through QSettings, so it
 * survives between runs.
 */
#include "app/window/game_folder_choice.h"

#include <QFileDialog>
#include <QSettings>
#include <QString>

#include "app/window/message_boxes.h"
#include "support/texts.h"

namespace {

constexpr const char* kLastFolderKey = "lastGameFolder";

}  // namespace

GameFolderChooser SystemGameFolderChooser() {
    GameFolderChooser chooser;
    chooser.choose = [](const std::string& start) -> std::optional<std::string> {
        QString folder = QFileDialog::getExistingDirectory(
            nullptr, QString::fromStdString(Localize(CHOOSE_GAME_FOLDER_TITLE)),
            QString::fromStdString(start));
        // A cancelled dialog gives an empty string, handed on as no choice rather than as a path.
        if (folder.isEmpty()) return std::nullopt;
        return folder.toStdString();
    };
    chooser.recall = [] {
        // The first run has no stored value, which comes back as an empty string.
        return QSettings("Typekiln", "Typekiln").value(kLastFolderKey).toString().toStdString();
    };
    chooser.remember = [](const std::string& folder) {
        QSettings("Typekiln", "Typekiln").setValue(kLastFolderKey, QString::fromStdString(folder));
    };
    return chooser;
}

bool SettleGameFolder(WindowSettings& settings, CMessageBoxes& boxes,
                      const GameFolderChooser& chooser) {
    return SettleGameFolderByQuestion(
        settings, chooser, [&](const WindowMessage& message) { boxes.Show(nullptr, message); });
}
