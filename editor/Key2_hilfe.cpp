// The main window's two help panels: the help on editing rows and the
// information about the program. Their texts come from the text table.
#include "editor/Key2.h"

#include "widgets/guard.h"

void TFKey2::Bt_Hilfe_Eintraege_aendernClick()
{
    // Shown where it is; an information panel that is open stays above it. The sort arrows over the
    // grid's titles that it covers in part would stand out of its top edge: they go while it is open.
    Pn_Hilfe_DS_Aendern->setGeometry(72, 40, 747, 480);
    for (QWidget* pfeile : {Pn_UP_Down_PL_Zaehler, Pn_UP_Down_PL_Titel, Pn_UP_Down__PL_RegBank})
        pfeile->setVisible(!pfeile->geometry().intersects(Pn_Hilfe_DS_Aendern->geometry()));
    Pn_Hilfe_DS_Aendern->show();
}

void TFKey2::Bt_Entfernen_abbrechen2Click()
{
    Pn_Hilfe_DS_Aendern->hide();
    for (QWidget* pfeile : {Pn_UP_Down_PL_Zaehler, Pn_UP_Down_PL_Titel, Pn_UP_Down__PL_RegBank})
        pfeile->show();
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
