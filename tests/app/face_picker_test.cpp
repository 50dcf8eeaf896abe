// The window's own font picker: which faces it offers and in what order, the
// faces set apart, the preview rules on its sample, and what it returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <fstream>

#include "app/window/face_picker_dialog.h"
#include "app/window/font_preview.h"
#include "app_test_support.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"

namespace {

QFont Initial(const char* family, int points, int weight = 400) {
    QFont font(QString::fromUtf8(family));
    font.setPointSize(points);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QPushButton* OkButton(const QDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// A small list that shows the order rule without depending on the machine.
PickableFaces SampleFaces() {
    return ArrangePickableFaces(
        {{"DejaVu Sans", 13359}, {"AR PL UMing TW", 1}, {"WenQuanYi Zen Hei", 2}, {TEST_FACE, 1}},
        13824);
}

}  // namespace

TEST(FacePicker, OffersFacesByLackAndSetsTheOthersApart) {
    CFacePickerDlg picker(SampleFaces(), Initial(TEST_FACE, 24), nullptr);
    QListWidget* list = picker.FaceList();
    std::vector<std::pair<std::string, bool>> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.emplace_back(
            list->item(i)->text().section('\n', 0, 0).section(QChar(0x3000), 0, 0).toStdString(),
            bool(list->item(i)->flags() & Qt::ItemIsEnabled));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("AR PL UKai TW"), true));
    EXPECT_EQ(rows[1], std::make_pair(std::string("AR PL UMing TW"), true));
    EXPECT_EQ(rows[2], std::make_pair(std::string("WenQuanYi Zen Hei"), true));
    EXPECT_FALSE(rows[3].second);  // the heading of the faces set apart
    EXPECT_EQ(rows[4], std::make_pair(std::string("DejaVu Sans"), false));
    EXPECT_NE(list->item(4)->text().toStdString().find("游戏里大半的字画不出"), std::string::npos);
    // Each offered face draws its own line.
    EXPECT_EQ(list->item(1)->font().family().toStdString(), "AR PL UMing TW");
    EXPECT_NE(list->item(1)->text().toStdString().find(FACE_PICKER_SAMPLE), std::string::npos);
}

TEST(FacePicker, InstalledListHasNoGenericAliases) {
    CFacePickerDlg picker(ListPickableFaces(), Initial(TEST_FACE, 24), nullptr);
    QListWidget* list = picker.FaceList();
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i) {
        QString family = list->item(i)->data(Qt::UserRole).toString();
        for (const char* alias : {"Serif", "Sans Serif", "Monospace"})
            EXPECT_NE(family, QString::fromUtf8(alias));
    }
    EXPECT_EQ(picker.Chosen()->family().toStdString(), TEST_FACE);
    EXPECT_FALSE(picker.ChosenFile().has_value());
}

TEST(FacePicker, OpensAtTheAskedFaceOrTheBestOne) {
    CFacePickerDlg asked(SampleFaces(), Initial("WenQuanYi Zen Hei", 24), nullptr);
    EXPECT_EQ(asked.Chosen()->family().toStdString(), "WenQuanYi Zen Hei");
    CFacePickerDlg unknown(SampleFaces(), Initial("No Such Face", 24), nullptr);
    EXPECT_EQ(unknown.Chosen()->family().toStdString(), TEST_FACE);
    // A face set apart is never where it opens, nor a choice.
    CFacePickerDlg apart(SampleFaces(), Initial("DejaVu Sans", 24), nullptr);
    EXPECT_EQ(apart.Chosen()->family().toStdString(), TEST_FACE);
    apart.FaceList()->setCurrentRow(4);
    EXPECT_FALSE(apart.Chosen().has_value());
    EXPECT_FALSE(OkButton(apart)->isEnabled());
}

TEST(FacePicker, PreviewFollowsTheWindowsSizeAndWeightRules) {
    CFacePickerDlg picker(SampleFaces(), Initial(TEST_FACE, 24), nullptr);
    struct Case {
        int points;
        bool bold;
        int cell, weight;
    } cases[] = {
        {24, false, 24, 400}, {10, false, 24, 400}, {30, true, 30, 550}, {12, true, 12, 550}};
    for (const Case& c : cases) {
        picker.SizeBox()->setValue(c.points);
        picker.BoldBox()->setChecked(c.bold);
        QFont preview = picker.PreviewFont();
        QFontMetricsF metrics(preview);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), c.cell, 1.0) << c.points;
        EXPECT_EQ(preview.weight(), c.weight) << c.points;
        std::optional<QFont> chosen = picker.Chosen();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->pointSize(), c.points);
        EXPECT_EQ(chosen->weight() > QFont::Normal, c.bold);
    }
}

TEST(FacePicker, TheWindowsPickerReturnsTheChoiceOrNothing) {
    for (bool accept : {true, false}) {
        QTimer::singleShot(0, [accept] {
            auto* picker = dynamic_cast<CFacePickerDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->SizeBox()->setValue(30);
            if (accept)
                OkButton(*picker)->click();
            else
                picker->reject();
        });
        std::optional<QFont> chosen = PickFontWithOurDialog(Initial(TEST_FACE, 24), nullptr);
        ASSERT_EQ(chosen.has_value(), accept);
        if (accept) {
            EXPECT_EQ(chosen->family().toStdString(), TEST_FACE);
            EXPECT_EQ(chosen->pointSize(), 30);
        }
    }
}

// A font file that is not installed: its faces come first, the chosen one
// reaches the job as the file and face, not as a family name to look up.
TEST(FacePicker, FacesOfAFontFileComeFirstAndCarryTheirFile) {
    FaceLocation installed;
    ASSERT_TRUE(FindFaceByName(TEST_FACE, installed).ok());
    CFacePickerDlg picker(SampleFaces(), Initial(TEST_FACE, 24), nullptr);
    const int before = picker.FaceList()->count();
    ASSERT_TRUE(picker.AddFontFile(installed.strFile).ok());
    std::vector<FaceLocation> faces;
    ASSERT_TRUE(OutlineFacesInFile(installed.strFile, faces).ok());
    ASSERT_EQ(picker.FaceList()->count(), before + int(faces.size()));
    EXPECT_EQ(picker.FaceList()->currentRow(), 0);
    for (int row = 0; row < int(faces.size()); ++row) {
        picker.FaceList()->setCurrentRow(row);
        std::optional<QFont> chosen = picker.Chosen();
        ASSERT_TRUE(chosen.has_value()) << row;
        std::optional<FontFileFace> file = picker.ChosenFile();
        ASSERT_TRUE(file.has_value()) << row;
        EXPECT_EQ(file->strFile, installed.strFile) << row;
        EXPECT_EQ(file->nIndex, faces[row].nIndex) << row;
        EXPECT_EQ(DescriptionOf(*chosen).strFamily, faces[row].strFamily) << row;
    }
}

TEST(FacePicker, AFileThatIsNoFontIsRefusedAndChangesNothing) {
    TempDir dir;
    std::ofstream(dir / "notes.ttf") << "not a font";
    CFacePickerDlg picker(SampleFaces(), Initial(TEST_FACE, 24), nullptr);
    const int before = picker.FaceList()->count();
    Status added = picker.AddFontFile(dir / "notes.ttf");
    EXPECT_FALSE(added.ok());
    EXPECT_EQ(added.kind(), ErrorKind::kNotFound);
    EXPECT_EQ(picker.FaceList()->count(), before);
    EXPECT_EQ(picker.Chosen()->family().toStdString(), TEST_FACE);
    EXPECT_FALSE(picker.ChosenFile().has_value());
}
