#pragma once

#include <memory>

namespace corvane {

// Starts a program and watches its windows from outside, through the X server's DAMAGE extension: each
// time the program draws into one of its top-level windows the server reports it, and the watch reads
// the window's pixels back. When the program has drawn nothing for a while, the pixels it shows then are
// its settled frame; the time of the first drawing after which the window never differed from that is
// "the first frame that stays". Peak memory is the program's maximum resident set, taken when it is
// stopped at the end. Written against a bare X server (Xvfb without a window manager), where the
// program's windows are children of the root window.
class DamageWatch
{
public:
    struct Run
    {
        bool ok = false;
        double firstStableFrameMs = 0; // from just before the program was started
        double peakKiB = 0;
    };

    // Connects to the X server of DISPLAY; isOpen() says whether that worked and DAMAGE is there.
    DamageWatch();
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    bool isOpen() const;
    // Runs argv (argv[0] is a path), waits until it has drawn nothing for quietMs, then kills it. Gives
    // up (ok false) after limitMs or when the program ends by itself.
    Run run(char* const argv[], int quietMs = 400, int limitMs = 10000);

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

} // namespace corvane
