// The archive window's key dispatcher, which the main window and the logical-search window feed too.
#include "archive/unit_Playlist_Fundus.h"

void TForm_Playlist_Fundus::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers)
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
