/*
 * Joins the arguments into one line, each added bare when it can be and otherwise in quotes.
 * Backslashes are doubled only before a quote, since the parser takes them literally anywhere
 * else.
 */
#include "platform/command_line.h"

namespace {

void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    // An empty argument must be quoted, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            // Doubled, so that the closing quote stays a quote.
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            // One backslash before an inner quote becomes three: two for itself, one to escape the
            // quote.
            line.append(backslashes * 2 + 1, L'\\');
            line += L'"';
        } else {
            line.append(backslashes, L'\\');
            line += argument[i];
        }
    }
    line += L'"';
}

}  // namespace

std::wstring QuoteCommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += L' ';
        AppendQuoted(line, arguments[i]);
    }
    return line;
}
