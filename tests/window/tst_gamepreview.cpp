// The preview through the editor: docked beside it by Game > Preview, drawn from the loaded
// ROM (synthetic ones, built here), following every drag step, undo and Load at once, the selection's
// cursor and the view switch; its zoom, warnings, refusals, pointer readout and saved pictures.
#include "FaultyCalls.h"
#include "FileAccessAsNobody.h"
#include "ModalAnswer.h"
#include "SmallDisk.h"
#include "SystemText.h"
#include "WindowTestSupport.h"

#include "GamePreview.h"
#include "LayoutDocument.h"
#include "LoadedGame.h"
#include "NameField.h"
#include "NamePanel.h"
#include "NesPalette.h"
#include "PaletteTile.h"
#include "PartyScreenRenderer.h"
#include "PreviewDock.h"
#include "PreviewPicture.h"
#include "ScreenCanvas.h"
#include "SyntheticNameInput.h"
#include "SyntheticRom.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

#include <grp.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace support;

namespace {

QByteArray bytesOf(const synthetic::Rom& rom)
{
    return QByteArray(reinterpret_cast<const char*>(rom.bytes.data()), qsizetype(rom.bytes.size()));
}

QRgb nes(int index)
{
    return 0xFF000000u | NesPalette::colours()[std::size_t(index)];
}

constexpr int BoxOfCharacter1 = 8;

// The picture as it should look at its zoom: the game's pixels enlarged, the overscan bars over them, and
// the selected object's frame over both, drawn whole with QPainter.
QImage wholePicture(const GamePreview& preview)
{
    const PreviewPicture& view = *preview.picture();
    const int z = view.zoom();
    const QImage game = preview.screenImage();
    QImage picture = game.scaled(game.size() * z, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    if (view.overscanShown()) {
        const int lines = NesScreen::OverscanLines * z;
        painter.fillRect(QRect(0, 0, picture.width(), lines), QColor(0x40, 0x40, 0x40, 0xC0));
        painter.fillRect(QRect(0, picture.height() - lines, picture.width(), lines),
                         QColor(0x40, 0x40, 0x40, 0xC0));
    }
    if (!view.outline().isNull()) {
        const QRect frame =
            QRect(view.outline().topLeft() * z, view.outline().size() * z).adjusted(-1, -1, 0, 0);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 0, Qt::DashLine));
        painter.drawRect(frame);
    }
    return picture;
}

// Where `whole` differs from what the window's backing store holds where the picture is seen (it may
// scroll, or lie partly under a scroll bar): a null rectangle where nowhere.
QRect differenceOnTheScreen(Form1& window, const PreviewPicture& picture, const QImage& whole)
{
    for (const QRect& part : picture.visibleRegion()) {
        const QPoint at = picture.mapTo(&window, part.topLeft());
        const QImage stored = window.screen()
                                  ->grabWindow(window.winId(), at.x(), at.y(), part.width(), part.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        if (stored != whole.copy(part))
            return part;
    }
    return QRect();
}

} // namespace

class tst_GamePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openedBesideTheEditor();
    void liveAfterADragAnUndoAndALoad();
    void secondLoadNeverMixesTheRoms();
    void cursorOfTheSelectedObjectsCharacter_data();
    void cursorOfTheSelectedObjectsCharacter();
    void followsTheViewSwitch();
    void zoom_data();
    void zoom();
    void stepsPaintWhatAWholePaintShows_data();
    void stepsPaintWhatAWholePaintShows();
    void warningsUnderThePicture();
    void floodOfWarningsKeepsTheWindow();
    void refusalInOneSentence_data();
    void refusalInOneSentence();
    void fileGoneSinceTheLoad();
    void oneOpenOfTheFilePerLoad();
    void pointerReadout_data();
    void pointerReadout();
    void savePicture_data();
    void savePicture();
    void savePictureThroughTheDialog();
    void savePictureFaults_data();
    void savePictureFaults();
    void savePictureOnAFullDisk();
    void savePictureOverWhatItMustNotLose_data();
    void savePictureOverWhatItMustNotLose();
    void everyControlIsNamed();

private:
    QString fixture(const QString& name, const QByteArray& bytes) { return writeFixture(m_dir, name, bytes); }
    // Ctrl+G in the editor's window while the view is not shown; at 2x, which the pixels below assume
    // (the start takes what fits on the offscreen platform's small screen).
    GamePreview* openPreview()
    {
        if (!m_window->preview() || !m_window->preview()->isVisible())
            toggleWithCtrlG();
        if (m_window->preview())
            m_window->preview()->setZoom(2);
        return m_window->preview();
    }
    void closePreview()
    {
        if (m_window->preview() && m_window->preview()->isVisible())
            toggleWithCtrlG();
    }
    void toggleWithCtrlG()
    {
        QApplication::setActiveWindow(m_window.get());
        QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+G")));
    }
    QImage shown() const { return m_window->preview()->picture()->grab().toImage(); }
    void drag(QPoint from, const QList<QPoint>& through, const std::function<void()>& afterEachStep);

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
    QString m_rom;
};

void tst_GamePreview::init()
{
    m_rom = fixture(QStringLiteral("synthetic.nes"), bytesOf(synthetic::makeSyntheticRom()));
    m_window = loadedWindow(m_rom);
    QVERIFY(m_window);
}

void tst_GamePreview::cleanup()
{
    m_window.reset();
}

void tst_GamePreview::drag(QPoint from, const QList<QPoint>& through,
                           const std::function<void()>& afterEachStep)
{
    ScreenCanvas* canvas = m_window->canvas();
    pressAt(*m_window, canvas, from);
    afterEachStep();
    for (const QPoint& at : through) {
        QTest::mouseMove(m_window->windowHandle(), inWindow(*m_window, canvas, at));
        afterEachStep();
    }
    releaseAt(*m_window, canvas, through.isEmpty() ? from : through.last());
}

void tst_GamePreview::openedBesideTheEditor()
{
    QVERIFY(!m_window->preview());
    auto* action = m_window->findChild<QAction*>(QStringLiteral("Preview"));
    QVERIFY(action->isCheckable());
    QVERIFY(!action->isChecked());
    const QRect editorBefore(m_window->editor()->mapTo(m_window.get(), QPoint(0, 0)),
                             m_window->editor()->size());
    toggleWithCtrlG();
    GamePreview* preview = m_window->preview();
    QVERIFY(preview);
    QVERIFY(action->isChecked());
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCoreApplication::processEvents();
    // Docked in the editor's window, on the right, and no window of its own.
    QVERIFY(!preview->isWindow());
    QCOMPARE(preview->window(), m_window.get());
    QCOMPARE(m_window->dockWidgetArea(m_window->previewDock()), Qt::RightDockWidgetArea);
    QVERIFY(!m_window->previewDock()->isFloating());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(preview->hasPicture());
    // The editor where it was, as large as it was, and the view right of it.
    QCOMPARE(QRect(m_window->editor()->mapTo(m_window.get(), QPoint(0, 0)), m_window->editor()->size()),
             editorBefore);
    QVERIFY(m_window->previewDock()->geometry().left() > m_window->centralWidget()->geometry().right());
    // The largest whole zoom, 2x at most, at which the window fits the screen; the whole picture shown.
    const QRect room = m_window->screen()->availableGeometry();
    QVERIFY(m_window->frameGeometry().width() <= room.width() || preview->zoom() == 1);
    const int zoom = preview->zoom();
    QCOMPARE(preview->findChild<QSpinBox*>(QStringLiteral("previewZoom"))->value(), zoom);
    QVERIFY(zoom == 2 || m_window->frameGeometry().width() + 256 + 4 > room.width() ||
            m_window->frameGeometry().height() + 240 + 4 > room.height());
    QCOMPARE(preview->picture()->size(), QSize(256 * zoom, 240 * zoom));
    QVERIFY(preview->picture()->visibleRegion().boundingRect().size() == preview->picture()->size());
    preview->setZoom(2);
    QCOMPARE(preview->picture()->size(), QSize(512, 480));
    // The planted backdrop between the boxes, painted 2 x 2.
    const QImage picture = shown();
    QCOMPARE(picture.pixel(2 * 128, 2 * 120), nes(synthetic::planted::SpritePalettes[0]));
    QCOMPARE(m_window->findChildren<GamePreview*>().size(), 1);
    // The editor keeps working beside it.
    m_window->document()->setPosition(0, {80, 80});
    QCOMPARE(m_window->screenLayout().positions[0], (CanvasPosition{80, 80}));
    // Hidden and shown again, it shows what changed meanwhile: the same view, not a second one.
    closePreview();
    QVERIFY(!action->isChecked());
    QVERIFY(preview->isHidden() || !preview->isVisible());
    m_window->document()->setPosition(BoxOfCharacter1, {72, 80});
    QCOMPARE(openPreview(), preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->frame().backgroundOwner(72, 80), BoxOfCharacter1);
    QCOMPARE(m_window->findChildren<GamePreview*>().size(), 1);
    // Its close box is the same as unticking the menu's entry.
    m_window->previewDock()->close();
    QVERIFY(!action->isChecked());
    QVERIFY(!preview->isVisible());
}

void tst_GamePreview::liveAfterADragAnUndoAndALoad()
{
    GamePreview* preview = openPreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    clickAt(*m_window, m_window->tile(BoxOfCharacter1), QPoint(3, 3));
    // The box of character 1 stands where the preview shows it after every step of the drag, painted.
    int steps = 0;
    auto boxShownWhereItIs = [&] {
        QCoreApplication::processEvents();
        const CanvasPosition at = m_window->screenLayout().positions[BoxOfCharacter1];
        // A press puts the corner at the pointer; the table holds it as whole tiles.
        const int x = 8 * qRound(at.x / 8.0), y = 8 * qRound(at.y / 8.0);
        QCOMPARE(preview->frame().backgroundOwner(x, y), BoxOfCharacter1);
        // Its top left tile's pixel (3, 3) in the planted pattern, in background palette 3.
        const int v = synthetic::patternPixel(synthetic::planted::BoxTiles[0], 3, 3);
        const std::uint8_t colours[4] = {synthetic::planted::SpritePalettes[0],
                                         synthetic::planted::BorderGrey, synthetic::planted::BorderFill,
                                         synthetic::planted::BorderWhite};
        QCOMPARE(shown().pixel(2 * (x + 3), 2 * (y + 3)), nes(colours[v]));
        ++steps;
    };
    // Down the gap between the boxes (columns 9-16), where nothing else of the screen is written.
    drag(QPoint(74, 30), {QPoint(74, 60), QPoint(75, 100), QPoint(74, 130), QPoint(74, 140)},
         boxShownWhereItIs);
    QCOMPARE(steps, 5);
    const CanvasPosition dropped = m_window->screenLayout().positions[BoxOfCharacter1];
    QVERIFY(dropped != (CanvasPosition{8, 16}));

    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(m_window->screenLayout().positions[BoxOfCharacter1], (CanvasPosition{8, 16}));
    boxShownWhereItIs();
    QCOMPARE(preview->frame().backgroundOwner(qRound(dropped.x), qRound(dropped.y)),
             int(PreviewFrame::NoObject));

    // Another ROM, with a backdrop of its own: the preview reads it at the Load.
    synthetic::Rom other = synthetic::makeSyntheticRom();
    other[synthetic::at::SpritePalettes] = 0x2C;
    QVERIFY(!load(*m_window, fixture(QStringLiteral("other.nes"), bytesOf(other))).shown);
    QCOMPARE(shown().pixel(2 * 128, 2 * 120), nes(0x2C));
}

// A Load of another ROM hands the views its layout and its game at once: when the document says the
// layout was replaced, the picture is already the new ROM's screen (its backdrop, its table) and the names
// are shown in its letters, never the new layout drawn with the old ROM's data.
void tst_GamePreview::secondLoadNeverMixesTheRoms()
{
    GamePreview* preview = openPreview();
    synthetic::Rom other = synthetic::makeSyntheticRomWithNameInput();
    other[synthetic::at::SpritePalettes] = 0x2C;
    other.field(0, CharacterRecord::BoxX) = 3;
    other.put(synthetic::TableOffset + CharacterRecord::Name, {0xA3, 0xA2, 0xFF, 0xFF}); // "ZY"
    const QString otherPath = fixture(QStringLiteral("other.nes"), bytesOf(other));
    LoadedRom read;
    QVERIFY(LoadedRom::read(QFile::encodeName(otherPath).toStdString(), read).ok());
    const LoadedGame game(std::move(read));
    QVERIFY(game.graphics());
    const PreviewFrame expected =
        PartyScreenRenderer(*game.graphics()).render(game.table(), preview->cursorCharacter());
    QVERIFY(expected.pixels != preview->frame().pixels);

    int replaced = 0;
    connect(m_window->document(), &LayoutDocument::layoutReplaced, this, [&] {
        ++replaced;
        QVERIFY(preview->frame().pixels == expected.pixels);
        QCOMPARE(m_window->namePanel()->field(0)->text(), QStringLiteral("ZY"));
        QVERIFY(m_window->namePanel()->field(0)->nameEditable());
    });
    QVERIFY(!load(*m_window, otherPath).shown);
    QCOMPARE(replaced, 1);
    QCOMPARE(m_window->document()->game()->table(), game.table());
}

void tst_GamePreview::cursorOfTheSelectedObjectsCharacter_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<int>("character");
    QTest::newRow("cursor of character 3") << 6 << 2;
    QTest::newRow("box of character 2") << 9 << 1;
    QTest::newRow("name field of character 4") << 19 << 3;
    QTest::newRow("sprite of character 1") << 0 << 0;
}

void tst_GamePreview::cursorOfTheSelectedObjectsCharacter()
{
    QFETCH(int, object);
    QFETCH(int, character);
    GamePreview* preview = openPreview();
    clickAt(*m_window, m_window->tile(object), QPoint(3, 3));
    QCOMPARE(preview->cursorCharacter(), character);
    // The cursor's first sprite sits at that character's cursor place in the table (the synthetic ROM's
    // table: x 24 or 150, y 40 or 140), one line lower on the screen.
    const PreviewFrame::Sprite& first = preview->frame().sprites[24];
    QCOMPARE(int(first.x), character % 2 == 0 ? 24 : 150);
    QCOMPARE(int(first.y), character < 2 ? 40 : 140);
    QCOMPARE(int(preview->frame().spriteAt[std::size_t(41 + 8) * 256 + 24 + 8]),
             character == 0 ? 24 + 3 : int(PreviewFrame::NoSprite)); // lower right quarter
}

void tst_GamePreview::followsTheViewSwitch()
{
    GamePreview* preview = openPreview();
    QVERIFY(preview->picture()->overscanShown());
    auto* view = m_window->findChild<QPushButton*>(QStringLiteral("Command3"));
    clickAt(*m_window, view, QPoint(5, 5));
    QCOMPARE(view->text(), QStringLiteral("(PAL)"));
    QVERIFY(!preview->picture()->overscanShown());
    // Without the bars the top lines show the game's pixels as they are.
    QCOMPARE(shown().pixel(10, 2), nes(synthetic::planted::SpritePalettes[0]));
    clickAt(*m_window, view, QPoint(5, 5));
    QVERIFY(preview->picture()->overscanShown());
    QVERIFY(shown().pixel(10, 2) != nes(synthetic::planted::SpritePalettes[0]));
}

void tst_GamePreview::zoom_data()
{
    QTest::addColumn<int>("zoom");
    for (int z = 1; z <= 4; ++z)
        QTest::addRow("%dx", z) << z;
}

void tst_GamePreview::zoom()
{
    QFETCH(int, zoom);
    GamePreview* preview = openPreview();
    preview->findChild<QSpinBox*>(QStringLiteral("previewZoom"))->setValue(zoom);
    QCOMPARE(preview->zoom(), zoom);
    QCOMPARE(preview->picture()->size(), QSize(256 * zoom, 240 * zoom));
    // Nearest pixels: every game pixel is a whole zoom x zoom square of one colour, across the box's edge
    // and the sprites' outlines too.
    const QImage picture = shown();
    const QImage game = preview->screenImage();
    for (int y = 6; y < 234; y += 3)
        for (int x = 0; x < 256; x += 5)
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx)
                    QCOMPARE(picture.pixel(x * zoom + dx, y * zoom + dy), game.pixel(x, y));
    // The window can be made smaller than the picture; the picture then scrolls and keeps its zoom.
    preview->resize(300, 300);
    QCOMPARE(preview->picture()->size(), QSize(256 * zoom, 240 * zoom));
}

void tst_GamePreview::stepsPaintWhatAWholePaintShows_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("overscan");
    // Step by step, the object selected and moved, and where to.
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<QList<QPoint>>("places");
    const QList<QPoint> diagonal = {{80, 80}, {81, 81}, {82, 81}, {82, 82}, {81, 83}, {80, 83}, {79, 82}};
    const QList<int> sprite(diagonal.size(), 0);
    QTest::newRow("sprite a pixel a step, 1x") << 1 << true << sprite << diagonal;
    QTest::newRow("sprite a pixel a step, 2x") << 2 << true << sprite << diagonal;
    QTest::newRow("sprite a pixel a step, 3x") << 3 << true << sprite << diagonal;
    const QList<QPoint> edges = {{60, 8},    {60, 3},    {60, 0},    {0, 0},    {0, 100},
                                 {240, 100}, {248, 226}, {200, 231}, {200, 236}};
    const QList<int> spriteAtEdges(edges.size(), 0);
    QTest::newRow("sprite under the bars and at the edges") << 2 << true << spriteAtEdges << edges;
    QTest::newRow("sprite at the edges, no bars") << 2 << false << spriteAtEdges << edges;
    const QList<QPoint> jumps = {{20, 20}, {200, 180}, {30, 200}, {200, 30}};
    QTest::newRow("sprite across the screen") << 2 << true << QList<int>(jumps.size(), 0) << jumps;
    const QList<QPoint> tiles = {{8, 16}, {16, 16}, {16, 24}, {8, 8}, {104, 64}};
    QTest::newRow("box by tiles") << 2 << true << QList<int>(tiles.size(), BoxOfCharacter1) << tiles;
    QTest::newRow("selection from object to object")
        << 2 << true << QList<int>{0, BoxOfCharacter1, 4, 0, 12, 16, BoxOfCharacter1}
        << QList<QPoint>{{80, 80}, {16, 16}, {24, 40}, {82, 80}, {16, 24}, {24, 64}, {24, 24}};
}

// Each step paints only what changed, the frame kept in the picture it paints; what the screen then
// shows is the whole picture drawn anew, after every step and wherever the frame goes.
void tst_GamePreview::stepsPaintWhatAWholePaintShows()
{
    QFETCH(int, zoom);
    QFETCH(bool, overscan);
    QFETCH(QList<int>, objects);
    QFETCH(QList<QPoint>, places);
    GamePreview* preview = openPreview();
    preview->setZoom(zoom);
    if (m_window->editor()->overscanShown() != overscan)
        clickAt(*m_window, m_window->findChild<QPushButton*>(QStringLiteral("Command3")), QPoint(5, 5));
    QCOMPARE(preview->picture()->overscanShown(), overscan);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCoreApplication::processEvents();
    LayoutDocument* document = m_window->document();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        document->setSelectedObject(objects[i]);
        document->setPosition(objects[i], {float(places[i].x()), float(places[i].y())});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QVERIFY(!preview->picture()->outline().isNull());
        const QImage whole = wholePicture(*preview);
        QCOMPARE(preview->picture()->grab().toImage().convertToFormat(QImage::Format_RGB32), whole);
        QCOMPARE(differenceOnTheScreen(*m_window, *preview->picture(), whole), QRect());
    }
    // At another zoom the frame is made again for its new size.
    preview->setZoom(zoom == 1 ? 2 : 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QImage whole = wholePicture(*preview);
    QCOMPARE(preview->picture()->grab().toImage().convertToFormat(QImage::Format_RGB32), whole);
    QCOMPARE(differenceOnTheScreen(*m_window, *preview->picture(), whole), QRect());
}

void tst_GamePreview::warningsUnderThePicture()
{
    GamePreview* preview = openPreview();
    QLabel* warnings = preview->warningsLabel();
    QCOMPARE(warnings->text(), QStringLiteral("No warnings: the game draws the screen as shown."));
    m_window->document()->setPosition(BoxOfCharacter1, {8, 192}); // tile row 24: rows 30-31 are colours
    QVERIFY2(warnings->text().contains(QStringLiteral("Box of character 1 reaches tile rows 30-31: the game "
                                                      "writes those tiles into the colour table")),
             qPrintable(warnings->text()));
    // Read by a screen reader as a text with that name.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(warnings);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Warnings"));
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Description), warnings->text());
    QVERIFY(warnings->focusPolicy() & Qt::TabFocus);
    // Undone, the warning goes.
    QTest::keySequence(m_window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(warnings->text(), QStringLiteral("No warnings: the game draws the screen as shown."));
    // A place the table cannot hold: the sprite stays where the file has it, and the warning says so.
    m_window->document()->setPosition(0, {-40, 300});
    QVERIFY2(warnings->text().startsWith(QStringLiteral("The table cannot hold the place of the sprite of "
                                                        "character 1: Save would refuse it")),
             qPrintable(warnings->text()));
    QCOMPARE(int(preview->frame().sprites[0].x), 40);
    QCOMPARE(int(preview->frame().sprites[0].y), 40);
}

// A ROM whose text meets the same faults tens of thousands of times: its warnings, one line a kind,
// scroll in a few lines of their own, and the window stays within the screen with its picture.
void tst_GamePreview::floodOfWarningsKeepsTheWindow()
{
    GamePreview* preview = openPreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    synthetic::Rom flood = synthetic::makeSyntheticRom();
    synthetic::plantPairCodeFlood(flood);
    QVERIFY(!load(*m_window, fixture(QStringLiteral("flood.nes"), bytesOf(flood))).shown);
    QCoreApplication::processEvents();
    QLabel* warnings = preview->warningsLabel();
    QCOMPARE(warnings->text().split(QLatin1Char('\n')).size(), qsizetype(preview->frame().warnings.size()));
    QVERIFY2(
        warnings->text().startsWith(QStringLiteral("Class titles of characters 1, 2, 3 and 4 hold the pair "
                                                   "code $6A, past the end of the game's pair tables")),
        qPrintable(warnings->text().left(300)));
    QVERIFY(preview->warningsArea()->isAncestorOf(warnings));
    QVERIFY(preview->warningsArea()->height() <= preview->warningsArea()->maximumHeight());
    QVERIFY(preview->warningsArea()->maximumHeight() < 10 * warnings->fontMetrics().lineSpacing());
    const QRect room = preview->screen()->availableGeometry();
    QVERIFY2(preview->frameGeometry().height() <= room.height(),
             qPrintable(QStringLiteral("%1 > %2").arg(preview->frameGeometry().height()).arg(room.height())));
    auto* picture = preview->findChild<QScrollArea*>(QStringLiteral("previewScroll"));
    QVERIFY(picture->height() >= PreviewFrame::Height);
}

void tst_GamePreview::refusalInOneSentence_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<QString>("sentence");
    synthetic::Rom moved = synthetic::makeSyntheticRom();
    moved.put(0x39C85, {0xAA, 0x84});
    QTest::newRow("table moved") << bytesOf(moved)
                                 << QStringLiteral(
                                        "The game copies the character select table from $84AA, not "
                                        "from $A0AE where the editor edits it, so the table has moved.");
    synthetic::Rom anchor = synthetic::makeSyntheticRom();
    anchor[0x3EBAB] = 0xAD;
    QTest::newRow("an anchor") << bytesOf(anchor)
                               << QStringLiteral(
                                      "The code at 0x3EBAB (the sprite palettes) holds AD where the "
                                      "US game has BD, so the preview cannot tell what this ROM draws.");
    synthetic::Rom banks = synthetic::makeSyntheticRom();
    banks[4] = 0x20;
    QTest::newRow("32 banks") << bytesOf(banks)
                              << QStringLiteral(
                                     "The header says 32 program banks where the US game has 16, so this "
                                     "is not the game the preview is made for.");
    QByteArray shortFile = bytesOf(synthetic::makeSyntheticRom()).left(240000);
    QTest::newRow("too short") << shortFile
                               << QStringLiteral(
                                      "The file holds 240000 bytes, fewer than the 262,160 bytes of the "
                                      "header and the game's 16 program banks.");
}

void tst_GamePreview::refusalInOneSentence()
{
    QFETCH(QByteArray, rom);
    QFETCH(QString, sentence);
    GamePreview* preview = openPreview();
    QVERIFY(!load(*m_window, fixture(QStringLiteral("refused.nes"), rom)).shown);
    QVERIFY(m_window->isLoaded());
    QCOMPARE(preview->statusLabel()->text(), sentence);
    QCOMPARE(QAccessible::queryAccessibleInterface(preview->statusLabel())->text(QAccessible::Name),
             sentence);
    QVERIFY(!preview->hasPicture());
    QVERIFY(preview->findChild<QScrollArea*>(QStringLiteral("previewScroll"))->isHidden());
    QVERIFY(!preview->findChild<QPushButton*>(QStringLiteral("previewSave"))->isEnabled());
    // The editor goes on as before.
    m_window->document()->setPosition(0, {90, 90});
    QCOMPARE(m_window->screenLayout().positions[0], (CanvasPosition{90, 90}));
    QVERIFY(!preview->savePicture(m_dir.filePath(QStringLiteral("none.png")), false).isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.png"))));
}

// The preview draws what Load read, also when it is opened after the Load: a file gone since then
// changes nothing that is shown, and the editor goes on as it was.
void tst_GamePreview::fileGoneSinceTheLoad()
{
    QVERIFY(QFile::remove(m_rom));
    GamePreview* preview = openPreview();
    QVERIFY(preview->hasPicture());
    QCOMPARE(preview->statusLabel()->text(),
             QStringLiteral("modified ROM: drawn from its data, layout checks passed"));
    QVERIFY(m_window->isLoaded());
    m_window->document()->setPosition(BoxOfCharacter1, {80, 80});
    QCOMPARE(preview->frame().backgroundOwner(80, 80), BoxOfCharacter1);
    // A file that shrank after the preview read it changes nothing that is shown.
    const QString other = fixture(QStringLiteral("other.nes"), bytesOf(synthetic::makeSyntheticRom()));
    QVERIFY(!load(*m_window, other).shown);
    QVERIFY(preview->hasPicture());
    QVERIFY(QFile::resize(other, 1000));
    m_window->document()->setPosition(BoxOfCharacter1, {72, 80});
    QCOMPARE(preview->frame().backgroundOwner(72, 80), BoxOfCharacter1);
}

// Load opens the file once and reads it once, with the preview shown; opening the preview again reads
// nothing. Counted by the system, which reports every open of the file to a watch on it.
void tst_GamePreview::oneOpenOfTheFilePerLoad()
{
    GamePreview* preview = openPreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QString rom = fixture(QStringLiteral("watched.nes"), bytesOf(synthetic::makeSyntheticRom()));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(rom).constData(), IN_OPEN | IN_CLOSE) >= 0);
    const auto events = [watch] {
        QList<quint32> seen;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                seen << (event->mask & (IN_OPEN | IN_CLOSE));
                at += sizeof(inotify_event) + event->len;
            }
        return seen;
    };

    QVERIFY(m_window->openFile(rom));
    QCoreApplication::processEvents();
    QVERIFY(preview->hasPicture());
    QCOMPARE(events(), (QList<quint32>{IN_OPEN, IN_CLOSE_NOWRITE}));
    closePreview();
    QVERIFY(openPreview() == preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    m_window->document()->setPosition(BoxOfCharacter1, {80, 80});
    QCOMPARE(preview->frame().backgroundOwner(80, 80), BoxOfCharacter1);
    QCOMPARE(events(), QList<quint32>());
    ::close(watch);
}

void tst_GamePreview::pointerReadout_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("attributeFill"); // the colour table's fill, or -1 for the ROM's own (palette 3)
    QTest::addColumn<int>("colourByte");    // where character 1's name, $FD, lands in the colour table, or -1
    // Character 1: class 0 (sprite palette 1), sprite at (40, 41) on the screen, box at (8, 16).
    QTest::newRow("sprite") << QPoint(41, 43)
                            << QStringLiteral("Sprite of character 1 \u00B7 tile $00 \u00B7 sprite palette 1")
                            << -1 << -1;
    QTest::newRow("box corner") << QPoint(9, 17)
                                << QStringLiteral(
                                       "Box of character 1 \u00B7 tile $E1 \u00B7 background palette 3")
                                << -1 << -1;
    QTest::newRow("class title") << QPoint(17, 25)
                                 << QStringLiteral(
                                        "Class title of character 1 \u00B7 tile $90 \u00B7 background "
                                        "palette 3")
                                 << -1 << -1;
    QTest::newRow("cursor") << QPoint(25, 42)
                            << QStringLiteral("Cursor of character 1 \u00B7 tile $E0 \u00B7 sprite palette 3")
                            << -1 << -1;
    QTest::newRow("nothing drawn") << QPoint(125, 120)
                                   << QStringLiteral("Background \u00B7 tile $05 \u00B7 background palette 3")
                                   << -1 << -1;
    // A fill of $E4 gives each 32 x 32 area palette 0 at its top left, 1 top right, 2 bottom left and 3
    // bottom right; the box's pixel of value 1 in palette 2 has a colour the game leaves unset.
    QTest::newRow("palette 0") << QPoint(100, 100)
                               << QStringLiteral("Background \u00B7 tile $05 \u00B7 background palette 0")
                               << 0xE4 << -1;
    QTest::newRow("palette 1") << QPoint(125, 100)
                               << QStringLiteral("Background \u00B7 tile $05 \u00B7 background palette 1")
                               << 0xE4 << -1;
    QTest::newRow("palette 2, undefined colour")
        << QPoint(9, 17)
        << QStringLiteral(
               "Box of character 1 \u00B7 tile $E1 \u00B7 background palette 2 \u00B7 colour undefined")
        << 0xE4 << -1;
    // $FD as colour byte 1 (x 32-63, y 0-31): palette 1 in its upper left quarter, 3 in the others; byte 0
    // beside it keeps the fill.
    QTest::newRow("palette of the second colour byte")
        << QPoint(40, 4) << QStringLiteral("Background \u00B7 tile $05 \u00B7 background palette 1") << -1
        << 1;
    QTest::newRow("the second colour byte's upper right quarter")
        << QPoint(50, 4) << QStringLiteral("Background \u00B7 tile $05 \u00B7 background palette 3") << -1
        << 1;
    QTest::newRow("the first colour byte, beside it")
        << QPoint(24, 4) << QStringLiteral("Background \u00B7 tile $05 \u00B7 background palette 3") << -1
        << 1;
}

void tst_GamePreview::pointerReadout()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    QFETCH(int, attributeFill);
    QFETCH(int, colourByte);
    if (attributeFill >= 0 || colourByte >= 0) {
        synthetic::Rom rom = synthetic::makeSyntheticRom();
        if (attributeFill >= 0)
            rom[synthetic::at::AttributeFill] = std::uint8_t(attributeFill);
        if (colourByte >= 0) {
            rom.field(0, 6) = std::uint8_t(colourByte); // the name's place, row 30
            rom.field(0, 7) = 30;
            rom.field(0, 2) = 0xFD;
            rom.field(0, 3) = 0x00;
        }
        m_window = loadedWindow(fixture(QStringLiteral("colours.nes"), bytesOf(rom)));
        QVERIFY(m_window);
    }
    GamePreview* preview = openPreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    // The pointer over the middle of that game pixel, at the zoom shown.
    const QPointF at = pixel * 2 + QPoint(1, 1);
    QMouseEvent move(QEvent::MouseMove, at, preview->picture()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(preview->picture(), &move);
    QCOMPARE(preview->hoverLabel()->text(), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(preview->hoverLabel())->text(QAccessible::Description),
             text);
    QCOMPARE(preview->describePixel(pixel.x(), pixel.y()), text);
}

// The button asks with the program's own save dialog; a name without a suffix gets ".png".
void tst_GamePreview::savePictureThroughTheDialog()
{
    GamePreview* preview = openPreview();
    QString title;
    auto answer = support::ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        dialog->setDirectory(m_dir.path());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("shot"));
        static_cast<QDialog*>(dialog)->accept(); // public there, and still the file dialog's own
    });
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    QVERIFY(answer->answered());
    QCOMPARE(title, QStringLiteral("Save Picture"));
    QImage saved;
    QVERIFY(saved.load(m_dir.filePath(QStringLiteral("shot.png")), "PNG"));
    QCOMPARE(saved.size(), QSize(256, 240));
}

void tst_GamePreview::savePicture_data()
{
    QTest::addColumn<bool>("atZoom");
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << false << 1;
    QTest::newRow("at the zoom shown") << true << 3;
}

void tst_GamePreview::savePicture()
{
    QFETCH(bool, atZoom);
    QFETCH(int, scale);
    GamePreview* preview = openPreview();
    preview->setZoom(3);
    const QString path = m_dir.filePath(QStringLiteral("screen.png"));
    QCOMPARE(preview->savePicture(path, atZoom), QString());
    QImage saved;
    QVERIFY(saved.load(path, "PNG"));
    QCOMPARE(saved.size(), QSize(256 * scale, 240 * scale));
    // The game's pixels, without the overscan bars.
    QCOMPARE(saved.pixel(10 * scale, 1 * scale), nes(synthetic::planted::SpritePalettes[0]));
    const QImage game = preview->screenImage();
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 256; x += 3)
            QCOMPARE(saved.pixel(x * scale + scale - 1, y * scale), game.pixel(x, y));
}

void tst_GamePreview::savePictureFaults_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    QTest::newRow("a write puts part of the picture and fails") << QStringLiteral("write") << ENOSPC;
    QTest::newRow("the sync fails") << QStringLiteral("sync") << EIO;
    QTest::newRow("the close fails") << QStringLiteral("close") << EIO;
}

// A picture that cannot be written whole leaves the old one as it was, and nothing beside it.
void tst_GamePreview::savePictureFaults()
{
    QFETCH(QString, call);
    QFETCH(int, error);
    GamePreview* preview = openPreview();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    QCOMPARE(preview->savePicture(path, false), QString());
    const QByteArray old = readFile(path);
    preview->setZoom(3);
    FaultyCalls calls;
    calls.error = error;
    if (call == QStringLiteral("write"))
        calls.failingAfterWriting = {{1, 100}};
    else if (call == QStringLiteral("sync"))
        calls.failingSyncs = {1};
    else
        calls.failingCloses = {1};

    QCOMPARE(preview->savePicture(path, true, calls),
             QStringLiteral("Nothing was written to \"%1\": %2.").arg(path, systemText(error)));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("screen.png")});
}

void tst_GamePreview::savePictureOverWhatItMustNotLose_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("replace");  // the answer to the question, if one comes
    QTest::addColumn<QString>("asked"); // %1 for the picture's name; empty when nothing is asked
    QTest::addColumn<QString>("said");  // what savePicture gives back
    const QString otherName = QStringLiteral(
        "\"%1\" is not the only name of its file (it has hard links): this file has another name "
        "that would keep the old content. Only \"%1\" would lead to the new one.\n\nReplace it "
        "anyway?");
    QTest::newRow("a picture with another name: Replace")
        << QStringLiteral("link") << true << otherName << QString();
    QTest::newRow("a picture with another name: Cancel")
        << QStringLiteral("link") << false << otherName << QString();
    const passwd* user = ::getpwuid(65533);
    const group* userGroup = ::getgrgid(65533);
    QTest::newRow("another user's picture, saved by one who cannot give it to them: Cancel")
        << QStringLiteral("owner") << false
        << QStringLiteral(
               "\"%1\" belongs to %2 and the group %3. Corvane may not give a new file to them, so the "
               "one in its place would belong to %4 and the group %5, and who may read or change it "
               "could differ.\n\nReplace it anyway?")
               .arg(u"%1"_s, user ? QString::fromLocal8Bit(user->pw_name) : u"65533"_s,
                    userGroup ? QString::fromLocal8Bit(userGroup->gr_name) : u"65533"_s,
                    QString::fromLocal8Bit(::getpwuid(FileAccessAsNobody::Nobody)->pw_name),
                    QString::fromLocal8Bit(::getgrgid(FileAccessAsNobody::Nobody)->gr_name))
        << QString();
    QTest::newRow("a named pipe") << QStringLiteral("fifo") << true << QString()
                                  << QStringLiteral(
                                         "Nothing was written to \"%1\": it is a named pipe (FIFO), not a "
                                         "regular file.");
    QTest::newRow("a link to no file")
        << QStringLiteral("dangling") << true << QString()
        << QStringLiteral("Nothing was written to \"%1\": it is a symbolic link to "
                          "\"gone/shot.png\", where there is no file.");
}

// Save Picture asks before it would split a file from its other names or give it another owner, and saves
// only on Replace; what is no file, or a link to nothing, is refused in words.
void tst_GamePreview::savePictureOverWhatItMustNotLose()
{
    QFETCH(QString, situation);
    QFETCH(bool, replace);
    QFETCH(QString, asked);
    QFETCH(QString, said);
    if (situation == QStringLiteral("owner") && ::geteuid() != 0)
        QSKIP("a picture of another user can only be made by root (the test then saves as \"nobody\")");
    GamePreview* preview = openPreview();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    const QByteArray name = QFile::encodeName(path);
    const QString other = folder.filePath(QStringLiteral("other name.png"));
    const QByteArray old = "an older picture";
    if (situation == QStringLiteral("fifo")) {
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    } else if (situation == QStringLiteral("dangling")) {
        QVERIFY(::symlink("gone/shot.png", name.constData()) == 0);
    } else {
        QVERIFY(writeFile(path, old));
    }
    if (situation == QStringLiteral("link"))
        QVERIFY(::link(name.constData(), QFile::encodeName(other).constData()) == 0);
    std::optional<FileAccessAsNobody> nobody;
    if (situation == QStringLiteral("owner")) {
        QVERIFY(::chown(name.constData(), 65533, 65533) == 0 && ::chmod(name.constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0);
        nobody.emplace();
    }
    const QStringList before =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList questions;

    const QString result =
        preview->savePicture(path, false, SystemCalls::real(), [&](const QString& question) {
            questions << question;
            return replace;
        });
    nobody.reset();
    QCOMPARE(result, QString(said).arg(path));
    QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{QString(asked).arg(path)});
    QCOMPARE(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        before);
    if (situation == QStringLiteral("link") || situation == QStringLiteral("owner")) {
        QImage saved;
        QCOMPARE(saved.load(path, "PNG"), replace);
        if (!replace)
            QCOMPARE(readFile(path), old);
    }
    if (situation == QStringLiteral("link"))
        QCOMPARE(readFile(other), old);
}

// Save Picture over an older picture on a disk with no room: the old picture stays whole, and the message
// gives the system's reason.
void tst_GamePreview::savePictureOnAFullDisk()
{
    const QString folder = m_dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    SmallDisk disk(folder, 64);
    if (!disk.isMounted())
        QSKIP("a small disk can only be mounted by root");
    GamePreview* preview = openPreview();
    const QString path = folder + QStringLiteral("/shot.png");
    QCOMPARE(preview->savePicture(path, false), QString());
    const QByteArray old = readFile(path);
    // The rest of the disk filled up.
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(4096, 'f')) > 0) {
    }
    filler.close();

    QStringList said;
    auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* fileDialog) {
        fileDialog->setDirectory(folder);
        fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("shot.png"));
        // From the event loop: the question before replacing the file runs a loop of its own.
        QTimer::singleShot(0, fileDialog, [fileDialog] { static_cast<QDialog*>(fileDialog)->accept(); });
    });
    auto boxes = answerEveryBox(said);
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    QVERIFY(dialog->answered());
    QCOMPARE(said.value(said.size() - 1),
             QStringLiteral("Saving the picture failed.\n\nNothing was written to \"%1\": %2.")
                 .arg(path, systemText(ENOSPC)));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("filler"), QStringLiteral("shot.png")}));
}

void tst_GamePreview::everyControlIsNamed()
{
    GamePreview* preview = openPreview();
    const QStringList unnamed = namelessControls(QAccessible::queryAccessibleInterface(preview),
                                                 {QAccessible::ScrollBar, QAccessible::Pane});
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QCOMPARE(QAccessible::queryAccessibleInterface(preview->picture())->role(), QAccessible::Graphic);
}

QTEST_MAIN(tst_GamePreview)
#include "tst_gamepreview.moc"
