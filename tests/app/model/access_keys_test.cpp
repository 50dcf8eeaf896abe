// The access keys: one per control of the window, none twice, shown in the
// caption before a closing colon or ellipsis as Chinese dialogs show them.
#include "app/model/access_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/model/window_scene.h"

TEST(AccessKeys, EveryControlHasItsOwnKey) {
    std::vector<int> ids = {IDC_SAMPLETEXT, IDC_SHOWLACKING, IDC_GAME_FOLDER_LINE};
    for (const ButtonTemplate& button : MAIN_BUTTONS) ids.push_back(button.nId);
    for (const FitControlTemplate& control : FIT_CONTROLS) ids.push_back(control.nId);
    std::set<char> keys;
    for (int id : ids) {
        const char key = AccessKeyOf(id);
        EXPECT_TRUE(key >= 'A' && key <= 'Z') << id;
        EXPECT_TRUE(keys.insert(key).second) << "key " << key << " twice";
        EXPECT_EQ(ControlForAccessKey(key), id);
        EXPECT_EQ(ControlForAccessKey(char(key - 'A' + 'a')), id) << "either case";
    }
    EXPECT_EQ(AccessKeyOf(12345), 0);
    EXPECT_EQ(ControlForAccessKey('Q'), 0);
}

TEST(AccessKeys, ShownBeforeAClosingColonOrEllipsis) {
    EXPECT_EQ(WithAccessKey("选择字体", 'F'), "选择字体(&F)");
    EXPECT_EQ(WithAccessKey("大小（像素）：", 'S'), "大小（像素）(&S)：");
    EXPECT_EQ(WithAccessKey("使用字体文件…", 'U'), "使用字体文件(&U)…");
    EXPECT_EQ(WithShownKey("游戏文件夹：", 'D'), "游戏文件夹(D)：");
    EXPECT_EQ(WithShownKey("粗体", 0), "粗体");
    // A caption that begins with its letter keeps its width.
    EXPECT_EQ(WithAccessKey("WrenfoldTarrow讨论专区", 'W'), "&WrenfoldTarrow讨论专区");
    EXPECT_EQ(WithAccessKey("wiki", 'W'), "&wiki");
}
