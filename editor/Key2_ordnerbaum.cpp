// Folder trees for registrations: the user chooses where they are built.
#include "editor/Key2.h"

void TFKey2::Alphabet_Ordner_neu_mit_Anwahl()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}

void TFKey2::USB_Struktur_Ordner_neu_mit_Anwahl()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
