// Playlist rows copied into the archive at thousands of rows: every row of the playlist view, in
// its order, becomes an archive row with the typed tag, duplicates go, and after the merge the
// rows that share a path (new or old ones, groups across rows 64, 576 and 1,088 of the merge's
// path order) share their tags. The end state is worked out from a full read first.
#include "db/database.h"
#include "formats/playlist_zeilen.h"
#include "store/playlist_views.h"
#include "formats/globl_tags.h"
#include "runs/copy_into_archive.h"
#include "tests/data/support/copy_into_archive.h"
#include "tests/data/support/file_size_limit.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

const QString kArchiv = QStringLiteral("SELECT ATitel, APfad, AReg, AOpen, AF1 FROM PL_Tab ORDER BY PLId");

using Zeile = testsupport::PlaylistZeile;

} // namespace

class TstCopyIntoArchive : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void everyPlaylistRowIntoTheArchive_data();
    void everyPlaylistRowIntoTheArchive();
    void aFailingRowEndsTheCopyAndKeepsWhatCameBefore();
    void aFullDiskCopiesNothingAndSaysWhy_data();
    void aFullDiskCopiesNothingAndSaysWhy();

private:
    std::vector<Zeile> fuellen();
};

// Older archive rows with tags at paths that playlist rows take; 2,400 playlist rows, three
// sharing each file, every 50th there twice. Returns the playlist rows in view order (title, descending).
std::vector<Zeile> TstCopyIntoArchive::fuellen()
{
    std::vector<Zeile> playlist;
    platform::CommitWhatRan t(*m_db);
    testsupport::alteArchivzeilen(*m_db);
    for (int i = 0; i < 2400; ++i) {
        playlist.push_back(testsupport::playlistZeile(i));
        const Zeile& z = playlist.back();
        m_db->exec(QStringLiteral("INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN) "
                                  "VALUES (:s, :t, :l, :p, :r, :f, :g, :o)"),
                   {{QStringLiteral("s"), QString::number(i)}, {QStringLiteral("t"), z.titel}, {QStringLiteral("l"), z.laufw},
                    {QStringLiteral("p"), z.pfad}, {QStringLiteral("r"), z.regbk}, {QStringLiteral("f"), z.datei},
                    {QStringLiteral("g"), z.reg}, {QStringLiteral("o"), z.open}});
    }
    t.commit();
    std::stable_sort(playlist.begin(), playlist.end(),
                     [](const Zeile& a, const Zeile& b) { return a.titel.toUpper() > b.titel.toUpper(); });
    return playlist;
}

void TstCopyIntoArchive::everyPlaylistRowIntoTheArchive_data()
{
    QTest::addColumn<bool>("ansichtVeraltet");
    QTest::newRow("view as the table stands") << false;
    // A row added after the view was read: the copy takes the rows the view holds, through the view.
    QTest::newRow("view older than the table") << true;
}

void TstCopyIntoArchive::everyPlaylistRowIntoTheArchive()
{
    QFETCH(bool, ansichtVeraltet);
    const std::vector<Zeile> playlist = fuellen();

    // The archive as it ends: the old rows, then each new row unless the same one came before,
    // then the merge by path over all of them.
    QList<QStringList> archiv;
    int alt = 0;
    testsupport::nachDerKopieInsArchiv(*m_db, m_file, playlist, archiv, alt);
    if (QTest::currentTestFailed())
        return;

    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL1"), QStringLiteral("PL1_Id"));
    store::playlist::orderByTitle(ansicht, 2);
    ansicht.open();
    QCOMPARE(ansicht.recordCount(), 2400);
    if (ansichtVeraltet)
        m_db->exec(QStringLiteral("INSERT INTO PL1 (BTITEL, BLaufw) VALUES ('Zzz danach', 'I:/')"));
    QList<int> fortschritt;

    const runs::CopyIntoArchiveResult r =
        runs::copyIntoArchive(*m_db, ansicht, QStringLiteral("k"), [&](int fertig, int gesamt) {
            QCOMPARE(gesamt, 2400);
            fortschritt << fertig;
        });

    QVERIFY(r.complete());
    QCOMPARE(r.rows, 2400);
    QCOMPARE(r.copied, 2400);
    QCOMPARE(fortschritt.size(), 120);
    QCOMPARE(fortschritt.last(), 2400);
    QVERIFY(archiv.size() - alt < 2400);
    QCOMPARE(testsupport::rows(m_file, kArchiv), archiv);
    // Every row has its key; none is there twice.
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT COUNT(*) FROM PL_Tab WHERE AF5 IS NULL OR AF5 = ''")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT COUNT(DISTINCT AF5) FROM PL_Tab")),
             QStringList{QString::number(archiv.size())});
}

// A row the database refuses ends the inserts: the rows before it stay, with their keys, without
// duplicates and merged by path, and the result names the row, its title and why.
void TstCopyIntoArchive::aFailingRowEndsTheCopyAndKeepsWhatCameBefore()
{
    const std::vector<Zeile> playlist = fuellen();
    const QString boese = playlist.at(700).titel;
    m_db->exec(QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON PL_Tab WHEN NEW.ATitel = '%1' "
                              "BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END")
                   .arg(boese));
    QList<QStringList> archiv = testsupport::rows(m_file, kArchiv);
    QSet<QString> schon;
    for (int i = 0; i < 700; ++i) {
        const Zeile& z = playlist.at(size_t(i));
        const QStringList neu{z.titel, playlist::Pfad_zusammenfassen(z.laufw, z.pfad, z.regbk, z.datei), z.reg, z.open,
                              QString()};
        if (!schon.contains(neu.join(QLatin1Char('\t')))) {
            schon.insert(neu.join(QLatin1Char('\t')));
            archiv << neu;
        }
    }
    testsupport::zusammenfuehren(archiv, testsupport::inPfadordnung(archiv));
    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL1"), QStringLiteral("PL1_Id"));
    store::playlist::orderByTitle(ansicht, 2);
    ansicht.open();

    const runs::CopyIntoArchiveResult r = runs::copyIntoArchive(*m_db, ansicht, QString());

    QVERIFY(!r.complete());
    QCOMPARE(r.rows, 2400);
    QCOMPARE(r.copied, 700);
    QCOMPARE(r.failedRow, 701);
    QCOMPARE(r.failedTitle, boese);
    QVERIFY(!r.mergeFailed);
    QVERIFY2(r.failure.contains(QStringLiteral("abgelehnt")), qPrintable(r.failure));
    QCOMPARE(testsupport::rows(m_file, kArchiv), archiv);
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT COUNT(*) FROM PL_Tab WHERE AF5 IS NULL OR AF5 = ''")),
             QStringList{QStringLiteral("0")});
}

void TstCopyIntoArchive::aFullDiskCopiesNothingAndSaysWhy_data()
{
    QTest::addColumn<qint64>("platz"); // bytes a file may grow beyond the archive's size
    // Little room: a write of the merge inside the batch fails; more room: the commit fails.
    QTest::newRow("no room") << qint64(0);
    QTest::newRow("64 KiB") << qint64(65536);
    QTest::newRow("256 KiB") << qint64(262144);
}

// The disk fills up during the copy: nothing of it stays in the archive, and the result says so
// with the first error (not a failing commit's "no transaction is active").
void TstCopyIntoArchive::aFullDiskCopiesNothingAndSaysWhy()
{
    QFETCH(qint64, platz);
    fuellen();
    const QList<QStringList> vorher = testsupport::rows(m_file, QStringLiteral("SELECT * FROM PL_Tab ORDER BY PLId"));
    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL1"), QStringLiteral("PL1_Id"));
    store::playlist::orderByTitle(ansicht, 2);
    ansicht.open();

    runs::CopyIntoArchiveResult r;
    {
        testsupport::FileSizeLimit voll(QFileInfo(m_file).size() + platz);
        if (!voll.active())
            QSKIP("no file size limit on this system");
        r = runs::copyIntoArchive(*m_db, ansicht, QStringLiteral("k"));
    }
    QVERIFY(r.nothingKept);
    QVERIFY(!r.complete());
    QVERIFY2(r.failure.contains(QStringLiteral("disk")) && !r.failure.contains(QStringLiteral("no transaction")),
             qPrintable(r.failure));
    QCOMPARE(testsupport::rows(m_file, QStringLiteral("SELECT * FROM PL_Tab ORDER BY PLId")), vorher);
}

QTEST_GUILESS_MAIN(TstCopyIntoArchive)
#include "tst_copy_into_archive.moc"
