#include "tests/support/screen.h"

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

// Rewrites QT_QPA_PLATFORM to name a screen description file, which only an application created
// afterwards reads.
void useOffscreenScreen(const char* name)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform != "offscreen" && !platform.startsWith("offscreen:"))
        return;
    // Options already present after "offscreen:" are replaced, not merged.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + KADENZO_SOURCE_DIR "/tests/support/screens/" + name
                                   + ".json");
}

} // namespace testsupport
