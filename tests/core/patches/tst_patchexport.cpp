// Patches applied by appliers written here from the formats' published descriptions, and the result compared
// byte for byte with the file that Save writes.
#include "FaultyCalls.h"
#include "PlaceFixture.h"
#include "RomFixture.h"

#include "BpsPatch.h"
#include "Crc32.h"
#include "IpsPatch.h"
#include "LoadedRom.h"
#include "PatchExport.h"
#include "ReadLayout.h"
#include "RomSave.h"
#include "WriteLayout.h"

#include <QTemporaryDir>

#include <optional>

using namespace corvane;
using namespace support;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes toBytes(const QByteArray& data)
{
    return Bytes(data.begin(), data.end());
}

QByteArray toQByteArray(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The result of applying a patch, or why the patcher refused it.
struct Applied
{
    Bytes file;
    QString refusal;
};

// IPS: "PATCH"; records of a 24-bit big-endian offset and a 16-bit big-endian size, then the data, or for a
// size of 0 a 16-bit run length and one byte to repeat; "EOF", optionally followed by a 24-bit length to
// truncate to.
Applied applyIps(const Bytes& patch, Bytes file)
{
    std::size_t at = 0;
    const auto take = [&](std::size_t n) -> std::optional<std::uint32_t> {
        if (at + n > patch.size())
            return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v = (v << 8) | patch[at++];
        return v;
    };
    if (patch.size() < 5 || std::string(patch.begin(), patch.begin() + 5) != "PATCH")
        return {{}, QStringLiteral("no PATCH header")};
    at = 5;
    for (;;) {
        const auto offset = take(3);
        if (!offset)
            return {{}, QStringLiteral("ended without EOF")};
        if (*offset == 0x454F46) {
            if (const auto truncate = take(3))
                file.resize(*truncate);
            if (at != patch.size())
                return {{}, QStringLiteral("bytes after EOF")};
            return {file, {}};
        }
        auto size = take(2);
        if (!size)
            return {{}, QStringLiteral("record cut short")};
        if (*size == 0) {
            const auto run = take(2);
            const auto value = take(1);
            if (!run || !value)
                return {{}, QStringLiteral("run record cut short")};
            if (file.size() < *offset + *run)
                file.resize(*offset + *run);
            std::fill_n(file.begin() + *offset, *run, std::uint8_t(*value));
            continue;
        }
        if (at + *size > patch.size())
            return {{}, QStringLiteral("record data cut short")};
        if (file.size() < *offset + *size)
            file.resize(*offset + *size);
        std::copy_n(patch.begin() + std::ptrdiff_t(at), *size, file.begin() + *offset);
        at += *size;
    }
}

// BPS numbers: 7 bits a byte, low first; a set top bit ends the number; each continuation adds one step.
std::optional<std::uint64_t> bpsNumber(const Bytes& patch, std::size_t& at)
{
    std::uint64_t data = 0, shift = 1;
    for (;;) {
        if (at >= patch.size())
            return std::nullopt;
        const std::uint8_t x = patch[at++];
        data += (x & 0x7F) * shift;
        if (x & 0x80)
            return data;
        shift <<= 7;
        data += shift;
    }
}

std::uint32_t littleEndian32(const Bytes& patch, std::size_t at)
{
    return std::uint32_t(patch[at]) | std::uint32_t(patch[at + 1]) << 8 | std::uint32_t(patch[at + 2]) << 16 |
           std::uint32_t(patch[at + 3]) << 24;
}

// BPS: "BPS1", source size, target size, metadata size and metadata; actions (length - 1) << 2 | kind:
// SourceRead copies the source at the output's place, TargetRead the patch's bytes, SourceCopy and TargetCopy
// from a signed relative offset of their own; then the CRC-32s of source, target and the patch before them.
Applied applyBps(const Bytes& patch, const Bytes& source)
{
    if (patch.size() < 4 + 3 + 12 || std::string(patch.begin(), patch.begin() + 4) != "BPS1")
        return {{}, QStringLiteral("no BPS1 header")};
    const std::size_t footer = patch.size() - 12;
    if (crc32(std::span(patch).first(patch.size() - 4)) != littleEndian32(patch, footer + 8))
        return {{}, QStringLiteral("patch CRC does not match")};
    std::size_t at = 4;
    const auto sourceSize = bpsNumber(patch, at);
    const auto targetSize = bpsNumber(patch, at);
    const auto metadataSize = bpsNumber(patch, at);
    if (!sourceSize || !targetSize || !metadataSize)
        return {{}, QStringLiteral("header cut short")};
    at += *metadataSize;
    if (source.size() != *sourceSize)
        return {{}, QStringLiteral("source size does not match")};
    if (crc32(source) != littleEndian32(patch, footer))
        return {{}, QStringLiteral("source CRC does not match")};
    Bytes target(*targetSize);
    std::size_t out = 0;
    std::int64_t sourceRelative = 0, targetRelative = 0;
    while (at < footer) {
        const auto action = bpsNumber(patch, at);
        if (!action)
            return {{}, QStringLiteral("action cut short")};
        const std::uint64_t length = (*action >> 2) + 1;
        if (out + length > target.size())
            return {{}, QStringLiteral("action writes past the target")};
        switch (*action & 3) {
        case 0:
            for (std::uint64_t i = 0; i < length; ++i, ++out)
                target[out] = source.at(out);
            break;
        case 1:
            if (at + length > footer)
                return {{}, QStringLiteral("TargetRead cut short")};
            for (std::uint64_t i = 0; i < length; ++i, ++out)
                target[out] = patch[at++];
            break;
        default: {
            const auto offset = bpsNumber(patch, at);
            if (!offset)
                return {{}, QStringLiteral("copy offset cut short")};
            const std::int64_t step = std::int64_t(*offset >> 1) * ((*offset & 1) ? -1 : 1);
            std::int64_t& from = (*action & 3) == 2 ? sourceRelative : targetRelative;
            from += step;
            for (std::uint64_t i = 0; i < length; ++i, ++out)
                target[out] =
                    (*action & 3) == 2 ? source.at(std::size_t(from++)) : target.at(std::size_t(from++));
        }
        }
    }
    if (out != target.size())
        return {{}, QStringLiteral("target not filled")};
    if (crc32(target) != littleEndian32(patch, footer + 4))
        return {{}, QStringLiteral("target CRC does not match")};
    return {target, {}};
}

// Offsets and lengths of the records of a well-formed IPS patch.
QList<QPair<qint64, qint64>> ipsRecords(const Bytes& patch)
{
    QList<QPair<qint64, qint64>> records;
    std::size_t at = 5;
    while (at + 3 <= patch.size()) {
        const qint64 offset = qint64(patch[at]) << 16 | qint64(patch[at + 1]) << 8 | patch[at + 2];
        if (offset == 0x454F46)
            break;
        const qint64 size = qint64(patch[at + 3]) << 8 | patch[at + 4];
        records.append({offset, size});
        at += 5 + std::size_t(size);
    }
    return records;
}

// A fixture ROM with table bytes the game never has in bytes 1 to 5, so that any slip there shows.
QByteArray fixtureRom(quint32 seed)
{
    QByteArray rom = withSampleTable(withInesHeader(randomBytes(RomSize, seed)));
    for (int k = 0; k < 4; ++k)
        for (int b = 1; b <= 5; ++b)
            putByte(rom, CharacterSelectTable::recordStart(k) + b, 0xA0 + 16 * k + b);
    return rom;
}

struct Loaded
{
    RomImage::Fingerprint fingerprint;
    // The table the file is known to hold: as loaded, until a Save.
    TableBytes known{};
    ScreenLayout layout;
};

// What the editor takes from the file at Load.
Loaded load(const QString& path)
{
    LoadedRom rom;
    if (!LoadedRom::read(nativePath(path), rom) || !rom.fingerprint())
        qFatal("cannot load the fixture");
    return {*rom.fingerprint(), rom.table(), layoutFromTable(rom.table(), ScreenLayout())};
}

// The table a file holds now, as a Save that wrote it knows it.
TableBytes tableOf(const QByteArray& rom)
{
    TableBytes table{};
    std::copy_n(rom.constData() + CharacterSelectTable::Offset, table.size(), table.begin());
    return table;
}

} // namespace

class tst_PatchExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void patchesGiveWhatSaveWrites_data();
    void patchesGiveWhatSaveWrites();
    void bpsRefusesAnotherSource_data();
    void bpsRefusesAnotherSource();
    void afterSaveAgainstTheFileAsLoaded();
    void severalPlacesSavedThenChangedAgain();
    void refusals_data();
    void refusals();
    void givenNamesTravelInThePatch();
    void bpsNumbers_data();
    void bpsNumbers();
    void ipsKeepsRecordsOffTheEndMark();
    void ipsCannotReachBeyond16MiB();
    void ipsSplitsLongRuns_data();
    void ipsSplitsLongRuns();
    void romUnreadableSinceLoad_data();
    void romUnreadableSinceLoad();

private:
    QString writeRom(const QString& name, const QByteArray& bytes);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PatchExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_PatchExport::writeRom(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    if (!writeFile(path, bytes))
        qFatal("cannot write a fixture");
    return path;
}

void tst_PatchExport::patchesGiveWhatSaveWrites_data()
{
    // Table bytes (from the table's first byte) and the values the edited layout gives them, as the editor
    // would hold it after reading a file with those bytes. A class of -1 empties that character's slot.
    QTest::addColumn<QList<int>>("changes");
    QTest::addColumn<int>("emptySlot");
    QTest::addColumn<int>("changedBytes");
    QTest::newRow("a pixel object, X") << QList<int>{16 + 10, 0x77} << -1 << 1;
    QTest::newRow("a pixel object, both axes") << QList<int>{32 + 14, 0x11, 32 + 15, 0xE0} << -1 << 2;
    QTest::newRow("a tile object, Y") << QList<int>{32 + 13, 0x1A} << -1 << 1;
    QTest::newRow("a class") << QList<int>{32, 5} << -1 << 1;
    QTest::newRow("first table byte: class of character 1") << QList<int>{0, 4} << -1 << 1;
    QTest::newRow("last table byte: cursor Y of character 4") << QList<int>{63, 0x33} << -1 << 1;
    QTest::newRow("first and last byte together") << QList<int>{0, 2, 63, 0x08} << -1 << 2;
    QTest::newRow("a run across two records") << QList<int>{14, 1, 15, 2, 16, 3} << -1 << 3;
    QTest::newRow("every record") << QList<int>{6, 9, 16 + 7, 9, 32 + 8, 9, 48 + 9, 9} << -1 << 4;
    // An empty slot keeps the file's byte: nothing of it goes into the patch.
    QTest::newRow("an empty class slot and a move") << QList<int>{16, 5, 48 + 12, 3} << 1 << 1;
}

void tst_PatchExport::patchesGiveWhatSaveWrites()
{
    QFETCH(QList<int>, changes);
    QFETCH(int, emptySlot);
    QFETCH(int, changedBytes);

    const QByteArray original = fixtureRom(7);
    const QString rom = writeRom(QStringLiteral("game.nes"), original);
    const Loaded loaded = load(rom);

    // The edited layout, read from a file that holds the changes.
    QByteArray edited = original;
    for (qsizetype i = 0; i + 1 < changes.size(); i += 2)
        putByte(edited, CharacterSelectTable::Offset + changes[i], changes[i + 1]);
    ScreenLayout layout = loaded.layout;
    QVERIFY(ReadLayout(nativePath(writeRom(QStringLiteral("edited.nes"), edited)), layout));
    if (emptySlot >= 0)
        layout.classes[std::size_t(emptySlot)] = std::nullopt;

    // What Save writes, into a copy of the file as loaded.
    const QString saved = writeRom(QStringLiteral("saved.nes"), original);
    QVERIFY(WriteLayout(nativePath(saved), layout));
    const Bytes expected = toBytes(readFile(saved));
    QVERIFY(expected != toBytes(original));

    Bytes ips, bps;
    LayoutResult made = PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known, layout,
                                          PatchExport::Format::Ips, ips);
    QVERIFY2(made, made.error().c_str());
    made = PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known, layout,
                             PatchExport::Format::Bps, bps);
    QVERIFY2(made, made.error().c_str());
    // Making a patch writes nothing into the ROM.
    QCOMPARE(readFile(rom), original);

    const Applied byIps = applyIps(ips, toBytes(original));
    QCOMPARE(byIps.refusal, QString());
    QCOMPARE(toQByteArray(byIps.file), toQByteArray(expected));
    const Applied byBps = applyBps(bps, toBytes(original));
    QCOMPARE(byBps.refusal, QString());
    QCOMPARE(toQByteArray(byBps.file), toQByteArray(expected));

    // Only the table's bytes that differ travel in the patch.
    qint64 carried = 0;
    for (const auto& [offset, size] : ipsRecords(ips)) {
        QVERIFY(offset >= CharacterSelectTable::Offset);
        QVERIFY(offset + size <= CharacterSelectTable::End);
        carried += size;
    }
    QCOMPARE(carried, qint64(changedBytes));
    const qsizetype bpsOverhead = 4 + 3 + 3 + 1 + 12; // header, two 3-byte sizes, no metadata, CRCs
    QVERIFY2(qsizetype(bps.size()) <= bpsOverhead + changedBytes + 6 * (changedBytes + 1),
             qPrintable(QString::number(bps.size())));
}

void tst_PatchExport::bpsRefusesAnotherSource_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::newRow("a byte of the header") << qint64(5);
    QTest::newRow("a byte of the table") << qint64(CharacterSelectTable::Offset + 2);
    QTest::newRow("the last byte of the file") << qint64(RomSize - 1);
}

// A patcher given another ROM than the patch was made from must refuse it, and it can only when the source
// CRC is right.
void tst_PatchExport::bpsRefusesAnotherSource()
{
    QFETCH(qint64, offset);
    const QByteArray original = fixtureRom(3);
    const QString rom = writeRom(QStringLiteral("game.nes"), original);
    Loaded loaded = load(rom);
    loaded.layout.positions[0].x += 1.0f;
    Bytes bps;
    QVERIFY(PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known, loaded.layout,
                              PatchExport::Format::Bps, bps));

    QVERIFY(applyBps(bps, toBytes(original)).refusal.isEmpty());
    QByteArray other = original;
    putByte(other, offset, ~original[qsizetype(offset)] & 0xFF);
    QCOMPARE(applyBps(bps, toBytes(other)).refusal, QStringLiteral("source CRC does not match"));
}

// After a Save, the file on disk has the new table, but the patch still goes from the file as loaded.
void tst_PatchExport::afterSaveAgainstTheFileAsLoaded()
{
    const QByteArray original = fixtureRom(11);
    const QString rom = writeRom(QStringLiteral("game.nes"), original);
    Loaded loaded = load(rom);
    loaded.layout.positions[9] = {64.0f, 200.0f};
    loaded.layout.classes[3] = CharacterClass::WhiteMage;
    QVERIFY(WriteLayout(nativePath(rom), loaded.layout));
    const Bytes saved = toBytes(readFile(rom));
    loaded.known = tableOf(readFile(rom));

    for (const auto format : {PatchExport::Format::Ips, PatchExport::Format::Bps}) {
        Bytes patch;
        const LayoutResult made = PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known,
                                                    loaded.layout, format, patch);
        QVERIFY2(made, made.error().c_str());
        const Applied applied = format == PatchExport::Format::Ips ? applyIps(patch, toBytes(original))
                                                                   : applyBps(patch, toBytes(original));
        QCOMPARE(applied.refusal, QString());
        QCOMPARE(toQByteArray(applied.file), toQByteArray(saved));
    }
}

// Places far apart, saved once and then edited again: the patch goes from the file as loaded to what Save
// would write now, one IPS record a run of changed bytes; a place another program changed since is refused.
void tst_PatchExport::severalPlacesSavedThenChangedAgain()
{
    const QByteArray original = fixtureRom(12);
    const QString rom = writeRom(QStringLiteral("places.nes"), original);
    const Loaded loaded = load(rom);
    const Bytes asLoaded = toBytes(original);
    RomEdits setA = fixtureEdits(asLoaded, false);
    RomSave save;
    QVERIFY(save.open(nativePath(rom), setA).ok());
    QVERIFY(save.write(setA).ok());
    const TableSnapshot known = save.written();

    // Set B, but the sprite palettes back as loaded: three places change, one of them not at all.
    RomEdits setB = fixtureEdits(asLoaded, true);
    const RomPlace& sprites = *setB.at(0x3EBB5);
    QVERIFY(setB.put(sprites.writing(sprites.loaded)).ok());
    QByteArray expected = original;
    for (const RomPlace& place : setB.places())
        for (std::size_t i = 0; i < place.toWrite.size(); ++i)
            putByte(expected, place.offset + qint64(i), place.toWrite[i]);
    const auto edits = [&](const TableBytes&) { return setB; };
    int runs = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (expected[i] != original[i] && (i == 0 || expected[i - 1] == original[i - 1]))
            ++runs;
    QVERIFY(runs >= 3);

    for (const auto format : {PatchExport::Format::Ips, PatchExport::Format::Bps}) {
        Bytes patch;
        const LayoutResult made = PatchExport::make(nativePath(rom), loaded.fingerprint, known, loaded.layout,
                                                    edits, format, patch);
        QVERIFY2(made, made.error().c_str());
        const Applied applied =
            format == PatchExport::Format::Ips ? applyIps(patch, asLoaded) : applyBps(patch, asLoaded);
        QCOMPARE(applied.refusal, QString());
        QCOMPARE(toQByteArray(applied.file), expected);
        if (format == PatchExport::Format::Ips)
            QCOMPARE(ipsRecords(patch).size(), runs);
    }

    QByteArray meddled = readFile(rom);
    putByte(meddled, 0x3204C, meddled[0x3204C] ^ 1);
    QVERIFY(writeFile(rom, meddled));
    Bytes patch;
    const LayoutResult refused = PatchExport::make(nativePath(rom), loaded.fingerprint, known, loaded.layout,
                                                   edits, PatchExport::Format::Ips, patch);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().find("not only by a Save") != std::string::npos, refused.error().c_str());
}

void tst_PatchExport::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    const QString unchanged = QStringLiteral("The layout leaves every byte of \"%1\" as it was loaded: a "
                                             "patch would change nothing, so none was written.");
    QTest::newRow("nothing changed") << QStringLiteral("unchanged") << unchanged;
    // Moved and moved back: the bytes are the loaded ones again.
    QTest::newRow("changed and changed back") << QStringLiteral("back") << unchanged;
    QTest::newRow("the class of an emptied slot") << QStringLiteral("empty slot") << unchanged;
    QTest::newRow("a name given as the file has it") << QStringLiteral("same name") << unchanged;
    const QString changed = QStringLiteral(
        "\"%1\" has changed since it was loaded, and not only by a Save: a patch made from it would not "
        "fit the file as it was loaded. Load the file again to make a patch against it as it is now.");
    QTest::newRow("changed since Load outside the table") << QStringLiteral("changed outside") << changed;
    // Byte 1 of a record, and a name the layout does not give: the editor does not touch them, so no
    // Save changed them.
    QTest::newRow("a table byte the editor does not use, changed since Load")
        << QStringLiteral("unused byte") << changed;
    QTest::newRow("saved, then a table byte the editor does not use changed")
        << QStringLiteral("saved, then unused byte") << changed;
    QTest::newRow("saved, then a byte the editor writes changed")
        << QStringLiteral("saved, then edited byte") << changed;
    QTest::newRow("a position the table cannot hold")
        << QStringLiteral("unsavable")
        << QStringLiteral(
               "Nothing was saved to \"%1\": these positions are outside what the table can hold:\n"
               "box of character 2: X = 2100 (tile objects fit from -4.5 to below 2043.5)");
}

void tst_PatchExport::refusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    const QByteArray original = fixtureRom(5);
    const QString rom = writeRom(QStringLiteral("game.nes"), original);
    Loaded loaded = load(rom);
    ScreenLayout layout = loaded.layout;
    if (situation == QStringLiteral("back")) {
        layout.positions[3].y += 5.0f;
        layout.positions[3].y -= 5.0f;
    } else if (situation == QStringLiteral("empty slot")) {
        layout.classes[2] = std::nullopt;
    } else if (situation == QStringLiteral("same name")) {
        NameBytes name{};
        for (int i = 0; i < 4; ++i)
            name[std::size_t(i)] = quint8(original[qsizetype(CharacterSelectTable::recordStart(1) + 2 + i)]);
        layout.names[1] = name;
    } else if (situation == QStringLiteral("changed outside")) {
        layout.positions[0].x += 1.0f;
        QByteArray changed = original;
        putByte(changed, 1000, ~original[1000] & 0xFF);
        writeRom(QStringLiteral("game.nes"), changed);
    } else if (situation == QStringLiteral("unused byte")) {
        layout.positions[0].x += 1.0f;
        QByteArray changed = original;
        putByte(changed, CharacterSelectTable::recordStart(2) + 3, 0x5A);
        writeRom(QStringLiteral("game.nes"), changed);
    } else if (situation.startsWith(QStringLiteral("saved, then"))) {
        layout.positions[0].x += 1.0f;
        QVERIFY(WriteLayout(nativePath(rom), layout));
        QByteArray changed = readFile(rom);
        loaded.known = tableOf(changed);
        const bool unused = situation == QStringLiteral("saved, then unused byte");
        putByte(changed, unused ? CharacterSelectTable::recordStart(1) + 1 : ScreenObject(12).xOffset(),
                0x5A);
        writeRom(QStringLiteral("game.nes"), changed);
    } else if (situation == QStringLiteral("unsavable")) {
        layout.positions[9].x = 2100.0f;
    }
    const QByteArray before = readFile(rom);
    for (const auto format : {PatchExport::Format::Ips, PatchExport::Format::Bps}) {
        Bytes patch;
        const LayoutResult made =
            PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known, layout, format, patch);
        QVERIFY(!made);
        QCOMPARE(QString::fromStdString(made.error()), message.arg(rom));
        QVERIFY(patch.empty());
    }
    QCOMPARE(readFile(rom), before);
}

// A name given goes into the patch as Save writes it, and only its bytes that differ from the file's.
void tst_PatchExport::givenNamesTravelInThePatch()
{
    const QByteArray original = fixtureRom(9);
    const QString rom = writeRom(QStringLiteral("game.nes"), original);
    const Loaded loaded = load(rom);
    ScreenLayout layout = loaded.layout;
    const qint64 name = CharacterSelectTable::recordStart(2) + 2;
    // The fixture's name bytes of character 3 are $C2-$C5: the second one stays.
    layout.names[2] = NameBytes{0x8A, quint8(original[qsizetype(name + 1)]), 0xFF, 0x00};

    const QString saved = writeRom(QStringLiteral("saved.nes"), original);
    QVERIFY(WriteLayout(nativePath(saved), layout));
    QByteArray expected = original;
    putByte(expected, name, 0x8A);
    putByte(expected, name + 2, 0xFF);
    putByte(expected, name + 3, 0x00);
    QCOMPARE(readFile(saved), expected);

    for (const auto format : {PatchExport::Format::Ips, PatchExport::Format::Bps}) {
        Bytes patch;
        const LayoutResult made =
            PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known, layout, format, patch);
        QVERIFY2(made, made.error().c_str());
        const Applied applied = format == PatchExport::Format::Ips ? applyIps(patch, toBytes(original))
                                                                   : applyBps(patch, toBytes(original));
        QCOMPARE(applied.refusal, QString());
        QCOMPARE(toQByteArray(applied.file), expected);
        if (format == PatchExport::Format::Ips) {
            QCOMPARE(ipsRecords(patch), (QList<QPair<qint64, qint64>>{{name, 1}, {name + 2, 2}}));
        }
    }
}

void tst_PatchExport::bpsNumbers_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("length");
    QTest::newRow("0") << quint64(0) << 1;
    QTest::newRow("127, the largest of one byte") << quint64(127) << 1;
    QTest::newRow("128") << quint64(128) << 2;
    QTest::newRow("16511, the largest of two bytes") << quint64(16511) << 2;
    QTest::newRow("16512") << quint64(16512) << 3;
    QTest::newRow("the sample ROM's length") << quint64(RomSize) << 3;
    QTest::newRow("2^32") << (quint64(1) << 32) << 5;
}

void tst_PatchExport::bpsNumbers()
{
    QFETCH(quint64, value);
    QFETCH(int, length);
    Bytes encoded;
    BpsPatch::appendNumber(encoded, value);
    QCOMPARE(int(encoded.size()), length);
    std::size_t at = 0;
    QCOMPARE(bpsNumber(encoded, at), std::optional<std::uint64_t>(value));
    QCOMPARE(at, encoded.size());
}

// A record that began at 0x454F46 would read as the end of the patch.
void tst_PatchExport::ipsKeepsRecordsOffTheEndMark()
{
    Bytes source(0x454F46 + 10, 0x11);
    Bytes target = source;
    target[0x454F46] = 0x22;
    target[0x454F47] = 0x23;
    Bytes patch;
    const LayoutResult made = IpsPatch::make(source, target, patch);
    QVERIFY2(made, made.error().c_str());
    const auto records = ipsRecords(patch);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].first, qint64(0x454F45));
    const Applied applied = applyIps(patch, source);
    QCOMPARE(applied.refusal, QString());
    QVERIFY(applied.file == target);
}

void tst_PatchExport::ipsCannotReachBeyond16MiB()
{
    Bytes source(0x1000000 + 4, 0);
    Bytes target = source;
    target[0xFFFFFF] = 1;
    Bytes patch;
    QVERIFY(IpsPatch::make(source, target, patch));
    const Bytes reaching = patch;
    target[0x1000001] = 1;
    const LayoutResult beyond = IpsPatch::make(source, target, patch);
    QVERIFY(!beyond);
    QCOMPARE(QString::fromStdString(beyond.error()),
             QStringLiteral("Byte 16777217 differs, beyond the 16777216 bytes that an IPS patch can reach."));
    QVERIFY(patch == reaching);
}

void tst_PatchExport::ipsSplitsLongRuns_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("runStart"); // every byte from here on differs, for runLength bytes
    QTest::addColumn<qint64>("runLength");
    QTest::addColumn<QList<qint64>>("records"); // pairs: offset, length, as the patch must hold them
    // A record's length has two bytes: 65,535 at most, and 0 would mean a run of one repeated byte.
    QTest::newRow("65,535 bytes: one record")
        << qint64(0x20000) << qint64(0x10) << qint64(65535) << QList<qint64>{0x10, 0xFFFF};
    QTest::newRow("65,536 bytes: a full record and one byte")
        << qint64(0x20000) << qint64(0x10) << qint64(65536) << QList<qint64>{0x10, 0xFFFF, 0x1000F, 1};
    QTest::newRow("65,537 bytes: a full record and two bytes")
        << qint64(0x20000) << qint64(0x10) << qint64(65537) << QList<qint64>{0x10, 0xFFFF, 0x1000F, 2};
    QTest::newRow("131,070 bytes: two full records")
        << qint64(0x30000) << qint64(0x10) << qint64(131070) << QList<qint64>{0x10, 0xFFFF, 0x1000F, 0xFFFF};
    // The second record would begin at 0x454F46, which reads as "EOF": it begins a byte earlier, carrying
    // the first record's last byte again.
    QTest::newRow("65,536 bytes, the second record at the end mark")
        << qint64(0x470000) << qint64(0x444F47) << qint64(65536)
        << QList<qint64>{0x444F47, 0xFFFF, 0x454F45, 2};
    // The first record begins a byte early, with one unchanged byte, so the run no longer fits in it.
    QTest::newRow("65,535 bytes from the end mark on")
        << qint64(0x470000) << qint64(0x454F46) << qint64(65535)
        << QList<qint64>{0x454F45, 0xFFFF, 0x464F44, 1};
    QTest::newRow("65,537 bytes up to the last byte of 16 MiB")
        << qint64(0x1000000) << qint64(0xFEFFFF) << qint64(65537)
        << QList<qint64>{0xFEFFFF, 0xFFFF, 0xFFFFFE, 2};
}

// Long runs of changed bytes, each byte of the run changed to a value of its own: the whole patch compared
// with the records worked out for it.
void tst_PatchExport::ipsSplitsLongRuns()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, runStart);
    QFETCH(qint64, runLength);
    QFETCH(QList<qint64>, records);
    Bytes source(static_cast<std::size_t>(fileSize));
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i * 7 + i / 251);
    Bytes target = source;
    for (qint64 i = runStart; i < runStart + runLength; ++i)
        target[std::size_t(i)] ^= 0x5A;

    Bytes expected = {'P', 'A', 'T', 'C', 'H'};
    for (qsizetype r = 0; r + 1 < records.size(); r += 2) {
        const auto offset = std::size_t(records[r]);
        const auto length = std::size_t(records[r + 1]);
        expected.insert(expected.end(),
                        {std::uint8_t(offset >> 16), std::uint8_t(offset >> 8), std::uint8_t(offset),
                         std::uint8_t(length >> 8), std::uint8_t(length)});
        expected.insert(expected.end(), target.begin() + std::ptrdiff_t(offset),
                        target.begin() + std::ptrdiff_t(offset + length));
    }
    expected.insert(expected.end(), {'E', 'O', 'F'});

    Bytes patch;
    QVERIFY(IpsPatch::make(source, target, patch));
    QCOMPARE(patch.size(), expected.size());
    QVERIFY(patch == expected);
    const Applied applied = applyIps(patch, source);
    QCOMPARE(applied.refusal, QString());
    QVERIFY(applied.file == target);
}

void tst_PatchExport::romUnreadableSinceLoad_data()
{
    // Export reads the whole file: an fstat for its length, then one read from byte 0 on (more after a
    // short one).
    QTest::addColumn<QList<int>>("failingFstats");
    QTest::addColumn<QList<int>>("failingReads");
    QTest::addColumn<QList<int>>("shortReads"); // pairs: a read's number and the bytes it gives
    QTest::addColumn<QString>("message");       // %1 the path, %2 the system's text
    const QList<int> none;
    QTest::newRow("its length cannot be learnt")
        << QList<int>{1} << none << none << QStringLiteral("Cannot examine \"%1\": %2.");
    QTest::newRow("it cannot be read")
        << none << QList<int>{1} << none << QStringLiteral("Cannot read byte 0 of \"%1\": %2.");
    QTest::newRow("reading fails part way") << none << QList<int>{2} << QList<int>{1, 4096}
                                            << QStringLiteral("Cannot read byte 4096 of \"%1\": %2.");
    QTest::newRow("it ends before its length")
        << none << none << QList<int>{1, 4096, 2, 0}
        << QStringLiteral("\"%1\" ended before byte 4096: another program shortened it while it was read.");
}

// The file loaded fine but cannot be read whole by the time of the export: the export says why and gives
// no patch, whatever it knew of the file from the load.
void tst_PatchExport::romUnreadableSinceLoad()
{
    QFETCH(QList<int>, failingFstats);
    QFETCH(QList<int>, failingReads);
    QFETCH(QList<int>, shortReads);
    QFETCH(QString, message);
    const QByteArray original = fixtureRom(13);
    const QString rom = writeRom(QStringLiteral("game.nes"), original);
    Loaded loaded = load(rom);
    loaded.layout.positions[9] = {64.0f, 200.0f};
    for (const auto format : {PatchExport::Format::Ips, PatchExport::Format::Bps}) {
        support::FaultyCalls calls;
        calls.failingFstats = {failingFstats.begin(), failingFstats.end()};
        calls.failingReads = {failingReads.begin(), failingReads.end()};
        for (qsizetype i = 0; i + 1 < shortReads.size(); i += 2)
            calls.shortReads[shortReads[i]] = std::size_t(shortReads[i + 1]);
        Bytes patch;
        const LayoutResult made = PatchExport::make(nativePath(rom), loaded.fingerprint, loaded.known,
                                                    loaded.layout, format, patch, calls);
        QVERIFY(!made);
        QCOMPARE(QString::fromStdString(made.error()),
                 QString(message)
                     .replace(QStringLiteral("%1"), rom)
                     .replace(QStringLiteral("%2"), systemText(calls.error)));
        QVERIFY(patch.empty());
        QCOMPARE(calls.closedFds, calls.openedFds);
    }
    QCOMPARE(readFile(rom), original);
}

QTEST_GUILESS_MAIN(tst_PatchExport)

#include "tst_patchexport.moc"
