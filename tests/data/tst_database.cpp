// The dataset layer on its own: connection, statements with bound values,
// datasets with their current row, transactions (the grid model: tests/tst_datasetmodel.cpp).
#include "db/database.h"
#include "db/errors.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using platform::Connection;
using platform::Dataset;
using platform::Error;
using platform::CommitWhatRan;
using testsupport::column;

namespace {
const QString AllByTitle = QStringLiteral("SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
}

class TestDatabase : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private:
    qint64 addRow(const QString& title, const QVariant& af1 = QString::fromUtf8(""))
    {
        return testsupport::insertRow(m_file, QStringLiteral("PL_Tab"),
                                      {{"ATitel", title}, {"APfad", "I:/Regs/" + title + ".RGT"}, {"AF1", af1}});
    }
    static QString errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Error& e) {
            return e.text();
        }
        return {};
    }

private slots:
    // ------------------------------------------------------------ values

    void valuesAreStoredAndFoundAsTyped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("a column's name") << "ATitel";
        QTest::newRow("double quotes and percent") << "Er sagte \"100%\" _x_";
        QTest::newRow("single quotes") << "Rock 'n' Roll";
        QTest::newRow("marker-like text") << ":ATitel";
        QTest::newRow("umlauts") << "Größe Übung ß";
        QTest::newRow("empty text") << QString::fromUtf8("");
        QTest::newRow("null QString is the empty text") << QString();
    }
    void valuesAreStoredAndFoundAsTyped()
    {
        QFETCH(QString, value);
        addRow("Anderer Titel");
        QCOMPARE(m_db->exec("INSERT INTO PL_Tab (ATitel, APfad) VALUES (:t, \"p\")", {{"t", value}}), 1);
        QCOMPARE(testsupport::rows(m_file, "SELECT ATitel, typeof(ATitel) FROM PL_Tab WHERE APfad = 'p'"),
                 (QList<QStringList>{{value, "text"}}));

        Dataset ds(m_db);
        ds.setSql("SELECT * FROM PL_Tab WHERE ATitel = :ATit");
        ds.setParam("ATit", value);
        ds.open();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.field("APfad"), QString("p"));

        ds.setSql(AllByTitle);
        ds.open();
        ds.last();
        QVERIFY(ds.locate("ATitel", value));
        QCOMPARE(ds.field("APfad"), QString("p"));
    }

    void nullReadsAsEmptyAndUnknownFieldThrows()
    {
        addRow("A", QVariant());
        Dataset ds(m_db);
        ds.setSql(AllByTitle);
        ds.open();
        QCOMPARE(ds.field("AF1"), QString());
        QVERIFY(ds.value("AF1").isNull());
        QCOMPARE(ds.field("atitel"), QString("A")); // field names ignore case
        QVERIFY(errorOf([&] { ds.field("Nope"); }).contains("Nope"));
        QVERIFY_THROWS_EXCEPTION(Error, ds.value("Nope"));

        // The program's own fix of missing values: "" in a statement is the empty text.
        QCOMPARE(m_db->exec("Update PL_Tab set AF1 = \"\" WHERE AF1 IsNULL"), 1);
        QCOMPARE(column(m_file, "SELECT typeof(AF1) || ':' || AF1 FROM PL_Tab"), QStringList{"text:"});
    }

    // ------------------------------------------------------------ parameters

    void markers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one marker") << "SELECT * FROM PL_Tab WHERE APfad is :C_Pfad " << QStringList{"C_Pfad"};
        QTest::newRow("repeated marker once") << "SELECT * FROM PL_Tab WHERE ATitel like :ATit OR APfad like :ATit"
                                              << QStringList{"ATit"};
        QTest::newRow("order of appearance") << "UPDATE PL_Tab SET AF1 = :b WHERE PLId = :a" << QStringList{"b", "a"};
        QTest::newRow("single-quoted text") << "SELECT ':no', 'it'':s' WHERE x = :yes" << QStringList{"yes"};
        QTest::newRow("double-quoted text") << "Update PL_Tab set AF1 = \"\" WHERE AF4 = \":no\" AND PLId = :id"
                                            << QStringList{"id"};
        QTest::newRow("double colon") << "SELECT a::b, ::c, :d" << QStringList{"d"};
        QTest::newRow("clock time in text") << "SELECT \"12:30\"" << QStringList{};
        QTest::newRow("no marker") << "SELECT * FROM PL_Tab" << QStringList{};
    }
    void markers()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(Dataset::markerNames(sql), names);
        Dataset ds(m_db);
        ds.setSql(sql);
        QCOMPARE(ds.paramNames(), names);
        for (const QString& n : names)
            QVERIFY(ds.param(n).isNull());
    }

    void parametersBindAndReset()
    {
        addRow("Liebe");
        addRow("Sonne");
        Dataset ds(m_db);
        ds.setSql("SELECT * FROM PL_Tab WHERE ATitel like :ATit OR APfad like :ATit ORDER BY ATitel");
        ds.setParam(":ATit", "%Sonne%");
        ds.open();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.field("ATitel"), QString("Sonne"));
        QVERIFY_THROWS_EXCEPTION(Error, ds.setParam("Nope", 1));

        // A new statement closes the dataset and starts its values over.
        ds.setSqlLines({"SELECT * FROM PL_Tab", "WHERE ATitel = :ATit"});
        QVERIFY(!ds.isActive());
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(ds.param("ATit").isNull());
        QCOMPARE(ds.sql(), QString("SELECT * FROM PL_Tab\nWHERE ATitel = :ATit"));

        // exec() wants exactly the statement's values, and writes nothing otherwise.
        const QString insert = "INSERT INTO PL_Tab (ATitel) VALUES (:t)";
        QVERIFY(errorOf([&] { m_db->exec(insert); }).contains(":t"));
        QVERIFY(errorOf([&] { m_db->exec(insert, {{"t", "x"}, {"tt", "y"}}); }).contains(":tt"));
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{"2"});
    }

    // ------------------------------------------------------------ navigation

    void navigation()
    {
        for (const QString t : {"A", "B", "C"})
            addRow(t);
        Dataset ds(m_db);
        ds.setSql(AllByTitle);
        ds.open();
        QCOMPARE(ds.recNo(), 0);
        QVERIFY(ds.bof() && !ds.eof());

        ds.next();
        ds.next();
        QCOMPARE(ds.field("ATitel"), QString("C"));
        QVERIFY(!ds.bof() && !ds.eof());
        ds.next(); // past the last row
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 2);
        ds.prior();
        QCOMPARE(ds.recNo(), 1);
        QVERIFY(!ds.eof());
        ds.first();
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 0);
        ds.last();
        QCOMPARE(ds.field("ATitel"), QString("C"));
        ds.setRecNo(99);
        QCOMPARE(ds.recNo(), 2);
        ds.setRecNo(-5);
        QCOMPARE(ds.recNo(), 0);

        QStringList walked;
        for (ds.first(); !ds.eof(); ds.next())
            walked << ds.field("ATitel");
        QCOMPARE(walked, (QStringList{"A", "B", "C"}));

        ds.setSql("SELECT * FROM PL_Tab WHERE ATitel = 'keiner'");
        ds.open();
        QVERIFY(ds.isActive());
        QCOMPARE(ds.recNo(), -1);
        ds.first();
        QVERIFY(ds.eof() && ds.bof());
        ds.next();
        QVERIFY(ds.eof());
        QCOMPARE(ds.field("ATitel"), QString()); // a known field without a row
    }

    void refreshKeepsCurrentRow_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key found again after a row came before it") << true << "C" << "insert A" << "C";
        QTest::newRow("without key the position stays") << false << "C" << "insert A" << "B";
        QTest::newRow("current row deleted elsewhere") << true << "C" << "delete current" << "D";
        QTest::newRow("last row deleted elsewhere") << true << "D" << "delete current" << "C";
    }
    void refreshKeepsCurrentRow()
    {
        QFETCH(bool, withKey);
        QFETCH(QString, current);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        for (const QString t : {"B", "C", "D"})
            addRow(t);
        Dataset ds(m_db);
        ds.setSql(AllByTitle);
        if (withKey)
            ds.setUpdateTable("PL_Tab", "PLId");
        ds.open();
        QVERIFY(ds.locate("ATitel", current));
        if (change == "insert A")
            addRow("A");
        else
            testsupport::exec(m_file, "DELETE FROM PL_Tab WHERE ATitel = :t", {{"t", current}});
        ds.refresh();
        QCOMPARE(ds.field("ATitel"), expected);
        QCOMPARE(ds.recordCount(), change == "insert A" ? 4 : 2);
    }

    void locateComparesTextExactly()
    {
        addRow("Liebe ");
        addRow("Liebe");
        const qint64 lower = addRow("liebe");
        Dataset ds(m_db);
        ds.setSql("SELECT * FROM PL_Tab ORDER BY PLId");
        ds.open();
        QVERIFY(ds.locate("ATitel", "Liebe"));
        QCOMPARE(ds.recNo(), 1);
        QVERIFY(!ds.locate("ATitel", "LIEBE"));
        QCOMPARE(ds.recNo(), 1); // not found: stays
        QVERIFY(ds.locate("PLId", QString::number(lower)));
        QCOMPARE(ds.field("ATitel"), QString("liebe"));
        QVERIFY_THROWS_EXCEPTION(Error, ds.locate("Nope", "x"));
    }

    // ------------------------------------------------------------ writing through the dataset

    void updateAndDeleteCurrent()
    {
        const qint64 a = addRow("A");
        const qint64 b = addRow("B");
        addRow("C");
        Dataset ds(m_db);
        ds.setSql(AllByTitle);
        ds.open();
        QVERIFY(errorOf([&] { ds.updateCurrent({{"AF1", "x"}}); }).contains("update table"));
        ds.setUpdateTable("PL_Tab", "PLId");

        QSignalSpy rowSpy(&ds, &Dataset::rowChanged);
        QSignalSpy changedSpy(m_db, &Connection::changed);
        ds.setRecNo(1);
        ds.updateCurrent({{"AF1", "|x|"}, {"ATitel", "ATitel"}});
        QCOMPARE(testsupport::rows(m_file, "SELECT PLId, ATitel, AF1 FROM PL_Tab ORDER BY PLId"),
                 (QList<QStringList>{{QString::number(a), "A", ""}, {QString::number(b), "ATitel", "|x|"},
                                     {QString::number(b + 1), "C", ""}}));
        QCOMPARE(ds.field("AF1"), QString("|x|"));
        QCOMPARE(ds.field("ATitel"), QString("ATitel"));
        QCOMPARE(rowSpy.count(), 1);
        QCOMPARE(rowSpy.at(0).at(0).toInt(), 1);
        QCOMPARE(changedSpy.count(), 1);

        ds.deleteCurrent(); // the middle row: the next one becomes current
        QCOMPARE(column(m_file, "SELECT ATitel FROM PL_Tab ORDER BY PLId"), (QStringList{"A", "C"}));
        QCOMPARE(ds.recNo(), 1);
        QCOMPARE(ds.field("ATitel"), QString("C"));
        ds.deleteCurrent(); // the last row: the new last one
        QCOMPARE(ds.field("ATitel"), QString("A"));
        ds.deleteCurrent();
        QCOMPARE(ds.recNo(), -1);
        QVERIFY(ds.eof() && ds.bof());
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{"0"});
        ds.deleteCurrent(); // nothing to delete: nothing happens
        QCOMPARE(changedSpy.count(), 4);
        QVERIFY_THROWS_EXCEPTION(Error, ds.updateCurrent({{"AF1", "x"}}));

        // A row that vanished behind the dataset's back is not reported as updated.
        addRow("D");
        ds.refresh();
        testsupport::exec(m_file, "DELETE FROM PL_Tab");
        QVERIFY(errorOf([&] { ds.updateCurrent({{"AF1", "x"}}); }).contains("no longer"));
        QCOMPARE(ds.field("AF1"), QString());
    }

    // ------------------------------------------------------------ connection

    void connectionBasics()
    {
        QCOMPARE(m_db->columns("PL_Tab"),
                 (QStringList{"PLId", "ATitel", "APfad", "AReg", "AOpen", "AF1", "AF2", "AF3", "AF4", "AF5"}));
        QVERIFY(m_db->columns("Fehlt").isEmpty());

        QSignalSpy changedSpy(m_db, &Connection::changed);
        for (const QString t : {"A", "B", "C"})
            m_db->exec("INSERT INTO PL_Tab (ATitel, AF1) VALUES (:t, '')", {{"t", t}});
        QCOMPARE(changedSpy.count(), 3);
        QCOMPARE(m_db->exec("UPDATE PL_Tab SET AF1 = :v WHERE ATitel <> 'B'", {{"v", "|k|"}}), 2);
        QCOMPARE(m_db->scalar("SELECT count(*) FROM PL_Tab WHERE AF1 = :v", {{"v", "|k|"}}).toInt(), 2);
        QVERIFY(!m_db->scalar("SELECT ATitel FROM PL_Tab WHERE 0").isValid());
        QCOMPARE(changedSpy.count(), 4); // reading changes nothing

        // Closing the connection closes its datasets; a closed connection runs nothing.
        Dataset ds(m_db);
        ds.setSql(AllByTitle);
        ds.open();
        Dataset late(nullptr); // given its connection after creation
        late.setConnection(m_db);
        late.setSql(AllByTitle);
        late.open();
        m_db->close();
        QVERIFY(!m_db->isOpen());
        QVERIFY(!ds.isActive() && !late.isActive());
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(errorOf([&] { m_db->exec("DELETE FROM PL_Tab"); }).contains(m_file));
        m_db->open();
        ds.open();
        QCOMPARE(ds.recordCount(), 3);
    }

    void failuresNameFileAndFault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing file") << "missing" << "does not exist";
        QTest::newRow("not a database") << "text" << "not a database";
        QTest::newRow("table missing") << "no table" << "no such table: PL_Tab";
        QTest::newRow("locked by another program") << "locked" << "Ein anderes Programm benutzt gerade den Fundus";
    }
    void failuresNameFileAndFault()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        const QString file = m_scratch->dir.filePath(kind + ".sqlite");
        QSqlDatabase locker;
        if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 200; ++i)
                f.write("Das ist eine Playliste, keine Datenbank.\n");
        } else if (kind == "no table") {
            testsupport::makeDatabase(file);
            testsupport::exec(file, "DROP TABLE PL_Tab");
        } else if (kind == "locked") {
            testsupport::makeDatabase(file);
            locker = QSqlDatabase::addDatabase("QSQLITE", "locker");
            locker.setDatabaseName(file);
            QVERIFY(locker.open());
            QVERIFY(QSqlQuery(locker).exec("BEGIN EXCLUSIVE"));
        }

        Connection c;
        c.setDatabase(file);
        QElapsedTimer clock;
        clock.start();
        const QString text = errorOf([&] {
            c.open();
            Dataset ds(&c);
            ds.setSql(AllByTitle);
            ds.open();
        });
        QVERIFY2(text.contains(QDir::toNativeSeparators(file)), qPrintable(text));
        QVERIFY2(text.contains(fault), qPrintable(text));
        QVERIFY(clock.elapsed() < 15000); // a lock makes the statement fail, not hang

        if (kind == "missing")
            QVERIFY(!QFileInfo::exists(file)); // opening never makes an empty database
        if (locker.isValid()) {
            locker.close();
            locker = QSqlDatabase();
            QSqlDatabase::removeDatabase("locker");
        }
    }

    void transactionKeepsWorkBeforeFailure()
    {
        const QString insert = "INSERT INTO PL_Tab (ATitel) VALUES (:t)";
        QSignalSpy changedSpy(m_db, &Connection::changed);
        const QString text = errorOf([&] {
            CommitWhatRan t(*m_db);
            m_db->exec(insert, {{"t", "A"}});
            m_db->exec(insert, {{"t", "B"}});
            QCOMPARE(changedSpy.count(), 0); // goes out after the commit
            m_db->exec("INSERT INTO Fehlt (x) VALUES (1)");
            t.commit();
        });
        QVERIFY(text.contains("Fehlt"));
        QCOMPARE(column(m_file, "SELECT ATitel FROM PL_Tab ORDER BY PLId"), (QStringList{"A", "B"}));
        QCOMPARE(changedSpy.count(), 1);

        // A nested transaction joins the outer one: nothing is committed before the outer commit.
        {
            CommitWhatRan outer(*m_db);
            {
                CommitWhatRan inner(*m_db);
                m_db->exec(insert, {{"t", "C"}});
                inner.commit();
            }
            QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{"2"});
            outer.commit();
        }
        QCOMPARE(column(m_file, "SELECT count(*) FROM PL_Tab"), QStringList{"3"});
        QCOMPARE(changedSpy.count(), 2);
    }

    // A statement run again and again (kept prepared) gives its own result each time and
    // stands in the way of nothing: schema changes, compaction, dropping a table, reopening.
    void repeatedStatementsStayCorrect()
    {
        const QString insert = "INSERT INTO PL_Tab (ATitel, AF1) VALUES (:t, :f)";
        const QString update = "UPDATE PL_Tab SET AF1 = :f WHERE ATitel = :t";
        for (const QString t : {"A", "B"})
            QCOMPARE(m_db->exec(insert, {{"t", t}, {"f", "x"}}), 1);
        QCOMPARE(m_db->exec(update, {{"t", "A"}, {"f", "a"}}), 1);
        QCOMPARE(m_db->exec(update, {{"t", "Fehlt"}, {"f", "a"}}), 0);
        Dataset ds(m_db);
        for (const QString t : {"C", "D"}) {
            ds.setSql(insert);
            ds.setParam("t", t);
            ds.execSql(); // f stays NULL
        }
        m_db->exec("ALTER TABLE PL_Tab ADD COLUMN ATag VARCHAR ( 100 )");
        QCOMPARE(m_db->exec(insert, {{"t", "E"}, {"f", "y"}}), 1);
        m_db->exec("VACUUM");
        m_db->exec("CREATE TABLE Tmp (x)");
        m_db->exec("INSERT INTO Tmp VALUES (:x)", {{"x", 1}});
        m_db->exec("DROP TABLE Tmp");
        const QString withId = "INSERT INTO PL_Tab (PLId, ATitel) VALUES (:id, 'F')";
        QCOMPARE(m_db->exec(withId, {{"id", 100}}), 1);
        QVERIFY(errorOf([&] { m_db->exec(withId, {{"id", 100}}); }).contains("UNIQUE"));
        QCOMPARE(m_db->exec(withId, {{"id", 101}}), 1);
        m_db->close();
        m_db->open();
        QCOMPARE(m_db->exec(insert, {{"t", "G"}, {"f", "z"}}), 1);
        QCOMPARE(column(m_file, "SELECT ATitel || IFNULL(AF1, '-') FROM PL_Tab ORDER BY PLId"),
                 (QStringList{"Aa", "Bx", "C-", "D-", "Ey", "F-", "F-", "Gz"}));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
