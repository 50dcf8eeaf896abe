/*
 * Declares the options, parses the arguments and only then fills the settings, so a failed parse
 * leaves them as they were.
 */
#include "app/window/window_arguments.h"

#include <QCommandLineParser>
#include <cstdlib>

#include "support/module_dir.h"
#include "support/texts.h"

namespace {

QString Text(const char* text) {
    return QString::fromStdString(Localize(text));
}

}  // namespace

bool ParseWindowSettings(const QStringList& arguments, WindowSettings& settings,
                         std::string& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Text("用任意已安装的字体替换游戏的繁体中文字库"));
    parser.addHelpOption();
    QCommandLineOption game("game", Text("游戏根目录（默认：程序所在的文件夹）"), Text("文件夹"));
    QCommandLineOption forum("forum", Text("讨论专区的网址"), Text("网址"));
    QCommandLineOption face("face", Text("启动后直接选用这个字体（试用、截图用）"), Text("字体名"));
    parser.addOption(game);
    parser.addOption(forum);
    parser.addOption(face);
    // parse() only reports, where process() would print and exit by itself; the caller gets the
    // text and decides.
    if (!parser.parse(arguments)) {
        error = parser.errorText().toStdString();
        return false;
    }
    // Help leaves the same way as an error: false, with the help text in `error`.
    if (parser.isSet("help")) {
        error = parser.helpText().toStdString();
        return false;
    }
    settings.bGameFolderGiven = parser.isSet(game);
    settings.strGameFolder =
        parser.isSet(game) ? WithFinalSlash(parser.value(game).toStdString()) : GetModuleDir();
    // An empty variable counts as unset. --forum is read after it and so wins when both are given.
    if (const char* url = std::getenv(FORUM_URL_ENVIRONMENT); url && *url)
        settings.strForumUrl = url;
    if (parser.isSet(forum)) settings.strForumUrl = parser.value(forum).toStdString();
    if (parser.isSet(face)) settings.strFaceName = parser.value(face).toStdString();
    return true;
}
