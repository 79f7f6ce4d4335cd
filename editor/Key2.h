#pragma once
// The main window: the playlist editor.
#include "ui_Key2.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

struct Funktions_Rueck_keyb;
class QMenu;

namespace platform {
class Connection;
class Dataset;
class DatasetModel;
struct FileSearchResult;
}

// Values of the main window's module.
namespace Key2 {
extern QString Programmordner;          // folder of the program file, ending with the delimiter
extern QString Standard_Playlistordner; // Programmordner + "Meine_Playlists"
extern QString Fundusordner;            // Programmordner + "Kadenzo_Fundus"
extern QString rgt_Ordner;              // last folder searched for registration files
extern QString Playlist_Ordner;         // folder of the current playlist
extern QString Wahlspeicherort;         // folder chosen for saving
extern QStringList Dateiliste;          // files found by the last file search
// Playlist files.
extern QString Playlist_Dateiname; // file name (without folder) of the current playlist
extern int Sortierzaehler;         // sort number of the playlist row inserted last
extern int Einlesemodus;           // what the file-list panel lists: 1 registration files, 2 playlists
extern int Ikonangabe_Pause_ms;    // pause after the icon clean-up, so that the load's colours can be seen (800)
} // namespace Key2

class TFKey2 : public QWidget, public Ui_TFKey2 {
    Q_OBJECT
public:
    explicit TFKey2(QWidget* parent = nullptr);
    ~TFKey2() override;

    // The playlist table's query; it runs on the archive window's connection.
    platform::Dataset* ZQuery2 = nullptr;
    // The playlist table's connection (the archive's database, through the grid's query);
    // throws "Die Datenbank ist nicht geöffnet." when there is none. The one way to it.
    platform::Connection& PL1_Verbindung() const;
    // The same connection, or nullptr when there is none or it is not open.
    platform::Connection* PL1_Verbindung_falls_offen() const;
    platform::DatasetModel* DataSource2 = nullptr;

    // Creation and first showing.
    void FormCreate();
    void FormShow();
    void Feldparameter();
    void FormResize();
    void Form_resizen();

    // Text table and window texts.
    bool ut_txt_Laden();
    QString UeS(const QString& key) const;
    void Auf_Englisch_2();

    // Welcome panel.
    void Bt_Start_EinverstandenClick();
    void Bt_Nicht_einverstandenClick();
    void Bt_deuClick();
    void Bt_engClick();

    // Shows the main window and the archive window, whose first showing opens the database;
    // when that failed it has said why, and the running choice ends quietly.
    void Fenster_zeigen();
    // Brings the main window to the front.
    void Hauptfenster_nach_vorne();
    // The progress of a long loop at row i on the bar and its counter; waiting messages go through.
    void Fortschritt_zeigen(int i);

    // Start panel.
    void Bt_Leer_ladenClick();

    void ToolTips_an_aus();
    void Bt_Hints_abschaltenClick();
    void Pn_WarnungClick();
    // The change indicator: red changed, green saved or unchanged. It turns green only when nothing
    // unsaved is left: after a save that wrote its files, after a load into an empty playlist table,
    // on the user's click; whatever leaves rows of the table unsaved leaves it red.
    void Aenderung_markieren();
    void Gesichert_markieren();
    bool Aenderung_angezeigt() const;

    // Duplicate keys of the playlist table (mode 1), the archive table (mode 2) or both (3);
    // refreshes ZQuery2 and turns the change indicator red in every mode.
    void Sammelspalte_XX3_AF5_fuellen(int mode);
    // Deletes playlist rows whose key XX3 another row with a lower PL1_Id holds; refreshes ZQuery2.
    void DB_Doppelte_vom_Hauptfenster_entfernen();

    // Playlist files: reading into the playlist table.
    // Raises the sort counter to the highest sort number in PL1, so that the next row comes after
    // every row there, also after rows the program did not number since it started (left by a run
    // that ended without its closing routine, brought back with a backup). Every group of inserts
    // calls it before its first row.
    void Sortierzaehler_fortsetzen();
    // One row with the next sort number, every value trimmed and bound; the caller shows PL1 again.
    void In_PL1_Datenbank_einfuegen(const QString& titel, const QString& laufw, const QString& pfad,
                                    const QString& regbk, const QString& filename, const QString& reg,
                                    const QString& open);
    // One playlist line (title TAB path TAB registration TAB viewer) as a row after every row in PL1;
    // shows PL1 by sort number.
    void String_in_DB_PlayList_schreiben_Step2(const QString& zeile);
    // The same row without showing PL1 again: loops that append many lines show it once at their end.
    void String_in_PL1_einfuegen(const QString& zeile);
    // The lines from index ab on, as one group of statements; then duplicate keys, duplicates out, counter colour.
    void Liste_in_DB_Playlist_schreiben_Step1(const QStringList& liste, int ab);
    void Voreinstellungen_rgt_einladen();
    void Dateieinlesen_und_Eingabe_in_Stringlist_n();
    void Lange_TSV_Listen_einlesen();
    // Mode 9: empty start; modes 1 and 2: registration files of a folder (tree).
    void rgt_Dateieinlesen_nur_in_rgt_Liste(int modus, int anzeigen);
    void Bt_Playlist_ladenClick();
    void Bt_PlayList_alle_ladenClick();
    void Bt_rgt_einladenClick();
    void Bt_rgt_abbrechenClick();
    void Bt_PL_einlesenClick();
    void Bt_PL_Liste_leerenClick();

    // Order of playlist rows (direction 1 ascending, any other value descending).
    void PL1_sortieren_b(int richtung);
    void PL1_sortieren_a(int richtung);
    void PL1_sortieren_RegBank(int richtung);
    void Nummern_der_Reihe_nach();
    QString String_5_Zeichen(const QString& zahl) const;
    void nach_oben();
    void nach_unten();
    // Makes the first row whose column equals the value current and brings it into view;
    // not found and archiv_erste 1: the archive grid goes to its first row.
    void ZuZeileTextspringen_Hauptfeld(const QString& wert, const QString& spalte, int archiv_erste);
    void Zeile_loeschen();
    void Check_Farbe_bei_2500();

    // Title clean-up and string helpers.
    void Bt_Zaehler_entfernenClick();
    void Bt_Entfernen_abbrechenClick();
    void Bt_Nummerierung_entfernenClick();
    void Nummerierung_entfernen_Stage1();
    QString Nummerierung_entfernen_Stage2(const QString& titel) const;
    void Ikonangabe__entfernen();
    QString Ikonangabe_entfernen(const QString& titel) const;
    QString Letztes_Zeichen_suchen(const QString& text) const;
    QString Letztes_Zeichen_entfernen(const QString& text) const;
    QString Erstes_Zeichen_suchen(const QString& text) const;
    QString Erstes_Zeichen_entfernen(const QString& text) const;

    // Saving playlists and text listings. Each target turns the change indicator green once every
    // file it writes is written; opening or cancelling the panel leaves the indicator as it is.
    void Bt_Datei2_speichernClick();
    void Play_List_Datei_speichern_vorbereiten();
    void Bt_StandardspeicherortClick();
    void BT_WahlspeicherortClick();
    void BT_Speicher_Ort_nach_WahlClick();
    void Bt_Speicherung_abbrechenClick();
    // Writes the playlist (grid order) to pfad, with listen 1 also its two listings; fragen 1 offers the folder.
    // Throws platform::Error when a file cannot be written (that file is left as it was).
    void Playlist_Speichern(const QString& name, const QString& pfad, int listen, int fragen);
    // Drive + folder path + registration-bank folder + file name of the current row.
    QString Aktuell_angewaehlten_Pfad_zusammenfassen() const;
    void Bt_Playlist_Ordner_einsehenClick();
    void Bt_zum_tsv_OrdnerClick();
    void Bt_zum_Programm_OrdnerClick();

    // Editing playlist rows: the row editor and the replace panel.
    void DataSource2DataChange();
    void Bt_DS_aendern_ZeileClick();
    void Datensatz_im_Hauptfeld_aendern();
    void Datensatz_Hauptfenster_aendern();
    QString Pfad_bilden() const;
    void Bt_Laufw_nClick();
    void Bt_Regist_nClick();
    void Bt_Pfad_nClick();
    void Bt_Reg_BankClick();
    void Bt_Openviewer_nClick();
    void Bt_aend_TitelClick();
    void Bt_aend_PfadClick();
    void Bt_aend_BankClick();
    void Bt_aend_File_NameClick();
    // Replaces von with nach in the column (store/columns.h) of every row, empties both replace
    // edits, indicator red.
    void Aend_Routine(QLatin1StringView spalte, const QString& von, const QString& nach);
    void Bt_ganz_neuer_Pfad_EintragClick();
    void Ed_Titel_nChange();
    void Ed_zu_aendernKeyUp();
    void Combo_Regist_nMouseEnter();
    void Combo_Regist_nMouseLeave();

    // Playlists from registration files (".RGT"): one file, a folder or a folder tree.
    void Bt_PlayList_aus_rgt_OrdnerClick();
    void Bt_PlayList_aus_rgt_ALLEClick();
    void Bt_PlayList_aus_RGT_nur_1_RGT_FileClick();
    // Inserts the listed registration files, names the playlist after the folder, cleans and sorts.
    void Nachbearbeiten_rgt_einladen_und_in_DB_schreiben();
    // One row per listed file; returns the number of files handled.
    int PlayList_Liste_aus_rgt_erstellen(const QStringList& liste);
    // Texts 1 to 6: path, extension, title, registration-bank folder, folder path, drive.
    void RGT_Pfad_fuer_TSV_aufspalten(Funktions_Rueck_keyb& rueck, const QString& pfad) const;
    QString Rueckwaerts_lesen(const QString& text) const;

    // Archive commands of the main window (Key2_fundus.cpp).
    void Selek_merken();
    void Selek_zeigen();
    void Selek_loeschen();
    void Nur_EINEN_Datensatz_in_den_Fundus();
    // Moves the playlist grid to the title of the archive's current row.
    void Zeile_in_der_Playlist_anspringen();
    // Shows that the current playlist row is not in the archive, or moves the archive to its row.
    void DS_im_Fundus_anspringen();
    // The current playlist row into the archive table; the callers refresh keys and views.
    void DS_vom_Hauptfeld_in_den_Fundus();
    void Bt_DS_in_den_Fundus_nClick();
    void Bt_ALLE_DS_in_den_Fundus_nClick();

    // The function-key menu, the key forwarding to the archive and the playlist grid's events
    // (Key2_funktionstasten.cpp). The menu also opens from the archive window's button.
    QMenu* Popup_FunktTasten = nullptr;
    void Bt_FunktionstastenClick();
    // Every key press of the window, before its controls; key is a Qt key code, 0 when consumed.
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void FormMouseEnter();
    void Mn_Export_FundusClick();
    void DBGrid1DblClick();
    void DBGrid1KeyUp();
    void DBGrid1MouseUp();

    // The editing help and the information panel (Key2_hilfe.cpp).
    void Bt_Hilfe_Eintraege_aendernClick();
    void Bt_Entfernen_abbrechen2Click();
    void Bt_InfoClick();
    void Bt__Info_schliessenClick();

    // The playlist converted for the USB stick (Key2_usb.cpp).
    void Bt_aend_USBClick();

    // Folder trees for registrations, built where the user chooses (Key2_ordnerbaum.cpp).
    void Alphabet_Ordner_neu_mit_Anwahl();
    void USB_Struktur_Ordner_neu_mit_Anwahl();

    // The manual in the user's language, beside the program file, with the desktop's default handler.
    void Handbuch_oeffnen();
    void Bt_Hilfe_SortierenClick();

    // Closing.
    void Ende_und_vorher_Rueckfrage();
    void Bt_EndeClick();
    void Bt_Prg_EndeClick();
    void Bt_DL_KadenzoClick();
    void Bt_DL_OskalinClick();
    void Bt_DL_VirelloClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ereignisse_verbinden();
    void Ereignisse_verbinden_Playlist();
    void Ereignisse_verbinden_Aendern();
    void Ereignisse_verbinden_RGT();
    void Ereignisse_verbinden_Fundus();
    void Popup_FunktTasten_erzeugen();
    // Modes 1 and 2 of rgt_Dateieinlesen_nur_in_rgt_Liste after its common frame: folder dialog, search, listing.
    void rgt_Ordner_durchsuchen(int modus, int anzeigen);
    // After a listing of files below a folder: a message that counts and names what the search passed
    // over (names that are no text, links to nothing, folders that cannot be read); none when nothing.
    void Nicht_Aufgelistetes_melden(const platform::FileSearchResult& suche);
    // rgt_Dateieinlesen_nur_in_rgt_Liste; ansichtLesen false: the grid's query holds the table as it
    // stands (read after the last write), so its frame does not read it again.
    void rgt_Dateieinlesen_Rahmen(int modus, int anzeigen, bool ansichtLesen);
    // Playlist: the row walks behind the loads and clean-ups.
    // The progress display of a load's rows: (0, lines) a file's start, (lines, lines) its end.
    void Einlesefortschritt(int erledigt, int gesamt);
    // Playlist files into PL1, then keys, duplicates and counter colour, then nachher, all in the
    // load's group of statements; the grid is read once. Returns why files could not be read.
    // gesucht: the files of a folder search (the platform's separators read as "/"), else the one file chosen.
    QStringList Playlisten_einlesen(const QStringList& dateien, bool gesucht, const std::function<void()>& nachher);
    void Einlesen_abschliessen();
    int Titel_aller_Zeilen_ersetzen(QString (*neu)(const QString&));
    void ZQuery2_erzeugen();
    bool m_shown = false;
};

extern TFKey2* FKey2;

// Many rows into PL1 from their four fields (title, path, registration, viewer) through one prepared
// insert: each gets the next sort number (after every row already in PL1) and the values
// String_in_PL1_einfuegen gives the line the fields make, without that line being made. Use it
// inside the caller's transaction; the caller shows PL1 again.
class PL1_Felder_einfuegen {
public:
    explicit PL1_Felder_einfuegen(TFKey2& haupt);
    ~PL1_Felder_einfuegen();
    void einfuegen(const QString& titel, const QString& pfad, const QString& reg, const QString& open);
    PL1_Felder_einfuegen(const PL1_Felder_einfuegen&) = delete;
    PL1_Felder_einfuegen& operator=(const PL1_Felder_einfuegen&) = delete;

private:
    struct Teile;
    std::unique_ptr<Teile> m;
};
