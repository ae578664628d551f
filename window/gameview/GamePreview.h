#pragma once

#include "AskingReplacement.h"
#include "CharacterSelectTable.h"
#include "ColourSlot.h"
#include "FrameComparison.h"
#include "LoadedGame.h"
#include "PartyScreenRenderer.h"
#include "PreviewFrame.h"
#include "SystemCalls.h"
#include "clsDialog.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace corvane {

class GameFrameHost;
class LayoutDocument;
class PreviewPicture;

// The view docked beside the editor that shows the character select screen as the game draws it, from
// the loaded game's own graphics, palettes and text (the document's LoadedGame), and from the layout as it
// is being edited. It reads no file and follows every change of the document at once. It is also a view to
// edit on: a press picks the object the game draws at that pixel (the frame's own answer), and the press's
// drag and the arrow keys are reported for placement to make; the view itself changes nothing. The
// selected object is outlined over the picture.
class GamePreview : public QWidget
{
    Q_OBJECT

public:
    // What the picture's scroll area takes around it, so that the whole picture shows without scroll bars.
    static constexpr QSize ScrollFrame{4, 4};

    GamePreview(const LayoutDocument& document, QWidget* parent);
    ~GamePreview() override;

    // The character whose cursor the game shows (-1 for none): that of the selected object, which the
    // preview follows by itself.
    void setCursorCharacter(int character);
    int cursorCharacter() const { return m_cursorCharacter; }
    void setOverscanShown(bool shown);
    void setZoom(int zoom);
    int zoom() const;
    // The most the picture may take on the screen; a picture larger than that scrolls.
    void setPictureRoom(const QSize& room);

    // The screen as a PNG file, at 1x or at the zoom shown, in place of the file there only once all of it is
    // on the disk; `ask` is asked what only the user can allow. Empty on success or when the user said no,
    // else why nothing was written.
    QString savePicture(const QString& path, bool atZoom, SystemCalls& calls = SystemCalls::real(),
                        const AskingReplacement::Ask& ask = {}) const;
    // What the game draws at game pixel (x, y): "Sprite of character 2 · tile $41 · sprite palette 0".
    QString describePixel(int x, int y) const;

    bool hasPicture() const { return m_game && m_game->graphics(); }

    // The game's own frame, made by an NES core in the frame host from the same bytes, in place of the
    // drawn picture; for a ROM the drawn view refuses, it is shown without being asked for.
    void setGameFrameShown(bool shown);
    bool gameFrameShown() const;
    // The frame host program and the NES core it runs.
    void setFrameHost(const QString& program, const QString& core);
    void setNesCore(const QString& core);
    GameFrameHost* frameHost() const { return m_frameHost; }
    // The game's frame as last arrived (colour indices), and the table it was made for.
    const std::vector<std::uint8_t>& gamePixels() const { return m_gamePixels; }
    // The check of the game's frame against the drawn view, once both show the same table.
    const std::optional<FrameComparison>& comparison() const { return m_comparison; }
    QLabel* frameStatusLabel() const { return m_frameStatus; }
    // The screen as last drawn; an empty one without a picture.
    const PreviewFrame& frame() const;
    // The picture in colours, 256 x 240, undefined colours hatched.
    QImage screenImage() const;
    PreviewPicture* picture() const { return m_picture; }
    // Where the picture scrolls when it is larger than its room.
    QScrollArea* pictureArea() const { return m_scroll; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* warningsLabel() const { return m_warnings; }
    // The warnings' own scroll area, at most a few lines high, so that no number of them makes the
    // window taller.
    QScrollArea* warningsArea() const { return m_warningsArea; }
    QLabel* hoverLabel() const { return m_hover; }

    // The selected object's description, as the canvas gives it: "Selected: Box of character 2 at X 104,
    // Y 64".
    QString selectionDescription() const;

Q_SIGNALS:
    // A press on the object the game draws there; then the pointer's displacement from the press, in
    // game pixels, while the button is held.
    void objectGrabbed(int object);
    void grabDragged(int dx, int dy);
    void arrowPressed(int dx, int dy, bool autoRepeat);
    // Another zoom shown: the view's size changed with it.
    void zoomChanged(int zoom);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The document's game, or none before a Load; a ROM that cannot be drawn gives a sentence instead of
    // a picture, and the editor goes on as it was.
    void showGame();
    void showColours();
    void redraw();
    void fitPicture();
    void showWarnings(const QString& text);
    void showHover(int x, int y);
    std::array<int, 5> pixelKey(int x, int y) const;
    void pressedAt(int x, int y);
    void draggedTo(int x, int y);
    void showSelection();
    QRect selectionArea() const;
    const std::uint8_t* shownValues() const;
    void chooseAndSavePicture();
    bool wantsGameFrame() const;
    void gameFrameArrived(const std::vector<std::uint8_t>& edited, const std::vector<std::uint8_t>& pixels);
    // Every place's bytes the game's frame is made of: the table as drawn, then each colour's byte as
    // set.
    std::vector<std::uint8_t> editedBytes(const TableBytes& table) const;
    void compareFrames();
    void showShownPicture();
    void setFrameStatus(const QString& text);

    const LayoutDocument& m_document;
    GameFrameHost* m_frameHost;
    bool m_haveRom = false;
    std::vector<std::uint8_t> m_edited;    // every place's bytes as last drawn
    std::vector<ColourSlot> m_colourSlots; // whose bytes follow the table's, one for each byte
    std::vector<std::uint8_t> m_gamePixels; // the game's frame, a colour index (0-63) a pixel
    std::optional<std::vector<std::uint8_t>> m_gameEdited; // what the game's frame shown was made of
    std::optional<FrameComparison> m_comparison;
    // The game drawn: the document's, kept while the renderer draws from its graphics.
    std::shared_ptr<const LoadedGame> m_game;
    // The game's graphics with the colours as set (the document's), which the renderer draws from.
    std::shared_ptr<const RomGraphics> m_graphics;
    std::vector<std::string> m_colourWarnings; // what the colours as set do beyond the screen
    std::unique_ptr<PartyScreenRenderer> m_renderer;

    int m_cursorCharacter = 0;
    bool m_stale = false;
    bool m_haveFrame = false;
    bool m_grabbing = false;
    std::array<int, 5> m_hovered{}; // what the readout under the picture describes
    QPoint m_grabbedAt;
    std::vector<std::string> m_shownWarnings;
    clsDialog m_pictureDialog;
    QString m_lastPicture; // proposed again by the next Save Picture
    QSize m_pictureRoom{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};

    QLabel* m_status;
    QScrollArea* m_scroll;
    PreviewPicture* m_picture;
    QLabel* m_hover;
    QLabel* m_warnings;
    QScrollArea* m_warningsArea;
    QSpinBox* m_zoom;
    QCheckBox* m_saveAtZoom;
    QCheckBox* m_gameFrame;
    QLabel* m_frameStatus;
    QPushButton* m_save;
};

} // namespace corvane
