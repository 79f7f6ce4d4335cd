#pragma once
// The places a USB stick can be reached at.
#include <QString>
#include <QStringList>

namespace platform {

// The root folders of the mounted removable volumes (sticks, cards), each ending with "/",
// in name order. Where drives have letters the letters name them instead: empty there.
QStringList removableVolumeRoots();

} // namespace platform
