#pragma once
// Reading a window's grid as the user reads it: its rows, the values of its columns (hidden
// columns too, by the field they show) and its current row; a click on a row makes it current.
#include "tests/support/ui.h"

#include <QString>
#include <QStringList>

class QTableView;

namespace testsupport {

// The grid of that name in the window; ends the test run when there is none.
QTableView* grid(const QObject* window, const char* name);

// The number of rows the grid shows.
int gridRows(const QTableView* grid);
// The value of the field in that row (the empty text for a NULL); ends the test run when no
// column of the grid shows the field.
QString gridValue(const QTableView* grid, int row, const QString& field);
// The values of the field in every row, top to bottom.
QStringList gridValues(const QTableView* grid, const QString& field);

// The grid's current row, -1 when there is none.
int gridCurrentRow(const QTableView* grid);
// The value of the field in the current row; the empty text when there is no current row.
QString gridCurrent(const QTableView* grid, const QString& field);

// Scrolls the row into view and clicks on it, as the user does to make it current.
void clickGridRow(QTableView* grid, int row);

} // namespace testsupport
