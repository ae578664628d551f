// The messages between the editor and the frame host, and the read patches an edit becomes.
#include "FieldReader.h"
#include "FrameMessage.h"
#include "FramePalette.h"
#include "MessageReader.h"
#include "ReadPatches.h"

#include <QTest>

using namespace corvane;

// Checks the byte-level contracts an editor and its frame host share. Messages are encoded, cut
// into arbitrary pieces and reassembled by MessageReader, then their bodies are taken apart by
// FieldReader in the order the fields were added. ReadPatches is held to its mapping from ROM file
// offsets to CPU addresses and to the patch strings built on it, and FramePalette to its mapping
// from colours back to indices. Each test builds its own input, so they share no state and can run
// in any order.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

// Builds an iNES image of 16 banks of 16 KiB behind a 16-byte header, 0x40010 bytes in all. The
// $EA fill matters: codes() expects it as a compare byte.
std::vector<std::uint8_t> gameShapedRom()
{
    std::vector<std::uint8_t> rom(16 + 16 * 0x4000, 0xEA);
    const std::uint8_t header[] = {'N', 'E', 'S', 0x1A, 16, 0, 0x10, 0};
    std::copy(std::begin(header), std::end(header), rom.begin());
    return rom;
}

} // namespace

class tst_FrameMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However the bytes arrive, the same messages come out, in order.
    void messagesInPieces_data()
    {
        QTest::addColumn<int>("piece");
        // The stream is far shorter than 100000 bytes, so that row delivers all three messages in
        // one append; a piece of 1 splits even the length field.
        for (const int piece : {1, 2, 3, 5, 7, 64, 100000})
            QTest::addRow("%d bytes at a time", piece) << piece;
    }
    void messagesInPieces()
    {
        QFETCH(int, piece);
        FrameMessage start{FrameMessage::Kind::Start, {}};
        start.addText("/usr/lib/core.so");
        FrameMessage frame{FrameMessage::Kind::Frame, {}};
        frame.addNumber(0x01020304).addRest(std::vector<std::uint8_t>(64, 0xAB));
        FrameMessage empty{FrameMessage::Kind::Ready, {}};
        std::vector<std::uint8_t> stream;
        for (const FrameMessage* m : {&start, &frame, &empty}) {
            const auto bytes = m->encoded();
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }
        MessageReader reader;
        std::vector<FrameMessage> out;
        for (std::size_t at = 0; at < stream.size(); at += std::size_t(piece)) {
            // The last piece is usually short, and subspan() must not be asked for more than
            // remains.
            reader.append(std::span(stream).subspan(at, std::min(std::size_t(piece), stream.size() - at)));
            // One append may complete several messages or none, so the reader is drained before
            // more bytes go in.
            while (auto m = reader.next())
                out.push_back(*m);
        }
        QVERIFY(!reader.broken());
        QVERIFY(!reader.partial());
        QCOMPARE(out.size(), std::size_t(3));
        QCOMPARE(out[0].kind, FrameMessage::Kind::Start);
        QCOMPARE(FieldReader(out[0].body).text().value_or(""), std::string("/usr/lib/core.so"));
        FieldReader fields(out[1].body);
        QCOMPARE(fields.number().value_or(0), 0x01020304u);
        QCOMPARE(fields.rest().size(), std::size_t(64));
        QVERIFY(fields.atEnd());
        QCOMPARE(out[2].kind, FrameMessage::Kind::Ready);
        QVERIFY(out[2].body.empty());
    }

    // A length no message can have breaks the stream; one begun and not finished is partial.
    void badLengths_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("bytes");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("partial");
        // The length is four bytes, low byte first. It counts more than the body, since a message
        // with an empty body is valid but a length of 0 is not.
        QTest::newRow("length 0") << std::vector<std::uint8_t>{0, 0, 0, 0, 1} << true << true;
        QTest::newRow("past the bound") << std::vector<std::uint8_t>{2, 0, 0x10, 0, 1} << true << true;
        // 0x00100001 is the largest length accepted; the row above, one higher, breaks the stream.
        QTest::newRow("at the bound, unfinished")
            << std::vector<std::uint8_t>{1, 0, 0x10, 0, 1} << false << true;
        // No body follows, so the length alone must break the stream, without waiting for the
        // bytes it promises.
        QTest::newRow("4 GiB") << std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF} << true << true;
        QTest::newRow("a length cut short") << std::vector<std::uint8_t>{5, 0} << false << true;
        QTest::newRow("a body cut short") << std::vector<std::uint8_t>{5, 0, 0, 0, 1, 2} << false << true;
    }
    void badLengths()
    {
        QFETCH(std::vector<std::uint8_t>, bytes);
        QFETCH(bool, broken);
        QFETCH(bool, partial);
        MessageReader reader;
        reader.append(bytes);
        QVERIFY(!reader.next());
        QCOMPARE(reader.broken(), broken);
        QCOMPARE(reader.problem().empty(), !broken);
        QCOMPARE(reader.partial(), partial);
    }

    // A field past the end of a message is none, and so is every field after it.
    void fieldsPastTheEnd()
    {
        const std::vector<std::uint8_t> textLongerThanMessage = {10, 0, 0, 0, 'a', 'b'};
        FieldReader text(textLongerThanMessage);
        QVERIFY(!text.text());
        // Failure has to stick: a reader that merely stayed at the start would return 10 here,
        // from the first four bytes.
        QVERIFY(!text.number());
        QVERIFY(text.rest().empty());
        QVERIFY(!text.atEnd());

        const std::vector<std::uint8_t> three = {1, 2, 3};
        FieldReader number(three);
        QVERIFY(!number.number());
        QVERIFY(!number.shortNumber());

        // The length must not be added to the position in 32 bits: 4 + 0xFFFFFFFF wraps to 3,
        // which would look in range.
        const std::vector<std::uint8_t> hugeLength = {0xFF, 0xFF, 0xFF, 0xFF};
        QVERIFY(!FieldReader(hugeLength).text());
    }

    void cpuAddress_data()
    {
        QTest::addColumn<std::uint32_t>("offset");
        QTest::addColumn<int>("flags6");
        QTest::addColumn<int>("address"); // -1: none
        // Less the 16-byte header this is 0x3A0AE: bank 14, 0x20AE into it, so $8000 + $20AE =
        // $A0AE. Only the last bank, 15, maps to $C000.
        QTest::newRow("the table, bank 14 at $8000") << 0x3A0BEu << 0x10 << 0xA0AE;
        QTest::newRow("first program byte") << 0x10u << 0x10 << 0x8000;
        QTest::newRow("last bank at $C000") << 0x3C010u << 0x10 << 0xC000;
        QTest::newRow("last byte") << 0x4000Fu << 0x10 << 0xFFFF;
        QTest::newRow("the header") << 0x0Fu << 0x10 << -1;
        QTest::newRow("past the banks") << 0x40010u << 0x10 << -1;
        // Bit 2 of header byte 6 announces a 512-byte trainer between header and banks, so the
        // program starts at 0x210.
        QTest::newRow("with a trainer, the table moves 512 on") << 0x3A2BEu << 0x14 << 0xA0AE;
        QTest::newRow("with a trainer, inside it") << 0x100u << 0x14 << -1;
    }
    void cpuAddress()
    {
        QFETCH(std::uint32_t, offset);
        QFETCH(int, flags6);
        QFETCH(int, address);
        std::vector<std::uint8_t> rom = gameShapedRom();
        rom[6] = std::uint8_t(flags6);
        const auto found = ReadPatches::cpuAddress(rom, offset);
        QCOMPARE(found ? int(*found) : -1, address);
    }

    // A code for each changed byte only, its compare byte the ROM's.
    void codes()
    {
        std::vector<std::uint8_t> rom = gameShapedRom();
        rom[0x3A0BE + 10] = 0x40;
        std::vector<std::uint8_t> edited(rom.begin() + 0x3A0BE, rom.begin() + 0x3A0BE + 64);
        QVERIFY(ReadPatches::codes(rom, 0x3A0BE, edited).empty());
        edited[10] = 0x64;
        edited[63] = 0x05;
        // Starts true so that the check below proves codes() clears it.
        bool outside = true;
        const auto codes = ReadPatches::codes(rom, 0x3A0BE, edited, &outside);
        QVERIFY(!outside);
        // Each code reads address?compare:value. Offset 0x3A0BE is $A0AE, so byte 10 gives $A0B8
        // and byte 63 gives $A0ED.
        QCOMPARE(codes, (std::vector<std::string>{"A0B8?40:64", "A0ED?EA:05"}));

        // Bytes the core cannot be given: the header, or past the ROM's end.
        std::vector<std::uint8_t> header(rom.begin(), rom.begin() + 4);
        header[0] = 'X';
        QVERIFY(ReadPatches::codes(rom, 0, header, &outside).empty());
        QVERIFY(outside);
        // The first of the two bytes is the ROM's last and does change, yet no code comes back for
        // it: one byte outside refuses the whole edit.
        QVERIFY(
            ReadPatches::codes(rom, std::uint32_t(rom.size() - 1), std::vector<std::uint8_t>(2, 0), &outside)
                .empty());
        QVERIFY(outside);
    }

    // Every index comes back out of its own colour; a colour of another palette gives the nearest.
    void paletteRoundTrip()
    {
        const auto file = FramePalette::file();
        // Passes only while no two palette entries hold the same colour, as indexOf() returns a
        // single index.
        for (int i = 0; i < FramePalette::Count; ++i) {
            const std::uint32_t rgb = std::uint32_t(file[std::size_t(3 * i)]) << 16 |
                                      std::uint32_t(file[std::size_t(3 * i + 1)]) << 8 |
                                      file[std::size_t(3 * i + 2)];
            QCOMPARE(int(FramePalette::indexOf(0xFF000000u | rgb)), i);
        }
        QCOMPARE(int(FramePalette::indexOf(0xFFFFFF)), 0x20);        // white
        QCOMPARE(int(FramePalette::indexOf(0x000000)) & 0x0F, 0x0D); // black: $0D, $1D, ... are all black
    }
};

QTEST_APPLESS_MAIN(tst_FrameMessage)
#include "tst_framemessage.moc"
