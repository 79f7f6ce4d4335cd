// Loops that change rows, at sizes past the row cache's pages of a dataset that holds
// keys only (rows 64 and 576 of a loop's order begin pages): each ends as the same loop
// ends when it reads every row first. The expected end state is worked out here from a
// full read of the table, never by the routine under test.
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "tests/support/playlist_testhilfe.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/copy_into_archive.h"
#include "tests/data/support/testdb.h"

#include <QLineEdit>
#include <QPushButton>

#include <QLocale>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <map>
#include <vector>

using testsupport::nachDemZusammenfuehren;

namespace {

// A tag list as rows carry them: unsorted, framed or not, now and then empty or NULL.
QVariant tagList(QRandomGenerator& rng)
{
    static const QStringList pool{QStringLiteral("Pop"),    QStringLiteral("Rock"),  QStringLiteral("Jazz"),
                                  QStringLiteral("Walzer"), QStringLiteral("Samba"), QStringLiteral("Ballade"),
                                  QStringLiteral("Disco"),  QStringLiteral("Tango"), QStringLiteral("Pop Rock")};
    const int art = int(rng.bounded(12));
    if (art == 0)
        return QVariant();
    if (art == 1)
        return QStringLiteral("");
    QStringList tags;
    for (int i = int(rng.bounded(1, 4)); i > 0; --i)
        tags << pool.at(int(rng.bounded(pool.size())));
    tags << QStringLiteral("t%1").arg(rng.bounded(40));
    const QString liste = tags.join(QLatin1Char('|'));
    return art % 2 == 0 ? QVariant(liste) : QVariant(QLatin1Char('|') + liste + QLatin1Char('|'));
}

// The six statements that collapse separators in the tag column, on one value.
QString trennzeichenBereinigt(const QString& af1)
{
    if (af1 == testsupport::NullText)
        return af1;
    QString t = af1;
    for (const char* muster : {"||", "|||", "| |", "| ", " |"})
        t.replace(QLatin1String(muster), QStringLiteral("|"));
    return t == QStringLiteral("|") ? QString() : t;
}

} // namespace

class TstSchreibschleifen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void mergeByPathReadsEveryRowAsItStood();
    void tagSortOfAllRows();
    void shownArchiveRowsIntoThePlaylist();
    void oddArchiveFieldsGiveTheRowsOfTheirLines();
    void playlistRowsIntoTheArchive();
    void renumberingInTheGridsOrder();
};

// Groups of rows with one path lie across rows 64, 576, 1,088 and 1,600 in path order, among
// single rows and small groups; ids do not follow path order; a few paths are NULL or empty.
void TstSchreibschleifen::mergeByPathReadsEveryRowAsItStood()
{
    testsupport::ScratchDatabase db;
    platform::Connection& c = db.connection;
    QRandomGenerator rng(20261213);

    // The group sizes in path order: the groups across page boundaries first by position.
    const std::map<int, int> ueber_grenzen{{62, 3}, {572, 9}, {1086, 4}, {1599, 2}};
    std::vector<int> groessen;
    for (int pos = 0; pos < 2400;) {
        int n = 0;
        if (const auto it = ueber_grenzen.find(pos); it != ueber_grenzen.end()) {
            n = it->second;
        } else {
            n = int(rng.bounded(1, 5));
            const auto naechste = ueber_grenzen.upper_bound(pos);
            if (naechste != ueber_grenzen.end())
                n = std::min(n, naechste->first - pos);
        }
        groessen.push_back(n);
        pos += n;
    }
    struct Neu {
        QVariant pfad;
        QVariant af1;
    };
    std::vector<Neu> zeilen;
    for (int g = 0; g < int(groessen.size()); ++g)
        for (int i = 0; i < groessen[size_t(g)]; ++i)
            zeilen.push_back({QStringLiteral("I:/Regs/P%1.RGT").arg(g, 5, 10, QLatin1Char('0')), tagList(rng)});
    // NULL paths (they read as the empty text) and empty ones come first in path order.
    for (const QVariant& pfad : {QVariant(), QVariant(), QVariant(QStringLiteral("")), QVariant(QStringLiteral(""))})
        zeilen.push_back({pfad, tagList(rng)});
    std::shuffle(zeilen.begin(), zeilen.end(), rng);
    {
        platform::CommitWhatRan t(c);
        for (const Neu& z : zeilen)
            c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AF1) VALUES ('t', :p, :f)"),
                   {{QStringLiteral("p"), z.pfad}, {QStringLiteral("f"), z.af1}});
        t.commit();
    }

    const QList<QStringList> vorher =
        testsupport::rows(db.file, QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab ORDER BY APfad, PLId"));
    QVERIFY(vorher.size() > 2400);
    const std::map<QString, QString> erwartet = nachDemZusammenfuehren(vorher);
    int zu_schreiben = 0;
    for (const QStringList& z : vorher)
        zu_schreiben += erwartet.at(z.at(0)) != z.at(2);
    QVERIFY(zu_schreiben > 100);

    platform::Dataset grid(&c);
    grid.setSql(QStringLiteral("SELECT * FROM PL_Tab ORDER BY PLId"));
    grid.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    grid.open();
    platform::Dataset fund(&c);
    fund.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    const auto schreibungen = [&c] { return c.scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); };
    const qint64 vor_dem_Lauf = schreibungen();
    globl::AF1_gleicher_Pfad_zusammenfuehren(c, fund, &grid);

    for (const QStringList& z : testsupport::rows(db.file, QStringLiteral("SELECT PLId, AF1 FROM PL_Tab")))
        QCOMPARE(z.at(1), erwartet.at(z.at(0)));
    // Only the rows whose list changes are written, each once.
    QCOMPARE(schreibungen() - vor_dem_Lauf, qint64(zu_schreiben));
    QVERIFY(fund.isActive());
    QCOMPARE(fund.recordCount(), vorher.size());
}

// "Kürzel sortieren" over all rows, in title order: every list of two or more tags sorted,
// then the separators collapsed.
void TstSchreibschleifen::tagSortOfAllRows()
{
    testsupport::ProgramFixture program;
    const QString db = program.databasePath();
    QRandomGenerator rng(4711);
    {
        platform::Connection c;
        c.setDatabase(db);
        c.open();
        platform::CommitWhatRan t(c);
        for (int i = 0; i < 2300; ++i) {
            QVariant af1 = tagList(rng);
            if (i % 7 == 0)
                af1 = QStringLiteral("|b| |a||c|");
            c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1) VALUES (:t, :p, '0', 'OFF', :f)"),
                   {{QStringLiteral("t"), QStringLiteral("T%1").arg(rng.bounded(100000))},
                    {QStringLiteral("p"), QStringLiteral("I:/S/%1.RGT").arg(i)}, {QStringLiteral("f"), af1}});
        }
        t.commit();
    }
    // The archive's upkeep at opening has run: the rows as the sort finds them.
    QVERIFY(program.openArchive());
    std::map<QString, QString> erwartet;
    int sortiert = 0;
    for (const QStringList& z : testsupport::rows(db, QStringLiteral("SELECT PLId, AF1 FROM PL_Tab"))) {
        QString af1 = z.at(1);
        if (af1 != testsupport::NullText && !globl::Trimmen(af1).isEmpty() && af1.count(QLatin1Char('|')) >= 3) {
            const QString neu = globl::Tags_sortieren_mit_Trenner(af1, QStringLiteral("|"));
            sortiert += neu != af1;
            af1 = neu;
        }
        erwartet[z.at(0)] = trennzeichenBereinigt(af1);
    }
    QVERIFY(sortiert > 1000);

    Form_Playlist_Fundus->Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(QString());

    QVERIFY2(program.dialogs.errors().isEmpty() && program.dialogs.unexpected().isEmpty(), qPrintable(program.problems()));
    for (const QStringList& z : testsupport::rows(db, QStringLiteral("SELECT PLId, AF1 FROM PL_Tab")))
        QCOMPARE(z.at(1), erwartet.at(z.at(0)));
}

// "Alle Zeilen an die Playliste": every shown archive row of a search, in the grid's order, one playlist row each;
// the playlist grid reads its rows once, when the keys and the duplicate removal are done.
void TstSchreibschleifen::shownArchiveRowsIntoThePlaylist()
{
    testsupport::ProgramFixture program;
    const QString db = program.databasePath();
    {
        platform::Connection c;
        c.setDatabase(db);
        c.open();
        platform::CommitWhatRan t(c);
        // Every third row carries the tag the grid is searched for: 2,200 of 6,600 rows are shown.
        for (int i = 0; i < 6600; ++i)
            c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1) VALUES (:t, :p, :r, :o, :f)"),
                   {{QStringLiteral("t"), QStringLiteral("Titel %1").arg((i * 7919) % 6600, 4, 10, QLatin1Char('0'))},
                    {QStringLiteral("p"), QStringLiteral("I:/Regs/B%1/F%2.RGT").arg(i % 13).arg(i)},
                    {QStringLiteral("r"), QString::number(i % 10)},
                    {QStringLiteral("o"), i % 2 ? QStringLiteral("OFF") : QStringLiteral("SCORE")},
                    {QStringLiteral("f"), i % 3 == 0 ? QStringLiteral("|x|") : QStringLiteral("|y|")}});
        t.commit();
    }
    QVERIFY(program.openArchive());
    Form_Playlist_Fundus->Suchen_in_AF1_Fundus(QStringLiteral("|x|"));
    // The rows as the grid shows them, read whole: title, path, registration, viewer.
    QList<QStringList> erwartet;
    for (const QStringList& z : testsupport::rows(db, QStringLiteral("SELECT ATitel, APfad, AReg, AOpen FROM PL_Tab "
                                                                    "WHERE AF1 = '|x|' ORDER BY UPPER(ATitel)")))
        erwartet << z;
    QCOMPARE(erwartet.size(), 2200);
    QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), erwartet.size());
    testsupport::answerInTurn(program.dialogs, QStringLiteral("j"));
    QSignalSpy playlistGelesen(FKey2->ZQuery2, &platform::Dataset::dataReset);
    // On a slow machine the archive's timer fires while the run lets messages through.
    Form_Playlist_Fundus->Timer_Fundus_Change->setInterval(0);

    testsupport::archiveControl<QPushButton>("Bt_Alle_Sel_an_PL1")->click();

    QVERIFY2(program.dialogs.errors().isEmpty() && program.dialogs.unexpected().isEmpty(), qPrintable(program.problems()));
    QCOMPARE(playlistGelesen.count(), 1);
    QList<QStringList> playliste;
    for (const QStringList& z : testsupport::rows(db, QStringLiteral("SELECT BTITEL, BLaufw || BPFAD || BRegBk || "
                                                                    "BFileName, BREG, BOPEN FROM PL1 ORDER BY PL1_Id")))
        playliste << z;
    QCOMPARE(playliste, erwartet);
}

// Archive fields that hold TAB, CR, LF, blanks at their ends, quotes, characters beyond ASCII or
// nothing: the hand-over gives byte for byte the rows, sort numbers and keys (and the duplicate
// removal) that inserting the line the fields make gives, across the row cache's pages.
void TstSchreibschleifen::oddArchiveFieldsGiveTheRowsOfTheirLines()
{
    testsupport::ProgramFixture program;
    const QString db = program.databasePath();
    const QStringList titel = {QStringLiteral("  Rand  "), QStringLiteral("Ti\ttel"), QStringLiteral("Ti\r\ntel"),
                               QStringLiteral("\tvorn"), QStringLiteral("hinten\t"), QStringLiteral("Zitat \"x\" 'y'"),
                               QStringLiteral("Ümlaut ß € 😀"), QString(), QStringLiteral("a|b;c")};
    const QStringList pfade = {QStringLiteral("I:/Regs/B%1/F.RGT"), QStringLiteral("I:/F%1.RGT"),
                               QStringLiteral(" I:/a\tb/c%1.RGT"), QStringLiteral("I:/x/y\n/z%1.RGT"), QString(),
                               QStringLiteral("C:\\w\\x%1.RGT"), QStringLiteral("I:/a/b/c/d/e%1.RGT\r"),
                               QStringLiteral("I:/ä/ö/ü%1.RGT")};
    const QStringList regs = {QStringLiteral("3"), QStringLiteral(" 4 "), QStringLiteral("5\t6"), QString(),
                              QStringLiteral("7\n")};
    const QStringList opens = {QStringLiteral("OFF"), QStringLiteral("SCORE\r"), QStringLiteral("\tON"), QString(),
                               QStringLiteral("a\tb\tc\td")};
    const auto wert = [](const QString& w) { return w.isNull() ? QVariant() : QVariant(w); };
    {
        platform::Connection c;
        c.setDatabase(db);
        c.open();
        platform::CommitWhatRan t(c);
        for (int i = 0; i < 1400; ++i) {
            const QString pfad = pfade.at(i % pfade.size());
            c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1) VALUES (:t, :p, :r, :o, :f)"),
                   {{QStringLiteral("t"), wert(titel.at(i % titel.size()))},
                    {QStringLiteral("p"), wert(pfad.isNull() || i % 11 == 0 ? pfad : pfad.arg(i))},
                    {QStringLiteral("r"), wert(regs.at(i % regs.size()))},
                    {QStringLiteral("o"), wert(opens.at(i % opens.size()))},
                    {QStringLiteral("f"), i % 7 == 3 ? QStringLiteral("|y|") : QStringLiteral("|x|")}});
        }
        t.commit();
    }
    QVERIFY(program.openArchive());
    Form_Playlist_Fundus->Suchen_in_AF1_Fundus(QStringLiteral("|x|"));
    QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 1200);
    const int zaehlerVorher = Key2::Sortierzaehler;
    testsupport::answerInTurn(program.dialogs, QStringLiteral("j"));

    testsupport::archiveControl<QPushButton>("Bt_Alle_Sel_an_PL1")->click();

    QVERIFY2(program.dialogs.errors().isEmpty() && program.dialogs.unexpected().isEmpty(), qPrintable(program.problems()));
    const QString allePL1 = QStringLiteral("SELECT BSort, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3 "
                                           "FROM PL1 ORDER BY PL1_Id");
    const QList<QStringList> uebergeben = testsupport::rows(db, allePL1);
    const int zaehlerNachher = Key2::Sortierzaehler;

    // The same shown rows, each as its line through the one-line insert, then keys and duplicates.
    platform::Connection& c = *Form_Playlist_Fundus->ZConnection1;
    platform::CommitWhatRan t(c);
    c.exec(QStringLiteral("DELETE FROM PL1"));
    Key2::Sortierzaehler = zaehlerVorher;
    platform::Dataset& ansicht = *Form_Playlist_Fundus->ZQuery1;
    for (ansicht.first(); !ansicht.eof(); ansicht.next())
        FKey2->String_in_PL1_einfuegen(playlist::Playlistzeile(ansicht.field(QStringLiteral("ATitel")),
                                                               ansicht.field(QStringLiteral("APfad")),
                                                               ansicht.field(QStringLiteral("AReg")),
                                                               ansicht.field(QStringLiteral("AOpen"))));
    FKey2->Sammelspalte_XX3_AF5_fuellen(1);
    FKey2->PL1_sortieren_b(1);
    FKey2->DB_Doppelte_vom_Hauptfenster_entfernen();
    t.commit();
    QCOMPARE(Key2::Sortierzaehler, zaehlerNachher);
    const QList<QStringList> zeilenweise = testsupport::rows(db, allePL1);
    QVERIFY(zeilenweise.size() > 900);
    QCOMPARE(uebergeben.size(), zeilenweise.size());
    for (qsizetype i = 0; i < uebergeben.size(); ++i)
        QCOMPARE(uebergeben.at(i), zeilenweise.at(i));
}

// "Alle Zeilen in den Fundus": every playlist row, in the grid's order, becomes an archive row
// with the typed tag, duplicates go, and rows that share a path with others (new or old ones)
// share their tags. The archive grid is closed and read again at the start, and read once after
// the copy and the merge; the playlist grid once.
void TstSchreibschleifen::playlistRowsIntoTheArchive()
{
    playlisttest::Programm p;
    QVERIFY(p.starten());
    p.leer_starten();
    platform::Connection& c = *Form_Playlist_Fundus->ZConnection1;
    QVERIFY(c.isOpen());
    using Zeile = testsupport::PlaylistZeile;
    std::vector<Zeile> playlist;
    {
        platform::CommitWhatRan t(c);
        testsupport::alteArchivzeilen(c);
        for (int i = 0; i < 2400; ++i) {
            playlist.push_back(testsupport::playlistZeile(i));
            const Zeile& z = playlist.back();
            FKey2->In_PL1_Datenbank_einfuegen(z.titel, z.laufw, z.pfad, z.regbk, z.datei, z.reg, z.open);
        }
        t.commit();
    }
    // The grid by title, descending: not the order of the rows in the table.
    FKey2->PL1_sortieren_a(2);
    QCOMPARE(FKey2->ZQuery2->recordCount(), 2400);
    std::stable_sort(playlist.begin(), playlist.end(),
                     [](const Zeile& a, const Zeile& b) { return a.titel.toUpper() > b.titel.toUpper(); });

    // The archive as it ends: the old rows, then each new row unless the same one came before,
    // then the merge by path over all of them.
    QList<QStringList> archiv;
    int alt = 0;
    testsupport::nachDerKopieInsArchiv(c, p.program.databasePath(), playlist, archiv, alt);
    if (QTest::currentTestFailed())
        return;

    Form_Playlist_Fundus->Ed_sel_5->setText(QStringLiteral("k"));
    p.program.dialogs.answerYes();
    QSignalSpy archivGelesen(Form_Playlist_Fundus->ZQuery1, &platform::Dataset::dataReset);
    QSignalSpy playlistGelesen(FKey2->ZQuery2, &platform::Dataset::dataReset);
    // On a slow machine the archive's timer fires while the run lets messages through.
    Form_Playlist_Fundus->Timer_Fundus_Change->setInterval(0);

    FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();

    QVERIFY2(p.program.dialogs.errors().isEmpty() && p.program.dialogs.unexpected().isEmpty(), qPrintable(p.program.problems()));
    QCOMPARE(archivGelesen.count(), 3);
    QCOMPARE(playlistGelesen.count(), 1);
    QCOMPARE(p.program.dialogs.messages(),
             QStringList{QStringLiteral("Es wurden %1 Datensätze in Ihren Fundus übernommen.").arg(archiv.size() - alt)});
    QCOMPARE(testsupport::rows(p.program.databasePath(),
                               QStringLiteral("SELECT ATitel, APfad, AReg, AOpen, AF1 FROM PL_Tab ORDER BY PLId")),
             archiv);
}

// "Nummern der Reihe nach": every playlist row gets its place in the grid's order as its
// sort number, written row by row through the grid's own dataset. An archive row changed
// since the grid read its rows does not stop the walk.
void TstSchreibschleifen::renumberingInTheGridsOrder()
{
    playlisttest::Programm p;
    QVERIFY(p.starten());
    p.leer_starten();
    platform::Connection& c = *Form_Playlist_Fundus->ZConnection1;
    QVERIFY(c.isOpen());
    {
        platform::CommitWhatRan t(c);
        for (int i = 0; i < 2300; ++i)
            FKey2->In_PL1_Datenbank_einfuegen(QStringLiteral("Song %1").arg((i * 7919) % 2300, 4, 10, QLatin1Char('0')),
                                              QStringLiteral("I:/"), QStringLiteral("Regs/"), QStringLiteral("B/"),
                                              QStringLiteral("F%1.RGT").arg(i), QStringLiteral("0"), QStringLiteral("OFF"));
        t.commit();
    }
    FKey2->PL1_sortieren_a(2); // by title, descending
    const QString ansicht = FKey2->ZQuery2->sql();
    c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel) VALUES ('nebenbei')"));
    std::map<QString, QString> erwartet;
    const QStringList ids = testsupport::column(p.program.databasePath(), QStringLiteral("SELECT PL1_Id FROM (%1)").arg(ansicht));
    QCOMPARE(ids.size(), 2300);
    for (int i = 0; i < ids.size(); ++i)
        erwartet[ids.at(i)] = playlist::String_5_Zeichen(QString::number(i + 1));

    FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click();

    QVERIFY2(p.program.dialogs.errors().isEmpty() && p.program.dialogs.unexpected().isEmpty(), qPrintable(p.program.problems()));
    for (const QStringList& z : testsupport::rows(p.program.databasePath(), QStringLiteral("SELECT PL1_Id, BSORT FROM PL1")))
        QCOMPARE(z.at(1), erwartet.at(z.at(0)));
}

QTEST_MAIN(TstSchreibschleifen)
#include "tst_schreibschleifen.moc"
