/*
 * Test helpers for the archive table PL_Tab and the playlist table PL1. Rows are written and read
 * directly through the database helpers, and the archive window's grid is read through the grid
 * helpers.
 */
#include "tests/support/archive.h"

#include "db/database.h"
#include "tests/data/support/testdb.h"
#include "tests/support/grid.h"

namespace testsupport {

qint64 archiveRow(const QString& db, const QString& title, const QVariantMap& columns)
{
    // Default values for every column a test does not name; the path is built from the title.
    QVariantMap row{{"ATitel", title},       {"APfad", "I:/Regs/" + title + ".RGT"},
                    {"AReg", "0"},           {"AOpen", "OFF"},
                    {"AF1", ""},             {"AF2", ""},
                    {"AF3", ""},             {"AF4", "240101_1000"},
                    {"AF5", ""}};
    // Entries in columns replace the defaults that have the same key, so a test sets only the
    // values it checks.
    row.insert(columns);
    return insertRow(db, QStringLiteral("PL_Tab"), row);
}

QStringList markedTitles(const QString& db, const QString& markerColumn)
{
    // Sorting by UPPER(ATitel) ignores case, so "abc" comes before "Abd".
    return column(db, "SELECT ATitel FROM PL_Tab WHERE " + markerColumn + " = 'k' ORDER BY UPPER(ATitel)");
}

QList<QStringList> playlistRows(const QString& db, const QString& columns)
{
    return rows(db, "SELECT " + columns + " FROM PL1 ORDER BY PL1_Id");
}

QStringList shownTitles()
{
    return gridValues(grid(Form_Playlist_Fundus, "DBGrid_Fundus"), QStringLiteral("ATitel"));
}

QString archiveCurrent(const QString& field)
{
    return gridCurrent(grid(Form_Playlist_Fundus, "DBGrid_Fundus"), field);
}

} // namespace testsupport
