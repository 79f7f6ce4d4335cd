// The load of playlist files into PL1 (runs/playlist_load) on a scratch database: every
// line of every file a row in file order with the following sort numbers, the progress,
// and files that cannot be read named in the result while the others load and nothing
// already in the table is lost.
#include "db/database.h"
#include "formats/playlist_zeilen.h"
#include "runs/playlist_load.h"
#include "store/playlist_rows.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

namespace {

// A playlist file of n rows (after the head), titles "<name> i".
QByteArray playliste(const QString& name, int n)
{
    QByteArray b = playlist::Kopfzeile.toUtf8() + "\r\n";
    for (int i = 0; i < n; ++i)
        b += QStringLiteral("%1 %2\tI:/Regs/%1/Bank/%1 %2.RGT\t%3\tOFF\r\n").arg(name).arg(i).arg(i % 10).toUtf8();
    return b;
}

} // namespace

class TstPlaylistLoadRun : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

    QString schreiben(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = m_scratch->dir.filePath(name);
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
            qFatal("cannot write %s", qPrintable(pfad));
        return pfad;
    }
    // Title and sort number of every row, in key order.
    QList<QStringList> zeilen() const { return testsupport::rows(m_file, "SELECT BTITEL, BSORT FROM PL1 ORDER BY PL1_Id"); }
    static QList<QStringList> erwartet(const QString& name, int n, int ab)
    {
        QList<QStringList> z;
        for (int i = 0; i < n; ++i)
            z << QStringList{QStringLiteral("%1 %2").arg(name).arg(i), playlist::String_5_Zeichen(QString::number(ab + i))};
        return z;
    }

private slots:
    void loadsEveryFileInOrder()
    {
        const QStringList dateien{schreiben("a.tsv", playliste("A", 700)), schreiben("b.tsv", playliste("B", 1)),
                                  schreiben("c.tsv", playliste("C", 2500)), schreiben("leer.tsv", QByteArray())};
        int zaehler = 40;
        QList<QPair<int, int>> dateiSchritte, zeilenSchritte;
        int danach = 0;
        runs::PlaylistLoadSteps schritte;
        schritte.file = [&](int n, int gesamt) { dateiSchritte << qMakePair(n, gesamt); };
        schritte.progress = [&](int i, int gesamt) { zeilenSchritte << qMakePair(i, gesamt); };
        schritte.afterRows = [&] {
            ++danach;
            QCOMPARE(store::playlist::count(*m_db), 3201); // every row is in before
        };
        const runs::PlaylistLoadResult r = runs::loadPlaylists(*m_db, dateien, zaehler, schritte);

        QVERIFY(r.complete());
        QCOMPARE(r.files, 4);
        QCOMPARE(r.rows, 3201);
        QCOMPARE(zaehler, 40 + 3201);
        QCOMPARE(danach, 1);
        QCOMPARE(dateiSchritte, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        // Per file: its start, every tenth line, its end.
        QCOMPARE(zeilenSchritte.first(), qMakePair(0, 701));
        QCOMPARE(zeilenSchritte.at(1), qMakePair(10, 701));
        QVERIFY(zeilenSchritte.contains(qMakePair(701, 701)));
        QVERIFY(zeilenSchritte.contains(qMakePair(2500, 2501)));
        QCOMPARE(zeilenSchritte.last(), qMakePair(0, 0));
        QCOMPARE(zeilenSchritte.size(), (2 + 70) + 2 + (2 + 250) + 2);

        const QList<QStringList> z = zeilen();
        QCOMPARE(z, erwartet("A", 700, 41) + erwartet("B", 1, 741) + erwartet("C", 2500, 742));
    }

    // A file that cannot be read: named in the result with a sentence that names it; the files
    // before and after it load, the rows in the table before stay, the steps after the rows run.
    void unreadableFileIsNamedAndLosesNothing_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("NUL bytes") << "nul";
    }
    void unreadableFileIsNamedAndLosesNothing()
    {
        QFETCH(QString, art);
        int zaehler = 0;
        QVERIFY(runs::loadPlaylist(*m_db, schreiben("vorher.tsv", playliste("V", 600)), zaehler).complete());
        const QList<QStringList> vorher = zeilen();

        QString kaputt = m_scratch->dir.filePath("kaputt.tsv");
        if (art == "folder")
            QVERIFY(QDir().mkpath(kaputt));
        else if (art == "nul")
            schreiben("kaputt.tsv", playliste("N", 3).replace("N 1", QByteArray("N\0\0 1", 5)));
        const QStringList dateien{schreiben("a.tsv", playliste("A", 100)), kaputt, schreiben("b.tsv", playliste("B", 100))};
        int danach = 0;
        runs::PlaylistLoadSteps schritte;
        schritte.afterRows = [&] { ++danach; };
        const runs::PlaylistLoadResult r = runs::loadPlaylists(*m_db, dateien, zaehler, schritte);

        QVERIFY(!r.complete());
        QCOMPARE(r.failed, QStringList{kaputt});
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors.at(0).contains(QDir::toNativeSeparators(kaputt)), qPrintable(r.errors.at(0)));
        QVERIFY2(r.errors.at(0).contains("kann nicht gelesen werden"), qPrintable(r.errors.at(0)));
        QCOMPARE(r.files, 2);
        QCOMPARE(r.rows, 200);
        QCOMPARE(danach, 1);
        QCOMPARE(zeilen(), vorher + erwartet("A", 100, 601) + erwartet("B", 100, 701));
    }

    // Rows already in the table that the counter did not number (left by a run that did not close,
    // brought back with a backup): the new rows come after the highest number there, in file order.
    void continuesAfterTheHighestSortNumber()
    {
        int zaehler = 0;
        store::playlist::insertLines(*m_db, playlist::Playlistzeilen(playliste("V", 3000)).liste(), 1, zaehler);
        // The highest number counts, not the last row's; a number that is none counts as 0.
        testsupport::exec(m_file, "UPDATE PL1 SET BSORT = '03001' WHERE BTITEL = 'V 5'");
        testsupport::exec(m_file, "UPDATE PL1 SET BSORT = 'x' WHERE BTITEL = 'V 6'");
        const QList<QStringList> vorher = zeilen();

        zaehler = 0; // as at the start of the program
        const runs::PlaylistLoadResult r = runs::loadPlaylists(
            *m_db, {schreiben("a.tsv", playliste("A", 3)), schreiben("b.tsv", playliste("B", 2))}, zaehler);
        QVERIFY(r.complete());
        QCOMPARE(zaehler, 3006);
        QCOMPARE(zeilen(), vorher + erwartet("A", 3, 3002) + erwartet("B", 2, 3005));

        // A counter above every number in the table goes on from itself.
        zaehler = 4000;
        QVERIFY(runs::loadPlaylist(*m_db, schreiben("c.tsv", playliste("C", 2)), zaehler).complete());
        QCOMPARE(zeilen().mid(vorher.size() + 5), erwartet("C", 2, 4001));
    }

    // The one file chosen is read under its own name, a "\\" in it included.
    void oneFileUnderItsOwnName()
    {
        int zaehler = 0;
        const runs::PlaylistLoadResult r =
            runs::loadPlaylist(*m_db, schreiben("Rock\\Pop.tsv", playliste("R", 65)), zaehler);
        QVERIFY2(r.complete(), qPrintable(r.errors.join("|")));
        QCOMPARE(zeilen(), erwartet("R", 65, 1));
    }

    // Nothing read: no row, no steps after the rows, the counter as it was.
    void noFileReadableChangesNothing()
    {
        int zaehler = 0;
        QVERIFY(runs::loadPlaylist(*m_db, schreiben("vorher.tsv", playliste("V", 80)), zaehler).complete());
        const QList<QStringList> vorher = zeilen();
        int danach = 0;
        runs::PlaylistLoadSteps schritte;
        schritte.afterRows = [&] { ++danach; };
        const runs::PlaylistLoadResult r =
            runs::loadPlaylist(*m_db, m_scratch->dir.filePath("fehlt.tsv"), zaehler, schritte);
        QCOMPARE(r.failed.size(), 1);
        QCOMPARE(r.files, 0);
        QCOMPARE(danach, 0);
        QCOMPARE(zaehler, 80);
        QCOMPARE(zeilen(), vorher);
    }
};

QTEST_GUILESS_MAIN(TstPlaylistLoadRun)
#include "tst_playlist_load_run.moc"
