// The main window's archive commands in the running program: playlist rows
// copied into the archive (one row, all rows, a failing row), the remembered
// selection, the check whether the current playlist row is in the archive,
// the playlist following the archive, the function-key menu and its buttons.
#include "formats/globl.h"
#include "archive/unit_form2.h"
#include "tests/support/archive.h"
#include "tests/support/playlist_testhilfe.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

using playlisttest::Programm;
using testsupport::archiveCurrent;
using testsupport::archiveRow;
using testsupport::column;
using testsupport::rows;
using testsupport::shownTitles;

namespace {

const QString kArchivSpalten = "ATitel, APfad, AReg, AOpen, AF1, AF2, AF3";

struct Zeile {
    QString titel, laufw, pfad, regbk, datei, reg, open;
};

// A row whose key column AF5 is not filled yet.
qint64 archivzeile(const QString& db, const QString& titel, const QString& pfad, const QString& af1 = "")
{
    return archiveRow(db, titel, {{"APfad", pfad}, {"AF1", af1}, {"AF5", QVariant()}});
}

// A started program with the archive open and these playlist rows, shown by sort number;
// the change indicator green and the dialogs that came so far forgotten.
bool mitPlaylist(Programm& p, const QList<Zeile>& zeilen)
{
    if (!p.starten())
        return false;
    p.leer_starten();
    if (!Form_Playlist_Fundus->ZConnection1->isOpen())
        return false;
    for (const Zeile& z : zeilen)
        FKey2->In_PL1_Datenbank_einfuegen(z.titel, z.laufw, z.pfad, z.regbk, z.datei, z.reg, z.open);
    FKey2->PL1_sortieren_b(1);
    FKey2->Gesichert_markieren();
    p.program.dialogs.clear();
    return p.anzahl() == zeilen.size();
}

QList<QStringList> archiv(Programm& p, const QString& spalten = kArchivSpalten)
{
    return rows(p.program.databasePath(), "SELECT " + spalten + " FROM PL_Tab ORDER BY PLId");
}

int archivAnzahl(Programm& p)
{
    return column(p.program.databasePath(), "SELECT COUNT(*) FROM PL_Tab").value(0).toInt();
}

QAction* eintrag(const char* name)
{
    auto* a = FKey2->Popup_FunktTasten->findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no menu item %s", name);
    return a;
}

const QString kDoppelt = "Diese Registrierung mit dieser Einstellung ist in Ihrem Fundus bereits enthalten.";
const QString kGemerkt = "Die Registrierungen sind gemerkt.  ->[F10]";
const QString kVergessen =
    "Alle Registrierungen sind aus der \"gemerkten Selektion\" entfernt.\r\n\r\nDie Daten bleiben natürlich erhalten!";

} // namespace

class TstFundusBefehle : public QObject {
    Q_OBJECT

private slots:
    void init() { unit_Playlist_Fundus::Gemerkte_Selektion.clear(); }

    // One playlist row into the archive: what is stored, what is shown and said.
    void copyOneRow_data()
    {
        QTest::addColumn<QStringList>("zeile"); // title, drive, folder, bank, file, reg, open
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<QList<QStringList>>("danach"); // the archive afterwards, by id
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QString>("aktuell"); // title of the archive's current row

        const QStringList alt{"Alt", "I:/Regs/Pop/Song.RGT", "0", "OFF", "|x|", "", ""};
        QTest::newRow("new row with the tag field's tags")
            << QStringList{"Neu", "I:/", "Regs/", "Rock/", "Neu.RGT", "3", "SCORE"} << "live|bühne"
            << QList<QStringList>{alt, {"Neu", "I:/Regs/Rock/Neu.RGT", "3", "SCORE", "|live|bühne|", "", ""}}
            << QStringList{} << "Neu";
        QTest::newRow("empty tag field: empty texts, not NULL")
            << QStringList{"Neu", "I:/", "", "Rock/", "Neu.RGT", "0", "OFF"} << ""
            << QList<QStringList>{alt, {"Neu", "I:/Rock/Neu.RGT", "0", "OFF", "", "", ""}} << QStringList{} << "Neu";
        QTest::newRow("quotes and column names stored as typed")
            << QStringList{"Say \"Hi\" ATitel", "I:/", "\"x\"/", "APfad/", "AF1.RGT", "AReg", "'"} << "\"q\""
            << QList<QStringList>{alt, {"Say \"Hi\" ATitel", "I:/\"x\"/APfad/AF1.RGT", "AReg", "'", "|\"q\"|", "", ""}}
            << QStringList{} << "Say \"Hi\" ATitel";
        QTest::newRow("same title, path and settings: the copy goes again")
            << QStringList{"Alt", "I:/", "Regs/", "Pop/", "Song.RGT", "0", "OFF"} << "neu" << QList<QStringList>{alt}
            << QStringList{kDoppelt} << "Alt";
        QTest::newRow("same path, other title: new row, tags of the path merged")
            << QStringList{"Anders", "I:/", "Regs/", "Pop/", "Song.RGT", "0", "OFF"} << "neu"
            << QList<QStringList>{{"Alt", "I:/Regs/Pop/Song.RGT", "0", "OFF", "|neu|x|", "", ""},
                                  {"Anders", "I:/Regs/Pop/Song.RGT", "0", "OFF", "|neu|x|", "", ""}}
            << QStringList{} << "Anders";
        QTest::newRow("same path, other setting: new row")
            << QStringList{"Alt", "I:/", "Regs/", "Pop/", "Song.RGT", "1", "OFF"} << ""
            << QList<QStringList>{{"Alt", "I:/Regs/Pop/Song.RGT", "0", "OFF", "|x|", "", ""},
                                  {"Alt", "I:/Regs/Pop/Song.RGT", "1", "OFF", "|x|", "", ""}}
            << QStringList{} << "Alt";
    }
    void copyOneRow()
    {
        QFETCH(QStringList, zeile);
        QFETCH(QString, kuerzel);
        QFETCH(QList<QStringList>, danach);
        QFETCH(QStringList, meldungen);
        QFETCH(QString, aktuell);

        Programm p;
        archivzeile(p.program.databasePath(), "Alt", "I:/Regs/Pop/Song.RGT", "|x|");
        QVERIFY(mitPlaylist(p, {{zeile[0], zeile[1], zeile[2], zeile[3], zeile[4], zeile[5], zeile[6]}}));
        Form_Playlist_Fundus->Ed_sel_5->setText(kuerzel);

        FKey2->Bt_DS_in_den_Fundus_n->click();

        QCOMPARE(archiv(p), danach);
        QCOMPARE(p.program.dialogs.messages(), meldungen);
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(archiveCurrent(), aktuell);
        if (danach.size() == 2)
            QCOMPARE(archiveCurrent("PLId"), column(p.program.databasePath(), "SELECT MAX(PLId) FROM PL_Tab").at(0));
        // Every row carries its fresh key, the new one its time of insert; the playlist counts as changed.
        for (const QStringList& z : archiv(p, "AF5, ATitel, APfad, AReg, AOpen"))
            QCOMPARE(z.at(0), "AF5_PL_Tab_" + z.mid(1).join(""));
        QVERIFY(QRegularExpression("^\\d{6}_\\d{4}$").match(archiv(p, "AF4").last().at(0)).hasMatch());
        QCOMPARE(Programm::anzeige(), platform::clRed);
        // Copying never changes the playlist.
        QCOMPARE(p.pl1("BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN"), QList<QStringList>{zeile});
    }

    // The button and the menu item hide the archive's help panel, the double click does not;
    // an empty playlist only says so.
    void copyOneRowEntries_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("hilfeZu");
        QTest::newRow("button") << "button" << true;
        QTest::newRow("menu item F2") << "menu" << true;
        QTest::newRow("double click in the playlist") << "double click" << false;
    }
    void copyOneRowEntries()
    {
        QFETCH(QString, weg);
        QFETCH(bool, hilfeZu);
        Programm p;
        QVERIFY(mitPlaylist(p, {{"Eins", "I:/", "", "A/", "Eins.RGT", "0", "OFF"}}));
        const auto ausloesen = [&] {
            Form_Playlist_Fundus->Pn_Hilfe_Fundus->show();
            if (weg == "button")
                FKey2->Bt_DS_in_den_Fundus_n->click();
            else if (weg == "menu")
                eintrag("MN_in_den_Fundus_F2")->trigger();
            else
                QTest::mouseDClick(FKey2->DBGrid1->viewport(), Qt::LeftButton, {},
                                   FKey2->DBGrid1->visualRect(FKey2->DataSource2->index(0, 2)).center());
        };
        ausloesen();
        QCOMPARE(archiv(p, "ATitel"), QList<QStringList>{{"Eins"}});
        QCOMPARE(Form_Playlist_Fundus->Pn_Hilfe_Fundus->isHidden(), hilfeZu);

        FKey2->Bt_PL_Liste_leeren->click();
        p.program.dialogs.clear();
        ausloesen();
        QCOMPARE(p.program.dialogs.messages(), QStringList{"Die Playliste ist leer!"});
        QCOMPARE(archivAnzahl(p), 1);
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
    }

    // All playlist rows into the archive: the question, the count, the tags, duplicates.
    void copyAllRows_data()
    {
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<bool>("ja");
        QTest::addColumn<QString>("frage");
        QTest::addColumn<QList<QStringList>>("danach");
        QTest::addColumn<QStringList>("meldungen");

        const QList<QStringList> zusammen{{"Alt", "I:/Regs/Pop/Song.RGT", "0", "OFF", "|x|y|", "", ""},
                                          {"Zweit", "I:/Regs/Pop/Song.RGT", "0", "OFF", "|x|y|", "", ""}};
        QTest::newRow("with a tag")
            << "gig" << true
            << "Die Playlist-Einträge werden mit dem Selektionskürzel: \r\n    \" gig \"\r\nin den Fundus kopiert. Mit "
               "diesem Kürzel finden Sie später diese neuen Einträge wieder sehr leicht.\r\n\r\nIst dieses "
               "Selektionskürzel von Ihnen so gewollt und möchten Sie deshalb den Kopiervorgang fortsetzen?"
            << zusammen + QList<QStringList>{{"Say \"Hi\"", "I:/Regs/\"q\"/BTITEL.RGT", "AReg", "'", "|gig|", "", ""},
                                             {"Neu", "I:/Rock/Neu.RGT", "2", "TEXT", "|gig|", "", ""}}
            << QStringList{"Es wurden 2 Datensätze in Ihren Fundus übernommen."};
        QTest::newRow("without a tag")
            << "" << true
            << "Die Playlist-Einträge werden ohne ein Selektionskürzel in den Fundus kopiert. Wenn Sie jetzt ein "
               "Selektionskürzel in das dafür vorgesehene Eingabefeld im \"Fundus-Fenster\" vergeben, dann finden Sie "
               "später diese neuen Einträge wieder sehr leicht.\r\n\r\nMöchten Sie den Kopiervorgang fortsetzen?"
            << zusammen + QList<QStringList>{{"Say \"Hi\"", "I:/Regs/\"q\"/BTITEL.RGT", "AReg", "'", "", "", ""},
                                             {"Neu", "I:/Rock/Neu.RGT", "2", "TEXT", "", "", ""}}
            << QStringList{"Es wurden 2 Datensätze in Ihren Fundus übernommen."};
        // Declined: nothing is copied, but the rows of one path still share their tags.
        QTest::newRow("declined") << "gig" << false << QString() << zusammen << QStringList{};
    }
    void copyAllRows()
    {
        QFETCH(QString, kuerzel);
        QFETCH(bool, ja);
        QFETCH(QString, frage);
        QFETCH(QList<QStringList>, danach);
        QFETCH(QStringList, meldungen);

        Programm p;
        const QString db = p.program.databasePath();
        archivzeile(db, "Alt", "I:/Regs/Pop/Song.RGT", "|x|");
        archivzeile(db, "Zweit", "I:/Regs/Pop/Song.RGT", "|y|");
        QVERIFY(mitPlaylist(p, {{"Say \"Hi\"", "I:/", "Regs/", "\"q\"/", "BTITEL.RGT", "AReg", "'"},
                                {"Alt", "I:/", "Regs/", "Pop/", "Song.RGT", "0", "OFF"},
                                {"Neu", "I:/", "", "Rock/", "Neu.RGT", "2", "TEXT"}}));
        Form_Playlist_Fundus->Ed_sel_5->setText(kuerzel);
        Form_Playlist_Fundus->Pn_Hilfe_Fundus->show();
        Programm::zeileWaehlen(2);
        if (ja)
            p.program.dialogs.answerYes();
        else
            p.program.dialogs.answerNo();

        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();

        QVERIFY(Form_Playlist_Fundus->Pn_Hilfe_Fundus->isHidden());
        if (ja)
            QCOMPARE(p.program.dialogs.questions(), QStringList{frage});
        QCOMPARE(archiv(p), danach);
        QCOMPARE(p.program.dialogs.messages(), meldungen);
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(Programm::anzeige(), ja ? platform::clRed : platform::clGreen);
        if (ja) {
            for (const QStringList& z : archiv(p, "AF5, ATitel, APfad, AReg, AOpen"))
                QCOMPARE(z.at(0), "AF5_PL_Tab_" + z.mid(1).join(""));
            QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString("2"));
            QCOMPARE(FKey2->ProgressBar1->value(), FKey2->ProgressBar1->minimum());
            QCOMPARE(FKey2->ZQuery2->recNo(), 0);
        }
        // Both grids follow their queries again; the archive shows all rows by title.
        QVERIFY(!FKey2->ZQuery2->controlsDisabled() && !Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), danach.size());
        QCOMPARE(p.anzahl(), 3);
    }

    // An empty playlist: the question comes, and 0 rows are reported.
    void copyAllRowsOfAnEmptyPlaylist()
    {
        Programm p;
        QVERIFY(mitPlaylist(p, {}));
        p.program.dialogs.answerYes();
        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();
        QCOMPARE(p.program.dialogs.messages(), QStringList{"Es wurden 0 Datensätze in Ihren Fundus übernommen."});
        QCOMPARE(archivAnzahl(p), 0);
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
    }

    // A row that cannot be inserted ends the copy with an error naming it; the rows before it stay
    // in the archive with their keys, the rows after it are not copied.
    void copyAllRowsStopsAtAFailingRow()
    {
        Programm p;
        const QString db = p.program.databasePath();
        QVERIFY(testsupport::exec(db, "CREATE TRIGGER nein BEFORE INSERT ON PL_Tab WHEN NEW.ATitel = 'Kaputt' "
                                      "BEGIN SELECT RAISE(ABORT, 'Kaputt wird abgelehnt'); END")
                >= 0);
        QVERIFY(mitPlaylist(p, {{"Alpha", "I:/", "", "A/", "Alpha.RGT", "0", "OFF"},
                                {"Beta", "I:/", "", "A/", "Beta.RGT", "0", "OFF"},
                                {"Kaputt", "I:/", "", "A/", "Kaputt.RGT", "0", "OFF"},
                                {"Zeta", "I:/", "", "A/", "Zeta.RGT", "0", "OFF"}}));
        p.program.dialogs.answerYes();

        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();

        const QStringList fehler = p.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler.at(0).startsWith("Die Zeile 3 der Playliste (\"Kaputt\") konnte nicht in den Fundus kopiert "
                                         "werden.\r\nDie 2 zuvor kopierten Zeilen bleiben im Fundus"),
                 qPrintable(fehler.at(0)));
        QVERIFY2(fehler.at(0).contains("Kaputt wird abgelehnt"), qPrintable(fehler.at(0)));
        QVERIFY(p.program.dialogs.messages().isEmpty());
        QCOMPARE(archiv(p, "ATitel, AF5"),
                 (QList<QStringList>{{"Alpha", "AF5_PL_Tab_AlphaI:/A/Alpha.RGT0OFF"},
                                     {"Beta", "AF5_PL_Tab_BetaI:/A/Beta.RGT0OFF"}}));
        QVERIFY(!FKey2->ZQuery2->controlsDisabled() && !Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        QCOMPARE(shownTitles(), (QStringList{"Alpha", "Beta"}));
        // The connection is not left inside a transaction: a later copy goes through.
        testsupport::exec(db, "DROP TRIGGER nein");
        p.program.dialogs.clear();
        p.program.dialogs.answerYes();
        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();
        QCOMPARE(p.program.dialogs.messages(), QStringList{"Es wurden 2 Datensätze in Ihren Fundus übernommen."});
        QCOMPARE(archivAnzahl(p), 4);
    }

    // The failure message counts the rows that stayed: a copied row the duplicate removal takes
    // again (the archive already held it) is not among them.
    void copyAllRowsStopsAtAFailingRowCountsWhatStayed()
    {
        Programm p;
        const QString db = p.program.databasePath();
        QVERIFY(testsupport::exec(db, "CREATE TRIGGER nein BEFORE INSERT ON PL_Tab WHEN NEW.ATitel = 'Kaputt' "
                                      "BEGIN SELECT RAISE(ABORT, 'Kaputt wird abgelehnt'); END")
                >= 0);
        archivzeile(db, "Alpha", "I:/A/Alpha.RGT");
        QVERIFY(mitPlaylist(p, {{"Alpha", "I:/", "", "A/", "Alpha.RGT", "0", "OFF"},
                                {"Beta", "I:/", "", "A/", "Beta.RGT", "0", "OFF"},
                                {"Kaputt", "I:/", "", "A/", "Kaputt.RGT", "0", "OFF"}}));
        p.program.dialogs.answerYes();

        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();

        const QStringList fehler = p.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler.at(0).startsWith("Die Zeile 3 der Playliste (\"Kaputt\") konnte nicht in den Fundus kopiert "
                                         "werden.\r\nDie 1 zuvor kopierten Zeilen bleiben im Fundus"),
                 qPrintable(fehler.at(0)));
        QCOMPARE(archiv(p, "ATitel"), (QList<QStringList>{{"Alpha"}, {"Beta"}}));
    }

    // A merge of the rows sharing a path that fails after the copy: the copied rows stay (with their
    // keys, the duplicates gone), the count comes first, then the failure; no tag list is half merged.
    void copyAllRowsWhoseMergeFails()
    {
        Programm p;
        const QString db = p.program.databasePath();
        archivzeile(db, "Alt", "I:/Regs/Pop/Song.RGT", "|x|");
        archivzeile(db, "Zweit", "I:/Regs/Pop/Song.RGT", "|y|");
        QVERIFY(testsupport::exec(db, "CREATE TRIGGER nein BEFORE UPDATE OF AF1 ON PL_Tab "
                                      "BEGIN SELECT RAISE(ABORT, 'AF1 bleibt'); END")
                >= 0);
        QVERIFY(mitPlaylist(p, {{"Neu", "I:/", "Regs/", "Pop/", "Song.RGT", "2", "OFF"},
                                {"Alt", "I:/", "Regs/", "Pop/", "Song.RGT", "0", "OFF"},
                                {"Solo", "I:/", "", "Rock/", "Solo.RGT", "0", "OFF"}}));
        Form_Playlist_Fundus->Ed_sel_5->setText("k");
        p.program.dialogs.answerYes();

        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();

        QCOMPARE(p.program.dialogs.messages(), QStringList{"Es wurden 2 Datensätze in Ihren Fundus übernommen."});
        const QStringList fehler = p.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler.at(0).contains("AF1 bleibt"), qPrintable(fehler.at(0)));
        QCOMPARE(archiv(p, "ATitel, APfad, AF1"),
                 (QList<QStringList>{{"Alt", "I:/Regs/Pop/Song.RGT", "|x|"},
                                     {"Zweit", "I:/Regs/Pop/Song.RGT", "|y|"},
                                     {"Neu", "I:/Regs/Pop/Song.RGT", "|k|"},
                                     {"Solo", "I:/Rock/Solo.RGT", "|k|"}}));
        QVERIFY(!FKey2->ZQuery2->controlsDisabled() && !Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        QCOMPARE(shownTitles(), (QStringList{"Alt", "Neu", "Solo", "Zweit"}));
        QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString("2"));
    }

    // Remembering, showing and forgetting selections of archive rows, through the menu items.
    void rememberedSelection()
    {
        Programm p;
        const QString db = p.program.databasePath();
        const QString a = QString::number(archivzeile(db, "Anton", "I:/A.RGT", "|x|"));
        const QString b = QString::number(archivzeile(db, "Berta", "I:/B.RGT", "|x|"));
        archivzeile(db, "Cäsar", "I:/C.RGT", "|y|");
        archivzeile(db, "Dora", "I:/D.RGT");
        QVERIFY(mitPlaylist(p, {}));
        auto* fundus = Form_Playlist_Fundus;

        // Nothing remembered yet: no row.
        eintrag("MN_gemerkte_Selektion_zeigen_F10")->trigger();
        QCOMPARE(shownTitles(), QStringList{});

        fundus->Suchen_in_AF1_Fundus("x");
        fundus->ZQuery1->last();
        eintrag("Mn_Sel__merken_F9")->trigger();
        QCOMPARE(unit_Playlist_Fundus::Gemerkte_Selektion, "99999998999," + a + "," + b);
        QCOMPARE(p.program.dialogs.messages(), QStringList{kGemerkt});
        // The view stays, its first row current.
        QCOMPARE(shownTitles(), (QStringList{"Anton", "Berta"}));
        QCOMPARE(fundus->ZQuery1->recNo(), 0);

        eintrag("Mn_Sel__merken_F9")->trigger(); // the same view again
        fundus->Suchen_in_AF1_Fundus("y");
        eintrag("Mn_Sel__merken_F9")->trigger();
        fundus->Suchen_in_AF1_Fundus("gibtsnicht");
        eintrag("Mn_Sel__merken_F9")->trigger(); // only the sentinel
        QVERIFY(unit_Playlist_Fundus::Gemerkte_Selektion.endsWith(",99999998999"));

        eintrag("MN_gemerkte_Selektion_zeigen_F10")->trigger();
        QCOMPARE(shownTitles(), (QStringList{"Anton", "Berta", "Cäsar"}));

        p.program.dialogs.clear();
        eintrag("MN_gemerkte_Selektion_loeschen_F11")->trigger();
        QCOMPARE(p.program.dialogs.messages(), QStringList{kVergessen});
        QVERIFY(unit_Playlist_Fundus::Gemerkte_Selektion.isEmpty());
        QCOMPARE(shownTitles(), (QStringList{"Anton", "Berta", "Cäsar"})); // the view stays
        eintrag("MN_gemerkte_Selektion_zeigen_F10")->trigger();
        QCOMPARE(shownTitles(), QStringList{});
        QCOMPARE(archivAnzahl(p), 4);
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
    }

    // After a key or mouse release in the playlist grid: the notice for a row whose path the
    // archive lacks, or the archive on the first row with the title found by the path.
    void playlistRowInTheArchive()
    {
        Programm p;
        const QString db = p.program.databasePath();
        archivzeile(db, "Im Fundus", "I:/Regs/Da.RGT");
        archivzeile(db, "Zebra", "I:/Regs/Zebra.RGT");
        QVERIFY(mitPlaylist(p, {{"Anderer Titel", "I:/", "", "Regs/", "Da.RGT", "5", "TEXT"},
                                {"Fehlt", "I:/", "", "Regs/", "Fehlt.RGT", "0", "OFF"}}));
        auto* hinweis = FKey2->Lb_DS_noch_nicht_im_Fundus;
        QVERIFY(hinweis->isHidden());

        Programm::zeileWaehlen(1);
        QTest::keyRelease(FKey2->DBGrid1, Qt::Key_Down);
        QVERIFY(!hinweis->isHidden());

        Form_Playlist_Fundus->ZQuery1->last();
        const QPoint mitte = FKey2->DBGrid1->visualRect(FKey2->DataSource2->index(0, 3)).center();
        QTest::mouseClick(FKey2->DBGrid1->viewport(), Qt::RightButton, {}, mitte);
        QCOMPARE(Programm::aktuell(), QString("Anderer Titel"));
        QVERIFY(hinweis->isHidden());
        QCOMPARE(archiveCurrent(), QString("Im Fundus"));
        QCOMPARE(Form_Playlist_Fundus->DBGrid_Fundus->currentIndex().column(), 1);

        // An empty playlist: the notice goes, the archive shows all rows from the first.
        hinweis->show();
        FKey2->Bt_PL_Liste_leeren->click();
        Form_Playlist_Fundus->ZQuery1->last();
        QTest::keyRelease(FKey2->DBGrid1, Qt::Key_A);
        QVERIFY(hinweis->isHidden());
        QCOMPARE(archiveCurrent(), QString("Im Fundus"));
        QCOMPARE(shownTitles(), (QStringList{"Im Fundus", "Zebra"}));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // The archive asks the playlist to show its current title.
    void playlistFollowsTheArchive()
    {
        Programm p;
        const QString db = p.program.databasePath();
        archivzeile(db, "Beta", "I:/B.RGT");
        archivzeile(db, "Nicht drin", "I:/N.RGT");
        QVERIFY(mitPlaylist(p, {{"Alpha", "I:/", "", "A/", "A.RGT", "0", "OFF"},
                                {"Beta", "I:/", "", "A/", "B.RGT", "0", "OFF"},
                                {"Gamma", "I:/", "", "A/", "G.RGT", "0", "OFF"}}));
        FKey2->DBGrid1->setCurrentIndex(FKey2->DataSource2->index(0, 5));
        Form_Playlist_Fundus->ZQuery1->locate("ATitel", "Beta");
        FKey2->Zeile_in_der_Playlist_anspringen();
        QCOMPARE(Programm::aktuell(), QString("Beta"));
        QCOMPARE(FKey2->DBGrid1->currentIndex().column(), 2);

        Form_Playlist_Fundus->ZQuery1->locate("ATitel", "Nicht drin");
        FKey2->Zeile_in_der_Playlist_anspringen();
        QCOMPARE(Programm::aktuell(), QString("Beta"));
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("ATitel"), QString("Nicht drin"));
        QVERIFY(p.program.dialogs.shown().isEmpty());
    }

    // The menu: its items in order, with their captions; separators as "-".
    void functionKeyMenu()
    {
        Programm p;
        QVERIFY(p.starten());
        QStringList oben;
        for (QAction* a : FKey2->Popup_FunktTasten->actions())
            oben << (a->isSeparator() ? "-" : a->menu() ? "> " + a->text() : a->objectName() + " " + a->text());
        const QStringList erwartet{
            "> Weitere Funktionen",
            "MN_HAndbuch_F1 [F1] Handbuch",
            "MN_in_den_Fundus_F2 [F2] Zeile von der Playliste in den Fundus kopieren",
            "MN_Zeile_in_PLayList_F3 [F3] Zeile vom Fundus in die Playliste",
            "-",
            "MN_SelKuerzel_in_Fundus_F4 [F4] Selektionskürzel in die aktuelle Funduszeile eingeben",
            "MN_SelKuerzel_in_Selektion_F5 [F5] Selektionskürzel in die aktuell aufgerufene Fundus-Selektion eingeben",
            "-",
            "MN_in_Merkfeld_F6 [F6]  Inhalt des aktuellen Selektionsfeldes in das Merkfeld schreiben",
            "MN__von_Merkfeld_zu_Funduszeile_F7 [F7] Selektionskürzel vom Merkfeld in den aktuellen DS eintragen",
            "MN__von_Merkfeld_zu_Selektion_F8 [F8] Selektionskürzel vom Merkfeld in alle Datensätze der aktuellen "
            "Selektion",
            "-",
            "Mn_Sel__merken_F9 [F9]   Selektion merken",
            "MN_gemerkte_Selektion_zeigen_F10 [F10] gemerkte Selektion zeigen",
            "MN_gemerkte_Selektion_loeschen_F11 [F11] gemerkte Selektion löschen (Daten bleiben erhalten!)",
            "-",
            "MN_Tooltips_F12 [F12] Eingabe Selektionskürzel",
            "-",
            "Mn_logische_Suche [Ctrl + F1]   Fenster \"logische Suche\" zeigen",
            "MN_DS_Anzeige [Ctrl + F2]   Fundus-Datensatz Anzeige de-/aktivieren   ",
            "MN_Alle_mit_Fundus_Anzeigen [Ctrl + F3]   Alle Funduszeilen mit Selektionskürzel zeigen",
            "MN_Leeren_Fundus_Anzeigen [Ctrl + F4]   Alle Funduszeilen ohne Selektionskürzel zeigen",
            "Mn_Check_Kuerzel [Ctrl + F9]   Sortieren und Check aller Selektionskürzel",
            "Mn_Export_Fundus [Ctrl + F10]  Fundus-Datenbank als Textfile exportieren",
            "MN__Tool_an_aus [Ctrl + F12] Tooltips an/aus",
            "-",
        };
        QCOMPARE(oben, erwartet);
        QStringList weitere;
        for (QAction* a : FKey2->Popup_FunktTasten->actions().at(0)->menu()->actions())
            weitere << a->objectName() + " " + a->text();
        QCOMPARE(weitere, (QStringList{"MN_Pos_alles_zeigen [Pos]    Fundus: Alle Datensätze zeigen, sortiert nach Titel",
                                       "Mn_Alphabet_Datenregister Alphabetische Ordnerstruktur erstellen"}));
        // The items whose keys work through the key dispatcher alone show disabled, with their captions.
        const QStringList nurTasten{"MN_SelKuerzel_in_Fundus_F4", "MN_SelKuerzel_in_Selektion_F5", "MN_DS_Anzeige"};
        for (QAction* a : FKey2->Popup_FunktTasten->findChildren<QAction*>())
            QVERIFY2(a->isEnabled() != nurTasten.contains(a->objectName()), qPrintable(a->objectName()));
    }

    // Both "Funktionstasten" buttons open the menu: the main window's on a click and as its
    // context menu, the archive window's on a click and when the mouse comes over it.
    void functionKeyButtons()
    {
        Programm p;
        QVERIFY(mitPlaylist(p, {}));
        QMenu* menue = FKey2->Popup_FunktTasten;
        const auto geoeffnet = [menue] {
            const bool offen = menue->isVisible();
            menue->hide();
            return offen;
        };
        QTest::mouseClick(FKey2->Bt_Funktionstasten, Qt::LeftButton);
        QVERIFY(geoeffnet());
        emit FKey2->Bt_Funktionstasten->customContextMenuRequested(QPoint(3, 3));
        QVERIFY(geoeffnet());

        QPushButton* knopf = Form_Playlist_Fundus->Bt_Funktionstasten;
        QTest::mouseClick(knopf, Qt::LeftButton);
        QVERIFY(geoeffnet());
        QEnterEvent hinein(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(knopf, &hinein);
        QVERIFY(geoeffnet());
        QVERIFY(p.program.dialogs.shown().isEmpty());
    }

    // Items that run a routine of their own or of the windows already there, and the items that do nothing.
    void menuItemsReachTheirRoutines()
    {
        Programm p;
        const QString db = p.program.databasePath();
        archivzeile(db, "Mit", "I:/M.RGT", "|t|");
        archivzeile(db, "Ohne", "I:/O.RGT");
        QVERIFY(mitPlaylist(p, {}));
        auto* fundus = Form_Playlist_Fundus;
        const auto unveraendert = [&] { return archiv(p); };
        const QList<QStringList> archivVorher = unveraendert();

        fundus->Suchen_in_AF1_Fundus("t");
        eintrag("MN_Pos_alles_zeigen")->trigger();
        QCOMPARE(shownTitles(), (QStringList{"Mit", "Ohne"}));

        eintrag("MN_Alle_mit_Fundus_Anzeigen")->trigger();
        QCOMPARE(shownTitles(), QStringList{"Mit"});

        globl::Sprache = "de";
        eintrag("MN_HAndbuch_F1")->trigger();
        QCOMPARE(p.program.desktop.opened, QStringList{p.program.path("Kadenzo_StepbyStep.pdf")});

        QVERIFY(Form2->isHidden());
        eintrag("Mn_logische_Suche")->trigger();
        QVERIFY(Form2->isVisible());

        const bool an = platform::hintsEnabled();
        eintrag("MN__Tool_an_aus")->trigger();
        QCOMPARE(platform::hintsEnabled(), !an);

        // Items without an action.
        for (const char* name : {"MN_SelKuerzel_in_Fundus_F4", "MN_SelKuerzel_in_Selektion_F5", "MN_DS_Anzeige"})
            eintrag(name)->trigger();
        QCOMPARE(shownTitles(), QStringList{"Mit"});
        QCOMPARE(unveraendert(), archivVorher);
        QVERIFY(p.program.dialogs.shown().isEmpty());
    }

    // Items that hand on to the archive's tag editing, views, hand-over and export.
    void menuItemsReachTheArchiveRoutines()
    {
        Programm p;
        const QString db = p.program.databasePath();
        archivzeile(db, "Mit", "I:/M.RGT", "|t|s|");
        archivzeile(db, "Ohne", "I:/O.RGT");
        QVERIFY(mitPlaylist(p, {}));
        auto* fundus = Form_Playlist_Fundus;
        auto& dialoge = p.program.dialogs;

        // F3: the archive's current row into the playlist.
        fundus->ZQuery1->locate("ATitel", "Mit");
        eintrag("MN_Zeile_in_PLayList_F3")->trigger();
        QCOMPARE(p.pl1("BTITEL"), QList<QStringList>{{"Mit"}});

        // F6: the current row's tags into the memo line.
        fundus->ZQuery1->locate("ATitel", "Mit");
        eintrag("MN_in_Merkfeld_F6")->trigger();
        QCOMPARE(fundus->Ed_Laste_Select->text(), QString("|t|s|"));

        // F7: the memo line into the current row; F8: into the shown rows.
        fundus->Ed_Laste_Select->setText("|neu|");
        fundus->DB_Alle_zeigen_Sort_Titel(1);
        fundus->ZQuery1->locate("ATitel", "Ohne");
        dialoge.answerYes();
        eintrag("MN__von_Merkfeld_zu_Funduszeile_F7")->trigger();
        QCOMPARE(archiv(p, "ATitel, AF1"), (QList<QStringList>{{"Mit", "|t|s|"}, {"Ohne", "|neu|"}}));
        fundus->Ed_Laste_Select->setText("|acht|");
        fundus->AF1_Schnellsuche("t", 0);
        dialoge.answerYes();
        eintrag("MN__von_Merkfeld_zu_Selektion_F8")->trigger();
        QCOMPARE(archiv(p, "ATitel, AF1"), (QList<QStringList>{{"Mit", "|acht|"}, {"Ohne", "|neu|"}}));

        // Ctrl+F4: the rows without tags; Ctrl+F9: the tags of every row sorted.
        testsupport::exec(db, "UPDATE PL_Tab SET AF1 = '' WHERE ATitel = 'Ohne'");
        testsupport::exec(db, "UPDATE PL_Tab SET AF1 = '|b|a|' WHERE ATitel = 'Mit'");
        eintrag("MN_Leeren_Fundus_Anzeigen")->trigger();
        QCOMPARE(shownTitles(), QStringList{"Ohne"});
        eintrag("Mn_Check_Kuerzel")->trigger();
        QCOMPARE(archiv(p, "AF1").at(0).at(0), QString("|a|b|"));

        // Ctrl+F10: the shown rows as a text file in the archive folder.
        fundus->DB_Alle_zeigen_Sort_Titel(1);
        eintrag("Mn_Export_Fundus")->trigger();
        const QStringList export_ =
            p.program.archiveFolderFiles("Fundus_in_Textform_*.txt");
        QCOMPARE(export_.size(), 1);

        // F12: the focus to the tag field, after the reminder.
        dialoge.clear();
        eintrag("MN_Tooltips_F12")->trigger();
        QCOMPARE(dialoge.messages(), QStringList{"Bitte legen Sie erst ein Selektionskürzel fest!"});
        QVERIFY2(dialoge.unexpected().isEmpty() && dialoge.errors().isEmpty(), qPrintable(p.probleme()));
    }

    // Function keys pressed anywhere in the main window reach the archive's dispatcher before the
    // focused control, which never sees a handled key; other keys reach the control as usual.
    void mainWindowKeysDriveTheArchive()
    {
        Programm p;
        const QString db = p.program.databasePath();
        const QString a = QString::number(archivzeile(db, "Anton", "I:/A.RGT", "|x|"));
        archivzeile(db, "Berta", "I:/B.RGT");
        QVERIFY(mitPlaylist(p, {{"Neu", "I:/", "", "A/", "Neu.RGT", "0", "OFF"}}));
        auto& dialoge = p.program.dialogs;

        Form_Playlist_Fundus->Suchen_in_AF1_Fundus("x");
        QTest::keyClick(FKey2->DBGrid1, Qt::Key_F9);
        QCOMPARE(unit_Playlist_Fundus::Gemerkte_Selektion, "99999998999," + a);
        QCOMPARE(dialoge.messages(), QStringList{kGemerkt});

        // F2 in the title field of the row editor: the row goes into the archive, the field stays as it was.
        QTest::keyClick(FKey2->Ed_Titel_n, Qt::Key_F2);
        QCOMPARE(archiv(p, "ATitel"), (QList<QStringList>{{"Anton"}, {"Berta"}, {"Neu"}}));
        QCOMPARE(FKey2->Ed_Titel_n->text(), QString("Neu"));
        // Home shows all rows by title again; a letter is typed as usual.
        Form_Playlist_Fundus->Suchen_in_AF1_Fundus("x");
        QTest::keyClick(FKey2->Ed_Titel_n, Qt::Key_Home);
        QCOMPARE(shownTitles(), (QStringList{"Anton", "Berta", "Neu"}));
        QTest::keyClick(FKey2->Ed_Titel_n, Qt::Key_Z);
        QCOMPARE(FKey2->Ed_Titel_n->text(), QString("Neuz"));
        // Ctrl+F12 switches the tooltips from the main window too.
        const bool an = platform::hintsEnabled();
        QTest::keyClick(FKey2->DBGrid1, Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(platform::hintsEnabled(), !an);
        QVERIFY2(dialoge.unexpected().isEmpty() && dialoge.errors().isEmpty(), qPrintable(p.probleme()));
    }

    // "Weitere Funktionen": the alphabetical register in a folder the user chooses.
    void menuItemBuildsTheAlphabeticalFolders()
    {
        Programm p;
        QVERIFY(p.starten());
        QTemporaryDir ziel;
        p.program.dialogs.answerFolder(ziel.path());
        eintrag("Mn_Alphabet_Datenregister")->trigger();
        QStringList ordner = QDir(ziel.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(ordner.size(), 27);
        QVERIFY(ordner.contains("0") && ordner.contains("A") && ordner.contains("Z"));
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
    }

    // Before the archive window has opened the database, the commands do nothing.
    void nothingBeforeTheDatabaseIsOpen()
    {
        Programm p;
        QVERIFY(p.starten());
        QVERIFY(!Form_Playlist_Fundus->ZConnection1->isOpen());
        FKey2->Bt_DS_in_den_Fundus_n->click();
        FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();
        for (const char* name : {"MN_Pos_alles_zeigen", "MN_in_den_Fundus_F2", "MN_Zeile_in_PLayList_F3",
                                 "MN_in_Merkfeld_F6", "MN__von_Merkfeld_zu_Funduszeile_F7",
                                 "MN__von_Merkfeld_zu_Selektion_F8", "Mn_Sel__merken_F9", "MN_gemerkte_Selektion_zeigen_F10",
                                 "MN_gemerkte_Selektion_loeschen_F11", "MN_Tooltips_F12", "MN_Alle_mit_Fundus_Anzeigen",
                                 "MN_Leeren_Fundus_Anzeigen", "Mn_Check_Kuerzel", "Mn_Export_Fundus"})
            eintrag(name)->trigger();
        QTest::keyRelease(FKey2->DBGrid1, Qt::Key_Down);
        FKey2->Zeile_in_der_Playlist_anspringen();
        QVERIFY2(p.program.dialogs.shown().isEmpty(), qPrintable(p.probleme()));
        QVERIFY(unit_Playlist_Fundus::Gemerkte_Selektion.isEmpty());
        QVERIFY(FKey2->Lb_DS_noch_nicht_im_Fundus->isHidden());
    }

    // The mouse coming into the main window hides the archive's help panel.
    void mouseEnteringTheMainWindowHidesTheArchiveHelp()
    {
        Programm p;
        QVERIFY(mitPlaylist(p, {}));
        Form_Playlist_Fundus->Pn_Hilfe_Fundus->show();
        QEnterEvent hinein(QPointF(5, 5), QPointF(5, 5), QPointF(50, 50));
        QApplication::sendEvent(FKey2, &hinein);
        QVERIFY(Form_Playlist_Fundus->Pn_Hilfe_Fundus->isHidden());
    }
};

QTEST_MAIN(TstFundusBefehle)
#include "tst_fundus_befehle.moc"
#include "widgets/datasetmodel.h"
