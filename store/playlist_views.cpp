/*
 * Builds the grid's orderings as lists of statement lines, which Ansicht hands to the dataset with
 * the playlist as subject; numberOrderOf recognizes a by-number statement by its text.
 */
#include "store/playlist_views.h"

#include "db/database.h"
#include "store/columns.h"

namespace store::playlist {

namespace {
QString Richtung(int richtung)
{
    // Only 1 gives ascending; 0, 2 or any other value gives descending.
    return richtung == 1 ? QStringLiteral("ASC") : QStringLiteral("DESC");
}

// The view's statement; its rows are the playlist's.
void Ansicht(platform::Dataset& view, const QStringList& zeilen)
{
    view.setSqlLines(zeilen);
    view.setSubject(platform::Subject::Playlist);
}
} // namespace

void showAllByTitle(platform::Dataset& view)
{
    Ansicht(view, {QStringLiteral("SELECT * FROM PL1 ORDER BY UPPER(BTITEL)")});
    view.setUpdateTable(Table, PL1_Id);
}

QStringList byNumber(int direction)
{
    return {QStringLiteral("SELECT * FROM PL1"), QStringLiteral("ORDER BY UPPER(BSORT) "), Richtung(direction)};
}

int numberOrderOf(const QString& sql)
{
    // The statement is compared with byNumber's lines joined by "\n": for example, byNumber(2)'s
    // text returns 2, and a statement that differs by even one blank returns 0.
    for (const int richtung : {1, 2})
        if (sql == byNumber(richtung).join(QLatin1Char('\n')))
            return richtung;
    return 0;
}

QStringList byTitle(int direction)
{
    return {QStringLiteral("SELECT * FROM PL1"), QStringLiteral("ORDER BY UPPER(BTITEL) "), Richtung(direction)};
}

QStringList byRegBank(int direction)
{
    // Rows in the same bank folder are ordered by title ascending, whatever the direction.
    return {QStringLiteral("SELECT * FROM PL1"), QStringLiteral("ORDER BY UPPER(BRegBk) "), Richtung(direction),
            QStringLiteral(" , UPPER(BTITEL)")};
}

void orderByNumber(platform::Dataset& view, int direction)
{
    Ansicht(view, byNumber(direction));
}

void orderByTitle(platform::Dataset& view, int direction)
{
    Ansicht(view, byTitle(direction));
}

void orderByRegBank(platform::Dataset& view, int direction)
{
    Ansicht(view, byRegBank(direction));
}

} // namespace store::playlist
