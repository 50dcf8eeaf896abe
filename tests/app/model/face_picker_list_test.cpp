// The font picker's list: outline faces that can draw the game, by how many
// characters they lack; the rest set apart with the reason.
#include "app/model/face_picker_list.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks how faces are judged, ordered and described from little more than a family name and a
// count of lacking characters, then looks at the machine's own fonts. A face is offered or set
// apart by its count against the list's length, and the arrangement sorts by that count, then by
// region, then by name. The tests on literal data need no installed font; the last one needs AR PL
// UKai TW.
TEST(FacePickerList, OfferedWhenTheFaceDrawsMoreThanHalf) {
    struct Case {
        std::uint32_t lacking, positions;
        bool offered;
    } cases[] = {{0, 13824, true},     {1, 13824, true},      {6911, 13824, true},
                 {6912, 13824, false}, {13359, 13824, false}, {0, 0, false}};
    // The limit is strict. Half of 13824 is 6912: lacking 6911 leaves 6913 drawn and passes, while
    // lacking 6912 leaves exactly half and fails. An empty list offers nothing, even to a face
    // that lacks nothing.
    for (const Case& c : cases)
        EXPECT_EQ(OfferedFace(c.lacking, c.positions), c.offered)
            << c.lacking << "/" << c.positions;
}

TEST(FacePickerList, OfferedFacesFirstByLackThenName) {
    // B Kai is given before A Ming and both lack 2, so only the tie-break by name can swap them.
    PickableFaces arranged = ArrangePickableFaces({{"DejaVu Sans", 13359},
                                                   {"B Kai", 2},
                                                   {"Latin Only", 13824},
                                                   {"A Ming", 2},
                                                   {"Full", 0},
                                                   {"Half", 5000}},
                                                  13824);
    std::vector<std::string> order;
    for (const PickableFace& face : arranged.faces) order.push_back(face.strFamily);
    EXPECT_EQ(order, (std::vector<std::string>{"Full", "A Ming", "B Kai", "Half", "DejaVu Sans",
                                               "Latin Only"}));
    // The line between the groups falls here: Half draws 13824 - 5000 = 8824, above 6912, and
    // DejaVu Sans draws only 465.
    EXPECT_TRUE(arranged.faces[3].bOffered);
    EXPECT_FALSE(arranged.faces[4].bOffered);
    EXPECT_EQ(arranged.nListPositions, 13824u);
}

// Among faces that lack alike, the traditional list's region first.
TEST(FacePickerList, RegionalFacesThatLackAlikeTaiwansFirst) {
    PickableFaces arranged = ArrangePickableFaces({{"AR PL UKai CN", 1},
                                                   {"AR PL UKai HK", 1},
                                                   {"AR PL UKai TW", 1},
                                                   {"AR PL UKai TW MBE", 1},
                                                   {"Noto Sans CJK JP", 0},
                                                   {"Noto Sans CJK SC", 0},
                                                   {"Noto Sans CJK TC", 0},
                                                   {"Noto Sans CJK HK", 0},
                                                   {"AR PL UMing CN", 0},
                                                   {"WenQuanYi Zen Hei", 2},
                                                   {"A Hei TW", 2}},
                                                  13824);
    std::vector<std::string> order;
    for (const PickableFace& face : arranged.faces) order.push_back(face.strFamily);
    // The lack still decides first, giving groups of 0, 1 and 2. Within a group TW or TC leads, HK
    // follows, and the others stand in name order. "AR PL UKai TW MBE" ranks with Taiwan's faces
    // though TW is not its last word; by name alone it would come after the CN face.
    EXPECT_EQ(order,
              (std::vector<std::string>{"Noto Sans CJK TC", "Noto Sans CJK HK", "AR PL UMing CN",
                                        "Noto Sans CJK JP", "Noto Sans CJK SC", "AR PL UKai TW",
                                        "AR PL UKai TW MBE", "AR PL UKai HK", "AR PL UKai CN",
                                        "A Hei TW", "WenQuanYi Zen Hei"}));
}

TEST(FacePickerList, NotesSayWhatIsLackingAndWhyAFaceIsSetApart) {
    EXPECT_EQ(PickableFaceNote({"Full", 0, true}, 13824), "字表里的字全都有");
    EXPECT_EQ(PickableFaceNote({"Kai", 2, true}, 13824), "缺 2 个字");
    EXPECT_EQ(PickableFaceNote({"DejaVu Sans", 13359, false}, 13824),
              "缺 13359 个字（共 13824 个），游戏里大半的字画不出");
}

// On the test machine: the Chinese faces are offered, the Latin ones set
// apart, and no generic alias appears, since only real files are listed.
TEST(FacePickerList, InstalledFacesOfTheTestMachine) {
    PickableFaces listed = ListPickableFaces();
    // Stops here if the character list came back empty or short, since every face is judged
    // against its length.
    ASSERT_GT(listed.nListPositions, 13000u);
    auto find = [&](const std::string& family) {
        return std::find_if(listed.faces.begin(), listed.faces.end(),
                            [&](const PickableFace& f) { return f.strFamily == family; });
    };
    ASSERT_NE(find("AR PL UKai TW"), listed.faces.end());
    EXPECT_TRUE(find("AR PL UKai TW")->bOffered);
    // This face may be absent from the machine, so it is checked only when found; the Kai face
    // above is required.
    if (find("DejaVu Sans") != listed.faces.end()) {
        EXPECT_FALSE(find("DejaVu Sans")->bOffered);
    }
    for (const char* alias : {"Serif", "Sans Serif", "Monospace", "sans-serif", "serif"})
        EXPECT_EQ(find(alias), listed.faces.end()) << alias;
    // The comparison looks at bOffered alone, so it fails only if an offered face follows one set
    // apart. The order inside each group depends on the installed fonts and is left to the tests
    // on literal data.
    EXPECT_TRUE(std::is_sorted(
        listed.faces.begin(), listed.faces.end(),
        [](const PickableFace& a, const PickableFace& b) { return a.bOffered && !b.bOffered; }));
}
