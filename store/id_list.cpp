#include "store/id_list.h"

#include "db/errors.h"

#include <QStringList>

namespace store {

QString idArray(const QString& ids)
{
    QString json = QStringLiteral("[");
    if (!ids.trimmed().isEmpty()) {
        const QStringList teile = ids.split(QLatin1Char(','));
        for (qsizetype i = 0; i < teile.size(); ++i) {
            bool ok = false;
            const qlonglong id = teile.at(i).trimmed().toLongLong(&ok);
            if (!ok)
                throw platform::Error(QStringLiteral("\"%1\" ist keine Datensatznummer des Fundus.").arg(teile.at(i)));
            if (i > 0)
                json += QLatin1Char(',');
            json += QString::number(id);
        }
    }
    json += QLatin1Char(']');
    return json;
}

QString idArray(const std::vector<qint64>& ids)
{
    QString json = QStringLiteral("[");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            json += QLatin1Char(',');
        json += QString::number(ids[i]);
    }
    json += QLatin1Char(']');
    return json;
}

} // namespace store
