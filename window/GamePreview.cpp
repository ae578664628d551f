/*
 * Draws a character select screen from a loaded ROM and the document's layout, and follows the
 * document's change signals. setRomPath() picks the source and resets the picture; redraw() builds
 * a table from the layout, has PartyScreenRenderer compose or update m_frame, turns the changed
 * pixels into colours in m_image and passes them to PreviewPicture. describePixel() reads the
 * tiles, palettes and owners in m_frame, while saving uses m_image. m_haveFrame tells whether
 * m_frame belongs to the present ROM, and m_stale that a change came while the window was hidden.
 */
#include "GamePreview.h"

#include "CoreText.h"
#include "LayoutDocument.h"
#include "NamePanel.h"
#include "NesPalette.h"
#include "PartyScreenRenderer.h"
#include "PreviewPicture.h"
#include "ScreenObject.h"
#include "ScreenObjectName.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace corvane {

namespace {

// Undefined colours are hatched in two greys, in diagonal stripes two pixels wide.
const std::array<QRgb, 66>& colours()
{
    static const std::array<QRgb, 66> table = [] {
        std::array<QRgb, 66> t{};
        // Entries 0 to 63 are the palette made opaque; 64 and 65 are the two greys of the
        // hatching.
        for (std::size_t i = 0; i < 64; ++i)
            t[i] = 0xFF000000u | NesPalette::colours()[i];
        t[64] = qRgb(0xC8, 0xC8, 0xC8);
        t[65] = qRgb(0x78, 0x78, 0x78);
        return t;
    }();
    return table;
}

// Two digits with a leading zero, upper case after the $: 10 gives $0A. Only the low byte counts,
// so 0x141 gives $41.
QString hexByte(int value)
{
    return QStringLiteral("$") +
           QString::number(value & 0xFF, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

} // namespace

GamePreview::GamePreview(const LayoutDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_document(document),
      m_image(PreviewFrame::Width, PreviewFrame::Height, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("GamePreview"));
    setWindowTitle(QStringLiteral("Game Preview"));
    m_image.fill(Qt::black);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("previewStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_picture = new PreviewPicture(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("previewScroll"));
    m_scroll->setWidget(m_picture);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setMinimumSize(PreviewFrame::Width + 4, PreviewFrame::Height + 4);

    m_hover = new QLabel(this);
    m_hover->setObjectName(QStringLiteral("previewHover"));
    m_hover->setAccessibleName(QStringLiteral("Under the pointer"));
    // Keeps the line's height while there is no text, so that the picture does not jump as the
    // pointer enters and leaves.
    m_hover->setMinimumHeight(m_hover->fontMetrics().height());

    m_warnings = new QLabel(this);
    m_warnings->setObjectName(QStringLiteral("previewWarnings"));
    m_warnings->setAccessibleName(QStringLiteral("Warnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Reachable with the keyboard, so that a screen reader reads the warnings where the focus goes.
    m_warnings->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_warnings->setFocusPolicy(Qt::StrongFocus);

    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
    m_zoom = new QSpinBox(this);
    m_zoom->setObjectName(QStringLiteral("previewZoom"));
    m_zoom->setAccessibleName(QStringLiteral("Zoom"));
    m_zoom->setRange(1, 4);
    m_zoom->setSuffix(QStringLiteral("\u00D7"));
    m_zoom->setValue(2);
    zoomLabel->setBuddy(m_zoom);
    connect(m_zoom, &QSpinBox::valueChanged, this, [this](int zoom) {
        m_picture->setZoom(zoom);
        // setZoom() threw the enlarged picture away, so the whole of m_image goes over again;
        // without a frame there is nothing of this ROM to show.
        if (m_haveFrame)
            m_picture->setImage(m_image, m_image.rect());
        fitPicture();
    });

    m_save = new QPushButton(QStringLiteral("Save Picture\u2026"), this);
    m_save->setObjectName(QStringLiteral("previewSave"));
    connect(m_save, &QPushButton::clicked, this, &GamePreview::chooseAndSavePicture);
    m_saveAtZoom = new QCheckBox(QStringLiteral("At the zoom shown"), this);
    m_saveAtZoom->setObjectName(QStringLiteral("previewSaveAtZoom"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(zoomLabel);
    controls->addWidget(m_zoom);
    controls->addStretch();
    controls->addWidget(m_saveAtZoom);
    controls->addWidget(m_save);

    m_names = new NamePanel(m_document, this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_status);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_hover);
    layout->addWidget(m_names);
    layout->addWidget(m_warnings);

    connect(m_picture, &PreviewPicture::hovered, this, &GamePreview::showHover);
    // Every change of the layout redraws at once: the whole screen costs well under a millisecond, and
    // only the part that changed is painted again.
    connect(&m_document, &LayoutDocument::positionChanged, this, &GamePreview::redraw);
    connect(&m_document, &LayoutDocument::classChanged, this, &GamePreview::redraw);
    connect(&m_document, &LayoutDocument::layoutReplaced, this, &GamePreview::redraw);
    connect(&m_document, &LayoutDocument::nameChanged, this, &GamePreview::redraw);
    // The game shows one cursor: that of the selected object's character.
    connect(&m_document, &LayoutDocument::selectedObjectChanged, this,
            [this](int object) { setCursorCharacter(ScreenObject(object).character()); });
    m_cursorCharacter = ScreenObject(m_document.selectedObject()).character();

    // Last, because it uses the widgets and the layout made above; the empty path puts the window
    // in its state without a ROM.
    setRomPath(QString());
}

// Large enough for the whole picture at its zoom where the screen has room; the user may make it smaller
// (the picture then scrolls) or larger.
void GamePreview::fitPicture()
{
    const QSize minimum = m_scroll->minimumSize();
    // The layout's size hint honours minimum sizes, so the scroll area briefly demands room for
    // the full picture, 512 x 480 at zoom 2. Restoring the old minimum afterwards lets the user
    // shrink the window again.
    m_scroll->setMinimumSize(m_picture->size());
    layout()->invalidate();
    QSize wanted = sizeHint();
    m_scroll->setMinimumSize(minimum);
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    // Grows the window but does not shrink it: a size the user has made larger stays, also after
    // zooming out.
    resize(wanted.expandedTo(size()));
}

GamePreview::~GamePreview() = default;

void GamePreview::setRomPath(const QString& path)
{
    // An empty path means no ROM: dropping the source makes hasPicture() false, which stops
    // redraw(), describePixel() and savePicture() at their first check.
    if (path.isEmpty()) {
        m_source.reset();
        m_status->setText(
            QStringLiteral("Load a ROM to see its character select screen as the game draws it."));
    } else {
        m_source = std::make_unique<PreviewSource>(PreviewSource::load(nativePath(path)));
        m_status->setText(fromCore(m_source->message()));
    }
    m_status->setVisible(!m_status->text().isEmpty());
    // No picture made up for a ROM the preview cannot draw.
    m_scroll->setVisible(hasPicture());
    m_hover->setVisible(hasPicture());
    m_warnings->setVisible(hasPicture());
    m_save->setEnabled(hasPicture());
    // The pointer leads into m_source, so the panel is handed a new one whenever the source is
    // replaced, and null when nothing can be drawn.
    m_names->setRomPath(path, hasPicture() ? &m_source->graphics() : nullptr);
    m_picture->clearImage();
    // m_frame still describes the previous ROM, so redraw() must compose a whole frame and not
    // update that one.
    m_haveFrame = false;
    redraw();
    // After the visibility is set, since hidden widgets do not count in the size hint.
    fitPicture();
}

void GamePreview::setCursorCharacter(int character)
{
    if (character == m_cursorCharacter)
        return;
    m_cursorCharacter = character;
    redraw();
}

void GamePreview::setOverscanShown(bool shown)
{
    m_picture->setOverscanShown(shown);
}

void GamePreview::setZoom(int zoom)
{
    // Goes through the spin box, which limits the value to 1..4 and whose signal zooms the picture
    // and refits the window.
    m_zoom->setValue(zoom);
}

int GamePreview::zoom() const
{
    return m_picture->zoom();
}

void GamePreview::redraw()
{
    if (!hasPicture())
        return;
    // Closed, it costs the editor nothing; it catches up when shown again.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    std::vector<std::string> unplaced;
    const PreviewTable::Bytes table =
        PreviewTable::fromLayout(m_document.layout(), m_source->fileTable(), unplaced);
    // A drag step composes only what the step can have changed, and only that is painted again.
    const bool whole = !m_haveFrame;
    PartyScreenRenderer::Changed changed{0, 0, PreviewFrame::Width - 1, PreviewFrame::Height - 1};
    if (whole) {
        m_frame = PartyScreenRenderer::render(m_source->graphics(), table, m_cursorCharacter);
        m_haveFrame = true;
    } else {
        changed = PartyScreenRenderer::update(m_source->graphics(), table, m_cursorCharacter, m_frame);
    }
    const QRgb* colour = colours().data();
    for (int y = changed.top; y <= changed.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        const std::uint8_t* pixels = m_frame.pixels.data() + y * PreviewFrame::Width;
        for (int x = changed.left; x <= changed.right; ++x) {
            const std::uint8_t value = pixels[x];
            // Halving x + y gives stripes along the diagonal: sums 0 and 1 take entry 64, 2 and 3
            // take 65, 4 and 5 take 64 again.
            line[x] = value == PreviewFrame::Undefined ? colour[((x + y) >> 1) & 1 ? 65 : 64] : colour[value];
        }
    }
    if (!changed.empty())
        m_picture->setImage(m_image,
                            QRect(QPoint(changed.left, changed.top), QPoint(changed.right, changed.bottom)));

    std::vector<std::string> warnings;
    for (const std::string& name : unplaced)
        warnings.push_back("The table cannot hold the place of the " + name +
                           ": Save would refuse it, and the preview shows it where the file has it.");
    // Compared in place: a drag step mostly gives the same warnings, and copying them costs more.
    const auto& frameWarnings = m_frame.warnings;
    // The sizes are compared first: std::equal() is given no end for m_shownWarnings and could
    // read past it. The shown list holds the warnings about unplaced objects first, then the
    // frame's, so with 2 and 3 of them the second comparison starts at index 2.
    const bool same = m_shownWarnings.size() == warnings.size() + frameWarnings.size() &&
                      std::equal(warnings.begin(), warnings.end(), m_shownWarnings.begin()) &&
                      std::equal(frameWarnings.begin(), frameWarnings.end(),
                                 m_shownWarnings.begin() + qsizetype(warnings.size()));
    // A first frame writes the text even when the list is unchanged, as when both are empty: the
    // label must still say that there are no warnings.
    if (whole || !same) {
        warnings.insert(warnings.end(), frameWarnings.begin(), frameWarnings.end());
        m_shownWarnings = std::move(warnings);
        QStringList lines;
        for (const std::string& warning : m_shownWarnings)
            lines << fromCore(warning);
        showWarnings(lines.join(QLatin1Char('\n')));
    }
}

void GamePreview::showWarnings(const QString& text)
{
    m_warnings->setText(text.isEmpty() ? QStringLiteral("No warnings: the game draws the screen as shown.")
                                       : text);
    // A screen reader reads the name, then the warnings themselves.
    m_warnings->setAccessibleDescription(m_warnings->text());
}

void GamePreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible here, so redraw() does not put the work off again.
    if (m_stale)
        redraw();
}

QImage GamePreview::screenImage() const
{
    // A deep copy: if the caller shared the pixels, the next scanLine() in redraw() would have to
    // detach the whole image first.
    return m_image.copy();
}

QString GamePreview::describePixel(int x, int y) const
{
    // Also takes the (-1, -1) sent when the pointer leaves the picture: the empty text clears the
    // hover line.
    if (!hasPicture() || x < 0 || y < 0 || x >= PreviewFrame::Width || y >= PreviewFrame::Height)
        return QString();
    const std::uint8_t sprite = m_frame.spriteAt[std::size_t(y * PreviewFrame::Width + x)];
    if (sprite != PreviewFrame::NoSprite) {
        const PreviewFrame::Sprite& s = m_frame.sprites[sprite];
        // The first 24 sprites go six to a character: sprite 13 gives 13 / 6 = 2. Those from 24 on
        // belong to the one cursor shown.
        const int object = sprite < 24 ? ScreenObject::of(ObjectGroup::Sprite, sprite / 6).index()
                                       : ScreenObject::of(ObjectGroup::Cursor, m_cursorCharacter).index();
        return QStringLiteral("%1 \u00B7 tile %2 \u00B7 sprite palette %3")
            .arg(screenObjectName(object), hexByte(s.tile))
            .arg(s.attribute & 3);
    }
    const int owner = m_frame.backgroundOwner(x, y);
    const QString what =
        owner == PreviewFrame::NoObject ? QStringLiteral("Background") : screenObjectName(owner);
    QString text = QStringLiteral("%1 \u00B7 tile %2 \u00B7 background palette %3")
                       .arg(what, hexByte(m_frame.backgroundTile(x, y)))
                       .arg(m_frame.backgroundPalette(x, y));
    if (m_frame.pixel(x, y) == PreviewFrame::Undefined)
        text += QStringLiteral(" \u00B7 colour undefined");
    return text;
}

void GamePreview::showHover(int x, int y)
{
    m_hover->setText(describePixel(x, y));
    m_hover->setAccessibleDescription(m_hover->text());
}

bool GamePreview::savePicture(const QString& path, bool atZoom) const
{
    if (!hasPicture())
        return false;
    QImage picture = screenImage();
    // Fast transformation repeats pixels without blending, as on screen: at zoom 3 the file is 768
    // x 720.
    if (atZoom && zoom() > 1)
        picture = picture.scaled(picture.size() * zoom(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // QSaveFile replaces the target only in commit(), so a return before that leaves an existing
    // picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!picture.save(&file, "PNG"))
        return false;
    return file.commit();
}

void GamePreview::chooseAndSavePicture()
{
    // The program's own dialog, as for Load: the same everywhere, and nothing of it kept between runs.
    const QString path = m_pictureDialog.ShowSave(
        this, QStringLiteral("Save Picture"), m_lastPicture, QStringLiteral("PNG image (*.png)|*.png"),
        QStringLiteral("png"), clsDialog::PathMustExist | clsDialog::OverwritePrompt);
    if (path.isEmpty())
        return;
    // Kept even when writing fails, so that the next attempt proposes the same place.
    m_lastPicture = path;
    if (!savePicture(path, m_saveAtZoom->isChecked())) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Corvane"),
                        QStringLiteral("The picture could not be written to \"%1\".").arg(path),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("message"));
        box.exec();
    }
}

} // namespace corvane
