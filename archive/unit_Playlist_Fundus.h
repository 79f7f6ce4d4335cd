#pragma once
// The archive window: the rows of the archive table, their tags and the archive's tools.
#include "ui_unit_Playlist_Fundus.h"

#include <QString>
#include <QWidget>

class QMenu;
class QObject;

class QTimer;

namespace platform {
class Connection;
class Dataset;
class DatasetModel;
}

// Values of the archive window's module.
namespace unit_Playlist_Fundus {
extern QString Gemerkte_Selektion; // remembered selection, an id list
extern QString Suchwort_leer;      // stands in for an empty search term
} // namespace unit_Playlist_Fundus

class TForm_Playlist_Fundus : public QWidget, public Ui_TForm_Playlist_Fundus {
    Q_OBJECT
public:
    explicit TForm_Playlist_Fundus(QWidget* parent = nullptr);
    ~TForm_Playlist_Fundus() override;

    // The program's one database connection and the archive's queries.
    platform::Connection* ZConnection1 = nullptr;
    platform::Dataset* ZQuery1 = nullptr;
    platform::Dataset* ZQuery_fund = nullptr;
    platform::DatasetModel* DataSource1 = nullptr;
    QTimer* Timer_Fundus_Change = nullptr;

    void FormCreate();
    void Uebersetzungen();
    void Bt_Prg_EndeClick();

    // Clears the free-selection marker of every archive row.
    void AF2_Feld_loeschen();

    // The database: first showing, backups, restore, deleting rows (unit_Playlist_Fundus_datenbank.cpp).
    void FormShow();
    void Bt_Del_DS_ALLE1Click();
    void Bt_Del_DS_ALLEClick();
    void Bt_Alte_Fundus_Datei_AufrufenClick();
    void Bt_zum_FundusordnerClick();
    void Bt_Del_DS_aktuellClick();
    void Bt_Del_DS_selektiertClick();
    void Bt_HInweis_beenden_FundusClick();
    void Bt_Mein_FundusClick();
    // Of all archive rows with equal key AF5 the one with the lowest PLId stays; shows all rows by title.
    void DB_Doppelte_vom_Fundus_entfernen();
    // The highest PLId as text; ZQuery1 then shows only that row.
    QString Maxid();

    // Views and lists (unit_Playlist_Fundus_ansichten.cpp).
    // "99999998999" and "," + PLId of every shown row; the last shown row becomes current.
    QString DS_Group_von_Fundus_Liste_bilden_als_String();
    // Asked before acting on all shown rows: 1 go on, 0 count declined, 8 empty view, 9 all-rows question declined.
    int Warnung_Meldung_Alles_selektiert();
    void Zeilen_mit_Selektionseintrag();
    // All rows by title: 1 ascending, anything else descending.
    void DB_Alle_zeigen_Sort_Titel(int richtung);
    void Bt_alle_zeigen_TitelClick();
    void Lb_UP_Fundus_TitelClick();
    void LB_Down_Fundus_TitelClick();
    void Playlist_Fundus_resizen();
    void Standard_Spalten_Breite();
    void Sortierungsbutton_sichtbar();

    // Searches, orders and locating rows (unit_Playlist_Fundus_suche.cpp).
    // All rows by path, then title (1 ascending, anything else descending); by insert time, newest first.
    void DB_Alle_zeigen_Sort_Pfad(int richtung);
    void DB_Alle_zeigen_Sort_Alter();
    // Empties the logical-search marker AF3 of every row.
    void AF3_Loeschmarker_k_loeschen();
    // Rows whose title matches the LIKE pattern, or with NICHT checked does not.
    void Suchen_in_Titel_Fundus(const QString& muster);
    // Rows whose tag list contains the word ("%" and "_" in it are wildcards).
    void Suchen_in_AF1_Fundus(const QString& w);
    // The title of the row with exactly this path, or the empty text; the grid stays as it is.
    QString Suchen_Pfad_in_Fundus(const QString& pfad);
    // Makes the shown row with this PLId current (else the first row) and brings it into view.
    void ZuZeileTextspringen_Fundus_ID(const QString& id);
    // Shows all rows by title and makes the first row with exactly this title current (else the first row).
    void ZuZeileTextspringen_Fundus_Titel(const QString& titel);
    void Bt_alle_zeigen_PfadClick();
    void Bt_alle_zeigen_DatumClick();
    void Lb_UP_Fundus_PfadClick();
    void LB_Down_Fundus_PfadClick();
    void Bt_Such_in_TitelClick();
    void Bt_Such_in_PfadClick();
    void Ed_SuchEnter();
    void Ed_SuchExit();
    // key: the released key (Qt key code); set to 0 when consumed.
    void Ed_SuchKeyUp(int& key);
    void Ed_SuchDblClick();

    // Import of registration folders (unit_Playlist_Fundus_import.cpp).
    void Playlist_Eintrag_aus_RGT_File__in_den_FundusClick();

    // Tag editing in archive rows (unit_Playlist_Fundus_kuerzel.cpp).
    // ids: one PLId, an id list of the shown rows (holds a ","), or for deleting only "a" (all rows).
    void Neues_Kuerzel_in_AF1_nf(const QString& kuerzel, const QString& ids);
    void Pattern_loeschen_nf(const QString& kuerzel, const QString& ids);
    // 1 current row, 2 shown rows, 9 all rows.
    void Selektionsfeld_felder_leeren(int modus);
    // ids: one PLId or an id list; the empty text means all rows.
    void Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(const QString& ids);
    // modus 0 the row with this id, 1 the shown rows.
    void KuerzelString_Tausch_in_Funduszeile(const QString& text, const QString& id, int modus);
    void Selektionsfeldinhalt_in_Merkzeile();
    void Focus_auf_Selektionseingabe();
    // Their controls: the two add buttons and the delete button with its menu.
    QMenu* Popup_Sel_Feld_loeschen = nullptr;
    void BT_Eingabe_in_ZeileClick();
    void BT_Eingabe_in_SelektionClick();
    void Bt_loeClick();
    void MN_SelEintrag_loe_nur1_ZeileClick();
    void MN_SelEintrag_loe_nur_SelektionClick();
    void MN_SelEintrag_loe_alle_ZeilenClick();
    void MN_SelFeld_loe_nur1_ZeileClick();
    void MN_SelFeld_loe_SelektionClick();
    void MN_SelFeld_loe_alle_ZeilenClick();

    // Archive rows to the playlist and the text export (unit_Playlist_Fundus_playlist.cpp).
    void EINE_Zeile_in_das_Hauptfeld();
    void Alle_sichtbaren_Zeilen_von_Fundus_an_PL_uebernehmen();
    void Fundus_export();
    void Bt_Nur_eine_Zeile_an_PLClick();
    void Bt_Alle_Sel_an_PL1Click();
    void Bt_ExportClick();
    void DBGrid_FundusDblClick();

    // Tag search and selection markers (unit_Playlist_Fundus_selektion.cpp).
    // spalte "AF2" (free selection) or "AF3" (logical search).
    void Nach_Selfeld_AFx_suchen(const QString& spalte);
    void Ins_Selfeld_AF2_eintragen_ODER(const QString& w);
    void Ins_Selfeld_AF2_eintragen_UND(const QString& w);
    void Ins_Selfeld_AF2_eintragen_NICHT(const QString& w);
    void Oder_Oder(const QString& a, const QString& b, const QString& c);
    void Und_Oder(const QString& a, const QString& b, const QString& c);
    void Und_Und(const QString& a, const QString& b, const QString& c);
    void Oder_Nicht(const QString& a, const QString& b, const QString& c);
    void Nicht(const QString& a, const QString& b, const QString& c);
    // nicht 0: rows whose tag list contains w; 1: rows whose tag list does not.
    void AF1_Schnellsuche(const QString& w, int nicht);
    void Zeilen_ohne_Selektionseintrag();
    void Bt_SchnellsucheClick();
    // Shows the logical-search window in front.
    void Bt_visibleClick();
    // The tag field's pick list: a click fills the all-tags list for this field.
    void Ed_sel_5Click();
    void Ed_sel_5MouseDown();
    void Ed_sel_5MouseUp();

    // The tag window for the current row (unit_Playlist_Fundus_tagfenster.cpp).
    void Kuerzel_und_Tag_Manip_zeigen();
    // Places the two tag labels over the button panel so that the file's notices show whole.
    void Tag_Beschriftungen_einpassen();
    void Kuerzel_Tag_Vergleich_Farbdarstellung();

    // The tools panel's "Umzug auf einen USB-Stick": shows the USB window (unit_Playlist_Fundus_usb.cpp).
    void Button1Click();

    // The key dispatcher (unit_Playlist_Fundus_tasten.cpp): key is a Qt key code, set to 0 when handled.
    // The main window and the logical-search window hand every key press on to it.
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

    // The button "Funktionstasten" pops up the main window's function-key menu at the mouse,
    // on a click and when the mouse comes over it (unit_Playlist_Fundus_funktionstasten.cpp).
    void Bt_FunktionstastenClick();
    void Bt_FunktionstastenMouseEnter();
    // The window itself: column presets, panels, the grid's events, the tag field, the memo line,
    // the timer after a row change and the navigator (unit_Playlist_Fundus_fenster.cpp).
    void FormResize();
    void Sortierungsbutton_nicht_sichtbar();
    void Bt_Feldlaenge_StandardClick();
    void Bt_Feldlaenge_KuerzelClick();
    void Bt_Feldlaenge_PfadeClick();
    void Bt_Sel_HilfeClick();
    void Bt_Fundus_Hilfe_schiessenClick();
    void Bt_Sel_Hilfe1Click();
    void DBGrid_FundusCellClick();
    // key: Qt key code, set to 0 when consumed.
    void DBGrid_FundusKeyDown(int& key);
    void DBGrid_FundusKeyUp(int& key);
    void DBGrid_FundusMouseEnter();
    void DBGrid_FundusMouseUp(Qt::MouseButton button);
    void Ed_sel_5DblClick();
    void Ed_sel_5Enter();
    void Ed_sel_5Exit();
    void Ed_sel_5KeyUp();
    void Ed_Laste_SelectChange();
    void Ed_Laste_SelectDblClick();
    void DataSource1DataChange();
    void Timer_Fundus_ChangeTimer();
    // The count of all archive rows into Lb_Rec_alle (after a row was deleted).
    void Alle_Zeilen_zaehlen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Ereignisse_verbinden();
    void Datenbank_Ereignisse_verbinden();
    void Ansichten_Ereignisse_verbinden();
    void Suche_Ereignisse_verbinden();
    void Import_Ereignisse_verbinden();
    void Funktionstasten_Ereignisse_verbinden();
    void Fenster_Ereignisse_verbinden();
    void Tasten_Ereignisse_verbinden();
    // The current row's PLId, or the empty text when the grid shows no row.
    QString Aktuelle_PLId() const;
    // Makes the tag window visible without taking the focus from this window.
    static void Tagfenster_sichtbar();
    // Sort arrows, scroll bars, selected column and the widths of the five shown columns.
    void Spalten_einstellen(bool pfeile, Qt::ScrollBarPolicy waagrecht, Qt::ScrollBarPolicy senkrecht, int spalte,
                            const int (&breiten)[5]);
    void Kuerzel_Ereignisse_verbinden();
    void Playlist_Ereignisse_verbinden();
    void Selektion_Ereignisse_verbinden();
    // Walks up to seven rows back and forth around the current row; Sicht_auf_Zeile then scrolls the grid there.
    void Zeile_in_Sicht_bringen();
    void Sicht_auf_Zeile();
    int m_sicht_vor = 0;  // rows kept in view before the located row
    int m_sicht_nach = 0; // and after it
    // A click (left button released) on a label or panel runs the handler through the guard.
    void Klick_verbinden(QWidget* feld, void (TForm_Playlist_Fundus::*handler)());
    void Datenbank_oeffnen();
    // Makes the column current in the grid's current row (the first row when none is current); the focus stays.
    static void Spalte_waehlen(QTableView* grid, int spalte);
    bool m_gezeigt = false; // the first showing ran and opened the database
};

extern TForm_Playlist_Fundus* Form_Playlist_Fundus;

// The archive window while its database is open, else nullptr: what the other windows ask of the
// archive waits until the first showing has opened it, and does nothing once it is closed.
TForm_Playlist_Fundus* Fundus_offen();
