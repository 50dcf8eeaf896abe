// The text table: every Chinese text of the sources has its traditional form,
// the forms keep their printf conversions and line breaks, and composed
// messages are translated piece by piece with their values left alone.
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/path_text.h"
#include "support/texts.h"

namespace {

// The string literals of a C++ source, adjacent ones joined, escapes
// resolved. tools/make_text_table.py reads the sources the same way.
std::vector<std::string> StringLiterals(const std::string& text) {
    std::vector<std::string> out;
    std::string pending;
    bool hasPending = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) i = n;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            i = i == std::string::npos ? n : i + 2;
            continue;
        }
        if (c == '\'') {
            ++i;
            while (i < n && text[i] != '\'') i += text[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (c == '"') {
            ++i;
            std::string value;
            while (i < n && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < n) {
                    char e = text[i + 1];
                    value += e == 'n'   ? '\n'
                             : e == 'r' ? '\r'
                             : e == 't' ? '\t'
                             : e == '0' ? '\0'
                                        : e;
                    i += 2;
                } else {
                    value += text[i++];
                }
            }
            ++i;
            pending += value;
            hasPending = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (hasPending) out.push_back(pending);
        pending.clear();
        hasPending = false;
        ++i;
    }
    if (hasPending) out.push_back(pending);
    return out;
}

// Whether `s` holds a Han character (U+3400..U+9FFF, U+F900..U+FAFF).
bool HasHan(const std::string& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if ((b0 >> 4) != 0xE) continue;
        unsigned code = (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                        (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if ((code >= 0x3400 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF)) return true;
    }
    return false;
}

// The printf conversions and control characters of a text, in order.
std::string Skeleton(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            std::size_t j = i + 1;
            while (j < s.size() &&
                   std::string("-+ #0123456789.*hljztL").find(s[j]) != std::string::npos)
                ++j;
            out += s.substr(i, j + 1 - i) + "|";
            i = j;
        } else if (static_cast<unsigned char>(s[i]) < 0x20) {
            out += s[i];
        }
    }
    return out;
}

TEST(TextTable, EveryTextHasATraditionalForm) {
    std::set<std::string> known;
    for (const TextPair& pair : TraditionalTextTable()) known.insert(pair.simplified);
    for (const char* kept : KeptAsIsLiterals()) known.insert(kept);
    std::vector<std::string> missing;
    namespace fs = std::filesystem;
    const fs::path sources = fs::path(TYPEKILN_SOURCE_DIR) / "src";
    for (const auto& file : fs::recursive_directory_iterator(sources)) {
        std::string ext = file.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        if (file.path().filename() == "text_table.cpp") continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& literal : StringLiterals(text.str())) {
            if (HasHan(literal) && known.count(literal) == 0)
                missing.push_back(fs::relative(file.path(), TYPEKILN_SOURCE_DIR).string() + ": \"" +
                                  literal + "\"");
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty())
        << "texts without a traditional form; run /usr/bin/python3 tools/make_text_table.py and "
           "read the new lines of src/support/text_table.cpp over:\n"
        << list;
}

TEST(TextTable, FormsKeepTheirConversionsAndLineBreaks) {
    std::set<std::string> seen;
    for (const TextPair& pair : TraditionalTextTable()) {
        EXPECT_TRUE(seen.insert(pair.simplified).second) << "twice: " << pair.simplified;
        EXPECT_EQ(Skeleton(pair.simplified), Skeleton(pair.traditional)) << pair.simplified;
    }
    for (const char* kept : KeptAsIsLiterals())
        EXPECT_EQ(seen.count(kept), 0u) << "both a text and a name: " << kept;
}

// Each text on its own comes out as its table form: no two texts disagree
// about a piece they share.
TEST(TextTable, EveryTextTranslatesToItsTableForm) {
    for (const TextPair& pair : TraditionalTextTable())
        EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional, pair.simplified), pair.traditional);
}

TEST(Localize, ComposedMessagesTranslatePieceByPieceAndKeepValues) {
    // step name + "失败：" + reason with a path and a face name typed by the player.
    std::string message =
        std::string("写入游戏数据") + "失败：" + "无法打开文件 " + "/home/玩家/游戏/DATA1.TRW";
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional, message),
              "寫入遊戲資料失敗：無法開啟檔案 /home/玩家/游戏/DATA1.TRW");
    EXPECT_EQ(LocalizeTo(TextLanguage::kSimplified, message), message);
    // The face's name is the player's own, as typed: it names that face.
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional, std::string("找不到字体：") + "楷体"),
              "找不到字型：楷体");
    // Folder names inside a path are the player's too, even where they spell
    // a word of ours; the words around the path are still translated.
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional,
                         "文件夹 C:\\文件\\游戏 文件夹\\ 不是文件夹：/tmp/文件夹/DATA0.TRW"),
              "資料夾 C:\\文件\\游戏 文件夹\\ 不是資料夾：/tmp/文件夹/DATA0.TRW");
    // A word of the path between two spaces holds no slash of its own.
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional,
                         "文件夹 D:\\游戏 文件 合集\\ 里没有 DATA0.TRW，请选择游戏文件夹。"),
              "資料夾 D:\\游戏 文件 合集\\ 裡沒有 DATA0.TRW，請選擇遊戲資料夾。");
    // A printf format and the message made from it translate alike.
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional, "字表：%u 个位置，%u 张字形表\n"),
              "字表：%u 個位置，%u 張字形表\n");
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional, "字表：13824 个位置，27 张字形表\n"),
              "字表：13824 個位置，27 張字形表\n");
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional, "plain ASCII %s"), "plain ASCII %s");
}

// Words a traditional text never holds: mainland words, which a Taiwanese
// player does not use or, for the names of Windows' own menu items, cannot
// find, and the curly quotes that Taiwan writes as 「」.
TEST(TextTable, TraditionalTextsHoldNoMainlandWords) {
    const char* const kNever[] = {
        "文件",  // a file is 檔案, a folder 資料夾
        "字體",       "窗口",       "運行", "程序", "菜單", "默認", "屏幕",
        "命令提示符", "管理員身份", "身份", "“",    "”",    "‘",    "’",
    };
    for (const TextPair& pair : TraditionalTextTable())
        for (const char* word : kNever)
            EXPECT_EQ(std::string(pair.traditional).find(word), std::string::npos)
                << word << " in " << pair.traditional;
    // The names a Taiwanese Windows gives to what the advice tells the player to open.
    EXPECT_EQ(LocalizeTo(TextLanguage::kTraditional,
                         "请以管理员身份打开命令提示符（在开始菜单里右键点“命令提示符”，选“以管理员"
                         "身份运行”），再运行同一条命令。"),
              "請以系統管理員身分開啟命令提示字元（在「開始」功能表裡右鍵點「命令提示字元」，選「以"
              "系統管理員身分執行」），再執行同一條命令。");
}

// A message's template is localised, the values put into it are not: a
// name, a path or a number comes back as it went in, even where it spells
// words of ours, and the marks that keep it apart never show.
TEST(Localize, ValuesPutIntoATemplateStayAsTheyAre) {
    struct Case {
        std::string message;
        const char* traditional;
    };
    const Case cases[] = {
        {"找不到字体：" + KeptValue("文件简体宋"), "找不到字型：文件简体宋"},
        {"找不到字体：" + KeptValue("文件简体宋") + "。名称相近的已安装字体：" +
             KeptValue("文件宋体") + "、" + KeptValue("简体字体"),
         "找不到字型：文件简体宋。名稱相近的已安裝字型：文件宋体、简体字体"},
        {KeptValue("文件夹") + " 不是文件夹", "文件夹 不是資料夾"},
        {"字表：" + KeptValue("13824") + " 个位置", "字表：13824 個位置"},
        {"找不到字体：" + KeptValue(""), "找不到字型："},
        // A value that itself holds a mark cannot end its marks early.
        {"找不到字体：" + KeptValue("文件\x0F字体"), "找不到字型：文件字体"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InSystemSpelling(LocalizeTo(TextLanguage::kTraditional, c.message)),
                  c.traditional)
            << c.message;
        EXPECT_EQ(InSystemSpelling(LocalizeTo(TextLanguage::kSimplified, c.message)),
                  WithoutValueMarks(c.message));
    }
}

TEST(TextLanguage, ChosenFromTheLocaleWithTraditionalAsTheFallback) {
    struct Case {
        const char* locale;
        TextLanguage language;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", TextLanguage::kSimplified},
        {"zh_SG.UTF-8", TextLanguage::kSimplified},
        {"zh-Hans", TextLanguage::kSimplified},
        {"zh-CN", TextLanguage::kSimplified},
        {"zh_TW.UTF-8", TextLanguage::kTraditional},
        {"zh_HK.UTF-8", TextLanguage::kTraditional},
        {"zh-Hant-CN", TextLanguage::kTraditional},
        {"zh_MO", TextLanguage::kTraditional},
        {"en_US.UTF-8", TextLanguage::kTraditional},
        {"C", TextLanguage::kTraditional},
        {"", TextLanguage::kTraditional},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageForLocaleName(c.locale), c.language) << c.locale;
}

}  // namespace
