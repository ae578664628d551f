// CRC-32 against the published check values, whole and in pieces.
#include "Crc32.h"

#include <QTest>

#include <string_view>
#include <vector>

using namespace corvane;

// Checks crc32 against a table of known values, one call per row, and then against itself: a
// patterned buffer is summed whole and again in two parts, with the first part's result passed as
// the start value for the second.
class tst_Crc32 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkValues_data();
    void checkValues();
    void inPieces();
};

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

void tst_Crc32::checkValues_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<quint32>("crc");
    // The standard check value of CRC-32, and other values any zip tool prints.
    QTest::newRow("empty") << QByteArray() << quint32(0x00000000);
    QTest::newRow("123456789") << QByteArray("123456789") << quint32(0xCBF43926);
    QTest::newRow("a") << QByteArray("a") << quint32(0xE8B7BE43);
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << quint32(0xD202EF8D);
    QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog") << quint32(0x414FA339);
}

void tst_Crc32::checkValues()
{
    QFETCH(QByteArray, input);
    QFETCH(quint32, crc);
    // The size is passed along with the pointer, so the row with a single zero byte stays one byte
    // long instead of ending at its zero.
    QCOMPARE(crc32(bytesOf(std::string_view(input.constData(), size_t(input.size())))), crc);
}

void tst_Crc32::inPieces()
{
    std::vector<std::uint8_t> bytes(1000);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = std::uint8_t(k * 37 + 11);
    const std::uint32_t whole = crc32(bytes);
    // Cuts at 0 and 1000 leave one part empty, so no bytes must hand the start value back
    // unchanged.
    for (const size_t cut : {size_t(0), size_t(1), size_t(499), size_t(999), size_t(1000)}) {
        const std::span<const std::uint8_t> all(bytes);
        QCOMPARE(crc32(all.subspan(cut), crc32(all.first(cut))), whole);
    }
}

QTEST_APPLESS_MAIN(tst_Crc32)
#include "tst_crc32.moc"
