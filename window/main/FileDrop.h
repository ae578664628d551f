#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDropEvent;
class QMimeData;
class QUrl;
class QWidget;
class QWindow;

namespace corvane {

// Opens a file dropped anywhere on a window with `open`, the same way Load opens a chosen one. One file
// on this computer is opened; anything else (several files, an address elsewhere, text) is refused with
// the window's own message, through `tell`. While a dialog or message box is up, nothing is taken.
//
// It watches the window's QWindow, ahead of the widgets, so that no control takes a drop for itself (the
// class selectors' text fields would insert a file's path as text).
class FileDrop : public QObject
{
    Q_OBJECT

public:
    // `open` gets the file's name as the system has it, exactly as the address gave it.
    FileDrop(QWidget& window, std::function<void(const QByteArray&)> open,
             std::function<void(const QString&)> tell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindowHandle();
    bool take(QDropEvent& event) const;
    void dropped(const QMimeData& data);
    static QString refusalOf(const QList<QUrl>& urls);
    void refuse(const QString& text);

    QWidget& m_window;
    std::function<void(const QByteArray&)> m_open;
    std::function<void(const QString&)> m_tell;
    QPointer<QWindow> m_handle;
};

} // namespace corvane
