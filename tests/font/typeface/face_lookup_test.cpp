// Finding faces by name (localised names, aliases of Windows face names),
// fallback faces, and scaling by cell height, on the installed CJK faces.
#include "font/typeface/face_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "common/test_faces.h"
#include "font/typeface/glyph_source.h"
#include "support/texts.h"

namespace {

TEST(FaceLookup, FindsFamiliesByAnyOfTheirNames) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Case {
        const char* asked;
        const char* family;
    };
    const Case cases[] = {
        {"AR PL UKai TW", "AR PL UKai TW"},
        {"ar pl ukai  tw", "AR PL UKai TW"},  // case and blanks do not count
        {"文泉驛正黑", "WenQuanYi Zen Hei"},
        {"文泉驿正黑", "WenQuanYi Zen Hei"},
        {"DejaVu Sans", "DejaVu Sans"},
        // Windows names with no face of that name here: a face of the same kind.
        {"楷体", "AR PL UKai CN"},
        {"KaiTi", "AR PL UKai CN"},
        {"標楷體", "AR PL UKai TW"},
        {"宋体", "AR PL UMing CN"},
        {"新細明體", "AR PL UMing TW"},
        {"細明體", "AR PL UMing TW"},
        {"黑体", "WenQuanYi Zen Hei"},
    };
    for (const Case& c : cases) {
        FaceLocation face;
        Status s = FindFaceByName(c.asked, face);
        ASSERT_TRUE(s.ok()) << c.asked << ": " << s.message();
        EXPECT_EQ(face.strFamily, c.family) << c.asked;
        EXPECT_FALSE(face.strFile.empty()) << c.asked;
    }
}

TEST(FaceLookup, TakesTheUprightRegularStyle) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindFaceByName("DejaVu Sans", face).ok());
    EXPECT_EQ(face.strFile.substr(face.strFile.rfind('/') + 1), "DejaVuSans.ttf");
}

// Bold takes the family's own upright bold style; a family without one
// gives its regular style, which the glyph source then emboldens.
TEST(FaceLookup, BoldTakesTheFamilysOwnBoldStyle) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindFaceByName("DejaVu Sans", face, true).ok());
    EXPECT_EQ(face.strFile.substr(face.strFile.rfind('/') + 1), "DejaVuSans-Bold.ttf");
    FaceLocation regular, bold;
    ASSERT_TRUE(FindFaceByName(kFaceUKaiTW, regular).ok());
    ASSERT_TRUE(FindFaceByName(kFaceUKaiTW, bold, true).ok());
    EXPECT_TRUE(bold.SameFace(regular));
}

// Installed, localised and alias names are taken; every other name is
// refused the same way, whatever the system's own font matching would put
// in its place.
TEST(FaceLookup, NeverPutsAnotherFamilyInPlace) {
    struct Case {
        const char* asked;
        ErrorKind kind;
        const char* message;
    };
    const Case cases[] = {
        {"No Such Face Anywhere", ErrorKind::kNotFound, "找不到字体：No Such Face Anywhere"},
        {"AR PL UKai", ErrorKind::kNotFound, "找不到字体：AR PL UKai"},  // part of a name
        {"ukai", ErrorKind::kNotFound, "找不到字体：ukai"},
        {"sans-serif", ErrorKind::kNotFound, "找不到字体：sans-serif"},  // a generic name
        // Faces of a maker's own design that are not installed: fontconfig
        // would draw them with some CJK face, we refuse.
        {"微软雅黑", ErrorKind::kNotFound, "找不到字体：微软雅黑"},
        {"Microsoft YaHei", ErrorKind::kNotFound, "找不到字体：Microsoft YaHei"},
        {"微軟正黑體", ErrorKind::kNotFound, "找不到字体：微軟正黑體"},
        {"华文楷体", ErrorKind::kNotFound, "找不到字体：华文楷体"},
        {"Arial", ErrorKind::kNotFound, "找不到字体：Arial"},
        {"", ErrorKind::kRefused, "没有给出字体名称"},
        {"  ", ErrorKind::kRefused, "没有给出字体名称"},
    };
    for (const Case& c : cases) {
        FaceLocation face;
        Status s = FindFaceByName(c.asked, face);
        EXPECT_EQ(s.kind(), c.kind) << c.asked;
        EXPECT_EQ(WithoutValueMarks(s.message()), c.message) << c.asked;
        EXPECT_TRUE(face.strFile.empty()) << c.asked;
    }
}

TEST(FaceLookup, SuggestsInstalledFamiliesThatContainTheName) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::vector<std::string> installed = InstalledFamilyNames();
    EXPECT_NE(std::find(installed.begin(), installed.end(), "文泉驛正黑"), installed.end());
    std::vector<std::string> similar = SimilarFamilyNames("ukai", installed, 5);
    EXPECT_NE(std::find(similar.begin(), similar.end(), "AR PL UKai TW"), similar.end());
    for (const std::string& name : similar)
        EXPECT_NE(FoldedFamilyName(name).find("ukai"), std::string::npos) << name;
    EXPECT_TRUE(SimilarFamilyNames("u", installed, 5).empty());
}

TEST(FaceLookup, AliasTableOnlyForKnownWindowsNames) {
    EXPECT_FALSE(FaceAliasCandidates("楷体").empty());
    EXPECT_FALSE(FaceAliasCandidates("pmingliu").empty());
    EXPECT_TRUE(FaceAliasCandidates("AR PL UKai TW").empty());
    EXPECT_TRUE(FaceAliasCandidates("楷").empty());
    EXPECT_TRUE(FaceAliasCandidates("微软雅黑").empty());
}

TEST(FaceLookup, FallbackFacesCoverWhatIsNeeded) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation kai;
    ASSERT_TRUE(FindFaceByName("AR PL UKai TW", kai).ok());
    std::vector<FaceLocation> faces = FallbackFaces(kai.strFamily, kai, {0xFFE3});
    ASSERT_FALSE(faces.empty());
    for (const FaceLocation& face : faces) EXPECT_FALSE(face.SameFace(kai));
    EXPECT_TRUE(FallbackFaces(kai.strFamily, kai, {}).empty());
}

TEST(FaceLookup, InstalledFamiliesOncePerFamily) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::vector<FaceLocation> faces = InstalledScalableFamilies();
    std::set<std::string> families;
    for (const FaceLocation& face : faces) {
        EXPECT_TRUE(families.insert(face.strFamily).second) << face.strFamily;
    }
    for (const char* family : {"AR PL UKai TW", "AR PL UMing TW", "WenQuanYi Zen Hei"})
        EXPECT_TRUE(families.count(family)) << family;
}

TEST(GlyphSource, CountsLackingCharacters) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation kai;
    ASSERT_TRUE(FindFaceByName("AR PL UKai TW", kai).ok());
    std::uint32_t lacking = 99;
    ASSERT_TRUE(CountLackingUnits(kai, {u'國', 0xFFE3, u' ', u'\n'}, lacking).ok());
    EXPECT_EQ(lacking, 1u);  // code units up to 0x20 are never lacking
}

// The platform's font height is the cell height: ascent + descent, not the
// em. A Han character drawn on the baseline then fits the cell's 32 rows.
TEST(GlyphSource, CellHeightScalingKeepsGlyphsInTheCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    for (const char* family : {"AR PL UKai TW", "AR PL UMing TW", "WenQuanYi Zen Hei"}) {
        FaceLocation face;
        ASSERT_TRUE(FindFaceByName(family, face).ok());
        CGlyphSource source;
        ASSERT_TRUE(source.Open(32, DEFAULT_HINTING, false).ok());
        ASSERT_TRUE(source.AddFace(face).ok());
        int ascent = source.Ascent(0);
        EXPECT_GT(ascent, 16) << family;
        EXPECT_LT(ascent, 32) << family;
        int tallest = 0;
        for (char16_t c : std::u16string(u"國體鬱龍永")) {
            GlyphImage glyph;
            ASSERT_TRUE(source.Render(0, source.GlyphIndex(0, c), glyph)) << family;
            EXPECT_LE(glyph.nTop, ascent) << family;
            EXPECT_GE(ascent - glyph.nTop + int(glyph.nHeight), 0) << family;
            EXPECT_LE(ascent - glyph.nTop + int(glyph.nHeight), 32) << family;
            tallest = std::max(tallest, int(glyph.nHeight));
        }
        // Scaled to the cell, not shrunk to nothing: a Han character is most of the cell high.
        EXPECT_GE(tallest, 22) << family;
    }
}

TEST(GlyphSource, HintingModeNames) {
    for (HintingMode mode :
         {HintingMode::Native, HintingMode::AutoHinter, HintingMode::Light, HintingMode::None}) {
        HintingMode parsed = HintingMode::None;
        EXPECT_TRUE(ParseHintingMode(HintingModeName(mode), parsed));
        EXPECT_EQ(parsed, mode);
    }
    HintingMode parsed;
    EXPECT_FALSE(ParseHintingMode("full", parsed));
}

}  // namespace
