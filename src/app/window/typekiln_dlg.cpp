// Start-up of the main window, its keys, its close rule and its messages.
#include "app/window/typekiln_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app/window/dialog_layout.h"
#include "app/window/font_preview.h"
#include "app/window/main_state.h"
#include "app/window/message_boxes.h"
#include "app/window/progress_display.h"
#include "app/window/window_job.h"
#include "job/font_job.h"

namespace fs = std::filesystem;

CTypekilnDlg::CTypekilnDlg(const WindowSettings& settings, CMessageBoxes& boxes, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_boxes(boxes),
      m_fontPicker(&PickFontWithDialog),
      m_background(QString::fromUtf8(BACKGROUND_RESOURCE)),
      m_hIcon(QString::fromUtf8(ICON_RESOURCE)) {
    m_aButtons = LayOutMainWindow(*this);
    connect(m_aButtons[0], &QPushButton::clicked, this, [this] { OnChooseFont(); });
    connect(m_aButtons[1], &QPushButton::clicked, this, [this] { OnSaveFont(); });
    connect(m_aButtons[2], &QPushButton::clicked, this, [this] { OnOpenForum(); });
    m_ticker.setInterval(TICK_INTERVAL_MS);
    connect(&m_ticker, &QTimer::timeout, this, [this] { OnProgressTick(); });
    // The picture is painted over the whole window; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTypekilnDlg::~CTypekilnDlg() {
    // The window may be torn down without a close (the application quits):
    // the job still finishes or rolls back its rewrite first. Its questions
    // and messages need this thread meanwhile, and its end may be handled
    // here too (which lets the job go).
    while (m_pJob && !m_pJob->Finished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (m_pJob) {
        // Its end did not reach the window: a failure is still told.
        Status result = m_pJob->Result();
        m_pJob.reset();
        if (!result.ok()) m_boxes.Show(nullptr, result.message(), ERROR_CAPTION);
    }
    m_ticker.stop();
    if (g_hMainWnd == this) ResetMainWindowState();
}

bool CTypekilnDlg::OnInitDialog() {
    ResetMainWindowState();
    g_hMainWnd = this;
    setWindowIcon(m_hIcon);

    show();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    g_fontDefault = MakeDefaultTextFont();

    const std::string& folder = m_settings.strGameFolder;
    g_strIndexPath = IndexPathOf(folder);
    g_bCleanUp = !MarkerFilePresent(folder);

    std::error_code ec;
    if (!fs::exists(g_strIndexPath, ec)) {
        m_boxes.Show(this, MissingIndexMessage(g_strIndexPath), ERROR_CAPTION);
        return false;
    }

    g_strTempFontDir = folder + TEMP_FONT_FOLDER;
    g_strPluginDir = folder + PLUGIN_FOLDER;
    // A folder that cannot be made is not an error here: the job makes them
    // again and says so when it cannot.
    fs::create_directories(g_strTempFontDir, ec);
    fs::create_directories(g_strPluginDir, ec);

    g_aQuipSlots.fill(QuipSlot());
    m_aButtons[0]->setFocus(Qt::OtherFocusReason);

    if (!m_settings.strFaceName.empty()) {
        QFont chosen(ResolveQtFamily(m_settings.strFaceName));
        chosen.setPointSize(DIALOG_START_POINTS);
        ApplyFontChoice(chosen);
    }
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
    if (m_pJob) {
        // Closing now would leave the archive rewrite half done; the window
        // closes itself when the job has ended.
        m_bCloseRequested = true;
        event->ignore();
        update();
        return;
    }
    QDialog::closeEvent(event);
}

bool CTypekilnDlg::event(QEvent* event) {
    if (event->type() == ENABLE_BUTTONS_EVENT) {
        OnEnableButtons(0, 0);
        return true;
    }
    return QDialog::event(event);
}

long CTypekilnDlg::OnEnableButtons(std::uintptr_t, std::intptr_t) {
    Button(IDC_CHOOSEFONT)->setEnabled(true);
    Button(IDC_SAVEFONT)->setEnabled(true);
    Button(IDC_FORUM)->setEnabled(true);
    return 0;
}

void CTypekilnDlg::OnOpenForum() {
    // Nothing is shown when no browser takes the address.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(m_settings.strForumUrl)));
}
