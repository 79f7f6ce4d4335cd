/*
 * Collects the root of each valid, ready mounted volume that lies strictly below one of the
 * desktop mount folders, with a "/" added at its end, and sorts the list; on Windows nothing is
 * collected.
 */
#include "files/volumes.h"

#include <QStorageInfo>

namespace platform {

QStringList removableVolumeRoots()
{
    QStringList wurzeln;
#ifndef Q_OS_WIN
    // Desktops mount what is plugged in below these folders.
    const QStringList orte{QStringLiteral("/media/"), QStringLiteral("/run/media/"), QStringLiteral("/mnt/"),
                           QStringLiteral("/Volumes/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        QString wurzel = v.rootPath();
        if (!wurzel.endsWith(QLatin1Char('/')))
            wurzel += QLatin1Char('/');
        for (const QString& ort : orte) {
            // A volume mounted at the folder itself, such as "/mnt", becomes "/mnt/", is no longer
            // than the prefix, and is skipped.
            if (wurzel.startsWith(ort) && wurzel.size() > ort.size()) {
                wurzeln << wurzel;
                break;
            }
        }
    }
    wurzeln.sort();
#endif
    return wurzeln;
}

} // namespace platform
