// The main window: saving the playlist as a .tsv file with its long and short
// text listings, the save panel and its three targets, and the buttons that
// open the standard playlist folder and the program folder.
#include "formats/globl.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "files/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>

// Sets the window to width 950 and the base height before the save panel is prepared.
void TFKey2::Bt_Datei2_speichernClick()
{
    resize(950, globl::Basishoehe);
    Play_List_Datei_speichern_vorbereiten();
}

// Stops with a message on an empty list. Otherwise it opens the save panel, proposes a file name
// and shows the full paths the save buttons will use.
void TFKey2::Play_List_Datei_speichern_vorbereiten()
{
    const int zeilen = ZQuery2->recordCount();
    if (zeilen < 1) {
        platform::ShowMessage(QStringLiteral("Ihre Liste enthält keine Einträge!"));
        return;
    }
    // Only a warning: the panel still opens and the list can be saved at 2500 rows or more.
    if (zeilen >= 2500)
        platform::ShowMessage(QStringLiteral(
            "Die Anzahl der Einträge pro Playliste ist von Yamaha auf 2499 begrenzt! Sie können diese Playliste nun "
            "zwar speichern, sie ist aber zu groß für eine Verwendung auf Ihrem Keyboard."));

    Pn_Playlist_speichern_n->show();
    Pn_Playlist_speichern_n->raise();
    platform::setFontColor(Ed_Neuer_Name_n, 480775);

    // The proposal is the current file name without its last four characters (its ".tsv"), then
    // "_" and a timestamp. For example, "Meine_neue_Playlist.tsv" becomes "Meine_neue_Playlist_"
    // followed by the timestamp. The qMin keeps chopped within the string, so a name shorter than
    // four characters becomes empty.
    Ed_Neuer_Name_n->setText(Key2::Playlist_Dateiname.chopped(qMin<qsizetype>(4, Key2::Playlist_Dateiname.size()))
                             + QLatin1Char('_') + playlist::Zeitstempel_Playlist(QDateTime::currentDateTime()));
    // The button for the playlist's own folder and its path label are offered only when that
    // folder differs from the standard folder.
    const bool eigenerOrdner = Key2::Playlist_Ordner != Key2::Standard_Playlistordner;
    BT_Wahlspeicherort->setEnabled(eigenerOrdner);
    Lb_Pfadanzeige_Wahlspeicherort->setVisible(eigenerOrdner);
    // Folder and name are joined with no separator added, the same way the save buttons later
    // build their paths.
    Lb_Pfadanzeige_Standardspeicherort->setText(Key2::Standard_Playlistordner + Ed_Neuer_Name_n->text()
                                                + QStringLiteral(".tsv"));
    Lb_Pfadanzeige_Wahlspeicherort->setText(Key2::Playlist_Ordner + Ed_Neuer_Name_n->text() + QStringLiteral(".tsv"));
}

void TFKey2::Bt_StandardspeicherortClick()
{
    platform::ShowMessage(QStringLiteral("Ihre neue Playliste wird - zusammen mit den passenden Text-Files -  in Ihren "
                                         "Standard-Playlist-Ordner geschrieben:\r\n\r\n-> ")
                          + Key2::Standard_Playlistordner);
    // The ".tsv" goes into the name field itself. The name passed on therefore carries the
    // extension, and that name also appears in the list headers.
    Ed_Neuer_Name_n->setText(Ed_Neuer_Name_n->text() + QStringLiteral(".tsv"));
    const QString name = Ed_Neuer_Name_n->text();

    // Writes the playlist together with its long and short lists, then offers to open the folder.
    Playlist_Speichern(name, Key2::Standard_Playlistordner + name, 1, 1);
    Gesichert_markieren();
}

// Writes the playlist twice. The first copy goes to the playlist's own folder, without lists but
// with the offer to open it. The second goes to the standard folder, with lists and without the
// question.
void TFKey2::BT_WahlspeicherortClick()
{
    platform::ShowMessage(QStringLiteral("Ihre neue Playliste wird - zusammen mit den passenden Text-Files -  "
                                         "zusätzlich auch in Ihren Standard-Playlist-Ordner geschrieben:\r\n\r\n-> ")
                          + Key2::Standard_Playlistordner + QStringLiteral("\r\n\r\n-> ") + Key2::Playlist_Ordner);
    Ed_Neuer_Name_n->setText(Ed_Neuer_Name_n->text() + QStringLiteral(".tsv"));
    const QString name = Ed_Neuer_Name_n->text();

    // Without a folder of its own (an empty start, a playlist built from registration
    // files) the playlist's folder is the standard folder: no file lands in the working folder.
    const QString ordner = Key2::Playlist_Ordner.isEmpty() ? Key2::Standard_Playlistordner : Key2::Playlist_Ordner;
    Playlist_Speichern(name, ordner + name, 0, 1);
    Playlist_Speichern(name, Key2::Standard_Playlistordner + name, 1, 0);
    Gesichert_markieren();
}

// The user picks a folder. The playlist and both lists are written there and again into the
// standard folder, and neither write asks to open a folder.
void TFKey2::BT_Speicher_Ort_nach_WahlClick()
{
    platform::ShowMessage(QStringLiteral(
        "Wählen Sie nun bitte das Verzeichnis aus, in das Ihre PlayList geschrieben wird.\r\nDiese Datei wird - "
        "zusammen mit den passenden Text-Files -  zusätzlich auch in Ihren Standard-Playlist-Ordner geschrieben"));
    // Kept so that a cancelled choice can restore the name field without the added ".tsv".
    const QString vorher = Ed_Neuer_Name_n->text();
    Ed_Neuer_Name_n->setText(vorher + QStringLiteral(".tsv"));
    const QString name = Ed_Neuer_Name_n->text();

    // Afterwards the next dialog starts one folder further up.
    const auto zurueck = qScopeGuard([] {
        QString& w = Key2::Wahlspeicherort;
        // Runs on every exit, after the save or after a cancel. It drops the trailing separator,
        // then cuts back to the previous one. With "\" as the separator, "Musik\Listen\" becomes
        // "Musik\". An empty value stays empty.
        w.chop(1);
        while (!w.isEmpty() && !w.endsWith(globl::Pfad_Trenner))
            w.chop(1);
    });

    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Wahlspeicherort);
    if (ordner.isEmpty()) {
        // The panel stays open; the name field gets back what the user saw.
        Ed_Neuer_Name_n->setText(vorher);
        platform::ShowMessage(QStringLiteral("Dateiwahl abgebrochen!"));
        return;
    }
    // The trailing separator lets the file name be appended directly to the folder below.
    Key2::Wahlspeicherort = QDir::toNativeSeparators(ordner);
    if (!Key2::Wahlspeicherort.endsWith(globl::Pfad_Trenner))
        Key2::Wahlspeicherort += globl::Pfad_Trenner;
    platform::ShowMessage(QStringLiteral("Gespeichert wird Ihre Playliste nun hier:\r\n\r\n") + Key2::Wahlspeicherort
                          + name);

    Playlist_Speichern(name, Key2::Wahlspeicherort + name, 1, 0);
    Playlist_Speichern(name, Key2::Standard_Playlistordner + name, 1, 0);
    Gesichert_markieren();
}

void TFKey2::Bt_Speicherung_abbrechenClick()
{
    Pn_Playlist_speichern_n->hide();
}

// Collects three line lists in one walk over the grid's rows. The .tsv file gets its header line
// and one playlist line per row. The long list gets a number line and a path line per row. The
// short list gets only the number lines. The playlist file is written to pfad. The lists are
// written only when listen is 1, and the folder question is asked only when fragen is 1.
void TFKey2::Playlist_Speichern(const QString& name, const QString& pfad, int listen, int fragen)
{
    // The folder is everything up to and including the last "/" or "\". For "C:\PL\a.tsv" the
    // separator is at index 5, giving "C:\PL\". With no separator the index is -1, so the folder
    // is empty.
    const qsizetype trenner = qMax(pfad.lastIndexOf(QLatin1Char('/')), pfad.lastIndexOf(QLatin1Char('\\')));
    const QString ordner = pfad.left(trenner + 1);

    const QStringList kopf = playlist::Listenkopf(playlist::Zeitstempel_Playlist(QDateTime::currentDateTime()), name);
    QStringList lang = kopf;
    QStringList kurz = kopf;
    // The short list has an empty line between its header and the numbers; the long list has none.
    kurz << QString();
    QStringList datei{playlist::Kopfzeile};

    // The rows in the grid's current order; the grid does not follow the walk.
    {
        ZQuery2->disableControls();
        const auto anzeigen = qScopeGuard([this] { ZQuery2->enableControls(); });
        ZQuery2->first();
        // Numbering starts at 1 for the first row in the grid's current order.
        int i = 0;
        while (!ZQuery2->eof()) {
            ++i;
            const QString voll = Aktuell_angewaehlten_Pfad_zusammenfassen();
            const QString titel = ZQuery2->field(QStringLiteral("BTITEL"));
            const QString reg = ZQuery2->field(QStringLiteral("BREG"));
            const QString open = ZQuery2->field(QStringLiteral("BOPEN"));
            datei << playlist::Playlistzeile(titel, voll, reg, open);
            const QString nummer = playlist::Nummernzeile(i, titel);
            lang << nummer << playlist::Pfadzeile(voll, reg, open);
            kurz << nummer;
            ZQuery2->next();
        }
        // After a save the first row is current; the row that was current before is not restored.
        ZQuery2->first();
    }
    // The panel closes before any file is written, so it is closed even when a write fails.
    Pn_Playlist_speichern_n->hide();

    // Each file is written whole or not at all; a failure ends the save with its message.
    platform::saveLines(pfad, datei);
    // The list files take their names from pfad. They are written after the playlist, so a failed
    // playlist write leaves no lists.
    if (listen == 1) {
        platform::saveLines(playlist::Langliste_Datei(pfad), lang);
        platform::saveLines(playlist::Kurzliste_Datei(pfad), kurz);
    }
    // With an empty Playlist_Ordner nothing is asked, even when fragen is 1.
    if (fragen == 1 && !Key2::Playlist_Ordner.isEmpty()) {
        if (platform::Sicherheitsabfrage(QStringLiteral("Sie finden die soeben gemachte\r\nSicherungsdatei hier:\r\n\r\n")
                                         + pfad + QStringLiteral("\r\n") + QStringLiteral("\r\n")
                                         + QStringLiteral("Möchten Sie das Verzeichnis einsehen?")))
            platform::desktop().open(ordner);
    }
}

// Joins the drive, path, registration bank and file name fields of the current row.
// Playlist_Speichern calls it for each row as its walk moves the current row.
QString TFKey2::Aktuell_angewaehlten_Pfad_zusammenfassen() const
{
    return playlist::Pfad_zusammenfassen(ZQuery2->field(QStringLiteral("BLaufw")), ZQuery2->field(QStringLiteral("BPFAD")),
                                         ZQuery2->field(QStringLiteral("BRegBk")),
                                         ZQuery2->field(QStringLiteral("BFileName")));
}

void TFKey2::Bt_Playlist_Ordner_einsehenClick()
{
    platform::desktop().open(Key2::Standard_Playlistordner);
}

// Opens the same folder as Bt_Playlist_Ordner_einsehenClick.
void TFKey2::Bt_zum_tsv_OrdnerClick()
{
    platform::desktop().open(Key2::Standard_Playlistordner);
}

void TFKey2::Bt_zum_Programm_OrdnerClick()
{
    platform::desktop().open(Key2::Programmordner);
}
