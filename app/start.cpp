// `corvane` itself: holds back SIGTERM, SIGINT and SIGHUP, then becomes the editor (the same process,
// through exec). The editor catches them first thing and lets them through, so that one sent while the
// system is still loading the editor's libraries (several milliseconds, before any code of the editor's
// own can run) waits and then ends it as any other does, with status 0. This program needs nothing but
// the C library, so that the moment before it holds them back is as short as the system allows.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int, char** argv)
{
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, nullptr);

    // The editor lies beside this program in the build, and in CORVANE_EDITOR_DIR, relative to it, once
    // installed.
    char folder[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", folder, sizeof folder - 1);
    char* const slash = length > 0 ? std::strrchr(folder, '/') : nullptr;
    if (slash)
        slash[1] = '\0';
    char editor[sizeof folder + 64];
    int error = ENOENT;
    const char* const places[] = {"corvane-editor", CORVANE_EDITOR_DIR "/corvane-editor"};
    for (const char* place : places) {
        std::snprintf(editor, sizeof editor, "%s%s", folder, place);
        ::execv(editor, argv);
        error = errno;
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    std::fprintf(stderr, "corvane: cannot start the editor %s: %s\n", editor, std::strerror(error));
    return 127;
}
