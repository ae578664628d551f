#include "GamePreview.h"

#include "ColourSlot.h"
#include "ColourWarnings.h"
#include "CoreText.h"
#include "EncodedTable.h"
#include "GameFrameHost.h"
#include "HexDigits.h"
#include "LayoutDocument.h"
#include "MessageBox.h"
#include "NesPalette.h"
#include "PartyScreenRenderer.h"
#include "PreviewPicture.h"
#include "ReplacementQuestion.h"
#include "ScreenObject.h"
#include "ScreenObjectName.h"
#include "SelectionDescription.h"
#include "WarningsLabel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>

namespace corvane {

namespace {

// The lines of warnings shown at once; more scroll.
constexpr int WarningLinesShown = 6;

// One line for every place the table cannot hold, however many.
std::string unplacedWarning(const std::vector<std::string>& names)
{
    if (names.size() == 1)
        return "The table cannot hold the place of the " + names.front() +
               ": Save would refuse it, and the preview shows it where the file has it.";
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == names.size() ? " and the " : ", the ") + names[i];
    return "The table cannot hold the places of the " + listed +
           ": Save would refuse them, and the preview shows them where the file has them.";
}

// Why there is no picture, or that the ROM is a modified one.
QLabel* newStatusLabel(QWidget* parent)
{
    auto* status = new QLabel(parent);
    status->setObjectName(QStringLiteral("previewStatus"));
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return status;
}

QScrollArea* newPictureArea(PreviewPicture* picture, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("previewScroll"));
    area->setWidget(picture);
    area->setAlignment(Qt::AlignCenter);
    area->setFrameShape(QFrame::NoFrame);
    area->setMinimumSize(QSize(PreviewFrame::Width, PreviewFrame::Height) + GamePreview::ScrollFrame);
    return area;
}

QLabel* newHoverLabel(QWidget* parent)
{
    auto* hover = new QLabel(parent);
    hover->setObjectName(QStringLiteral("previewHover"));
    hover->setAccessibleName(QStringLiteral("Under the pointer"));
    hover->setMinimumHeight(hover->fontMetrics().height());
    return hover;
}

WarningsLabel* newWarningsLabel(QWidget* parent)
{
    auto* warnings = new WarningsLabel(parent);
    warnings->setObjectName(QStringLiteral("previewWarnings"));
    warnings->setAccessibleName(QStringLiteral("Warnings"));
    // Reachable with the keyboard, so that a screen reader reads the warnings where the focus goes.
    warnings->setFocusPolicy(Qt::StrongFocus);
    return warnings;
}

// However many warnings a ROM gives (one line a kind), they scroll in a few lines of their own, and the
// window keeps its room for the picture.
QScrollArea* newWarningsArea(QLabel* warnings, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("previewWarningsArea"));
    area->setWidget(warnings);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // the label itself takes the focus
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMaximumHeight(WarningLinesShown * warnings->fontMetrics().lineSpacing() +
                           2 * warnings->margin());
    return area;
}

QSpinBox* newZoomBox(QWidget* parent)
{
    auto* zoom = new QSpinBox(parent);
    zoom->setObjectName(QStringLiteral("previewZoom"));
    zoom->setAccessibleName(QStringLiteral("Zoom"));
    zoom->setRange(1, 4);
    zoom->setSuffix(QStringLiteral("\u00D7"));
    zoom->setValue(2);
    return zoom;
}

} // namespace

GamePreview::GamePreview(const LayoutDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_frameHost(new GameFrameHost(this))
{
    setObjectName(QStringLiteral("GamePreview"));
    setWindowTitle(QStringLiteral("Game Preview"));

    // Made in the order the keyboard's focus goes through them.
    m_status = newStatusLabel(this);
    m_picture = new PreviewPicture(this);
    m_scroll = newPictureArea(m_picture, this);
    m_hover = newHoverLabel(this);
    m_warnings = newWarningsLabel(this);
    m_warningsArea = newWarningsArea(m_warnings, this);
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
    m_zoom = newZoomBox(this);
    zoomLabel->setBuddy(m_zoom);
    connect(m_zoom, &QSpinBox::valueChanged, this, [this](int zoom) {
        m_picture->setZoom(zoom);
        showShownPicture();
        fitPicture();
        Q_EMIT zoomChanged(zoom);
    });

    m_save = new QPushButton(QStringLiteral("Save Picture\u2026"), this);
    m_save->setObjectName(QStringLiteral("previewSave"));
    connect(m_save, &QPushButton::clicked, this, &GamePreview::chooseAndSavePicture);
    m_saveAtZoom = new QCheckBox(QStringLiteral("At the zoom shown"), this);
    m_saveAtZoom->setObjectName(QStringLiteral("previewSaveAtZoom"));

    m_gameFrame = new QCheckBox(QStringLiteral("&Game's frame"), this);
    m_gameFrame->setObjectName(QStringLiteral("previewGameFrame"));
    m_gameFrame->setToolTip(
        QStringLiteral("Show the screen as an NES core runs the game's own code on the edited "
                       "bytes, in place of the picture drawn by the game's rules"));
    connect(m_gameFrame, &QCheckBox::toggled, this, [this] {
        showShownPicture();
        redraw();
    });
    m_frameStatus = new QLabel(this);
    m_frameStatus->setObjectName(QStringLiteral("previewFrameStatus"));
    m_frameStatus->setAccessibleName(QStringLiteral("The game's own frame"));
    m_frameStatus->setWordWrap(true);
    m_frameStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_frameStatus->hide();
    m_frameHost->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/corvane-frame-host"));
    m_frameHost->setCore(QStringLiteral(CORVANE_NES_CORE));
    connect(m_frameHost, &GameFrameHost::frameArrived, this, &GamePreview::gameFrameArrived);
    connect(m_frameHost, &GameFrameHost::failed, this, [this](const QString& sentence) {
        setFrameStatus(sentence);
        m_frameStatus->setVisible(wantsGameFrame());
    });

    auto* controls = new QHBoxLayout;
    controls->addWidget(zoomLabel);
    controls->addWidget(m_zoom);
    controls->addWidget(m_gameFrame);
    controls->addStretch();
    controls->addWidget(m_saveAtZoom);
    controls->addWidget(m_save);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_status);
    layout->addWidget(m_frameStatus);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_hover);
    layout->addWidget(m_warningsArea);

    connect(m_picture, &PreviewPicture::hovered, this, &GamePreview::showHover);
    connect(m_picture, &PreviewPicture::pressed, this, &GamePreview::pressedAt);
    connect(m_picture, &PreviewPicture::dragged, this, &GamePreview::draggedTo);
    connect(m_picture, &PreviewPicture::arrowPressed, this, [this](int dx, int dy, bool autoRepeat) {
        if (hasPicture())
            Q_EMIT arrowPressed(dx, dy, autoRepeat);
    });
    m_picture->setDescriber([this] { return selectionDescription(); });
    connect(&m_document, &LayoutDocument::positionChanged, m_picture, [this](int object) {
        if (object == m_document.selectedObject())
            m_picture->descriptionChanged();
    });
    // Every change of the layout redraws at once: the whole screen costs well under a millisecond, and
    // only the part that changed is painted again.
    connect(&m_document, &LayoutDocument::positionChanged, this, &GamePreview::redraw);
    connect(&m_document, &LayoutDocument::classChanged, this, &GamePreview::redraw);
    // A Load brings the game and the layout together: both are taken at once, never one without the other.
    connect(&m_document, &LayoutDocument::layoutReplaced, this, [this] {
        if (m_document.sharedGame() != m_game)
            showGame();
        else
            redraw();
    });
    connect(&m_document, &LayoutDocument::nameChanged, this, &GamePreview::redraw);
    connect(&m_document, &LayoutDocument::coloursChanged, this, &GamePreview::showColours);
    // The game shows one cursor: that of the selected object's character.
    connect(&m_document, &LayoutDocument::selectedObjectChanged, this, [this](int object) {
        setCursorCharacter(ScreenObject(object).character());
        showSelection();
        m_picture->descriptionChanged();
    });
    m_cursorCharacter = ScreenObject(m_document.selectedObject()).character();

    showGame();
}

// The whole picture at its zoom where the room beside the editor allows; past that (a larger zoom chosen by
// hand) the picture scrolls, so that the window never outgrows the screen.
void GamePreview::fitPicture()
{
    m_scroll->setMinimumSize(
        (m_picture->size() + ScrollFrame).boundedTo(m_pictureRoom).expandedTo(QSize(64, 64)));
}

void GamePreview::setPictureRoom(const QSize& room)
{
    m_pictureRoom = room;
    fitPicture();
}

GamePreview::~GamePreview() = default;

void GamePreview::showGame()
{
    m_renderer.reset();
    m_game = m_document.sharedGame();
    m_haveRom = m_game != nullptr;
    m_gamePixels.clear();
    m_gameEdited.reset();
    m_comparison.reset();
    setFrameStatus(QString());
    // The host is given what Load read: the whole file where it was taken whole.
    if (m_game) {
        // The table, then each colour's byte (slots that share one byte, once).
        GameFrameHost::Places places{
            {std::uint32_t(CharacterSelectTable::Offset), CharacterSelectTable::Size}};
        m_colourSlots.clear();
        const ScreenColours& colours = m_document.colours();
        for (int i = 0; colours.editable() && i < ColourSlot::Count; ++i) {
            const ColourSlot slot = ColourSlot::fromIndex(i);
            const auto offset = std::uint32_t(colours.rom().offset(slot));
            if (std::none_of(places.begin(), places.end(),
                             [&](const auto& p) { return p.first == offset; })) {
                places.emplace_back(offset, 1);
                m_colourSlots.push_back(slot);
            }
        }
        m_frameHost->setRom(std::vector<std::uint8_t>(m_game->bytes().begin(), m_game->bytes().end()),
                            std::move(places));
    } else {
        m_frameHost->clearRom();
    }
    if (!m_game)
        m_status->setText(
            QStringLiteral("Load a ROM to see its character select screen as the game draws it."));
    else
        m_status->setText(fromCore(m_game->recognitionSentence()));
    m_status->setVisible(!m_status->text().isEmpty());
    // No picture made up for a ROM the preview cannot draw: the game's own frame, once it arrives.
    m_scroll->setVisible(hasPicture());
    m_gameFrame->setEnabled(hasPicture());
    m_hover->setVisible(hasPicture());
    m_warningsArea->setVisible(hasPicture());
    m_save->setEnabled(hasPicture());
    m_graphics = m_document.graphics();
    m_colourWarnings = ColourWarnings::of(m_document.colours());
    if (hasPicture())
        m_renderer = std::make_unique<PartyScreenRenderer>(*m_graphics);
    m_picture->clearImage();
    m_haveFrame = false;
    m_grabbing = false;
    showShownPicture();
    redraw();
    fitPicture();
}

// A colour set: the screen is drawn anew from the graphics with the colours as set, whole.
void GamePreview::showColours()
{
    m_colourWarnings = ColourWarnings::of(m_document.colours());
    if (hasPicture() && m_document.graphics() && m_document.graphics() != m_graphics) {
        m_renderer.reset(); // it draws from the graphics it was made with
        m_graphics = m_document.graphics();
        m_renderer = std::make_unique<PartyScreenRenderer>(*m_graphics);
        m_haveFrame = false;
    }
    redraw();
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
    m_zoom->setValue(zoom);
}

int GamePreview::zoom() const
{
    return m_picture->zoom();
}

void GamePreview::redraw()
{
    if (!m_haveRom)
        return;
    // Closed, it costs the editor nothing; it catches up when shown again.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const EncodedTable encoded = EncodedTable::encode(m_document.layout());
    const TableBytes table = encoded.placedInto(m_game->table());
    // Asked for at once, made in the host while the drag goes on; it arrives when it is ready.
    if (wantsGameFrame()) {
        m_edited = editedBytes(table);
        m_frameHost->requestFrame(m_edited);
    }
    if (!hasPicture())
        return;
    // A drag step composes only what the step can have changed, and only that is painted again; the
    // first drawing after a Load composes and paints everything.
    const bool whole = !m_haveFrame;
    const PartyScreenRenderer::Changed changed = m_renderer->update(table, m_cursorCharacter);
    m_haveFrame = true;
    const PreviewFrame& frame = m_renderer->frame();
    if (!changed.empty() && !gameFrameShown())
        m_picture->setPicture(frame.pixels.data(),
                              QRect(QPoint(changed.left, changed.top), QPoint(changed.right, changed.bottom)),
                              selectionArea());
    else
        showSelection();
    compareFrames();

    std::vector<std::string> warnings;
    if (!encoded.objectsWithoutByte().empty()) {
        std::vector<std::string> unplaced;
        for (const int object : encoded.objectsWithoutByte())
            unplaced.push_back(ScreenObject(object).userName());
        warnings.push_back(unplacedWarning(unplaced));
    }
    warnings.insert(warnings.end(), m_colourWarnings.begin(), m_colourWarnings.end());
    // Compared in place: a drag step mostly gives the same warnings, and copying them costs more.
    const auto& frameWarnings = frame.warnings;
    const bool same = m_shownWarnings.size() == warnings.size() + frameWarnings.size() &&
                      std::equal(warnings.begin(), warnings.end(), m_shownWarnings.begin()) &&
                      std::equal(frameWarnings.begin(), frameWarnings.end(),
                                 m_shownWarnings.begin() + qsizetype(warnings.size()));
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
    if (m_stale)
        redraw();
}

QImage GamePreview::screenImage() const
{
    QImage image(PreviewFrame::Width, PreviewFrame::Height, QImage::Format_RGB32);
    const std::uint8_t* values = shownValues();
    if (!values) {
        image.fill(Qt::black);
        return image;
    }
    NesPalette::showArea(values, PreviewFrame::Width, reinterpret_cast<std::uint32_t*>(image.bits()),
                         image.bytesPerLine() / qsizetype(sizeof(QRgb)), 0, 0, PreviewFrame::Width - 1,
                         PreviewFrame::Height - 1);
    return image;
}

bool GamePreview::gameFrameShown() const
{
    return m_haveRom && (m_gameFrame->isChecked() || !hasPicture()) && !m_gamePixels.empty();
}

void GamePreview::setGameFrameShown(bool shown)
{
    m_gameFrame->setChecked(shown);
}

void GamePreview::setFrameHost(const QString& program, const QString& core)
{
    m_frameHost->setProgram(program);
    m_frameHost->setCore(core);
    if (m_haveRom)
        redraw();
}

void GamePreview::setNesCore(const QString& core)
{
    setFrameHost(m_frameHost->program(), core);
}

bool GamePreview::wantsGameFrame() const
{
    return m_haveRom && (m_gameFrame->isChecked() || !hasPicture());
}

void GamePreview::setFrameStatus(const QString& text)
{
    m_frameStatus->setText(text);
    // A screen reader reads the name, then what the frame says.
    m_frameStatus->setAccessibleDescription(text);
}

// The picture the switch asks for, whole: the game's frame once one has arrived, else the drawn one.
void GamePreview::showShownPicture()
{
    if (const std::uint8_t* values = shownValues())
        m_picture->setPicture(values, QRect(0, 0, PreviewFrame::Width, PreviewFrame::Height));
    if (wantsGameFrame() && m_gamePixels.empty() && m_frameStatus->text().isEmpty())
        setFrameStatus(QStringLiteral("Running the game\u2026"));
    m_frameStatus->setVisible(wantsGameFrame() && !m_frameStatus->text().isEmpty());
}

std::vector<std::uint8_t> GamePreview::editedBytes(const TableBytes& table) const
{
    std::vector<std::uint8_t> bytes(table.begin(), table.end());
    for (const ColourSlot slot : m_colourSlots)
        bytes.push_back(m_document.colours().value(slot));
    return bytes;
}

void GamePreview::gameFrameArrived(const std::vector<std::uint8_t>& edited,
                                   const std::vector<std::uint8_t>& pixels)
{
    const bool first = m_gamePixels.empty();
    // A colour index is 0-63: what the host sends past that is shown, and compared, as the console's
    // colour of its low six bits.
    std::vector<std::uint8_t> indices(pixels.size());
    std::transform(pixels.begin(), pixels.end(), indices.begin(), [](std::uint8_t p) { return p & 0x3F; });
    // Only the part that differs from the last frame is painted again.
    QRect changed;
    for (int y = 0; !first && y < PreviewFrame::Height; ++y) {
        const std::uint8_t* in = indices.data() + y * PreviewFrame::Width;
        const std::uint8_t* before = m_gamePixels.data() + y * PreviewFrame::Width;
        if (std::memcmp(before, in, PreviewFrame::Width) == 0)
            continue;
        int left = 0, right = PreviewFrame::Width - 1;
        while (before[left] == in[left])
            ++left;
        while (before[right] == in[right])
            --right;
        changed |= QRect(left, y, right - left + 1, 1);
    }
    m_gamePixels = std::move(indices);
    m_gameEdited = edited;
    if (!hasPicture()) {
        m_scroll->setVisible(true);
        m_hover->setVisible(true);
        fitPicture();
    }
    if (gameFrameShown() && (first || !changed.isEmpty()))
        m_picture->setPicture(m_gamePixels.data(),
                              first ? QRect(0, 0, PreviewFrame::Width, PreviewFrame::Height) : changed);
    compareFrames();
}

// The check, once the game's frame and the drawn one show the same table; until then the last sentence
// stays.
void GamePreview::compareFrames()
{
    if (!wantsGameFrame() || !m_gameEdited || m_gamePixels.empty())
        return;
    if (!hasPicture()) {
        setFrameStatus(QStringLiteral("The game's own frame: the drawn view cannot follow this ROM's code, "
                                      "and placing on the picture is off."));
        m_frameStatus->show();
        return;
    }
    if (*m_gameEdited != m_edited || !m_haveFrame)
        return;
    m_comparison = FrameComparison::of(m_gamePixels, frame());
    setFrameStatus(fromCore(m_comparison->sentence()));
    m_frameStatus->show();
}

const PreviewFrame& GamePreview::frame() const
{
    // Made when first asked for: as a constant of its own, its 126 KiB sat in the program's data, which the
    // start of every editor read in part.
    static const std::unique_ptr<const PreviewFrame> none = std::make_unique<const PreviewFrame>();
    return m_renderer ? m_renderer->frame() : *none;
}

QString GamePreview::describePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= PreviewFrame::Width || y >= PreviewFrame::Height)
        return QString();
    // On the game's own frame the drawn view's answer holds only where the two pictures agree.
    if (gameFrameShown()) {
        const bool agrees =
            hasPicture() && m_comparison && m_gameEdited == m_edited && m_comparison->pixelAgrees(x, y);
        if (!agrees)
            return QStringLiteral("Colour %1 in the game's own frame")
                       .arg(fromCore(hexByte(m_gamePixels[std::size_t(y * PreviewFrame::Width + x)]))) +
                   (hasPicture() ? QStringLiteral(" \u00B7 the drawn view differs here") : QString());
    }
    if (!hasPicture())
        return QString();
    const PreviewFrame& frame = this->frame();
    const std::uint8_t sprite = frame.spriteAt[std::size_t(y * PreviewFrame::Width + x)];
    if (sprite != PreviewFrame::NoSprite) {
        const PreviewFrame::Sprite& s = frame.sprites[sprite];
        return QStringLiteral("%1 \u00B7 tile %2 \u00B7 sprite palette %3")
            .arg(screenObjectName(frame.spriteOwner[sprite]), fromCore(hexByte(s.tile)))
            .arg(s.attribute & 3);
    }
    const int owner = frame.backgroundOwner(x, y);
    const QString what =
        owner == PreviewFrame::NoObject ? QStringLiteral("Background") : screenObjectName(owner);
    QString text = QStringLiteral("%1 \u00B7 tile %2 \u00B7 background palette %3")
                       .arg(what, fromCore(hexByte(frame.backgroundTile(x, y))))
                       .arg(frame.backgroundPalette(x, y));
    if (frame.pixel(x, y) == PreviewFrame::Undefined)
        text += QStringLiteral(" \u00B7 colour undefined");
    return text;
}

// The outline follows the selected object where the game draws it.
void GamePreview::showSelection()
{
    if (const std::uint8_t* values = shownValues())
        m_picture->setPicture(values, QRect(), selectionArea());
}

// The colour values of the picture shown: the game's frame, or the drawn one; none before either.
const std::uint8_t* GamePreview::shownValues() const
{
    if (gameFrameShown())
        return m_gamePixels.data();
    return m_haveFrame ? m_renderer->frame().pixels.data() : nullptr;
}

QRect GamePreview::selectionArea() const
{
    if (!hasPicture() || !m_haveFrame)
        return QRect();
    const auto area = frame().objectArea(m_document.selectedObject());
    return area ? QRect(QPoint(area->left, area->top), QPoint(area->right, area->bottom)) : QRect();
}

QString GamePreview::selectionDescription() const
{
    return corvane::selectionDescription(m_document.selectedObject(),
                                         m_document.position(m_document.selectedObject()));
}

// What the game shows at the press is the frame's answer; backdrop and hatched colours pick nothing. On the
// game's own frame, only where it agrees with the drawn one.
void GamePreview::pressedAt(int x, int y)
{
    m_grabbing = false;
    if (!hasPicture() || !m_haveFrame)
        return;
    const std::optional<int> object = frame().objectAt(x, y);
    if (!object)
        return;
    if (gameFrameShown() && (!m_comparison || m_gameEdited != m_edited || !m_comparison->pixelAgrees(x, y) ||
                             !m_comparison->objectAgrees(*object)))
        return;
    m_grabbing = true;
    m_grabbedAt = QPoint(x, y);
    Q_EMIT objectGrabbed(*object);
}

void GamePreview::draggedTo(int x, int y)
{
    if (m_grabbing && hasPicture())
        Q_EMIT grabDragged(x - m_grabbedAt.x(), y - m_grabbedAt.y());
}

// What describePixel() says of (x, y), as numbers: the text depends on nothing else.
std::array<int, 5> GamePreview::pixelKey(int x, int y) const
{
    if (!hasPicture() || x < 0 || y < 0 || x >= PreviewFrame::Width || y >= PreviewFrame::Height)
        return {};
    const PreviewFrame& frame = this->frame();
    const std::uint8_t sprite = frame.spriteAt[std::size_t(y * PreviewFrame::Width + x)];
    if (sprite != PreviewFrame::NoSprite) {
        const PreviewFrame::Sprite& s = frame.sprites[sprite];
        return {1, frame.spriteOwner[sprite], s.tile, s.attribute & 3, 0};
    }
    return {2, frame.backgroundOwner(x, y), frame.backgroundTile(x, y), frame.backgroundPalette(x, y),
            frame.pixel(x, y) == PreviewFrame::Undefined};
}

// A drag on the view moves the pointer at every step, mostly over the same tile of the same object: the
// text is made again only when what it says changes.
void GamePreview::showHover(int x, int y)
{
    const std::array<int, 5> key = pixelKey(x, y);
    if (key == m_hovered)
        return;
    m_hovered = key;
    m_hover->setText(describePixel(x, y));
    m_hover->setAccessibleDescription(m_hover->text());
}

QString GamePreview::savePicture(const QString& path, bool atZoom, SystemCalls& calls,
                                 const AskingReplacement::Ask& ask) const
{
    if (!hasPicture())
        return QStringLiteral("Nothing was written to \"%1\": the preview shows no picture.").arg(path);
    QImage picture = screenImage();
    if (atZoom && zoom() > 1)
        picture = picture.scaled(picture.size() * zoom(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Made whole in memory first: QSaveFile buffers its writes and misses one that fails on a full disk.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return QStringLiteral("Nothing was written to \"%1\": the picture could not be made into a PNG.")
            .arg(path);
    const auto bytes =
        std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size()));
    // A question the user said no to leaves the file as it was, and needs no message.
    return AskingReplacement::write(path, bytes, FileReplacement::NewFile::Shared, ask, calls).failure;
}

void GamePreview::chooseAndSavePicture()
{
    // The program's own dialog, as for Load: the same everywhere, and nothing of it kept between runs.
    const QString path = m_pictureDialog.ShowSave(
        this, QStringLiteral("Save Picture"), m_lastPicture, QStringLiteral("PNG image (*.png)|*.png"),
        QStringLiteral("png"), clsDialog::PathMustExist | clsDialog::OverwritePrompt);
    if (path.isEmpty())
        return;
    m_lastPicture = path;
    const auto ask = [this](const QString& question) { return ReplacementQuestion::ask(this, question); };
    if (const QString failed = savePicture(path, m_saveAtZoom->isChecked(), SystemCalls::real(), ask);
        !failed.isEmpty()) {
        MessageBox::tell(QStringLiteral("Saving the picture failed.\n\n") + failed, this);
    }
}

} // namespace corvane
