#include "app/window/face_picker_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "app/model/font_choice.h"
#include "app/window/font_preview.h"
#include "font/typeface/glyph_source.h"
#include "support/texts.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(Localize(text));
}

constexpr int kFamilyRole = Qt::UserRole;
constexpr int kFileRole = Qt::UserRole + 1;  // set for the faces of a font file
constexpr int kFaceIndexRole = Qt::UserRole + 2;
constexpr int kListSamplePixels = 22;
constexpr int kMinPoints = 6;
constexpr int kMaxPoints = 72;
constexpr int kBoldWeight = 700;

QListWidgetItem* AddFace(QListWidget& list, const PickableFace& face, std::uint32_t positions) {
    const QString family = QString::fromStdString(face.strFamily);
    auto* item = new QListWidgetItem(&list);
    item->setData(kFamilyRole, family);
    item->setText(family + QStringLiteral("　") + Text(FACE_PICKER_SAMPLE) + QStringLiteral("\n") +
                  Text(PickableFaceNote(face, positions)));
    if (face.bOffered) {
        QFont font(family);
        font.setPixelSize(kListSamplePixels);
        item->setFont(font);
    } else {
        // Set apart: shown, so the player sees why a face is missing, but not chosen.
        item->setFlags(Qt::NoItemFlags);
    }
    return item;
}

}  // namespace

CFacePickerDlg::CFacePickerDlg(const PickableFaces& faces, const QFont& initial, QWidget* owner)
    : QDialog(owner), m_nListPositions(faces.nListPositions) {
    setWindowTitle(Text("选择字体"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text("可以画出游戏文字的字体（缺字少的在前）："), this));
    m_pList = new QListWidget(this);
    m_pList->setObjectName("FaceList");
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_pList, 1);

    const QString wanted = ResolveQtFamily(initial.family().toStdString());
    // Opens at the face asked for when it is offered, else at the best one.
    QListWidgetItem* first = nullptr;
    QListWidgetItem* match = nullptr;
    bool apartShown = false;
    for (const PickableFace& face : faces.faces) {
        if (!face.bOffered && !apartShown) {
            auto* header = new QListWidgetItem(Text("下列字体缺字太多，不能选用："), m_pList);
            header->setFlags(Qt::NoItemFlags);
            apartShown = true;
        }
        QListWidgetItem* item = AddFace(*m_pList, face, faces.nListPositions);
        if (!face.bOffered) continue;
        if (first == nullptr) first = item;
        if (match == nullptr && item->data(kFamilyRole).toString() == wanted) match = item;
    }
    QListWidgetItem* start = match != nullptr ? match : first;

    auto* options = new QHBoxLayout();
    options->addWidget(new QLabel(Text("大小（磅）："), this));
    m_pSize = new QSpinBox(this);
    m_pSize->setRange(kMinPoints, kMaxPoints);
    int points = initial.pointSizeF() > 0 ? int(std::lround(initial.pointSizeF())) : 24;
    m_pSize->setValue(points);
    options->addWidget(m_pSize);
    m_pBold = new QCheckBox(Text("粗体"), this);
    m_pBold->setChecked(initial.weight() > QFont::Normal);
    options->addWidget(m_pBold);
    options->addStretch(1);
    layout->addLayout(options);

    m_pPreview = new QLabel(Text(FACE_PICKER_SAMPLE), this);
    m_pPreview->setObjectName("Preview");
    m_pPreview->setMinimumHeight(kMaxPoints + 8);
    layout->addWidget(m_pPreview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* file = buttons->addButton(Text("使用字体文件…"), QDialogButtonBox::ActionRole);
    file->setObjectName("UseFontFile");
    connect(file, &QPushButton::clicked, this, [this] { OnUseFontFile(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);

    connect(m_pList, &QListWidget::currentItemChanged, this, [this, ok] {
        ok->setEnabled(Chosen().has_value());
        UpdatePreview();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        if (Chosen()) accept();
    });
    connect(m_pSize, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    connect(m_pBold, &QCheckBox::toggled, this, [this] { UpdatePreview(); });

    if (start != nullptr) m_pList->setCurrentItem(start);
    ok->setEnabled(Chosen().has_value());
    UpdatePreview();
    resize(560, 520);
}

Status CFacePickerDlg::AddFontFile(const std::string& path) {
    std::vector<FaceLocation> faces;
    TK_RETURN_IF_ERROR(OutlineFacesInFile(path, faces));
    int row = 0;
    for (const FaceLocation& location : faces) {
        PickableFace face;
        if (!MeasurePickableFace(location, m_nListPositions, face)) continue;
        QString family = AddFontFileFace(location.strFile, location.strFamily);
        if (family.isEmpty()) continue;
        face.strFamily = family.toStdString();
        // Offered whatever it lacks: the player asked for this file by name.
        face.bOffered = true;
        QListWidgetItem* item = AddFace(*m_pList, face, m_nListPositions);
        item->setData(kFileRole, QString::fromStdString(location.strFile));
        item->setData(kFaceIndexRole, location.nIndex);
        item->setText(item->text() + QStringLiteral("\n") + Text("字体文件：") +
                      QString::fromStdString(path));
        m_pList->takeItem(m_pList->row(item));
        m_pList->insertItem(row++, item);
    }
    if (row == 0) return Status::Fail(ErrorKind::kRefused, "这个字体文件里没有能用的字体：" + path);
    m_pList->setCurrentRow(0);
    return Status::Success();
}

void CFacePickerDlg::OnUseFontFile() {
    QString path = QFileDialog::getOpenFileName(
        this, Text("选择字体文件"), QString(),
        Text("字体文件") + QStringLiteral(" (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC)"));
    if (path.isEmpty()) return;
    Status added = AddFontFile(path.toStdString());
    if (!added.ok())
        QMessageBox::warning(this, Text("选择字体"), Text(added.message()), QMessageBox::Ok);
}

std::optional<QFont> CFacePickerDlg::Chosen() const {
    QListWidgetItem* item = m_pList->currentItem();
    if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return std::nullopt;
    QFont font(item->data(kFamilyRole).toString());
    font.setPointSize(m_pSize->value());
    font.setWeight(m_pBold->isChecked() ? static_cast<QFont::Weight>(kBoldWeight) : QFont::Normal);
    return font;
}

std::optional<FontFileFace> CFacePickerDlg::ChosenFile() const {
    QListWidgetItem* item = m_pList->currentItem();
    if (item == nullptr || !Chosen() || !item->data(kFileRole).isValid()) return std::nullopt;
    return FontFileFace{item->data(kFileRole).toString().toStdString(),
                        item->data(kFaceIndexRole).toInt()};
}

QFont CFacePickerDlg::PreviewFont() const {
    std::optional<QFont> chosen = Chosen();
    if (!chosen) return font();
    // The window's rules: the size gives the cell height, the weight 400 or 550.
    return MakeCellFont(PreviewFontOf(DescriptionOf(*chosen)));
}

void CFacePickerDlg::UpdatePreview() {
    m_pPreview->setFont(PreviewFont());
}

std::optional<QFont> PickFontWithOurDialog(const QFont& initial, QWidget* owner) {
    CFacePickerDlg picker(ListPickableFaces(), initial, owner);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    std::optional<QFont> chosen = picker.Chosen();
    if (chosen) NoteFontSource(chosen->family(), picker.ChosenFile());
    return chosen;
}
