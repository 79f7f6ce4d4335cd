// Another program holds the database file: a group of writes waits for its write lock as long
// as a statement does, and when the lock outlasts the wait, or readers hold off the commit, or
// a failure ends the transaction on the way, nothing of the group stays and the error says why,
// in words for the user when it is the other program. Thousands of rows, across the pages of
// the file and of a dataset's row cache.
#include "db/database.h"
#include "db/errors.h"
#include "tests/data/support/other_program.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <optional>

using platform::CommitWhatRan;
using platform::Error;
using platform::Subject;
using platform::Transaction;
using testsupport::OtherProgram;

namespace {

constexpr int Rows = 3000;
const QString Insert = QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad) VALUES (:t, 'I:/Regs/x.RGT')");
const QString Count = QStringLiteral("SELECT COUNT(*) FROM PL_Tab");

// The error f throws, if any.
std::optional<Error> errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

class TstOtherProgram : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

    void fill()
    {
        CommitWhatRan t(*m_db);
        for (int i = 0; i < Rows; ++i)
            m_db->exec(Insert, {{"t", QStringLiteral("Alt %1").arg(i)}});
        t.commit();
    }
    QStringList table() const { return testsupport::column(m_file, "SELECT ATitel FROM PL_Tab ORDER BY PLId"); }

private slots:
    // A group that reads before its first write (as the import and the copy into the archive do)
    // waits for another program's write lock: it goes on when the lock is let go within the wait,
    // and otherwise ends after the whole wait with the message for the user, the file as it was.
    // Reads need no write lock and go on meanwhile.
    void aWritingGroupWaitsForTheLock_data()
    {
        QTest::addColumn<OtherProgram::Lock>("sperre");
        QTest::addColumn<QString>("gruppe");
        QTest::addColumn<bool>("losgelassen");
        QTest::newRow("write lock held, commit-what-ran group") << OtherProgram::Lock::Write << "CommitWhatRan" << false;
        QTest::newRow("whole file held, all-or-nothing group") << OtherProgram::Lock::Exclusive << "Transaction" << false;
        QTest::newRow("write lock held, playlist group") << OtherProgram::Lock::Write << "Playlist" << false;
        QTest::newRow("write lock let go within the wait") << OtherProgram::Lock::Write << "CommitWhatRan" << true;
        QTest::newRow("whole file let go within the wait") << OtherProgram::Lock::Exclusive << "Transaction" << true;
    }
    void aWritingGroupWaitsForTheLock()
    {
        QFETCH(OtherProgram::Lock, sperre);
        QFETCH(QString, gruppe);
        QFETCH(bool, losgelassen);
        fill();
        const int warten = losgelassen ? 5000 : 400;
        const int loslassen = 300;
        m_db->setBusyTimeout(warten);
        OtherProgram anderes(m_file);
        QVERIFY(anderes.hold(sperre));
        const QByteArray vorher = testsupport::fileBytes(m_file);
        if (losgelassen)
            anderes.releaseAfter(std::chrono::milliseconds(loslassen));

        QElapsedTimer uhr;
        uhr.start();
        const std::optional<Error> fehler = errorOf([&] {
            std::optional<CommitWhatRan> c;
            std::optional<Transaction> t;
            if (gruppe == "Transaction")
                t.emplace(*m_db);
            else
                c.emplace(*m_db, gruppe == "Playlist" ? Subject::Playlist : Subject::Archive);
            const int da = m_db->scalar(Count).toInt();
            for (int i = 0; i < Rows; ++i)
                m_db->exec(Insert, {{"t", QStringLiteral("Neu %1").arg(da + i)}});
            if (t)
                t->commit();
            else
                c->commit();
        });
        const qint64 gewartet = uhr.elapsed();

        if (losgelassen) {
            QVERIFY2(!fehler, qPrintable(fehler ? fehler->text() : QString()));
            QVERIFY2(gewartet >= loslassen * 8 / 10, qPrintable(QString::number(gewartet)));
            anderes.release();
            QCOMPARE(table().size(), 2 * Rows);
            QCOMPARE(table().last(), QStringLiteral("Neu %1").arg(2 * Rows - 1));
            return;
        }
        QVERIFY(fehler);
        QVERIFY2(fehler->isBusy(), qPrintable(fehler->text()));
        QVERIFY2(gewartet >= warten * 8 / 10, qPrintable(QString::number(gewartet)));
        const QString was = gruppe == "Playlist" ? "die Datenbank der Playliste" : "den Fundus";
        QVERIFY2(fehler->text().startsWith("Ein anderes Programm benutzt gerade " + was + " (\""), qPrintable(fehler->text()));
        QVERIFY2(fehler->text().contains(QDir::toNativeSeparators(m_file)), qPrintable(fehler->text()));
        QVERIFY2(fehler->text().contains("Es wurde nichts geändert."), qPrintable(fehler->text()));
        QCOMPARE(testsupport::fileBytes(m_file), vorher);
        if (sperre == OtherProgram::Lock::Write) {
            // Reading needs no write lock: a read of one moment goes on at once.
            uhr.restart();
            platform::ReadSnapshot lesen(*m_db);
            int n = 0;
            for (platform::Cursor z(*m_db, "SELECT ATitel FROM PL_Tab"); z.next();)
                ++n;
            lesen.commit();
            QCOMPARE(n, Rows);
            QVERIFY2(uhr.elapsed() < warten / 2, qPrintable(QString::number(uhr.elapsed())));
        }
        // Once the other program is done, the connection works as before.
        anderes.release();
        m_db->exec(Insert, {{"t", "danach"}});
        QCOMPARE(table().size(), Rows + 1);
    }

    // Another program reads for longer than the wait, so the COMMIT cannot write: the group's
    // changes to thousands of rows are undone, the error says so in words, and the connection
    // takes the next statement as one of its own, outside any transaction.
    void aCommitThatReadersHoldOffKeepsNothing()
    {
        fill();
        m_db->setBusyTimeout(400);
        const QStringList vorher = table();
        OtherProgram anderes(m_file);
        QVERIFY(anderes.hold(OtherProgram::Lock::Read));
        const QByteArray dateiVorher = testsupport::fileBytes(m_file);

        QElapsedTimer uhr;
        uhr.start();
        const std::optional<Error> fehler = errorOf([&] {
            CommitWhatRan c(*m_db, Subject::Playlist);
            m_db->exec("UPDATE PL_Tab SET ATitel = ATitel || ' geändert'");
            m_db->exec(Insert, {{"t", "neu"}});
            c.commit();
        });
        QVERIFY(fehler);
        QVERIFY2(fehler->text().startsWith("Ein anderes Programm benutzt gerade die Datenbank der Playliste"),
                 qPrintable(fehler->text()));
        QVERIFY2(uhr.elapsed() >= 320, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(testsupport::fileBytes(m_file), dateiVorher);
        anderes.release();
        QCOMPARE(table(), vorher);
        m_db->exec(Insert, {{"t", "danach"}});
        QCOMPARE(table(), vorher + QStringList{"danach"});
    }

    // A failure that makes SQLite end the transaction itself (here a trigger's RAISE(ROLLBACK), as
    // a full disk does): what ran before it is gone, so nothing that follows in the group may
    // write on its own; its commit names that first failure, not a commit without a transaction.
    void aFailureThatEndsTheTransactionKeepsNothing_data()
    {
        QTest::addColumn<bool>("verschachtelt"); // the failing write inside an all-or-nothing group within
        QTest::newRow("in the group") << false;
        QTest::newRow("in an all-or-nothing group within it") << true;
    }
    void aFailureThatEndsTheTransactionKeepsNothing()
    {
        QFETCH(bool, verschachtelt);
        fill();
        m_db->exec("CREATE TRIGGER halt BEFORE INSERT ON PL_Tab WHEN NEW.ATitel = 'Halt' "
                   "BEGIN SELECT RAISE(ROLLBACK, 'kein Platz mehr'); END");
        const QStringList vorher = table();
        QStringList danach;
        const std::optional<Error> fehler = errorOf([&] {
            CommitWhatRan c(*m_db);
            m_db->exec("UPDATE PL_Tab SET ATitel = ATitel || ' geändert'");
            const auto halt = [&] {
                if (!verschachtelt) {
                    m_db->exec(Insert, {{"t", "Halt"}});
                    return;
                }
                Transaction t(*m_db);
                m_db->exec(Insert, {{"t", "vorher"}});
                m_db->exec(Insert, {{"t", "Halt"}});
                t.commit();
            };
            const std::optional<Error> erster = errorOf(halt);
            QVERIFY(erster);
            // The group goes on as a run does after a failing row: its writes do not run.
            const std::optional<Error> zweiter = errorOf([&] { m_db->exec(Insert, {{"t", "danach"}}); });
            QVERIFY(zweiter);
            QCOMPARE(zweiter->text(), erster->text());
            QCOMPARE(m_db->scalar(Count).toInt(), Rows); // reads go on
            danach = table();
            c.commit();
        });
        QVERIFY(fehler);
        QVERIFY2(fehler->text().contains("kein Platz mehr"), qPrintable(fehler->text()));
        QVERIFY2(!fehler->text().contains("no transaction"), qPrintable(fehler->text()));
        QCOMPARE(danach, vorher);
        QCOMPARE(table(), vorher);
        // The next group works as usual.
        CommitWhatRan c(*m_db);
        m_db->exec(Insert, {{"t", "neu"}});
        c.commit();
        QCOMPARE(table(), vorher + QStringList{"neu"});
    }
};

QTEST_GUILESS_MAIN(TstOtherProgram)
#include "tst_other_program.moc"
