// Painting of the main window and the progress ticker that drives it.
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include "app/window/main_state.h"
#include "app/window/progress_display.h"
#include "app/window/typekiln_dlg.h"

namespace {

constexpr int kBackgroundWidth = 1024;
constexpr int kBackgroundHeight = 576;
// No text is clipped: a rectangle's bottom plays no part.
constexpr int kUnboundedHeight = 4096;
constexpr int kNoteGap = 6;
constexpr int kNotePixelSize = 15;
const QColor kNoteColour(220, 220, 220);
const QColor kWaitColour(255, 224, 128);

QRect TextRect(int left, int top) {
    return QRect(left, top, TEXT_RIGHT_EDGE - left, kUnboundedHeight);
}

QString Qs(const std::string& text) {
    return QString::fromStdString(DisplayText(text));
}

}  // namespace

void CTypekilnDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture as a brush from the top-left corner, outlined by the
    // default one-pixel black pen.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QBrush(m_background));
    painter.drawRect(0, 0, kBackgroundWidth - 1, kBackgroundHeight - 1);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);

    QFont textFont = g_fontDefault ? *g_fontDefault : font();
    if (g_bFontChosen && g_fontPreview) textFont = *g_fontPreview;
    painter.setFont(textFont);
    painter.setPen(Qt::white);
    QRect sampleBounds;
    painter.drawText(TextRect(SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                     Qs(SAMPLE_TEXT), &sampleBounds);

    if (!m_strCoverageNote.empty()) {
        QFont noteFont = font();
        noteFont.setPixelSize(kNotePixelSize);
        painter.setFont(noteFont);
        painter.setPen(kNoteColour);
        painter.drawText(TextRect(SAMPLE_TEXT_LEFT, sampleBounds.bottom() + kNoteGap),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                         Qs(m_strCoverageNote));
    }

    std::uint32_t tick = g_nTick;
    QFont defaultFont = g_fontDefault ? *g_fontDefault : font();
    int lineHeight = QFontMetrics(defaultFont).height();
    if (tick != 0) {
        painter.setFont(defaultFont);
        painter.setPen(ProgressColour(tick));
        painter.drawText(TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(ProgressText(tick)));

        std::string step = JobStepLine(g_nJobStep, g_nSheetsDone, g_nSheetsTotal);
        if (!step.empty() && !m_bCloseRequested) {
            painter.setPen(kNoteColour);
            painter.drawText(TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(step));
        }

        painter.setPen(QUIP_COLOUR);
        for (QuipSlot& slot : g_aQuipSlots) {
            if (slot.m_nCount == 0) continue;
            painter.drawText(TextRect(slot.m_nX, slot.m_nY),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             QString::fromUtf8(g_astrQuips[slot.m_nQuip]));
            --slot.m_nCount;
        }
    }
    if (m_bCloseRequested && m_pJob) {
        painter.setFont(defaultFont);
        painter.setPen(kWaitColour);
        painter.drawText(TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(CLOSE_WAITS_TEXT));
    }
}

void CTypekilnDlg::StartProgressTicker() {
    // The flag is looked at before the first pause: a ticker started without
    // it never ticks.
    if (g_bTickerRunning == 0) return;
    m_ticker.start();
}

void CTypekilnDlg::OnProgressTick() {
    if (g_bTickerRunning == 0) {
        m_ticker.stop();
        return;
    }
    std::uint32_t tick = ++g_nTick;
    FeedQuipSlots(tick);
    repaint();
}

void CTypekilnDlg::StopProgress() {
    ClearProgress();
    m_ticker.stop();
    repaint();
}
