// Order of playlist rows: the views, renumbering, moving, locating, deleting,
// the record counter's colour, and the title clean-up over all rows.
#include "tests/support/playlist_testhilfe.h"

#include <QLabel>
#include <QProgressBar>

using playlisttest::Programm;
using playlisttest::tsv;
using testsupport::textColor;

namespace {

// Five rows whose orders by sort number, title and registration-bank folder all differ.
const QStringList kZeilen{
    "delta\tI:/R/b-Bank/d.RGT\t0\tOFF", // 00001
    "Bravo\tI:/R/A-Bank/b.RGT\t0\tOFF", // 00002
    "echo\tI:/R/a-Bank/e.RGT\t0\tOFF",  // 00003
    "Alpha\tI:/R/C-Bank/a.RGT\t0\tOFF", // 00004
    "charlie\tI:/b-Bank/c.RGT\t0\tOFF", // 00005
};

} // namespace

// Qt Test runs each private slot as one test function. Each test builds its own Programm, drives
// the playlist form through the global FKey2 and the Key2 statics, and reads results back:
// raster() gives the shown titles or a named column, pl1() gives the table's rows, and anzeige()
// gives the indicator colour.
class TstPlaylistOrdnung : public QObject {
    Q_OBJECT

    // A started program with the five rows loaded.
    bool fuenfZeilen(Programm& p)
    {
        // A failed start returns at once, so the caller's QVERIFY stops the test before the form
        // is touched.
        if (!p.starten())
            return false;
        // The TSV text is written to fuenf.tsv in the standard folder, and that written file is
        // then loaded.
        p.laden(p.schreiben(p.standard("fuenf.tsv"), tsv(kZeilen)));
        // Both checks matter. Five rows show that every line was read, and an empty probleme()
        // shows that nothing was reported during start or load.
        return p.anzahl() == 5 && p.probleme().isEmpty();
    }

    // Sends a real left click through the widget's mouse events. The Lb_ and LB_ view controls are
    // clicked this way, while buttons are pressed with click().
    static void klicken(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

private slots:
    // Each data row names a control by its objectName and gives the title order the grid must show
    // after that control is clicked.
    void views_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("titel");
        const QStringList nachNummer{"delta", "Bravo", "echo", "Alpha", "charlie"};
        const QStringList nachTitel{"Alpha", "Bravo", "charlie", "delta", "echo"};
        // By bank without regard to case, then by title ascending in both directions.
        const QStringList nachBankAuf{"Bravo", "echo", "charlie", "delta", "Alpha"};
        // Worked through the data: case-insensitively, the A and a banks hold Bravo and echo, the
        // b banks hold charlie and delta, and C holds Alpha. Ascending gives Bravo, echo, charlie,
        // delta, Alpha. Descending reverses only the banks and keeps titles ascending inside each
        // bank, which gives Alpha, charlie, delta, Bravo, echo.
        const QStringList nachBankAb{"Alpha", "charlie", "delta", "Bravo", "echo"};
        // The descending views are exact reversals of their ascending lists, so they are built by
        // copying and reversing rather than spelled out.
        QStringList rueckwaerts = nachNummer;
        std::reverse(rueckwaerts.begin(), rueckwaerts.end());
        QStringList titelAb = nachTitel;
        std::reverse(titelAb.begin(), titelAb.end());
        QTest::newRow("BtSort_a_nach_LfdNr") << "BtSort_a_nach_LfdNr" << nachNummer;
        QTest::newRow("Lb_UP_PL_Zaehler") << "Lb_UP_PL_Zaehler" << nachNummer;
        QTest::newRow("LB_Down_PL_Zaehler") << "LB_Down_PL_Zaehler" << rueckwaerts;
        QTest::newRow("BtSort_a_nach_Titel") << "BtSort_a_nach_Titel" << nachTitel;
        QTest::newRow("Lb_UP_PL_Titel") << "Lb_UP_PL_Titel" << nachTitel;
        QTest::newRow("LB_Down_PL_Titel") << "LB_Down_PL_Titel" << titelAb;
        QTest::newRow("BtSort_nach_BRegBK") << "BtSort_nach_BRegBK" << nachBankAuf;
        QTest::newRow("Lb_UP1") << "Lb_UP1" << nachBankAuf;
        QTest::newRow("LB_Down1") << "LB_Down1" << nachBankAb;
    }
    void views()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, titel);
        Programm p;
        QVERIFY(fuenfZeilen(p));
        // Start from another view so that every control has to change it.
        FKey2->PL1_sortieren_b(2);
        // findChild looks the control up by the objectName from the data row. A misspelt name
        // gives null and fails here rather than crashing on the click.
        auto* w = FKey2->findChild<QWidget*>(control);
        QVERIFY(w);
        klicken(w);
        QCOMPARE(Programm::raster(), titel);
        // Every view change leaves the first row current and the indicator green, since changing
        // the view alters no data.
        QCOMPARE(FKey2->ZQuery2->recNo(), 0);
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QVERIFY(p.probleme().isEmpty());
    }

    void renumberingFixesTheShownOrder()
    {
        Programm p;
        QVERIFY(fuenfZeilen(p));
        klicken(FKey2->LB_Down_PL_Titel);
        const QStringList gezeigt = Programm::raster();
        FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click();
        QCOMPARE(Programm::raster(), gezeigt);
        // The numbers are zero-padded to five digits because the query sorts BSORT as text. With
        // the padding, 00002 sorts before 00010 just as 2 comes before 10.
        QCOMPARE(Programm::raster("BSORT"), (QStringList{"00001", "00002", "00003", "00004", "00005"}));
        QCOMPARE(FKey2->ZQuery2->sql(), QString("SELECT * FROM PL1\nORDER BY UPPER(BSORT) \nASC"));
        // The counter ends at the number of rows renumbered. Renumbering is a change, so the
        // indicator turns red.
        QCOMPARE(Key2::Sortierzaehler, 5);
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QCOMPARE(textColor(FKey2->Lb_Zaehler_Fortschritt), platform::toQColor(platform::clBlue));
        QVERIFY(p.probleme().isEmpty());
    }

    void renumbering23RowsThenAppending()
    {
        Programm p;
        QVERIFY(p.starten());
        QStringList zeilen;
        // Two-digit padding (Titel 05) makes the title order equal the number order. Writing the
        // rows from 23 down means the file order and the title order are opposites.
        for (int i = 23; i >= 1; --i)
            zeilen << QString("Titel %1\tI:/R/P/%1.RGT\t0\tOFF").arg(i, 2, 10, QChar('0'));
        p.laden(p.schreiben(p.standard("z.tsv"), tsv(zeilen)));
        FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click(); // the file's order
        klicken(FKey2->Lb_UP_PL_Titel);
        FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click();
        QCOMPARE(Key2::Sortierzaehler, 23);
        QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString("20"));
        QCOMPARE(Programm::raster().first(), QString("Titel 01"));
        // After renumbering in the ascending title view, Titel 01 holds 00001 and is the current
        // row.
        QCOMPARE(Programm::aktuell("BSORT"), QString("00001"));

        p.laden(p.schreiben(p.standard("neu.tsv"), tsv({"Neu\tI:/R/P/neu.RGT\t0\tOFF"})));
        QCOMPARE(Programm::raster().last(), QString("Neu"));
        // A row appended by a later load continues from the counter, so the 24th row gets 23 + 1 =
        // 00024 and shows last in number order.
        QCOMPARE(Programm::raster("BSORT").last(), QString("00024"));
    }

    void renumberingAnEmptyPlaylist()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        // The counter is set to a non-zero value first, so the check can see that renumbering no
        // rows resets it to 0.
        Key2::Sortierzaehler = 17;
        FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click();
        QCOMPARE(Key2::Sortierzaehler, 0);
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QVERIFY(p.probleme().isEmpty());
    }

    void movingRows()
    {
        Programm p;
        QVERIFY(fuenfZeilen(p));
        // Third row up: it changes places with the second, and stays current.
        FKey2->ZQuery2->setRecNo(2);
        // Row numbers are zero-based, so recNo 2 is echo, the third row in number order.
        FKey2->Bt_Sortierung_nach_oben->click();
        QCOMPARE(Programm::raster(), (QStringList{"delta", "echo", "Bravo", "Alpha", "charlie"}));
        QCOMPARE(Programm::aktuell(), QString("echo"));
        // Moving swaps the two rows' BSORT values, so echo takes Bravo's 00002 and Bravo takes
        // 00003.
        QCOMPARE(Programm::aktuell("BSORT"), QString("00002"));
        QCOMPARE(FKey2->DBGrid1->currentIndex().row(), 1);
        // And down again, twice.
        FKey2->Bt_Sortierung_nach_unten->click();
        FKey2->Bt_Sortierung_nach_unten->click();
        // Two steps down take echo from second place past Bravo and then Alpha, landing fourth.
        QCOMPARE(Programm::raster(), (QStringList{"delta", "Bravo", "Alpha", "echo", "charlie"}));
        QCOMPARE(Programm::aktuell(), QString("echo"));
        // Moving leaves the indicator as it was.
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QVERIFY(p.probleme().isEmpty());
    }

    void movingAtTheEnds()
    {
        Programm p;
        QVERIFY(fuenfZeilen(p));
        // PL1_Id and BSORT are snapshotted first, so the later comparisons can prove the moves at
        // the ends changed no number.
        const QList<QStringList> vorher = p.pl1("PL1_Id, BSORT");
        klicken(FKey2->Lb_UP_PL_Titel);
        FKey2->ZQuery2->first(); // Alpha in the title view
        FKey2->Bt_Sortierung_nach_oben->click();
        QCOMPARE(p.pl1("PL1_Id, BSORT"), vorher);
        // Even though nothing moved, the query has switched back to number order.
        QCOMPARE(FKey2->ZQuery2->sql(), QString("SELECT * FROM PL1\nORDER BY UPPER(BSORT) \nASC"));
        QCOMPARE(Programm::aktuell(), QString("Alpha"));

        // After the view switch, the last row in number order is charlie with 00005.
        FKey2->ZQuery2->last();
        FKey2->Bt_Sortierung_nach_unten->click();
        QCOMPARE(p.pl1("PL1_Id, BSORT"), vorher);
        QCOMPARE(Programm::aktuell(), QString("charlie"));
        QVERIFY(p.probleme().isEmpty());
    }

    void movingOneRowOrNone()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        FKey2->Bt_Sortierung_nach_oben->click();
        FKey2->Bt_Sortierung_nach_unten->click();
        FKey2->Bt_PL_einlesen->click();
        p.laden(p.schreiben(p.standard("eins.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        FKey2->Bt_Sortierung_nach_unten->click();
        // A single row moved down keeps 00001.
        QCOMPARE(p.pl1("BSORT"), QList<QStringList>{{"00001"}});
        QVERIFY(p.probleme().isEmpty());
    }

    void gridKeysWithShiftOrCtrl()
    {
        Programm p;
        QVERIFY(fuenfZeilen(p));
        // Ctrl+Up in the title view swaps with the row above in that view.
        klicken(FKey2->Lb_UP_PL_Titel);
        FKey2->ZQuery2->setRecNo(2); // charlie, below Bravo
        QTest::keyClick(FKey2->DBGrid1, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(FKey2->ZQuery2->sql(), QString("SELECT * FROM PL1\nORDER BY UPPER(BSORT) \nASC"));
        // Worked swap: by number the rows were delta 1, Bravo 2, echo 3, Alpha 4, charlie 5.
        // Ctrl+Up on charlie trades numbers with Bravo, the row above it in the title view, which
        // gives delta, charlie, echo, Alpha, Bravo.
        QCOMPARE(Programm::raster(), (QStringList{"delta", "charlie", "echo", "Alpha", "Bravo"}));
        QCOMPARE(Programm::aktuell(), QString("charlie"));

        QTest::keyClick(FKey2->DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
        // Shift+Down now moves in number order and trades charlie's 2 with echo's 3.
        QCOMPARE(Programm::raster(), (QStringList{"delta", "echo", "charlie", "Alpha", "Bravo"}));
        QCOMPARE(Programm::aktuell(), QString("charlie"));

        // Other keys with Ctrl or Shift do nothing.
        const QList<QStringList> vorher = p.pl1("PL1_Id, BSORT");
        // Ctrl+End and Shift+PageDown must move neither the current row nor any number.
        QTest::keyClick(FKey2->DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(FKey2->DBGrid1, Qt::Key_PageDown, Qt::ShiftModifier);
        QCOMPARE(Programm::aktuell(), QString("charlie"));
        QCOMPARE(p.pl1("PL1_Id, BSORT"), vorher);

        // Without them the grid moves as usual.
        FKey2->DBGrid1->setFocus();
        // A plain Down goes from charlie to the next row in number order, which is Alpha, and
        // renumbers nothing.
        QTest::keyClick(FKey2->DBGrid1, Qt::Key_Down);
        QCOMPARE(Programm::aktuell(), QString("Alpha"));
        QCOMPARE(p.pl1("PL1_Id, BSORT"), vorher);

        // Typed letters and digits move nothing: the grid is no search field.
        FKey2->DataSource2->setCurrentColumn(2);
        QTest::keyClicks(FKey2->DBGrid1, "de");
        QCOMPARE(Programm::aktuell(), QString("Alpha"));
        FKey2->DataSource2->setCurrentColumn(1);
        QTest::keyClicks(FKey2->DBGrid1, "0");
        QCOMPARE(Programm::aktuell(), QString("Alpha"));
        QVERIFY(p.probleme().isEmpty());
    }

    void locatingARow()
    {
        Programm p;
        QVERIFY(p.starten());
        QStringList zeilen;
        for (int i = 1; i <= 60; ++i)
            zeilen << QString("Titel %1\tI:/R/P/%1.RGT\t0\tOFF").arg(i, 2, 10, QChar('0'));
        p.laden(p.schreiben(p.standard("sechzig.tsv"), tsv(zeilen)));
        FKey2->ZuZeileTextspringen_Hauptfeld("Titel 40", "BTitel", 0);
        QCOMPARE(Programm::aktuell(), QString("Titel 40"));
        // Titel 40 is the fortieth row, so its zero-based grid row is 39. The intersection check
        // shows the grid scrolled it into view.
        QCOMPARE(FKey2->DBGrid1->currentIndex().row(), 39);
        const QRect sichtbar = FKey2->DBGrid1->viewport()->rect();
        QVERIFY(sichtbar.intersects(FKey2->DBGrid1->visualRect(FKey2->DBGrid1->currentIndex())));

        // Case counts; a row not found leaves the grid where it was.
        FKey2->ZuZeileTextspringen_Hauptfeld("titel 10", "BTITEL", 0);
        QCOMPARE(Programm::aktuell(), QString("Titel 40"));
        // valueAt reads the third row's PL1_Id without moving the cursor. Locating by that id must
        // then land on Titel 03.
        const QString id = FKey2->ZQuery2->valueAt(2, FKey2->ZQuery2->fieldIndex("PL1_Id")).toString();
        FKey2->ZuZeileTextspringen_Hauptfeld(id, "PL1_Id", 1);
        QCOMPARE(Programm::aktuell(), QString("Titel 03"));
        QVERIFY(p.probleme().isEmpty());
    }

    void locatingNothingSendsTheArchiveToItsFirstRow()
    {
        Programm p;
        QVERIFY(p.starten());
        testsupport::insertRow(p.program.databasePath(), "PL_Tab", {{"ATitel", "Eins"}, {"APfad", "I:/P/1.RGT"}});
        testsupport::insertRow(p.program.databasePath(), "PL_Tab", {{"ATitel", "Zwei"}, {"APfad", "I:/P/2.RGT"}});
        p.laden(p.schreiben(p.standard("a.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        // The two archive rows are inserted straight into the database file, so ZQuery1 must be
        // refreshed before it shows them.
        Form_Playlist_Fundus->ZQuery1->refresh();
        Form_Playlist_Fundus->ZQuery1->last();
        FKey2->ZuZeileTextspringen_Hauptfeld("gibt es nicht", "BTITEL", 0);
        // With two archive rows, last() sits at recNo 1. A failed search with last argument 0
        // leaves it at 1, while the same search with 1 brings it to 0.
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), 1);
        FKey2->ZuZeileTextspringen_Hauptfeld("gibt es nicht", "BTITEL", 1);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), 0);
        QVERIFY(p.probleme().isEmpty());
    }

    void deletingRows()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        // Deleting in an empty playlist changes nothing, so the indicator stays green.
        FKey2->Bt_Zeile_loeschen->click(); // nothing to delete
        QCOMPARE(Programm::anzeige(), platform::clGreen);

        FKey2->Bt_PL_einlesen->click();
        p.laden(p.schreiben(p.standard("zwei.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF", "B\tI:/P/B.RGT\t0\tOFF"})));
        // recNo 1 is B, the second of the two rows.
        FKey2->ZQuery2->setRecNo(1);
        FKey2->Bt_Zeile_loeschen->click();
        QCOMPARE(p.pl1("BTITEL"), QList<QStringList>{{"A"}});
        QCOMPARE(Programm::anzeige(), platform::clRed);
        FKey2->Pn_WarnungClick();
        FKey2->Bt_Zeile_loeschen->click();
        QCOMPARE(p.anzahl(), 0);
        // Deleting the last row empties both the table and the query.
        QCOMPARE(FKey2->ZQuery2->recordCount(), 0);
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QVERIFY(p.probleme().isEmpty());
    }

    void counterColourAbove2500Rows()
    {
        Programm p;
        QVERIFY(p.starten());
        QStringList zeilen;
        // The titles are unpadded here because only the count matters, not the order.
        for (int i = 1; i <= 2500; ++i)
            zeilen << QString("Titel %1\tI:/R/P/%1.RGT\t0\tOFF").arg(i);
        p.laden(p.schreiben(p.standard("voll.tsv"), tsv(zeilen)));
        QCOMPARE(p.anzahl(), 2500);
        const QColor blau = platform::toQColor(platform::clBlue);
        const QColor rot = platform::toQColor(platform::clRed);
        QCOMPARE(textColor(FKey2->Lb_Record_zaehler), blau);
        QCOMPARE(textColor(FKey2->Lb_Record_Text), blau);

        // Rows added: the text label marks the size; a load leaves the number itself blue.
        p.laden(p.schreiben(p.standard("zwei.tsv"), tsv({"Eine mehr\tI:/R/P/x.RGT\t0\tOFF", "Noch eine\tI:/R/P/y.RGT\t0\tOFF"})));
        QCOMPARE(p.anzahl(), 2502);
        QCOMPARE(textColor(FKey2->Lb_Record_Text), rot);
        QCOMPARE(textColor(FKey2->Lb_Record_zaehler), blau);

        FKey2->Bt_Zeile_loeschen->click();
        QCOMPARE(p.anzahl(), 2501);
        // Deleting one row leaves 2501, which is above 2500, so both labels turn red.
        QCOMPARE(textColor(FKey2->Lb_Record_zaehler), rot);
        QCOMPARE(textColor(FKey2->Lb_Record_Text), rot);

        FKey2->Bt_Zeile_loeschen->click();
        // One more deletion brings the count back to exactly 2500, and both labels return to blue.
        QCOMPARE(textColor(FKey2->Lb_Record_zaehler), blau);
        QCOMPARE(textColor(FKey2->Lb_Record_Text), blau);
        QVERIFY(p.probleme().isEmpty());
    }

    void numberingRemovalPanel()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.standard("n.tsv"), tsv({"01. Yesterday\tI:/P/Y.RGT\t0\tOFF", "Kurz 1\tI:/P/K.RGT\t0\tOFF",
                                                       "007-Bond Theme\tI:/P/B.RGT\t0\tOFF",
                                                       "Ohne Nummer\tI:/P/O.RGT\t0\tOFF"})));
        // The first row's XX3 key is kept from before the removal to prove the removal leaves keys
        // alone.
        const QStringList schluessel = p.pl1("XX3").value(0);
        // recNo 2 is 007-Bond Theme. It must still be current once its title loses the number.
        FKey2->ZQuery2->setRecNo(2);

        FKey2->Bt_Zaehler_entfernen->click();
        QVERIFY(FKey2->Pn_Zaeler_entfernen->isVisible());
        QCOMPARE(FKey2->Pn_Zaeler_entfernen->pos(), QPoint(264, 193));
        // Opening the panel already turns the indicator red, and cancelling keeps it red without
        // touching any title.
        QCOMPARE(Programm::anzeige(), platform::clRed);
        FKey2->Bt_Entfernen_abbrechen->click();
        QVERIFY(!FKey2->Pn_Zaeler_entfernen->isVisible());
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QCOMPARE(p.pl1("BTITEL").value(0), QStringList{"01. Yesterday"});

        FKey2->Pn_WarnungClick();
        FKey2->Bt_Zaehler_entfernen->click();
        FKey2->Bt_Nummerierung_entfernen->click();
        QVERIFY(!FKey2->Pn_Zaeler_entfernen->isVisible());
        // Only leading numbers go: 01. and 007- are removed, while Kurz 1, whose number ends the
        // title, stays as it was.
        QCOMPARE(p.pl1("BTITEL"), (QList<QStringList>{{"Yesterday"}, {"Kurz 1"}, {"Bond Theme"}, {"Ohne Nummer"}}));
        // Only the titles change; the keys stay until their next refresh.
        QCOMPARE(p.pl1("XX3").value(0), schluessel);
        QCOMPARE(Programm::aktuell(), QString("Bond Theme"));
        // The progress label counts all four rows, including the two whose titles did not change.
        QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString("4"));
        QCOMPARE(textColor(FKey2->Lb_Record_zaehler), platform::toQColor(platform::clBlue));
        QVERIFY(p.probleme().isEmpty());
    }
};

// QTEST_MAIN supplies main() and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstPlaylistOrdnung)
#include "tst_playlist_ordnung.moc"
