/*
 * Writes a font recipe as JSON text and reads it back under strict checks. RecipeToJson lays the
 * members out by hand in a fixed order; RecipeFromJson parses the text into a node tree and walks
 * it with one MemberReader per object. The readers share a single Status, and once it holds a
 * fault their later reads do nothing, so the first fault is the one reported. The result is built
 * in a local Recipe and handed over only when no fault was found. A member added to one side must
 * be added to the other, to the reader's list of known names and to operator==.
 */
#include "job/recipe.h"

#include "font/drawing/sheet_geometry.h"
#include "support/json_node.h"
#include "support/sha256.h"

#ifndef TYPEKILN_VERSION
#error "TYPEKILN_VERSION must be defined by the build"
#endif

namespace {

const char* CharsetName(bool simplified) {
    return simplified ? "simplified" : "traditional";
}

// Pairs with the nullable reading in MemberReader::String, which turns null back into an empty
// text and refuses a written "".
std::string QuotedOrNull(const std::string& text) {
    return text.empty() ? std::string("null") : JsonQuote(text);
}

const char* Flag(bool value) {
    return value ? "true" : "false";
}

// Reads one object's members by name, each checked for its type and range;
// the first fault wins and names the member by its path in the document.
class MemberReader {
  public:
    MemberReader(const JsonNode& object, std::string path, Status& fault)
        : m_object(object), m_strPath(std::move(path)), m_fault(fault) {
        if (!m_fault.ok()) return;
        if (object.eType != JsonNode::Type::kObject) {
            Fail(m_strPath.empty() ? std::string("配方应是一个 JSON 对象")
                                   : "“" + m_strPath + "”应是对象");
        }
    }

    // Refuses members the format does not have (a misspelt name would
    // otherwise quietly take its default).
    void OnlyThese(std::initializer_list<const char*> names) {
        if (!m_fault.ok()) return;
        for (const std::string& name : m_object.names) {
            bool known = false;
            for (const char* n : names) known = known || name == n;
            if (!known) {
                Fail("配方里有不认识的项“" + Name(name) + "”");
                return;
            }
        }
    }

    // The member, or null after failing when there is none.
    const JsonNode* Present(const char* name) {
        // Checks that a member exists without checking its type, for a caller that wants to judge
        // the type itself.
        if (!m_fault.ok()) return nullptr;
        const JsonNode* value = m_object.Find(name);
        if (!value) Fail("配方缺少“" + Name(name) + "”");
        return value;
    }

    // A null result means either a recorded fault or, with `nullable`, a JSON null that was
    // accepted; a caller that must tell them apart looks at the fault afterwards. A missing member
    // is a fault even when nullable: it has to be written as null.
    const JsonNode* Get(const char* name, JsonNode::Type type, bool nullable = false) {
        if (!m_fault.ok()) return nullptr;
        const JsonNode* value = m_object.Find(name);
        if (!value) {
            Fail("配方缺少“" + Name(name) + "”");
            return nullptr;
        }
        if (nullable && value->eType == JsonNode::Type::kNull) return nullptr;
        if (value->eType != type) {
            Fail("配方的“" + Name(name) + "”应是" + JsonTypeName(type) +
                 (nullable ? "或 null" : "") + "，却是" + JsonTypeName(value->eType));
            return nullptr;
        }
        return value;
    }

    // Both bounds are allowed values, and `out` keeps what it had when the member is missing, of
    // another type or out of range.
    void Int(const char* name, std::int64_t low, std::int64_t high, std::int64_t& out) {
        const JsonNode* value = Get(name, JsonNode::Type::kInteger);
        if (!value) return;
        if (value->nValue < low || value->nValue > high) {
            Fail("配方的“" + Name(name) + "”是 " + std::to_string(value->nValue) + "，应在 " +
                 std::to_string(low) + " 到 " + std::to_string(high) + " 之间");
            return;
        }
        out = value->nValue;
    }

    void Int(const char* name, int low, int high, int& out) {
        // Starts from the present value, so a failed read writes the same number back. The bounds
        // are ints, so a value that passes them survives the cast.
        std::int64_t value = out;
        Int(name, std::int64_t(low), std::int64_t(high), value);
        out = int(value);
    }

    void Bool(const char* name, bool& out) {
        if (const JsonNode* value = Get(name, JsonNode::Type::kBool)) out = value->bValue;
    }

    // A string, "" for null where `nullable`.
    void String(const char* name, std::string& out, bool nullable = false) {
        if (!m_fault.ok()) return;
        const JsonNode* value = Get(name, JsonNode::Type::kString, nullable);
        // Asked again because Get returns null both for a fault and for an accepted JSON null;
        // only the second may go on to clear `out`.
        if (!m_fault.ok()) return;
        out = value ? value->strValue : std::string();
        // An empty string is refused so that "" in the recipe has one meaning, a null in the
        // document.
        if (value && value->strValue.empty())
            Fail("配方的“" + Name(name) + "”不能是空字符串" +
                 (nullable ? "（没有时写 null）" : ""));
    }

    void Hash(const char* name, std::string& out, bool nullable = false) {
        String(name, out, nullable);
        // An empty text without a fault can only come from an accepted null, so it is not tested
        // as a hash.
        if (m_fault.ok() && !out.empty() && !IsSha256Hex(out))
            Fail("配方的“" + Name(name) + "”应是 64 位小写十六进制的 SHA-256");
    }

    // One of `choices`, by a parser of the setting's names.
    template <typename T, typename Parse>
    void Choice(const char* name, T& out, Parse parse, const char* choices) {
        std::string text;
        String(name, text);
        if (!m_fault.ok()) return;
        // The parser returns false for a name it does not know; `choices` only supplies the
        // wording of the message.
        if (!parse(text, out)) Fail("配方的“" + Name(name) + "”是“" + text + "”，应是" + choices);
    }

    const JsonNode& Object(const char* name) {
        // Static, because the caller's reader keeps a reference to it. It is returned only after
        // Get has recorded a fault, so it is never read as if it were the document's object.
        static const JsonNode kEmpty;
        const JsonNode* value = Get(name, JsonNode::Type::kObject);
        return value ? *value : kEmpty;
    }

    // Gives the path used in messages: "size" under "fitting" becomes "fitting.size", while a
    // top-level name stays as it is.
    std::string Name(const std::string& name) const {
        return m_strPath.empty() ? name : m_strPath + "." + name;
    }
    void Fail(const std::string& message) {
        // Keeps the first message; a later call changes nothing.
        if (m_fault.ok()) m_fault = Status::Fail(ErrorKind::kCorrupt, message);
    }
    bool Ok() const { return m_fault.ok(); }

  private:
    const JsonNode& m_object;
    std::string m_strPath;
    Status& m_fault;
};

// Takes both kinds of slash as separators on any system, as a recipe may travel between them:
// "fonts/a.ttf" is refused, "a.ttf" passes, and so does the empty name that stands for no file.
bool HasPathSeparator(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name == "." || name == "..";
}

}  // namespace

// Compares field by field, so a setting left out here would make two differing recipes count as
// equal.
bool Recipe::operator==(const Recipe& o) const {
    return nFormat == o.nFormat && strToolVersion == o.strToolVersion && face == o.face &&
           fit.nFaceSize == o.fit.nFaceSize && fit.nBaselineOffset == o.fit.nBaselineOffset &&
           fit.ePlacement == o.fit.ePlacement && fit.bBold == o.fit.bBold &&
           fit.nGreyLevels == o.fit.nGreyLevels && fit.ePunctuation == o.fit.ePunctuation &&
           eHinting == o.eHinting && bFallback == o.bFallback &&
           strFallbackFamily == o.strFallbackFamily && bSimplified == o.bSimplified &&
           strCharListSha256 == o.strCharListSha256 &&
           strOriginalFontSha256 == o.strOriginalFontSha256 &&
           strFontEntrySha256 == o.strFontEntrySha256;
}

const char* RecipeToolVersion() {
    return TYPEKILN_VERSION;
}

std::string RecipeToJson(const Recipe& recipe) {
    const RecipeFace& face = recipe.face;
    std::string text = "{\n";
    text += "  \"format\": " + std::to_string(recipe.nFormat) + ",\n";
    text += "  \"toolVersion\": " + JsonQuote(recipe.strToolVersion) + ",\n";
    text += "  \"face\": {\n";
    text += "    \"family\": " + JsonQuote(face.strFamily) + ",\n";
    text += "    \"file\": " + QuotedOrNull(face.strFileName) + ",\n";
    // The size goes out as null when there is no file, since the reader refuses a number there.
    text += "    \"fileSize\": " +
            (face.HasFile() ? std::to_string(face.nFileSize) : std::string("null")) + ",\n";
    text += "    \"fileSha256\": " + QuotedOrNull(face.strFileSha256) + ",\n";
    text += "    \"index\": " + std::to_string(face.nIndex) + ",\n";
    text +=
        "    \"chosenAs\": " + std::string(face.bChosenAsFile ? "\"file\"" : "\"family\"") + "\n";
    text += "  },\n";
    text += "  \"fitting\": {\n";
    text += "    \"size\": " + std::to_string(recipe.fit.nFaceSize) + ",\n";
    text += "    \"offset\": " + std::to_string(recipe.fit.nBaselineOffset) + ",\n";
    text += "    \"placement\": " + JsonQuote(GlyphPlacementName(recipe.fit.ePlacement)) + ",\n";
    text += "    \"bold\": " + std::string(Flag(recipe.fit.bBold)) + ",\n";
    text += "    \"levels\": " + std::to_string(recipe.fit.nGreyLevels) + ",\n";
    text += "    \"punctuation\": " + JsonQuote(PunctuationPlacementName(recipe.fit.ePunctuation)) +
            ",\n";
    text += "    \"hinting\": " + JsonQuote(HintingModeName(recipe.eHinting)) + ",\n";
    text += "    \"standIn\": " + std::string(Flag(recipe.bFallback)) + ",\n";
    text += "    \"standInFamily\": " +
            QuotedOrNull(recipe.bFallback ? recipe.strFallbackFamily : std::string()) + "\n";
    text += "  },\n";
    text += "  \"charset\": " + JsonQuote(CharsetName(recipe.bSimplified)) + ",\n";
    text += "  \"charListSha256\": " + JsonQuote(recipe.strCharListSha256) + ",\n";
    text += "  \"originalFontEntrySha256\": " + JsonQuote(recipe.strOriginalFontSha256) + ",\n";
    text += "  \"fontEntrySha256\": " + JsonQuote(recipe.strFontEntrySha256) + "\n";
    text += "}\n";
    return text;
}

Status RecipeFromJson(std::string_view text, Recipe& out) {
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > RECIPE_MAX_BYTES)
        return Status::Fail(ErrorKind::kCorrupt, "配方文件太大，不是 Typekiln 的配方");
    JsonNode document;
    TK_RETURN_IF_ERROR(ParseJsonNode(text, document).WithContext("配方不是有效的 JSON"));
    Status fault;
    Recipe recipe;
    MemberReader top(document, "", fault);
    // The format first: a newer one is told as such, not as a list of faults.
    top.Int("format", 1, 0xFFFF, recipe.nFormat);
    // Returns before the list of known names is applied, as a different format may well have
    // members this one lacks.
    if (fault.ok() && recipe.nFormat != RECIPE_FORMAT_VERSION)
        return Status::Fail(ErrorKind::kCorrupt,
                            "这个配方的格式是第 " + std::to_string(recipe.nFormat) +
                                " 版，本程序只认识第 " + std::to_string(RECIPE_FORMAT_VERSION) +
                                " 版，请更新 Typekiln");
    top.OnlyThese({"format", "toolVersion", "face", "fitting", "charset", "charListSha256",
                   "originalFontEntrySha256", "fontEntrySha256"});
    top.String("toolVersion", recipe.strToolVersion);

    MemberReader face(top.Object("face"), "face", fault);
    face.OnlyThese({"family", "file", "fileSize", "fileSha256", "index", "chosenAs"});
    face.String("family", recipe.face.strFamily);
    face.String("file", recipe.face.strFileName, true);
    if (fault.ok() && HasPathSeparator(recipe.face.strFileName))
        face.Fail("配方的“face.file”只应是文件名，不能含有文件夹");
    // Depends on the file name read just above, hence the test for a fault first; with a file, its
    // size must be at least 1 and its hash may not be null.
    if (fault.ok() && recipe.face.HasFile()) {
        std::int64_t size = 0;
        face.Int("fileSize", std::int64_t(1), INT64_MAX, size);
        recipe.face.nFileSize = std::uint64_t(size);
        face.Hash("fileSha256", recipe.face.strFileSha256);
    } else if (fault.ok()) {
        // Without a file there is nothing to measure: both must say so.
        for (const char* name : {"fileSize", "fileSha256"}) {
            const JsonNode* value = face.Present(name);
            if (value && value->eType != JsonNode::Type::kNull)
                face.Fail(std::string("配方的“face.") + name + "”在没有字体文件时应是 null");
        }
    }
    face.Int("index", 0, 0xFFFF, recipe.face.nIndex);
    face.Choice(
        "chosenAs", recipe.face.bChosenAsFile,
        [](const std::string& t, bool& asFile) {
            if (t != "file" && t != "family") return false;
            asFile = t == "file";
            return true;
        },
        "“family”或“file”");
    // A face chosen as a file cannot be found again without the file's name; one chosen by family
    // may go without.
    if (fault.ok() && recipe.face.bChosenAsFile && !recipe.face.HasFile())
        face.Fail("配方的字体是按文件选的，却没有写文件名");

    MemberReader fitting(top.Object("fitting"), "fitting", fault);
    fitting.OnlyThese({"size", "offset", "placement", "bold", "levels", "punctuation", "hinting",
                       "standIn", "standInFamily"});
    // The limits for size and offset follow from the cell height of the game's sheets, so a change
    // of that geometry also changes which recipes are accepted.
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    fitting.Int("size", MIN_FACE_SIZE, MaxFaceSize(cell), recipe.fit.nFaceSize);
    fitting.Int("offset", -MaxBaselineOffset(cell), MaxBaselineOffset(cell),
                recipe.fit.nBaselineOffset);
    fitting.Choice("placement", recipe.fit.ePlacement, ParseGlyphPlacement, "“left”或“centre”");
    fitting.Bool("bold", recipe.fit.bBold);
    fitting.Int("levels", 0, 0xFFFF, recipe.fit.nGreyLevels);
    // The wide range above only ensures that the number fits; this test narrows it, so 16 passes
    // the first and is refused here with the permitted counts named.
    if (fault.ok() && !IsGreyLevelCount(recipe.fit.nGreyLevels))
        fitting.Fail("配方的“fitting.levels”是 " + std::to_string(recipe.fit.nGreyLevels) +
                     "，应是 5、17 或 65");
    fitting.Choice("punctuation", recipe.fit.ePunctuation, ParsePunctuationPlacement,
                   "“as-drawn”或“centred”");
    fitting.Choice("hinting", recipe.eHinting, ParseHintingMode,
                   "“native”、“auto”、“light”或“none”");
    fitting.Bool("standIn", recipe.bFallback);
    fitting.String("standInFamily", recipe.strFallbackFamily, true);
    if (fault.ok() && !recipe.bFallback && !recipe.strFallbackFamily.empty())
        fitting.Fail("配方关闭了后备字体，却又指定了后备字体“" + recipe.strFallbackFamily + "”");

    top.Choice(
        "charset", recipe.bSimplified,
        [](const std::string& t, bool& simplified) {
            if (t != "simplified" && t != "traditional") return false;
            simplified = t == "simplified";
            return true;
        },
        "“traditional”或“simplified”");
    top.Hash("charListSha256", recipe.strCharListSha256);
    top.Hash("originalFontEntrySha256", recipe.strOriginalFontSha256);
    top.Hash("fontEntrySha256", recipe.strFontEntrySha256);
    // The one place where the faults gathered since the format check are returned; `out` is
    // untouched until it has passed.
    TK_RETURN_IF_ERROR(fault);
    out = std::move(recipe);
    return Status::Success();
}
