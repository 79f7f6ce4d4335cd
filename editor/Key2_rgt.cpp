// The main window: playlists built from registration files (".RGT"). The
// start panel's choices for one file, one folder and a folder tree, the search
// and listing of the files, and their rows in the playlist table PL1.
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filesearch.h"
#include "widgets/guard.h"
#include "widgets/progress.h"
#include "widgets/search_report.h"
#include "runs/rgt_into_playlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace {

const char kAbgebrochen[] = "Dateiwahl abgebrochen!";

// The folder chosen by the last folder search; the playlist built from it is named after it.
QString g_gewaehlter_Ordner;

// Full names of the registration files, "/" as separator (a "\" stays a character of a name
// where it is no separator), sorted without regard to case.
QStringList Sortiert(QStringList namen)
{
    for (QString& n : namen)
        n = QDir::fromNativeSeparators(n);
    std::stable_sort(namen.begin(), namen.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return namen;
}

} // namespace

void TFKey2::Ereignisse_verbinden_RGT()
{
    using platform::bind;
    bind(Bt_PlayList_aus_rgt_Ordner, &QPushButton::clicked, this, &TFKey2::Bt_PlayList_aus_rgt_OrdnerClick);
    bind(Bt_PlayList_aus_rgt_ALLE, &QPushButton::clicked, this, &TFKey2::Bt_PlayList_aus_rgt_ALLEClick);
    bind(Bt_PlayList_aus_RGT_nur_1_RGT_File, &QPushButton::clicked, this,
         &TFKey2::Bt_PlayList_aus_RGT_nur_1_RGT_FileClick);
}

// ---------------------------------------------------------------- the folder choices

void TFKey2::Bt_PlayList_aus_rgt_OrdnerClick()
{
    Key2::Einlesemodus = 1;
    rgt_Dateieinlesen_nur_in_rgt_Liste(1, 1);
    Hauptfenster_nach_vorne();
}

void TFKey2::Bt_PlayList_aus_rgt_ALLEClick()
{
    Key2::Einlesemodus = 1;
    rgt_Dateieinlesen_nur_in_rgt_Liste(2, 1);
    Hauptfenster_nach_vorne();
}

void TFKey2::rgt_Ordner_durchsuchen(int modus, int anzeigen)
{
    PL1_sortieren_b(1);
    if (ZQuery2->recordCount() == 0)
        Gesichert_markieren();

    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::rgt_Ordner);
    if (ordner.isEmpty()) {
        platform::ShowMessage(QString::fromLatin1(kAbgebrochen));
        return;
    }
    g_gewaehlter_Ordner = ordner;

    // Files whose names cannot be given back, and folders that cannot be read, are passed over
    // and named once the list shows.
    const platform::FileSearchResult suche =
        platform::findFiles(ordner, {QStringLiteral("*.rgt"), QStringLiteral("*.RGT")}, modus == 2);
    Key2::Dateiliste = Sortiert(suche.files);

    if (anzeigen == 1)
        Mm_rgt->setPlainText(Key2::Dateiliste.join(QLatin1Char('\n')));
    resize(950, globl::Basishoehe);
    Pn_rgt->show();
    Pn_rgt->raise();

    // The next search starts in the parent of the chosen folder; a drive's root stays.
    QString eltern = QDir::toNativeSeparators(ordner);
    while (!eltern.isEmpty() && !eltern.endsWith(globl::Pfad_Trenner))
        eltern.chop(1);
    if (!eltern.isEmpty())
        Key2::rgt_Ordner = eltern;

    Lb_eintraege->setText(QString::number(Key2::Dateiliste.size()));
    Bt_rgt_einladen->setEnabled(true);
    Hauptfenster_nach_vorne();
    Nicht_Aufgelistetes_melden(suche);
}

void TFKey2::Nicht_Aufgelistetes_melden(const platform::FileSearchResult& suche)
{
    const QString uebergangen = platform::passedOverText(QStringLiteral("Nicht aufgelistet"), suche);
    if (!uebergangen.isEmpty())
        platform::ShowMessage(QStringLiteral("Aufgelistet : ") + QString::number(suche.files.size())
                              + QStringLiteral("\r\n") + uebergangen);
}

// ---------------------------------------------------------------- the listed files into PL1

void TFKey2::Nachbearbeiten_rgt_einladen_und_in_DB_schreiben()
{
    const int vorher = ZQuery2->recordCount();
    PlayList_Liste_aus_rgt_erstellen(Key2::Dateiliste);
    Key2::Playlist_Dateiname = QFileInfo(QDir::fromNativeSeparators(g_gewaehlter_Ordner)).fileName()
                               + QStringLiteral(".tsv");
    if (vorher > 0)
        Aenderung_markieren();
    else
        Gesichert_markieren();
    Ikonangabe__entfernen();
    PL1_sortieren_a(1);
    Pn_rgt->hide();
    Pn_Dateiwahl_n->hide();
}

int TFKey2::PlayList_Liste_aus_rgt_erstellen(const QStringList& liste)
{
    platform::setProgressRange(ProgressBar1, int(liste.size()) - 10);
    ProgressBar1->setValue(0);
    Lb_Zaehler_Fortschritt->show();
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clRed);
    platform::processMessagesDuringLoop();

    platform::Connection& c = PL1_Verbindung();
    Sortierzaehler_fortsetzen();
    int n = 0;
    {
        // The grid does not follow the inserts and the archive window waits until the last file is in.
        ZQuery2->disableControls();
        if (Form_Playlist_Fundus)
            Form_Playlist_Fundus->setEnabled(false);
        const auto ende = qScopeGuard([this] {
            ZQuery2->enableControls();
            if (Form_Playlist_Fundus)
                Form_Playlist_Fundus->setEnabled(true);
        });
        n = runs::rgtFilesIntoPlaylist(
                c, liste,
                [this](const QString& titel, const QString& laufw, const QString& pfad, const QString& regbk,
                       const QString& filename, const QString& reg, const QString& open) {
                    In_PL1_Datenbank_einfuegen(titel, laufw, pfad, regbk, filename, reg, open);
                },
                [this](int fertig, int) {
                    if (fertig % 20 == 0)
                        platform::showProgress(ProgressBar1, fertig);
                    Lb_Zaehler_Fortschritt->setText(QString::number(fertig));
                })
                .rows;
    }
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clBlue);
    ProgressBar1->setValue(0);
    PL1_sortieren_b(1);
    return n;
}

// ---------------------------------------------------------------- one chosen file

void TFKey2::Bt_PlayList_aus_RGT_nur_1_RGT_FileClick()
{
    const QString datei = platform::dialogs().openFile(QString(), Key2::Programmordner,
                                                       QStringLiteral("Registrierung (*.rgt *.RGT);;Alle Dateien (*)"));
    if (datei.isEmpty()) {
        platform::ShowMessage(QString::fromLatin1(kAbgebrochen));
        Hauptfenster_nach_vorne();
        return;
    }
    const QString endung = datei.right(4);
    if (endung != QLatin1String(".rgt") && endung != QLatin1String(".RGT")) {
        platform::ShowMessage(QStringLiteral("Das angewählte File enthält keine \".RGT\"-Datei.\r\nDie Dateiendung muss "
                                             "auf \".rgt\" enden!"));
        return;
    }

    Funktions_Rueck_keyb rueck;
    RGT_Pfad_fuer_TSV_aufspalten(rueck, datei);
    const QString titel = Ikonangabe_entfernen(rueck.text(3));
    const QString zeile = playlist::Playlistzeile(
        titel, rueck.text(6) + rueck.text(5) + rueck.text(4) + rueck.text(3) + rueck.text(2), QStringLiteral("0"),
        QStringLiteral("OFF"));

    Fenster_zeigen();
    ZQuery2->refresh();
    const int vorher = ZQuery2->recordCount();
    Key2::Playlist_Dateiname = QStringLiteral("Meine_neue_Playlist.tsv");
    Pn_Dateiwahl_n->hide();
    String_in_DB_PlayList_schreiben_Step2(zeile);
    // A row added to rows that were there is a change no file holds.
    if (vorher > 0)
        Aenderung_markieren();
    Hauptfenster_nach_vorne();
}

// ---------------------------------------------------------------- the split of a registration-file path

void TFKey2::RGT_Pfad_fuer_TSV_aufspalten(Funktions_Rueck_keyb& rueck, const QString& pfad) const
{
    playlist::RGT_Pfad_fuer_TSV_aufspalten(rueck, pfad);
}

QString TFKey2::Rueckwaerts_lesen(const QString& text) const
{
    return playlist::Rueckwaerts_lesen(text);
}
