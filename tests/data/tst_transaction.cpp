// The all-or-nothing Transaction: commit, rollback when its scope is left by an error,
// nesting with itself and with CommitWhatRan, a close on the way, and the rows datasets
// show after a rollback, on a table larger than a dataset's row-cache pages.
#include "db/database.h"
#include "db/errors.h"
#include "formats/globl_tags.h"
#include "tests/data/support/dataset_walk.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QSignalSpy>
#include <QTest>

using platform::CommitWhatRan;
using platform::Connection;
using platform::Dataset;
using platform::Error;
using platform::Transaction;
using testsupport::column;
using testsupport::walk;

namespace {

constexpr int Rows = 3000; // across the row cache's pages (rows 64 and 576 of a walk)
const QString Insert = QStringLiteral("INSERT INTO PL_Tab (ATitel, AF2) VALUES (:t, 'alt')");

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

} // namespace

class TestTransaction : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private:
    void fill(int n)
    {
        CommitWhatRan t(*m_db);
        for (int i = 0; i < n; ++i)
            m_db->exec(Insert, {{"t", QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'))}});
        t.commit();
    }
    // The table as another connection reads it: what was committed.
    QStringList table() const
    {
        return column(m_file, "SELECT PLId || ' ' || ATitel || ' ' || IFNULL(AF1, '-') || ' ' || IFNULL(AF2, '-') "
                              "FROM PL_Tab ORDER BY PLId");
    }
    void fail() { m_db->exec("INSERT INTO Fehlt (x) VALUES (1)"); }
    void write(const QString& title) { m_db->exec(Insert, {{"t", title}}); }

private slots:
    void commitKeepsAllAndAnErrorUndoesAll()
    {
        fill(Rows);
        const QStringList before = table();
        QSignalSpy changed(m_db, &Connection::changed);
        const QString text = errorOf([&] {
            Transaction t(*m_db);
            m_db->exec("UPDATE PL_Tab SET AF2 = 'neu'");
            m_db->exec("DELETE FROM PL_Tab WHERE PLId % 7 = 0");
            write("neu");
            fail();
            t.commit();
        });
        QVERIFY2(text.contains("Fehlt"), qPrintable(text));
        QCOMPARE(table(), before);
        QCOMPARE(changed.count(), 0); // nothing changed in the end

        {
            Transaction t(*m_db);
            m_db->exec("UPDATE PL_Tab SET AF2 = 'neu' WHERE PLId <= 600");
            write("neu");
            QCOMPARE(table(), before); // nothing committed before commit()
            t.commit();
        }
        QCOMPARE(changed.count(), 1);
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab WHERE AF2 = 'neu'"), QStringList{"600"});
        write("danach"); // the connection runs on, outside a transaction
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{QString::number(Rows + 2)});
    }

    // The outer scope writes A, the inner one B, the outer one C after it; "fails" marks the
    // scope that leaves by an error, "caught" an inner error the outer scope goes on after.
    void nesting_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("Transaction in Transaction, both commit") << "T T" << QStringList{"A", "B", "C"};
        QTest::newRow("Transaction in Transaction, inner commits, outer fails") << "T T outer fails" << QStringList{};
        QTest::newRow("Transaction in Transaction, inner fails, caught") << "T T inner caught" << QStringList{"A", "C"};
        QTest::newRow("Transaction in CommitWhatRan, both commit") << "C T" << QStringList{"A", "B", "C"};
        QTest::newRow("Transaction in CommitWhatRan, inner fails, the error leaves both")
            << "C T inner fails" << QStringList{"A"};
        QTest::newRow("Transaction in CommitWhatRan, inner fails, caught") << "C T inner caught" << QStringList{"A", "C"};
        QTest::newRow("CommitWhatRan in Transaction, inner commits, outer fails") << "T C outer fails" << QStringList{};
        QTest::newRow("CommitWhatRan in Transaction, inner fails, the error leaves both")
            << "T C inner fails" << QStringList{};
        QTest::newRow("a close inside a Transaction") << "T T inner closes" << QStringList{};
        QTest::newRow("a close inside a Transaction in CommitWhatRan") << "C T inner closes" << QStringList{"A"};
    }
    void nesting()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, kept);
        fill(Rows);
        const bool outerIsTransaction = scenario.startsWith("T ");
        const bool innerIsTransaction = scenario.mid(2, 1) == "T";
        auto inner = [&] {
            std::unique_ptr<Transaction> t;
            std::unique_ptr<CommitWhatRan> c;
            if (innerIsTransaction)
                t = std::make_unique<Transaction>(*m_db);
            else
                c = std::make_unique<CommitWhatRan>(*m_db);
            write("B");
            m_db->exec("UPDATE PL_Tab SET AF2 = 'B' WHERE PLId <= 700");
            if (scenario.contains("inner closes")) {
                m_db->close();
                QVERIFY_THROWS_EXCEPTION(Error, t ? t->commit() : c->commit());
                return;
            }
            if (scenario.contains("inner fails") || scenario.contains("inner caught"))
                fail();
            t ? t->commit() : c->commit();
        };
        const QString text = errorOf([&] {
            std::unique_ptr<Transaction> t;
            std::unique_ptr<CommitWhatRan> c;
            if (outerIsTransaction)
                t = std::make_unique<Transaction>(*m_db);
            else
                c = std::make_unique<CommitWhatRan>(*m_db);
            write("A");
            if (scenario.contains("inner caught"))
                QVERIFY(errorOf(inner).contains("Fehlt"));
            else
                inner();
            if (!m_db->isOpen())
                return;
            QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{QString::number(Rows)});
            write("C");
            if (scenario.contains("outer fails"))
                fail();
            t ? t->commit() : c->commit();
        });
        QCOMPARE(text.contains("Fehlt"), scenario.contains("fails"));
        QCOMPARE(column(m_file, "SELECT ATitel FROM PL_Tab WHERE PLId > :n ORDER BY PLId", {{"n", Rows}}), kept);
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab WHERE AF2 = 'B'"),
                 QStringList{kept.contains("B") ? "700" : "0"});
        // The connection is left without a transaction: a write stands at once.
        if (!m_db->isOpen())
            m_db->open();
        write("D");
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab WHERE ATitel = 'D'"), QStringList{"1"});
    }

    // After a rollback no dataset of the connection shows a row as it stood inside the
    // transaction: compared with every row read whole before the transaction began.
    void datasetsShowNoRowOfARollback_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("keys only, opened before, rows read inside") << "keys before";
        QTest::newRow("keys only, opened inside") << "keys inside";
        QTest::newRow("read whole, its own row written inside") << "whole own write";
        QTest::newRow("keys only, read again inside a Transaction in a CommitWhatRan") << "keys savepoint";
    }
    void datasetsShowNoRowOfARollback()
    {
        QFETCH(QString, how);
        fill(Rows);
        const bool whole = how.startsWith("whole");
        const QString sql = whole ? "SELECT PLId, ATitel || '' AS T, AF2 FROM PL_Tab ORDER BY ATitel DESC"
                                  : "SELECT * FROM PL_Tab ORDER BY ATitel DESC";
        const QStringList tableBefore = table();
        Dataset reference(m_db); // read whole (no update table), before the transaction
        reference.setSql(sql);
        reference.open();
        const QList<QStringList> before = walk(reference);
        QCOMPARE(before.size(), Rows);

        Dataset ds(m_db);
        ds.setUpdateTable("PL_Tab", "PLId");
        ds.setSql(sql);
        if (how != "keys inside") {
            ds.open();
            QCOMPARE(ds.keysOnly(), !whole);
            QCOMPARE(walk(ds), before);
        }
        std::unique_ptr<CommitWhatRan> outer;
        if (how == "keys savepoint")
            outer = std::make_unique<CommitWhatRan>(*m_db);
        const QString text = errorOf([&] {
            Transaction t(*m_db);
            m_db->exec("UPDATE PL_Tab SET AF2 = 'neu'");
            m_db->exec("DELETE FROM PL_Tab WHERE PLId % 100 = 0");
            for (int i = 0; i < 700; ++i)
                write(QStringLiteral("U%1").arg(i)); // sorts first
            if (how == "keys inside")
                ds.open();
            else if (how == "keys savepoint")
                ds.refresh();
            if (whole) {
                ds.setRecNo(601);
                ds.updateCurrent({{"AF2", "eigen"}});
                QCOMPARE(ds.field("AF2"), QString("eigen"));
                ds.setRecNo(64);
            } else {
                // A walk inside reads the rows as they stand there, across the pages at 64 and 576:
                // the old keys show the new values, the keys read inside the new rows first.
                QStringList inside;
                for (ds.first(); inside.size() < 700; ds.next())
                    inside << ds.field("AF2");
                if (how == "keys before")
                    QVERIFY(inside.count("neu") >= 690);
                else
                    QCOMPARE(inside, QStringList(700, "alt"));
            }
            fail();
            t.commit();
        });
        QVERIFY2(text.contains("Fehlt"), qPrintable(text));
        if (outer)
            outer->commit();
        QVERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), Rows);
        if (whole)
            QCOMPARE(ds.recNo(), 64);
        QCOMPARE(walk(ds), before);
        QCOMPARE(table(), tableBefore);
    }

    // The merge of rows sharing a path writes all or nothing: a write that fails late in
    // the merge leaves no path merged.
    void mergeOfRowsSharingAPathIsAllOrNothing()
    {
        {
            CommitWhatRan t(*m_db);
            for (int i = 0; i < Rows; ++i)
                m_db->exec("INSERT INTO PL_Tab (ATitel, APfad, AF1) VALUES (:t, :p, :f)",
                           {{"t", QStringLiteral("T%1").arg(i)},
                            {"p", QStringLiteral("I:/Regs/%1.RGT").arg(i / 3)},
                            {"f", QStringLiteral("|t%1|").arg(i % 5)}});
            t.commit();
        }
        const QStringList before = table();
        m_db->exec("CREATE TRIGGER Halt BEFORE UPDATE OF AF1 ON PL_Tab WHEN NEW.PLId = 2500 "
                   "BEGIN SELECT RAISE(ABORT, 'Halt'); END");
        Dataset fund(m_db);
        const QString text = errorOf([&] { globl::AF1_gleicher_Pfad_zusammenfuehren(*m_db, fund); });
        QVERIFY2(text.contains("Halt"), qPrintable(text));
        QCOMPARE(table(), before);

        m_db->exec("DROP TRIGGER Halt");
        globl::AF1_gleicher_Pfad_zusammenfuehren(*m_db, fund);
        QCOMPARE(column(m_file, "SELECT count(DISTINCT AF1) FROM PL_Tab GROUP BY APfad"),
                 QStringList(Rows / 3, "1"));
        QVERIFY(table() != before);
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
