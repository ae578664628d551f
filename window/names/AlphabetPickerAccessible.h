#pragma once

#include <QAccessibleWidget>

#include <vector>

namespace corvane {

class AlphabetPicker;

// The name-input screen for assistive technology: a table "Letters of the name-input screen", 7 rows of
// 10 cells, each cell a letter that says its letter (or its code) and where it stands
// (AlphabetCellAccessible). The cursor's cell is the focused and selected one; its description tells the
// row, the column and the letter, as the picture shows the cursor there.
class AlphabetPickerAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AlphabetPickerAccessible(AlphabetPicker* picker);
    ~AlphabetPickerAccessible() override;

    AlphabetPicker* picker() const;
    void* interface_cast(QAccessible::InterfaceType type) override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // A letter is chosen by moving to it; whole rows and columns are never chosen.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Made once and kept, so that every reader's question about a cell gets the same object; Qt's cache
    // owns them once registered, and they are removed from it with the table.
    mutable std::vector<QAccessible::Id> m_cells;
};

} // namespace corvane
