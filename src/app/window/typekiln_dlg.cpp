// The main window's start-up, keys, close rule, and what it does for the
// controller: boxes, choosers, the ticker and the hand-over to its thread.
#include "app/window/typekiln_dlg.h"

#include <QApplication>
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
#include "app/model/window_placement.h"
#include "app/window/dialog_layout.h"
#include "app/window/face_picker_dialog.h"
#include "app/window/font_preview.h"
#include "app/window/game_folder_chooser.h"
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
    // The scene frames the row of the fitting control with the focus (a
    // spin box's focus is on its editor inside it).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        int id = 0;
        for (QWidget* w = now; w != nullptr && w != this && id == 0; w = w->parentWidget())
            id = w->property(CONTROL_ID_PROPERTY).toInt();
        if (now == nullptr || !isAncestorOf(now)) id = 0;
        m_controller.OnFocus(id);
    });
    // The picture is painted over the whole window; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTypekilnDlg::~CTypekilnDlg() {
    // The controls going with the window move the focus: nothing is told any more.
    disconnect(qApp, nullptr, this, nullptr);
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
    const SceneRect placed = CentredInArea(
        SceneSize{outer.width(), outer.height()},
        SceneRect{available.left(), available.top(), available.width(), available.height()});
    move(placed.nLeft, placed.nTop);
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
    return ChooseGameFolder(isVisible() ? this : nullptr, title, start);
}

std::optional<std::string> CTypekilnDlg::ChooseFontPack(const std::string& title) {
    const QString filter =
        QString::fromStdString(Localize("字体包") + " (*" + FONT_PACK_EXTENSION + ")");
    QString file = QFileDialog::getOpenFileName(
        isVisible() ? this : nullptr, QString::fromStdString(Localize(title)), QString(), filter);
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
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
    if (event->button() == Qt::LeftButton && OnGameFolderLine(scene, at.x(), at.y())) {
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
