/*
 * Builds a row of five tool buttons whose clicks run the navigator's actions through the guard;
 * each action forwards to the dataset when one is set. setDataset subscribes to the dataset's
 * current-row and reset signals and to its destruction. After each of these, updateButtons
 * recomputes which buttons can act.
 */
#include "widgets/navigator.h"

#include "db/database.h"
#include "widgets/dialogs.h"
#include "widgets/guard.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>

namespace platform {

namespace {

// The glyphs: a bar and a triangle pointing left or right, or a minus sign.
QIcon glyph(DatasetNavigator::Button which, const QColor& colour)
{
    // Draws a 16 by 16 transparent icon in the given colour. First and Last shift the shared
    // triangle one pixel away from the bar, leaving a gap between them.
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPolygonF left{{11.0, 3.0}, {11.0, 13.0}, {5.0, 8.0}};
    const QPolygonF right{{5.0, 3.0}, {5.0, 13.0}, {11.0, 8.0}};
    switch (which) {
    case DatasetNavigator::First:
        p.drawRect(QRectF(3, 3, 2, 10));
        p.drawPolygon(left.translated(1, 0));
        break;
    case DatasetNavigator::Prior:
        p.drawPolygon(left);
        break;
    case DatasetNavigator::Next:
        p.drawPolygon(right);
        break;
    case DatasetNavigator::Last:
        p.drawPolygon(right.translated(-1, 0));
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case DatasetNavigator::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

DatasetNavigator::DatasetNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const char* const names[] = {"first", "prior", "next", "last", "delete"};
    static const char* const hints[] = {"Erster Datensatz", "Vorheriger Datensatz", "Nächster Datensatz",
                                        "Letzter Datensatz", "Datensatz löschen"};
    const QColor colour = palette().color(QPalette::ButtonText);
    // Button(i) turns the index into the enum, so names, hints and the enum must keep the same
    // order.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setToolTip(QString::fromUtf8(hints[i]));
        b->setAccessibleName(QString::fromUtf8(hints[i]));
        b->setIcon(glyph(Button(i), colour));
        // Clicking a button leaves the keyboard focus on the grid.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    bind(m_buttons[First], &QToolButton::clicked, this, &DatasetNavigator::first);
    bind(m_buttons[Prior], &QToolButton::clicked, this, &DatasetNavigator::prior);
    bind(m_buttons[Next], &QToolButton::clicked, this, &DatasetNavigator::next);
    bind(m_buttons[Last], &QToolButton::clicked, this, &DatasetNavigator::last);
    bind(m_buttons[Delete], &QToolButton::clicked, this, &DatasetNavigator::deleteCurrent);
    // With no dataset yet, all five buttons start disabled.
    updateButtons();
}

void DatasetNavigator::setDataset(Dataset* dataset)
{
    // Drops the old dataset's connections; a connection that was never made just fails to
    // disconnect.
    for (auto& c : m_connections)
        disconnect(c);
    m_dataset = dataset;
    if (dataset) {
        m_connections[0] = connect(dataset, &Dataset::currentChanged, this, &DatasetNavigator::updateButtons);
        m_connections[1] = connect(dataset, &Dataset::dataReset, this, &DatasetNavigator::updateButtons);
        // Clears the pointer so the navigator never acts on a deleted dataset.
        m_connections[2] = connect(dataset, &QObject::destroyed, this, [this] {
            m_dataset = nullptr;
            updateButtons();
        });
    }
    updateButtons();
}

QToolButton* DatasetNavigator::button(Button which) const
{
    return m_buttons[which];
}

void DatasetNavigator::first()
{
    if (m_dataset)
        m_dataset->first();
}

void DatasetNavigator::prior()
{
    if (m_dataset)
        m_dataset->prior();
}

void DatasetNavigator::next()
{
    if (m_dataset)
        m_dataset->next();
}

void DatasetNavigator::last()
{
    if (m_dataset)
        m_dataset->last();
}

void DatasetNavigator::deleteCurrent()
{
    // A negative recNo means there is no current row to delete.
    if (!m_dataset || m_dataset->recNo() < 0)
        return;
    // Without a question set, the row is deleted without asking.
    if (m_deleteQuestion && !Sicherheitsabfrage(m_deleteQuestion()))
        return;
    m_dataset->deleteCurrent();
    emit deleted();
}

// Each button is enabled where it can act.
void DatasetNavigator::updateButtons()
{
    // Worked example with 5 rows: row 0 current enables Next, Last and Delete only, and row 4
    // current enables First, Prior and Delete. An inactive or empty dataset gives row -1, which
    // disables all five buttons.
    const int count = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    const int row = count > 0 ? m_dataset->recNo() : -1;
    m_buttons[First]->setEnabled(row > 0);
    m_buttons[Prior]->setEnabled(row > 0);
    m_buttons[Next]->setEnabled(row >= 0 && row < count - 1);
    m_buttons[Last]->setEnabled(row >= 0 && row < count - 1);
    m_buttons[Delete]->setEnabled(row >= 0);
}

} // namespace platform
