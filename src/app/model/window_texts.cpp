#include "app/model/window_texts.h"

#include "support/path_text.h"
#include "support/texts.h"

std::string MissingIndexMessage(const std::string& indexPath) {
    std::string format = MISSING_INDEX_FORMAT;
    std::size_t at = format.find("%s");
    // The path in the system's spelling as a whole, and kept as it is when
    // the message is shown: converting its words one by one would turn
    // only some of its separators when the path holds a space.
    return format.substr(0, at) + KeptValue(PathInSystemSpelling(indexPath)) +
           format.substr(at + 2);
}

std::string DisplayText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb" becomes "a\nb"; a CR with no LF after it stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::string BackupNote(const std::string& backupFolder, const std::string& gameFolder) {
    // The window closes once the message is read: the way back is to open
    // it again, or the command, which run from elsewhere (a menu starts the
    // window anywhere) needs the folder. A folder's final backslash would
    // escape the closing quote on Windows' command line, so it goes.
    return "原字体备份在 " + backupFolder +
           "。以后想换回原字体，可以再打开本工具点“还原字体”，或运行命令 "
           "typekiln-cli restore --game \"" +
           WithoutFinalSeparators(gameFolder) + "\"。";
}
