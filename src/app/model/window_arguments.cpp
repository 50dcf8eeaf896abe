/*
 * Turns the command line into window settings and builds the help text. The parser offers each
 * word to TakeValue under one option name after another and gathers the values in locals. Settings
 * are written only once the whole line has passed, so a help or invalid outcome leaves them
 * untouched.
 */
#include "app/model/window_arguments.h"

#include <cstdlib>

#include "support/texts.h"

namespace {

// "--name value" or "--name=value"; advances `i` past what it took.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
               std::string& value, bool& taken) {
    const std::string& word = arguments[i];
    const std::string option = "--" + name;
    if (word == option) {
        // False only when the value is missing; a word that is not this option returns true with
        // `taken` unchanged, so the caller tries the next name.
        if (i + 1 >= arguments.size()) return false;
        // The next word is taken whatever it looks like: "--game --forum" makes "--forum" the
        // folder.
        value = arguments[++i];
        taken = true;
        return true;
    }
    // The "=" belongs to the match, so "--gamex" is not taken for "--game".
    if (word.rfind(option + "=", 0) == 0) {
        value = word.substr(option.size() + 1);
        taken = true;
        return true;
    }
    return true;
}

}  // namespace

ArgumentsOutcome ParseWindowArguments(const std::vector<std::string>& arguments,
                                      WindowSettings& settings) {
    std::string game, forum, face;
    bool gameGiven = false, forumGiven = false, faceGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "-h" || word == "--help" || word == "-?" || word == "/?")
            return ArgumentsOutcome::kHelp;
        bool taken = false;
        if (!TakeValue(arguments, i, "game", game, taken)) return ArgumentsOutcome::kInvalid;
        if (taken) {
            gameGiven = true;
            continue;
        }
        if (!TakeValue(arguments, i, "forum", forum, taken)) return ArgumentsOutcome::kInvalid;
        if (taken) {
            forumGiven = true;
            continue;
        }
        if (!TakeValue(arguments, i, "face", face, taken)) return ArgumentsOutcome::kInvalid;
        if (taken) {
            faceGiven = true;
            continue;
        }
        return ArgumentsOutcome::kInvalid;
    }
    // Reached by "--game=" or an empty word after --game; an empty --forum or --face is accepted.
    if (gameGiven && game.empty()) return ArgumentsOutcome::kInvalid;
    settings.bGameFolderGiven = gameGiven;
    settings.strGameFolder = gameGiven ? WithFinalSlash(game) : std::string();
    // The environment replaces the preset address, and --forum, applied after it, wins over both.
    if (const char* url = std::getenv(FORUM_URL_ENVIRONMENT); url && *url)
        settings.strForumUrl = url;
    if (forumGiven) settings.strForumUrl = forum;
    if (faceGiven) settings.strFaceName = face;
    return ArgumentsOutcome::kRun;
}

std::string WindowUsageText() {
    return Localize("用任意已安装的字体替换游戏的繁体中文字库") + "\r\n\r\ntypekiln [--game " +
           Localize("文件夹") + "] [--forum " + Localize("网址") + "] [--face " +
           Localize("字体名") + "]\r\n\r\n--game  " +
           Localize(
               "游戏根目录（默认：当前文件夹、程序所在的文件夹或它的上一层、上次用过的游戏文件夹中"
               "第一个有 DATA0.TRW 的；都没有时让你选择）") +
           "\r\n--forum  " + Localize("讨论专区的网址") + "\r\n--face  " +
           Localize("启动后直接选用这个字体（试用、截图用）");
}
