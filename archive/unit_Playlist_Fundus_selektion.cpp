// Tag search and the two selection markers: free selection (AF2) and logical search (AF3).
#include "archive/unit_Playlist_Fundus.h"

void TForm_Playlist_Fundus::Nach_Selfeld_AFx_suchen(const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_ODER(const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_UND(const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_NICHT(const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Oder_Oder(const QString&, const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Und_Oder(const QString&, const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Und_Und(const QString&, const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Oder_Nicht(const QString&, const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Nicht(const QString&, const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::AF1_Schnellsuche(const QString&, int)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Zeilen_ohne_Selektionseintrag()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
