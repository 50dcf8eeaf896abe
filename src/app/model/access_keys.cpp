#include "app/model/access_keys.h"

#include <array>
#include <cctype>
#include <utility>

#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/model/scene_control_ids.h"

namespace {

// Letters of the English words (Font, Save, Web, Restore; siZe, Offset,
// Placement, Grey, Hinting, stand-In, Bold, pUnctuation, Auto, Text,
// Lacking, folDer), none twice.
constexpr std::array<std::pair<int, char>, 19> kKeys = {{
    {IDC_CHOOSEFONT, 'F'},       {IDC_SAVEFONT, 'S'},   {IDC_FORUM, 'W'},
    {IDC_RESTOREFONT, 'R'},      {IDC_FACESIZE, 'Z'},   {IDC_BASELINEOFFSET, 'O'},
    {IDC_PLACEMENT, 'P'},        {IDC_GREYLEVELS, 'G'}, {IDC_HINTING, 'H'},
    {IDC_STANDIN, 'I'},          {IDC_BOLD, 'B'},       {IDC_PUNCTUATION, 'U'},
    {IDC_AUTOFIT, 'A'},          {IDC_SAMPLETEXT, 'T'}, {IDC_SHOWLACKING, 'L'},
    {IDC_GAME_FOLDER_LINE, 'D'}, {IDC_APPLYPACK, 'K'},  {IDC_EXPORTRECIPE, 'E'},
    {IDC_IMPORTRECIPE, 'M'},
}};

// Where the key goes: before a closing "：", ":" or "…" (UTF-8).
std::size_t KeyPlace(const std::string& caption) {
    for (const char* closing : {"\xEF\xBC\x9A", ":", "\xE2\x80\xA6"}) {
        const std::string end(closing);
        if (caption.size() >= end.size() &&
            caption.compare(caption.size() - end.size(), end.size(), end) == 0)
            return caption.size() - end.size();
    }
    return caption.size();
}

std::string Inserted(const std::string& caption, const std::string& key) {
    std::string shown = caption;
    shown.insert(KeyPlace(caption), key);
    return shown;
}

}  // namespace

std::string WithAccessKey(const std::string& caption, char key) {
    if (key == 0) return caption;
    // A caption that begins with its key's letter has it underlined in
    // place: the forum's button is as wide as its name already.
    if (!caption.empty() && std::toupper(static_cast<unsigned char>(caption[0])) ==
                                std::toupper(static_cast<unsigned char>(key)))
        return "&" + caption;
    return Inserted(caption, std::string("(&") + key + ")");
}

std::string WithShownKey(const std::string& caption, char key) {
    if (key == 0) return caption;
    return Inserted(caption, std::string("(") + key + ")");
}

char AccessKeyOf(int controlId) {
    for (const auto& [id, key] : kKeys)
        if (id == controlId) return key;
    return 0;
}

int ControlForAccessKey(char key) {
    const char upper = char(std::toupper(static_cast<unsigned char>(key)));
    for (const auto& [id, letter] : kKeys)
        if (letter == upper) return id;
    return 0;
}
