// The names players type for Chinese faces, shared by both platforms' lookups.
#include "font/face_lookup.h"

namespace {

struct AliasGroup {
    std::vector<const char*> aNames;
    std::vector<const char*> aFamilies;
};

// The Windows names a player is likely to type for a Chinese face, and the
// free faces of the same kind (Kai, Ming/Song, Hei) that Linux systems carry.
const std::vector<AliasGroup>& AliasGroups() {
    static const std::vector<AliasGroup> groups = {
        {{"楷体", "楷体_GB2312", "KaiTi", "KaiTi_GB2312", "华文楷体", "華文楷體", "STKaiti"},
         {"AR PL UKai CN", "AR PL UKai TW", "AR PL UKai HK", "AR PL KaitiM GB", "Kaiti SC",
          "TW-Kai"}},
        {{"標楷體", "标楷体", "DFKai-SB", "BiauKai"},
         {"AR PL UKai TW", "AR PL UKai HK", "AR PL UKai CN", "TW-Kai", "Kaiti TC"}},
        {{"宋体", "新宋体", "SimSun", "NSimSun", "华文宋体", "華文宋體", "STSong"},
         {"AR PL UMing CN", "AR PL UMing TW", "AR PL UMing HK", "Noto Serif CJK SC",
          "Source Han Serif SC", "AR PL SungtiL GB"}},
        {{"新細明體", "細明體", "新细明体", "细明体", "PMingLiU", "MingLiU"},
         {"AR PL UMing TW", "AR PL UMing HK", "AR PL UMing CN", "Noto Serif CJK TC",
          "Source Han Serif TC"}},
        {{"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "华文黑体", "STHeiti"},
         {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC",
          "Droid Sans Fallback"}},
        {{"微軟正黑體", "微软正黑体", "Microsoft JhengHei", "黑體"},
         {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK TC", "Source Han Sans TC",
          "Droid Sans Fallback"}},
    };
    return groups;
}

}  // namespace

// Family names compare as the font systems compare them: ASCII case and blanks
// do not count ("ar pl ukai tw" names "AR PL UKai TW").
std::string FoldedName(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c == ' ' || c == '\t') continue;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        folded += c;
    }
    return folded;
}

std::vector<std::string> FaceAliasCandidates(const std::string& name) {
    std::string folded = FoldedName(name);
    for (const AliasGroup& group : AliasGroups()) {
        for (const char* alias : group.aNames) {
            if (FoldedName(alias) == folded)
                return std::vector<std::string>(group.aFamilies.begin(), group.aFamilies.end());
        }
    }
    return {};
}
