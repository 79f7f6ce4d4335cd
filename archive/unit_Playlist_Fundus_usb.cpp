// The archive window's way to the USB window.
#include "archive/unit_Playlist_Fundus.h"

#include "editor/unit_usb.h"
#include "widgets/desktop.h"

void TForm_Playlist_Fundus::Button1Click()
{
    platform::showInFront(Form_USB);
}
