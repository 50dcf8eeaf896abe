// What the window keeps between runs: the face and fitting of the last save
// per game folder, read back whole or not at all.
#include "app/model/settings_store.h"

#include <gtest/gtest.h>

TEST(SettingsStore, LastSaveComesBackPerGameFolder) {
    CMemorySettingsStore store;
    RememberedFace kai;
    kai.strFaceName = "AR PL UKai TW";
    kai.fit = GlyphFit{30, -2, GlyphPlacement::PenAtLeft, true};
    kai.fit.nGreyLevels = 65;
    kai.fit.ePunctuation = PunctuationPlacement::Centred;
    kai.eHinting = HintingMode::None;
    kai.strFallbackFamily = "WenQuanYi Zen Hei";
    RememberedFace file;
    file.strFontFile = "/home/player/字体/第二 字体.ttc";
    file.nFaceIndex = 2;
    file.bAutoFit = true;
    file.fit.nGreyLevels = 17;
    file.eHinting = HintingMode::Light;
    file.bFallback = false;
    RememberLastSave(store, "/games/一/", kai);
    RememberLastSave(store, "/games/二/", file);
    EXPECT_EQ(RecallLastSave(store, "/games/一/"), kai);
    EXPECT_EQ(RecallLastSave(store, "/games/二/"), file);
    EXPECT_FALSE(RecallLastSave(store, "/games/三/"));
    // A later save replaces the earlier one.
    kai.fit.bBold = false;
    RememberLastSave(store, "/games/一/", kai);
    EXPECT_EQ(RecallLastSave(store, "/games/一/"), kai);
    // The game folder stays under the key earlier versions wrote.
    RememberGameFolder(store, "/games/一/");
    EXPECT_EQ(store.Read("lastGameFolder"), "/games/一/");
}

TEST(SettingsStore, WhatCannotBeReadBackWholeIsNotOffered) {
    RememberedFace good;
    good.strFaceName = "AR PL UKai TW";
    // With no stand-in face, a family named for one contradicts it.
    good.bFallback = false;
    const std::string folder = "/games/tarrow/";
    struct Case {
        const char* field;
        const char* value;
    } cases[] = {
        {"size", "65"},
        {"size", "7"},
        {"size", "3x"},
        {"offset", "17"},
        {"offset", ""},
        {"placement", "up"},
        {"bold", "yes"},
        {"auto", "2"},
        {"index", "-1"},
        {"folder", "/other/"},
        {"face", ""},
        // The settings added later: present, they must be whole too.
        {"levels", "6"},
        {"levels", "256"},
        {"levels", ""},
        {"punctuation", "left"},
        {"hinting", "strong"},
        {"fallback", "no"},
        {"fallbackFace", "AR PL UMing TW"},
    };
    for (const Case& c : cases) {
        CMemorySettingsStore store;
        RememberLastSave(store, folder, good);
        ASSERT_EQ(store.values.size(), 1u);
        std::string& text = store.values.begin()->second;
        std::string key = std::string(c.field) + "=";
        std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << c.field;
        std::size_t end = text.find('\n', at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, key + c.value);
        EXPECT_FALSE(RecallLastSave(store, folder)) << c.field << "=" << c.value;
    }
    // A name with a line break is not kept at all.
    CMemorySettingsStore store;
    RememberedFace broken = good;
    broken.strFaceName = "Evil\nsize=8";
    RememberLastSave(store, folder, broken);
    EXPECT_TRUE(store.values.empty());
    store.Write(std::string(LAST_SAVE_KEY_PREFIX) + "0000000000000000", "garbage");
    EXPECT_FALSE(RecallLastSave(store, folder));
}

// A save kept by a version without the grey levels, punctuation, hinting
// and stand-in face comes back with their defaults.
TEST(SettingsStore, AnEarlierRecordReadsBackWithTheLaterSettingsDefaults) {
    CMemorySettingsStore store;
    const std::string folder = "/games/tarrow/";
    RememberedFace kai;
    kai.strFaceName = "AR PL UKai TW";
    kai.fit.nGreyLevels = 65;
    kai.fit.ePunctuation = PunctuationPlacement::Centred;
    kai.eHinting = HintingMode::Native;
    kai.bFallback = false;
    RememberLastSave(store, folder, kai);
    ASSERT_EQ(store.values.size(), 1u);
    std::string& text = store.values.begin()->second;
    text = text.substr(0, text.find("\nlevels="));
    std::optional<RememberedFace> earlier = RecallLastSave(store, folder);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->strFaceName, kai.strFaceName);
    EXPECT_EQ(earlier->fit.nGreyLevels, DEFAULT_GREY_LEVELS);
    EXPECT_EQ(earlier->fit.ePunctuation, DEFAULT_PUNCTUATION);
    EXPECT_EQ(earlier->eHinting, DEFAULT_HINTING);
    EXPECT_TRUE(earlier->bFallback);
    EXPECT_TRUE(earlier->strFallbackFamily.empty());
    // A stand-in family with a line break is not kept at all.
    CMemorySettingsStore other;
    kai.bFallback = true;
    kai.strFallbackFamily = "Evil\nlevels=5";
    RememberLastSave(other, folder, kai);
    EXPECT_TRUE(other.values.empty());
}
