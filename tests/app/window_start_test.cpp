// Start-up of the Qt window: the working folders and the first button's
// focus, the keyboard rule and the forum button.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"
#include "job/font_job.h"

namespace fs = std::filesystem;

TEST(WindowStart, MakesNothingInTheGameFolderAndStartsWithTheFirstButton) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(boxes.aShown.empty());
    EXPECT_FALSE(fs::exists(game.dir() / "TEMPFONT"));
    EXPECT_FALSE(fs::exists(game.dir() / "FontPlugins"));
    // focusWidget() names the child that holds the focus within this window, so the check does not
    // depend on the window being the active one on the desktop.
    EXPECT_EQ(dialog.focusWidget(), dialog.Button(IDC_CHOOSEFONT));
}

TEST(WindowStart, EscapeLeavesTheWindowOpen) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    bool finished = false;
    // QDialog's default answer to Escape is reject(), which hides the window and emits finished;
    // the test watches for both effects.
    QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // A key the button does not use passes on to its parent, so Escape must also be harmless when
    // it arrives through a child.
    QTest::keyClick(dialog.Button(IDC_SAVEFONT), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(finished);
    EXPECT_TRUE(boxes.aShown.empty());
}

namespace {

// Qt calls a URL handler by its slot's name through the meta-object, hence Q_OBJECT here and the
// .moc include at the end.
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
    // Handlers are process-wide, one per scheme: https addresses now go to the catcher and no
    // browser starts.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    QTest::mouseClick(dialog.Button(IDC_FORUM), Qt::LeftButton);
    // Removed before the ASSERT below, which returns from the test on failure and would skip this.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString().toStdString(), "https://forum.example.org/test");
    EXPECT_TRUE(boxes.aShown.empty());
}

#include "window_start_test.moc"
