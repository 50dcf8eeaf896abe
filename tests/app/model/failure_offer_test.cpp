// What the window and the command line say and offer when the system denies
// access to the game folder or the running game holds an archive file, and
// that nothing has changed then. The failures come from the code that meets
// them: the lock and the working folder on a real folder the system refuses
// to change (an immutable folder, on Linux, where root can make one), the
// rewrite through the file-operations seam with an in-memory file system.
#include "app/model/failure_offer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/folder_snapshot.h"
#include "common/memory_file_ops.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"
#include "job/failure_remedy.h"
#include "job/font_job.h"
#include "job/game_folder_access.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What the window offers and the command line says for `failure`, and that
// both show the path as it was given.
void ExpectAdvice(const Status& failure, FailureOfferKind offerOnWindows,
                  const std::string& pathAsGiven) {
    ASSERT_FALSE(failure.ok());
    EXPECT_TRUE(Has(failure.message(), pathAsGiven)) << failure.message();
    EXPECT_FALSE(Has(failure.message(), "\\\\?\\")) << failure.message();

    FailureOffer windows = OfferAfterFailure(failure, true);
    EXPECT_EQ(windows.kind, offerOnWindows) << failure.message();
    EXPECT_EQ(windows.message.strCaption, ERROR_CAPTION);
    EXPECT_EQ(windows.message.kind, MessageKind::kError);
    EXPECT_EQ(windows.message.strText.rfind(failure.message(), 0), 0u)
        << "the failure's own words come first";
    // Elevated already, or a system without elevation: the message alone.
    FailureOffer elevated = OfferAfterFailure(failure, false);
    std::string cli = CommandLineRemedyText(RemedyFor(failure), true);
    switch (offerOnWindows) {
        case FailureOfferKind::kRestartAsAdministrator:
            EXPECT_TRUE(Has(windows.message.strText, NEEDS_ADMINISTRATOR_TEXT));
            // A folder of the player's own: what refuses the write is named too.
            EXPECT_TRUE(Has(windows.message.strText, SECURITY_SOFTWARE_TEXT));
            EXPECT_TRUE(Has(windows.message.strText, RESTART_AS_ADMINISTRATOR_QUESTION));
            EXPECT_EQ(elevated.kind, FailureOfferKind::kNone);
            EXPECT_EQ(elevated.message.strText, failure.message());
            EXPECT_TRUE(Has(cli, RUN_CONSOLE_AS_ADMINISTRATOR_TEXT));
            EXPECT_TRUE(Has(cli, SECURITY_SOFTWARE_TEXT));
            EXPECT_EQ(CommandLineRemedyText(RemedyFor(failure), false), "")
                << "no advice to become root";
            break;
        case FailureOfferKind::kTryAgain:
            EXPECT_TRUE(Has(windows.message.strText, TRY_AGAIN_QUESTION));
            EXPECT_EQ(elevated.kind, FailureOfferKind::kTryAgain);
            // The message itself asks to close the game; the command line adds nothing.
            EXPECT_TRUE(Has(failure.message(), "请先关闭游戏")) << failure.message();
            EXPECT_EQ(cli, "");
            break;
        case FailureOfferKind::kNone:
            EXPECT_EQ(windows.message.strText, failure.message());
            EXPECT_EQ(cli, "");
            break;
    }
}

#ifndef _WIN32

// A folder nobody may add names to or remove them from, root included, for
// as long as it lives: what a protected folder is to a player without
// administrator rights.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(std::string folder) : m_strFolder(std::move(folder)) {
        m_bMade = std::system(("chattr +i '" + m_strFolder + "' 2>/dev/null").c_str()) == 0;
    }
    ~ImmutableFolder() {
        if (m_bMade && std::system(("chattr -i '" + m_strFolder + "'").c_str()) != 0)
            ADD_FAILURE() << "could not make " << m_strFolder << " writable again";
    }
    bool Made() const { return m_bMade; }

  private:
    std::string m_strFolder;
    bool m_bMade = false;
};

class QuietFrontEnd final : public JobFrontEnd {
  public:
    void OnStep(JobStep) override {}
    void OnSheets(std::uint32_t, std::uint32_t) override {}
};
#endif

}  // namespace

#ifndef _WIN32
TEST(FailureOffer, AccessDeniedAtTheLockOrTheFirstWorkingFolderOffersAdministratorRights) {
    for (bool lockFileThere : {false, true}) {
        SCOPED_TRACE(lockFileThere ? "denied at the backup folder" : "denied at the lock");
        TempDir root;
        const std::string game = root / "游戏 文件夹";
        fs::create_directories(PathFromUtf8(game));
        // The sample game: the job gets as far as its first write, the backup.
        ASSERT_TRUE(WriteDemoGame(game + "/", ArchiveByteOrder::Little()).ok());
        // With the lock file there already, the lock is taken and the
        // backup folder is the first name the job adds.
        if (lockFileThere) WriteFileBytes(game + "/typekiln.lock", Bytes());
        const auto before = Snapshot(PathFromUtf8(game));
        ImmutableFolder locked(game);
        if (!locked.Made()) GTEST_SKIP() << "chattr +i needs root on a file system that has it";

        Status failure;
        if (!lockFileThere) {
            FolderLock lock;
            RecoveryOutcome recovery;
            failure = OpenGameFolderForWriting(game + "/", lock, recovery, FolderWrite::kNewFont,
                                               SystemFileOps());
            ExpectAdvice(failure, FailureOfferKind::kRestartAsAdministrator,
                         game + "/typekiln.lock");
        } else {
            if (!TestFacesInstalled()) GTEST_SKIP() << "the test faces are not installed";
            JobSettings settings;
            settings.strGameFolder = game + "/";
            settings.glyphs.strFaceName = kFaceUKaiTW;
            settings.bSimplified = false;
            QuietFrontEnd frontEnd;
            failure = RunFontJob(settings, frontEnd, SystemFileOps()).status;
            ExpectAdvice(failure, FailureOfferKind::kRestartAsAdministrator,
                         game + "/TypekilnBackup/");
        }
        EXPECT_EQ(failure.kind(), ErrorKind::kDenied) << failure.message();
        EXPECT_EQ(Snapshot(PathFromUtf8(game)), before) << "nothing changed";
    }
}
#endif

TEST(FailureOffer, TheRewriteDeniedOrHeldByTheGameChangesNothingAndSaysWhatToDo) {
    TempDir dir;
    WriteFixtureArchive(SimpleArchive({1100}), dir.folder());
    // The folder as a player typed it, Chinese and a space in it.
    const std::string game = "D:/游戏 文件夹/Tarrow/";
    struct Case {
        const char* name;
        std::string strFile;
        bool bDenied;  // else held by the game
        FailureOfferKind offer;
    };
    const Case cases[] = {
        {"index denied", "DATA0.TRW", true, FailureOfferKind::kRestartAsAdministrator},
        {"package denied", "DATA1.TRW", true, FailureOfferKind::kRestartAsAdministrator},
        {"index held by the game", "DATA0.TRW", false, FailureOfferKind::kTryAgain},
        {"package held by the game", "DATA1.TRW", false, FailureOfferKind::kTryAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileOps disk;
        for (const char* name : {"DATA0.TRW", "DATA1.TRW"})
            disk.PutFile(game + name, ReadFileBytes(PathFromUtf8(dir / name)));
        (c.bDenied ? disk.m_denied : disk.m_busyFiles).insert(game + c.strFile);
        const auto before = disk.Files();

        CGameArchive archive;
        Bytes image;
        ASSERT_TRUE(disk.ReadFile(game + "DATA0.TRW", image).ok());
        ASSERT_TRUE(archive.LoadIndexImage(game + "DATA0.TRW", image).ok());
        const ReplacementEntries replacements{{1050, PatternBytes(5000, 3)}};
        Status failure = archive.RewriteArchive(replacements, disk);
        EXPECT_EQ(failure.kind(), c.bDenied ? ErrorKind::kDenied : ErrorKind::kInUse)
            << failure.message();
        ExpectAdvice(failure, c.offer, game + c.strFile);
        EXPECT_EQ(disk.Files(), before) << "nothing changed";
    }
}

TEST(FailureOffer, OtherFailuresOfferNothing) {
    for (ErrorKind kind : {ErrorKind::kBusy, ErrorKind::kNoSpace, ErrorKind::kIo,
                           ErrorKind::kRefused, ErrorKind::kCorrupt})
        ExpectAdvice(Status::Fail(kind, "无法写入 D:/游戏/DATA0.TRW"), FailureOfferKind::kNone,
                     "D:/游戏/DATA0.TRW");
}

TEST(FailureOffer, ARefusedElevationSaysNothingChanged) {
    WindowMessage refused = ElevationRefusedMessage();
    EXPECT_EQ(refused.strText, ELEVATION_REFUSED_TEXT);
    EXPECT_TRUE(Has(refused.strText, "保持原样"));
    WindowMessage failed = ElevationFailedMessage("找不到文件");
    EXPECT_TRUE(Has(failed.strText, "保持原样"));
    EXPECT_TRUE(Has(failed.strText, "找不到文件"));
    EXPECT_EQ(failed.kind, MessageKind::kError);
}

TEST(FailureOffer, TheRestartKeepsTheOptionsAndTheFolderAsGiven) {
    WindowSettings settings;
    settings.strGameFolder = "\\\\server\\share\\游戏 文件夹\\/";
    EXPECT_EQ(RelaunchArguments(settings),
              (std::vector<std::string>{"--game", settings.strGameFolder}));
    settings.strForumUrl = "https://forum.example.org/a b";
    settings.strFaceName = "標楷體";
    EXPECT_EQ(RelaunchArguments(settings),
              (std::vector<std::string>{"--game", settings.strGameFolder, "--forum",
                                        settings.strForumUrl, "--face", "標楷體"}));
    EXPECT_EQ(RelaunchArguments(settings, "AR PL UKai TW").back(), "AR PL UKai TW");
}
