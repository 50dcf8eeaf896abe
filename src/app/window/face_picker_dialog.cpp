/*
 * Shows the picker's rows in a list and turns the current item, the size and the bold switch into
 * a face choice. Each item carries the index of its row in the picker, and the dialog stores no
 * choice of its own: the preview, the OK button and the caller work it out afresh through that
 * index. The list is therefore rebuilt after a font file has been added. A change of selection,
 * size or weight redraws the preview.
 */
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(FACE_PICKER_HEADING), this));
    m_pList = new QListWidget(this);
    m_pList->setObjectName("FaceList");
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_pList, 1);

    auto* options = new QHBoxLayout();
    options->addWidget(new QLabel(Text(FACE_PICKER_SIZE_LABEL), this));
    m_pSize = new QSpinBox(this);
    m_pSize->setRange(FACE_PICKER_MIN_POINTS, FACE_PICKER_MAX_POINTS);
    m_pSize->setValue(picker.StartPoints());
    options->addWidget(m_pSize);
    m_pBold = new QCheckBox(Text(FACE_PICKER_BOLD_LABEL), this);
    m_pBold->setChecked(picker.StartBold());
    options->addWidget(m_pBold);
    options->addStretch(1);
    layout->addLayout(options);

    m_pPreview = new QLabel(Text(FACE_PICKER_SAMPLE), this);
    m_pPreview->setObjectName("Preview");
    // Room for the largest size on offer plus a margin of 8 pixels, so the label starts out tall
    // enough for it.
    m_pPreview->setMinimumHeight(FACE_PICKER_MAX_POINTS + 8);
    layout->addWidget(m_pPreview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* file =
        buttons->addButton(Text(FACE_PICKER_FILE_BUTTON), QDialogButtonBox::ActionRole);
    file->setObjectName("UseFontFile");
    connect(file, &QPushButton::clicked, this, [this] { OnUseFontFile(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);

    // Connected before the list is filled, so the selection made while filling already updates the
    // button and the preview.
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
    // Needed besides the handler above: when filling selects no row, no change of current item
    // need be signalled, and OK must still start out disabled.
    ok->setEnabled(Chosen().has_value());
    resize(560, 520);
}

void CFacePickerDlg::FillList() {
    m_pList->clear();
    const std::vector<FacePickerRow>& rows = m_picker.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FacePickerRow& row = rows[i];
        auto* item = new QListWidgetItem(m_pList);
        // Headings get an index too, so that item and row numbers stay equal: a heading followed
        // by two faces gives items 0, 1 and 2.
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
            // When Qt offers no matching family, the row's own family name stays in use for
            // drawing.
            if (!known.isEmpty()) family = known;
        }
        QString text = QString::fromStdString(row.strFamily) + QStringLiteral("　") +
                       Text(FACE_PICKER_SAMPLE) + QStringLiteral("\n") + Text(row.strNote);
        if (row.file)
            text += QStringLiteral("\n") + Text(FACE_PICKER_FILE_ROW) +
                    QString::fromStdString(row.strFilePath);
        item->setText(text);
        if (row.bSelectable) {
            // An item has one font for its whole text, so the note and the file path are drawn in
            // the face as well as the sample.
            QFont font(family);
            font.setPixelSize(kListSamplePixels);
            item->setFont(font);
        } else {
            // Set apart: shown, so the player sees why a face is missing, but not chosen.
            item->setFlags(Qt::NoItemFlags);
        }
    }
    // The picker's row number serves directly as the list's, because the loop makes exactly one
    // item for each row, in order.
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
