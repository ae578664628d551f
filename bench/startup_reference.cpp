// The start-up benchmark's reference (bench_window startup): the least a window of the editor's kind
// costs. A plain main window with the editor's menu bar (its three commands and the Game menu), client
// size (440 x 337), tool-window flags and font, set as Form1's constructor sets them, and nothing else; a
// program of its own, so that it carries none of the editor's code.
//   bench_startup_reference          shows the window until it is stopped (watched from outside)
//   bench_startup_reference report   reports its first frame on file descriptor 3 (FirstFrameReport)
#include "FirstFrameReport.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("::Corvane"));
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    QFont small(QStringLiteral("Liberation Sans"));
    small.setStyleHint(QFont::SansSerif);
    small.setPointSize(8);
    window.setFont(small);
    auto* client = new QWidget(&window);
    client->setFixedSize(440, 337);
    window.setCentralWidget(client);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    for (const QString& command : {QStringLiteral("Load"), QStringLiteral("Save"), QStringLiteral("About")})
        window.menuBar()->addAction(command);
    // The Game menu as the editor has it, entries and keys, so that the two menu bars are the same.
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("Game"));
    QAction* preview = game->addAction(QStringLiteral("Preview"));
    preview->setCheckable(true);
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    game->addAction(QStringLiteral("Play in Emulator"))->setShortcut(QKeySequence(Qt::Key_F5));
    game->addAction(QStringLiteral("Choose Emulator\u2026"));
    game->addSeparator();
    game->addAction(QStringLiteral("Export Patch\u2026"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    if (argc > 1 && std::strcmp(argv[1], "report") == 0)
        new corvane::FirstFrameReport(&window);
    window.show();
    return QApplication::exec();
}
