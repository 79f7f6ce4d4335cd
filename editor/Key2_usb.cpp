// The main window: the playlist converted for the USB stick. Every row points
// into the folder "MyKeyb" at the root of the stick (drive "I:" on the
// keyboard), and the converted playlist is written with a time stamp into
// "MyUSB_Playlists" below the program folder.
#include "editor/Key2.h"

#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "runs/usb_conversion.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>

void TFKey2::Bt_aend_USBClick()
{
    if (ZQuery2->recordCount() < 1) {
        platform::ShowMessage(globl::Text_nach_Sprache(
            QStringLiteral("Bitte laden Sie erst eine Playliste in das Programm \"Kadenzo\"!"),
            QStringLiteral("Please load a playlist into the \"Kadenzo\" program first!")));
        return;
    }
    const QString datei = Key2::Programmordner + QStringLiteral("MyUSB_Playlists") + globl::Pfad_Trenner
        + QStringLiteral("Kadenzo_USB_") + QStringLiteral("__")
        + playlist::Zeitstempel_Playlist(QDateTime::currentDateTime()) + QStringLiteral(".tsv");
    {
        // The rows are converted, and marked changed, even when the file cannot be written.
        const auto geaendert = qScopeGuard([this] { Aenderung_markieren(); });
        runs::convertPlaylistForStick(PL1_Verbindung(), *ZQuery2, datei);
    }

    platform::ShowMessage(QStringLiteral("Ihre \"USB-kompatible\" Playliste ist nun hier gespeichert:\r\n\r\n") + datei
                          + QStringLiteral("\r\n\r\n") + QStringLiteral("Sie können den File-Namen beliebig ändern,")
                          + QStringLiteral("\r\n") + QStringLiteral("die Endung \".tsv\" muss aber bestehen bleiben.")
                          + QStringLiteral("\r\n\r\n")
                          + QStringLiteral("Am besten, Sie kopieren sich diese Playlist-Datei auf Ihren USB-Stick in das "
                                           "Verzeichnis:")
                          + QStringLiteral("\r\n") + QStringLiteral("-->   \"I:/MyKeyb/\"") + QStringLiteral("\r\n\r\n")
                          + QStringLiteral("Der Ordner, in dem sich nun die soeben konvertierte Playliste befindet, wird "
                                           "nun geöffnet. Den Inhalt können Sie sich, wenn Sie möchten, mit einem "
                                           "beliebigen Texteditor ansehen."));
    platform::desktop().open(QDir::toNativeSeparators(Key2::Programmordner + QStringLiteral("MyUSB_Playlists/")));
}
