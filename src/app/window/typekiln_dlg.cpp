// The main window's start-up, keys, close rule, and what it does for the
// controller: boxes, choosers, the ticker and the hand-over to its thread.
#include "app/window/typekiln_dlg.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "app/model/recipe_choice.h"
#include "app/window/dialog_layout.h"
#include "app/window/face_picker_dialog.h"
#include "app/window/font_preview.h"
#include "app/window/message_boxes.h"
#include "app/window/settings_store_qt.h"
#include "archive/file_ops.h"
#include "support/texts.h"

CTypekilnDlg::CTypekilnDlg(const WindowSettings& settings, CMessageBoxes& boxes, QWidget* parent)
    : QDialog(parent),
      m_boxes(boxes),
      m_facePicker(&PickFaceWithOurDialog),
      m_background(QString::fromUtf8(BACKGROUND_RESOURCE)),
      m_hIcon(QString::fromUtf8(ICON_RESOURCE)),
      m_controller(settings, *this, SystemFileOps()) {
    m_aButtons = LayOutMainWindow(*this);
    connect(m_aButtons[0], &QPushButton::clicked, this, [this] { m_controller.OnChooseFont(); });
    connect(m_aButtons[1], &QPushButton::clicked, this, [this] { m_controller.OnSaveFont(); });
    connect(m_aButtons[2], &QPushButton::clicked, this, [this] { m_controller.OnOpenForum(); });
    connect(m_aButtons[3], &QPushButton::clicked, this, [this] { m_controller.OnFourthButton(); });
    m_defaultFont = MakeCellFont(DefaultTextFont());
    m_noteFont = font();
    m_noteFont.setPixelSize(SCENE_NOTE_PIXELS);
    CreateFitControls();
    connect(&m_ticker, &QTimer::timeout, this, [this] { m_controller.OnTick(); });
    // The picture is painted over the whole window; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTypekilnDlg::~CTypekilnDlg() {
    // Torn down without a close (the application quits during a job): the
    // job ends before the window goes, and its end is told.
    m_controller.Shutdown();
}

void CTypekilnDlg::FitToScreen(const QRect& available) {
    const QSize frame = frameGeometry().size() - size();
    m_dScale = MainWindowScaleFor(available.size(), frame);
    ScaleMainWindow(*this, m_aButtons, m_dScale);
    ScaleFitControls();
    const QSize outer = size() + frame;
    // Centred, and never with its title bar above or left of the free area.
    move(std::max(available.left(), available.left() + (available.width() - outer.width()) / 2),
         std::max(available.top(), available.top() + (available.height() - outer.height()) / 2));
    update();
}

bool CTypekilnDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    show();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FitToScreen(screen->availableGeometry());
    if (!m_controller.Start()) return false;
    m_aButtons[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

QPushButton* CTypekilnDlg::Button(int id) const {
    for (QPushButton* button : m_aButtons) {
        if (button && button->property(CONTROL_ID_PROPERTY).toInt() == id) return button;
    }
    return nullptr;
}

void CTypekilnDlg::keyPressEvent(QKeyEvent* event) {
    // Esc never closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTypekilnDlg::closeEvent(QCloseEvent* event) {
    if (!m_bEnding && !m_controller.OnClose()) {
        // The window ends itself when the job has ended.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CTypekilnDlg::Post(std::function<void()> call) {
    // Dropped with the window, should it go first.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void CTypekilnDlg::ShowMessage(const WindowMessage& message) {
    m_boxes.Show(isVisible() ? this : nullptr, message);
}

bool CTypekilnDlg::AskYesNo(const std::string& text, const std::string& caption) {
    return m_boxes.AskYesNo(this, text, caption);
}

QuestionAnswer CTypekilnDlg::Ask(const QuestionBox& question) {
    return m_boxes.Ask(this, question);
}

void CTypekilnDlg::Repaint() {
    SyncControls();
    repaint();
}

void CTypekilnDlg::StartTicker(int intervalMs) {
    m_ticker.start(intervalMs);
}

void CTypekilnDlg::StopTicker() {
    m_ticker.stop();
}

std::optional<std::string> CTypekilnDlg::ChooseFolder(const std::string& title,
                                                      const std::string& start) {
    QString folder = QFileDialog::getExistingDirectory(isVisible() ? this : nullptr,
                                                       QString::fromStdString(Localize(title)),
                                                       QString::fromStdString(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

std::optional<std::string> CTypekilnDlg::ChooseRecipeFile(bool save,
                                                          const std::string& suggestedName) {
    QWidget* owner = isVisible() ? this : nullptr;
    const QString title =
        QString::fromStdString(Localize(save ? EXPORT_RECIPE_CAPTION : IMPORT_RECIPE_CAPTION));
    const QString filter = QString::fromStdString(Localize(RECIPE_FILE_FILTER)) + " (*.json)";
    // The save dialog asks before it replaces a file.
    const QString path =
        save ? QFileDialog::getSaveFileName(
                   owner, title, QDir::home().filePath(QString::fromStdString(suggestedName)),
                   filter)
             : QFileDialog::getOpenFileName(owner, title, QDir::homePath(), filter);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<FaceChoice> CTypekilnDlg::ChooseFace(CFacePicker& picker) {
    return m_facePicker(picker, this);
}

void CTypekilnDlg::OpenAddress(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void CTypekilnDlg::OpenFile(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

CSettingsStore& CTypekilnDlg::Store() {
    return SystemSettingsStore();
}

StartFolderView CTypekilnDlg::FolderView(const std::optional<std::string>& givenFolder) {
    return SystemStartFolderView(givenFolder);
}

bool CTypekilnDlg::CanRestartElevated() {
    // More rights here would mean root, whose files the player could then no
    // longer change: never offered.
    return false;
}

ElevatedRestartOutcome CTypekilnDlg::RestartElevated(const std::vector<std::string>&) {
    return ElevatedRestartOutcome{};
}

void CTypekilnDlg::mouseReleaseEvent(QMouseEvent* event) {
    // The scene is laid out in design pixels, painted at the window's scale.
    const QPointF at = event->position() / m_dScale;
    const WindowScene scene = Scene();
    const SceneItem* line = GameFolderLine(scene);
    if (event->button() == Qt::LeftButton && line != nullptr && at.x() >= line->rect.nLeft &&
        at.x() < line->rect.Right() && at.y() >= line->rect.nTop && at.y() < line->rect.Bottom()) {
        event->accept();
        m_controller.OnPickGameFolder();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void CTypekilnDlg::EndWindow(int exitCode) {
    m_bEnding = true;
    done(exitCode == 0 ? QDialog::Accepted : QDialog::Rejected);
}
