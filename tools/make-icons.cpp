// corvane_make_icons [--check] APP_ID OUTPUT_DIR MASTER.xpm...
//
// Draws the application icon at every hicolor size from its pixel-map masters and writes
// OUTPUT_DIR/<n>x<n>/apps/APP_ID.png. Each size comes from the largest master whose edge divides it,
// scaled by that whole factor with nearest neighbour, so every master pixel stays a sharp square and
// no size is a blurred or unevenly stretched copy of another.
//
// With --check nothing is written: the PNGs in OUTPUT_DIR are compared pixel by pixel with what would
// be drawn, and any missing or differing one fails, so a master edited without remaking the PNGs shows.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr std::array<int, 7> HicolorSizes = {16, 24, 32, 48, 64, 128, 256};

void complain(const QString& message)
{
    std::fprintf(stderr, "corvane_make_icons: %s\n", qPrintable(message));
}

std::optional<QImage> loadMaster(const QString& path)
{
    QImage image(path, "XPM");
    if (image.isNull()) {
        complain(QStringLiteral("cannot read %1 as XPM").arg(path));
        return std::nullopt;
    }
    if (image.width() != image.height()) {
        complain(
            QStringLiteral("%1 is %2 x %3, not square").arg(path).arg(image.width()).arg(image.height()));
        return std::nullopt;
    }
    if (image.format() != QImage::Format_Indexed8) {
        complain(QStringLiteral("%1 has too many colours for an indexed picture").arg(path));
        return std::nullopt;
    }
    return image;
}

// The master the size is drawn from: the largest whose edge divides it.
const QImage* masterFor(const QList<QImage>& masters, int size)
{
    const QImage* best = nullptr;
    for (const QImage& master : masters) {
        if (size % master.width() == 0 && (best == nullptr || master.width() > best->width()))
            best = &master;
    }
    return best;
}

// Kept indexed with the master's palette: the PNG stays small and holds exactly the master's colours.
QImage scaledUp(const QImage& master, int factor)
{
    QImage image(master.size() * factor, QImage::Format_Indexed8);
    image.setColorTable(master.colorTable());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, master.pixelIndex(x / factor, y / factor));
    }
    return image;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool check = !args.isEmpty() && args.first() == u"--check";
    if (check)
        args.removeFirst();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: corvane_make_icons [--check] APP_ID OUTPUT_DIR MASTER.xpm...\n");
        return 2;
    }
    const QString appId = args.takeFirst();
    const QDir outputDir(args.takeFirst());

    QList<QImage> masters;
    for (const QString& path : args) {
        std::optional<QImage> master = loadMaster(path);
        if (!master)
            return 1;
        masters.append(*master);
    }

    int failures = 0;
    for (int size : HicolorSizes) {
        const QImage* master = masterFor(masters, size);
        if (master == nullptr) {
            complain(QStringLiteral("no master divides %1 px").arg(size));
            return 1;
        }
        const QImage icon = scaledUp(*master, size / master->width());
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = outputDir.filePath(QStringLiteral("%1/%2.png").arg(dir, appId));

        if (check) {
            const QImage existing(path, "PNG");
            if (existing.isNull()) {
                complain(QStringLiteral("%1 is missing or unreadable").arg(path));
                ++failures;
            } else if (!samePixels(existing, icon)) {
                complain(QStringLiteral("%1 differs from its %2 px master").arg(path).arg(master->width()));
                ++failures;
            }
            continue;
        }

        if (!outputDir.mkpath(dir)) {
            complain(QStringLiteral("cannot make %1").arg(outputDir.filePath(dir)));
            return 1;
        }
        QImageWriter writer(path, "PNG");
        if (!writer.write(icon)) {
            complain(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
            return 1;
        }
        std::printf("%s (%d px master x %d)\n", qPrintable(QFileInfo(path).filePath()), master->width(),
                    size / master->width());
    }
    return failures == 0 ? 0 : 1;
}
