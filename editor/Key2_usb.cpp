// The main window: the playlist converted for the USB stick. Every row points
// into the folder "MyKeyb" at the root of the stick (drive "I:" on the
// keyboard), and the converted playlist is written with a time stamp into
// "MyUSB_Playlists" below the program folder.
#include "editor/Key2.h"

#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "files/textfile.h"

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
    QStringList zeilen{playlist::Kopfzeile};

    platform::Connection& verbindung = *Form_Playlist_Fundus->ZConnection1;
    const QString stick = QStringLiteral("MyKeyb/");
    verbindung.exec(QStringLiteral("UPDATE PL1 SET BLaufw = :laufw"), {{QStringLiteral("laufw"), QStringLiteral("I:/")}});
    verbindung.exec(QStringLiteral("UPDATE PL1 SET BPFAD = :pfad"), {{QStringLiteral("pfad"), stick}});
    verbindung.exec(QStringLiteral("UPDATE PL1 SET BPFAD = :leer where BPFAD = :pfad AND BRegBk = :bank"),
                    {{QStringLiteral("leer"), QString()}, {QStringLiteral("pfad"), stick}, {QStringLiteral("bank"), stick}});

    // Rows that differed only in drive or folder path are equal now: the first of them stays.
    Sammelspalte_XX3_AF5_fuellen(1);
    DB_Doppelte_vom_Hauptfenster_entfernen();

    {
        ZQuery2->disableControls();
        const auto anzeigen = qScopeGuard([this] { ZQuery2->enableControls(); });
        ZQuery2->first();
        while (!ZQuery2->eof()) {
            zeilen << playlist::Playlistzeile(ZQuery2->field(QStringLiteral("BTITEL")),
                                              Aktuell_angewaehlten_Pfad_zusammenfassen(),
                                              ZQuery2->field(QStringLiteral("BREG")),
                                              ZQuery2->field(QStringLiteral("BOPEN")));
            ZQuery2->next();
        }
        ZQuery2->first();
    }

    const QString datei = Key2::Programmordner + QStringLiteral("MyUSB_Playlists") + globl::Pfad_Trenner
        + QStringLiteral("Kadenzo_USB_") + QStringLiteral("__")
        + playlist::Zeitstempel_Playlist(QDateTime::currentDateTime()) + QStringLiteral(".tsv");
    platform::saveLines(datei, zeilen);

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
