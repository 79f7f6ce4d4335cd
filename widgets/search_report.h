#pragma once
// What a file search passed over, named in a window's message: the import into the
// archive and the listings of registration files and playlists say it the same way.
#include "files/filesearch.h"

#include <QString>

namespace platform {

// The most entries a message names; the rest are counted.
constexpr int PassedOverNamed = 20;

// "" when the search passed nothing over. Else "\r\n" + heading + " (Name oder Ordner nicht
// lesbar) : " + the count + "\r\n", then one line for each entry (its path and why), each ended
// with "\r\n", at most PassedOverNamed of them, and a line that counts the others.
QString passedOverText(const QString& heading, const FileSearchResult& search);

} // namespace platform
