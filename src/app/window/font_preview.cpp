/*
 * Turns the model's face names and cell heights into Qt fonts, and registers font files with Qt
 * for this process. A cell font is made by first finding a family Qt has installed and then
 * measuring and correcting its pixel size.
 */
#include "app/window/font_preview.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "font/typeface/face_lookup.h"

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
    // Without a positive height there is nothing to scale to, so the font keeps its default size.
    if (cellHeight <= 0) return font;
    font.setPixelSize(cellHeight);
    // Qt's pixel size is the em; scale it so the cell comes out as asked.
    QFontMetricsF metrics(font);
    qreal cell = metrics.ascent() + metrics.descent();
    if (cell > 0) {
        // Asked for 24, a face whose cell measures 28.8 at 24 pixels gets 24 * 24 / 28.8 = 20.
        // Rounding to whole pixels can leave the cell slightly off.
        int em = static_cast<int>(std::lround(cellHeight * cellHeight / cell));
        font.setPixelSize(em > 0 ? em : 1);
    }
    return font;
}

QFont MakeCellFont(const CellFont& font) {
    return MakeCellHeightFont(ResolveQtFamily(font.strFamily), font.nCellHeight, font.nWeight);
}

QString AddFontFileFace(const std::string& file, const std::string& family) {
    int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
    if (id < 0) return QString();
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QString wanted = QString::fromStdString(family);
    QString known;
    for (const QString& f : families)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) known = f;
    // Also empty when the file loads but none of its families matches the wanted name, ignoring
    // case.
    return known;
}
