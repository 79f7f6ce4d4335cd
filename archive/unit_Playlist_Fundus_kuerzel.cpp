// Tag editing in archive rows: adding, deleting, clearing and sorting tags, the memo line,
// and the controls that start them. Tags and tag lists enter every statement as bound
// values; the ids of rows travel as one bound JSON array of the program's integer keys.
// Edits that touch many rows run in one transaction.
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "archive/kuerzel_eingabe.h"
#include "db/database.h"
#include "store/id_list.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/guard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>

#include <exception>
#include <utility>
#include <vector>

namespace {

#define KADENZO_IDS KADENZO_STORE_IDS

const QString kAnhaengen = QStringLiteral("UPDATE PL_Tab  SET AF1 = AF1 || :tag Where PLId in " KADENZO_IDS);
const QString kDoppelstrich = QStringLiteral("UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ");
const QString kErsetzen = QStringLiteral("UPDATE PL_Tab SET AF1= replace( AF1, :tag , '|' ) ");
const QString kErsetzen_in_Zeilen = kErsetzen + QStringLiteral(" Where PLId in " KADENZO_IDS);
const QString kErsetzen_im_Pfad = kErsetzen + QStringLiteral(" Where APfad is :pfad");
const QString kLeeren = QStringLiteral("UPDATE PL_Tab  SET AF1 = '' ");
const QString kLeeren_in_Zeilen = kLeeren + QStringLiteral(" WHERE PLId in " KADENZO_IDS);
const QString kSetzen_in_Zeilen = QStringLiteral("UPDATE PL_Tab  SET AF1 = :af1 Where PLId in " KADENZO_IDS);
const QString kSetzen_in_Zeile = QStringLiteral("UPDATE PL_Tab  SET AF1 = :af1 Where PLId = :id");
const QString kZeilen_zeigen = QStringLiteral("SELECT * FROM PL_Tab WHERE PLId in " KADENZO_IDS);

#undef KADENZO_IDS

// The first entry of every id list of shown rows; it names no row.
const QString kKeineZeile = QStringLiteral("99999998999");


// An edit of tag lists while it runs: the wait cursor. After a failure the grid's query
// shows what the table now holds.
class Bearbeitung {
public:
    explicit Bearbeitung(platform::Dataset* ansicht) : m_nachFehler(ansicht)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Bearbeitung() { QGuiApplication::restoreOverrideCursor(); }
    Bearbeitung(const Bearbeitung&) = delete;
    Bearbeitung& operator=(const Bearbeitung&) = delete;

private:
    platform::RefreshOnFailure m_nachFehler;
};

// The grid does not follow its query until the end of the scope.
auto Anzeige_aussetzen(platform::Dataset* ansicht)
{
    ansicht->disableControls();
    return qScopeGuard([ansicht] { ansicht->enableControls(); });
}

// The tag lists with two or more tags among the rows (all rows for the empty text), sorted
// in place, walked with the work query; no clean-up, no refresh of the grid (ZQuery1) but after a failure.
void Tags_in_Zeilen_sortieren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund,
                              platform::Dataset* ZQuery1, const QString& ids)
{
    if (ids.isEmpty()) {
        ZQuery_fund.setSqlLines({QStringLiteral("SELECT * FROM PL_Tab "), QStringLiteral("ORDER BY UPPER(ATitel)")});
    } else {
        ZQuery_fund.setSqlLines({kZeilen_zeigen, QStringLiteral("ORDER BY UPPER(ATitel)")});
        ZQuery_fund.setParam(QStringLiteral("ids"), store::idArray(ids));
    }
    ZQuery_fund.open();
    if (ZQuery_fund.recordCount() > 500)
        platform::ShowMessage(QStringLiteral("Sie bearbeiten nun ") + QString::number(ZQuery_fund.recordCount())
                              + QStringLiteral(" Dateizeilen.\r\nEs werden alle Einträge in den Selektionsfeldern "
                                               "sortiert. Dies kann ein wenig dauern!\r\n\r\nIhr PC ist NICHT defekt ;-) "));
    Bearbeitung bearbeitung(ZQuery1);
    // Every row is read before the first write: the keys of the rows whose list changes, with their new lists.
    std::vector<std::pair<QVariant, QString>> sortiert_zeilen;
    for (ZQuery_fund.first(); !ZQuery_fund.eof(); ZQuery_fund.next()) {
        const QString af1 = ZQuery_fund.field(QStringLiteral("AF1"));
        if (globl::Trimmen(af1).isEmpty() || globl::Zeichen_zaehlen(af1, QStringLiteral("|")) < 3)
            continue;
        const QString sortiert = globl::Tags_sortieren_mit_Trenner(af1, QStringLiteral("|"));
        if (sortiert != af1)
            sortiert_zeilen.emplace_back(ZQuery_fund.value(QStringLiteral("PLId")), sortiert);
    }
    platform::CommitWhatRan transaktion(verbindung);
    for (const auto& [id, sortiert] : sortiert_zeilen)
        verbindung.exec(kSetzen_in_Zeile, {{QStringLiteral("af1"), sortiert}, {QStringLiteral("id"), id}});
    transaktion.commit();
    ZQuery_fund.refresh();
}

} // namespace

// ---------------------------------------------------------------- the controls

void TForm_Playlist_Fundus::Kuerzel_Ereignisse_verbinden()
{
    using F = TForm_Playlist_Fundus;
    platform::bind(BT_Eingabe_in_Zeile, &QPushButton::clicked, this, &F::BT_Eingabe_in_ZeileClick);
    platform::bind(BT_Eingabe_in_Selektion, &QPushButton::clicked, this, &F::BT_Eingabe_in_SelektionClick);
    platform::bind(Bt_loe, &QPushButton::clicked, this, &F::Bt_loeClick);

    Popup_Sel_Feld_loeschen = Popup_Sel_Feld_loeschen_bauen(this);
}

void TForm_Playlist_Fundus::BT_Eingabe_in_ZeileClick()
{
    Neues_Kuerzel_in_AF1_nf(Ed_sel_5->text(), ZQuery1->isActive() ? ZQuery1->field(QStringLiteral("PLId")) : QString());
}

void TForm_Playlist_Fundus::BT_Eingabe_in_SelektionClick()
{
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
                        ZQuery1->isActive() ? ZQuery1->field(QStringLiteral("PLId")) : QString());
}

void TForm_Playlist_Fundus::MN_SelEintrag_loe_nur_SelektionClick()
{
    const QString liste = DS_Group_von_Fundus_Liste_bilden_als_String();
    Pattern_loeschen_nf(globl::Trimmen(Ed_sel_5->text()), liste);
}

void TForm_Playlist_Fundus::MN_SelEintrag_loe_alle_ZeilenClick()
{
    Pattern_loeschen_nf(globl::Trimmen(Ed_sel_5->text()), QStringLiteral("a"));
}

void TForm_Playlist_Fundus::MN_SelFeld_loe_nur1_ZeileClick()
{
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
    if (kuerzel.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Bitte geben Sie erst ein Kürzel (=Tag) in das \"grüne\" Eingabefeld im "
                                             "Fundus-Fenster ein!"));
        return;
    }
    auto anzeige = Anzeige_aussetzen(ZQuery1);

    // A list of shown rows only chooses the mode: the rows are those shown once the guard has agreed.
    const bool selektion = ids.contains(QLatin1Char(','));
    QString liste = ids;
    if (selektion) {
        if (Warnung_Meldung_Alles_selektiert() != 1)
            return;
        liste = DS_Group_von_Fundus_Liste_bilden_als_String();
    }
    const QString zeilen = store::idArray(liste);
    const QString k = globl::Kuerzel_bereinigen(kuerzel);

    {
        Bearbeitung bearbeitung(ZQuery1);
        platform::CommitWhatRan transaktion(*ZConnection1);
        ZConnection1->exec(kAnhaengen, {{QStringLiteral("tag"), QLatin1Char('|') + k + QStringLiteral("| ")},
                                        {QStringLiteral("ids"), zeilen}});
        ZConnection1->exec(kDoppelstrich);
        globl::AF1_Trennzeichen_bereinigen(*ZConnection1);
        if (!selektion) {
            // The one row's tags sorted (an empty id names no row here; to the sort it would mean all rows),
            // then rows of the same file share them.
            Tags_in_Zeilen_sortieren(*ZConnection1, *ZQuery_fund, ZQuery1, liste.isEmpty() ? kKeineZeile : liste);
            globl::AF1_gleicher_Pfad_zusammenfuehren(*ZConnection1, *ZQuery_fund);
        }
        transaktion.commit();
    }

    if (selektion) {
        ZQuery1->setSql(kZeilen_zeigen);
        ZQuery1->setParam(QStringLiteral("ids"), zeilen);
        ZQuery1->open();
        ZQuery1->first();
        anzeige.dismiss();
        ZQuery1->enableControls();
        platform::ShowMessage(QStringLiteral("Das Kürzel: \"") + k
                              + QStringLiteral("\" wurde in alle Datensätze eingetragen, die Sie im Fundus vorher "
                                               "selektiert haben"));
    } else {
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
    const QString pfad = ZQuery1->isActive() ? ZQuery1->field(QStringLiteral("APfad")) : QString();
    const bool alle = ids == QLatin1String("a");
    const QString zeilen = alle ? QString() : store::idArray(ids);

    {
        auto anzeige = Anzeige_aussetzen(ZQuery1);
        Bearbeitung bearbeitung(ZQuery1);
        platform::CommitWhatRan transaktion(*ZConnection1);
        if (alle)
            ZConnection1->exec(kErsetzen, {{QStringLiteral("tag"), k}});
        else
            ZConnection1->exec(kErsetzen_in_Zeilen, {{QStringLiteral("tag"), k}, {QStringLiteral("ids"), zeilen}});
        ZConnection1->exec(kDoppelstrich);
        // The tag also goes from every row that points at the same file as the current row.
        ZConnection1->exec(kErsetzen_im_Pfad, {{QStringLiteral("tag"), k}, {QStringLiteral("pfad"), pfad}});
        globl::AF1_Trennzeichen_bereinigen(*ZConnection1);
        transaktion.commit();
    }
    ZQuery1->refresh();
}

// ---------------------------------------------------------------- clearing tag lists

void TForm_Playlist_Fundus::Selektionsfeld_felder_leeren(int modus)
{
    if (modus != 1 && modus != 2 && modus != 9)
        return;
    const QString id = ZQuery1->isActive() ? ZQuery1->field(QStringLiteral("PLId")) : QString();

    QString zeilen;
    if (modus == 1) {
        zeilen = store::idArray(id);
    } else if (modus == 2) {
        if (Warnung_Meldung_Alles_selektiert() != 1)
            return;
        zeilen = store::idArray(DS_Group_von_Fundus_Liste_bilden_als_String());
    } else {
        // Every row of the archive is cleared, whatever the grid shows: the question counts those.
        const qlonglong alle = ZConnection1->scalar(QStringLiteral("SELECT COUNT(*) FROM PL_Tab")).toLongLong();
        const qlonglong mit = ZConnection1->scalar(QStringLiteral("SELECT COUNT(*) FROM PL_Tab WHERE AF1 <> ''")).toLongLong();
        if (mit == 0) {
            platform::ShowMessage(QStringLiteral("Kein Datensatz Ihres Fundus hat Selektionsfeld-Einträge. Es gibt "
                                                 "nichts zu löschen."));
            // As after clearing: all rows, by title.
            DB_Alle_zeigen_Sort_Titel(1);
            return;
        }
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
        platform::CommitWhatRan transaktion(*ZConnection1);
        if (modus == 9)
            ZConnection1->exec(kLeeren);
        else
            ZConnection1->exec(kLeeren_in_Zeilen, {{QStringLiteral("ids"), zeilen}});
        globl::AF1_Trennzeichen_bereinigen(*ZConnection1);
        transaktion.commit();
    }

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
    Tags_in_Zeilen_sortieren(*ZConnection1, *ZQuery_fund, ZQuery1, ids);
    globl::AF1_Trennzeichen_bereinigen(*ZConnection1, ZQuery1);
}

// ---------------------------------------------------------------- the memo line

void TForm_Playlist_Fundus::Selektionsfeldinhalt_in_Merkzeile()
{
    const QString af1 = ZQuery1->isActive() ? ZQuery1->field(QStringLiteral("AF1")) : QString();
    if (af1.isEmpty())
        return;
    Ed_Laste_Select->setText(af1);
    platform::ShowMessage(QStringLiteral("Der Inhalt des gesamten Selektionsfeldes:\r\n    ") + af1
                          + QStringLiteral("\r\nist nun in der \"Merkzeile\" und kann in jede andere Zeile kopiert "
                                           "werden."));
}

void TForm_Playlist_Fundus::KuerzelString_Tausch_in_Funduszeile(const QString& text, const QString& id, int modus)
{
    if (!platform::Sicherheitsabfrage(QStringLiteral("Der aktuelle Inhalt des Selektionsfeldes wird gelöscht und durch "
                                                     "den Inhalt des Merkfeldes ersetzt!\r\n\r\nOK?")))
        return;
    if (modus == 0) {
        ZConnection1->exec(kSetzen_in_Zeilen, {{QStringLiteral("af1"), text}, {QStringLiteral("ids"), store::idArray(id)}});
        ZQuery1->refresh();
        ZuZeileTextspringen_Fundus_ID(id);
        return;
    }
    if (modus != 1)
        return;
    if (Lb_Rec_aktuell->text() == Lb_Rec_alle->text()
        && !platform::Sicherheitsabfrage(QStringLiteral(
            "Sie haben keine Selektion Ihrer Funduseinträge vorgenommen!!\r\n\r\nWenn Sie nun fortfahren, wird das "
            "Selektionskürzel in ALLE Datensätze Ihres Fundus geschrieben und ALLE bestehenden Einträge "
            "überschrieben.\r\nDies ist fast NIE eine gute Idee!\r\nSie sollten deshalb den Vorgang nun "
            "abbrechen.\r\n\r\nWollen Sie nun mit der Aktion fortfahren?")))
        return;
    const QString zeilen = store::idArray(DS_Group_von_Fundus_Liste_bilden_als_String());
    {
        Bearbeitung bearbeitung(ZQuery1);
        ZConnection1->exec(kSetzen_in_Zeilen, {{QStringLiteral("af1"), text}, {QStringLiteral("ids"), zeilen}});
    }
    ZQuery1->setSqlLines({kZeilen_zeigen, QStringLiteral("ORDER BY UPPER(ATitel)")});
    ZQuery1->setParam(QStringLiteral("ids"), zeilen);
    ZQuery1->open();
}

void TForm_Playlist_Fundus::Focus_auf_Selektionseingabe()
{
    platform::ShowMessage(QStringLiteral("Bitte legen Sie erst ein Selektionskürzel fest!"));
    platform::focusControl(Ed_sel_5);
}
