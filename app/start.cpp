// `corvane` itself: holds back SIGTERM, SIGINT and SIGHUP, then becomes the editor (the same process,
// through exec). The editor catches them first thing and lets them through, so that one sent while the
// system is still loading the editor's libraries (several milliseconds, before any code of the editor's
// own can run) waits and then ends it as any other does, with status 0. This program needs nothing but
// the C library, so that the moment before it holds them back is as short as the system allows.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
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
    // installed. Where the system does not say where this program is (no /proc), only the installed editor
    // is started: never one from the current folder, which anyone could have put there.
    char folder[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", folder, sizeof folder - 1);
    char* const slash = length > 0 ? std::strrchr(folder, '/') : nullptr;
    if (slash)
        slash[1] = '\0';
    const char* const besideThis[] = {"corvane-editor", CORVANE_EDITOR_DIR "/corvane-editor"};
    const char* const installed[] = {CORVANE_EDITOR_INSTALLED};
    const char* const* places = slash ? besideThis : installed;
    const std::size_t count = slash ? std::size(besideThis) : std::size(installed);

    char editor[sizeof folder + 256];
    // The reason told is that of the first editor that is there but cannot be run; only when none is there
    // at all, that of the last place looked at.
    char failed[sizeof editor] = {};
    int error = ENOENT;
    bool foundOne = false;
    for (std::size_t i = 0; i < count && !foundOne; ++i) {
        std::snprintf(editor, sizeof editor, "%s%s", slash ? folder : "", places[i]);
        ::execv(editor, argv);
        error = errno;
        foundOne = error != ENOENT && error != ENOTDIR;
        std::snprintf(failed, sizeof failed, "%s", editor);
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    std::fprintf(stderr, "corvane: cannot start the editor %s: %s\n", failed, std::strerror(error));
    return 127;
}
