// The naming rule for families with regional faces, on a made-up set of
// installed families (the same rule runs over fontconfig and over GDI).
#include "font/typeface/face_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A literal search over `installed` family names, compared as family names are.
LiteralFaceSearch Installed(const std::vector<std::string>& installed) {
    return [installed](const std::string& family, FaceLocation& out) {
        for (const std::string& name : installed) {
            if (FoldedFamilyName(name) != FoldedFamilyName(family)) continue;
            out.strFile = name;
            out.strFamily = name;
            return true;
        }
        return false;
    };
}

}  // namespace

TEST(FaceNames, ARegionalFamilyGivesTheListsRegion) {
    const std::vector<std::string> noto = {"Noto Sans CJK JP", "Noto Sans CJK KR",
                                           "Noto Sans CJK SC", "Noto Sans CJK TC",
                                           "Noto Sans CJK HK", "Noto Serif CJK SC"};
    const std::vector<std::string> noTaiwan = {"Noto Sans CJK JP", "Noto Sans CJK HK",
                                               "Noto Sans CJK SC"};
    const std::vector<std::string> japanOnly = {"Noto Sans CJK JP"};
    struct Case {
        const char* asked;
        const std::vector<std::string>* installed;
        const char* traditional;  // "" when refused
        const char* simplified;
    };
    const Case cases[] = {
        {"Noto Sans CJK", &noto, "Noto Sans CJK TC", "Noto Sans CJK SC"},
        {"noto sans cjk", &noto, "Noto Sans CJK TC", "Noto Sans CJK SC"},
        {"Noto Sans CJK", &noTaiwan, "Noto Sans CJK HK", "Noto Sans CJK SC"},
        {"Noto Sans CJK", &japanOnly, "Noto Sans CJK JP", "Noto Sans CJK JP"},
        // One region named: as given, or refused when not installed.
        {"Noto Sans CJK JP", &noto, "Noto Sans CJK JP", "Noto Sans CJK JP"},
        {"Noto Sans CJK SC", &noto, "Noto Sans CJK SC", "Noto Sans CJK SC"},
        {"Noto Sans CJK TC", &noTaiwan, "", ""},
        // Generic names: the first kind the table has, in the list's region.
        {"黑体", &noto, "Noto Sans CJK TC", "Noto Sans CJK SC"},
        // No other region of Noto Serif CJK: its one face for both lists.
        {"宋体", &noto, "Noto Serif CJK SC", "Noto Serif CJK SC"},
        {"Noto", &noto, "", ""},
    };
    for (const Case& c : cases) {
        for (ListScript script : {ListScript::kTraditional, ListScript::kSimplified}) {
            const bool traditional = script == ListScript::kTraditional;
            const std::string expected = traditional ? c.traditional : c.simplified;
            FaceLocation face;
            Status s = ChooseFaceByName(c.asked, Installed(*c.installed), face, script);
            SCOPED_TRACE(std::string(c.asked) + (traditional ? ", traditional" : ", simplified"));
            if (expected.empty()) {
                EXPECT_EQ(s.kind(), ErrorKind::kNotFound);
                EXPECT_NE(s.message().find(c.asked), std::string::npos) << s.message();
                continue;
            }
            ASSERT_TRUE(s.ok()) << s.message();
            EXPECT_EQ(face.strFamily, expected);
        }
    }
}

TEST(FaceNames, RegionRanksTheListsOwnRegionsFirst) {
    struct Case {
        const char* family;
        int traditional, simplified;
    };
    const Case cases[] = {
        {"AR PL UKai TW", 0, 2},    {"Noto Sans CJK TC", 0, 2}, {"AR PL UKai TW MBE", 0, 2},
        {"AR PL UKai HK", 1, 2},    {"Noto Sans CJK HK", 1, 2}, {"AR PL UKai CN", 3, 0},
        {"Noto Sans CJK SC", 3, 0}, {"Noto Sans CJK JP", 3, 2}, {"WenQuanYi Zen Hei", 3, 2},
        {"AR PL KaitiM GB", 3, 2},  {"TW-Kai", 3, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionRank(c.family, ListScript::kTraditional), c.traditional) << c.family;
        EXPECT_EQ(RegionRank(c.family, ListScript::kSimplified), c.simplified) << c.family;
    }
}

TEST(FaceNames, CandidatesTryEachRegionOfAnAliasFamilyTheListsFirst) {
    const std::vector<std::string> kai = FaceAliasCandidates("楷体", ListScript::kTraditional);
    ASSERT_GE(kai.size(), 3u);
    EXPECT_EQ(kai[0], "AR PL UKai TW");
    EXPECT_EQ(FaceAliasCandidates("楷体", ListScript::kSimplified).front(), "AR PL UKai CN");
    // Each family once, whatever the table lists.
    EXPECT_EQ(std::set<std::string>(kai.begin(), kai.end()).size(), kai.size());
    // A name that names a region is tried as it is, and only so.
    EXPECT_EQ(FaceNameCandidates("AR PL UKai CN", ListScript::kTraditional),
              std::vector<std::string>{"AR PL UKai CN"});
    const std::vector<std::string> bare =
        FaceNameCandidates("AR PL UKai", ListScript::kTraditional);
    ASSERT_GE(bare.size(), 3u);
    EXPECT_EQ(bare[0], "AR PL UKai");
    EXPECT_EQ(bare[1], "AR PL UKai TW");
}
