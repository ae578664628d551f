#pragma once

#include "PreviewFrame.h"
#include "PreviewSource.h"
#include "clsDialog.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace corvane {

class LayoutDocument;
class NamePanel;
class PreviewPicture;

// The tool window beside the editor that shows the character select screen as the game draws it, from
// the loaded ROM's own graphics, palettes and text, and from the layout as it is being edited. It reads the
// ROM once per Load, follows every change of the document at once, and changes nothing itself; under the
// picture, the default names are given (see NamePanel), which reach the document through the window.
class GamePreview : public QWidget
{
    Q_OBJECT

public:
    GamePreview(const LayoutDocument& document, QWidget* parent);
    ~GamePreview() override;

    // The ROM just loaded: read once, here; a file that cannot be read or drawn gives a sentence instead
    // of a picture, and the editor goes on as it was.
    void setRomPath(const QString& path);
    // The character whose cursor the game shows (-1 for none): that of the selected object, which the
    // preview follows by itself.
    void setCursorCharacter(int character);
    int cursorCharacter() const { return m_cursorCharacter; }
    void setOverscanShown(bool shown);
    void setZoom(int zoom);
    int zoom() const;

    // The screen as a PNG file, at 1x or at the zoom shown; false with nothing written when it fails.
    bool savePicture(const QString& path, bool atZoom) const;
    // What the game draws at game pixel (x, y): "Sprite of character 2 · tile $41 · sprite palette 0".
    QString describePixel(int x, int y) const;

    bool hasPicture() const { return m_source && m_source->drawable(); }
    const PreviewFrame& frame() const { return m_frame; }
    // The picture in colours, 256 x 240, undefined colours hatched.
    QImage screenImage() const;
    PreviewPicture* picture() const { return m_picture; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* warningsLabel() const { return m_warnings; }
    QLabel* hoverLabel() const { return m_hover; }
    // The names the screen starts with, under the picture.
    NamePanel* namePanel() const { return m_names; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void fitPicture();
    void showWarnings(const QString& text);
    void showHover(int x, int y);
    void chooseAndSavePicture();

    const LayoutDocument& m_document;
    std::unique_ptr<PreviewSource> m_source;
    PreviewFrame m_frame;
    QImage m_image;
    int m_cursorCharacter = 0;
    bool m_stale = false;
    bool m_haveFrame = false;
    std::vector<std::string> m_shownWarnings;
    clsDialog m_pictureDialog;
    QString m_lastPicture; // proposed again by the next Save Picture

    QLabel* m_status;
    QScrollArea* m_scroll;
    PreviewPicture* m_picture;
    QLabel* m_hover;
    QLabel* m_warnings;
    QSpinBox* m_zoom;
    QCheckBox* m_saveAtZoom;
    QPushButton* m_save;
    NamePanel* m_names;
};

} // namespace corvane
