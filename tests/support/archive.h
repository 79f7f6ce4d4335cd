#pragma once
// The program's two tables in tests: archive rows put into PL_Tab behind the
// program's back, marked rows and the playlist rows of PL1 read back, and what
// the archive window shows.
#include "archive/unit_Playlist_Fundus.h"
#include "tests/support/ui.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// Puts one row into PL_Tab and returns its id. The row is an ordinary one: path
// "I:/Regs/<title>.RGT", registration "0", viewer "OFF", no tags, stamp
// "240101_1000", AF5 empty; columns names what differs (a null QVariant stores NULL).
qint64 archiveRow(const QString& db, const QString& title, const QVariantMap& columns = {});

// The titles of the rows whose marker column (AF2 or AF3) holds "k", in title order.
QStringList markedTitles(const QString& db, const QString& markerColumn);

// Every column of the playlist but its key, in table order.
inline const QString PlaylistColumns = QStringLiteral("BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN");
// The rows of PL1 in id order, these columns of each.
QList<QStringList> playlistRows(const QString& db, const QString& columns = PlaylistColumns);

// The titles the archive window's grid shows, top to bottom.
QStringList shownTitles();
// A field of the archive window's current row.
QString archiveCurrent(const QString& field = QStringLiteral("ATitel"));

// A control of the archive window by name.
template <typename T>
T* archiveControl(const char* name)
{
    return child<T>(Form_Playlist_Fundus, name);
}

} // namespace testsupport
