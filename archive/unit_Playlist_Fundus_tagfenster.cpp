// The tag window filled for the archive's current row, and the colours of the comparison.
#include "archive/unit_Playlist_Fundus.h"

void TForm_Playlist_Fundus::Kuerzel_und_Tag_Manip_zeigen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TForm_Playlist_Fundus::Kuerzel_Tag_Vergleich_Farbdarstellung()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
