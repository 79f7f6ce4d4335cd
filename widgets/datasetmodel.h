#pragma once
// The grid side of a dataset: a read-only table model that shows a dataset's rows in a
// QTableView and keeps the view's current row and the dataset's current row in step.
#include "db/database.h"

#include <QAbstractTableModel>
#include <QVector>

class QTableView;

namespace platform {

// One column of a grid bound to a dataset.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Binds a QTableView to a dataset: shows the columns, keeps the view's current
// row and the dataset's current row in step. Read-only.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(Dataset* dataset, const QVector<GridColumn>& columns, QObject* parent = nullptr);
    ~DatasetModel() override;

    // Sets the model on the view, the column widths and hidden columns, and follows the current row.
    void bindTo(QTableView* view);
    QVector<GridColumn>& columns() { return m_columns; }
    // Widths and hidden flags onto the bound view; after an edit of columns() also the
    // new titles and fields (the number of columns stays as constructed).
    void applyColumns();
    Dataset* dataset() const { return m_dataset; }
    // Makes the column the bound view's current column, now in the current row or, with no row, once rows come.
    void setCurrentColumn(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void resolveFields();
    void followCurrent();
    void viewCurrentChanged(const QModelIndex& current);

    Dataset* m_dataset;
    QVector<GridColumn> m_columns;
    QTableView* m_view = nullptr;
    bool m_syncing = false;
    bool m_resetting = false;
    int m_column = -1;         // the view's current column, kept across a reset of the rows
    QVector<int> m_fieldIndex; // dataset column of each grid column, -1 when absent
};

} // namespace platform
