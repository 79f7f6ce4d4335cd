// The grid side of the dataset layer; kept apart so that database.cpp needs no widgets.
#include "db/database.h"
#include "widgets/datasetmodel.h"
#include "widgets/datagrid.h"

#include "db/errors.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTableView>
#include <QtDebug>

namespace platform {

// Every model built on a live dataset raises the dataset's m_gridModels here. The destructor
// lowers it again only if the dataset still exists.
DatasetModel::DatasetModel(Dataset* dataset, const QVector<GridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(columns)
{
    resolveFields();
    if (!m_dataset)
        return;
    ++m_dataset->m_gridModels;
    // Before the rows are read again, the view's current column is saved in m_column for
    // followCurrent. m_resetting makes sure that only one beginResetModel is open at a time.
    connect(m_dataset, &Dataset::aboutToReset, this, [this] {
        if (m_view && m_view->selectionModel() && m_view->currentIndex().isValid())
            m_column = m_view->currentIndex().column();
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(m_dataset, &Dataset::dataReset, this, [this] {
        // Rows read again inside an operation reach the grid once, when the operation ends.
        if (m_dataset->updating()) {
            if (!m_resetting) {
                m_resetting = true;
                beginResetModel();
            }
            return;
        }
        // A reset that came without aboutToReset is opened here, so every endResetModel has a
        // matching begin.
        if (!m_resetting)
            beginResetModel();
        // The field positions are looked up again because the dataset's columns may be different
        // after the reset.
        resolveFields();
        m_resetting = false;
        endResetModel();
        // This runs after m_resetting is cleared, because followCurrent does nothing while a reset
        // is open.
        followCurrent();
    });
    connect(m_dataset, &Dataset::rowChanged, this, [this](int row) {
        // A row outside the held range, or a grid with no columns, sends no signal.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_dataset, &Dataset::currentChanged, this, [this] { followCurrent(); });
    // When the dataset is destroyed the model becomes empty. With m_dataset null, rowCount and
    // data return nothing and the destructor leaves the counter alone.
    connect(m_dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_dataset = nullptr;
        m_resetting = false;
        endResetModel();
    });
}

DatasetModel::~DatasetModel()
{
    if (m_dataset)
        --m_dataset->m_gridModels;
}

void DatasetModel::resolveFields()
{
    // There is one entry per grid column; a field that the dataset does not hold, or having no
    // dataset at all, gives -1.
    m_fieldIndex.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_fieldIndex[i] = m_dataset ? m_dataset->heldFieldIndex(m_columns.at(i).field) : -1;
}

void DatasetModel::bindTo(QTableView* view)
{
    m_view = view;
    view->setModel(this);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    leaveByCtrlTab(view);
    applyColumns();
    // Qt::UniqueConnection keeps a second bindTo on the same view from connecting the slot twice.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DatasetModel::viewCurrentChanged, Qt::UniqueConnection);
    // m_view is a plain pointer, so it is cleared when the view is destroyed. Later calls to
    // applyColumns and followCurrent then find no view.
    connect(view, &QObject::destroyed, this, [this, view] {
        if (m_view == view)
            m_view = nullptr;
    });
    followCurrent();
}

void DatasetModel::applyColumns()
{
    resolveFields();
    const int n = columnCount();
    if (n > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, n - 1);
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, n - 1));
    }
    if (!m_view)
        return;
    for (int i = 0; i < n; ++i) {
        const GridColumn& c = m_columns.at(i);
        m_view->setColumnHidden(i, false);
        m_view->setColumnWidth(i, c.width);
        m_view->setColumnHidden(i, !c.visible);
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // What the dataset holds now: while an operation runs, the grid keeps its rows until the operation ends.
    return parent.isValid() || !m_dataset ? 0 : m_dataset->heldCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fieldIndex.size();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataset || index.column() >= m_fieldIndex.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Only the rows the grid shows are read, through the dataset's row cache.
        try {
            const QVariant v = m_dataset->heldValue(index.row(), m_fieldIndex.at(index.column()));
            // A null value shows as empty text.
            return v.isNull() ? QString() : v.toString();
        } catch (const Error& e) {
            qWarning().noquote() << e.text();
            return {};
        }
    }
    case Qt::TextAlignmentRole:
        return int(m_columns.at(index.column()).alignment);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    // A title stands like its column's cells (left unless the column is centred).
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < m_columns.size())
        return int(m_columns.at(section).alignment);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DatasetModel::setCurrentColumn(int column)
{
    // Columns outside the model, -1 among them, are ignored.
    if (column < 0 || column >= columnCount())
        return;
    m_column = column;
    if (!m_view || !m_view->selectionModel())
        return;
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_view->setCurrentIndex(index(current.row(), column));
    else
        followCurrent();
}

// The dataset moved: the view's current row follows, unless a loop has the controls disabled.
void DatasetModel::followCurrent()
{
    // There is nothing to synchronise without a view, during a reset, or while the dataset has its
    // controls disabled. m_syncing stops the view's currentRowChanged from feeding back into this
    // method.
    if (!m_view || !m_dataset || m_resetting || m_syncing || m_dataset->controlsDisabled())
        return;
    QItemSelectionModel* selection = m_view->selectionModel();
    // If the view was given another model after bindTo, this model leaves that model's selection
    // alone.
    if (!selection || selection->model() != this)
        return;
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    const int row = m_dataset->m_current;
    // When the dataset's current row is -1 or lies beyond the held rows, the view has no current
    // row.
    if (row < 0 || row >= rowCount()) {
        selection->clear();
        return;
    }
    // The view's current column is kept; failing that, the remembered m_column is used. If that is
    // -1 or hidden, the first visible column is taken, and 0 if all are hidden. Example: m_column
    // -1 with columns 0 and 1 hidden gives column 2.
    int column = selection->currentIndex().isValid() ? selection->currentIndex().column() : m_column;
    if (column < 0 || m_view->isColumnHidden(column)) {
        column = 0;
        for (int i = 0; i < columnCount(); ++i) {
            if (!m_view->isColumnHidden(i)) {
                column = i;
                break;
            }
        }
    }
    // With no columns there is no cell that could become current.
    if (columnCount() == 0)
        return;
    const QModelIndex target = index(row, column);
    // setCurrentIndex is called only when the cell differs or its row has lost the selection,
    // which spares needless selection signals.
    if (selection->currentIndex() != target || !selection->isRowSelected(row))
        m_view->setCurrentIndex(target);
}

// The user moved in the view: the dataset's current row follows.
void DatasetModel::viewCurrentChanged(const QModelIndex& current)
{
    // A move is not passed on while this model is moving the view itself, or while the dataset has
    // its controls disabled or is updating.
    if (m_syncing || !m_dataset || !current.isValid() || m_dataset->controlsDisabled() || m_dataset->updating())
        return;
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    // Any currentChanged that setRecNo emits reaches followCurrent, which returns at once because
    // m_syncing is still set.
    m_dataset->setRecNo(current.row());
}

} // namespace platform
