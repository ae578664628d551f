#pragma once

#include <QMargins>
#include <QObject>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace corvane {

class ColourPanel;
class GamePreview;
class NamePanel;
class PreviewDock;

// The game view, the default names and the colours as docks of the main window: the view on the window's
// whole right side at the largest whole zoom the screen has room for, the names and the colours under the
// editor's class lists, as two tabs of one place, in the room the view's height leaves there. The window
// grows to hold them and is kept on its screen as they come and go; the editor keeps its size and place.
class GameViewDocks : public QObject
{
    Q_OBJECT

public:
    GameViewDocks(QMainWindow& window, GamePreview& preview, NamePanel& names, ColourPanel& colours);

    // Both docks together; the first time they are shown the view takes its zoom.
    void setShown(bool shown);
    bool isShown() const;
    PreviewDock* previewDock() const { return m_previewDock; }
    QDockWidget* namesDock() const { return m_namesDock; }
    QDockWidget* coloursDock() const { return m_coloursDock; }

Q_SIGNALS:
    // The view's close box.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void fitPictureRoom();
    void keepOnScreen();
    static void keepOnItsScreen(QWidget& window);
    // The window the view is in: the main window, or the view's own once floated.
    QWidget& holder() const;
    void settleLayout();
    // The window system's windows of the main window and the floated view, whose events tell when the
    // window manager has framed or placed them.
    void watchWindows();
    void checkFrameLater();
    void checkFrame();
    // What the docks show grew (a line of text, a warning, a tab's contents) and Qt grew the window to hold
    // it: kept on its screen as for a larger zoom.
    void keepOnScreenLater();

    QMainWindow& m_window;
    GamePreview& m_preview;
    PreviewDock* m_previewDock;
    QDockWidget* m_namesDock;
    QDockWidget* m_coloursDock;
    bool m_fitted = false;
    bool m_fitting = false;
    bool m_zoomFitted = false; // the zoom is still the one the fit chose: no one has chosen another
    bool m_fittedUnframed = false; // the fit chose it before the window manager had framed the window
    bool m_frameCheckQueued = false;
    bool m_growthCheckQueued = false;
    QMargins m_frameMargins; // of the holder, with which the picture's room was last worked out
};

} // namespace corvane
