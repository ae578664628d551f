// Every hexadecimal number in the program's messages: the digits checked against printf's, and each form's
// mark and width, including values wider than the form and the parts of a value a form leaves out.
#include "HexDigits.h"

#include <QtTest>

#include <cstdio>
#include <vector>

using namespace corvane;

// Checks the hexadecimal texts in two ways: digits() compares hexDigits with what snprintf makes
// of the same value and width, so the C library is the reference, while forms() compares with
// texts written out by hand. The rows of forms_data() already call the functions under test as the
// table is built, which lets functions with different arguments share one text column, and forms()
// only compares the finished strings.
class tst_HexDigits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digits_data();
    void digits();
    void forms_data();
    void forms();
};

void tst_HexDigits::digits_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("digits");
    // The digit count is a minimum and cuts nothing off: 0x3A0BE asked for in 2 digits still gives
    // all five, and 0xA in 5 gives 0000A.
    QTest::newRow("zero, one digit") << quint64(0) << 1;
    QTest::newRow("zero, padded") << quint64(0) << 4;
    QTest::newRow("every digit") << quint64(0x0123456789ABCDEF) << 1;
    QTest::newRow("wider than asked") << quint64(0x3A0BE) << 2;
    QTest::newRow("narrower than asked") << quint64(0xA) << 5;
    QTest::newRow("largest") << ~quint64(0) << 2;
}

void tst_HexDigits::digits()
{
    QFETCH(quint64, value);
    QFETCH(int, digits);
    // The longest text here is 16 digits and a NUL, so 32 bytes are enough.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%0*llX", digits, static_cast<unsigned long long>(value));
    QCOMPARE(QString::fromStdString(hexDigits(value, digits)), QString::fromLatin1(expected));
}

void tst_HexDigits::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("byte") << QString::fromStdString(hexByte(0x41)) << QStringLiteral("$41");
    QTest::newRow("byte, padded") << QString::fromStdString(hexByte(0x7)) << QStringLiteral("$07");
    // Bytes and words keep only their low bits: 0x1FE loses its ninth bit, -1 has all bits set and
    // gives FF, and 0x18000 leaves 8000.
    QTest::newRow("byte, low 8 bits only") << QString::fromStdString(hexByte(0x1FE)) << QStringLiteral("$FE");
    QTest::newRow("byte, negative") << QString::fromStdString(hexByte(-1)) << QStringLiteral("$FF");
    QTest::newRow("word") << QString::fromStdString(hexWord(0xA0AE)) << QStringLiteral("$A0AE");
    QTest::newRow("word, padded") << QString::fromStdString(hexWord(0x20)) << QStringLiteral("$0020");
    QTest::newRow("word, low 16 bits only")
        << QString::fromStdString(hexWord(0x18000)) << QStringLiteral("$8000");
    QTest::newRow("offset") << QString::fromStdString(hexOffset(237758)) << QStringLiteral("0x3A0BE");
    QTest::newRow("offset, padded") << QString::fromStdString(hexOffset(16)) << QStringLiteral("0x00010");
    // An offset is padded to five digits but not shortened, so seven digits stay seven.
    QTest::newRow("offset, wider") << QString::fromStdString(hexOffset(0x1000000))
                                   << QStringLiteral("0x1000000");
    const std::vector<std::uint8_t> signature = {0x4E, 0x45, 0x53, 0x1A};
    QTest::newRow("bytes") << QString::fromStdString(hexBytes(signature)) << QStringLiteral("4E 45 53 1A");
    const std::vector<std::uint8_t> one = {0x0};
    QTest::newRow("one byte") << QString::fromStdString(hexBytes(one)) << QStringLiteral("00");
    QTest::newRow("no bytes") << QString::fromStdString(hexBytes({})) << QString();
}

void tst_HexDigits::forms()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(tst_HexDigits)
#include "tst_hexdigits.moc"
