// Folder trees for registrations: the user chooses where they are built.
#include "editor/Key2.h"

#include "archive/unit_Playlist_Fundus_ordnerbaum.h"
#include "widgets/dialogs.h"

void TFKey2::Alphabet_Ordner_neu_mit_Anwahl()
{
    platform::ShowMessage(QStringLiteral("Wählen Sie nun ein Verzeichnis, in das Sie eine alphabetische "
                                         "Ordnerstruktur (=alphabetisches Register) schreiben wollen."));
    // The dialog opens at the program folder. An empty result means the choice was cancelled, and
    // then no tree is written.
    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Programmordner);
    if (ordner.isEmpty())
        return;
    unit_Playlist_Fundus::Alphabet_Ordner_erstellen(ordner);
}

void TFKey2::USB_Struktur_Ordner_neu_mit_Anwahl()
{
    platform::ShowMessage(QStringLiteral("Wählen Sie nun ein Verzeichnis, in das Sie eine Dateistruktur schreiben wollen."));
    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Programmordner);
    if (ordner.isEmpty())
        return;
    // Unlike the alphabetical tree above, this call gets the chosen folder with a "/" appended, so
    // the path it receives always ends in a separator.
    unit_Playlist_Fundus::Dateistruktur_erstellen_Stage2(ordner + QStringLiteral("/"));
}
