/*
 * Turns what CLI11 reports into localised help, usage messages and exit codes. PrepareParser
 * installs the help formatter and lets unknown arguments through, then ParseCommandLine runs the
 * parser and sorts the outcome: help or version text on stdout, a usage error on stderr, or a
 * command left for the caller to run. Parser exceptions pass through UsageErrorText, which finds
 * the option in the exception's English text, while leftover arguments get a suggestion by
 * spelling. The option validators return their reasons in Chinese, and these come back inside a
 * ValidationError. ReportUsage keeps the last message in a global for LastUsageMessage.
 */
#include "cli/parser_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "cli/cli_text.h"
#include "platform/console.h"
#include "support/file_io.h"
#include "support/texts.h"

namespace {

// Short names come before long ones, as in "-h, --help". A purely positional option has neither
// and goes by its positional name.
std::string OptionNames(const CLI::Option& option) {
    if (!option.nonpositional()) return option.get_name(true);
    std::string names;
    for (const std::string& s : option.get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : option.get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    return names;
}

// What a value of the option is, from the parser's type name ("INT", "TEXT:FILE").
std::string ValueKind(const CLI::Option& option) {
    std::string type = option.get_type_name();
    // Keeps the part before the first colon or space, so "TEXT:FILE" becomes "TEXT". Without
    // either, find_first_of gives npos and the whole name stays.
    type = type.substr(0, type.find_first_of(": "));
    if (type == "UINT") return "非负整数";
    if (type == "INT") return "整数";
    if (type == "FLOAT" || type == "NUMBER") return "数";
    if (type.empty() || type == "TEXT") return "文字";
    return type;  // set by the command itself, in Chinese
}

// What a number given for the option must be: the placeholders of counts
// and numbers name what they count, not what kind of number they take.
std::string NumberKind(const CLI::Option& option) {
    const std::string kind = ValueKind(option);
    // These placeholders come from ValueKind unchanged, so an error would otherwise say that the
    // value should be a "项号" without telling that a number is wanted.
    for (const char* count : {"项号", "序号", "个数", "倍数"})
        if (kind == count) return "非负整数";
    if (kind == "像素") return "整数";
    return kind;
}

// Flags take no value; the parser gives them no type name.
bool IsFlag(const CLI::Option& option) {
    return option.get_type_name().empty();
}

// Walks up through the parents and puts each name in front, giving "typekiln-cli generate" for a
// subcommand and the bare program name for the root.
std::string CommandPath(const CLI::App& command) {
    std::string path = command.get_name();
    for (const CLI::App* p = command.get_parent(); p != nullptr; p = p->get_parent())
        path = p->get_name() + " " + path;
    return path;
}

// Columns the help is fitted to: the terminal's, else COLUMNS, else 80.
std::size_t HelpColumns() {
    int width = TerminalWidth(StdStream::kOut);
    if (width <= 0) {
        const char* columns = std::getenv("COLUMNS");
        // atoi gives 0 for text that does not start with a number, so such a COLUMNS ends at 80
        // below, as zero and negative values do.
        width = columns != nullptr ? std::atoi(columns) : 0;
    }
    return width > 0 ? std::size_t(width) : 80;
}

// Option rows: names on the left, the description beside them, wrapped at
// the terminal's edge; where the names leave too little room, the
// description goes under them, indented.
std::string HelpRows(const std::vector<std::pair<std::string, std::string>>& rows,
                     std::size_t columns) {
    constexpr std::size_t kIndent = 2;
    constexpr std::size_t kGap = 2;
    constexpr std::size_t kNarrowestText = 24;
    constexpr std::size_t kUnderIndent = 6;
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, DisplayWidth(row.first));
    // One decision for the whole section, taken from its widest name, so the descriptions line up.
    // At 80 columns, names up to 52 wide leave the 24 columns that the text needs (2 + 52 + 2 +
    // 24).
    const bool beside = kIndent + width + kGap + kNarrowestText <= columns;
    std::string out;
    for (const auto& [left, right] : rows) {
        if (beside) {
            const std::size_t textColumn = kIndent + width + kGap;
            out += std::string(kIndent, ' ') + PadToWidth(left, width) + std::string(kGap, ' ');
            // The text is wrapped as if it had its line to itself, with every line indented to the
            // text column. The first indent is then cut off, because the padded name already fills
            // those columns.
            std::string text = WrapText(right, columns, textColumn, textColumn);
            out += text.substr(textColumn);
        } else {
            out += WrapText(left, columns, kIndent, kIndent + 2);
            out += WrapText(right, columns, kUnderIndent, kUnderIndent);
        }
    }
    return out;
}

// Builds the whole help page itself and ignores the name and mode it is handed. HelpRows lays out
// each section, and Localize is applied to the texts before they are measured and wrapped.
class ChineseHelp final : public CLI::Formatter {
  public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        const std::size_t columns = HelpColumns();
        std::string out;
        if (!app->get_description().empty())
            out += WrapText(Localize(app->get_description()), columns, 0, 0) + "\n";
        std::vector<const CLI::Option*> positionals;
        std::vector<const CLI::Option*> options;
        for (const CLI::Option* option : app->get_options()) {
            (option->nonpositional() ? options : positionals).push_back(option);
        }
        // The empty filter asks for all declared subcommands. Calling get_subcommands without an
        // argument would give only those already parsed, which is none for plain --help.
        std::vector<const CLI::App*> commands = app->get_subcommands({});
        std::string usage = Localize("用法：") + CommandPath(*app);
        if (!commands.empty()) usage += Localize(" 命令");
        for (const CLI::Option* p : positionals) usage += " " + Localize(ValueKind(*p));
        usage += Localize(" [选项]");
        out += WrapText(usage, columns, 0, 2);

        std::vector<std::pair<std::string, std::string>> rows;
        // Prints the rows gathered so far under a title and empties them, so each block below must
        // fill rows first and call this before the next block starts.
        auto section = [&](const char* title) {
            out += "\n" + Localize(title) + "\n";
            out += HelpRows(rows, columns);
            rows.clear();
        };
        if (!commands.empty()) {
            for (const CLI::App* c : commands)
                rows.emplace_back(c->get_name(), Localize(c->get_description()));
            section("命令：");
        }
        if (!positionals.empty()) {
            for (const CLI::Option* p : positionals)
                rows.emplace_back(Localize(ValueKind(*p)), Localize(p->get_description()));
            section("参数：");
        }
        for (const CLI::Option* o : options) {
            std::string left = OptionNames(*o);
            // Only options that take a value show a placeholder. ValueKind would call a flag's
            // empty type name "文字", so flags have to be kept out here.
            if (!IsFlag(*o)) left += " " + Localize(ValueKind(*o));
            std::string right = Localize(o->get_description());
            if (o->get_required()) right += Localize("（必须给出）");
            rows.emplace_back(left, right);
        }
        section("选项：");
        if (!commands.empty())
            out += "\n" + WrapText(Localize("用“") + CommandPath(*app) +
                                       Localize(" 命令 --help”查看各命令的选项。"),
                                   columns, 0, 0);
        return out;
    }
};

// Edit distance, for suggestions.
std::size_t Distance(const std::string& a, const std::string& b) {
    // One row of the edit distance table is enough: after round i, row[j] is the cost of turning
    // the first i bytes of a into the first j bytes of b. The starting row is the cost of
    // inserting j bytes.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the old row[j] is the diagonal neighbour of
            // the next column. From "--fnt" to "--font" the result is 1, a single insertion.
            std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Names that players bring from other tools, or from our own older
// versions, with the option that means the same: spelling alone would
// point --font-size at --font-file.
constexpr std::pair<const char*, const char*> kMeantOptions[] = {
    {"--font-size", "--face-size"},
    {"--size", "--face-size"},
    {"--font-name", "--font"},
    {"--face", "--font"},
    {"--family", "--font"},
    {"--face-name", "--font"},
    {"--file", "--font-file"},
    {"--ttf", "--font-file"},
    {"--face-file", "--font-file"},
    {"--index", "--face-index"},
    {"--font-index", "--face-index"},
    {"--game-dir", "--game"},
    {"--game-folder", "--game"},
    {"--dir", "--game"},
    {"--offset", "--baseline-offset"},
    {"--baseline", "--baseline-offset"},
    {"--fallback", "--fallback-font"},
    {"--silent", "--quiet"},
    {"--simulate", "--dry-run"},
    {"--output", "--out"},
};

// The known word `typed` most likely meant: the option of that meaning,
// else the only one it begins, else the nearest within a few typing slips.
std::string Suggestion(const std::string& typed, const std::vector<std::string>& known) {
    // A listed meaning counts only when this command has that option; otherwise the search goes on
    // by spelling.
    for (const auto& [name, meant] : kMeantOptions)
        if (typed == name && std::find(known.begin(), known.end(), meant) != known.end())
            return meant;
    std::vector<std::string> prefixed;
    for (const std::string& k : known)
        if (typed.size() >= 2 && k.rfind(typed, 0) == 0) prefixed.push_back(k);
    // A beginning shared by several names, such as "--" alone, decides nothing and is left to the
    // distance search.
    if (prefixed.size() == 1) return prefixed[0];
    std::string best;
    // One more than the largest distance accepted, since the test below is strict. Up to 8 bytes
    // allow 2 slips, and 12 bytes allow 4. On a tie the name declared first wins, and when nothing
    // is near enough the result is empty.
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 3) + 1;
    for (const std::string& k : known) {
        std::size_t d = Distance(typed, k);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// Short names are listed too, with one dash, so a suggestion may be either form. Options that are
// only positional add nothing.
std::vector<std::string> LongOptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* o : command.get_options()) {
        for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
        for (const std::string& s : o->get_snames()) names.push_back("-" + s);
    }
    return names;
}

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* c : app.get_subcommands({})) names.push_back(c->get_name());
    return names;
}

// An empty suggestion means that nothing was close, and the message then stays as it is.
std::string WithSuggestion(const std::string& text, const std::string& suggestion) {
    return suggestion.empty() ? text : text + "（是不是 " + suggestion + "？）";
}

std::string HelpHint(const CLI::App& command) {
    return "用“" + CommandPath(command) + " --help”查看用法。";
}

// Written by ReportUsage and handed out by reference through LastUsageMessage. A later successful
// parse does not clear it.
std::string g_lastUsageMessage;

int ReportUsage(const CLI::App& command, const std::string& message) {
    // Stored before localising, because PrintJsonError localises the message it is given.
    g_lastUsageMessage = message;
    WriteText(stderr,
              Localize("错误：") + Localize(message) + "\n" + Localize(HelpHint(command)) + "\n");
    return EXIT_USAGE;
}

// The option of `command` that the parser's own message is about.
const CLI::Option* OptionNamedIn(const CLI::App& command, const std::string& what) {
    const CLI::Option* found = nullptr;
    std::size_t foundLength = 0;
    for (const CLI::Option* o : command.get_options()) {
        std::vector<std::string> names;
        for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
        for (const std::string& s : o->get_snames()) names.push_back("-" + s);
        // Positional arguments appear in the parser's messages under their positional name, which
        // is in neither of the two lists above.
        if (o->get_positional()) names.push_back(o->get_name(true));
        for (const std::string& name : names) {
            for (std::size_t at = what.find(name); at != std::string::npos;
                 at = what.find(name, at + 1)) {
                // The name must stand between separators: in "--font-size: ..." the name "--font"
                // is followed by "-" and does not count. Among whole matches the longest wins, and
                // the first found wins between equal lengths.
                std::size_t end = at + name.size();
                bool whole =
                    (at == 0 || what[at - 1] == ' ') && (end == what.size() || what[end] == ' ' ||
                                                         what[end] == ':' || what[end] == ',');
                if (whole && name.size() > foundLength) {
                    found = o;
                    foundLength = name.size();
                }
            }
        }
    }
    return found;
}

std::string DisplayName(const CLI::Option& option) {
    if (!option.nonpositional()) return ValueKind(option);
    // A nonpositional option has at least one short or long name, so without a long name
    // get_snames()[0] exists.
    return option.get_lnames().empty() ? "-" + option.get_snames()[0]
                                       : "--" + option.get_lnames()[0];
}

// The last parsed subcommand, or the program itself.
const CLI::App& ParsedCommand(const CLI::App& app) {
    // Goes down one level for each parsed subcommand and stops where no child was parsed. With no
    // command given, the result is app itself, which ParseCommandLine recognises by comparing
    // addresses.
    const CLI::App* command = &app;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (const CLI::App* sub : command->get_subcommands({})) {
            if (sub->parsed()) {
                command = sub;
                deeper = true;
                break;
            }
        }
    }
    return *command;
}

// Tells our Chinese validator reasons from the parser's own English ones: every byte of a Chinese
// character in UTF-8 is 0x80 or above.
bool HasNonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

void PrepareParser(CLI::App& app, const std::string& version) {
    app.formatter(std::make_shared<ChineseHelp>());
    app.set_help_flag("-h,--help", "显示帮助后退出");
    app.set_version_flag("--version", version, "显示版本后退出");
    // Unknown arguments are collected instead of thrown, which lets ParseCommandLine name them and
    // suggest a spelling.
    app.allow_extras();
    // The minimum is zero so that a missing command does not throw here; ParseCommandLine answers
    // it with the list of commands.
    app.require_subcommand(0, 1);
}

// Picks the message by exception type and takes the details from the exception's text. A case
// whose option or separator cannot be found falls through to the general sentence at the end.
std::string UsageErrorText(const CLI::App& command, const CLI::ParseError& error) {
    const std::string what = error.what();
    const CLI::Option* option = OptionNamedIn(command, what);
    std::string name = option != nullptr ? DisplayName(*option) : std::string();
    // Handled without the option found above: the first required option in declaration order that
    // was not given is the one named.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        for (const CLI::Option* o : command.get_options()) {
            if (o->get_required() && o->count() == 0)
                return o->nonpositional() ? "缺少选项 " + DisplayName(*o) : "缺少" + ValueKind(*o);
        }
        return "缺少必须给出的选项";
    }
    if (option != nullptr && dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // The parser writes "Could not convert: --count = abc"; skipping the three characters of "
        // = " leaves "abc" to be quoted.
        std::size_t equals = what.find(" = ");
        std::string value = equals == std::string::npos ? std::string() : what.substr(equals + 3);
        return "选项 " + name + " 的值“" + value + "”无效：应为" + NumberKind(*option);
    }
    if (option != nullptr && dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        // The text has the form "--name: reason", so the reason starts two characters after the
        // colon. It is shown only when it is one of ours; an English reason is dropped and the
        // option alone is named.
        std::size_t colon = what.find(": ");
        std::string reason = colon == std::string::npos ? std::string() : what.substr(colon + 2);
        if (HasNonAscii(reason)) return "选项 " + name + " 的值无效：" + reason;
        return "选项 " + name + " 的值无效";
    }
    if (option != nullptr && dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr)
        return "选项 " + name + " 后面要给出" + ValueKind(*option);
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr ||
        dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        bool excludes = dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr;
        // Both options stand in one sentence, so each side of the verb is searched by itself to
        // keep their order. " excludes " and " requires " are both 10 characters long, which is
        // why cut + 10 fits either.
        std::size_t cut = what.find(excludes ? " excludes " : " requires ");
        const CLI::Option* first =
            cut == std::string::npos ? nullptr : OptionNamedIn(command, what.substr(0, cut));
        const CLI::Option* second =
            cut == std::string::npos ? nullptr : OptionNamedIn(command, what.substr(cut + 10));
        if (first != nullptr && second != nullptr) {
            return excludes ? "选项 " + DisplayName(*first) + " 和 " + DisplayName(*second) +
                                  " 不能同时使用"
                            : "选项 " + DisplayName(*first) + " 要和 " + DisplayName(*second) +
                                  " 一起使用";
        }
    }
    return "命令行参数无效";
}

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
    // Arguments that a subcommand does not know must reach remaining(); an ExtrasError would get
    // only the general sentence of UsageErrorText.
    for (CLI::App* sub : app.get_subcommands({})) sub->allow_extras();
    // Help and version also arrive as exceptions derived from ParseError, so their handlers must
    // stand before the general one or they would be reported as usage errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        WriteText(stdout, ParsedCommand(app).help());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        WriteText(stdout, Localize(e.what()) + "\n");
        return 0;
    } catch (const CLI::ParseError& e) {
        const CLI::App& command = ParsedCommand(app);
        return ReportUsage(command, UsageErrorText(command, e));
    }
    const CLI::App& command = ParsedCommand(app);
    // The argument true includes what the subcommands left over. Only the first leftover is
    // reported.
    std::vector<std::string> extras = app.remaining(true);
    if (!extras.empty()) {
        std::string arg = extras.front();
        // A lone "-" counts as a plain argument. The value is cut off before the lookup:
        // "--size=12" is searched as "--size", which suggests "--face-size" where the command has
        // it.
        if (arg.size() > 1 && arg[0] == '-') {
            std::string typed = arg.substr(0, arg.find('='));
            return ReportUsage(command,
                               WithSuggestion("未知的选项：" + typed,
                                              Suggestion(typed, LongOptionNames(command))));
        }
        // No subcommand was parsed, so the stray word is taken as a mistyped command; after a
        // valid command it is one argument too many.
        if (&command == &app)
            return ReportUsage(
                app, WithSuggestion("未知的命令：" + arg, Suggestion(arg, CommandNames(app))));
        return ReportUsage(command, "多余的参数：" + arg);
    }
    if (&command == &app) {
        std::string list;
        for (const std::string& name : CommandNames(app)) list += (list.empty() ? "" : "、") + name;
        return ReportUsage(app, "缺少命令。可用的命令：" + list);
    }
    return -1;
}

namespace {

// Other spellings players use for our values, and the values' Chinese names
// in both scripts, with the value each means.
constexpr std::pair<const char*, const char*> kValueSpellings[] = {
    {"center", "centre"},    {"centered", "centre"},   {"居中", "centre"},
    {"置中", "centre"},      {"左", "left"},           {"靠左", "left"},
    {"繁体", "traditional"}, {"繁體", "traditional"},  {"正体", "traditional"},
    {"正體", "traditional"}, {"zh-tw", "traditional"}, {"zh_tw", "traditional"},
    {"简体", "simplified"},  {"簡體", "simplified"},   {"zh-cn", "simplified"},
    {"zh_cn", "simplified"}, {"自动", "auto"},         {"自動", "auto"},
    {"无", "none"},          {"無", "none"},
};

// Touches only A to Z, so the UTF-8 bytes of Chinese values pass unchanged and the locale plays no
// part.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

// The validator keeps its own copy of the choices, as it outlives this call. As in the other
// validators here, an empty result accepts the value and any other text is the reason for refusing
// it.
CLI::Validator OneOf(std::vector<std::string> choices) {
    return CLI::Validator(
        [choices](std::string& value) -> std::string {
            const std::string lowered = AsciiLower(value);
            // The lowered value is compared exactly, so the choices themselves must be written in
            // lower case.
            auto known = [&](const std::string& v) {
                return std::find(choices.begin(), choices.end(), v) != choices.end();
            };
            if (known(lowered)) {
                value = lowered;
                return {};
            }
            for (const auto& [spelling, meant] : kValueSpellings) {
                // "ZH-TW" is lowered to "zh-tw" and becomes "traditional", but only where that is
                // among the choices. A spelling whose meaning is not offered is refused like an
                // unknown word.
                if (lowered == spelling && known(meant)) {
                    value = meant;
                    return {};
                }
            }
            std::string list;
            for (const std::string& c : choices) list += (list.empty() ? "" : "、") + c;
            return "应为 " + list + " 之一";
        },
        "", "");
}

CLI::Validator ExistingFileValue() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            // The error_code form does not throw on a failed lookup, and a status of type none or
            // not_found makes exists() false. Links are followed, so a link to a folder is refused
            // as a folder.
            std::filesystem::file_status status = std::filesystem::status(PathFromText(value), ec);
            if (!std::filesystem::exists(status)) return "找不到文件 " + value;
            if (std::filesystem::is_directory(status)) return value + " 是文件夹，不是文件";
            return {};
        },
        "", "");
}

CLI::Validator IntegerBetween(long long lowest, long long highest) {
    return CLI::Validator(
        [lowest, highest](std::string& value) -> std::string {
            long long number = 0;
            std::size_t used = 0;
            try {
                // stoll throws on empty or non-numeric text and on numbers beyond long long; the
                // handler turns both into used == 0, which the check below refuses.
                number = std::stoll(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Both bounds are allowed. The whole value must have been consumed: "12px" stops after
            // 2 of 4 characters and is refused even if 12 is in range.
            if (used == 0 || used != value.size() || number < lowest || number > highest)
                return "应为 " + std::to_string(lowest) + " 到 " + std::to_string(highest) +
                       " 之间的整数";
            return {};
        },
        "", "");
}

CLI::Validator NonNegativeInteger() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // all_of is true for an empty range, hence the separate check for an empty value.
            // Signs and spaces are refused, and the size of the number is not checked here.
            bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
                return c >= '0' && c <= '9';
            });
            return digits ? std::string() : std::string("应为 0 或更大的整数");
        },
        "", "");
}

const std::string& LastUsageMessage() {
    return g_lastUsageMessage;
}
