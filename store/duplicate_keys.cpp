#include "store/duplicate_keys.h"

#include "db/database.h"

namespace {

// The new key of each row.
const char kXX3[] = "'XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || IFNULL(BRegBk, '')"
                    " || IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, '')";
const char kAF5[] = "'AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || IFNULL(AReg, '') || IFNULL(AOpen, '')";

} // namespace

namespace store::playlist {

void refreshDuplicateKeys(platform::Connection& verbindung)
{
    verbindung.exec(QStringLiteral("UPDATE PL1 SET XX3 = %1 WHERE XX3 IS NOT (%1)").arg(QLatin1String(kXX3)));
}

void removeDuplicates(platform::Connection& verbindung)
{
    verbindung.exec(
        QStringLiteral("Delete from PL1      Where PL1_Id NOT IN ( Select Min(PL1_Id) from PL1     Group by XX3 )"));
}

} // namespace store::playlist

namespace store::fundus {

void refreshDuplicateKeys(platform::Connection& verbindung)
{
    verbindung.exec(QStringLiteral("UPDATE PL_Tab SET AF5 = %1 WHERE AF5 IS NOT (%1)").arg(QLatin1String(kAF5)));
}

void removeDuplicates(platform::Connection& verbindung)
{
    verbindung.exec(QStringLiteral(
        "Delete from PL_Tab   Where PLId NOT IN ( Select Min(PLId) from PL_Tab   Group by AF5 )"));
}

} // namespace store::fundus
