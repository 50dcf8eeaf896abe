/*
 * Builds the few window texts that need a value put in or their line breaks changed.
 */
#include "app/model/window_texts.h"

std::string MissingIndexMessage(const std::string& indexPath) {
    std::string format = MISSING_INDEX_FORMAT;
    std::size_t at = format.find("%s");
    // Spliced by hand, so a percent sign in the path stays plain text; MISSING_INDEX_FORMAT must
    // keep its "%s".
    return format.substr(0, at) + indexPath + format.substr(at + 2);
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

std::string BackupNote(const std::string& backupFolder) {
    return "原字体备份在 " + backupFolder +
           "，可以用本窗口的“还原字体”或命令 typekiln-cli restore 换回原字体。";
}
