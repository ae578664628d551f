// `corvane`, the program that becomes the editor, copied into folders of the test's own: the editor it
// starts, and the reason it gives when it cannot, also where the system does not tell where it is.
#include "RomFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace support;

namespace {

const QByteArray Executable = "#!/bin/sh\necho started >\"$(dirname \"$0\")/started\"\n";

bool place(const QString& path, const QByteArray& content, bool executable)
{
    if (!QDir().mkpath(QFileInfo(path).path()) || !writeFile(path, content))
        return false;
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    return QFile::setPermissions(path, permissions);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class tst_Launcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reasons_data();
    void reasons();
};

void tst_Launcher::reasons_data()
{
    QTest::addColumn<QString>("situation");
    // The editor named in the message (%d for the test's folder, %i for the installed place) and its reason.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("error");
    QTest::newRow("an editor beside it that cannot be executed")
        << u"not executable"_s << u"%d/bin/corvane-editor"_s << EACCES;
    QTest::newRow("an installed editor that cannot be executed")
        << u"installed, not executable"_s << u"%d/bin/../libexec/corvane/corvane-editor"_s << EACCES;
    QTest::newRow("no editor anywhere")
        << u"none"_s << u"%d/bin/../libexec/corvane/corvane-editor"_s << ENOENT;
    QTest::newRow("without /proc: the installed editor, not the current folder's")
        << u"no proc"_s << u"%i"_s << ENOENT;
}

void tst_Launcher::reasons()
{
    QFETCH(QString, situation);
    QFETCH(QString, editor);
    QFETCH(int, error);
    const QString installed = QStringLiteral(CORVANE_EDITOR_INSTALLED);
    if (situation == u"no proc"_s && QFileInfo::exists(installed))
        QSKIP("Corvane is installed on this system: its editor would start");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"bin/corvane"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"bin"_s)));
    QVERIFY(QFile::copy(QStringLiteral(CORVANE_PROGRAM), program));
    if (situation == u"not executable"_s) {
        QVERIFY(place(dir.filePath(u"bin/corvane-editor"_s), Executable, false));
        // One that could run lies further on: the first one found that cannot is the reason.
        QVERIFY(place(dir.filePath(u"libexec/corvane/corvane-editor"_s), Executable, true));
    } else if (situation == u"installed, not executable"_s) {
        QVERIFY(place(dir.filePath(u"libexec/corvane/corvane-editor"_s), Executable, false));
    }
    // Planted where the current folder would lead, under both names the program looks for.
    const QString current = dir.filePath(u"current/bin"_s);
    QVERIFY(place(current + u"/corvane-editor"_s, Executable, true));
    QVERIFY(place(dir.filePath(u"current/libexec/corvane/corvane-editor"_s), Executable, true));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (situation == u"no proc"_s)
        environment.insert(u"LD_PRELOAD"_s, QStringLiteral(NO_PROC_SHIM));
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(current);
    run.start(program, {u"--version"_s});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 127);
    QCOMPARE(
        QString::fromLocal8Bit(run.readAllStandardError()),
        u"corvane: cannot start the editor %1: %2\n"_s.arg(
            QString(editor).replace(u"%d"_s, dir.path()).replace(u"%i"_s, installed), systemText(error)));
    QVERIFY(!QFileInfo::exists(current + u"/started"_s));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"current/libexec/corvane/started"_s)));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"libexec/corvane/started"_s)));
}

QTEST_GUILESS_MAIN(tst_Launcher)
#include "tst_launcher.moc"
