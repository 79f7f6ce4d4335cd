/*
 * Builds the statements of the archive grid's datasets over PL_Tab. Each function replaces the
 * dataset's statement, through setSql or setSqlLines, and binds the search text under a named
 * parameter (:ATit, :AWort, :AKue, :C_Pfad), so no text is pasted into SQL. The direction and
 * match choices become SQL words in the two helpers of the unnamed namespace. countRows alone runs
 * a query itself.
 */
#include "store/fundus_views.h"

#include "db/database.h"
#include "store/columns.h"

#include <QStringList>

namespace store::fundus {

namespace {

QString ascOrDesc(Direction direction)
{
    // The order word is added as its own line after the ORDER BY expression it applies to.
    return direction == Direction::Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
}

// A search over one field: the first line, "NOT" between when the rows without a match
// are asked for, and the rest.
QStringList withOrWithoutNot(const QString& head, Match match, const QString& tail)
{
    // With NotMatching, the word NOT is put between the field and its like test, as in ATitel NOT
    // like :ATit.
    QStringList lines{head};
    if (match == Match::NotMatching)
        lines << QStringLiteral("NOT");
    lines << tail;
    return lines;
}

} // namespace

QString anywhere(const QString& word)
{
    // e.g. "rock" becomes "%rock%", which also finds the list "|hardrock|".
    return QLatin1Char('%') + word + QLatin1Char('%');
}

void prepareArchiveDataset(platform::Dataset& dataset)
{
    // The update table and key let the dataset write edited rows back to PL_Tab by PLId; the show
    // and search functions below replace this first statement.
    dataset.setSql(QStringLiteral("SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)"));
    dataset.setUpdateTable(Table, PLId);
}

void showAllByTitle(platform::Dataset& dataset, Direction direction)
{
    dataset.setSqlLines(
        {QStringLiteral("SELECT * FROM PL_Tab"), QStringLiteral("ORDER BY UPPER(ATitel) "), ascOrDesc(direction)});
}

void showAllByPath(platform::Dataset& dataset, Direction direction)
{
    // Only the path order follows the direction; titles within one path always ascend.
    dataset.setSqlLines({QStringLiteral("SELECT * FROM PL_Tab"), QStringLiteral("ORDER BY UPPER(APfad) "),
                         ascOrDesc(direction), QStringLiteral(", UPPER(ATitel) Asc ")});
}

void showAllByAge(platform::Dataset& dataset)
{
    dataset.setSqlLines(
        {QStringLiteral("SELECT * FROM PL_Tab"), QStringLiteral("ORDER BY AF4 Desc , UPPER(ATitel) Asc ")});
}

void showTagged(platform::Dataset& dataset)
{
    // fillMissingValues in the upkeep code turns a NULL AF1 into the empty text, after which such
    // rows count as untagged.
    dataset.setSqlLines(
        {QStringLiteral("SELECT * FROM PL_Tab WHERE  AF1 <> '' "), QStringLiteral("ORDER BY UPPER(ATitel)")});
}

void showUntagged(platform::Dataset& dataset)
{
    dataset.setSqlLines(
        {QStringLiteral("SELECT * FROM PL_Tab WHERE  AF1 = '' "), QStringLiteral("ORDER BY UPPER(ATitel)")});
}

void searchTitle(platform::Dataset& dataset, const QString& pattern, Match match)
{
    dataset.setSqlLines(withOrWithoutNot(QStringLiteral("SELECT * FROM PL_Tab WHERE ATitel "), match,
                                         QStringLiteral(" like :ATit ORDER BY UPPER(ATitel)")));
    // searchPath binds its pattern under the same name, :ATit, though it tests the path column.
    dataset.setParam(QStringLiteral("ATit"), pattern);
}

void searchPath(platform::Dataset& dataset, const QString& pattern, Match match)
{
    dataset.setSqlLines(withOrWithoutNot(QStringLiteral("SELECT * FROM PL_Tab WHERE APfad "), match,
                                         QStringLiteral("like :ATit ORDER BY UPPER(ATitel)")));
    dataset.setParam(QStringLiteral("ATit"), pattern);
}

void searchTitleStart(platform::Dataset& dataset, const QString& pattern)
{
    dataset.setSqlLines(
        {QStringLiteral("SELECT * FROM PL_Tab WHERE ATitel like :ATit "), QStringLiteral("ORDER BY UPPER(ATitel)")});
    dataset.setParam(QStringLiteral("ATit"), pattern);
}

void searchTagWord(platform::Dataset& dataset, const QString& word)
{
    dataset.setSql(QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 like :AWort ORDER BY UPPER(ATitel)"));
    // The word is matched as a piece of the whole framed list, so it can also hit inside a longer
    // tag or across a "|".
    dataset.setParam(QStringLiteral("AWort"), anywhere(word));
}

void quickSearchTags(platform::Dataset& dataset, const QString& word, Match match)
{
    // Here the two cases pick whole statements rather than inserting NOT; a NULL AF1 fails both
    // LIKE and NOT LIKE.
    dataset.setSqlLines({match == Match::Matching ? QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 like :AKue ")
                                                  : QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 NOT like :AKue "),
                         QStringLiteral("ORDER BY UPPER(ATitel)")});
    dataset.setParam(QStringLiteral("AKue"), anywhere(word));
}

void findByPath(platform::Dataset& dataset, const QString& path)
{
    // IS compares like = but also treats two NULLs as equal; with a text bound, only rows with
    // exactly that path match.
    dataset.setSqlLines(
        {QStringLiteral("SELECT * FROM PL_Tab WHERE APfad is :C_Pfad "), QStringLiteral("ORDER BY UPPER(ATitel)")});
    dataset.setParam(QStringLiteral("C_Pfad"), path);
}

qint64 countRows(platform::Connection& connection)
{
    // COUNT(*) counts every row, including rows whose fields are NULL.
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM PL_Tab")).toLongLong();
}

} // namespace store::fundus
