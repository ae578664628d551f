#include "AccessibleFactory.h"

#include "AlphabetPicker.h"
#include "AlphabetPickerAccessible.h"
#include "LineControl.h"
#include "OverscanBar.h"
#include "PaletteTile.h"
#include "PaletteTileAccessible.h"
#include "PreviewPicture.h"
#include "PreviewPictureAccessible.h"
#include "ReadoutBox.h"
#include "ReadoutBoxAccessible.h"
#include "ScreenCanvas.h"
#include "ScreenCanvasAccessible.h"

#include <QAccessibleWidget>

namespace corvane {

void AccessibleFactory::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleFactory::create);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* AccessibleFactory::create(const QString& className, QObject* object)
{
    // Qt asks once for each class of the object's ancestry, most derived first: answer only for the class
    // itself, and the rest of the ancestry goes to Qt's own interfaces.
    if (className == QLatin1StringView(PaletteTile::staticMetaObject.className()))
        return new PaletteTileAccessible(static_cast<PaletteTile*>(object));
    if (className == QLatin1StringView(ReadoutBox::staticMetaObject.className()))
        return new ReadoutBoxAccessible(static_cast<ReadoutBox*>(object));
    if (className == QLatin1StringView(ScreenCanvas::staticMetaObject.className()))
        return new ScreenCanvasAccessible(static_cast<ScreenCanvas*>(object));
    // The bars are plain grey pictures that take the focus; the lines only divide.
    if (className == QLatin1StringView(OverscanBar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<OverscanBar*>(object), QAccessible::Graphic);
    // The game's screen is a picture that tells the selection; what lies under the pointer and the
    // warnings are texts beside it.
    if (className == QLatin1StringView(PreviewPicture::staticMetaObject.className()))
        return new PreviewPictureAccessible(static_cast<PreviewPicture*>(object));
    // The name-input screen's letters: a table of them to pick from, its description the letter at the
    // cursor.
    if (className == QLatin1StringView(AlphabetPicker::staticMetaObject.className()))
        return new AlphabetPickerAccessible(static_cast<AlphabetPicker*>(object));
    if (className == QLatin1StringView(LineControl::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<LineControl*>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace corvane
