#include "app/program.h"

#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "formats/globl.h"
#include "editor/Key2.h"
#include "editor/unit_usb.h"
#include "widgets/appearance.h"
#include "widgets/desktop.h"

#include <QApplication>

bool Fenster_erzeugen()
{
    // The layouts are drawn for a small interface font; in a larger one captions do not fit.
    platform::setApplicationFont();
    // The main window is visible from its creation: its first showing runs now.
    auto* main = new TFKey2;
    main->show();
    if (platform::applicationTerminated())
        return false;
    new TForm_Playlist_Fundus;
    new TForm2;
    auto* tags = new TF_TagManip;
    tags->hide();
    new TForm_ALLE_Kuerzel_und_Tags;
    new TForm_USB;
    QApplication::setApplicationName(QStringLiteral("Kadenzo"));
    platform::setHintPause(800);
    return true;
}

void Fenster_freigeben()
{
    delete Form_USB;
    delete Form_ALLE_Kuerzel_und_Tags;
    delete F_TagManip;
    delete Form2;
    delete Form_Playlist_Fundus;
    delete FKey2;
}

void Modulwerte_zuruecksetzen()
{
    globl::Modulwerte_zuruecksetzen();
    unit_form2::Modulwerte_zuruecksetzen();
    platform::resetTerminated();
    platform::setHintsEnabled(true);
}
