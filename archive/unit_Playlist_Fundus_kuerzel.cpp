// Tag editing in archive rows: adding, deleting, clearing and sorting tags, the memo line.
#include "archive/unit_Playlist_Fundus.h"

void TForm_Playlist_Fundus::Neues_Kuerzel_in_AF1_nf(const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Pattern_loeschen_nf(const QString&, const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Selektionsfeld_felder_leeren(int)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(const QString&)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::KuerzelString_Tausch_in_Funduszeile(const QString&, const QString&, int)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Selektionsfeldinhalt_in_Merkzeile()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Focus_auf_Selektionseingabe()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
