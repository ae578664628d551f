#include "FolderContents.h"
#include "ModalAnswer.h"
#include "clsDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <functional>

using namespace corvane;
using namespace Qt::StringLiterals;
using support::folderContents;

// Qt's file dialog reads and writes its history, last folder, sidebar and view in the "QtProject" settings
// of the user's configuration. This test runs with a home, configuration folders and a temporary folder of
// its own (set up in main, before Qt reads them), seeded with such settings: the dialog must take none of
// them, and nothing of its own may appear anywhere in those folders, during its run or after it.
class tst_DialogSettings : public QObject
{
    Q_OBJECT

public:
    explicit tst_DialogSettings(const QString& root) : m_root(root) {}

private Q_SLOTS:
    void initTestCase() { m_pristine = folderContents(m_root); }
    void seededWhereQtLooks();
    void nothingIsRead();
    void nothingIsWritten_data();
    void nothingIsWritten();

private:
    QString at(const QString& relative) const { return m_root + u'/' + relative; }
    // Runs the Load command's dialog and calls `act` with it once it is up.
    QString showOpen(const std::function<void(QFileDialog*)>& act);

    QString m_root;
    QStringList m_pristine; // before any dialog of the run
};

namespace {

QString seedFolder(const QString& root)
{
    return root + u"/seeded place"_s;
}

// What the dialog would have written in an earlier run of some program.
QByteArray seededSettings(const QString& root)
{
    const QByteArray url = QUrl::fromLocalFile(seedFolder(root)).toEncoded();
    return "[FileDialog]\n"
           "history=" +
           url +
           "\n"
           "lastVisited=" +
           url +
           "\n"
           "shortcuts=file:, " +
           url +
           "\n"
           "sidebarWidth=333\n"
           "viewMode=List\n";
}

bool writeText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

QString tst_DialogSettings::showOpen(const std::function<void(QFileDialog*)>& act)
{
    const auto answer = support::ModalAnswer::to<QFileDialog>(act);
    clsDialog dialog;
    return dialog.ShowOpen(nullptr, u"Sample Code, Open anything"_s, at(u"files"_s),
                           u"iNES Nintendo File (*.NES*)|*.NES*|All Files(*.*)|*.*"_s,
                           clsDialog::PathMustExist | clsDialog::FileMustExist);
}

// Without this the other tests would prove nothing.
void tst_DialogSettings::seededWhereQtLooks()
{
    const QString user =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/QtProject.conf"_s;
    QCOMPARE(user, at(u"home/.config/QtProject.conf"_s));
    QVERIFY(QFileInfo(user).isFile());
    QVERIFY(QFileInfo(at(u"etc-xdg/QtProject.conf"_s)).isFile());
    QVERIFY(QFileInfo(seedFolder(m_root)).isDir());
}

void tst_DialogSettings::nothingIsRead()
{
    QStringList history;
    QList<QUrl> sidebar;
    QFileDialog::ViewMode view = QFileDialog::List;
    const QString chosen = showOpen([&](QFileDialog* dialog) {
        history = dialog->history();
        sidebar = dialog->sidebarUrls();
        view = dialog->viewMode();
        dialog->reject();
    });
    QCOMPARE(chosen, QString());
    QVERIFY2(!history.contains(seedFolder(m_root)), qPrintable(history.join(u", "_s)));
    QVERIFY(!sidebar.contains(QUrl::fromLocalFile(seedFolder(m_root))));
    QCOMPARE(view, QFileDialog::Detail); // Qt's own default
}

void tst_DialogSettings::nothingIsWritten_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("cancelled") << false;
    QTest::newRow("a file chosen") << true;
}

void tst_DialogSettings::nothingIsWritten()
{
    QFETCH(bool, choose);
    const QString rom = at(u"files/game.nes"_s);
    const QStringList& before = m_pristine;
    QVERIFY(before.contains(u"files/game.nes 0 bytes da39a3ee5e6b4b0d3255bfef95601890afd80709"_s));

    QStringList whileUp;
    const QString chosen = showOpen([&](QFileDialog* dialog) {
        whileUp = folderContents(m_root);
        if (!choose) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        name->setText(rom);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QCOMPARE(chosen, choose ? rom : QString());
    QCOMPARE(whileUp, before);
    // The dialog has been destroyed, which is when Qt writes its settings.
    QCOMPARE(folderContents(m_root), before);
}

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    const QString r = root.path();
    const std::pair<const char*, QString> folders[] = {
        {"HOME", r + u"/home"_s},
        {"XDG_CONFIG_HOME", r + u"/home/.config"_s},
        {"XDG_CACHE_HOME", r + u"/home/.cache"_s},
        {"XDG_DATA_HOME", r + u"/home/.local/share"_s},
        {"XDG_STATE_HOME", r + u"/home/.local/state"_s},
        {"XDG_CONFIG_DIRS", r + u"/etc-xdg"_s},
        {"XDG_RUNTIME_DIR", r + u"/runtime"_s},
        {"TMPDIR", r + u"/tmp"_s},
    };
    for (const auto& [name, path] : folders) {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QFile::setPermissions(r + u"/runtime"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(seedFolder(r));
    QDir().mkpath(r + u"/files"_s);
    if (!writeText(r + u"/home/.config/QtProject.conf"_s, seededSettings(r)) ||
        !writeText(r + u"/etc-xdg/QtProject.conf"_s, seededSettings(r)) ||
        !writeText(r + u"/files/game.nes"_s, {}))
        qFatal("cannot write the seeded settings");

    QApplication app(argc, argv);
    tst_DialogSettings test(r);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsettings.moc"
