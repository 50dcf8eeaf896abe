// The entries of the drop-downs beside the fitting, and what the window says
// of the grey levels where the game's font keeps one bit of alpha.
#include "app/model/drawing_choices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/model/fit_layout.h"
#include "app/model/game_font_alpha.h"
#include "app/model/window_model.h"
#include "app/model/window_scene.h"
#include "common/archive_fixture.h"
#include "common/font_fixture.h"
#include "common/temp_dir.h"
#include "font/drawing/glyph_fit.h"
#include "job/demo_game.h"

TEST(DrawingChoices, EveryEntryIsAValueOfItsSettingAndTheDefaultComesFirst) {
    ASSERT_FALSE(GREY_LEVELS_ENTRIES.empty());
    EXPECT_EQ(GREY_LEVELS_ENTRIES[0].nLevels, DEFAULT_GREY_LEVELS);
    for (std::size_t i = 0; i < GREY_LEVELS_ENTRIES.size(); ++i) {
        EXPECT_TRUE(IsGreyLevelCount(GREY_LEVELS_ENTRIES[i].nLevels));
        // The lookup gives one index per value, so two entries holding the same value could not
        // both pass.
        EXPECT_EQ(GreyLevelsEntryIndex(GREY_LEVELS_ENTRIES[i].nLevels), i);
    }
    EXPECT_EQ(GREY_LEVELS_ENTRIES.size(), 3u) << "5, 17 and 65";
    ASSERT_EQ(HINTING_ENTRIES.size(), 4u);
    EXPECT_EQ(HINTING_ENTRIES[0].eMode, DEFAULT_HINTING);
    for (std::size_t i = 0; i < HINTING_ENTRIES.size(); ++i)
        EXPECT_EQ(HintingEntryIndex(HINTING_ENTRIES[i].eMode), i);
}

TEST(DrawingChoices, TheStandInListShowsWhatIsInForce) {
    const std::vector<std::string> installed = {"AR PL UMing TW", "WenQuanYi Zen Hei"};
    std::vector<StandInEntry> entries = StandInEntries(installed, StandInFace{});
    // Two fixed entries come before the two installed families, so the second family stands at 2 +
    // 1 = 3.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].strCaption, STAND_IN_AUTOMATIC_CAPTION);
    EXPECT_EQ(entries[1].face, (StandInFace{true, ""}));
    EXPECT_EQ(entries[3].face, (StandInFace{false, "WenQuanYi Zen Hei"}));
    EXPECT_EQ(StandInEntryIndex(entries, StandInFace{}), 0u);
    EXPECT_EQ(StandInEntryIndex(entries, StandInFace{true, ""}), 1u);
    EXPECT_EQ(StandInEntryIndex(entries, StandInFace{false, "WenQuanYi Zen Hei"}), 3u);
    // A remembered family since removed is still listed, last.
    const StandInFace gone{false, "Noto Serif CJK TC"};
    // The installed names are the same as before; the face in force, passed second, is what brings
    // the fifth entry.
    entries = StandInEntries(installed, gone);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4].strCaption, "Noto Serif CJK TC");
    EXPECT_EQ(StandInEntryIndex(entries, gone), 4u);
}

TEST(GameFontAlpha, TheNoteSaysWhereTheLevelsChangeNothing) {
    struct Case {
        GameFontAlpha alpha;
        const char* note;
    } cases[] = {
        {{0, 0}, ""},
        {{27, 0}, ""},
        {{27, 27}, "游戏的字库是 DXT1 格式，透明度只有一位：灰度级数在游戏里不起作用。"},
        {{27, 3},
         "游戏字库的 27 张纹理里有 3 张是 DXT1 "
         "格式，透明度只有一位：灰度级数在这些纹理上不起作用。"},
    };
    // No one-bit textures gives no note, as many as there are textures gives the whole-font
    // wording, and 3 of 27 gives the partial wording with both numbers. The case {0, 0} keeps
    // equal counts from being read as "all" when there is no texture.
    for (const Case& c : cases) EXPECT_EQ(GreyLevelsNote(c.alpha), c.note);
}

TEST(GameFontAlpha, TheSampleGamesTexturesKeepTheirLevels) {
    TempDir dir;
    ASSERT_TRUE(WriteDemoGame(dir.folder(), ArchiveByteOrder::Little()).ok());
    GameFontAlpha alpha;
    ASSERT_TRUE(ReadGameFontAlpha(dir.folder(), SystemFileOps(), alpha).ok());
    EXPECT_EQ(alpha.nTextures, 27u);
    EXPECT_EQ(alpha.nOneBit, 0u) << "DXT5";
    EXPECT_EQ(GreyLevelsNote(alpha), "");
    // A folder without the font entry says nothing about it.
    TempDir empty;
    // The stream is a temporary that closes at the end of the statement, so the byte is on disk
    // before the folder is read.
    std::ofstream(empty / "DATA0.TRW").put('\0');
    EXPECT_FALSE(ReadGameFontAlpha(empty.folder(), SystemFileOps(), alpha).ok());
    // The struct still held 27 from the demo game, so this shows that a failed read clears the old
    // count.
    EXPECT_EQ(alpha.nTextures, 0u);
}

// A game font of DXT1 textures, wholly or in part: the window's scene says
// beside the sample that the grey levels change nothing there.
TEST(GameFontAlpha, ADxt1FontIsToldBesideTheSample) {
    FixtureTexture dxt1 = MakeTexture(0x59, 11, 8);
    FixtureTexture dxt5 = MakeTexture(8, 11, 8);
    struct Case {
        std::vector<FixtureTexture> textures;
        std::uint32_t nOneBit;
        const char* part;  // of the note, "" for none
    } cases[] = {
        {{dxt1, dxt1}, 2, "游戏的字库是 DXT1 格式"},
        {{dxt5, dxt1}, 1, "游戏字库的 2 张纹理里有 1 张是 DXT1 格式"},
        {{dxt5, dxt5}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOneBit);
        TempDir game;
        const Bytes font = BuildFontPiece({FixtureBundle{c.textures, 12}}).bytes;
        const Bytes stored = ContainerOf(font);
        WriteFixtureArchive(SimpleArchive({600, 500, 150}, &stored), game.folder());
        GameFontAlpha alpha;
        ASSERT_TRUE(ReadGameFontAlpha(game.folder(), SystemFileOps(), alpha).ok());
        EXPECT_EQ(alpha.nTextures, 2u);
        EXPECT_EQ(alpha.nOneBit, c.nOneBit);

        WindowSettings settings;
        settings.strGameFolder = game.folder();
        CWindowModel model(settings, SystemFileOps());
        ASSERT_FALSE(model.Start().has_value());
        const std::string note = model.GreyLevelsNote();
        if (*c.part) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(note.rfind(c.part, 0), 0u) << note;
        } else {
            EXPECT_EQ(note, "");
        }
        // A measure that needs no real font: 4 pixels for each byte and 18 for each line, with the
        // third argument ignored, so nothing wraps. "a\nb" is 3 bytes on 2 lines and measures 12
        // by 36.
        const WindowScene scene = ComposeScene(model, [](SceneFont, const std::string& text, int) {
            return SceneSize{int(text.size()) * 4,
                             18 * (1 + int(std::count(text.begin(), text.end(), '\n')))};
        });
        bool shown = false;
        // An item counts only if it names DXT1 and starts at or below SAMPLE_NOTE_TOP; the same
        // words higher in the window would not do.
        for (const SceneItem& item : scene.items)
            shown = shown || (*c.part && item.strText.find("DXT1") != std::string::npos &&
                              item.rect.nTop >= SAMPLE_NOTE_TOP);
        EXPECT_EQ(shown, *c.part != '\0');
    }
}
