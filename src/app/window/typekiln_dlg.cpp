// Start-up of the main window, its keys, its close rule and its buttons.
#include "app/window/typekiln_dlg.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "app/window/dialog_layout.h"
#include "app/window/face_picker_dialog.h"
#include "app/window/font_preview.h"
#include "app/window/message_boxes.h"
#include "app/window/window_job.h"
#include "support/texts.h"

CTypekilnDlg::CTypekilnDlg(const WindowSettings& settings, CMessageBoxes& boxes, QWidget* parent)
    : QDialog(parent),
      m_model(settings),
      m_boxes(boxes),
      m_fontPicker(&PickFontWithOurDialog),
      m_background(QString::fromUtf8(BACKGROUND_RESOURCE)),
      m_hIcon(QString::fromUtf8(ICON_RESOURCE)),
      m_fitScheduler(
          [this](std::function<void()> call) {
              // Dropped with the window, should it go first.
              QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
          },
          [this](const FitResult& result) { OnFitMeasured(result); }) {
    m_aButtons = LayOutMainWindow(*this);
    connect(m_aButtons[0], &QPushButton::clicked, this, [this] { OnChooseFont(); });
    connect(m_aButtons[1], &QPushButton::clicked, this, [this] { OnSaveFont(); });
    connect(m_aButtons[2], &QPushButton::clicked, this, [this] { OnOpenForum(); });
    connect(m_aButtons[3], &QPushButton::clicked, this, [this] { OnFourthButton(); });
    CreateFitControls();
    m_ticker.setInterval(TICK_INTERVAL_MS);
    connect(&m_ticker, &QTimer::timeout, this, [this] { OnProgressTick(); });
    // The picture is painted over the whole window; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTypekilnDlg::~CTypekilnDlg() {
    // Torn down without a close (the application quits during a job): the
    // job is cancelled and stops at its next step, or finishes or rolls back
    // a rewrite under way, before the window goes. How it ended is still
    // told, as at any job's end, in a box without an owner: that the game
    // folder is unchanged, or why it failed.
    m_ticker.stop();
    m_fitScheduler.Stop();
    if (!m_pJob) return;
    m_pJob->Abandon();
    Status result = m_pJob->Result();
    m_pJob.reset();
    JobEnd end = m_model.OnJobFinished(result);
    if (end.message) m_boxes.Show(nullptr, *end.message);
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
    m_defaultFont = MakeCellFont(DefaultTextFont());
    m_sampleFont = m_defaultFont;

    if (std::optional<WindowMessage> failure = m_model.Start()) {
        m_boxes.Show(this, *failure);
        return false;
    }
    m_aButtons[0]->setFocus(Qt::OtherFocusReason);

    const std::string& face = m_model.Settings().strFaceName;
    if (!face.empty()) {
        QFont chosen(ResolveQtFamily(face));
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

void CTypekilnDlg::SyncButtons() {
    for (QPushButton* button : m_aButtons) button->setEnabled(m_model.ButtonsEnabled());
    // Restore, or cancel while a job runs.
    m_aButtons[3]->setText(QString::fromStdString(Localize(m_model.FourthButtonCaption())));
    m_aButtons[3]->setEnabled(m_model.FourthButtonEnabled());
    SyncFitControls();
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
    if (!m_model.RequestClose()) {
        // The window closes itself when the job has ended; meanwhile it says so.
        event->ignore();
        update();
        return;
    }
    QDialog::closeEvent(event);
}

void CTypekilnDlg::OnEnableButtons() {
    m_model.EnableButtons();
    SyncButtons();
}

void CTypekilnDlg::OnOpenForum() {
    // Nothing is shown when no browser takes the address.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(m_model.Settings().strForumUrl)));
}
