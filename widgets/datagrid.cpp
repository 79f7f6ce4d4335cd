/*
 * Keeps a table view from scrolling sideways when a newly current cell's left edge is already in
 * view. A hook installed through onEvents lets Ctrl+Tab and Ctrl+Shift+Tab move the keyboard focus
 * out of an item view, to the next focusable control in the same window.
 */
#include "widgets/datagrid.h"

#include "widgets/events.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace platform {

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int left = index.isValid() ? columnViewportPosition(index.column()) : -1;
    // An invalid index, or a cell whose left edge is hidden, gets the base class's usual scrolling
    // in both directions.
    if (left < 0 || left >= viewport()->width()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    const int offset = bar->value();
    QTableView::scrollTo(index, hint);
    // Putting back the saved horizontal offset undoes any sideways scroll that the base class made
    // for a wide cell, while its vertical scroll stays.
    bar->setValue(offset);
}

namespace {

// The next control in the window's focus order, forwards or backwards, that Tab would give the
// focus to, outside the grid.
QWidget* nextOutside(QWidget* grid, bool forward)
{
    QWidget* w = grid;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain leads back to the grid, or ends, without a suitable control, so there is no
        // target.
        if (!w || w == grid)
            return nullptr;
        if (!grid->isAncestorOf(w) && w->window() == grid->window() && (w->focusPolicy() & Qt::TabFocus)
            && w->isVisible() && w->isEnabled())
            return w;
    }
}

} // namespace

void leaveByCtrlTab(QAbstractItemView* view)
{
    // The property marks a view that is already hooked, so calling this again installs the handler
    // only once.
    if (view->property("kadenzoLeavesByCtrlTab").toBool())
        return;
    view->setProperty("kadenzoLeavesByCtrlTab", true);
    onEvents(view, [view](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (QWidget* next = nextOutside(view, forward))
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // The key is consumed even when no target exists, so the view never handles Ctrl+Tab as
        // its own Tab.
        return true;
    });
}

} // namespace platform
