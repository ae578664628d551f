// corvane_contact_sheet OUTPUT.png
//
// Draws every picture of the editor at 4x, nearest neighbour, into one PNG: the pictures with a
// transparent entry twice, on the palette tiles' blue (#0000FF) and on the canvas's black, so that
// what shows through can be seen; the fully opaque banner and canvas background once.
#include "PictureSet.h"

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>

using namespace corvane;

namespace {

constexpr int Scale = 4;
constexpr int Gap = 12;
constexpr int Margin = 16;
constexpr int LabelHeight = 18;
// Only the width is fixed; the height follows from the rows that main lays out.
constexpr int SheetWidth = 1720;

struct Entry
{
    QString label;
    // Refers to the picture without owning it, so the image must outlive the entry.
    const QImage& image;
};

// Looks at the colour table, not at the pixels: an entry counts even if no pixel uses it, and a
// picture without a table gives false.
bool hasTransparentEntry(const QImage& image)
{
    const QList<QRgb> colours = image.colorTable();
    return std::any_of(colours.begin(), colours.end(), [](QRgb c) { return qAlpha(c) < 255; });
}

// Must agree with what drawCell paints, because main places the cells by this size. A 32 x 32
// picture with a transparent entry takes 2 * 128 + 12 = 268 by 18 + 128 = 146.
QSize cellSize(const Entry& entry)
{
    const QSize picture = entry.image.size() * Scale;
    const int grounds = hasTransparentEntry(entry.image) ? 2 : 1;
    return {grounds * picture.width() + (grounds - 1) * Gap, LabelHeight + picture.height()};
}

void drawCell(QPainter& painter, const Entry& entry, QPoint at)
{
    const QImage& image = entry.image;
    const QSize picture = image.size() * Scale;
    painter.setPen(Qt::black);
    // The extra 200 pixels keep a label from being cut off at the width of a small picture.
    painter.drawText(QRect(at.x(), at.y(), cellSize(entry).width() + 200, LabelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1  %2 x %3").arg(entry.label).arg(image.width()).arg(image.height()));
    QList<QColor> grounds = {QColor(0x00, 0x00, 0xFF)};
    if (hasTransparentEntry(image))
        grounds.append(QColor(0x00, 0x00, 0x00));
    int x = at.x();
    for (const QColor& ground : grounds) {
        const QRect target(QPoint(x, at.y() + LabelHeight), picture);
        painter.fillRect(target, ground);
        painter.drawImage(target, image);
        x += picture.width() + Gap;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing is shown on a screen, so no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is built, since that takes Qt's own options out of argc
    // and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane_contact_sheet OUTPUT.png\n");
        return 2;
    }

    const QList<Entry> entries = {
        {QStringLiteral("SpriteImage 0"), PictureSet::SpriteImage(0)},
        {QStringLiteral("SpriteImage 1"), PictureSet::SpriteImage(1)},
        {QStringLiteral("SpriteImage 2"), PictureSet::SpriteImage(2)},
        {QStringLiteral("SpriteImage 3"), PictureSet::SpriteImage(3)},
        {QStringLiteral("CursorImage"), PictureSet::CursorImage()},
        {QStringLiteral("BoxImage"), PictureSet::BoxImage()},
        {QStringLiteral("BoxIcon"), PictureSet::BoxIcon()},
        {QStringLiteral("ClassTitleImage"), PictureSet::ClassTitleImage()},
        {QStringLiteral("ClassTitleTile"), PictureSet::ClassTitleTile()},
        {QStringLiteral("NameFieldImage"), PictureSet::NameFieldImage()},
        {QStringLiteral("NameFieldTile"), PictureSet::NameFieldTile()},
        {QStringLiteral("TitleBanner"), PictureSet::TitleBanner()},
        {QStringLiteral("CanvasBackground"), PictureSet::CanvasBackground()},
    };

    // Lay the cells out in rows, left to right.
    QList<QPoint> places;
    int x = Margin;
    int y = Margin;
    int rowHeight = 0;
    for (const Entry& entry : entries) {
        const QSize size = cellSize(entry);
        // A cell must end by 1720 - 16 = 1704 or it starts a new row. The first cell of a row is
        // exempt, so one that is too wide does not leave an empty row above it.
        if (x > Margin && x + size.width() > SheetWidth - Margin) {
            x = Margin;
            y += rowHeight + Gap * 2;
            rowHeight = 0;
        }
        // One place per entry in the same order; the drawing loop pairs them by index.
        places.append(QPoint(x, y));
        x += size.width() + Gap * 3;
        rowHeight = std::max(rowHeight, size.height());
    }

    // Created only after the layout, when y and rowHeight give the bottom of the last row.
    QImage sheet(SheetWidth, y + rowHeight + Margin, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the gaps and margins need this fill.
    sheet.fill(QColor(0xC8, 0xC8, 0xC8));
    QPainter painter(&sheet);
    QFont font = painter.font();
    // Set in pixels so that the text fits LabelHeight whatever the font resolution.
    font.setPixelSize(13);
    painter.setFont(font);
    for (qsizetype i = 0; i < entries.size(); ++i)
        drawCell(painter, entries[i], places[i]);
    // Finishes the drawing before the image is saved.
    painter.end();

    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "corvane_contact_sheet: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
