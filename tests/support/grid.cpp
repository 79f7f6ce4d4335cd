/*
 * Grid helpers that read a QTableView through its DatasetModel rather than through the view, so
 * hidden columns and rows outside the viewport still count. Fields are matched by name, ignoring
 * case, and a grid without a dataset or without the field ends the run with qFatal. clickGridRow
 * sends a real mouse click and then checks that the click took effect.
 */
#include "tests/support/grid.h"

#include "widgets/datasetmodel.h"

#include <QTableView>
#include <QTest>

namespace testsupport {

namespace {

// Every reading helper goes through here, so a grid bound to another model type fails immediately.
platform::DatasetModel* modelOf(const QTableView* grid)
{
    auto* model = qobject_cast<platform::DatasetModel*>(grid->model());
    if (!model)
        qFatal("grid %s shows no dataset", qPrintable(grid->objectName()));
    return model;
}

int columnOf(const QTableView* grid, const QString& field)
{
    const auto& columns = modelOf(grid)->columns();
    // Returns the first column whose field matches, ignoring case; for example, "atitel" finds
    // "ATitel".
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    qFatal("grid %s shows no column %s", qPrintable(grid->objectName()), qPrintable(field));
    return -1;
}

} // namespace

QTableView* grid(const QObject* window, const char* name)
{
    return child<QTableView>(window, name);
}

int gridRows(const QTableView* grid)
{
    return modelOf(grid)->rowCount();
}

QString gridValue(const QTableView* grid, int row, const QString& field)
{
    const auto* model = modelOf(grid);
    return model->data(model->index(row, columnOf(grid, field)), Qt::DisplayRole).toString();
}

QStringList gridValues(const QTableView* grid, const QString& field)
{
    const auto* model = modelOf(grid);
    const int column = columnOf(grid, field);
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->data(model->index(r, column), Qt::DisplayRole).toString();
    return values;
}

int gridCurrentRow(const QTableView* grid)
{
    return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
}

QString gridCurrent(const QTableView* grid, const QString& field)
{
    const int row = gridCurrentRow(grid);
    return row < 0 ? QString() : gridValue(grid, row, field);
}

void clickGridRow(QTableView* grid, int row)
{
    const auto* model = modelOf(grid);
    int column = 0;
    // Skips leading hidden columns, because a hidden column's visual rectangle is empty and a
    // click there would not land on the row.
    while (column < model->columnCount() && grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = model->index(row, column);
    // Scrolling first puts the row's rectangle inside the viewport before the click.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    // Ends the run when the click made another row current or none at all.
    if (grid->currentIndex().row() != row)
        qFatal("grid %s: the click did not reach row %d", qPrintable(grid->objectName()), row);
}

} // namespace testsupport
