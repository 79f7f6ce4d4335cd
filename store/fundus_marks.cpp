/*
 * Keeps the two archive selection marks with UPDATE statements on PL_Tab. Each operation writes
 * 'k' or '' into AF2 or AF3 of the rows whose tag list AF1 matches a bound pattern, and showMarked
 * points a dataset at the rows bearing 'k'. Multi-step changes run in a platform::CommitWhatRan
 * batch that is committed after the last statement.
 */
#include "store/fundus_marks.h"

#include "db/database.h"
#include "store/columns.h"
#include "store/fundus_views.h"

#include <QStringList>

namespace store::fundus {

namespace {

// The statements of one logical combination, run after AF3 was emptied.
QStringList logicStatements(Logic logic)
{
    // Each combination ending in "not C" takes two statements: first mark by A (or A or B), then
    // empty AF3 where C matches among the marked rows. The order matters, since the second
    // statement undoes marks of the first.
    switch (logic) {
    case Logic::OrOr:
        return {QStringLiteral("UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A Or AF1 like :B Or AF1 like :C  ")};
    case Logic::AndOr:
        // "And" binds before "Or": (A and B) or C.
        return {QStringLiteral("UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A And AF1 like :B Or AF1 like :C ")};
    case Logic::AndAnd:
        return {QStringLiteral("UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A And AF1 like :B And AF1 like :C ")};
    case Logic::OrNot:
        return {QStringLiteral("UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A Or AF1 like :B  "),
                QStringLiteral("UPDATE PL_Tab  SET AF3 = '' WHERE AF1 like :C   AND AF3 is 'k' ")};
    case Logic::Not:
        return {QStringLiteral("UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A  "),
                QStringLiteral("UPDATE PL_Tab  SET AF3 = '' WHERE AF1 like :C   AND AF3 is 'k' ")};
    }
    // Every enumerator returns above; this only ends the function for the compiler.
    Q_UNREACHABLE();
    return {};
}

// Runs one statement with those of the values whose markers it holds.
void runWithItsValues(platform::Connection& connection, const QString& statement, const QVariantMap& values)
{
    // Only the markers the statement holds are bound, so Not, which names A and C, is given no
    // value for B.
    QVariantMap bound;
    for (const QString& name : platform::Dataset::markerNames(statement))
        bound.insert(name, values.value(name));
    connection.exec(statement, bound);
}

} // namespace

QLatin1StringView markColumn(Mark mark)
{
    return mark == Mark::FreeSelection ? AF2 : AF3;
}

void showMarked(platform::Dataset& dataset, Mark mark)
{
    dataset.setSqlLines({QStringLiteral("SELECT * FROM PL_Tab WHERE ") + markColumn(mark) + QStringLiteral(" = 'k' "),
                         QStringLiteral("ORDER BY UPPER(ATitel)")});
}

void clearMark(platform::Connection& connection, Mark mark)
{
    // The column is set to the empty text in every row, not to NULL.
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET ") + markColumn(mark) + QStringLiteral(" = '' "));
}

void addToFreeSelection(platform::Connection& connection, const QString& word)
{
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = 'k' WHERE AF1 like :w"),
                    {{QStringLiteral("w"), anywhere(word)}});
}

void keepInFreeSelection(platform::Connection& connection, const QString& word)
{
    // Three steps: matching marked rows turn 'm', every row still 'k' is emptied, then 'm' turns
    // back to 'k'. For example, X 'k' with the word, Y 'k' without it and Z '' with it end as X
    // 'k', Y '' and Z ''.
    platform::CommitWhatRan batch(connection);
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = 'm' WHERE AF1 like :w AND AF2 = 'k'    "),
                    {{QStringLiteral("w"), anywhere(word)}});
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = '' WHERE AF2 = 'k'  "));
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = REPLACE( AF2 ,  'm' , 'k' ) "));
    batch.commit();
}

void removeFromFreeSelection(platform::Connection& connection, const QString& word)
{
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = '' WHERE AF1 like :w AND AF2 = 'k'    "),
                    {{QStringLiteral("w"), anywhere(word)}});
}

void markLogicalSearch(platform::Connection& connection, Logic logic, const QString& a, const QString& b,
                       const QString& c)
{
    const QStringList statements = logicStatements(logic);
    const QVariantMap values{
        {QStringLiteral("A"), anywhere(a)}, {QStringLiteral("B"), anywhere(b)}, {QStringLiteral("C"), anywhere(c)}};
    platform::CommitWhatRan batch(connection);
    clearMark(connection, Mark::LogicalSearch);
    for (const QString& statement : statements)
        runWithItsValues(connection, statement, values);
    batch.commit();
}

} // namespace store::fundus
