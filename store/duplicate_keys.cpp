#include "store/duplicate_keys.h"

#include "db/database.h"
#include "store/byte_groups.h"
#include "store/id_list.h"

#include <QVariant>

#include <vector>

namespace {

// The new key of each row.
const char kXX3[] = "'XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || IFNULL(BRegBk, '')"
                    " || IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, '')";
const char kAF5[] = "'AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || IFNULL(AReg, '') || IFNULL(AOpen, '')";

} // namespace

namespace store::playlist {

void refreshDuplicateKeys(platform::Connection& verbindung)
{
    verbindung.exec(QStringLiteral("UPDATE PL1 SET XX3 = %1 WHERE XX3 IS NOT (%1)").arg(QLatin1String(kXX3)), {},
                    platform::Subject::Playlist);
}

void removeDuplicates(platform::Connection& verbindung)
{
    verbindung.exec(
        QStringLiteral("Delete from PL1      Where PL1_Id NOT IN ( Select Min(PL1_Id) from PL1     Group by XX3 )"), {},
        platform::Subject::Playlist);
}

} // namespace store::playlist

namespace store::fundus {

bool archiveComparesBytes(platform::Connection& verbindung)
{
    if (verbindung.scalar(QStringLiteral("PRAGMA encoding")).toString() != QLatin1String("UTF-8"))
        return false;
    const QString tabelle =
        verbindung.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'PL_Tab'")).toString();
    return !tabelle.isEmpty() && !tabelle.contains(QLatin1String("collate"), Qt::CaseInsensitive);
}

void refreshDuplicateKeys(platform::Connection& verbindung)
{
    verbindung.exec(QStringLiteral("UPDATE PL_Tab SET AF5 = %1 WHERE AF5 IS NOT (%1)").arg(QLatin1String(kAF5)));
}

namespace {

// The ids of the rows whose AF5 an older row has, found in one pass over key and AF5 in key
// order: the first row of each key is the oldest and stays. The statement's GROUP BY puts all
// NULLs in one group and texts in one group when their bytes are equal (see
// archiveComparesBytes); this pass groups alike while every key is NULL or a text and every id
// an integer. False for anything else: the caller leaves the grouping to the statement.
bool doppelteIds(platform::Connection& verbindung, std::vector<qint64>& weg)
{
    if (!archiveComparesBytes(verbindung))
        return false;
    using Kind = platform::Cursor::Kind;
    platform::Cursor zeilen(verbindung, QStringLiteral("SELECT PLId, AF5 FROM PL_Tab ORDER BY PLId"));
    store::KeyGroups gesehen(1 << 16);
    while (zeilen.next()) {
        if (zeilen.kind(0) != Kind::Integer)
            return false;
        const std::optional<bool> neu = gesehen.firstTime(zeilen, 1);
        if (!neu)
            return false;
        if (!*neu)
            weg.push_back(zeilen.number(0));
    }
    return true;
}

} // namespace

void removeDuplicates(platform::Connection& verbindung)
{
    std::vector<qint64> weg;
    if (!doppelteIds(verbindung, weg)) {
        verbindung.exec(QStringLiteral(
            "Delete from PL_Tab   Where PLId NOT IN ( Select Min(PLId) from PL_Tab   Group by AF5 )"));
        return;
    }
    removeDuplicateIds(verbindung, weg);
}

void removeDuplicateIds(platform::Connection& verbindung, const std::vector<qint64>& weg)
{
    if (weg.empty())
        return;
    verbindung.exec(QStringLiteral("DELETE FROM PL_Tab WHERE PLId IN " KADENZO_STORE_IDS), {{QStringLiteral("ids"), store::idArray(weg)}});
}

} // namespace store::fundus
