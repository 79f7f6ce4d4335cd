// The tag window filled for the archive's current row, and the colours of the comparison.
#include "archive/unit_Playlist_Fundus.h"

#include "archive/globl.h"
#include "archive/globl_rgt.h"
#include "archive/u_TagManip.h"
#include "platform/colors.h"
#include "platform/database.h"
#include "platform/errors.h"

#include <QFileInfo>

void TForm_Playlist_Fundus::Kuerzel_und_Tag_Manip_zeigen()
{
    TF_TagManip* T = F_TagManip;
    // While a bulk run walks the archive, the window waits for its end.
    if (!T || !ZQuery1->isActive() || T->Lauf_aktiv())
        return;
    T->Ed_SelTitel_Tag->setText(ZQuery1->field(QStringLiteral("ATitel")));
    T->Lb_Datensatz_Id->setText(ZQuery1->field(QStringLiteral("PLId")));
    T->Mm_Manip_oben->setPlainText(ZQuery1->field(QStringLiteral("AF1")));
    Lb_Select_Kuerzel->setText(T->Mm_Manip_oben->toPlainText());

    const QString pfad = globl::Pfad_umsetzen(ZQuery1->field(QStringLiteral("APfad")));
    T->Mm_SelPfad_Tag->setPlainText(pfad);
    // A file that is there but cannot be read is as unreachable as a missing one.
    bool erreichbar = QFileInfo(pfad).isFile();
    QString tags;
    if (erreichbar) {
        try {
            tags = globl::RGT_Tags_lesen(pfad);
        } catch (const platform::Error&) {
            erreichbar = false;
        }
    }
    if (erreichbar) {
        T->Pn___Tags_Feld->setEnabled(true);
        T->Mm_Manip_unten->setPlainText(tags);
        if (!tags.isEmpty()) {
            T->Bt_Felder_abgleichen->setEnabled(true);
            T->Pn_Tag_unten->setEnabled(true);
            Lb_Select_Tags->setText(tags);
            T->Pn_Kein_Tag_oder_Pfad->hide();
        } else {
            T->Bt_Felder_abgleichen->setEnabled(false);
            const QString text = QStringLiteral(
                "Hier sind keine Tag-Einträge im Registration-File (= \".RGT-File\") hinterlegt");
            Lb_Select_Tags->setText(text);
            T->Lb_Kein_Tag_oder_Pfad->setText(text);
            platform::setColor(T->Pn_Kein_Tag_oder_Pfad, 16247528);
            T->Pn_Kein_Tag_oder_Pfad->show();
        }
    } else {
        T->Pn___Tags_Feld->setEnabled(false);
        T->Bt_Felder_abgleichen->setEnabled(false);
        T->Pn_Tag_unten->setEnabled(false);
        T->Mm_Manip_unten->setPlainText(QString());
        const QString text =
            QStringLiteral("Das zugehörige Registration-File (= \".RGT-File\") ist aktuell nicht erreichbar");
        Lb_Select_Tags->setText(text);
        T->Lb_Kein_Tag_oder_Pfad->setText(text);
        platform::setColor(T->Pn_Kein_Tag_oder_Pfad, 15065855);
        T->Pn_Kein_Tag_oder_Pfad->show();
    }

    Kuerzel_Tag_Vergleich_Farbdarstellung();
    T->Lb_Group_zahl->setText(QString::number(ZQuery1->recordCount()));
    T->show();
}

void TForm_Playlist_Fundus::Kuerzel_Tag_Vergleich_Farbdarstellung()
{
    const int farbe = Lb_Select_Kuerzel->text() == Lb_Select_Tags->text() ? platform::clBlue : platform::clRed;
    platform::setFontColor(Lb_Select_Kuerzel, farbe);
    platform::setFontColor(Lb_Select_Tags, farbe);
    if (F_TagManip)
        platform::setColor(F_TagManip->Pn_Tag_Kuerzel_Farbe_Vergleich, farbe);
}
