// Datasets that hold only the ordered keys of a table larger than their row
// cache, compared with the same statement read whole; one read per operation;
// texts that begin with a byte-order mark.
#include "db/database.h"
#include "widgets/datasetmodel.h"
#include "db/errors.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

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
using platform::CommitWhatRan;
using testsupport::column;

namespace {

constexpr int Rows = 6000; // more than the row cache holds

// Every value of every row, walked with first/next.
QList<QStringList> walk(Dataset& ds)
{
    QList<QStringList> all;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList row;
        for (const QString& f : ds.fieldNames())
            row << ds.field(f);
        all << row;
    }
    return all;
}

QStringList current(const Dataset& ds)
{
    QStringList row;
    for (const QString& f : ds.fieldNames())
        row << ds.field(f);
    return row;
}

} // namespace

class TestDatasetKeys : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private:
    // Titles repeat (rows that sort alike), some tag fields are NULL.
    void fill()
    {
        CommitWhatRan t(*m_db);
        for (int i = 0; i < Rows; ++i) {
            m_db->exec("INSERT INTO PL_Tab (ATitel, APfad, AReg, AF1, AF4) VALUES (:t, :p, :r, :f, :z)",
                       {{"t", QStringLiteral("Titel %1").arg((i * 7919) % (Rows / 3))},
                        {"p", QStringLiteral("I:/Regs/%1/%2.RGT").arg(i % 37).arg(i)},
                        {"r", QString::number(i % 10)},
                        {"f", i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("|pop%1|").arg(i % 4))},
                        {"z", QStringLiteral("2401%1").arg(i % 28, 2, 10, QLatin1Char('0'))}});
        }
        t.commit();
    }

    // The same statement twice: held as keys (with its update table) and read whole (without).
    void openBoth(Dataset& keyed, Dataset& whole, const QString& sql, const QVariantMap& params = {})
    {
        for (Dataset* ds : {&keyed, &whole}) {
            ds->setSql(sql);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                ds->setParam(it.key(), it.value());
        }
        keyed.setUpdateTable("PL_Tab", "PLId");
        keyed.open();
        whole.open();
    }

private slots:
    void keysGiveTheRowsOfTheWholeRead_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("keysOnly");
        QTest::newRow("all by title") << "SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)" << QVariantMap{} << true;
        QTest::newRow("all by title, descending, in lines")
            << "SELECT * FROM PL_Tab\nORDER BY UPPER(ATitel) \nDESC" << QVariantMap{} << true;
        QTest::newRow("search with a value, two sort keys, semicolon")
            << "SELECT * FROM PL_Tab WHERE AF1 like :AWort ORDER BY AF4 Desc , UPPER(ATitel) Asc ;"
            << QVariantMap{{"AWort", "%pop1%"}} << true;
        QTest::newRow("named columns, trailing comment")
            << "SELECT PLId, ATitel AS Titel, AF1 FROM PL_Tab ORDER BY APfad -- by path" << QVariantMap{} << true;
        QTest::newRow("a computed column is read whole")
            << "SELECT PLId, UPPER(ATitel) AS T FROM PL_Tab ORDER BY T" << QVariantMap{} << false;
        QTest::newRow("without the key it is read whole") << "SELECT ATitel FROM PL_Tab ORDER BY APfad" << QVariantMap{}
                                                          << false;
    }
    void keysGiveTheRowsOfTheWholeRead()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(bool, keysOnly);
        fill();
        Dataset keyed(m_db), whole(m_db);
        openBoth(keyed, whole, sql, params);
        QCOMPARE(keyed.keysOnly(), keysOnly);
        QVERIFY(!whole.keysOnly());
        QVERIFY(whole.recordCount() > 1000);
        QCOMPARE(keyed.recordCount(), whole.recordCount());
        QCOMPARE(keyed.fieldNames(), whole.fieldNames());
        QCOMPARE(walk(keyed), walk(whole));
        // Backwards from the end, and rows picked anywhere.
        keyed.last();
        whole.last();
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(current(keyed), current(whole));
            keyed.prior();
            whole.prior();
        }
        for (int row : {whole.recordCount() / 2, 3, whole.recordCount() - 1, 0, 4999 % whole.recordCount()})
            for (int c = 0; c < whole.fieldNames().size(); ++c)
                QCOMPARE(keyed.valueAt(row, c).toString(), whole.valueAt(row, c).toString());
    }

    void keysNavigateLocateRefreshAndDeleteLikeTheWholeRead()
    {
        fill();
        Dataset keyed(m_db), whole(m_db);
        openBoth(keyed, whole, "SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
        whole.setUpdateTable("PL_Tab", "PLId"); // writes by key; still read whole
        QVERIFY(keyed.keysOnly() && !whole.keysOnly());
        const auto same = [&] {
            QCOMPARE(keyed.recNo(), whole.recNo());
            QCOMPARE(current(keyed), current(whole));
            QCOMPARE(keyed.eof(), whole.eof());
            QCOMPARE(keyed.bof(), whole.bof());
        };

        // Scrolled to the end and back.
        keyed.last();
        whole.last();
        same();
        keyed.next();
        whole.next();
        same();
        keyed.setRecNo(17);
        whole.setRecNo(17);
        same();

        // Locate: a text near the end, a key, the empty text that a NULL shows as, a miss.
        whole.last();
        const QString late = whole.field("APfad");
        const QString key = whole.field("PLId");
        whole.first();
        for (const auto& [field, value] : QList<QPair<QString, QString>>{
                 {"APfad", late}, {"PLId", key}, {"AF1", ""}, {"ATitel", "Titel 77"}}) {
            QVERIFY2(keyed.locate(field, value) && whole.locate(field, value), qPrintable(field));
            same();
        }
        QVERIFY(!keyed.locate("ATitel", "titel 77") && !whole.locate("ATitel", "titel 77"));
        same();

        // A row that sorts before the current one: refresh keeps the current row.
        m_db->exec("INSERT INTO PL_Tab (ATitel, AF1) VALUES ('0 vorne', '')");
        keyed.refresh();
        whole.refresh();
        same();
        QCOMPARE(keyed.field("ATitel"), QString("Titel 77"));
        QCOMPARE(keyed.recordCount(), Rows + 1);

        // Changing and deleting the current row, also the last one.
        keyed.updateCurrent({{"AF2", "neu"}});
        QCOMPARE(keyed.field("AF2"), QString("neu"));
        whole.refresh();
        same();
        keyed.deleteCurrent();
        whole.refresh();
        same();
        keyed.last();
        keyed.deleteCurrent();
        whole.refresh();
        whole.last();
        same();
        QCOMPARE(keyed.recordCount(), Rows - 1);
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{QString::number(Rows - 1)});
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

    // A loop's forward-only read: the statement's order and values, its lock gone when it ends,
    // and a connection closed under it reported, not crashed on.
    void cursorReadsForwardOnly()
    {
        for (const QString t : {"C", "A", "B"})
            m_db->exec("INSERT INTO PL_Tab (ATitel, AF1) VALUES (:t, NULL)", {{"t", t}});
        QStringList gelesen;
        {
            platform::Cursor c(*m_db, "SELECT ATitel, AF1, PLId FROM PL_Tab WHERE ATitel <> :x ORDER BY ATitel", {{"x", "B"}});
            QCOMPARE(c.columnCount(), 3);
            while (c.next())
                gelesen << c.text(0) + "/" + c.text(1) + "/" + QString::number(c.number(2) > 0);
            QVERIFY(!c.next());
            // Ended: another program may write.
            QCOMPARE(testsupport::exec(m_file, "UPDATE PL_Tab SET AF2 = 'x'"), 3);
        }
        QCOMPARE(gelesen, (QStringList{"A//1", "C//1"}));

        platform::Cursor offen(*m_db, "SELECT ATitel FROM PL_Tab");
        QVERIFY(offen.next());
        m_db->close();
        QVERIFY_THROWS_EXCEPTION(Error, offen.next());
        QCOMPARE(offen.columnCount(), 0);
    }

    // A loop walks a dataset that holds keys only and the connection writes on the way. Walking
    // (no grid, or the grid's controls disabled), every row read before the write keeps its
    // value and a row read from the table after the write throws instead of showing the new
    // value; the grid itself (controls enabled) reads on and shows what the table holds now.
    // The dataset's own writes by key change no other row: the walk goes on.
    void loopNeverReadsARowWrittenSinceItsWalkBegan_data()
    {
        QTest::addColumn<QString>("grid");   // "none", "disabled", "enabled"
        QTest::addColumn<QString>("write");  // what is written after the first row was read
        QTest::addColumn<bool>("throws");
        for (const QString write : {"UPDATE all rows", "INSERT into PL1", "DELETE a row ahead", "updateCurrent", "deleteCurrent"}) {
            const bool own = write.endsWith("Current");
            QTest::newRow(qPrintable("no grid, " + write)) << "none" << write << !own;
            QTest::newRow(qPrintable("grid disabled, " + write)) << "disabled" << write << !own;
            QTest::newRow(qPrintable("grid enabled, " + write)) << "enabled" << write << false;
        }
    }
    void loopNeverReadsARowWrittenSinceItsWalkBegan()
    {
        QFETCH(QString, grid);
        QFETCH(QString, write);
        QFETCH(bool, throws);
        constexpr int n = 2000;
        {
            CommitWhatRan t(*m_db);
            for (int i = 0; i < n; ++i)
                m_db->exec("INSERT INTO PL_Tab (ATitel, AF2) VALUES (:t, 'alt')", {{"t", QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'))}});
            t.commit();
        }
        Dataset ds(m_db);
        ds.setSql("SELECT * FROM PL_Tab ORDER BY ATitel DESC");
        ds.setUpdateTable("PL_Tab", "PLId");
        ds.open();
        QVERIFY(ds.keysOnly());
        std::unique_ptr<DatasetModel> model;
        if (grid != "none")
            model = std::make_unique<DatasetModel>(&ds, QVector<platform::GridColumn>{{"ATitel", "Titel"}, {"AF2", "AF2"}});
        if (grid == "disabled")
            ds.disableControls();

        ds.first();
        QCOMPARE(ds.field("AF2"), QString("alt"));
        if (write == "UPDATE all rows")
            m_db->exec("UPDATE PL_Tab SET AF2 = 'neu'");
        else if (write == "updateCurrent")
            ds.updateCurrent({{"AF2", "neu"}});
        else if (write == "deleteCurrent")
            ds.deleteCurrent();
        else if (write == "INSERT into PL1")
            m_db->exec("INSERT INTO PL1 (BTITEL) VALUES ('x')");
        else
            m_db->exec("DELETE FROM PL_Tab WHERE ATitel = 'T00100'");

        QStringList gelesen;
        bool geworfen = false;
        try {
            for (ds.next(); !ds.eof(); ds.next())
                gelesen << ds.field("AF2");
        } catch (const Error& e) {
            geworfen = true;
            QVERIFY2(e.text().contains("changed"), qPrintable(e.text()));
        }
        QCOMPARE(geworfen, throws);
        if (throws) {
            // The first page holds the rows as they stood; the rows beyond it are refused.
            QCOMPARE(gelesen.size(), 63);
            QCOMPARE(gelesen, QStringList(63, "alt"));
            QCOMPARE(ds.recNo(), 64);
            // A walk that begins after the write (controls disabled anew, or first()) reads
            // every row as it now stands; a deleted row reads as empty.
            if (grid == "disabled") {
                ds.enableControls();
                ds.disableControls();
                ds.setRecNo(0);
            } else {
                ds.first();
            }
            QStringList alle;
            for (; !ds.eof(); ds.next())
                alle << ds.field("AF2");
            QStringList erwartet;
            for (int i = n - 1; i >= 0; --i)
                erwartet << (write == "UPDATE all rows" ? "neu" : write.startsWith("DELETE") && i == 100 ? "" : "alt");
            QCOMPARE(alle, erwartet);
        } else {
            QCOMPARE(gelesen.size(), write == "deleteCurrent" ? n - 2 : n - 1);
            QCOMPARE(gelesen.last(), write == "UPDATE all rows" ? QString("neu") : QString("alt"));
            // first() begins a walk: the first row shows what the table holds now.
            ds.first();
            QCOMPARE(ds.field("AF2"), write == "UPDATE all rows" || write == "updateCurrent" ? QString("neu") : QString("alt"));
        }
    }

    // Texts go in and come out as UTF-8: a leading U+FEFF or U+FFFE is a character like any other.
    void textsKeepLeadingByteOrderMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("U+FEFF first") << QStringLiteral("\uFEFFTitel");
        QTest::newRow("U+FFFE first") << QStringLiteral("\uFFFETitel");
        QTest::newRow("only U+FEFF") << QStringLiteral("\uFEFF");
        QTest::newRow("U+FEFF inside and a supplementary character") << QStringLiteral("a\uFEFFb \U0001F3B9");
    }
    void textsKeepLeadingByteOrderMarks()
    {
        QFETCH(QString, text);
        const QString hex = QString::fromLatin1(text.toUtf8().toHex().toUpper());
        m_db->exec("INSERT INTO PL_Tab (ATitel, APfad) VALUES (:t, 'eingefuegt')", {{"t", text}});
        Dataset keyed(m_db), whole(m_db);
        openBoth(keyed, whole, "SELECT * FROM PL_Tab WHERE ATitel = :t", {{"t", text}});
        QCOMPARE(keyed.recordCount(), 1);
        QCOMPARE(keyed.field("ATitel"), text);
        QCOMPARE(whole.field("ATitel"), text);
        QVERIFY(keyed.locate("ATitel", text));
        keyed.updateCurrent({{"APfad", text}});
        QCOMPARE(keyed.field("APfad"), text);
        QCOMPARE(m_db->scalar("SELECT APfad FROM PL_Tab WHERE ATitel = :t", {{"t", text}}).toString(), text);
        QCOMPARE(column(m_file, "SELECT hex(ATitel) || ' ' || hex(APfad) FROM PL_Tab"), QStringList{hex + " " + hex});
    }
};

QTEST_MAIN(TestDatasetKeys)
#include "tst_dataset_schluessel.moc"
