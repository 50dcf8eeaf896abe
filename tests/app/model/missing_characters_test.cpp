// The plain list of what a face lacks, which the coverage tests compare
// with: a heading with the count, then exactly the characters the face
// lacks, in list order.
#include "common/missing_characters.h"

#include <gtest/gtest.h>

#include "common/test_faces.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/glyph_source.h"
#include "support/resources.h"

// Runs both embedded character lists through CountLackingUnits and MissingCharacterList for one
// face and checks that the two agree. The units read from the resource are the reference: each
// line's leading number is an index into them, and the code on that line must be that of the unit
// at that index. With 3 characters lacking, 4 lines must come back, the first being the heading. A
// face that cannot be found must give a failed status.
TEST(MissingCharacterList, HoldsAHeadingAndOneLinePerCharacterTheFaceLacks) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindTestFace(kFaceWenQuanYi, face));
    for (bool simplified : {false, true}) {
        std::vector<char16_t> units;
        std::optional<ByteSpan> list =
            FindEmbeddedResource(simplified ? IDR_CHARS_SIMPLIFIED : IDR_CHARS_TRADITIONAL);
        ASSERT_TRUE(list && ReadCharacterList(*list, units).ok());
        std::uint32_t lacking = 0;
        ASSERT_TRUE(CountLackingUnits(face, units, lacking).ok());
        std::vector<std::string> lines;
        ASSERT_TRUE(MissingCharacterList(kFaceWenQuanYi, simplified, lines).ok());
        ASSERT_EQ(lines.size(), lacking + 1u);
        EXPECT_NE(lines[0].find(std::to_string(lacking)), std::string::npos) << lines[0];
        std::uint32_t previous = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::uint32_t position = std::uint32_t(std::stoul(lines[i]));
            ASSERT_LT(position, units.size());
            // The first line is exempt because previous starts at 0, which is itself a valid
            // position. After it, positions must rise strictly, so a repeated entry fails.
            EXPECT_TRUE(i == 1 || position > previous);
            char code[16];
            std::snprintf(code, sizeof code, "\tU+%04X\t", unsigned(units[position]));
            EXPECT_NE(lines[i].find(code), std::string::npos) << lines[i];
            previous = position;
        }
    }
    std::vector<std::string> lines;
    EXPECT_FALSE(MissingCharacterList("no such face anywhere", false, lines).ok());
}
