// The job's pack source: a pack made for this game whose textures are not
// the game's (a header changed, a number the font has no texture for) is
// refused before anything is written, and a good one gives the font entry
// the drawing gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"
#include "job/font_job.h"
#include "job/font_pack_maker.h"

namespace fs = std::filesystem;

namespace {

class NoProgress final : public JobFrontEnd {
  public:
    void OnStep(JobStep) override {}
    void OnSheets(std::uint32_t, std::uint32_t) override {}
};

Status Apply(const std::string& game, const FontPack& pack) {
    JobSettings settings;
    settings.strGameFolder = game;
    settings.eSheetSource = JobSheetSource::kPack;
    settings.pPack = std::make_shared<FontPack>(pack);
    NoProgress progress;
    return RunFontJob(settings, progress, SystemFileOps()).status;
}

}  // namespace

TEST(FontPackApply, TexturesThatAreNotTheGamesAreRefusedBeforeAnythingIsWritten) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir source, target;
    ASSERT_TRUE(WriteDemoGame(source.folder(), ArchiveByteOrder::Little()).ok());
    ASSERT_TRUE(WriteDemoGame(target.folder(), ArchiveByteOrder::Little()).ok());
    JobSettings draw;
    draw.strGameFolder = source.folder();
    draw.glyphs.strFaceName = kFaceUKaiTW;
    NoProgress progress;
    ASSERT_TRUE(RunFontJob(draw, progress, SystemFileOps()).status.ok());
    FontPack pack;
    ASSERT_TRUE(MakeFontPack(source.folder(), SystemFileOps(), pack).ok());
    ASSERT_FALSE(pack.textures.empty());
    const std::map<std::string, Bytes> before = Snapshot(target.path());

    FontPack changedHeader = pack;
    changedHeader.textures.back().record[3] ^= 0x01;  // a header byte the reader does not read
    Status s = Apply(target.folder(), changedHeader);
    EXPECT_EQ(s.kind(), ErrorKind::kRefused);
    EXPECT_NE(s.message().find("与游戏字库的纹理不符"), std::string::npos) << s.message();
    EXPECT_EQ(Snapshot(target.path()), before);

    FontPack pastTheFont = pack;
    pastTheFont.textures.push_back({8000, pack.textures.front().record});
    s = Apply(target.folder(), pastTheFont);
    EXPECT_EQ(s.kind(), ErrorKind::kRefused);
    EXPECT_EQ(Snapshot(target.path()), before);

    FontPack otherOrder = pack;
    otherOrder.order = ArchiveByteOrder::Big();
    s = Apply(target.folder(), otherOrder);
    EXPECT_EQ(s.message(), PACK_FOR_ANOTHER_VERSION_MESSAGE);
    EXPECT_EQ(Snapshot(target.path()), before);

    ASSERT_TRUE(Apply(target.folder(), pack).ok());
    for (const char* name : {"DATA0.TRW", "DATA1.TRW"})
        EXPECT_EQ(ReadFileBytes(target.path() / name), ReadFileBytes(source.path() / name)) << name;
}
