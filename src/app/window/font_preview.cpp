#include "app/window/font_preview.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "font/face_lookup.h"

int PreviewPixelHeight(int sizeInTenths) {
    int height = sizeInTenths / 10;
    return height == 10 ? 24 : height;
}

int PreviewWeight(int weight) {
    return weight > 400 ? 550 : 400;
}

QString ResolveQtFamily(const std::string& name) {
    QString wanted = QString::fromStdString(name);
    const QStringList families = QFontDatabase::families();
    auto installed = [&](const QString& family) {
        return families.contains(family, Qt::CaseInsensitive);
    };
    if (installed(wanted)) return wanted;
    for (const std::string& candidate : FaceAliasCandidates(name)) {
        QString family = QString::fromStdString(candidate);
        if (installed(family)) return family;
    }
    return wanted;
}

QFont MakeCellHeightFont(const QString& family, int cellHeight, int weight) {
    QFont font(family);
    font.setStyleStrategy(QFont::PreferQuality);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (cellHeight <= 0) return font;
    font.setPixelSize(cellHeight);
    // Qt's pixel size is the em; scale it so the cell comes out as asked.
    QFontMetricsF metrics(font);
    qreal cell = metrics.ascent() + metrics.descent();
    if (cell > 0) {
        int em = static_cast<int>(std::lround(cellHeight * cellHeight / cell));
        font.setPixelSize(em > 0 ? em : 1);
    }
    return font;
}

QFont MakeDefaultTextFont() {
    return MakeCellHeightFont(ResolveQtFamily(DEFAULT_FACE_NAME), DEFAULT_TEXT_HEIGHT, 400);
}

QFont DialogStartFont(const std::optional<QFont>& previous) {
    QFont font = previous ? *previous : QFont();
    if (!previous) {
        font.setWeight(QFont::Normal);
        font.setItalic(false);
    }
    font.setFamily(ResolveQtFamily(DEFAULT_FACE_NAME));
    font.setPointSize(DIALOG_START_POINTS);
    return font;
}

int SizeInTenths(const QFont& font) {
    if (font.pointSizeF() > 0) return static_cast<int>(std::lround(font.pointSizeF() * 10));
    // A size given in pixels: points at the screen's resolution.
    qreal dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    return static_cast<int>(std::lround(font.pixelSize() * 72.0 * 10 / dpi));
}

std::string FaceNameOf(const QFont& font) {
    QString family = font.family();
    int bracket = family.indexOf(QStringLiteral(" ["));
    if (bracket > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(bracket);
    return family.trimmed().toStdString();
}

QFont MakePreviewFont(const QFont& chosen) {
    return MakeCellHeightFont(chosen.family(), PreviewPixelHeight(SizeInTenths(chosen)),
                              PreviewWeight(chosen.weight()));
}
