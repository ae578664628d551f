#include "PlaceFixture.h"
#include "WindowTestSupport.h"

#include "FileSession.h"
#include "LayoutDocument.h"
#include "SaveJournal.h"

#include <QTemporaryDir>
#include <QUndoStack>

#include <sys/stat.h>

using namespace corvane;
using namespace support;

namespace {

// A document whose editing writes places beyond the table too: those of the fixture, whose bytes the
// test sets (none set: as loaded).
class PlacesDocument : public LayoutDocument
{
public:
    using LayoutDocument::LayoutDocument;

    std::map<std::int64_t, std::vector<std::uint8_t>> placeBytes;

    RomEdits edits(const TableBytes& tableNow) const override
    {
        RomEdits edits = LayoutDocument::edits(tableNow);
        const std::span<const std::uint8_t> file = game()->bytes();
        for (const FixturePlace& place : FixturePlaces) {
            if (place.offset == CharacterSelectTable::Offset)
                continue;
            RomPlace p{place.name,
                       place.offset,
                       std::vector<std::uint8_t>(file.begin() + place.offset,
                                                 file.begin() + place.offset + place.size),
                       {}};
            const auto set = placeBytes.find(place.offset);
            p.toWrite = set != placeBytes.end() ? set->second : p.loaded;
            if (!edits.put(std::move(p)))
                qFatal("the fixture's places overlap");
        }
        return edits;
    }
};

// The window's side, answering every question with `answer` and keeping what it was asked and told.
class RecordingUser : public FileSession::User
{
public:
    bool answer = true;
    QStringList told;
    std::vector<SaveFindings> asked;

    bool loadWithoutHeader(const QString&) override { return true; }
    bool saveDespite(const QString&, const SaveFindings& findings, const TableSnapshot&,
                     FileSession::Known) override
    {
        asked.push_back(findings);
        return answer;
    }
    void tell(const QString& text) override { told << text; }
    QWidget* dialogOwner() override { return nullptr; }
};

std::vector<std::uint8_t> bytesOf(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

TableBytes tableOf(const QByteArray& file)
{
    TableBytes table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(file[qsizetype(CharacterSelectTable::Offset) + qsizetype(i)]);
    return table;
}

QByteArray withBytes(QByteArray file, std::int64_t offset, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        putByte(file, offset + qint64(i), bytes[i]);
    return file;
}

} // namespace

class tst_FileSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup()
    {
        m_session.reset();
        m_document.reset();
    }
    void savesEveryPlaceAndUndoneSavesTheOldBytes();
    void questionNamesThePlacesAnotherProgramChanged();
    void loadPutsBackAnInterruptedSave();
    void saveLeavesAForeignJournalAlone();

private:
    QTemporaryDir m_dir;
    QString m_rom;
    QByteArray m_before;
    std::unique_ptr<PlacesDocument> m_document;
    RecordingUser m_user;
    std::unique_ptr<FileSession> m_session;
};

void tst_FileSession::init()
{
    QVERIFY(m_dir.isValid());
    m_before = gameRom(3);
    m_rom = writeFixture(m_dir, QStringLiteral("places.nes"), m_before);
    QFile::remove(m_rom + QLatin1String(SaveJournal::Suffix));
    m_document = std::make_unique<PlacesDocument>(FileSession::startLayout());
    m_user = RecordingUser();
    m_session = std::make_unique<FileSession>(*m_document, m_user);
    QVERIFY(m_session->load(m_rom));
    QVERIFY(m_user.told.isEmpty());
}

// A Save of the table and two other places writes all three and nothing else; undoing back to the file as
// loaded and saving again puts every old byte back, the places the editing did not change included.
void tst_FileSession::savesEveryPlaceAndUndoneSavesTheOldBytes()
{
    const std::vector<std::uint8_t> sprites(16, 0x21), classes(12, 0x01);
    m_document->placeBytes[0x3EBB5] = sprites;
    m_document->placeBytes[0x3ECB4] = classes;
    m_document->setPosition(8, {104, 64}); // the first box, as the bytes 13 and 8
    m_session->save();
    QCOMPARE(m_user.told, QStringList{QStringLiteral("File Succesfully Saved :D")});
    QByteArray expected = withBytes(withBytes(m_before, 0x3EBB5, sprites), 0x3ECB4, classes);
    putByte(expected, CharacterSelectTable::Offset + CharacterRecord::BoxX, 13);
    putByte(expected, CharacterSelectTable::Offset + CharacterRecord::BoxX + 1, 8);
    QCOMPARE(readFile(m_rom), expected);
    QVERIFY(!QFileInfo::exists(m_rom + QLatin1String(SaveJournal::Suffix)));
    QVERIFY(m_user.asked.empty());

    m_document->undoStack()->undo();
    m_document->placeBytes.clear();
    m_session->save();
    QCOMPARE(m_user.told.size(), 2);
    QCOMPARE(m_user.told.last(), QStringLiteral("File Succesfully Saved :D"));
    QVERIFY(m_user.asked.empty()); // what the last Save wrote is what the file is known to hold
    QCOMPARE(readFile(m_rom), m_before);
}

// Another program changed a place after the Load: the question names it (and no other), and a Cancel
// writes nothing.
void tst_FileSession::questionNamesThePlacesAnotherProgramChanged()
{
    QByteArray changed = m_before;
    putByte(changed, 0x3204C + 5, 0x7F ^ m_before[qsizetype(0x3204C + 5)]);
    QVERIFY(writeFile(m_rom, changed));
    m_document->placeBytes[0x3ECB4] = std::vector<std::uint8_t>(12, 0x01);
    m_user.answer = false;
    m_session->save();
    QCOMPARE(m_user.asked.size(), std::size_t(1));
    const SaveFindings& findings = m_user.asked.front();
    QCOMPARE(findings.differingPlaces, std::vector<std::string>{"the battle palettes"});
    QVERIFY(findings.differingCharacters.empty());
    QVERIFY(!findings.replaced && !findings.headerLost);
    QVERIFY(m_user.told.isEmpty());
    QCOMPARE(readFile(m_rom), changed);

    // Asked to go on, the Save overwrites it with what the editor holds.
    m_user.answer = true;
    m_session->save();
    QCOMPARE(m_user.told, QStringList{QStringLiteral("File Succesfully Saved :D")});
    QCOMPARE(readFile(m_rom), withBytes(m_before, 0x3ECB4, std::vector<std::uint8_t>(12, 0x01)));
}

// A Save of these places was killed after it changed some of them: the next Load puts the old bytes back
// from the journal before it reads the file, says so once, and shows the file as it was.
void tst_FileSession::loadPutsBackAnInterruptedSave()
{
    struct stat info
    {
    };
    QVERIFY(::stat(QFile::encodeName(m_rom).constData(), &info) == 0);
    const RomEdits setA = fixtureEdits(bytesOf(m_before), false);
    SaveJournal::Contents contents{
        {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)}, info.st_size, {}};
    QByteArray half = m_before;
    for (const RomPlace& place : setA.places()) {
        contents.entries.push_back({place.offset, place.loaded});
        if (place.offset < 0x3EBB5) // the first two written, the others not yet
            half = withBytes(half, place.offset, place.toWrite);
    }
    QVERIFY(writeFile(m_rom, half));
    const std::vector<std::uint8_t> journal = SaveJournal::encode(contents);
    QVERIFY(writeFile(m_rom + QLatin1String(SaveJournal::Suffix),
                      QByteArray(reinterpret_cast<const char*>(journal.data()), qsizetype(journal.size()))));

    QVERIFY(m_session->load(m_rom));
    QCOMPARE(m_user.told.size(), 1);
    QVERIFY2(m_user.told.front().contains(QStringLiteral("was interrupted")),
             qPrintable(m_user.told.front()));
    QCOMPARE(readFile(m_rom), m_before);
    QVERIFY(!QFileInfo::exists(m_rom + QLatin1String(SaveJournal::Suffix)));
    QCOMPARE(m_document->game()->table(), tableOf(m_before));
}

// A torn journal beside the ROM is named and left as it is; a Save of several places, which needs that
// name for its own journal, is refused without writing anything.
void tst_FileSession::saveLeavesAForeignJournalAlone()
{
    const QString journal = m_rom + QLatin1String(SaveJournal::Suffix);
    QVERIFY(writeFile(journal, QByteArrayLiteral("Corvane journal\n, torn")));
    m_document->placeBytes[0x3ECB4] = std::vector<std::uint8_t>(12, 0x01);
    m_document->setPosition(8, {104, 64});
    m_session->save();
    QCOMPARE(m_user.told.size(), 2);
    QVERIFY2(m_user.told[0].contains(QStringLiteral("not applied")), qPrintable(m_user.told[0]));
    QVERIFY2(m_user.told[1].startsWith(QStringLiteral("Saving failed.")), qPrintable(m_user.told[1]));
    QVERIFY2(m_user.told[1].contains(journal), qPrintable(m_user.told[1]));
    QVERIFY2(m_user.told[1].contains(QStringLiteral("move it away")), qPrintable(m_user.told[1]));
    QCOMPARE(readFile(m_rom), m_before);
    QCOMPARE(readFile(journal), QByteArrayLiteral("Corvane journal\n, torn"));
}

QTEST_MAIN(tst_FileSession)
#include "tst_filesession.moc"
