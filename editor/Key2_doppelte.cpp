// Duplicate keys of the playlist table and the archive table, and the removal
// of duplicate playlist rows; the statements are in store/duplicate_keys.
#include "editor/Key2.h"

#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "store/duplicate_keys.h"

void TFKey2::Sammelspalte_XX3_AF5_fuellen(int mode)
{
    if (mode == 1 || mode == 3)
        store::playlist::refreshDuplicateKeys(PL1_Verbindung());
    if (mode == 2 || mode == 3)
        store::fundus::refreshDuplicateKeys(*Form_Playlist_Fundus->ZConnection1);
    ZQuery2->refresh();
    Aenderung_markieren();
}

void TFKey2::DB_Doppelte_vom_Hauptfenster_entfernen()
{
    store::playlist::removeDuplicates(PL1_Verbindung());
    ZQuery2->refresh();
}
