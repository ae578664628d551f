/*
 * Checks the journal that lets an interrupted Save be undone: its file name, its encoding and what
 * recovery does with it. A journal holds the ROM's device and inode, its length, and the old bytes
 * by offset. The tests build such contents, encode them and either decode damaged copies in memory
 * or plant them beside a ROM in a temporary directory and call recover. That directory is shared
 * by the tests and rows of a run, so each recovery row first clears the journal path and writes
 * the ROM anew.
 */
#include "RomFixture.h"

#include "SaveJournal.h"
#include "TableFile.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace support;

namespace {

// Which file `path` is, as a Save's journal records it.
SaveJournal::Contents contentsFor(const QString& path, std::vector<SaveJournal::Entry> entries)
{
    struct stat info
    {
    };
    // A path that cannot be examined gives empty contents, without the entries, so the file has to
    // be written before this is called.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)}, info.st_size, std::move(entries)};
}

bool plant(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    return writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// Old bytes for three separate stretches of 12, 64 and 3 bytes, in ascending order of offset.
// Recovery has to put back each of them, not just the character select table in the middle.
const std::vector<SaveJournal::Entry> Entries = {
    {0x3204C, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {CharacterSelectTable::Offset, std::vector<std::uint8_t>(64, 0x5A)},
    {0x3ECB4, {0xFE, 0x00, 0x01}},
};

} // namespace

class tst_SaveJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void namedAfterItsRom();
    void everyTornJournalIsTold();
    void recovery_data();
    void recovery();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The suffix goes after the whole name, extension included, and a relative path stays relative.
void tst_SaveJournal::namedAfterItsRom()
{
    QCOMPARE(QString::fromStdString(SaveJournal::pathFor("/games/Final Fantasy (U).nes").native()),
             QStringLiteral("/games/Final Fantasy (U).nes.corvane-journal"));
    QCOMPARE(QString::fromStdString(SaveJournal::pathFor("game.nes").native()),
             QStringLiteral("game.nes.corvane-journal"));
}

// A journal cut at any length, or with any one byte changed, is never taken for a whole one: a Save killed
// while it wrote its journal leaves one of these.
void tst_SaveJournal::everyTornJournalIsTold()
{
    const SaveJournal::Contents contents{{7, 99}, RomSize, Entries};
    const std::vector<std::uint8_t> whole = SaveJournal::encode(contents);
    QCOMPARE(SaveJournal::decode(whole), std::optional(contents));
    // Starts at length 0, so an empty journal is refused too, and stops one byte short of the
    // whole.
    for (std::size_t length = 0; length < whole.size(); ++length)
        QVERIFY2(!SaveJournal::decode(std::span(whole).first(length)),
                 qPrintable(QStringLiteral("cut at %1").arg(length)));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::vector<std::uint8_t> changed = whole;
        changed[at] ^= 0x10;
        QVERIFY2(!SaveJournal::decode(changed), qPrintable(QStringLiteral("byte %1 changed").arg(at)));
    }
    // One byte too many is refused as well, although the journal in front of it is whole.
    std::vector<std::uint8_t> longer = whole;
    longer.push_back(0);
    QVERIFY(!SaveJournal::decode(longer));
}

void tst_SaveJournal::recovery_data()
{
    QTest::addColumn<QString>("journal"); // what lies beside the ROM
    QTest::addColumn<int>("found");
    QTest::newRow("none") << QStringLiteral("none") << int(SaveJournal::Recovery::Found::Nothing);
    QTest::newRow("the ROM's own") << QStringLiteral("own") << int(SaveJournal::Recovery::Found::Applied);
    QTest::newRow("torn") << QStringLiteral("torn") << int(SaveJournal::Recovery::Found::LeftAlone);
    QTest::newRow("of another file") << QStringLiteral("other file")
                                     << int(SaveJournal::Recovery::Found::LeftAlone);
    QTest::newRow("of the file when it had another length")
        << QStringLiteral("other length") << int(SaveJournal::Recovery::Found::LeftAlone);
    QTest::newRow("a symbolic link to the ROM's own")
        << QStringLiteral("link") << int(SaveJournal::Recovery::Found::LeftAlone);
}

// Only a whole journal of this very file is applied: its old bytes put back (the whole file compared),
// the journal removed, and the user told in one sentence naming it. Any other is left exactly as it is,
// the ROM untouched, and named.
void tst_SaveJournal::recovery()
{
    QFETCH(QString, journal);
    QFETCH(int, found);
    const QString rom = path(QStringLiteral("game.nes"));
    const QString journalPath = rom + QStringLiteral(".corvane-journal");
    const QByteArray before = randomBytes(RomSize, 41);
    QFile::remove(journalPath); // a row's journal left alone stays
    QVERIFY(writeFile(rom, before));

    std::vector<std::uint8_t> planted;
    // The linked journal is encoded just as the ROM's own is, so only the link itself can be the
    // reason to leave it alone.
    if (journal == QStringLiteral("own") || journal == QStringLiteral("torn") ||
        journal == QStringLiteral("link"))
        planted = SaveJournal::encode(contentsFor(rom, Entries));
    if (journal == QStringLiteral("torn"))
        planted.resize(planted.size() - 5);
    // The other file has the same bytes and length as the ROM, so only its identity tells the two
    // apart.
    if (journal == QStringLiteral("other file")) {
        const QString other = path(QStringLiteral("other.nes"));
        QVERIFY(writeFile(other, before));
        planted = SaveJournal::encode(contentsFor(other, Entries));
    }
    if (journal == QStringLiteral("other length")) {
        SaveJournal::Contents contents = contentsFor(rom, Entries);
        // Here the identity is right and the journal whole; the length alone, 16 bytes too large,
        // must stop recovery.
        contents.length += 16;
        planted = SaveJournal::encode(contents);
    }
    if (journal == QStringLiteral("link")) {
        const QString target = path(QStringLiteral("elsewhere"));
        QVERIFY(plant(target, planted));
        QVERIFY(::symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(journalPath).constData()) == 0);
    } else if (!planted.empty()) {
        QVERIFY(plant(journalPath, planted));
    }

    const SaveJournal::Recovery recovery = SaveJournal::recover(nativePath(rom));
    QCOMPARE(int(recovery.found), found);
    // The expected ROM is the original with the old bytes laid over it only when the journal was
    // applied; in the other rows it must match the original byte for byte.
    QByteArray expected = before;
    if (recovery.found == SaveJournal::Recovery::Found::Applied)
        for (const SaveJournal::Entry& entry : Entries)
            for (std::size_t i = 0; i < entry.old.size(); ++i)
                putByte(expected, entry.offset + qint64(i), entry.old[i]);
    QCOMPARE(readFile(rom), expected);

    const QString sentence = QString::fromStdString(recovery.sentence);
    // With no journal there is nothing to tell, so the checks on the sentence below do not apply.
    if (recovery.found == SaveJournal::Recovery::Found::Nothing) {
        QVERIFY(sentence.isEmpty());
        return;
    }
    QVERIFY2(sentence.contains(QLatin1Char('"') + journalPath + QLatin1Char('"')), qPrintable(sentence));
    QCOMPARE(sentence.count(QStringLiteral(". ")), 0); // one sentence
    if (recovery.found == SaveJournal::Recovery::Found::Applied) {
        QVERIFY(!QFileInfo::exists(journalPath));
        QVERIFY2(sentence.contains(QStringLiteral("was interrupted")), qPrintable(sentence));
    } else {
        // A link must still be a link afterwards. Reading through it then shows that its target
        // kept its bytes too.
        QVERIFY(QFileInfo(journalPath).isSymLink() == (journal == QStringLiteral("link")));
        QCOMPARE(readFile(journalPath),
                 QByteArray(reinterpret_cast<const char*>(planted.data()), qsizetype(planted.size())));
        QVERIFY2(sentence.contains(QStringLiteral("not applied")), qPrintable(sentence));
    }
}

QTEST_GUILESS_MAIN(tst_SaveJournal)
#include "tst_savejournal.moc"
