// Archive rows handed to the playlist, and the archive's text export.
#include "archive/unit_Playlist_Fundus.h"

void TForm_Playlist_Fundus::EINE_Zeile_in_das_Hauptfeld()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Alle_sichtbaren_Zeilen_von_Fundus_an_PL_uebernehmen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Fundus_export()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
