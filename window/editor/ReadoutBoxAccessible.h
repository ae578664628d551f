#pragma once

#include <QAccessibleWidget>

namespace corvane {

class ReadoutBox;

// A readout for assistive technology: a read-only text whose text is what the box shows and whose name
// says which axis it is. It offers the text interface, so that screen readers can read it character by
// character, but nothing to edit it with.
class ReadoutBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ReadoutBoxAccessible(ReadoutBox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface: no selection and no cursor to move, the text read as painted.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ReadoutBox* box() const;
};

} // namespace corvane
