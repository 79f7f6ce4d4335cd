// Datasets that hold only the ordered keys of a table larger than their row
// cache, compared with the same statement read whole; loops that write while they
// walk; texts that begin with a byte-order mark (the grid's cases: tests/tst_datasetmodel.cpp).
#include "db/database.h"
#include "db/errors.h"
#include "tests/data/support/keyed_rows.h"
#include "tests/data/support/dataset_walk.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::Connection;
using platform::Dataset;
using platform::DatasetUpdate;
using platform::Error;
using platform::CommitWhatRan;
using testsupport::column;
using testsupport::walk;

namespace {

constexpr int Rows = testsupport::KeyedRows; // more than the row cache holds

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
    void fill() { testsupport::fillKeyedRows(*m_db); }
    void openBoth(Dataset& keyed, Dataset& whole, const QString& sql, const QVariantMap& params = {})
    {
        testsupport::openBoth(keyed, whole, sql, params);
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


    // Values written to a column the statement's order does not use: the keys are kept, the values
    // read again, as the statement read whole anew gives them (also where titles tie); the current
    // row stays. A dataset read whole reads the statement again.
    void rereadValuesGiveWhatAWholeReadGives()
    {
        fill();
        Dataset keyed(m_db), whole(m_db);
        openBoth(keyed, whole, "SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
        QCOMPARE(keyed.readAtWriteCount(), m_db->writeCount());
        const QList<QStringList> vorher = walk(keyed); // every row in the row cache once
        keyed.setRecNo(576);
        const QString schluessel = keyed.field("PLId");

        m_db->exec("UPDATE PL_Tab SET AF2 = 'neu ' || PLId, AReg = NULL WHERE PLId % 3 = 0");
        QVERIFY(keyed.readAtWriteCount() != m_db->writeCount());
        QSignalSpy neu(&keyed, &Dataset::dataReset);
        keyed.rereadValues();
        whole.rereadValues();
        QCOMPARE(neu.count(), 1);
        QCOMPARE(keyed.readAtWriteCount(), m_db->writeCount());
        QCOMPARE(keyed.recNo(), 576);
        QCOMPARE(keyed.field("PLId"), schluessel);
        const QList<QStringList> nachher = walk(keyed);
        QCOMPARE(nachher, walk(whole));
        QVERIFY(nachher != vorher);
        QCOMPARE(nachher.size(), Rows);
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
        QTest::addColumn<QString>("grid");   // "none", "disabled" (the grid's rows: tests/tst_datasetmodel.cpp)
        QTest::addColumn<QString>("write");  // what is written after the first row was read
        QTest::addColumn<bool>("throws");
        for (const QString write : {"UPDATE all rows", "INSERT into PL1", "DELETE a row ahead", "updateCurrent", "deleteCurrent"}) {
            const bool own = write.endsWith("Current");
            QTest::newRow(qPrintable("no grid, " + write)) << "none" << write << !own;
            QTest::newRow(qPrintable("controls disabled, no grid, " + write)) << "disabled" << write << !own;
        }
    }
    void loopNeverReadsARowWrittenSinceItsWalkBegan()
    {
        QFETCH(QString, grid);
        QFETCH(QString, write);
        QFETCH(bool, throws);
        testsupport::walkWhileWriting(*m_db, grid, write, throws);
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

QTEST_GUILESS_MAIN(TestDatasetKeys)
#include "tst_dataset_schluessel.moc"
