// Start-up: the game folder check, the working folders, the marker file,
// the keyboard rule, the settings and the forum button.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "app/window/dialog_layout.h"
#include "app/window/typekiln_app.h"
#include "app/window/typekiln_dlg.h"
#include "app/window/window_arguments.h"
#include "app_test_support.h"
#include "archive/rewrite_journal.h"
#include "job/font_job.h"

namespace fs = std::filesystem;

TEST(WindowStart, MissingIndexIsToldAndEndsWithoutFolders) {
    TempDir dir;
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    CScriptedBoxes boxes;
    EXPECT_EQ(RunTypekilnWindow(settings, boxes), 0);
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_EQ(boxes.aShown[0].strText,
              "找不到" + dir.folder() + "DATA0.TRW，请将我移动到游戏根目录！");
    EXPECT_EQ(boxes.aShown[0].strCaption, "出错啦！");
    EXPECT_TRUE(boxes.aShown[0].bOwned);
    EXPECT_FALSE(fs::exists(dir / "TEMPFONT"));
    EXPECT_FALSE(fs::exists(dir / "FontPlugins"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(WindowStart, LeftoversOfAnInterruptedRewriteGoFirst) {
    TempDir dir;
    // A journal is written under another name and renamed when whole.
    std::ofstream(dir / (std::string(JOURNAL_FILE_NAME) + INDEX_TEMP_SUFFIX)) << "half a journal";
    fs::create_directory(dir / STAGING_FOLDER_NAME);
    std::ofstream(dir.path() / STAGING_FOLDER_NAME / "00001050.bin") << "staged";
    std::ofstream(dir / (std::string("DATA0.TRW") + INDEX_TEMP_SUFFIX)) << "new index";
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    CScriptedBoxes boxes;
    // The index is missing too: recovery has run before the window looked.
    EXPECT_EQ(RunTypekilnWindow(settings, boxes), 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_EQ(boxes.aShown[0].strCaption, "出错啦！");
}

// A damaged journal under its own name is never dropped: it is kept aside,
// the player is told the game data may be damaged, and no window opens.
TEST(WindowStart, ADamagedJournalIsKeptAsideAndStopsTheWindow) {
    TempDir dir;
    std::ofstream(dir / JOURNAL_FILE_NAME) << "a journal with a bit flipped";
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    CScriptedBoxes boxes;
    EXPECT_EQ(RunTypekilnWindow(settings, boxes), 0);
    EXPECT_FALSE(fs::exists(dir / JOURNAL_FILE_NAME));
    EXPECT_TRUE(fs::exists(dir / JOURNAL_SET_ASIDE_NAME));
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_NE(boxes.aShown[0].strText.find("可能已损坏"), std::string::npos);
}

TEST(WindowStart, MakesWorkingFoldersAndStartsWithTheFirstButton) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(boxes.aShown.empty());
    EXPECT_TRUE(fs::is_directory(game.dir() / "TEMPFONT"));
    EXPECT_TRUE(fs::is_directory(game.dir() / "FontPlugins"));
    EXPECT_EQ(dialog.focusWidget(), dialog.Button(IDC_CHOOSEFONT));
}

TEST(WindowStart, EscapeLeavesTheWindowOpen) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(dialog.Button(IDC_SAVEFONT), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(finished);
    EXPECT_TRUE(boxes.aShown.empty());
}

TEST(WindowSettingsParse, GameFolderForumAndFace) {
    qunsetenv(FORUM_URL_ENVIRONMENT);
    struct Case {
        QStringList args;
        const char* environmentUrl;
        std::string game, forum, face;
    } cases[] = {
        {{"typekiln", "--game", "/g/x"}, nullptr, "/g/x/", DEFAULT_FORUM_URL, ""},
        {{"typekiln", "--game", "/g/x/", "--face", "楷体"},
         nullptr,
         "/g/x/",
         DEFAULT_FORUM_URL,
         "楷体"},
        {{"typekiln", "--game", "/g"},
         "https://a.example.org/",
         "/g/",
         "https://a.example.org/",
         ""},
        {{"typekiln", "--game", "/g", "--forum", "https://b.example.org/"},
         "https://a.example.org/",
         "/g/",
         "https://b.example.org/",
         ""},
    };
    for (const Case& c : cases) {
        if (c.environmentUrl) qputenv(FORUM_URL_ENVIRONMENT, c.environmentUrl);
        WindowSettings settings;
        std::string error;
        ASSERT_TRUE(ParseWindowSettings(c.args, settings, error)) << error;
        EXPECT_EQ(settings.strGameFolder, c.game);
        EXPECT_EQ(settings.strForumUrl, c.forum);
        EXPECT_EQ(settings.strFaceName, c.face);
        EXPECT_TRUE(settings.bGameFolderGiven);
        qunsetenv(FORUM_URL_ENVIRONMENT);
    }
    WindowSettings settings;
    std::string error;
    ASSERT_TRUE(ParseWindowSettings({"typekiln"}, settings, error)) << error;
    EXPECT_FALSE(settings.bGameFolderGiven);  // the program's folder, or a folder chooser
    EXPECT_FALSE(ParseWindowSettings({"typekiln", "--nonsense"}, settings, error));
    EXPECT_FALSE(error.empty());
}

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace

TEST(WindowStart, ForumButtonOpensTheForumAddress) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    QTest::mouseClick(dialog.Button(IDC_FORUM), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString().toStdString(), "https://forum.example.org/test");
    EXPECT_TRUE(boxes.aShown.empty());
}

#include "window_start_test.moc"
