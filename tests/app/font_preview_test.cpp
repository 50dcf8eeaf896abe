// The Qt fonts the window makes from the model's: a cell height is ascent
// plus descent, and the default face's name finds an installed Kai face.
#include "app/window/font_preview.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "app_test_support.h"

TEST(PreviewRules, CellHeightIsAscentPlusDescent) {
    for (int height : {12, 24, 40}) {
        QFont font = MakeCellHeightFont(QString::fromUtf8(TEST_FACE), height, 400);
        QFontMetricsF metrics(font);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1.0) << height;
    }
}

TEST(PreviewRules, DefaultFaceNameFindsAnInstalledKaiFace) {
    QString family = ResolveQtFamily(DEFAULT_FACE_NAME);
    EXPECT_TRUE(family.startsWith("AR PL UKai")) << family.toStdString();
    EXPECT_EQ(ResolveQtFamily(TEST_FACE).toStdString(), TEST_FACE);
}
