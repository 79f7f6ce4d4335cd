// The grid model over a dataset: columns, the view and the dataset following each other,
// a grid over a table larger than the row cache, one reset per operation, and a grid's
// dataset that a loop walks while the connection writes (the data layer alone:
// tests/data/tst_database.cpp, tests/data/tst_dataset_schluessel.cpp).
#include "db/database.h"
#include "widgets/datasetmodel.h"
#include "db/errors.h"
#include "tests/data/support/keyed_rows.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

using platform::Connection;
using platform::Dataset;
using platform::DatasetModel;
using platform::DatasetUpdate;
using platform::Error;
using platform::GridColumn;
using testsupport::column;

namespace {
const QString AllByTitle = QStringLiteral("SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
constexpr int Rows = testsupport::KeyedRows;
}

class TestDatasetModel : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private:
    qint64 addRow(const QString& title, const QVariant& af1 = QString::fromUtf8(""))
    {
        return testsupport::insertRow(m_file, QStringLiteral("PL_Tab"),
                                      {{"ATitel", title}, {"APfad", "I:/Regs/" + title + ".RGT"}, {"AF1", af1}});
    }
    void fill() { testsupport::fillKeyedRows(*m_db); }
    void openBoth(Dataset& keyed, Dataset& whole, const QString& sql, const QVariantMap& params = {})
    {
        testsupport::openBoth(keyed, whole, sql, params);
    }

private slots:
    void modelShowsColumnsAndFollowsBothWays()
    {
        for (const QString t : {"A", "B", "C"})
            addRow(t);
        testsupport::exec(m_file, "UPDATE PL_Tab SET AReg = '5'");
        Dataset ds(m_db);
        ds.setSql(AllByTitle);
        ds.setUpdateTable("PL_Tab", "PLId");
        ds.open();
        GridColumn id{"PLId", "PLId"};
        id.visible = false;
        GridColumn reg{"AReg", "Reg", 25};
        reg.alignment = Qt::AlignCenter;
        DatasetModel model(&ds, {id, {"ATitel", "Titel", 200}, reg});
        QTableView view;
        view.resize(400, 300);
        model.bindTo(&view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        QVERIFY(view.isColumnHidden(0));
        QCOMPARE(view.columnWidth(1), 200);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Titel"));
        QCOMPARE(model.index(1, 1).data().toString(), QString("B"));
        QCOMPARE(model.index(1, 2).data().toString(), QString("5"));
        QCOMPARE(model.index(1, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view.currentIndex().row(), 0);

        ds.setRecNo(2); // the view follows the dataset
        QCOMPARE(view.currentIndex().row(), 2);
        QVERIFY(view.selectionModel()->isRowSelected(2));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 1)).center());
        QCOMPARE(ds.recNo(), 1); // the dataset follows the view
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(ds.field("ATitel"), QString("C"));

        // While a loop has the controls disabled the view stays and no change is told.
        QSignalSpy currentSpy(&ds, &Dataset::currentChanged);
        ds.disableControls();
        for (ds.first(); !ds.eof(); ds.next()) {
        }
        ds.first();
        QCOMPARE(view.currentIndex().row(), 2);
        QCOMPARE(currentSpy.count(), 0);
        ds.enableControls();
        QCOMPARE(currentSpy.count(), 1);
        QCOMPARE(view.currentIndex().row(), 0);

        addRow("0 vorne");
        ds.refresh(); // new row before the current one: the view moves with it
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(view.currentIndex().row(), 1);
        ds.updateCurrent({{"ATitel", "A neu"}});
        QCOMPARE(model.index(1, 1).data().toString(), QString("A neu"));
        ds.deleteCurrent();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(1, 1).data().toString(), QString("B"));
        QCOMPARE(view.currentIndex().row(), 1);
    }

    // The grid asks only for what it shows; scrolled to the end it shows the last rows.
    void gridShowsTheRowsScrolledTo()
    {
        fill();
        Dataset keyed(m_db), whole(m_db);
        openBoth(keyed, whole, "SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
        DatasetModel model(&keyed, {{"PLId", "Id"}, {"ATitel", "Titel", 200}, {"APfad", "Pfad", 200}});
        QTableView view;
        view.resize(500, 300);
        model.bindTo(&view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(model.rowCount(), Rows);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QTest::qWait(1);
        const int last = Rows - 1;
        QCOMPARE(model.index(last, 2).data().toString(), whole.valueAt(last, whole.fieldIndex("APfad")).toString());
        QCOMPARE(model.index(last, 0).data().toString(), whole.valueAt(last, whole.fieldIndex("PLId")).toString());
        keyed.setRecNo(last);
        QCOMPARE(view.currentIndex().row(), last);
    }

    // A grid's dataset (not walked) shows rows from its row cache; after a Transaction rolled
    // back, the rows the grid read inside it show what the table holds again.
    void gridShowsNoRowOfARollback()
    {
        fill();
        Dataset keyed(m_db), whole(m_db);
        openBoth(keyed, whole, "SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
        DatasetModel model(&keyed, {{"PLId", "Id"}, {"ATitel", "Titel", 200}, {"AF2", "AF2"}});
        const int af2 = whole.fieldIndex("AF2");
        const QList<int> rows{0, 63, 64, 575, 576, Rows - 1};
        try {
            platform::Transaction t(*m_db);
            m_db->exec("UPDATE PL_Tab SET AF2 = 'neu'");
            for (int r : rows)
                QCOMPARE(model.index(r, 2).data().toString(), QString("neu"));
            m_db->exec("INSERT INTO Fehlt (x) VALUES (1)");
            t.commit();
        } catch (const Error&) {
        }
        for (int r : rows)
            QCOMPARE(model.index(r, 2).data().toString(), whole.valueAt(r, af2).toString());
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab WHERE AF2 = 'neu'"), QStringList{"0"});
    }

    // Inside one operation the grid hears of the rows once, at the end, however often
    // they were asked to be read again; a read on the way reads them at once.
    void oneReadPerOperation()
    {
        for (const QString t : {"B", "C"})
            m_db->exec("INSERT INTO PL_Tab (ATitel) VALUES (:t)", {{"t", t}});
        Dataset ds(m_db);
        ds.setSql("SELECT * FROM PL_Tab ORDER BY ATitel");
        ds.setUpdateTable("PL_Tab", "PLId");
        ds.open();
        DatasetModel model(&ds, {{"ATitel", "Titel"}});
        QSignalSpy resets(&ds, &Dataset::dataReset);
        QSignalSpy modelResets(&model, &QAbstractItemModel::modelReset);
        {
            DatasetUpdate operation{&ds};
            for (const QString t : {"A", "D", "E"}) {
                m_db->exec("INSERT INTO PL_Tab (ATitel) VALUES (:t)", {{"t", t}});
                ds.refresh();
            }
            ds.setSql("SELECT * FROM PL_Tab ORDER BY ATitel DESC");
            ds.open();
            QCOMPARE(resets.count(), 0);
            QCOMPARE(model.rowCount(), 2); // the grid keeps what it shows
            operation.finish();
        }
        QCOMPARE(resets.count(), 1);
        QCOMPARE(modelResets.count(), 1);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(0, 0).data().toString(), QString("E"));

        // A read inside the operation sees the new rows; the grid still hears once.
        resets.clear();
        modelResets.clear();
        {
            DatasetUpdate operation{&ds};
            m_db->exec("DELETE FROM PL_Tab WHERE ATitel = 'E'");
            ds.refresh();
            QCOMPARE(ds.recordCount(), 4);
            QCOMPARE(ds.field("ATitel"), QString("D"));
            ds.refresh();
            ds.refresh();
            operation.finish();
        }
        QCOMPARE(modelResets.count(), 1);
        QCOMPARE(model.rowCount(), 4);

        // A statement that fails is reported when the operation ends, and the dataset stays closed.
        {
            DatasetUpdate operation{&ds};
            ds.setSql("SELECT * FROM Fehlt");
            ds.open();
            QVERIFY_THROWS_EXCEPTION(Error, operation.finish());
        }
        QVERIFY(!ds.isActive());
        QCOMPARE(model.rowCount(), 0);
    }

    // A loop walks a dataset that holds keys only and the connection writes on the way. Walking
    // (no grid, or the grid's controls disabled), every row read before the write keeps its
    // value and a row read from the table after the write throws instead of showing the new
    // value; the grid itself (controls enabled) reads on and shows what the table holds now.
    // The dataset's own writes by key change no other row: the walk goes on.
    void loopNeverReadsARowWrittenSinceItsWalkBegan_data()
    {
        QTest::addColumn<QString>("grid");   // "disabled", "enabled" (without a grid: tests/data/tst_dataset_schluessel.cpp)
        QTest::addColumn<QString>("write");  // what is written after the first row was read
        QTest::addColumn<bool>("throws");
        for (const QString write : {"UPDATE all rows", "INSERT into PL1", "DELETE a row ahead", "updateCurrent", "deleteCurrent"}) {
            const bool own = write.endsWith("Current");
            QTest::newRow(qPrintable("grid disabled, " + write)) << "disabled" << write << !own;
            QTest::newRow(qPrintable("grid enabled, " + write)) << "enabled" << write << false;
        }
    }
    void loopNeverReadsARowWrittenSinceItsWalkBegan()
    {
        QFETCH(QString, grid);
        QFETCH(QString, write);
        QFETCH(bool, throws);
        testsupport::walkWhileWriting(*m_db, grid, write, throws, [](Dataset& ds) {
            return std::shared_ptr<void>(
                std::make_shared<DatasetModel>(&ds, QVector<GridColumn>{{"ATitel", "Titel"}, {"AF2", "AF2"}}));
        });
    }
};

QTEST_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
