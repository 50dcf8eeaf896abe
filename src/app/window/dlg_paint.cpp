// Painting of the main window from its model, and the progress ticker that
// drives it. Painting only reads.
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include "app/model/dialog_template.h"
#include "app/window/typekiln_dlg.h"
#include "support/texts.h"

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

// Every text reaches the screen in the player's script.
QString Qs(const std::string& text) {
    return QString::fromStdString(Localize(DisplayText(text)));
}

QColor ToQColor(Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

}  // namespace

void CTypekilnDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Everything is laid out for the designed size; a smaller screen gets it scaled as one.
    painter.scale(m_dScale, m_dScale);
    // The picture as a brush from the top-left corner, outlined by the
    // default one-pixel black pen.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QBrush(m_background));
    painter.drawRect(0, 0, kBackgroundWidth - 1, kBackgroundHeight - 1);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);

    painter.setFont(m_sampleFont);
    painter.setPen(Qt::white);
    QRect sampleBounds;
    painter.drawText(TextRect(SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                     Qs(SAMPLE_TEXT), &sampleBounds);

    const std::string& coverage = m_model.CoverageNote();
    if (!coverage.empty()) {
        QFont noteFont = font();
        noteFont.setPixelSize(kNotePixelSize);
        painter.setFont(noteFont);
        painter.setPen(kNoteColour);
        painter.drawText(TextRect(SAMPLE_TEXT_LEFT, sampleBounds.bottom() + kNoteGap),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                         Qs(coverage));
    }

    // What the game folder holds, under the button column.
    QFont stateFont = font();
    stateFont.setPixelSize(kNotePixelSize);
    painter.setFont(stateFont);
    painter.setPen(kNoteColour);
    painter.drawText(QRect(STATE_LINE_LEFT, STATE_LINE_TOP, STATE_LINE_RIGHT - STATE_LINE_LEFT,
                           kUnboundedHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                     Qs(m_model.FolderStateLine()));

    ProgressView progress = m_model.Progress();
    int lineHeight = QFontMetrics(m_defaultFont).height();
    painter.setFont(m_defaultFont);
    if (progress.bShown) {
        painter.setPen(ToQColor(progress.colour));
        painter.drawText(TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(progress.strLine));
        if (!progress.strStep.empty()) {
            painter.setPen(kNoteColour);
            painter.drawText(TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(progress.strStep));
        }
        painter.setPen(ToQColor(QUIP_COLOUR));
        for (const ProgressView::Quip& quip : progress.quips) {
            painter.drawText(TextRect(quip.nX, quip.nY),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(quip.strText));
        }
    }
    if (!progress.strWaitNote.empty()) {
        painter.setPen(kWaitColour);
        painter.drawText(TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Qs(progress.strWaitNote));
    }
}

void CTypekilnDlg::StartProgressTicker() {
    // The run flag is looked at before the first pause: a ticker started
    // without it never ticks.
    if (!m_model.TickerRunning()) return;
    m_ticker.start();
}

void CTypekilnDlg::OnProgressTick() {
    if (!m_model.OnTick()) {
        m_ticker.stop();
        return;
    }
    repaint();
}
