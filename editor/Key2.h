#pragma once
// The main window: the playlist editor.
#include "ui_Key2.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace platform {
class Connection;
class Dataset;
class DatasetModel;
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
} // namespace Key2

class TFKey2 : public QWidget, public Ui_TFKey2 {
    Q_OBJECT
public:
    explicit TFKey2(QWidget* parent = nullptr);
    ~TFKey2() override;

    // The playlist table's query; it runs on the archive window's connection.
    platform::Dataset* ZQuery2 = nullptr;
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

    // Start panel.
    void Bt_Leer_ladenClick();

    void ToolTips_an_aus();
    void Bt_Hints_abschaltenClick();
    void Pn_WarnungClick();
    // The change indicator: red changed, green saved or unchanged.
    void Aenderung_markieren();
    void Gesichert_markieren();
    bool Aenderung_angezeigt() const;

    // Duplicate keys of the playlist table (mode 1), the archive table (mode 2) or both (3);
    // refreshes ZQuery2 and turns the change indicator red in every mode.
    void Sammelspalte_XX3_AF5_fuellen(int mode);
    // Deletes playlist rows whose key XX3 another row with a lower PL1_Id holds; refreshes ZQuery2.
    void DB_Doppelte_vom_Hauptfenster_entfernen();

    // Playlist files: reading into the playlist table.
    void In_PL1_Datenbank_einfuegen(const QString& titel, const QString& laufw, const QString& pfad,
                                    const QString& regbk, const QString& filename, const QString& reg,
                                    const QString& open);
    void String_in_DB_PlayList_schreiben_Step2(const QString& zeile);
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

    // Saving playlists and text listings.
    void Bt_Datei2_speichernClick();
    void Play_List_Datei_speichern_vorbereiten();
    void Bt_StandardspeicherortClick();
    void BT_WahlspeicherortClick();
    void BT_Speicher_Ort_nach_WahlClick();
    void Bt_Speicherung_abbrechenClick();
    void Playlist_Speichern(const QString& name, const QString& pfad, int listen, int fragen);
    QString Aktuell_angewaehlten_Pfad_zusammenfassen() const;
    void Bt_Playlist_Ordner_einsehenClick();
    void Bt_zum_tsv_OrdnerClick();
    void Bt_zum_Programm_OrdnerClick();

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
    // Playlist: the row walks behind the loads and clean-ups.
    void Zeilen_einfuegen(const QStringList& liste, int ab);
    int Titel_aller_Zeilen_ersetzen(QString (*neu)(const QString&));
    void ZQuery2_erzeugen();
    bool m_shown = false;
};

extern TFKey2* FKey2;
