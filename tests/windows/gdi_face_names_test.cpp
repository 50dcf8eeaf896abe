// On Windows GDI names each face of a collection by its own family, so the
// faces of one family that differ by region are told apart by name as under
// fontconfig, and the list's region is taken alike.
#include <gtest/gtest.h>

#include <string>

#include "common/test_faces.h"
#include "font/typeface/face_lookup.h"

TEST(GdiFaceNames, EachRegionalFaceIsItsOwnFamilyAndTheListsRegionIsTaken) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // GDI's family names name one region each: asked by it, that face.
    for (const char* family : {"AR PL UKai CN", "AR PL UKai HK", "AR PL UKai TW"}) {
        for (ListScript script : {ListScript::kTraditional, ListScript::kSimplified}) {
            FaceLocation face;
            ASSERT_TRUE(FindFaceByName(family, face, false, script).ok()) << family;
            EXPECT_EQ(face.strFamily, family);
        }
    }
    struct Case {
        const char* asked;
        const char* traditional;
        const char* simplified;
    };
    for (const Case& c : {Case{"楷体", "AR PL UKai TW", "AR PL UKai CN"},
                          Case{"AR PL UKai", "AR PL UKai TW", "AR PL UKai CN"},
                          Case{"新細明體", "AR PL UMing TW", "AR PL UMing CN"}}) {
        FaceLocation traditional, simplified;
        ASSERT_TRUE(FindFaceByName(c.asked, traditional, false, ListScript::kTraditional).ok());
        ASSERT_TRUE(FindFaceByName(c.asked, simplified, false, ListScript::kSimplified).ok());
        EXPECT_EQ(traditional.strFamily, c.traditional) << c.asked;
        EXPECT_EQ(simplified.strFamily, c.simplified) << c.asked;
    }
}
