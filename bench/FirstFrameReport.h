#pragma once

#include <QObject>

class QWidget;

namespace corvane {

// For the start-up benchmark's child programs on a platform that shows nothing outside (offscreen): once
// the window's first frame has been painted, writes one byte to file descriptor 3, the benchmark's pipe,
// and ends the program 100 ms later, so that work deferred past the frame still counts for the peak
// memory.
class FirstFrameReport : public QObject
{
public:
    explicit FirstFrameReport(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_reported = false;
};

} // namespace corvane
