// The save's character-set question, the restore button's rule, and how a
// missing face is told.
#include "app/model/save_questions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/model/face_advice.h"
#include "common/temp_dir.h"
#include "job/font_backup.h"

// Checks the decisions around a save and a restore: what each answer to the character-set question
// means, when the restore command is enabled, and what advice follows a missing face. An answer
// becomes an optional bool, so cancel (no value) stays distinct from "no" (false, traditional).
TEST(SaveQuestions, CharsetQuestionDefaultsToTraditionalAndCancelStartsNothing) {
    QuestionBox box = CharsetQuestionBox();
    EXPECT_EQ(box.strText, "选择\"是\"生成简体字。选择\"否\"生成繁体字");
    EXPECT_EQ(box.strCaption, "繁体简体转换");
    EXPECT_EQ(box.eDefault, QuestionAnswer::kNo);
    // Enter takes the default: traditional characters.
    EXPECT_EQ(SimplifiedForAnswer(box.eDefault), std::optional<bool>(false));
    EXPECT_EQ(SimplifiedForAnswer(QuestionAnswer::kYes), std::optional<bool>(true));
    EXPECT_EQ(SimplifiedForAnswer(QuestionAnswer::kCancel), std::nullopt);
}

TEST(SaveQuestions, RestoreOnlyWithABackupAndNoJob) {
    // The first row is the one combination that enables the command. Each other row breaks at
    // least one of its three conditions.
    struct Case {
        bool buttons, job, backup, enabled;
    } cases[] = {
        {true, false, true, true},   {true, false, false, false}, {true, true, true, false},
        {false, false, true, false}, {false, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestoreCommandEnabled(c.buttons, c.job, c.backup), c.enabled)
            << c.buttons << c.job << c.backup;

    TempDir game;
    EXPECT_FALSE(BackupExists(game.folder(), SystemFileOps()));
    std::filesystem::create_directories(game / "TypekilnBackup");
    EXPECT_FALSE(BackupExists(game.folder(), SystemFileOps()));  // an empty folder is no backup
    // The words written are no real entry or record, so BackupExists is expected to go by the
    // files and not by what they hold.
    std::ofstream(game / (std::string("TypekilnBackup/") + BACKUP_ENTRY_FILE)) << "entry";
    std::ofstream(game / (std::string("TypekilnBackup/") + BACKUP_RECORD_FILE)) << "record";
    EXPECT_TRUE(BackupExists(game.folder(), SystemFileOps()));
}

TEST(SaveQuestions, AMissingFaceSaysHowToGetOne) {
    Status missing = Status::Fail(ErrorKind::kNotFound, "找不到字体：楷体").WithContext("画字形");
    std::string text = WithInstallAdvice(missing, FrontEnd::kWindow);
    // A match at position 0 makes this a prefix test: context and message come first, closed by a
    // full stop, and the advice may only follow them.
    EXPECT_EQ(text.rfind("画字形：找不到字体：楷体。", 0), 0u) << text;
#ifdef _WIN32
    // Each front end names its own way to a font file, and no other's.
    EXPECT_NE(text.find("“使用字体文件…”"), std::string::npos) << text;
    EXPECT_EQ(text.find("--font-file"), std::string::npos) << text;
    const std::string command = WithInstallAdvice(missing, FrontEnd::kCommandLine);
    EXPECT_NE(command.find("--font-file"), std::string::npos) << command;
    EXPECT_EQ(command.find("“使用字体文件…”"), std::string::npos) << command;
#else
    EXPECT_NE(text.find("sudo apt install fonts-arphic-ukai"), std::string::npos) << text;
    // Outside Windows the advice is a package to install, the same for both front ends.
    EXPECT_EQ(WithInstallAdvice(missing, FrontEnd::kCommandLine), text);
#endif
    // Any other failure is told as it is.
    Status other = Status::Fail(ErrorKind::kNotFound, "找不到DATA0.TRW");
    // This failure has the same kind, kNotFound, as the missing face, so the kind alone must not
    // bring the advice.
    EXPECT_EQ(WithInstallAdvice(other, FrontEnd::kWindow), "找不到DATA0.TRW");
}
