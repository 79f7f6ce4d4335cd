// Duplicate keys of the playlist table and the archive table, and the removal
// of duplicate playlist rows. A key joins a row's data columns into one text;
// a NULL column counts as the empty text, so rows that a database file brings
// with NULLs keep keys of their own.
#include "editor/Key2.h"

#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"

namespace {

// The new key of each row; a row is written only when its stored key differs.
const char kXX3[] = "'XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || IFNULL(BRegBk, '')"
                    " || IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, '')";
const char kAF5[] = "'AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || IFNULL(AReg, '') || IFNULL(AOpen, '')";

} // namespace

void TFKey2::Sammelspalte_XX3_AF5_fuellen(int mode)
{
    platform::Connection& verbindung = *Form_Playlist_Fundus->ZConnection1;
    if (mode == 1 || mode == 3)
        verbindung.exec(QStringLiteral("UPDATE PL1 SET XX3 = %1 WHERE XX3 IS NOT (%1)").arg(QLatin1String(kXX3)));
    if (mode == 2 || mode == 3)
        verbindung.exec(QStringLiteral("UPDATE PL_Tab SET AF5 = %1 WHERE AF5 IS NOT (%1)").arg(QLatin1String(kAF5)));
    ZQuery2->refresh();
    Aenderung_markieren();
}

void TFKey2::DB_Doppelte_vom_Hauptfenster_entfernen()
{
    Form_Playlist_Fundus->ZConnection1->exec(
        QStringLiteral("Delete from PL1      Where PL1_Id NOT IN ( Select Min(PL1_Id) from PL1     Group by XX3 )"));
    ZQuery2->refresh();
}
