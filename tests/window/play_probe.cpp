// Plays a ROM as Game > Play in Emulator does, with the layout the file holds, and stays until it is killed:
// what a Corvane that is killed while its emulator runs leaves behind.
//
// play_probe ROM     prints "playing COPY" once the emulator runs on COPY, or the refusal and exits 1
#include "PlaySession.h"
#include "Player.h"
#include "ReadLayout.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace corvane;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    ScreenLayout layout;
    if (const LayoutResult read = ReadLayout(argv[1], layout); !read) {
        std::printf("%s\n", read.error().c_str());
        return 1;
    }
    Player player;
    if (const QString failed = player.play(QFile::decodeName(argv[1]), layout);
        !failed.isEmpty()) {
        std::printf("%s\n", qPrintable(failed));
        return 1;
    }
    std::printf("playing %s\n", QFile::encodeName(player.sessions().constFirst()->copyPath()).constData());
    std::fflush(stdout);
    return application.exec();
}
