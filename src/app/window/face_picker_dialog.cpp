#include "app/window/face_picker_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>
#include <utility>

#include "app/model/face_picker_layout.h"
#include "app/window/font_preview.h"
#include "support/texts.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(Localize(text));
}

constexpr int kRowRole = Qt::UserRole;
constexpr int kListSamplePixels = 22;

}  // namespace

CFacePickerDlg::CFacePickerDlg(CFacePicker& picker, QWidget* owner)
    : QDialog(owner), m_picker(picker) {
    setWindowTitle(Text(FACE_PICKER_TITLE));
    // Placed by the picker's layout (FitToScreen), which every window shares.
    m_pHeading = new QLabel(QString::fromStdString(FacePickerCaption(PickerPart::kHeading)), this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName("FaceList");
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pHeading->setBuddy(m_pList);

    m_pSizeLabel =
        new QLabel(QString::fromStdString(FacePickerCaption(PickerPart::kSizeLabel)), this);
    m_pSize = new QSpinBox(this);
    m_pSize->setRange(FACE_PICKER_MIN_POINTS, FACE_PICKER_MAX_POINTS);
    m_pSize->setValue(picker.StartPoints());
    m_pSizeLabel->setBuddy(m_pSize);
    m_pBold = new QCheckBox(QString::fromStdString(FacePickerCaption(PickerPart::kBold)), this);
    m_pBold->setChecked(picker.StartBold());

    m_pPreview = new QLabel(Text(FACE_PICKER_SAMPLE), this);
    m_pPreview->setObjectName("Preview");
    m_pPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_pFile =
        new QPushButton(QString::fromStdString(FacePickerCaption(PickerPart::kFileButton)), this);
    m_pFile->setObjectName("UseFontFile");
    m_pOk = new QPushButton(QString::fromStdString(FacePickerCaption(PickerPart::kOk)), this);
    m_pOk->setObjectName("PickerOk");
    m_pCancel =
        new QPushButton(QString::fromStdString(FacePickerCaption(PickerPart::kCancel)), this);
    m_pCancel->setObjectName("PickerCancel");
    // Enter presses the focused button, else OK.
    for (QPushButton* button : {m_pFile, m_pOk, m_pCancel}) button->setAutoDefault(true);
    m_pOk->setDefault(true);
    connect(m_pFile, &QPushButton::clicked, this, [this] { OnUseFontFile(); });
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_pList, m_pSize);
    setTabOrder(m_pSize, m_pBold);
    setTabOrder(m_pBold, m_pFile);
    setTabOrder(m_pFile, m_pOk);
    setTabOrder(m_pOk, m_pCancel);
    QPushButton* ok = m_pOk;

    connect(m_pList, &QListWidget::currentItemChanged, this, [this, ok] {
        ok->setEnabled(Chosen().has_value());
        UpdatePreview();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        if (Chosen()) accept();
    });
    connect(m_pSize, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    connect(m_pBold, &QCheckBox::toggled, this, [this] { UpdatePreview(); });

    FillList();
    ok->setEnabled(Chosen().has_value());
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        FitToScreen(primary->availableGeometry(), QSize());
}

void CFacePickerDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown) FitToScreen(shown->availableGeometry(), frameGeometry().size() - size());
}

void CFacePickerDlg::FitToScreen(const QRect& available, const QSize& frame) {
    const QFontMetrics metrics(font());
    auto measured = [&](const QString& text) {
        const QSize size = metrics.size(Qt::TextShowMnemonic, text);
        return SceneSize{size.width(), size.height()};
    };
    FacePickerMeasures measures;
    measures.dScale = 1.0;
    measures.nLineHeight = metrics.height();
    measures.heading = measured(m_pHeading->text());
    measures.sizeLabel = measured(m_pSizeLabel->text());
    measures.boldCaption = measured(m_pBold->text());
    measures.fileCaption = measured(m_pFile->text());
    measures.okCaption = measured(m_pOk->text());
    measures.cancelCaption = measured(m_pCancel->text());
    for (int row = 0; row < m_pList->count(); ++row)
        measures.nListRowHeight = std::max(measures.nListRowHeight, m_pList->sizeHintForRow(row));
    // The layout gives a check box its mark and a gap of 20 pixels before the
    // caption; the style's own may be wider.
    measures.boldCaption.nWidth =
        std::max(measures.boldCaption.nWidth, m_pBold->sizeHint().width() - 20);
    const FacePickerScreen screen{
        SceneRect{available.left(), available.top(), available.width(), available.height()},
        SceneSize{frame.width(), frame.height()}};
    const FacePickerLayout layout = LayOutFacePicker(measures, screen);
    const std::pair<PickerPart, QWidget*> parts[] = {
        {PickerPart::kHeading, m_pHeading},     {PickerPart::kList, m_pList},
        {PickerPart::kSizeLabel, m_pSizeLabel}, {PickerPart::kSizeBox, m_pSize},
        {PickerPart::kBold, m_pBold},           {PickerPart::kPreview, m_pPreview},
        {PickerPart::kFileButton, m_pFile},     {PickerPart::kOk, m_pOk},
        {PickerPart::kCancel, m_pCancel}};
    for (const auto& [part, widget] : parts) {
        const SceneRect& r = layout.Part(part);
        widget->setGeometry(r.nLeft, r.nTop, r.nWidth, r.nHeight);
    }
    setFixedSize(layout.client.nWidth, layout.client.nHeight);
    move(layout.window.nLeft, layout.window.nTop);
}

void CFacePickerDlg::FillList() {
    m_pList->clear();
    const std::vector<FacePickerRow>& rows = m_picker.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FacePickerRow& row = rows[i];
        auto* item = new QListWidgetItem(m_pList);
        item->setData(kRowRole, int(i));
        if (row.bHeading) {
            item->setText(Text(row.strNote));
            item->setFlags(Qt::NoItemFlags);
            continue;
        }
        QString family = QString::fromStdString(row.strFamily);
        // A font file's face is made known to Qt to draw its own line.
        if (row.file) {
            QString known = AddFontFileFace(row.file->strFile, row.strFamily);
            if (!known.isEmpty()) family = known;
        }
        item->setText(
            QString::fromStdString(FacePickerRowLine(row) + "\n" + FacePickerRowNote(row)));
        if (row.bSelectable) {
            QFont font(family);
            font.setPixelSize(kListSamplePixels);
            item->setFont(font);
        } else {
            // Set apart: shown, so the player sees why a face is missing, but not chosen.
            item->setFlags(Qt::NoItemFlags);
        }
    }
    if (std::optional<std::size_t> start = m_picker.StartRow()) m_pList->setCurrentRow(int(*start));
    UpdatePreview();
}

Status CFacePickerDlg::AddFontFile(const std::string& path) {
    // On failure this returns before the list is touched, so the current selection stays.
    TK_RETURN_IF_ERROR(m_picker.AddFontFile(path));
    // The items must be made again: new rows shift the old ones, and the indices stored in the old
    // items would point at other faces.
    FillList();
    return Status::Success();
}

void CFacePickerDlg::OnUseFontFile() {
    QString path = QFileDialog::getOpenFileName(
        this, Text(FACE_PICKER_FILE_TITLE), QString(),
        Text(FACE_PICKER_FILE_FILTER) + QStringLiteral(" (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC)"));
    // An empty path means that the file dialog was cancelled, which is not an error and gets no
    // message.
    if (path.isEmpty()) return;
    Status added = AddFontFile(path.toStdString());
    if (!added.ok())
        QMessageBox::warning(this, Text(FACE_PICKER_TITLE), Text(added.message()), QMessageBox::Ok);
}

std::optional<FaceChoice> CFacePickerDlg::Chosen() const {
    QListWidgetItem* item = m_pList->currentItem();
    if (item == nullptr) return std::nullopt;
    return m_picker.Choose(std::size_t(item->data(kRowRole).toInt()), m_pSize->value(),
                           m_pBold->isChecked());
}

QFont CFacePickerDlg::PreviewFont() const {
    std::optional<FaceChoice> chosen = Chosen();
    // With nothing chosen, the sample is drawn in the dialog's own font.
    if (!chosen) return font();
    // The window's rules: the size gives the cell height, the weight 400 or 550.
    return MakeCellFont(PreviewFontOf(chosen->font));
}

void CFacePickerDlg::UpdatePreview() {
    if (m_pPreview) m_pPreview->setFont(PreviewFont());
}

std::optional<FaceChoice> PickFaceWithOurDialog(CFacePicker& picker, QWidget* owner) {
    CFacePickerDlg dialog(picker, owner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The dialog is closed but not yet destroyed, so its list, size box and bold switch can still
    // be read here.
    return dialog.Chosen();
}
