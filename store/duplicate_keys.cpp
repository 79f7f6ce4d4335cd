#include "store/duplicate_keys.h"

#include "db/database.h"
#include "db/textset.h"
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

namespace {

// The ids of the rows whose AF5 an older row has, found in one pass over key and AF5 in key
// order: the first row of each key is the oldest and stays. The keys are grouped as the
// statement's GROUP BY groups them only while every key is NULL (all NULLs are one key) or a
// text, and every id an integer: a text read is then the same text exactly when its bytes are,
// unless the file held bytes that are no UTF-8 (they read as U+FFFD). False for anything else:
// the caller leaves the grouping to the statement.
bool doppelteIds(platform::Connection& verbindung, std::vector<qint64>& weg)
{
    platform::Cursor zeilen(verbindung, QStringLiteral("SELECT PLId, AF5 FROM PL_Tab ORDER BY PLId"));
    platform::TextSet gesehen;
    bool null_gesehen = false;
    while (zeilen.next()) {
        const QVariant id = zeilen.value(0);
        if (id.typeId() != QMetaType::LongLong)
            return false;
        const QVariant schluessel = zeilen.value(1);
        bool neu = false;
        if (schluessel.isNull()) {
            neu = !null_gesehen;
            null_gesehen = true;
        } else if (schluessel.typeId() == QMetaType::QString) {
            QString text = schluessel.toString();
            if (text.contains(QChar::ReplacementCharacter))
                return false;
            neu = gesehen.insert(std::move(text)).second;
        } else {
            return false;
        }
        if (!neu)
            weg.push_back(id.toLongLong());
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
    if (weg.empty())
        return;
    QString ids = QStringLiteral("[");
    for (size_t i = 0; i < weg.size(); ++i) {
        if (i > 0)
            ids += QLatin1Char(',');
        ids += QString::number(weg[i]);
    }
    ids += QLatin1Char(']');
    verbindung.exec(QStringLiteral("DELETE FROM PL_Tab WHERE PLId IN " KADENZO_STORE_IDS), {{QStringLiteral("ids"), ids}});
}

} // namespace store::fundus
