#include "tests/data/support/testdb.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>

namespace testsupport {

namespace {

void fail(const QString& text)
{
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}

// Runs f on a connection of its own to file; false (and the test failed) when something went wrong.
template <typename F>
bool withDatabase(const QString& file, bool mayCreate, F f)
{
    if (!mayCreate && !QFileInfo::exists(file)) {
        fail(QStringLiteral("test database missing: %1").arg(file));
        return false;
    }
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("testsupport-%1").arg(++counter);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open())
            fail(QStringLiteral("cannot open %1: %2").arg(file, db.lastError().text()));
        else
            ok = f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool runQuery(QSqlQuery& q, const QString& sql, const QVariantMap& params)
{
    if (!q.prepare(sql)) {
        fail(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
        return false;
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        fail(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
        return false;
    }
    return true;
}

} // namespace

QString makeDatabase(const QString& path)
{
    QFile::remove(path);
    QFile schema(QStringLiteral(KADENZO_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read the schema %1").arg(schema.fileName()));
        return path;
    }
    const QStringList statements = QString::fromUtf8(schema.readAll()).split(QLatin1Char(';'));
    withDatabase(path, true, [&](QSqlDatabase& db) {
        for (const QString& s : statements) {
            if (s.trimmed().isEmpty())
                continue;
            QSqlQuery q(db);
            if (!runQuery(q, s, {}))
                return false;
        }
        return true;
    });
    return path;
}

QList<QStringList> rows(const QString& file, const QString& sql, const QVariantMap& params)
{
    QList<QStringList> result;
    withDatabase(file, false, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!runQuery(q, sql, params))
            return false;
        const int n = q.record().count();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < n; ++i)
                row << (q.value(i).isNull() ? NullText : q.value(i).toString());
            result << row;
        }
        return true;
    });
    return result;
}

QStringList column(const QString& file, const QString& sql, const QVariantMap& params)
{
    QStringList result;
    for (const QStringList& row : rows(file, sql, params))
        result << row.value(0);
    return result;
}

int exec(const QString& file, const QString& sql, const QVariantMap& params)
{
    int affected = -1;
    withDatabase(file, false, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!runQuery(q, sql, params))
            return false;
        affected = q.numRowsAffected();
        return true;
    });
    return affected;
}

qint64 insertRow(const QString& file, const QString& table, const QVariantMap& values)
{
    QStringList names, markers;
    QVariantMap params;
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++n) {
        names << it.key();
        markers << QStringLiteral(":c%1").arg(n);
        params.insert(markers.last(), it.value());
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")),
                                                                markers.join(QStringLiteral(", ")));
    qint64 id = -1;
    withDatabase(file, false, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!runQuery(q, sql, params))
            return false;
        id = q.lastInsertId().toLongLong();
        return true;
    });
    return id;
}

} // namespace testsupport
