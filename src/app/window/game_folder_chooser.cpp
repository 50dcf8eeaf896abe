/*
 * Sets up Qt's folder dialog with hidden folders and extra sidebar places, runs it until it is
 * closed, and turns the picked folder into a UTF-8 path, or nothing.
 */
#include "app/window/game_folder_chooser.h"

#include <QList>
#include <QUrl>

#include "app/model/game_folder_search.h"
#include "support/texts.h"

void PrepareGameFolderChooser(QFileDialog& chooser, const std::vector<std::string>& shortcuts) {
    // A desktop's own dialog would take neither the hidden folders nor the
    // shortcuts.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // Added to the dialog's present filter, so what it already shows stays.
    chooser.setFilter(chooser.filter() | QDir::Hidden);
    QList<QUrl> places = chooser.sidebarUrls();
    for (const std::string& folder : shortcuts) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder));
        // A folder already among the places is not added twice; new ones keep their given order.
        if (!places.contains(url)) places.append(url);
    }
    chooser.setSidebarUrls(places);
}

std::optional<std::string> ChooseGameFolder(QWidget* parent, const std::string& title,
                                            const std::string& start) {
    QFileDialog chooser(parent, QString::fromStdString(Localize(title)),
                        QString::fromStdString(start));
    PrepareGameFolderChooser(chooser, FindInstalledGameFolders());
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList picked = chooser.selectedFiles();
    // An accepted dialog without a usable path counts as cancelled, so callers never get an empty
    // string.
    if (picked.isEmpty() || picked.front().isEmpty()) return std::nullopt;
    return picked.front().toStdString();
}
