// The faces and family names a font file gives of itself: a real collection
// read whole, and every cut of its header and name table refused or read
// only as far as it goes.
#include "font/typeface/font_file_names.h"

#include <gtest/gtest.h>

#include "common/test_faces.h"
#include "support/file_io.h"

namespace {

TEST(FontFileNames, ACollectionsFacesAndTheirFamilies) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation kai;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, kai));
    Bytes file;
    ASSERT_TRUE(ReadWholeFile(kai.strFile, file).ok());
    const std::uint32_t count = FaceCountInFontFile(file);
    ASSERT_GT(count, std::uint32_t(kai.nIndex));
    const std::vector<std::string> names = FamilyNamesInFontFile(file, std::uint32_t(kai.nIndex));
    EXPECT_NE(std::find(names.begin(), names.end(), kFaceUKaiTW), names.end());
    for (std::uint32_t i = 0; i < count; ++i)
        EXPECT_FALSE(FamilyNamesInFontFile(file, i).empty()) << i;
    EXPECT_TRUE(FamilyNamesInFontFile(file, count).empty());
}

TEST(FontFileNames, BytesThatAreNoFontOrAreCutShort) {
    const Bytes none;
    EXPECT_EQ(FaceCountInFontFile(none), 0u);
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o'};
    EXPECT_EQ(FaceCountInFontFile(text), 0u);
    EXPECT_TRUE(FamilyNamesInFontFile(text, 0).empty());
    // A collection that claims more faces than its header can point at.
    Bytes collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(FaceCountInFontFile(collection), 0u);
    EXPECT_TRUE(FamilyNamesInFontFile(collection, 7).empty());

    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation kai;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, kai));
    Bytes file;
    ASSERT_TRUE(ReadWholeFile(kai.strFile, file).ok());
    // Every prefix of the first 4 KiB (header and table directories), and
    // a few far into the file: read within bounds, never a name made up.
    const std::vector<std::string> whole = FamilyNamesInFontFile(file, std::uint32_t(kai.nIndex));
    for (std::size_t cut = 0; cut < file.size(); cut += cut < 4096 ? 1 : file.size() / 7) {
        const ByteSpan prefix(file.data(), cut);
        for (const std::string& name : FamilyNamesInFontFile(prefix, std::uint32_t(kai.nIndex)))
            EXPECT_NE(std::find(whole.begin(), whole.end(), name), whole.end()) << cut;
    }
}

}  // namespace
