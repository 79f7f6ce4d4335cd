// The main window's two help panels: the help on editing rows and the
// information about the program. Their texts come from the text table.
#include "editor/Key2.h"

#include "widgets/guard.h"

void TFKey2::Bt_Hilfe_Eintraege_aendernClick()
{
    // Shown where it is; an information panel that is open stays above it.
    Pn_Hilfe_DS_Aendern->setGeometry(72, 40, 747, 480);
    Pn_Hilfe_DS_Aendern->show();
}

void TFKey2::Bt_Entfernen_abbrechen2Click()
{
    Pn_Hilfe_DS_Aendern->hide();
}

void TFKey2::Bt_InfoClick()
{
    Pn_Info->raise();
    Pn_Info->setGeometry(170, 60, 656, 536);
    Pn_Info->show();
}

void TFKey2::Bt__Info_schliessenClick()
{
    Pn_Info->hide();
}
