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
    static const std::vector<AliasGroup> groups = {
        {{"楷体", "楷體", "楷体_GB2312", "KaiTi", "KaiTi_GB2312"},
         {"AR PL UKai CN", "AR PL UKai TW", "AR PL UKai HK", "AR PL KaitiM GB", "TW-Kai"}},
        {{"標楷體", "标楷体", "DFKai-SB", "BiauKai"},
         {"AR PL UKai TW", "AR PL UKai HK", "AR PL UKai CN", "TW-Kai"}},
        {{"宋体", "宋體", "新宋体", "新宋體", "SimSun", "NSimSun"},
         {"AR PL UMing CN", "AR PL UMing TW", "AR PL UMing HK", "Noto Serif CJK SC",
          "Source Han Serif SC", "AR PL SungtiL GB"}},
        {{"新細明體", "細明體", "新细明体", "细明体", "明體", "明体", "PMingLiU", "MingLiU"},
         {"AR PL UMing TW", "AR PL UMing HK", "AR PL UMing CN", "Noto Serif CJK TC",
          "Source Han Serif TC"}},
        {{"黑体", "黑體", "SimHei"},
         {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"}},
    };
    return groups;
}

// The regions that regional faces name by their family's last word, in the
// order each list tries them: its own regions first.
const std::vector<const char*>& RegionOrder(ListScript script) {
    static const std::vector<const char*> traditional = {"TW", "TC", "HK", "MO", "CN",
                                                         "SC", "SG", "JP", "KR"};
    static const std::vector<const char*> simplified = {"CN", "SC", "SG", "TW", "TC",
                                                        "HK", "MO", "JP", "KR"};
    return script == ListScript::kTraditional ? traditional : simplified;
}

// How many regions of the order are the list's own: Taiwan (TW, TC for
// Taiwan's forms), Hong Kong and Macau; the mainland (CN, SC) and Singapore.
std::size_t OwnRegions(ListScript script) {
    return script == ListScript::kTraditional ? 4 : 3;
}

// The words of a family name, split at blanks.
std::vector<std::string> Words(const std::string& name) {
    std::vector<std::string> words;
    std::string word;
    for (char c : name + ' ') {
        if (c != ' ' && c != '\t') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The place of `word` in the region order, or the order's size.
// Family names compare without case: "tw" is Taiwan as "TW" is.
std::size_t RegionIndex(const std::string& word, ListScript script) {
    const std::vector<const char*>& order = RegionOrder(script);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (FoldedFamilyName(word) == FoldedFamilyName(order[i])) return i;
    return order.size();
}

bool NamesRegion(const std::string& name) {
    const ListScript any = ListScript::kTraditional;
    for (const std::string& word : Words(name))
        if (RegionIndex(word, any) < RegionOrder(any).size()) return true;
    return false;
}

// `family` in each region, the list's first, when its last word names one
// ("AR PL UKai CN" is tried as "AR PL UKai TW", "AR PL UKai HK", ... for
// the traditional list); else `family` alone.
std::vector<std::string> InEachRegion(const std::string& family, ListScript script) {
    std::vector<std::string> words = Words(family);
    if (words.size() < 2 || RegionIndex(words.back(), script) == RegionOrder(script).size())
        return {family};
    const std::string base = family.substr(0, family.rfind(words.back()));
    std::vector<std::string> families;
    for (const char* region : RegionOrder(script)) families.push_back(base + region);
    return families;
}

void AddOnce(std::vector<std::string>& families, const std::string& family) {
    for (const std::string& known : families)
        if (FoldedFamilyName(known) == FoldedFamilyName(family)) return;
    families.push_back(family);
}

}  // namespace

int RegionRank(const std::string& family, ListScript script) {
    // A list's first two regions are one: Taiwan as TW or, by its forms, TC;
    // the mainland as CN or SC.
    const std::size_t own = OwnRegions(script);
    std::size_t best = own - 1;
    for (const std::string& word : Words(family)) {
        const std::size_t index = RegionIndex(word, script);
        if (index < own) best = std::min(best, index == 0 ? 0 : index - 1);
    }
    return int(best);
}

std::string FoldedFamilyName(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c == ' ' || c == '\t') continue;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        folded += c;
    }
    return folded;
}

std::vector<std::string> FaceAliasCandidates(const std::string& name, ListScript script) {
    std::string folded = FoldedFamilyName(name);
    for (const AliasGroup& group : AliasGroups()) {
        for (const char* alias : group.aNames) {
            if (FoldedFamilyName(alias) != folded) continue;
            std::vector<std::string> families;
            for (const char* family : group.aFamilies)
                for (const std::string& regional : InEachRegion(family, script))
                    AddOnce(families, regional);
            return families;
        }
    }
    return {};
}

std::vector<std::string> FaceNameCandidates(const std::string& name, ListScript script) {
    std::vector<std::string> families{name};
    if (!NamesRegion(name)) {
        for (const char* region : RegionOrder(script)) AddOnce(families, name + " " + region);
    }
    for (const std::string& family : FaceAliasCandidates(name, script)) AddOnce(families, family);
    return families;
}

Status ChooseFaceByName(const std::string& name, const LiteralFaceSearch& findLiteral,
                        FaceLocation& out, ListScript script) {
    out = FaceLocation();
    if (FoldedFamilyName(name).empty())
        return Status::Fail(ErrorKind::kRefused, "没有给出字体名称");
    for (const std::string& family : FaceNameCandidates(name, script)) {
        if (findLiteral(family, out)) return Status::Success();
    }
    out = FaceLocation();
    return Status::Fail(ErrorKind::kNotFound, "找不到字体：" + KeptValue(name));
}

std::vector<std::string> SimilarFamilyNames(const std::string& name,
                                            const std::vector<std::string>& installed,
                                            std::size_t limit) {
    std::vector<std::string> similar;
    std::string folded = FoldedFamilyName(name);
    if (folded.size() < 2) return similar;
    for (const std::string& family : installed) {
        std::string other = FoldedFamilyName(family);
        if (other.empty()) continue;
        if (other.find(folded) != std::string::npos || folded.find(other) != std::string::npos)
            similar.push_back(family);
    }
    std::sort(similar.begin(), similar.end());
    similar.erase(std::unique(similar.begin(), similar.end()), similar.end());
    if (similar.size() > limit) similar.resize(limit);
    return similar;
}
