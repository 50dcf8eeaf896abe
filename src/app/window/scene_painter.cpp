// The scene drawn with Qt: texts measured with the window's fonts, then
// drawn item by item. Painting only reads.
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "app/window/font_preview.h"
#include "app/window/typekiln_dlg.h"

namespace {

// Room enough for any text the window draws.
constexpr int kUnbounded = 1 << 14;

int TextFlags(bool wrap) {
    return Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
}

QRect ToQRect(const SceneRect& r) {
    return QRect(r.nLeft, r.nTop, r.nWidth, r.nHeight);
}

}  // namespace

const QFont& CTypekilnDlg::SceneQFont(SceneFont font) const {
    switch (font) {
        case SceneFont::kSample:
            return m_sampleFont;
        case SceneFont::kNote:
            return m_noteFont;
        default:
            return m_defaultFont;
    }
}

WindowScene CTypekilnDlg::Scene() const {
    // Made when the model's sample font changes, never for every paint.
    CellFont sample = m_controller.Model().SampleFont();
    if (!(sample == m_sampleCell) || m_sampleFont.family().isEmpty()) {
        m_sampleCell = sample;
        m_sampleFont = MakeCellFont(sample);
    }
    return m_controller.Scene([this](SceneFont font, const std::string& text, int wrapWidth) {
        QFontMetrics metrics(SceneQFont(font));
        QRect bounds =
            metrics.boundingRect(QRect(0, 0, wrapWidth > 0 ? wrapWidth : kUnbounded, kUnbounded),
                                 TextFlags(wrapWidth > 0), QString::fromStdString(text));
        return SceneSize{bounds.width(), bounds.height()};
    });
}

void CTypekilnDlg::paintEvent(QPaintEvent*) {
    const WindowScene scene = Scene();
    QPainter painter(this);
    // Everything is laid out for the designed size; a smaller screen gets it scaled as one.
    painter.scale(m_dScale, m_dScale);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const SceneItem& item : scene.items) {
        switch (item.kind) {
            case SceneItem::Kind::kBackground:
                // The picture as a brush from the top-left corner, outlined
                // by the default one-pixel black pen.
                painter.setPen(QPen(Qt::black, 0));
                painter.setBrush(QBrush(m_background));
                painter.drawRect(item.rect.nLeft, item.rect.nTop, item.rect.nWidth - 1,
                                 item.rect.nHeight - 1);
                painter.setBrush(Qt::NoBrush);
                break;
            case SceneItem::Kind::kPicture: {
                // The game's own cells, pixel for pixel.
                const LinePicture& p = scene.picture;
                QImage picture(p.rgb.data(), int(p.nWidth), int(p.nHeight), int(p.nWidth) * 3,
                               QImage::Format_RGB888);
                painter.drawImage(QPoint(item.rect.nLeft, item.rect.nTop), picture);
                break;
            }
            case SceneItem::Kind::kText:
                painter.setFont(SceneQFont(item.font));
                painter.setPen(QColor(item.colour.r, item.colour.g, item.colour.b));
                painter.drawText(ToQRect(item.rect), TextFlags(false) | Qt::TextDontClip,
                                 QString::fromStdString(item.strText));
                break;
            case SceneItem::Kind::kFocus:
                painter.setPen(QPen(QColor(item.colour.r, item.colour.g, item.colour.b), 1));
                painter.drawRect(item.rect.nLeft, item.rect.nTop, item.rect.nWidth - 1,
                                 item.rect.nHeight - 1);
                break;
            case SceneItem::Kind::kControl:
                break;
        }
    }
}
