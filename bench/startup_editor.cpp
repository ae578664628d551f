// The editor's window alone, for the start-up benchmark (bench_window startup) on platforms where it
// cannot be watched from outside: `bench_startup_editor report` shows Form1 and reports its first frame
// on file descriptor 3 (FirstFrameReport).
#include "FirstFrameReport.h"
#include "Form1.h"

#include <QApplication>

#include <cstring>

using namespace corvane;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Form1 window;
    if (argc > 1 && std::strcmp(argv[1], "report") == 0)
        new corvane::FirstFrameReport(&window);
    window.show();
    return QApplication::exec();
}
