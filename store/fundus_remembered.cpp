/*
 * Shows the archive rows of a comma-joined id list in a dataset, after dropping every part that is
 * not a whole number.
 */
#include "store/fundus_remembered.h"

#include "db/database.h"
#include "store/id_list.h"

#include <QStringList>

namespace store::fundus {

namespace {

// Only ids the program made itself reach the remembered selection: numbers, joined by ",".
QString nurZahlen(const QString& liste)
{
    QStringList ids;
    for (const QString& teil : liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool zahl = false;
        // A part counts when its trimmed text parses as a 64-bit integer: "12, x, 7" keeps "12,7".
        teil.trimmed().toLongLong(&zahl);
        if (zahl)
            ids << teil.trimmed();
    }
    return ids.join(QLatin1Char(','));
}

} // namespace

void showRememberedRows(platform::Dataset& view, const QString& ids)
{
    view.setSqlLines({QStringLiteral("SELECT * FROM PL_Tab Where PLId in " KADENZO_STORE_IDS),
                      QStringLiteral("ORDER BY UPPER(ATitel)")});
    view.setParam(QStringLiteral("ids"), store::idArray(nurZahlen(ids)));
    view.open();
}

} // namespace store::fundus
