/*
 * Settles a requested typeface name by comparing strings and leaves the search among installed
 * faces to a callback. ChooseFaceByName offers that callback the name as typed, then the families
 * of the alias group listing it, and stops at the first hit. Both the alias table and
 * SimilarFamilyNames compare folded names. Apart from the constant table, nothing is kept between
 * calls.
 */
#include "font/typeface/face_names.h"

#include <algorithm>

#include "support/texts.h"

namespace {

struct AliasGroup {
    std::vector<const char*> aNames;
    std::vector<const char*> aFamilies;
};

// The Windows system faces a player is likely to type, each the classic face
// of one kind (Kai, Song/Ming, Hei), and the free faces of the same kind that
// Linux systems carry. Faces of a maker's own design (微软雅黑, 华文楷体, ...)
// are not here: no other face is them.
const std::vector<AliasGroup>& AliasGroups() {
    // Built on the first call and only read afterwards. A name listed in two groups would only
    // reach the first, since the search stops there.
    static const std::vector<AliasGroup> groups = {
        {{"楷体", "楷體", "楷体_GB2312", "KaiTi", "KaiTi_GB2312"},
         {"AR PL UKai CN", "AR PL UKai TW", "AR PL UKai HK", "AR PL KaitiM GB", "TW-Kai"}},
        {{"標楷體", "标楷体", "DFKai-SB", "BiauKai"},
         {"AR PL UKai TW", "AR PL UKai HK", "AR PL UKai CN", "TW-Kai"}},
        {{"宋体", "宋體", "新宋体", "新宋體", "SimSun", "NSimSun"},
         {"AR PL UMing CN", "AR PL UMing TW", "AR PL UMing HK", "Noto Serif CJK SC",
          "Source Han Serif SC", "AR PL SungtiL GB"}},
        {{"新細明體", "細明體", "新细明体", "细明体", "PMingLiU", "MingLiU"},
         {"AR PL UMing TW", "AR PL UMing HK", "AR PL UMing CN", "Noto Serif CJK TC",
          "Source Han Serif TC"}},
        {{"黑体", "黑體", "SimHei"},
         {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"}},
    };
    return groups;
}

}  // namespace

std::string FoldedFamilyName(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c == ' ' || c == '\t') continue;
        // Only ASCII changes: the bytes of a UTF-8 Chinese character are all 0x80 or more and pass
        // through. Simplified and traditional spellings stay different, so the table lists both.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        folded += c;
    }
    return folded;
}

std::vector<std::string> FaceAliasCandidates(const std::string& name) {
    std::string folded = FoldedFamilyName(name);
    for (const AliasGroup& group : AliasGroups()) {
        for (const char* alias : group.aNames) {
            if (FoldedFamilyName(alias) == folded)
                return std::vector<std::string>(group.aFamilies.begin(), group.aFamilies.end());
        }
    }
    return {};
}

Status ChooseFaceByName(const std::string& name, const LiteralFaceSearch& findLiteral,
                        FaceLocation& out) {
    out = FaceLocation();
    if (FoldedFamilyName(name).empty())
        return Status::Fail(ErrorKind::kRefused, "没有给出字体名称");
    if (findLiteral(name, out)) return Status::Success();
    for (const std::string& family : FaceAliasCandidates(name)) {
        if (findLiteral(family, out)) return Status::Success();
    }
    // A failed search may have written to `out`, so it is cleared again.
    out = FaceLocation();
    return Status::Fail(ErrorKind::kNotFound, "找不到字体：" + KeptValue(name));
}

std::vector<std::string> SimilarFamilyNames(const std::string& name,
                                            const std::vector<std::string>& installed,
                                            std::size_t limit) {
    std::vector<std::string> similar;
    std::string folded = FoldedFamilyName(name);
    // The size is in bytes: a lone letter is too short, one Chinese character (three bytes) is
    // enough.
    if (folded.size() < 2) return similar;
    for (const std::string& family : installed) {
        std::string other = FoldedFamilyName(family);
        // An empty string is found inside every name, so it would always match.
        if (other.empty()) continue;
        if (other.find(folded) != std::string::npos || folded.find(other) != std::string::npos)
            similar.push_back(family);
    }
    // unique drops only neighbours, so sorting comes first; cutting last makes `limit` count
    // distinct names.
    std::sort(similar.begin(), similar.end());
    similar.erase(std::unique(similar.begin(), similar.end()), similar.end());
    if (similar.size() > limit) similar.resize(limit);
    return similar;
}
