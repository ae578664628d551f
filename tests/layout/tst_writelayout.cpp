// Writing the table in place: each test compares the whole file with the file before.
#include "RomFixture.h"

#include "PositionConversion.h"
#include "ReadLayout.h"
#include "WriteLayout.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <limits>
#include <sys/stat.h>

using namespace corvane;

using namespace fixture;

namespace {

// Every position and class set to a byte of its own, so that a field written at the wrong offset shows.
ScreenLayout distinctLayout()
{
    ScreenLayout layout;
    for (int i = 0; i < 20; ++i) {
        const auto unit = ScreenObject(i).unit();
        layout.positions[i] = {byteToCanvas(std::uint8_t(30 + i), unit),
                               byteToCanvas(std::uint8_t(200 - i), unit)};
    }
    layout.classes = {CharacterClass::BlackMage, CharacterClass::RedMage, CharacterClass::WhiteMage,
                      CharacterClass::Theif};
    return layout;
}

QByteArray expectedAfterWrite(QByteArray rom, const ScreenLayout& layout)
{
    for (int i = 0; i < 20; ++i) {
        putByte(rom, ScreenObject(i).xOffset(), *canvasToByte(layout.positions[i].x, ScreenObject(i).unit()));
        putByte(rom, ScreenObject(i).yOffset(), *canvasToByte(layout.positions[i].y, ScreenObject(i).unit()));
    }
    for (int k = 0; k < 4; ++k)
        if (layout.classes[k])
            putByte(rom, CharacterSelectTable::recordStart(k), int(*layout.classes[k]));
    return rom;
}

QStringList differingOffsets(const QByteArray& a, const QByteArray& b)
{
    QStringList offsets;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets << QString::number(i);
    return offsets;
}

} // namespace

class tst_WriteLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void writingWhatWasReadChangesNothing();
    void changesOnlyTheTable();
    void writtenBytes_data();
    void writtenBytes();
    void emptyClassSlotKeepsItsByte();
    void pathsWithSpacesAndNonAscii();
    void refusesPositionsWithoutByte_data();
    void refusesPositionsWithoutByte();
    void refusesFiles_data();
    void refusesFiles();
    void refusesFileWithoutWritePermission();
    void reportsAFailedWrite();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_WriteLayout::writingWhatWasReadChangesNothing()
{
    const QString file = path(QStringLiteral("same.nes"));
    const QByteArray before = randomBytes(RomSize, 1);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    // A class byte outside 0..5 leaves its slot empty on a fresh layout; the write then leaves it too.
    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), before);
}

void tst_WriteLayout::changesOnlyTheTable()
{
    const QString file = path(QStringLiteral("rom.nes"));
    const QByteArray before = randomBytes(RomSize, 2);
    QVERIFY(writeFile(file, before));
    const ScreenLayout layout = distinctLayout();
    QVERIFY(WriteLayout(nativePath(file), layout).ok());

    const QByteArray after = readFile(file);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after, expectedAfterWrite(before, layout));
    // Bytes 1 to 5 of every record, and everything outside the table, are as they were.
    for (const QString& offset : differingOffsets(before, after)) {
        const qint64 at = offset.toLongLong() - CharacterSelectTable::Offset;
        QVERIFY2(at >= 0 && at < 64, qPrintable(offset));
        QVERIFY2(at % 16 == 0 || at % 16 >= 6, qPrintable(offset));
    }
    ScreenLayout back;
    QVERIFY(ReadLayout(nativePath(file), back).ok());
    QVERIFY(back == layout);
}

void tst_WriteLayout::writtenBytes_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<qint64>("xOffset");
    QTest::addColumn<int>("xByte");
    QTest::addColumn<int>("yByte");
    QTest::newRow("box 0 at (100.5, 27.5)") << 8 << 100.5f << 27.5f << qint64(237770) << 12 << 4;
    QTest::newRow("box at (104, 64)") << 9 << 104.0f << 64.0f << qint64(237786) << 13 << 8;
    QTest::newRow("name field 3 at (20, 12)") << 19 << 20.0f << 12.0f << qint64(237812) << 2 << 2;
    QTest::newRow("sprite 1 at (255.4, 0)") << 1 << 255.4f << 0.0f << qint64(237784) << 255 << 0;
    QTest::newRow("cursor 2 at (100.5, 101.5)") << 6 << 100.5f << 101.5f << qint64(237804) << 100 << 102;
    QTest::newRow("class title 0 at (-4.5, 2043.49)")
        << 12 << -4.5f << 2043.49f << qint64(237766) << 0 << 255;
    QTest::newRow("sprite 3 at (-0.5, 100.79)") << 3 << -0.5f << 100.79f << qint64(237816) << 0 << 101;
}

void tst_WriteLayout::writtenBytes()
{
    QFETCH(int, object);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(qint64, xOffset);
    QFETCH(int, xByte);
    QFETCH(int, yByte);
    const QString file = path(QStringLiteral("bytes.nes"));
    const QByteArray before = randomBytes(RomSize, 3);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout;
    QVERIFY(ReadLayout(nativePath(file), layout).ok());
    layout.positions[object] = {x, y};
    layout.classes[2] = CharacterClass::WhiteMage;
    QVERIFY(WriteLayout(nativePath(file), layout).ok());

    QByteArray expected = before;
    putByte(expected, xOffset, xByte);
    putByte(expected, xOffset + 1, yByte);
    putByte(expected, 237790, 4);
    QCOMPARE(differingOffsets(readFile(file), expected), QStringList());
}

void tst_WriteLayout::emptyClassSlotKeepsItsByte()
{
    const QString file = path(QStringLiteral("classes.nes"));
    QByteArray before = randomBytes(RomSize, 4);
    putByte(before, CharacterSelectTable::recordStart(1), 0xC3);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout = distinctLayout();
    layout.classes[1].reset();
    QVERIFY(WriteLayout(nativePath(file), layout).ok());
    const QByteArray after = readFile(file);
    QCOMPARE(after, expectedAfterWrite(before, layout));
    QCOMPARE(quint8(after[qsizetype(CharacterSelectTable::recordStart(1))]), quint8(0xC3));
    QCOMPARE(quint8(after[qsizetype(CharacterSelectTable::recordStart(0))]), quint8(5));
}

void tst_WriteLayout::pathsWithSpacesAndNonAscii()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral(" Sauvegardes été ")));
    const QString file = path(QStringLiteral(" Sauvegardes été /Ωmega hack .NES"));
    const QByteArray before = randomBytes(RomSize, 5);
    QVERIFY(writeFile(file, before));
    const ScreenLayout layout = distinctLayout();
    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QVERIFY2(result.ok(), result.error().c_str());
    QCOMPARE(readFile(file), expectedAfterWrite(before, layout));
}

void tst_WriteLayout::refusesPositionsWithoutByte_data()
{
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QStringList>("named");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("box far right") << QList<int>{9} << 2100.0f << 16.0f
                                   << QStringList{QStringLiteral("box of character 2: X = 2100")};
    QTest::newRow("sprite at 255.5") << QList<int>{0} << 255.5f << 3.0f
                                     << QStringList{QStringLiteral("sprite of character 1: X = 255.5")};
    QTest::newRow("cursor above") << QList<int>{7} << 10.0f << -0.75f
                                  << QStringList{QStringLiteral("cursor of character 4: Y = -0.75")};
    QTest::newRow("tile at 2043.5") << QList<int>{16} << 0.0f << 2043.5f
                                    << QStringList{QStringLiteral("name field of character 1: Y = 2043.5")};
    QTest::newRow("not a number") << QList<int>{13} << nan << 8.0f
                                  << QStringList{QStringLiteral("class title of character 2: X = nan")};
    QTest::newRow("every offender named") << QList<int>{2, 11} << 300.0f << -40.0f
                                          << QStringList{QStringLiteral("sprite of character 3: X = 300"),
                                                         QStringLiteral("sprite of character 3: Y = -40"),
                                                         QStringLiteral("box of character 4: Y = -40")};
}

void tst_WriteLayout::refusesPositionsWithoutByte()
{
    QFETCH(QList<int>, objects);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QStringList, named);
    const QString file = path(QStringLiteral("refused.nes"));
    const QByteArray before = randomBytes(RomSize, 6);
    QVERIFY(writeFile(file, before));
    ScreenLayout layout = distinctLayout();
    for (int object : objects)
        layout.positions[object] = {x, y};

    const LayoutResult result = WriteLayout(nativePath(file), layout);
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    for (const QString& name : named)
        QVERIFY2(message.contains(name), qPrintable(message));
    QCOMPARE(message.count(QLatin1Char('\n')), named.size()); // nobody else is blamed
    QCOMPARE(readFile(file), before);
}

void tst_WriteLayout::refusesFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: missing, -2: a folder, -3: a FIFO
    QTest::addColumn<QString>("reason");
    QTest::newRow("gone") << QStringLiteral("gone.nes") << -1 << QStringLiteral("No such file or directory");
    QTest::newRow("folder") << QStringLiteral("folder.nes") << -2 << QStringLiteral("is a folder");
    QTest::newRow("fifo") << QStringLiteral("fifo.nes") << -3 << QStringLiteral("is not a regular file");
    QTest::newRow("empty") << QStringLiteral("empty.nes") << 0
                           << QStringLiteral("it is 0 bytes long, the table needs 237822 bytes");
    QTest::newRow("table's last byte missing")
        << QStringLiteral("short.nes") << 237821 << QStringLiteral("it is 237821 bytes long");
}

void tst_WriteLayout::refusesFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, reason);
    const QString file = path(name);
    QByteArray before;
    if (size == -2) {
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    } else if (size == -3) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (size >= 0) {
        before = randomBytes(size, 8);
        QVERIFY(writeFile(file, before));
    }

    const LayoutResult result = WriteLayout(nativePath(file), distinctLayout());
    QVERIFY(!result.ok());
    const QString message = QString::fromStdString(result.error());
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    if (size == -1)
        QVERIFY2(!QFileInfo::exists(file), "the writer created the file");
    if (size >= 0)
        QCOMPARE(readFile(file), before); // not lengthened, not touched
}

void tst_WriteLayout::refusesFileWithoutWritePermission()
{
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    const QString file = path(QStringLiteral("read-only.nes"));
    const QByteArray before = randomBytes(RomSize, 9);
    QVERIFY(writeFile(file, before));
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));

    const ProbeRun run = runProbe({QStringLiteral("write"), file}, true);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QStringLiteral("Permission denied")), qPrintable(run.output));
    QVERIFY2(run.output.contains(file), qPrintable(run.output));
    QCOMPARE(readFile(file), before);
}

// A write that the system refuses half-way (here: past a file-size limit) is reported, never taken for a
// success.
void tst_WriteLayout::reportsAFailedWrite()
{
    const QString file = path(QStringLiteral("limited.nes"));
    const QByteArray before = randomBytes(RomSize, 10);
    QVERIFY(writeFile(file, before));
    const ProbeRun run = runProbe({QStringLiteral("write"), file, QStringLiteral("237780")}, false);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QStringLiteral("Cannot write byte")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("File too large")), qPrintable(run.output));
    QCOMPARE(readFile(file).size(), before.size());
}

QTEST_GUILESS_MAIN(tst_WriteLayout)
#include "tst_writelayout.moc"
