/*
 * Reads chosen fields for a keyed view's rows by wrapping the view's statement in an outer SELECT
 * with the same parameters. Each returned key is checked against the key the view holds at that
 * position, and the first mismatch gives false.
 */
#include "platform/view_rows.h"

#include "platform/database.h"

namespace platform {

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
        // The stored field name is quoted with inner quotes doubled, so a"b becomes "a""b".
        columns << QLatin1Char('"') + QString(view.fieldNames().at(i)).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                + QLatin1Char('"');
    }
    QString inner = view.sql();
    // Trailing blanks and semicolons are cut, because a semicolon inside the parentheses of the
    // subquery would break the statement.
    while (!inner.isEmpty() && (inner.back().isSpace() || inner.back() == QLatin1Char(';')))
        inner.chop(1);
    QVariantMap values;
    for (const QString& name : view.paramNames())
        values.insert(name, view.param(name));

    const int count = view.recordCount();
    Cursor cursor(connection, QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(columns.join(QStringLiteral(", ")), inner),
                  values);
    int r = 0;
    while (cursor.next()) {
        // The view's keys need no read: it holds them.
        if (r >= count || cursor.number(0) != view.valueAt(r, key).toLongLong())
            return false;
        row(cursor);
        ++r;
    }
    // Fewer rows than the view holds also give false.
    return r == count;
}

} // namespace platform
