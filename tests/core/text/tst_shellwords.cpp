// The emulator's arguments split as a shell splits them, checked against /bin/sh itself wherever the shell
// would not expand anything.
#include "ShellWords.h"

#include <QProcess>
#include <QtTest>

using namespace corvane;
using namespace Qt::StringLiterals;

// Feeds lines to ShellWords::split and compares the words, or the refusal's text, with those
// written in the rows. Where a row is marked asShell, the same line also goes to a real /bin/sh,
// which must give the same words, so the row's own expectation is checked too. The remaining rows
// hold text that a shell would expand, run or take for a comment, and are compared with the
// written words alone.
class tst_ShellWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void refusals_data();
    void refusals();

private:
    // The words /bin/sh makes of `line`, with globbing off.
    static QStringList shellWords(const QString& line);
};

QStringList tst_ShellWords::shellWords(const QString& line)
{
    // The line becomes the shell's positional parameters, with -- keeping a word such as
    // --fullscreen from being read as an option of set. The loop prints each one with a NUL after
    // it, a byte no argument can contain, so words with blanks or newlines come back whole.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-fc"), QStringLiteral("set -- ") + line +
                                            QStringLiteral("\nfor a do printf '%s\\0' \"$a\"; done")});
    // A shell that does not start, runs too long or rejects the line gives a list that matches no
    // row, so the comparison fails instead of passing on missing output.
    if (!shell.waitForFinished() || shell.exitCode() != 0)
        return {QStringLiteral("(the shell failed)")};
    QStringList words;
    for (const QByteArray& word : shell.readAllStandardOutput().split('\0'))
        words << QString::fromUtf8(word);
    // Output without any words still splits into one empty piece, so there is always an entry to
    // remove, and an empty line ends as an empty list.
    words.removeLast(); // after the last NUL
    return words;
}

void tst_ShellWords::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    // Whether /bin/sh makes the same words: not where it would expand, comment or run something.
    QTest::addColumn<bool>("asShell");
    QTest::newRow("plain words") << u"--fullscreen %f -v"_s
                                 << QStringList{u"--fullscreen"_s, u"%f"_s, u"-v"_s} << true;
    QTest::newRow("runs of blanks") << u"  a \t b  "_s << QStringList{u"a"_s, u"b"_s} << true;
    QTest::newRow("nothing") << QString() << QStringList() << true;
    QTest::newRow("blanks only") << u" \t "_s << QStringList() << true;
    QTest::newRow("single quotes group")
        << u"'two words' %f"_s << QStringList{u"two words"_s, u"%f"_s} << true;
    QTest::newRow("double quotes group")
        << u"\"two words\" %f"_s << QStringList{u"two words"_s, u"%f"_s} << true;
    QTest::newRow("quotes inside a word")
        << u"--title='my game' --rom=\"%f\""_s << QStringList{u"--title=my game"_s, u"--rom=%f"_s} << true;
    QTest::newRow("quoted and plain parts join") << u"a'b c'\"d e\"f"_s << QStringList{u"ab cd ef"_s} << true;
    // Quotes begin a word even with nothing inside them, but add none to a word already begun, so
    // x'' is just x.
    QTest::newRow("empty quotes are a word")
        << u"'' \"\" x''"_s << QStringList{QString(), QString(), u"x"_s} << true;
    QTest::newRow("a backslash keeps a blank")
        << u"two\\ words \\'"_s << QStringList{u"two words"_s, u"'"_s} << true;
    QTest::newRow("a backslash keeps a letter") << u"\\a\\\\b"_s << QStringList{u"a\\b"_s} << true;
    // Nothing is special inside single quotes, so the last backslash does not keep the quote after
    // it from closing.
    QTest::newRow("a backslash in single quotes is a backslash")
        << u"'a\\b\\'"_s << QStringList{u"a\\b\\"_s} << true;
    QTest::newRow("a backslash in double quotes before \\ \" $ `")
        << u"\"a\\\"b\\\\c\\$d\\`e\""_s << QStringList{u"a\"b\\c$d`e"_s} << true;
    QTest::newRow("a backslash in double quotes before another letter stays")
        << u"\"a\\b\\'\""_s << QStringList{u"a\\b\\'"_s} << true;
    QTest::newRow("a single quote in double quotes") << u"\"it's\""_s << QStringList{u"it's"_s} << true;
    QTest::newRow("double quotes in single quotes")
        << u"'say \"hi\"'"_s << QStringList{u"say \"hi\""_s} << true;
    QTest::newRow("a backslash before a newline joins the lines")
        << u"ab\\\ncd"_s << QStringList{u"abcd"_s} << true;
    QTest::newRow("quoted newlines stay")
        << u"'a\nb' \"c\nd\""_s << QStringList{u"a\nb"_s, u"c\nd"_s} << true;
    QTest::newRow("UTF-8 as it is") << u"'\u00E9 \u00FC' \u00F8"_s
                                    << QStringList{u"\u00E9 \u00FC"_s, u"\u00F8"_s} << true;
    // What a shell would do more is not done: these stay as typed.
    QTest::newRow("no expansion") << u"$HOME ~/x *.nes `date` \"$PWD\""_s
                                  << QStringList{u"$HOME"_s, u"~/x"_s, u"*.nes"_s, u"`date`"_s, u"$PWD"_s}
                                  << false;
    QTest::newRow("no comments") << u"#1 a#b"_s << QStringList{u"#1"_s, u"a#b"_s} << false;
    QTest::newRow("no operators") << u"a;b|c&d >e"_s << QStringList{u"a;b|c&d"_s, u">e"_s} << false;
    // /bin/sh would end the set command at the newline and run b as a command of its own, so this
    // row cannot be compared with it.
    QTest::newRow("a newline parts words") << u"a\nb"_s << QStringList{u"a"_s, u"b"_s} << false;
}

void tst_ShellWords::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QFETCH(bool, asShell);
    std::string refusal;
    const auto split = ShellWords::split(line.toStdString(), &refusal);
    // A refusal ends the test here with its own text, before the result is dereferenced.
    QVERIFY2(split, refusal.c_str());
    QStringList got;
    for (const std::string& word : *split)
        got << QString::fromStdString(word);
    QCOMPARE(got, words);
    if (asShell)
        QCOMPARE(shellWords(line), words);
}

void tst_ShellWords::refusals_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a single quote not closed") << u"-x 'two words"_s << u"a single quote (') is not closed"_s;
    QTest::newRow("a double quote not closed") << u"\"two words"_s << u"a double quote (\") is not closed"_s;
    // The backslash quotes the second mark, which leaves the opening one without a partner.
    QTest::newRow("a double quote quoted, and none to close")
        << u"\"a\\\""_s << u"a double quote (\") is not closed"_s;
    QTest::newRow("a backslash at the end") << u"%f \\"_s << u"it ends in a backslash that quotes nothing"_s;
}

void tst_ShellWords::refusals()
{
    QFETCH(QString, line);
    QFETCH(QString, refusal);
    std::string said;
    // The refusal must come with its exact wording, so a change to a message has to be made in the
    // rows as well.
    QVERIFY(!ShellWords::split(line.toStdString(), &said));
    QCOMPARE(QString::fromStdString(said), refusal);
}

QTEST_GUILESS_MAIN(tst_ShellWords)
#include "tst_shellwords.moc"
