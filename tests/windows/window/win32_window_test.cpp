// The Win32 window's pieces that need no display: the face its controls are
// written in.
#include <gtest/gtest.h>

#include "app/win32/ui_face.h"
#include "font/typeface/win32/gdi_faces.h"
#include "platform/win32/wide.h"

TEST(InterfaceFace, DrawsEveryCharacterOfTheWindowInEitherScript) {
    for (TextLanguage language : {TextLanguage::kSimplified, TextLanguage::kTraditional}) {
        std::wstring texts = WindowTextsToCover(language);
        std::wstring face = PickInterfaceFace(texts, language);
        ASSERT_FALSE(face.empty()) << int(language);
        EXPECT_EQ(MissingCharacters(face, texts), 0u) << Narrow(face);
        EXPECT_FALSE(GdiTrueTypeFamilies(face).empty()) << Narrow(face);
    }
}

TEST(InterfaceFace, AFaceWithoutChineseIsSeenToLackIt) {
    std::wstring texts = WindowTextsToCover(TextLanguage::kTraditional);
    // A face that is not installed lacks everything; so does a Latin face.
    // Each character counts once.
    EXPECT_EQ(MissingCharacters(L"No Such Face 123", L"字体字"), 2u);
    for (const std::wstring& face : GdiTrueTypeFamilies(L"")) {
        if (MissingCharacters(face, L"A") == 0 && MissingCharacters(face, L"体") == 1) {
            EXPECT_GT(MissingCharacters(face, texts), 0u) << Narrow(face);
            break;
        }
    }
    // Text outside Chinese asks nothing of a face.
    EXPECT_EQ(MissingCharacters(L"No Such Face 123", L"Typekiln 1.0"), 0u);
}
