#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace corvane {

// Start-up work that the first frame does not show, run as soon as that frame is on the screen: once
// the window's first paint has been handed to the window system and the event loop is free again.
class AfterFirstFrame : public QObject
{
public:
    // Runs work once, after the first frame of window (a top-level widget about to be shown); nothing
    // runs if the window goes away first.
    static void run(QWidget* window, std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterFirstFrame(QWidget* window, std::function<void()> work);

    std::function<void()> m_work;
};

} // namespace corvane
