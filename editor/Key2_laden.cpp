// The main window: playlist files read into the playlist table PL1. One file,
// all playlists below a folder, the empty start, the file-list panel and the
// buttons that read more or empty the table.
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "runs/playlist_load.h"
#include "store/playlist_rows.h"
#include "store/playlist_views.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filesearch.h"
#include "widgets/lineinput.h"
#include "widgets/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>

#include <exception>

namespace Key2 {
QString Playlist_Dateiname;
int Sortierzaehler = 0;
int Einlesemodus = 0;
} // namespace Key2

namespace {

const char kNeuePlayliste[] = "Meine_neue_Playlist.tsv";

// A folder as the program keeps it: native separators, ending with the delimiter.
QString Ordner_mit_Trenner(const QString& ordner)
{
    QString o = QDir::toNativeSeparators(ordner);
    if (!o.endsWith(globl::Pfad_Trenner))
        o += globl::Pfad_Trenner;
    return o;
}

} // namespace

platform::Connection& TFKey2::PL1_Verbindung() const
{
    platform::Connection* c = PL1_Verbindung_falls_offen();
    if (!c)
        throw platform::Error(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    return *c;
}

platform::Connection* TFKey2::PL1_Verbindung_falls_offen() const
{
    if (!ZQuery2 || !ZQuery2->connection() || !ZQuery2->connection()->isOpen())
        return nullptr;
    return ZQuery2->connection();
}

// ---------------------------------------------------------------- the windows

void TFKey2::Hauptfenster_nach_vorne()
{
    raise();
    activateWindow();
}

// The values are right at every step; they are painted at most every 50 ms.
void TFKey2::Fortschritt_zeigen(int i)
{
    platform::showProgress(ProgressBar1, i, Lb_Zaehler_Fortschritt);
}

void TFKey2::Fenster_zeigen()
{
    show();
    if (Form_Playlist_Fundus) {
        Form_Playlist_Fundus->show();
        if (!PL1_Verbindung_falls_offen()) {
            // The archive did not open, and its first showing said why: no archive window over a
            // database that is not there, and the start panel stays to try again.
            Form_Playlist_Fundus->hide();
            Pn_Dateiwahl_n->show();
            Pn_Dateiwahl_n->raise();
            throw platform::Abort();
        }
    }
}

// ---------------------------------------------------------------- rows into PL1

void TFKey2::Sortierzaehler_fortsetzen()
{
    Key2::Sortierzaehler = qMax(Key2::Sortierzaehler, store::playlist::highestSortNumber(PL1_Verbindung()));
}

void TFKey2::In_PL1_Datenbank_einfuegen(const QString& titel, const QString& laufw, const QString& pfad,
                                        const QString& regbk, const QString& filename, const QString& reg,
                                        const QString& open)
{
    platform::Connection& c = PL1_Verbindung();
    ++Key2::Sortierzaehler;
    // The grid's query keeps the rows it holds until the caller shows PL1 again.
    store::playlist::insertRow(c, Key2::Sortierzaehler, titel, laufw, pfad, regbk, filename, reg, open);
}

void TFKey2::String_in_DB_PlayList_schreiben_Step2(const QString& zeile)
{
    Sortierzaehler_fortsetzen();
    String_in_PL1_einfuegen(zeile);
    PL1_sortieren_b(1);
}

void TFKey2::String_in_PL1_einfuegen(const QString& zeile)
{
    store::playlist::insertLine(PL1_Verbindung(), ++Key2::Sortierzaehler, zeile);
}

struct PL1_Felder_einfuegen::Teile {
    explicit Teile(platform::Connection& c) : einfuegen(c) {}
    store::playlist::RowInserter einfuegen;
};

PL1_Felder_einfuegen::PL1_Felder_einfuegen(TFKey2& haupt) : m(std::make_unique<Teile>(haupt.PL1_Verbindung()))
{
    haupt.Sortierzaehler_fortsetzen();
}

PL1_Felder_einfuegen::~PL1_Felder_einfuegen() = default;

void PL1_Felder_einfuegen::einfuegen(const QString& titel, const QString& pfad, const QString& reg, const QString& open)
{
    m->einfuegen.insertFields(++Key2::Sortierzaehler, titel, pfad, reg, open);
}

// The progress of a load's rows: a file's start sets the bar up, every tenth row moves it,
// its end shows the rows read and gives the grid's query the sort-number view.
void TFKey2::Einlesefortschritt(int erledigt, int gesamt)
{
    if (erledigt == 0) {
        platform::setFontColor(Lb_Record_zaehler, platform::clRed);
        platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clRed);
        platform::setProgressRange(ProgressBar1, gesamt - 15);
        ProgressBar1->setValue(0);
        Lb_Zaehler_Fortschritt->show();
    }
    if (erledigt == gesamt) {
        store::playlist::orderByNumber(*ZQuery2, 1);
        Lb_Zaehler_Fortschritt->setText(QString::number(qMax(1, gesamt - 1)));
        ProgressBar1->setValue(0);
    } else if (erledigt > 0)
        Fortschritt_zeigen(erledigt);
}

// Loads the files into PL1 with the progress display; after their rows (in the load's group of
// statements) the keys, the duplicate removal and the counter colour, then what nachher does.
// The grid follows once, at the end. A file that could not be read is said at the end.
QStringList TFKey2::Playlisten_einlesen(const QStringList& dateien, bool gesucht, const std::function<void()>& nachher)
{
    platform::Connection& c = PL1_Verbindung();
    ZQuery2->disableControls();
    platform::DatasetUpdate einmal{ZQuery2};
    bool gezeigt = false;
    const auto zeigen = [this, &einmal, &gezeigt] {
        if (gezeigt)
            return;
        gezeigt = true;
        einmal.finish();
        ZQuery2->enableControls();
    };
    const auto ende = qScopeGuard([this, &gezeigt] {
        if (!gezeigt)
            ZQuery2->enableControls();
    });
    // The query is closed here only when the load failed on the way.
    const platform::RefreshOnFailure nachFehler([this] {
        store::playlist::orderByNumber(*ZQuery2, 1);
        if (!ZQuery2->isActive())
            ZQuery2->open();
    });

    runs::PlaylistLoadSteps schritte;
    schritte.file = [this](int n, int) { Lb_zaehler_Listen_einlesen->setText(QString::number(n)); };
    schritte.progress = [this](int erledigt, int gesamt) { Einlesefortschritt(erledigt, gesamt); };
    schritte.afterRows = [this, &nachher, &zeigen] {
        Einlesen_abschliessen();
        zeigen();
        if (nachher)
            nachher();
    };
    const runs::PlaylistLoadResult ergebnis =
        gesucht || dateien.size() != 1 ? runs::loadPlaylists(c, dateien, Key2::Sortierzaehler, schritte)
                                       : runs::loadPlaylist(c, dateien.first(), Key2::Sortierzaehler, schritte);
    zeigen();
    return ergebnis.errors;
}

void TFKey2::Liste_in_DB_Playlist_schreiben_Step1(const QStringList& liste, int ab)
{
    ZQuery2->disableControls();
    platform::DatasetUpdate einmal{ZQuery2};
    const auto ende = qScopeGuard([this] { ZQuery2->enableControls(); });
    const platform::RefreshOnFailure nachFehler([this] {
        store::playlist::orderByNumber(*ZQuery2, 1);
        if (!ZQuery2->isActive())
            ZQuery2->open();
    });
    Einlesefortschritt(0, int(liste.size()));
    Sortierzaehler_fortsetzen();
    store::playlist::insertLines(PL1_Verbindung(), liste, ab, Key2::Sortierzaehler,
                                 [this](int erledigt, int) { Fortschritt_zeigen(erledigt); });
    Einlesefortschritt(int(liste.size()), int(liste.size()));
    Lb_Zaehler_Fortschritt->setText(QString::number(qMax(ab, int(liste.size()) - 1)));
    Einlesen_abschliessen();
    einmal.finish();
}

// Keys of the new rows, duplicate removal and the counter's colour after rows were read in.
void TFKey2::Einlesen_abschliessen()
{
    Sammelspalte_XX3_AF5_fuellen(1);
    DB_Doppelte_vom_Hauptfenster_entfernen();
    Check_Farbe_bei_2500();
    platform::setFontColor(Lb_Record_zaehler, platform::clBlue);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clBlue);
}

// ---------------------------------------------------------------- one playlist file

void TFKey2::Voreinstellungen_rgt_einladen()
{
    PL1_sortieren_b(1);
    if (ZQuery2->recordCount() == 0)
        Gesichert_markieren();
    if (Key2::Playlist_Ordner.isEmpty())
        Key2::Playlist_Ordner = Key2::Standard_Playlistordner;
}

void TFKey2::Bt_Playlist_ladenClick()
{
    Pn_Dateiwahl_n->hide();
    Fenster_zeigen();
    ZQuery2->refresh();
    Dateieinlesen_und_Eingabe_in_Stringlist_n();
    Hauptfenster_nach_vorne();
}

void TFKey2::Dateieinlesen_und_Eingabe_in_Stringlist_n()
{
    Lb_Record_Text->show();
    Lb_Record_zaehler->show();
    const int vorher = ZQuery2->recordCount();
    Voreinstellungen_rgt_einladen();

    const QString datei = platform::dialogs().openFile(QString(), Key2::Playlist_Ordner,
                                                       QStringLiteral("Playliste (*.tsv);;Alle Dateien (*)"));
    if (datei.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Dateiwahl abgebrochen!"));
        return;
    }
    // The playlist takes the file's name and folder once the file is read; a file refused or not
    // read leaves the name and folder it had.
    const QFileInfo info(datei);
    const QString endung = info.fileName().right(4);
    const QString keinePlayliste =
        QStringLiteral("Das angewählte File enthält keine Playliste.\r\nDie Dateiendung muss auf \".tsv\" enden!");
    if (endung == QLatin1String(".txt") || endung == QLatin1String(".TXT")) {
        platform::ShowMessage(
            keinePlayliste + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Diese Datei beinhaltet eine Inhaltsangabe aller Titel der gleichnamigen Playliste mit "
                             "der Dateiendung \".tsv\".")
            + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Sie können diese Datei mit dem Button \"zum Playlist-Ordner\" oder auf "
                             "Betriebssystemebene anwählen und auch ausdrucken."));
        return;
    }
    if (endung != QLatin1String(".tsv") && endung != QLatin1String(".TSV")) {
        platform::ShowMessage(keinePlayliste);
        return;
    }

    // The whole load is one group of statements: the rows, their keys, the duplicates and the titles.
    // Rows appended to rows that were there make a playlist no file holds: the indicator turns red,
    // and green only for a load into an empty table.
    const auto anzeigen = [this, vorher] {
        if (vorher > 0)
            Aenderung_markieren();
        else
            Gesichert_markieren();
    };
    platform::Connection& c = PL1_Verbindung();
    qint64 gelesenBei = -1;
    const QStringList fehler = Playlisten_einlesen({datei}, false, [this, &anzeigen, &c, &gelesenBei] {
        anzeigen();
        // Reads the sort-number view again after its writes and makes the row current that was first.
        Ikonangabe__entfernen();
        gelesenBei = c.writeCount();
    });
    if (!fehler.isEmpty())
        throw platform::Error(fehler.join(QStringLiteral("\r\n")));
    Key2::Playlist_Ordner = Ordner_mit_Trenner(info.absolutePath());
    Key2::Playlist_Dateiname = info.fileName();
    // The grid shows the rows by sort number, first row current: the icon clean-up read that view
    // after the load's last write. It is opened again only when that is not what it holds.
    if (gelesenBei != c.writeCount() || store::playlist::numberOrderOf(ZQuery2->sql()) != 1 || ZQuery2->recNo() > 0)
        PL1_sortieren_b(1);
    anzeigen();
    Hauptfenster_nach_vorne();
}

// ---------------------------------------------------------------- all playlists below a folder

void TFKey2::Bt_PlayList_alle_ladenClick()
{
    Key2::Einlesemodus = 2;
    platform::ShowMessage(globl::Text_nach_Sprache(
        QStringLiteral("Wählen Sie einen beliebigen Ordner an; es werden Ihnen daraufhin alle Playlisten angezeigt, "
                       "die in diesem Ordner UND in allen Unterordnern bereits vorhanden sind.\r\n\r\nAuch das "
                       "Einlesen in \"Kadenzo\" ist möglich, dauert \"möglicherweise\" aber etwas länger."),
        QStringLiteral("Select any folder; You will then be shown all playlists that already exist in this folder "
                       "AND in all sub-folders.\r\n\r\nReading into \"Kadenzo\" is also possible, but \"possibly\" "
                       "takes a little longer.")));
    if (Key2::Playlist_Ordner.isEmpty())
        Key2::Playlist_Ordner = Key2::Standard_Playlistordner;
    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Playlist_Ordner);
    if (ordner.isEmpty()) {
        Hauptfenster_nach_vorne();
        return;
    }

    const platform::FileSearchResult suche = platform::findFiles(ordner, {QStringLiteral("*.tsv")}, true);
    Key2::Dateiliste = suche.files;

    Mm_rgt->setPlainText(Key2::Dateiliste.join(QLatin1Char('\n')));
    resize(950, globl::Basishoehe);
    Pn_rgt->show();
    Pn_rgt->raise();
    Lb_eintraege->setText(QString::number(Key2::Dateiliste.size()));
    Hauptfenster_nach_vorne();
    Nicht_Aufgelistetes_melden(suche);
}

void TFKey2::Bt_rgt_einladenClick()
{
    if (Key2::Dateiliste.isEmpty())
        return;
    if (Key2::Einlesemodus == 1) {
        Pn_rgt->hide();
        Pn_Dateiwahl_n->hide();
        Nachbearbeiten_rgt_einladen_und_in_DB_schreiben();
    } else if (Key2::Einlesemodus == 2)
        Lange_TSV_Listen_einlesen();
}

void TFKey2::Bt_rgt_abbrechenClick()
{
    Pn_rgt->hide();
}

void TFKey2::Lange_TSV_Listen_einlesen()
{
    Lb_zaehler_Listen_einlesen->show();
    Label14->show();
    Lb_zaehler_Listen_gesamt->show();
    const auto ende = qScopeGuard([this] {
        Lb_zaehler_Listen_einlesen->hide();
        Label14->hide();
        Lb_zaehler_Listen_gesamt->hide();
        Hauptfenster_nach_vorne();
    });
    Lb_zaehler_Listen_gesamt->setText(QString::number(Key2::Dateiliste.size()));

    if (!platform::Sicherheitsabfrage(QStringLiteral(
            "Dieser Vorgang kann schon bei wenigen Playlisten recht lange dauern.\r\nEvtl. lohnt es sich, nun einen "
            "Kaffee zu holen :-).\r\n\r\nWollen Sie diesen Vorgang durchführen? "))) {
        Pn_rgt->hide();
        return;
    }

    Fenster_zeigen();
    // The list is replaced by the empty start at the end; read from a copy.
    const QStringList dateien = Key2::Dateiliste;
    // Keys and duplicates are done once over all rows, which leaves the same rows as doing them
    // after every file; the grid is read once, after all files. The icon clean-up changes titles
    // only, not the keys: after it no two rows share a key, so no duplicate is left to remove.
    // Read into an empty table the playlists leave nothing unsaved; appended to rows, they do.
    platform::Connection& c = PL1_Verbindung();
    const int vorher = store::playlist::count(c);
    qint64 gelesenBei = -1;
    const QStringList fehler = Playlisten_einlesen(dateien, true, [this, vorher, &c, &gelesenBei] {
        if (vorher > 0)
            Aenderung_markieren();
        else
            Gesichert_markieren();
        Ikonangabe__entfernen();
        PL1_sortieren_a(1);
        gelesenBei = c.writeCount();
    });
    if (!fehler.isEmpty())
        platform::ShowMessage(QStringLiteral("Diese Playlisten konnten nicht eingelesen werden; alle anderen sind "
                                             "eingelesen:\r\n\r\n")
                              + fehler.join(QStringLiteral("\r\n")));
    Pn_rgt->hide();
    rgt_Dateieinlesen_Rahmen(9, 1, gelesenBei != c.writeCount());
}

// ---------------------------------------------------------------- the empty start

void TFKey2::rgt_Dateieinlesen_nur_in_rgt_Liste(int modus, int anzeigen)
{
    rgt_Dateieinlesen_Rahmen(modus, anzeigen, true);
}

void TFKey2::rgt_Dateieinlesen_Rahmen(int modus, int anzeigen, bool ansichtLesen)
{
    Q_UNUSED(anzeigen);
    // The frame of every mode.
    if (Form_Playlist_Fundus)
        Form_Playlist_Fundus->Uebersetzungen();
    Lb_Record_Text->show();
    Lb_Record_zaehler->show();
    Fenster_zeigen();
    if (ansichtLesen)
        ZQuery2->refresh();
    Key2::Dateiliste.clear();

    if (modus == 9) {
        Key2::Playlist_Dateiname = QString::fromLatin1(kNeuePlayliste);
        Pn_Dateiwahl_n->hide();
        // Rows that are there keep what the indicator says of them.
        if (ZQuery2->recordCount() == 0)
            Gesichert_markieren();
        Hauptfenster_nach_vorne();
        return;
    }
    // Modes 1 and 2 search a folder (tree) for registration files.
    rgt_Ordner_durchsuchen(modus, anzeigen);
}

void TFKey2::Bt_Leer_ladenClick()
{
    rgt_Dateieinlesen_nur_in_rgt_Liste(9, 1);
    Hauptfenster_nach_vorne();
}

// ---------------------------------------------------------------- main-window buttons

void TFKey2::Bt_PL_einlesenClick()
{
    resize(950, globl::Basishoehe);
    Pn_Dateiwahl_n->show();
    Pn_Dateiwahl_n->raise();
    // Before the consent the welcome panel stays over the start panel.
    if (!Pn_Begruessung_n->isHidden())
        Pn_Begruessung_n->raise();
}

void TFKey2::Bt_PL_Liste_leerenClick()
{
    if (ZQuery2->recordCount() > 0) {
        store::playlist::clear(PL1_Verbindung());
        ZQuery2->refresh();
    }
    Key2::Playlist_Ordner = Key2::Standard_Playlistordner;
}
