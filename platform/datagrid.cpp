/*
 * Scrolls the table to a cell but keeps the horizontal offset when the cell's column already
 * starts inside the viewport.
 */
#include "platform/datagrid.h"

#include <QScrollBar>

namespace platform {

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int left = index.isValid() ? columnViewportPosition(index.column()) : -1;
    if (left < 0 || left >= viewport()->width()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    const int offset = bar->value();
    QTableView::scrollTo(index, hint);
    bar->setValue(offset);
}

} // namespace platform
