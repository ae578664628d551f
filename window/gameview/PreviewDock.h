#pragma once

#include <QDockWidget>

namespace corvane {

// The dock that holds the game preview on the right of the editor's window. Closing it (its close box,
// docked or floating) is the same as unticking Game > Preview, which the window hears as `closed`.
class PreviewDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit PreviewDock(QWidget* parent);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace corvane
