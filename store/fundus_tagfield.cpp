/*
 * Runs fixed statements on PL_Tab for the tag field's comparison runs. Cursors read the key, path
 * and tag list of every row. Three store helpers write one row's AF1 by key and return the
 * changed-row count that Connection::exec gives. A savepoint named Tagabgleich brackets a run's
 * updates. Apart from spacing, the store helpers run the same update; storeTagsInRun alone takes
 * its key as a QVariant.
 */
#include "store/fundus_tagfield.h"

#include "db/database.h"
#include "store/columns.h"

namespace store::fundus {

std::vector<TagRow> readTagsOfAllRows(platform::Connection& c)
{
    std::vector<TagRow> rows;
    platform::Cursor cursor(c, QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab "));
    while (cursor.next()) {
        TagRow& row = rows.emplace_back();
        row.id = cursor.value(0);
        row.path = cursor.text(1);
        row.tags = cursor.text(2);
    }
    return rows;
}

QStringList readPathsOfAllRows(platform::Connection& c)
{
    QStringList paths;
    platform::Cursor cursor(c, QStringLiteral("SELECT APfad FROM PL_Tab "));
    while (cursor.next())
        paths << cursor.text(0);
    return paths;
}

// The tags come back as a QVariant, so a row whose AF1 is NULL can be told apart from a missing
// row, which gives nullopt.
std::optional<QVariant> readTagsOfRow(platform::Connection& c, qint64 id)
{
    platform::Cursor cursor(c, QStringLiteral("SELECT AF1 FROM PL_Tab WHERE PLId = :PLId"), {{QString(PLId), id}});
    if (!cursor.next())
        return std::nullopt;
    return cursor.value(0);
}

int storeTagsInRun(platform::Connection& c, const QVariant& id, const QString& tags)
{
    return c.exec(QStringLiteral("UPDATE PL_Tab  SET AF1 =  :AF1 Where  PLId = :PLId"),
                  {{QString(AF1), tags}, {QString(PLId), id}});
}

int storeTagsOfShownRow(platform::Connection& c, qint64 id, const QString& tags)
{
    return c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = :AF1 Where PLId = :PLId"),
                  {{QString(AF1), tags}, {QString(PLId), id}});
}

int storeTagsBeforeFileWrite(platform::Connection& c, qint64 id, const QString& tags)
{
    return c.exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = :AF1 Where PLId = :PLId"),
                  {{QString(AF1), tags}, {QString(PLId), id}});
}

int setTagsBack(platform::Connection& c, const QVariant& id, const QVariant& oldTags, const QString& newTags)
{
    // The row changes only where AF1 still equals the new tags; a NULL AF1 equals nothing, so such
    // a row keeps its value.
    return c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = :alt WHERE PLId = :PLId AND AF1 = :neu"),
                  {{QStringLiteral("alt"), oldTags}, {QString(PLId), id}, {QStringLiteral("neu"), newTags}});
}

void openTagRunSavepoint(platform::Connection& c)
{
    c.exec(QStringLiteral("SAVEPOINT Tagabgleich"));
}

void releaseTagRunSavepoint(platform::Connection& c)
{
    c.exec(QStringLiteral("RELEASE Tagabgleich"));
}

void rollBackToTagRunSavepoint(platform::Connection& c)
{
    c.exec(QStringLiteral("ROLLBACK TO Tagabgleich"));
}

} // namespace store::fundus
