// Tag editing in archive rows: adding, deleting, clearing and sorting tags, the memo line,
// and the controls that start them. The statements over the tag column and their batches
// lie in store/fundus_tags.h; here the user is asked and the grid shows the result.
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "archive/kuerzel_eingabe.h"
#include "db/database.h"
#include "store/columns.h"
#include "store/fundus_tags.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/guard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>

namespace {

// An edit of tag lists while it runs: the wait cursor. After a failure the grid's query
// shows what the table now holds.
class Bearbeitung {
public:
    // The dataset is handed to the RefreshOnFailure member; the wait cursor set here stays up
    // until the destructor, so a scope holding one object shows the cursor exactly as long as the
    // store call inside it.
    explicit Bearbeitung(platform::Dataset* ansicht) : m_nachFehler(ansicht)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Qt keeps override cursors on a stack; this single restore pops the one push of the
    // constructor, also when the store call throws, because the destructor runs while unwinding.
    ~Bearbeitung() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop a cursor pushed by other code, so
    // copying is ruled out.
    Bearbeitung(const Bearbeitung&) = delete;
    Bearbeitung& operator=(const Bearbeitung&) = delete;

private:
    platform::RefreshOnFailure m_nachFehler;
};

// The grid does not follow its query until the end of the scope.
auto Anzeige_aussetzen(platform::Dataset* ansicht)
{
    // The grid stops following the query from here on; the returned guard turns it back on when it
    // leaves scope, unless the caller calls dismiss() and re-enables at a point of its own.
    ansicht->disableControls();
    // The guard must be held in a named variable: as a temporary it would run at the end of the
    // statement and re-enable the grid at once.
    return qScopeGuard([ansicht] { ansicht->enableControls(); });
}

} // namespace

// ---------------------------------------------------------------- the controls

void TForm_Playlist_Fundus::Kuerzel_Ereignisse_verbinden()
{
    using F = TForm_Playlist_Fundus;
    platform::bind(BT_Eingabe_in_Zeile, &QPushButton::clicked, this, &F::BT_Eingabe_in_ZeileClick);
    platform::bind(BT_Eingabe_in_Selektion, &QPushButton::clicked, this, &F::BT_Eingabe_in_SelektionClick);
    platform::bind(Bt_loe, &QPushButton::clicked, this, &F::Bt_loeClick);

    // The menu is built once and kept in the member that Bt_loeClick pops up, so this must run
    // before that button can be clicked.
    Popup_Sel_Feld_loeschen = Popup_Sel_Feld_loeschen_bauen(this);
}

void TForm_Playlist_Fundus::BT_Eingabe_in_ZeileClick()
{
    // With the query closed the id is empty; an empty id has no comma, so Neues_Kuerzel_in_AF1_nf
    // takes the single-row path.
    Neues_Kuerzel_in_AF1_nf(Ed_sel_5->text(), ZQuery1->isActive() ? ZQuery1->field(store::fundus::PLId) : QString());
}

void TForm_Playlist_Fundus::BT_Eingabe_in_SelektionClick()
{
    // Only its comma matters to Neues_Kuerzel_in_AF1_nf, which builds the list again after its
    // warning; with exactly one shown row there is no comma and that row is handled as a single
    // row.
    const QString liste = DS_Group_von_Fundus_Liste_bilden_als_String();
    Neues_Kuerzel_in_AF1_nf(Ed_sel_5->text(), liste);
}

void TForm_Playlist_Fundus::Bt_loeClick()
{
    Popup_Sel_Feld_loeschen->popup(QCursor::pos());
}

void TForm_Playlist_Fundus::MN_SelEintrag_loe_nur1_ZeileClick()
{
    Pattern_loeschen_nf(globl::Trimmen(Ed_sel_5->text()),
                        ZQuery1->isActive() ? ZQuery1->field(store::fundus::PLId) : QString());
}

void TForm_Playlist_Fundus::MN_SelEintrag_loe_nur_SelektionClick()
{
    const QString liste = DS_Group_von_Fundus_Liste_bilden_als_String();
    Pattern_loeschen_nf(globl::Trimmen(Ed_sel_5->text()), liste);
}

void TForm_Playlist_Fundus::MN_SelEintrag_loe_alle_ZeilenClick()
{
    // Instead of a list of ids the literal "a" is passed; Kuerzel_loeschen receives it unchanged.
    Pattern_loeschen_nf(globl::Trimmen(Ed_sel_5->text()), QStringLiteral("a"));
}

void TForm_Playlist_Fundus::MN_SelFeld_loe_nur1_ZeileClick()
{
    // Modes 1, 2 and 9 match the three branches of Selektionsfeld_felder_leeren: the current row,
    // the shown rows after a warning, and every row of the table.
    Selektionsfeld_felder_leeren(1);
}

void TForm_Playlist_Fundus::MN_SelFeld_loe_SelektionClick()
{
    Selektionsfeld_felder_leeren(2);
}

void TForm_Playlist_Fundus::MN_SelFeld_loe_alle_ZeilenClick()
{
    Selektionsfeld_felder_leeren(9);
}

// ---------------------------------------------------------------- adding a tag

void TForm_Playlist_Fundus::Neues_Kuerzel_in_AF1_nf(const QString& kuerzel, const QString& ids)
{
    // The check is on the untrimmed text, so text of spaces alone passes on to Kuerzel_bereinigen.
    if (kuerzel.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Bitte geben Sie erst ein Kürzel (=Tag) in das \"grüne\" Eingabefeld im "
                                             "Fundus-Fenster ein!"));
        return;
    }
    // Frozen before the warning, so each early return below turns the grid back on through the
    // guard.
    auto anzeige = Anzeige_aussetzen(ZQuery1);

    // A list of shown rows only chooses the mode: the rows are those shown once the guard has agreed.
    const bool selektion = ids.contains(QLatin1Char(','));
    QString liste = ids;
    if (selektion) {
        // Only the answer 1 goes on; any other value leaves the table and the view as they were.
        if (Warnung_Meldung_Alles_selektiert() != 1)
            return;
        liste = DS_Group_von_Fundus_Liste_bilden_als_String();
    }
    const QString k = globl::Kuerzel_bereinigen(kuerzel);

    {
        // The inner scope ends before the grid is reopened: the cursor is restored, and after a
        // throw the refresh runs, while the grid is still frozen.
        Bearbeitung bearbeitung(ZQuery1);
        if (selektion)
            store::fundus::Kuerzel_an_Zeilen_anhaengen(*ZConnection1, k, liste);
        else
            store::fundus::Kuerzel_in_Zeile_eintragen(*ZConnection1, *ZQuery_fund, k, liste);
    }

    if (selektion) {
        // The grid now shows only the rows that received the tag, with the first of them current.
        store::fundus::Zeilen_nach_Ids_waehlen(*ZQuery1, liste);
        ZQuery1->open();
        ZQuery1->first();
        // The guard is dismissed and the grid turned on by hand so that it shows the new rows
        // before the message box comes up.
        anzeige.dismiss();
        ZQuery1->enableControls();
        platform::ShowMessage(QStringLiteral("Das Kürzel: \"") + k
                              + QStringLiteral("\" wurde in alle Datensätze eingetragen, die Sie im Fundus vorher "
                                               "selektiert haben"));
    } else {
        // In single-row mode liste equals ids, so the refreshed view jumps back to that row.
        ZQuery1->refresh();
        anzeige.dismiss();
        ZQuery1->enableControls();
        ZuZeileTextspringen_Fundus_ID(ids);
    }
}

// ---------------------------------------------------------------- deleting a tag

void TForm_Playlist_Fundus::Pattern_loeschen_nf(const QString& kuerzel, const QString& ids)
{
    if (kuerzel.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Bitte geben Sie erst das zu löschende Kürzel ein!"));
        return;
    }
    const QString k = globl::Kuerzel_bereinigen(kuerzel);
    // The tag also goes from every row that points at the same file as the current row.
    const QString pfad = ZQuery1->isActive() ? ZQuery1->field(store::fundus::APfad) : QString();

    {
        // Both guards die in reverse order: the cursor is restored first, then the grid follows
        // again, both before the refresh below.
        auto anzeige = Anzeige_aussetzen(ZQuery1);
        Bearbeitung bearbeitung(ZQuery1);
        store::fundus::Kuerzel_loeschen(*ZConnection1, k, ids, pfad);
    }
    ZQuery1->refresh();
}

// ---------------------------------------------------------------- clearing tag lists

void TForm_Playlist_Fundus::Selektionsfeld_felder_leeren(int modus)
{
    // Any other mode returns without a question or a change.
    if (modus != 1 && modus != 2 && modus != 9)
        return;
    // Read before the view changes; mode 1 clears this row, and modes 1 and 2 jump back to it
    // afterwards.
    const QString id = ZQuery1->isActive() ? ZQuery1->field(store::fundus::PLId) : QString();

    QString zeilen;
    if (modus == 1) {
        zeilen = id;
    } else if (modus == 2) {
        if (Warnung_Meldung_Alles_selektiert() != 1)
            return;
        zeilen = DS_Group_von_Fundus_Liste_bilden_als_String();
    } else {
        // Every row of the archive is cleared, whatever the grid shows: the question counts those.
        const store::fundus::Kuerzelbestand bestand = store::fundus::Kuerzelbestand_zaehlen(*ZConnection1);
        // Both counts cover the whole table, not the shown rows.
        const qlonglong alle = bestand.zeilen;
        const qlonglong mit = bestand.mit_kuerzeln;
        // Example: with 0 tagged rows out of 1200, the user gets this notice and the all-rows
        // view, but no question and no statement.
        if (mit == 0) {
            platform::ShowMessage(QStringLiteral("Kein Datensatz Ihres Fundus hat Selektionsfeld-Einträge. Es gibt "
                                                 "nichts zu löschen."));
            // As after clearing: all rows, by title.
            DB_Alle_zeigen_Sort_Titel(1);
            return;
        }
        // Declining leaves the table and the current view untouched.
        if (!platform::Sicherheitsabfrage(
                QStringLiteral("Es werden ALLE Selektionsfeld-Einträge in ALLEN Datensätzen Ihres Fundus gelöscht, "
                               "nicht nur in den gezeigten!\r\n\r\n")
                + QString::number(mit) + QStringLiteral(" von ") + QString::number(alle)
                + QStringLiteral(" Datensätzen haben Einträge; sie alle verlieren sie.\r\n\r\nMöchten Sie den Vorgang "
                                 "fortsetzen?")))
            return;
    }

    {
        auto anzeige = Anzeige_aussetzen(ZQuery1);
        Bearbeitung bearbeitung(ZQuery1);
        if (modus == 9)
            store::fundus::Kuerzel_aller_Zeilen_leeren(*ZConnection1);
        else
            store::fundus::Kuerzel_in_Zeilen_leeren(*ZConnection1, zeilen);
    }

    // Clearing everything ends on all rows by title; modes 1 and 2 keep the current view and
    // return to the row read at the start.
    if (modus == 9) {
        DB_Alle_zeigen_Sort_Titel(1);
    } else {
        ZQuery1->refresh();
        ZuZeileTextspringen_Fundus_ID(id);
    }
}

// ---------------------------------------------------------------- sorting tags inside rows

void TForm_Playlist_Fundus::Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(const QString& ids)
{
    // The rows are opened in ZQuery_fund, which the sort below walks, so this call must come
    // first; the notice appears from 501 rows on, not at 500.
    const int zeilen = store::fundus::Zeilen_fuer_Sortierung_oeffnen(*ZQuery_fund, ids);
    if (zeilen > 500)
        platform::ShowMessage(QStringLiteral("Sie bearbeiten nun ") + QString::number(zeilen)
                              + QStringLiteral(" Dateizeilen.\r\nEs werden alle Einträge in den Selektionsfeldern "
                                               "sortiert. Dies kann ein wenig dauern!\r\n\r\nIhr PC ist NICHT defekt ;-) "));
    {
        Bearbeitung bearbeitung(ZQuery1);
        store::fundus::Tags_in_Zeilen_sortieren(*ZConnection1, *ZQuery_fund);
    }
    // This runs outside the Bearbeitung scope, so without the wait cursor and without the refresh
    // after a failure.
    store::fundus::Trennzeichen_bereinigen(*ZConnection1);
    if (ZQuery1->isActive())
        ZQuery1->refresh();
}

// ---------------------------------------------------------------- the memo line

void TForm_Playlist_Fundus::Selektionsfeldinhalt_in_Merkzeile()
{
    // With the query closed or an empty tag list the memo line keeps its old text and no message
    // is shown.
    const QString af1 = ZQuery1->isActive() ? ZQuery1->field(store::fundus::AF1) : QString();
    if (af1.isEmpty())
        return;
    Ed_Laste_Select->setText(af1);
    platform::ShowMessage(QStringLiteral("Der Inhalt des gesamten Selektionsfeldes:\r\n    ") + af1
                          + QStringLiteral("\r\nist nun in der \"Merkzeile\" und kann in jede andere Zeile kopiert "
                                           "werden."));
}

void TForm_Playlist_Fundus::KuerzelString_Tausch_in_Funduszeile(const QString& text, const QString& id, int modus)
{
    // The question comes before the mode is checked, so a mode other than 0 or 1 still asks and
    // then does nothing.
    if (!platform::Sicherheitsabfrage(QStringLiteral("Der aktuelle Inhalt des Selektionsfeldes wird gelöscht und durch "
                                                     "den Inhalt des Merkfeldes ersetzt!\r\n\r\nOK?")))
        return;
    if (modus == 0) {
        // Mode 0 writes the text into the rows named by id exactly as passed, then refreshes the
        // view and returns to that id.
        store::fundus::Kuerzelliste_in_Zeilen_setzen(*ZConnection1, text, id);
        ZQuery1->refresh();
        ZuZeileTextspringen_Fundus_ID(id);
        return;
    }
    if (modus != 1)
        return;
    // Equal counters mean the view shows as many rows as the whole table holds: Lb_Rec_aktuell
    // follows every reset of the query, Lb_Rec_alle is set by the all-rows views.
    if (Lb_Rec_aktuell->text() == Lb_Rec_alle->text()
        && !platform::Sicherheitsabfrage(QStringLiteral(
            "Sie haben keine Selektion Ihrer Funduseinträge vorgenommen!!\r\n\r\nWenn Sie nun fortfahren, wird das "
            "Selektionskürzel in ALLE Datensätze Ihres Fundus geschrieben und ALLE bestehenden Einträge "
            "überschrieben.\r\nDies ist fast NIE eine gute Idee!\r\nSie sollten deshalb den Vorgang nun "
            "abbrechen.\r\n\r\nWollen Sie nun mit der Aktion fortfahren?")))
        return;
    // The shown rows are gathered only after both questions were answered yes.
    const QString zeilen = DS_Group_von_Fundus_Liste_bilden_als_String();
    {
        Bearbeitung bearbeitung(ZQuery1);
        store::fundus::Kuerzelliste_in_Zeilen_setzen(*ZConnection1, text, zeilen);
    }
    // The grid is reopened on the changed rows sorted by title; no row is located afterwards.
    store::fundus::Zeilen_nach_Ids_nach_Titel_waehlen(*ZQuery1, zeilen);
    ZQuery1->open();
}

void TForm_Playlist_Fundus::Focus_auf_Selektionseingabe()
{
    platform::ShowMessage(QStringLiteral("Bitte legen Sie erst ein Selektionskürzel fest!"));
    platform::focusControl(Ed_sel_5);
}
