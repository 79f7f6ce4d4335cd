// Duplicate keys of the playlist and the archive table, and the removal of
// duplicate rows from both, in the running program.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

using testsupport::column;
using testsupport::insertRow;
using testsupport::ProgramFixture;

namespace {

// Columns in key order; an invalid QVariant stores NULL.
qint64 playlistZeile(const QString& db, const QVariantList& werte, const QString& sort = "00001")
{
    const char* namen[] = {"BTITEL", "BLaufw", "BPFAD", "BRegBk", "BFileName", "BREG", "BOPEN"};
    QVariantMap zeile{{"BSORT", sort}, {"XX3", "alt"}};
    for (int i = 0; i < 7; ++i)
        zeile.insert(namen[i], werte.value(i));
    return insertRow(db, "PL1", zeile);
}

qint64 archivZeile(const QString& db, const QVariantList& werte, const QString& af1 = "", qint64 id = 0)
{
    QVariantMap zeile{{"ATitel", werte.value(0)}, {"APfad", werte.value(1)}, {"AReg", werte.value(2)},
                      {"AOpen", werte.value(3)},  {"AF1", af1},            {"AF5", "alt"}};
    if (id)
        zeile.insert("PLId", id);
    return insertRow(db, "PL_Tab", zeile);
}

QStringList schluessel(const QString& db, const char* sql)
{
    return column(db, sql);
}

} // namespace

class TstDuplicates : public QObject {
    Q_OBJECT
private slots:
    // Each mode refreshes the keys of its tables only; every mode turns the change indicator red.
    void keysRefreshedByMode_data()
    {
        QTest::addColumn<int>("modus");
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<bool>("archiv");
        QTest::newRow("1 playlist") << 1 << true << false;
        QTest::newRow("2 archive") << 2 << false << true;
        QTest::newRow("3 both") << 3 << true << true;
        QTest::newRow("other mode") << 7 << false << false;
    }
    void keysRefreshedByMode()
    {
        QFETCH(int, modus);
        QFETCH(bool, playlist);
        QFETCH(bool, archiv);
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive());
        // Rows that came after the first showing carry stale keys; one of them holds NULLs.
        playlistZeile(db, {"Titel", "I:/", "Regs/", "Pop/", "Song.RGT", "3", "OFF"});
        playlistZeile(db, {QVariant(), "I:/", QVariant(), "Pop/", "b.RGT", QVariant(), "TEXT"});
        archivZeile(db, {"Titel", "I:/Regs/Pop/Song.RGT", "3", "OFF"});
        archivZeile(db, {"Nur Titel", QVariant(), QVariant(), "SCORE"});
        FKey2->Gesichert_markieren();

        FKey2->Sammelspalte_XX3_AF5_fuellen(modus);
        const QStringList xx3{"XX3_PL1_TitelI:/Regs/Pop/Song.RGT3OFF", "XX3_PL1_I:/Pop/b.RGTTEXT"};
        const QStringList af5{"AF5_PL_Tab_TitelI:/Regs/Pop/Song.RGT3OFF", "AF5_PL_Tab_Nur TitelSCORE"};
        const QStringList alt{"alt", "alt"};
        QCOMPARE(schluessel(db, "SELECT XX3 FROM PL1 ORDER BY PL1_Id"), playlist ? xx3 : alt);
        QCOMPARE(schluessel(db, "SELECT AF5 FROM PL_Tab ORDER BY PLId"), archiv ? af5 : alt);
        QVERIFY(FKey2->Aenderung_angezeigt());
        // The playlist grid was refreshed and shows the rows inserted behind its back.
        QCOMPARE(FKey2->DBGrid1->model()->rowCount(), 2);
    }

    void refreshOnEmptyPlaylistStillMarksChange()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        FKey2->Gesichert_markieren();
        FKey2->Sammelspalte_XX3_AF5_fuellen(1);
        QVERIFY(FKey2->Aenderung_angezeigt());
        FKey2->DB_Doppelte_vom_Hauptfenster_entfernen();
        QCOMPARE(column(program.databasePath(), "SELECT count(*) FROM PL1"), QStringList{"0"});
    }

    void firstShowingRefreshesBothTables()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        playlistZeile(db, {"T", "I:/", "R/", "B/", "f.RGT", "0", "OFF"});
        archivZeile(db, {"T", "I:/R/B/f.RGT", "0", "OFF"});
        QVERIFY(program.openArchive());
        QCOMPARE(schluessel(db, "SELECT XX3 FROM PL1"), QStringList{"XX3_PL1_TI:/R/B/f.RGT0OFF"});
        QCOMPARE(schluessel(db, "SELECT AF5 FROM PL_Tab"), QStringList{"AF5_PL_Tab_TI:/R/B/f.RGT0OFF"});
    }

    // Of playlist rows equal in all seven columns the first inserted stays; the sort numbers keep their gaps.
    void duplicatePlaylistRowsRemoved()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive());
        const QVariantList zeile{"Titel", "I:/", "Regs/", "Pop/", "Song.RGT", "0", "OFF"};
        QVariantList andereReg = zeile;
        andereReg[5] = "1";
        const qint64 erste = playlistZeile(db, zeile, "00001");
        const qint64 reg1 = playlistZeile(db, andereReg, "00002");
        playlistZeile(db, zeile, "00003");
        // The key joins the columns without separator: "ab" + "c" equals "a" + "bc".
        const qint64 ab = playlistZeile(db, {"ab", "c", "", "", "", "", ""}, "00004");
        playlistZeile(db, {"a", "bc", "", "", "", "", ""}, "00005");
        FKey2->Sammelspalte_XX3_AF5_fuellen(1);
        FKey2->Gesichert_markieren();

        FKey2->DB_Doppelte_vom_Hauptfenster_entfernen();
        QCOMPARE(column(db, "SELECT PL1_Id FROM PL1 ORDER BY PL1_Id"),
                 (QStringList{QString::number(erste), QString::number(reg1), QString::number(ab)}));
        QCOMPARE(column(db, "SELECT BSORT FROM PL1 ORDER BY PL1_Id"), (QStringList{"00001", "00002", "00004"}));
        QCOMPARE(FKey2->DBGrid1->model()->rowCount(), 3);
        QVERIFY(!FKey2->Aenderung_angezeigt());
    }

    // Rows a database file brings with NULLs: a NULL counts as the empty text, so rows that differ
    // elsewhere keep keys of their own instead of all sharing one NULL key.
    void rowsWithNullsKeepTheirOwnKeys()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive());
        const qint64 p1 = playlistZeile(db, {"a", QVariant(), "x"});
        const qint64 p2 = playlistZeile(db, {"b", QVariant(), "y"});
        playlistZeile(db, {"a", "", "x", "", "", "", ""}); // equal to the first row
        const qint64 a1 = archivZeile(db, {"a", QVariant(), "1", "OFF"});
        const qint64 a2 = archivZeile(db, {"b", QVariant(), "1", "OFF"});
        archivZeile(db, {"a", "", "1", "OFF"}); // equal to the first row
        FKey2->Sammelspalte_XX3_AF5_fuellen(3);
        FKey2->DB_Doppelte_vom_Hauptfenster_entfernen();
        Form_Playlist_Fundus->DB_Doppelte_vom_Fundus_entfernen();
        QCOMPARE(column(db, "SELECT PL1_Id FROM PL1 ORDER BY PL1_Id"), (QStringList{QString::number(p1), QString::number(p2)}));
        QCOMPARE(column(db, "SELECT PLId FROM PL_Tab ORDER BY PLId"), (QStringList{QString::number(a1), QString::number(a2)}));
    }

    // Of archive rows with equal keys the lowest id stays, with its own tags.
    void duplicateArchiveRowsRemoved()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, {"k", "I:/k.RGT", "1", "OFF"}, "|alt|", 5);
        archivZeile(db, {"k", "I:/k.RGT", "1", "OFF"}, "|jung|", 9);
        archivZeile(db, {"m", "I:/m.RGT", "1", "OFF"}, "", 7);
        archivZeile(db, {"AB", "C", "1", "OFF"}, "", 10);
        archivZeile(db, {"A", "BC", "1", "OFF"}, "", 11);
        QVERIFY(program.openArchive());
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("5"));
        FKey2->Sammelspalte_XX3_AF5_fuellen(2);
        Form_Playlist_Fundus->DB_Doppelte_vom_Fundus_entfernen();
        QCOMPARE(column(db, "SELECT PLId FROM PL_Tab ORDER BY PLId"), (QStringList{"5", "7", "10"}));
        QCOMPARE(column(db, "SELECT AF1 FROM PL_Tab WHERE PLId = 5"), QStringList{"|alt|"});
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("3"));
        QCOMPARE(Form_Playlist_Fundus->DBGrid_Fundus->model()->rowCount(), 3);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("ATitel"), QString("AB"));
    }
};

QTEST_MAIN(TstDuplicates)
#include "tst_duplicates.moc"
