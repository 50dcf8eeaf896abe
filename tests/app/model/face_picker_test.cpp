// The face picker's list as every window shows it: the order, the faces set
// apart with the reason, where it opens, what a choice carries, and the
// faces of a font file.
#include "app/model/face_picker.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_faces.h"
#include "font/typeface/glyph_source.h"
#include "model_test_support.h"

namespace {

// A small list that shows the order rule without depending on the machine.
PickableFaces SampleFaces() {
    // Two faces lack 1 character and are given in reverse name order, so their places depend on
    // the name. DejaVu Sans draws 465 of 13824 and falls in the group set apart.
    return ArrangePickableFaces(
        {{"DejaVu Sans", 13359}, {"AR PL UMing TW", 1}, {"WenQuanYi Zen Hei", 2}, {TEST_FACE, 1}},
        13824);
}

// Sizes are kept in tenths of a point, so 24 points become 240.
FontDescription Start(const char* family, int points = 24, int weight = 400) {
    return FontDescription{family, points * 10, weight, false};
}

// An empty string stands for a picker with no start row, which keeps the optional from being
// dereferenced when it holds nothing.
std::string StartFamily(const CFacePicker& picker) {
    if (!picker.StartRow()) return "";
    return picker.Rows()[*picker.StartRow()].strFamily;
}

}  // namespace

TEST(FacePicker, OffersFacesByLackAndSetsTheOthersApartWithTheReason) {
    CFacePicker picker(SampleFaces(), Start(TEST_FACE));
    const std::vector<FacePickerRow>& rows = picker.Rows();
    // Four faces make five rows, since the heading takes a row of its own. Row numbers after it
    // are therefore one higher than the face's place in the arranged list.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].strFamily, "AR PL UKai TW");
    EXPECT_EQ(rows[1].strFamily, "AR PL UMing TW");
    EXPECT_EQ(rows[2].strFamily, "WenQuanYi Zen Hei");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rows[i].bSelectable) << i;
    EXPECT_TRUE(rows[3].bHeading);
    EXPECT_EQ(rows[3].strNote, "下列字体缺字太多，不能选用：");
    EXPECT_EQ(rows[4].strFamily, "DejaVu Sans");
    EXPECT_FALSE(rows[4].bSelectable);
    EXPECT_NE(rows[4].strNote.find("游戏里大半的字画不出"), std::string::npos);
    EXPECT_EQ(rows[2].strNote, "缺 2 个字");
}

TEST(FacePicker, OpensAtTheAskedFaceItsAliasOrTheBestOne) {
    EXPECT_EQ(StartFamily(CFacePicker(SampleFaces(), Start("WenQuanYi Zen Hei"))),
              "WenQuanYi Zen Hei");
    // An unknown family falls back to the first row, the offered face that lacks least.
    EXPECT_EQ(StartFamily(CFacePicker(SampleFaces(), Start("No Such Face"))), TEST_FACE);
    // A face set apart is never where it opens, nor a choice.
    CFacePicker apart(SampleFaces(), Start("DejaVu Sans"));
    EXPECT_EQ(StartFamily(apart), TEST_FACE);
    // Row 4 is DejaVu Sans itself, row 3 the heading and row 99 past the end. Each gives an empty
    // optional, so a caller may pass whatever row is selected and test the result.
    EXPECT_FALSE(apart.Choose(4, 24, false).has_value());
    EXPECT_FALSE(apart.Choose(3, 24, false).has_value()) << "the heading";
    EXPECT_FALSE(apart.Choose(99, 24, false).has_value());
    // Matching this name to a face needs the installed fonts, so only this check is conditional;
    // the ones above run on every machine.
    if (TestFacesInstalled()) {
        EXPECT_EQ(StartFamily(CFacePicker(SampleFaces(), Start(DEFAULT_FACE_NAME))), TEST_FACE)
            << "楷体 opens at the installed Kai face";
    }
}

// A name that stands for a family's regional faces opens at Taiwan's: the
// game's list is traditional. A name of one region opens at that face.
TEST(FacePicker, OpensAtTheTaiwanFaceOfARegionalFamily) {
    const PickableFaces faces = ArrangePickableFaces(
        {{"AR PL UKai CN", 1}, {"AR PL UKai HK", 1}, {"AR PL UKai TW", 1}, {"DejaVu Sans", 13359}},
        13824);
    for (const char* name : {"楷体", "標楷體", "AR PL UKai", "ar pl ukai", "AR PL UKai TW"})
        EXPECT_EQ(StartFamily(CFacePicker(faces, Start(name))), "AR PL UKai TW") << name;
    EXPECT_EQ(StartFamily(CFacePicker(faces, Start("AR PL UKai CN"))), "AR PL UKai CN");
    EXPECT_EQ(StartFamily(CFacePicker(faces, Start("AR PL UKai HK"))), "AR PL UKai HK");
}

TEST(FacePicker, AChoiceCarriesSizeAndWeightAndThePreviewFollowsTheWindowsRules) {
    // The start size goes in as 300 tenths and must come back as 30 points, and weight 700 must
    // read as bold.
    CFacePicker picker(SampleFaces(), Start(TEST_FACE, 30, 700));
    EXPECT_EQ(picker.StartPoints(), 30);
    EXPECT_TRUE(picker.StartBold());
    struct Case {
        int points;
        bool bold;
        int cell, weight;
    } cases[] = {
        {24, false, 24, 400}, {10, false, 24, 400}, {30, true, 30, 550}, {12, true, 12, 550}};
    // The regular cases expect a 24 pixel cell for both 10 and 24 points, whereas the bold ones
    // expect the cell to equal the points, 30 and 12, with weight 550.
    for (const Case& c : cases) {
        // Row 1 is not the row the picker opened at, so the result must come from the row passed
        // in.
        std::optional<FaceChoice> chosen = picker.Choose(1, c.points, c.bold);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->font.strFamily, "AR PL UMing TW");
        EXPECT_EQ(chosen->font.nSizeTenths, c.points * 10);
        // The choice is only held to being heavier than 400 when bold; the exact weight is checked
        // on the preview.
        EXPECT_EQ(chosen->font.nWeight > 400, c.bold);
        EXPECT_FALSE(chosen->file.has_value());
        std::optional<CellFont> preview = picker.PreviewFont(1, c.points, c.bold);
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(preview->nCellHeight, c.cell) << c.points;
        EXPECT_EQ(preview->nWeight, c.weight) << c.points;
    }
}

TEST(FacePicker, InstalledListHasNoGenericAliases) {
    TK_SKIP_WITHOUT_TEST_FACES();
    CFacePicker picker(ListPickableFaces(), Start(TEST_FACE));
    // Without this the loop would pass on an empty list.
    ASSERT_GT(picker.Rows().size(), 0u);
    for (const FacePickerRow& row : picker.Rows())
        for (const char* alias : {"Serif", "Sans Serif", "Monospace"})
            EXPECT_NE(row.strFamily, alias);
    EXPECT_EQ(StartFamily(picker), TEST_FACE);
}

// A font file that is not installed: its faces come first, whatever they
// lack, and the chosen one reaches the job as the file and face.
TEST(FacePicker, FacesOfAFontFileComeFirstAndCarryTheirFile) {
    TK_SKIP_WITHOUT_TEST_FACES();
#if defined(_WIN32)
    GTEST_SKIP() << "GDI names an installed face by its family, not by a file to pick";
#endif
    FaceLocation installed;
    // The file of an installed face serves as the one the player picks. Its family is already in
    // the sample list, so the row count below also shows that the file's faces are added beside
    // the listed ones and not merged with them.
    ASSERT_TRUE(FindFaceByName(TEST_FACE, installed).ok());
    CFacePicker picker(SampleFaces(), Start(TEST_FACE));
    const std::size_t before = picker.Rows().size();
    ASSERT_TRUE(picker.AddFontFile(installed.strFile).ok());
    std::vector<FaceLocation> faces;
    // A font file may hold several faces, so the expected number of new rows is read from the
    // file.
    ASSERT_TRUE(OutlineFacesInFile(installed.strFile, faces).ok());
    ASSERT_EQ(picker.Rows().size(), before + faces.size());
    EXPECT_EQ(picker.StartRow(), std::optional<std::size_t>(0));
    // Row and face share one index here, so the file's faces must fill the top rows in the order
    // they have in the file.
    for (std::size_t row = 0; row < faces.size(); ++row) {
        std::optional<FaceChoice> chosen = picker.Choose(row, 24, false);
        ASSERT_TRUE(chosen.has_value()) << row;
        ASSERT_TRUE(chosen->file.has_value()) << row;
        EXPECT_EQ(chosen->file->strFile, installed.strFile) << row;
        // Every face of the file has the same path, so only the index tells them apart.
        EXPECT_EQ(chosen->file->nIndex, faces[row].nIndex) << row;
        EXPECT_EQ(chosen->font.strFamily, faces[row].strFamily) << row;
        EXPECT_EQ(picker.Rows()[row].strFilePath, installed.strFile);
    }
}

TEST(FacePicker, AFileThatIsNoFontIsRefusedAndChangesNothing) {
    TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the picker reads it.
    std::ofstream(dir / "notes.ttf") << "not a font";
    CFacePicker picker(SampleFaces(), Start(TEST_FACE));
    const std::size_t before = picker.Rows().size();
    Status added = picker.AddFontFile((dir.path() / "notes.ttf").string());
    EXPECT_FALSE(added.ok());
    EXPECT_EQ(added.kind(), ErrorKind::kNotFound);
    EXPECT_EQ(picker.Rows().size(), before);
    EXPECT_EQ(StartFamily(picker), TEST_FACE);
}

// A row as both pickers write it: the family and its line of Chinese, then
// what it lacks and, for a font file's face, the file.
TEST(FacePicker, RowTextIsTheFamilyItsSampleAndItsNote) {
    FacePickerRow row;
    row.bSelectable = true;
    row.strFamily = "AR PL UKai TW";
    row.strNote = "缺 1 个字";
    EXPECT_EQ(FacePickerRowLine(row),
              std::string("AR PL UKai TW\xE3\x80\x80") + FACE_PICKER_SAMPLE);
    EXPECT_EQ(FacePickerRowNote(row), "缺 1 个字");
    row.file = FontFileFace{"/fonts/ukai.ttc", 0};
    row.strFilePath = "/fonts/ukai.ttc";
    EXPECT_EQ(FacePickerRowNote(row), "缺 1 个字\n字体文件：/fonts/ukai.ttc");
}
