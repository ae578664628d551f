// How the window looks where a user could misread it: every caption shows whole, the frames carry their
// captions in the frame line with every control inside and clear of it, and the readouts are legible
// while they still look disabled. Registered twice: at 96 dpi, and at a device pixel ratio of 2.
#include "WindowTestSupport.h"

#include "ColorContrast.h"
#include "ReadoutBox.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextLayout>

#include <array>
#include <cmath>

using namespace corvane;

using namespace support;

namespace {

// The pixels of `image` (device pixels) that differ from `ground`, as a rectangle in logical pixels.
QRectF inkBounds(const QImage& image, QColor ground, qreal ratio)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground.rgb()) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return QRectF();
    return QRectF(left / ratio, top / ratio, (right - left + 1) / ratio, (bottom - top + 1) / ratio);
}

// Why the label's text does not show whole, or nothing. The text is laid out as the label lays it out
// (one line, or wrapped at the label's width), and also painted by a twin of the label with room to spare,
// whose ink must lie where the real label has room.
QString labelOverflow(QLabel* label)
{
    const QRect room = label->contentsRect();
    const QFontMetricsF metrics(label->font());
    if (!label->wordWrap()) {
        if (metrics.horizontalAdvance(label->text()) > room.width())
            return QStringLiteral("%1 wide in %2")
                .arg(metrics.horizontalAdvance(label->text()))
                .arg(room.width());
        if (metrics.height() > room.height())
            return QStringLiteral("%1 high in %2").arg(metrics.height()).arg(room.height());
    } else {
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal bottom = 0;
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            if (line.naturalTextWidth() > room.width())
                return QStringLiteral("line %1 is %2 wide in %3")
                    .arg(lines)
                    .arg(line.naturalTextWidth())
                    .arg(room.width());
            // Lines follow each other at the font's line spacing; the last ends at its descent.
            bottom = lines * metrics.lineSpacing() + metrics.ascent() + metrics.descent();
            ++lines;
        }
        layout.endLayout();
        if (bottom > room.height())
            return QStringLiteral("%1 lines need %2 in %3").arg(lines).arg(bottom).arg(room.height());
    }

    QLabel twin(label->text());
    twin.setFont(label->font());
    twin.setAlignment(label->alignment());
    twin.setWordWrap(label->wordWrap());
    QPalette colours = twin.palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    twin.setPalette(colours);
    twin.setAutoFillBackground(true);
    // As wide as the label when it wraps there, wider otherwise; always taller.
    twin.resize(label->wordWrap() ? room.width() : room.width() + 40, room.height() + 40);
    const QImage image = twin.grab().toImage();
    const QRectF ink = inkBounds(image, Qt::white, image.devicePixelRatio());
    if (!QRectF(QPointF(0, 0), QSizeF(room.size())).contains(ink))
        return QStringLiteral("ink at %1,%2 %3x%4 in %5x%6")
            .arg(ink.x())
            .arg(ink.y())
            .arg(ink.width())
            .arg(ink.height())
            .arg(room.width())
            .arg(room.height());
    return QString();
}

QString buttonOverflow(QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetricsF metrics(button->font());
    if (metrics.horizontalAdvance(button->text()) > room.width() || metrics.height() > room.height())
        return QStringLiteral("%1 x %2 in %3 x %4")
            .arg(metrics.horizontalAdvance(button->text()))
            .arg(metrics.height())
            .arg(room.width())
            .arg(room.height());
    return QString();
}

// The options QGroupBox paints itself with.
QStyleOptionGroupBox frameOption(QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.features = QStyleOptionFrame::None;
    return option;
}

QRect subControl(QGroupBox* box, QStyle::SubControl which)
{
    const QStyleOptionGroupBox option = frameOption(box);
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, which, box);
}

QColor pixel(const QImage& image, QPoint logical)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(logical.x() * ratio), int(logical.y() * ratio));
}

} // namespace

class tst_Looks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { m_window.reset(); }

    void contrastMeasure_data();
    void contrastMeasure();
    void luminanceOfEveryChannelValue();
    void captionsShowWhole();
    void axisLabelsKeepTheirPlaces();
    void framesCarryTheirCaptionsInTheLine_data();
    void framesCarryTheirCaptionsInTheLine();
    void readoutsLegibleAndDisabled_data();
    void readoutsLegibleAndDisabled();

private:
    QTemporaryDir m_dir;
    QString m_rom;
    std::unique_ptr<Form1> m_window;
};

void tst_Looks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_rom = writeFixture(m_dir, QStringLiteral("game.nes"), gameRom());
    qInfo("device pixel ratio %g", qApp->devicePixelRatio());
}

void tst_Looks::init()
{
    m_window = loadedWindow(m_rom);
    QVERIFY(m_window);
}

void tst_Looks::contrastMeasure_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same grey") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
    // The guidelines' own examples: #767676 is the palest grey on white that passes, #777777 fails.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("pure blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
}

void tst_Looks::contrastMeasure()
{
    QFETCH(QColor, text);
    QFETCH(QColor, ground);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(ColorContrast::ratio(text, ground) - ratio) < 0.01,
             qPrintable(QString::number(ColorContrast::ratio(text, ground))));
    // The first colour from a pale grey towards black that reaches 4.5:1 on white.
    const QColor legible = ColorContrast::legibleOn(Qt::white, QColor(0xC0, 0xC0, 0xC0), Qt::black);
    QVERIFY(ColorContrast::ratio(legible, Qt::white) >= ColorContrast::LegibleText);
    QVERIFY(ColorContrast::ratio(legible, Qt::white) < 5.0); // no darker than it needs to be
}

// The sRGB curve as the guidelines write it, with the library's power, against the measure's own for every
// value a channel can take, each channel alone.
void tst_Looks::luminanceOfEveryChannelValue()
{
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (int v = 0; v < 256; ++v) {
        const std::array<std::pair<QColor, double>, 3> channels{{{QColor(v, 0, 0), 0.2126 * linear(v)},
                                                                 {QColor(0, v, 0), 0.7152 * linear(v)},
                                                                 {QColor(0, 0, v), 0.0722 * linear(v)}}};
        for (const auto& [colour, expected] : channels)
            QVERIFY2(std::abs(ColorContrast::luminance(colour) - expected) <= 1e-15,
                     qPrintable(colour.name()));
    }
}

// Every caption of the window: the labels (digits and axis labels included), the buttons in both
// captions of the view switch, the frames' captions and the About panel's texts.
void tst_Looks::captionsShowWhole()
{
    QStringList cut;
    auto check = [&cut](QWidget* widget, const QString& why) {
        if (!why.isEmpty())
            cut << QStringLiteral("%1 \"%2\": %3")
                       .arg(widget->objectName(),
                            qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                            : qobject_cast<QAbstractButton*>(widget)
                                ? qobject_cast<QAbstractButton*>(widget)->text()
                                : QString(),
                            why);
    };
    int labels = 0;
    for (QLabel* label : m_window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue; // the banner is a picture
        ++labels;
        check(label, labelOverflow(label));
    }
    QVERIFY(labels >= 8); // "X-Axis:", "Y-Axis:", the switch's label, four digits, the headline

    auto* view = m_window->findChild<QPushButton*>(QStringLiteral("Command3"));
    QVERIFY(view);
    for (int caption = 0; caption < 2; ++caption) {
        for (QPushButton* button : m_window->findChildren<QPushButton*>())
            check(button, buttonOverflow(button));
        QTest::mouseClick(view, Qt::LeftButton); // "(NTSC)", then "(PAL)"
    }
    QCOMPARE(view->text(), QStringLiteral("(NTSC)"));

    for (QGroupBox* box : m_window->findChildren<QGroupBox*>()) {
        const QRect caption = subControl(box, QStyle::SC_GroupBoxLabel);
        // In whole pixels, as the style lays the caption out.
        const QFontMetrics metrics(box->font());
        if (!box->rect().contains(caption) || metrics.horizontalAdvance(box->title()) > caption.width() ||
            metrics.height() > caption.height())
            check(box, QStringLiteral("caption in %1,%2 %3x%4")
                           .arg(caption.x())
                           .arg(caption.y())
                           .arg(caption.width())
                           .arg(caption.height()));
    }

    for (QTextEdit* text : m_window->findChildren<QTextEdit*>()) {
        const QSizeF needed(text->document()->idealWidth(), text->document()->size().height());
        const QSize room = text->viewport()->size();
        if (needed.width() > room.width() || needed.height() > room.height())
            check(text, QStringLiteral("%1 x %2 in %3 x %4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height()));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// Whole by their font, not by growing: the labels keep the places and sizes they have.
void tst_Looks::axisLabelsKeepTheirPlaces()
{
    auto* y = m_window->findChild<QLabel*>(QStringLiteral("Label2"));
    auto* x = m_window->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(x && y);
    QCOMPARE(y->geometry(), QRect(184, 16, 33, 17));
    QCOMPARE(x->geometry(), QRect(184, 48, 33, 17));
    // The window's font, only narrower: same family and size as the label beside the view switch.
    auto* other = m_window->findChild<QLabel*>(QStringLiteral("Label7"));
    for (QLabel* label : {x, y}) {
        QCOMPARE(label->font().family(), other->font().family());
        QCOMPARE(label->font().pointSizeF(), other->font().pointSizeF());
        QCOMPARE(QFontMetricsF(label->font()).height(), QFontMetricsF(other->font()).height());
    }
}

void tst_Looks::framesCarryTheirCaptionsInTheLine_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QRect>("place");
    QTest::newRow("Misc.") << QStringLiteral("Frame4") << QRect(8, 248, 257, 81);
    QTest::newRow("Other Objects") << QStringLiteral("Frame2") << QRect(270, 8, 161, 169);
    QTest::newRow("Characters") << QStringLiteral("Frame1") << QRect(270, 184, 161, 145);
}

void tst_Looks::framesCarryTheirCaptionsInTheLine()
{
    QFETCH(QString, frame);
    QFETCH(QRect, place);
    auto* box = m_window->findChild<QGroupBox*>(frame);
    QVERIFY(box);
    QCOMPARE(box->geometry(), place);

    const QRect line = subControl(box, QStyle::SC_GroupBoxFrame);
    const QRect caption = subControl(box, QStyle::SC_GroupBoxLabel);
    // The frame line, 2 pixels of etched line along the top of `line`, runs through the caption's middle.
    constexpr int LineWidth = 2;
    QVERIFY2(std::abs(line.top() + 0.5 - (caption.top() + caption.height() / 2.0)) <= 1.0,
             qPrintable(QStringLiteral("line at %1, caption %2 to %3")
                            .arg(line.top())
                            .arg(caption.top())
                            .arg(caption.bottom())));
    QVERIFY(caption.top() < line.top() && caption.bottom() > line.top() + LineWidth - 1);
    QVERIFY(caption.left() > line.left() + LineWidth);

    // Every control placed in the frame lies inside it, below its line and clear of its sides.
    const QRect inside = line.adjusted(LineWidth, LineWidth, -LineWidth, -LineWidth);
    int children = 0;
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        ++children;
        QVERIFY2(inside.contains(child->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, inside the line %6,%7 to %8,%9")
                                .arg(child->objectName())
                                .arg(child->x())
                                .arg(child->y())
                                .arg(child->width())
                                .arg(child->height())
                                .arg(inside.left())
                                .arg(inside.top())
                                .arg(inside.right())
                                .arg(inside.bottom())));
        // Only the frame is drawn the classic way; the controls keep the window's style.
        QCOMPARE(child->style(), QApplication::style());
    }
    QVERIFY(children >= 6);

    // As painted: the line's dark top row runs left and right of the caption and stops for it.
    const QImage image = box->grab().toImage();
    const QRgb dark = box->palette().color(QPalette::Dark).rgb();
    const QRgb ground = box->palette().color(QPalette::Window).rgb();
    QCOMPARE(pixel(image, QPoint(line.left() + LineWidth + 1, line.top())).rgb(), dark);
    QCOMPARE(pixel(image, QPoint(caption.right() + 3, line.top())).rgb(), dark);
    QCOMPARE(pixel(image, QPoint(line.right() - LineWidth - 1, line.top())).rgb(), dark);
    // The caption's box ends in a space's width of ground, where the line would otherwise run.
    QCOMPARE(pixel(image, QPoint(caption.right() - 1, line.top())).rgb(), ground);
}

void tst_Looks::readoutsLegibleAndDisabled_data()
{
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("text");
    QTest::newRow("X, three wide digits") << QStringLiteral("Text2") << QStringLiteral("255");
    QTest::newRow("Y, narrow digits") << QStringLiteral("Text3") << QStringLiteral("111");
}

void tst_Looks::readoutsLegibleAndDisabled()
{
    QFETCH(QString, readout);
    QFETCH(QString, text);
    auto* box = m_window->findChild<ReadoutBox*>(readout);
    QVERIFY(box);
    box->setText(text);
    const QColor ground = box->groundColor();
    const QColor ink = box->textColor();
    QVERIFY2(ColorContrast::ratio(ink, ground) >= ColorContrast::LegibleText,
             qPrintable(QString::number(ColorContrast::ratio(ink, ground))));

    // Disabled to the eye: a grey ground, not the white of a box one can type into; a text paler than the
    // window's own; a sunken border, dark above and left, light below and right.
    const QPalette& colours = box->palette();
    QVERIFY(std::max({ground.red(), ground.green(), ground.blue()}) -
                std::min({ground.red(), ground.green(), ground.blue()}) <=
            8);
    QVERIFY(ground != colours.color(QPalette::Active, QPalette::Base));
    QVERIFY(ColorContrast::ratio(ink, ground) <
            ColorContrast::ratio(colours.color(QPalette::Active, QPalette::WindowText), ground));
    QVERIFY(!box->isEnabled());

    const QImage image = box->grab().toImage();
    const QRect rect = box->rect();
    QVERIFY(ColorContrast::luminance(pixel(image, rect.topLeft())) <
            ColorContrast::luminance(pixel(image, rect.bottomRight())));
    QCOMPARE(pixel(image, QPoint(2, rect.bottom() - 2)).rgb(), ground.rgb());
    // As painted: the text's strongest pixels reach the contrast, antialiasing and all.
    double strongest = 1;
    const qreal ratio = image.devicePixelRatio();
    for (int y = int(3 * ratio); y < int((rect.height() - 3) * ratio); ++y)
        for (int x = int(3 * ratio); x < int((rect.width() - 3) * ratio); ++x)
            strongest = std::max(strongest, ColorContrast::ratio(image.pixelColor(x, y), ground));
    QVERIFY2(strongest >= ColorContrast::LegibleText, qPrintable(QString::number(strongest)));
}

QTEST_MAIN(tst_Looks)
#include "tst_looks.moc"
