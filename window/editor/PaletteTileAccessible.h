#pragma once

#include <QAccessibleWidget>

namespace corvane {

class PaletteTile;

// A palette tile for assistive technology: a button named after its object ("Cursor of character 3"),
// selectable, and selected while its object is the one placement moves. Pressing it does what a click
// does.
class PaletteTileAccessible : public QAccessibleWidget
{
public:
    explicit PaletteTileAccessible(PaletteTile* tile);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    PaletteTile* tile() const;
};

} // namespace corvane
