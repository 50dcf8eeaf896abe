// Painting of the main window from its model, and the progress ticker that
// drives it. Painting only reads.
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/window/typekiln_dlg.h"
#include "support/texts.h"

namespace {

constexpr int kBackgroundWidth = 1024;
constexpr int kBackgroundHeight = 576;
// No text is clipped: a rectangle's bottom plays no part.
constexpr int kUnboundedHeight = 4096;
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

QFont NoteFont(const QFont& base) {
    QFont note = base;
    note.setPixelSize(kNotePixelSize);
    return note;
}

const QRect kFitNoteRect(NOTES_LEFT, FIT_NOTE_TOP, NOTES_RIGHT - NOTES_LEFT, FIT_NOTE_HEIGHT);
const QRect kCoverageNoteRect(NOTES_LEFT, COVERAGE_NOTE_TOP, NOTES_RIGHT - NOTES_LEFT,
                              COVERAGE_NOTE_BOTTOM - COVERAGE_NOTE_TOP);
constexpr int kNoteFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// `text` wrapped within `rect`, cut short with an ellipsis as little as
// needed for it to stay inside; `bounds` gets where it is drawn.
QString FitIntoRect(const QFont& font, const QRect& rect, const QString& text, QRect* bounds) {
    QFontMetrics metrics(font);
    auto measure = [&](const QString& t) { return metrics.boundingRect(rect, kNoteFlags, t); };
    QRect whole = measure(text);
    if (whole.height() <= rect.height() && whole.width() <= rect.width()) {
        *bounds = whole;
        return text;
    }
    // The longest start of the text that still fits with the ellipsis.
    int fits = 0, tooLong = int(text.size());
    while (tooLong - fits > 1) {
        int middle = (fits + tooLong) / 2;
        QRect r = measure(text.left(middle) + QChar(0x2026));
        if (r.height() <= rect.height() && r.width() <= rect.width()) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    QString shortened = text.left(fits) + QChar(0x2026);
    *bounds = measure(shortened);
    return shortened;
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
    painter.drawText(TextRect(SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                     Qs(SAMPLE_TEXT));
    const LinePicture& sample = m_model.SamplePicture();
    if (sample.nWidth > 0) {
        // The game's own cells, pixel for pixel.
        QImage picture(sample.rgb.data(), int(sample.nWidth), int(sample.nHeight),
                       int(sample.nWidth) * 3, QImage::Format_RGB888);
        painter.drawImage(QPoint(SAMPLE_PICTURE_LEFT, SAMPLE_PICTURE_TOP), picture);
    }

    const QFont noteFont = NoteFont(font());
    painter.setFont(noteFont);
    painter.setPen(kNoteColour);
    for (std::size_t i = 0; i + 1 < FIT_CONTROLS.size(); ++i) {
        painter.drawText(QRect(FIT_LABEL_LEFT, FIT_ROW_TOP + int(i) * FIT_ROW_PITCH,
                               FIT_CONTROL_LEFT - FIT_LABEL_LEFT, FIT_ROW_HEIGHT),
                         Qt::AlignLeft | Qt::AlignVCenter, Qs(FIT_CONTROLS[i].pszLabel));
    }
    if (m_model.FontChosen()) {
        QString fitNote = m_model.AutoFitPending()    ? Qs(AUTO_FIT_MEASURING)
                          : m_model.FitNote().empty() ? Qs(FIT_MEASURING)
                                                      : Qs(m_model.FitNote());
        QRect bounds;
        painter.drawText(kFitNoteRect, kNoteFlags,
                         FitIntoRect(noteFont, kFitNoteRect, fitNote, &bounds));
    }
    const std::string& coverage = m_model.CoverageNote();
    if (!coverage.empty()) {
        QRect bounds;
        painter.drawText(kCoverageNoteRect, kNoteFlags,
                         FitIntoRect(noteFont, kCoverageNoteRect, Qs(coverage), &bounds));
    }

    // What the game folder holds, under the button column.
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

QRect CTypekilnDlg::CoverageNoteBounds() const {
    QRect bounds;
    const std::string& coverage = m_model.CoverageNote();
    if (!coverage.empty()) FitIntoRect(NoteFont(font()), kCoverageNoteRect, Qs(coverage), &bounds);
    return bounds;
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
