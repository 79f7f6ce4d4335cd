#pragma once
// The grid of a window that shows a dataset: moving to another row scrolls up and down
// only, so a wide column that is current does not push the columns before it out of view.
#include <QTableView>

namespace platform {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr) : QTableView(parent) {}

    // Scrolls sideways only when the cell's left edge is out of view.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};

// Ctrl+Tab and Ctrl+Shift+Tab move the focus out of the grid to the next or previous control,
// as out of every control that keeps Tab for itself; Tab still moves between the grid's cells.
void leaveByCtrlTab(QAbstractItemView* view);

} // namespace platform
