// The archive window's way to the USB window.
#include "archive/unit_Playlist_Fundus.h"

#include "editor/unit_usb.h"

void TForm_Playlist_Fundus::Button1Click()
{
    if (!Form_USB)
        return;
    Form_USB->show();
    Form_USB->raise();
    Form_USB->activateWindow();
}
