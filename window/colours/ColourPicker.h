#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QTableWidget;

namespace corvane {

// The console's 64 colours to pick one from, in Corvane's own NTSC colours with their numbers ("$16"),
// sixteen hues a row as the console numbers them, from the darkest row to the brightest. A popup: a click,
// Return or Space picks the colour under the cursor; the arrow keys move it; Escape or a click elsewhere
// closes it. The line under the colours names the one under the cursor and warns of $0D.
class ColourPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 16, Rows = 4;

    explicit ColourPicker(QWidget* parent);

    // What is being set (for the title and a screen reader) and the byte it holds now; a byte outside
    // the 64 colours is shown as the colour the console makes of it.
    void setCurrent(const QString& what, std::uint8_t value);
    int currentColour() const;
    void setCurrentColour(int colour);
    QTableWidget* table() const { return m_table; }
    QLabel* noteLabel() const { return m_note; }
    // The text a screen reader reads for colour `colour`: "$16, red", "$0D, blacker than black".
    static QString describe(int colour);

Q_SIGNALS:
    void picked(std::uint8_t colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNote();

    QLabel* m_title;
    QTableWidget* m_table;
    QLabel* m_note;
    std::uint8_t m_value = 0;
};

} // namespace corvane
