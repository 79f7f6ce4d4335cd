// The main window's commands that drive the archive: the function-key menu, remembered selections,
// playlist rows copied into the archive, and the playlist following the archive.
#include "editor/Key2.h"

void TFKey2::Selek_merken()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TFKey2::Selek_zeigen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TFKey2::Selek_loeschen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TFKey2::Nur_EINEN_Datensatz_in_den_Fundus()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TFKey2::Zeile_in_der_Playlist_anspringen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TFKey2::DS_im_Fundus_anspringen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
