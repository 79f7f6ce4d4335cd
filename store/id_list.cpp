#include "store/id_list.h"

#include "db/errors.h"

#include <QStringView>

namespace store {

namespace {

// A piece that is already written as its number is: only digits, no leading zero, short
// enough for a 64-bit key.
bool schonZahl(QStringView teil)
{
    if (teil.isEmpty() || teil.size() > 18 || (teil.size() > 1 && teil.front() == QLatin1Char('0')))
        return false;
    for (const QChar c : teil)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString idArray(const QString& ids)
{
    QString json;
    json.reserve(ids.size() + 2);
    json += QLatin1Char('[');
    if (!ids.trimmed().isEmpty()) {
        // One walk over the text: a piece written as its number is taken as it stands,
        // any other is read as a number and written anew.
        const QStringView text(ids);
        qsizetype anfang = 0;
        for (qsizetype i = 0;; ++i) {
            if (i < text.size() && text[i] != QLatin1Char(','))
                continue;
            const QStringView teil = text.sliced(anfang, i - anfang);
            if (anfang > 0)
                json += QLatin1Char(',');
            if (schonZahl(teil)) {
                json += teil;
            } else {
                bool ok = false;
                const qlonglong id = teil.trimmed().toLongLong(&ok);
                if (!ok)
                    throw platform::Error(
                        QStringLiteral("\"%1\" ist keine Datensatznummer des Fundus.").arg(teil.toString()));
                json += QString::number(id);
            }
            if (i == text.size())
                break;
            anfang = i + 1;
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
