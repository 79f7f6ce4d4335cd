#include "db/view_rows.h"

#include "db/database.h"

namespace platform {

namespace {

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Hands each row of the cursor (the key in column 0) to `row` while the keys are the view's,
// in its order; true when every held row came, no more and no less.
bool handOn(Cursor& cursor, const Dataset& view, int key, int count, const std::function<void(const Cursor&)>& row)
{
    int r = 0;
    while (cursor.next()) {
        // The view's keys need no read: it holds them.
        if (r >= count || cursor.number(0) != view.valueAt(r, key).toLongLong())
            return false;
        row(cursor);
        ++r;
    }
    return r == count;
}

} // namespace

bool readViewRows(Connection& connection, const Dataset& view, const QString& keyField, const QStringList& fields,
                  const std::function<void(const Cursor&)>& row)
{
    if (!view.isActive() || !view.keysOnly())
        return false;
    const int key = view.fieldIndex(keyField);
    if (key < 0)
        return false;
    // Of the view's columns only the key and the fields asked for are read and sorted.
    QStringList columns;
    for (const QString& field : QStringList{keyField} + fields) {
        const int i = view.fieldIndex(field);
        if (i < 0)
            return false;
        columns << quotedName(view.fieldNames().at(i));
    }
    QString inner = view.sql();
    while (!inner.isEmpty() && (inner.back().isSpace() || inner.back() == QLatin1Char(';')))
        inner.chop(1);
    QVariantMap values;
    for (const QString& name : view.paramNames())
        values.insert(name, view.param(name));

    const int count = view.recordCount();
    Cursor cursor(connection, QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(columns.join(QStringLiteral(", ")), inner),
                  values);
    return handOn(cursor, view, key, count, row);
}

bool readHeldRows(Connection& connection, const Dataset& view, const QString& table, const QString& keyField,
                  const QStringList& fields, const std::function<void(const Cursor&)>& row)
{
    if (!view.isActive() || !view.keysOnly())
        return false;
    const int key = view.fieldIndex(keyField);
    if (key < 0)
        return false;
    QStringList columns{QStringLiteral("t.") + quotedName(keyField)};
    for (const QString& field : fields) {
        if (view.fieldIndex(field) < 0)
            return false;
        columns << QStringLiteral("t.") + quotedName(field);
    }
    // The held keys as one bound value, a JSON array of numbers, walked in its order.
    const int count = view.recordCount();
    QByteArray keys;
    keys.reserve(qsizetype(count) * 8 + 2);
    keys += '[';
    for (int r = 0; r < count; ++r) {
        if (r > 0)
            keys += ',';
        keys += QByteArray::number(view.valueAt(r, key).toLongLong());
    }
    keys += ']';
    Cursor cursor(connection,
                  QStringLiteral("SELECT %1 FROM json_each(:keys) AS j CROSS JOIN %2 AS t ON t.%3 = j.value ORDER BY j.key")
                      .arg(columns.join(QStringLiteral(", ")), quotedName(table), quotedName(keyField)),
                  {{QStringLiteral("keys"), QString::fromLatin1(keys)}});
    return handOn(cursor, view, key, count, row);
}

} // namespace platform
