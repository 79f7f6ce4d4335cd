// The tag window filled for the archive's current row, and the colours of the comparison.
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "archive/u_TagManip.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "db/errors.h"
#include "store/columns.h"

#include <QFileInfo>
#include <QFontMetrics>

namespace {
const char kKeineTags[] = "Hier sind keine Tag-Einträge im Registration-File (= \".RGT-File\") hinterlegt";
const char kNichtErreichbar[] = "Das zugehörige Registration-File (= \".RGT-File\") ist aktuell nicht erreichbar";
} // namespace

void TForm_Playlist_Fundus::Tag_Beschriftungen_einpassen()
{
    // The file's label takes the room its longer notice needs, from the right end of the line on;
    // "Tags:" stands before it and the row's label keeps the rest.
    const QFontMetrics fm(Lb_Select_Tags->font());
    const int noetig = qMax(fm.horizontalAdvance(QString::fromUtf8(kKeineTags)),
                            fm.horizontalAdvance(QString::fromUtf8(kNichtErreichbar)))
        + 2 * Lb_Select_Tags->margin() + 2;
    const int ende = Lb_Select_Tags->x() + Lb_Select_Tags->width();
    const int breite = qMin(qMax(Lb_Select_Tags->width(), noetig), ende - Lb_Select_Kuerzel->x() - Label13->width() - 8 - 120);
    Lb_Select_Tags->setGeometry(ende - breite, Lb_Select_Tags->y(), breite, Lb_Select_Tags->height());
    Label13->move(Lb_Select_Tags->x() - Label13->width() - 2, Label13->y());
    Lb_Select_Kuerzel->resize(Label13->x() - 8 - Lb_Select_Kuerzel->x(), Lb_Select_Kuerzel->height());
}

void TForm_Playlist_Fundus::Kuerzel_und_Tag_Manip_zeigen()
{
    TF_TagManip* T = F_TagManip;
    // While a bulk run walks the archive, the window waits for its end.
    if (!T || !ZQuery1->isActive() || T->Lauf_aktiv())
        return;
    // No row (an empty archive, an empty view): no file to reach, nothing to say.
    if (ZQuery1->recNo() < 0) {
        T->Ed_SelTitel_Tag->clear();
        T->Lb_Datensatz_Id->setText(QString());
        T->Mm_Manip_oben->clear();
        T->Pfad_zeigen(QString());
        T->Mm_Manip_unten->clear();
        T->Pn___Tags_Feld->setEnabled(false);
        T->Bt_Felder_abgleichen->setEnabled(false);
        T->Pn_Tag_unten->setEnabled(false);
        T->Pn_Kein_Tag_oder_Pfad->hide();
        Lb_Select_Kuerzel->clear();
        Lb_Select_Tags->clear();
        Kuerzel_Tag_Vergleich_Farbdarstellung();
        T->Lb_Group_zahl->setText(QStringLiteral("0"));
        T->show();
        return;
    }
    T->Ed_SelTitel_Tag->setText(ZQuery1->field(store::fundus::ATitel));
    T->Lb_Datensatz_Id->setText(ZQuery1->field(store::fundus::PLId));
    T->Mm_Manip_oben->setPlainText(ZQuery1->field(store::fundus::AF1));
    Lb_Select_Kuerzel->setText(T->Mm_Manip_oben->toPlainText());

    const QString pfad = globl::Pfad_umsetzen(ZQuery1->field(store::fundus::APfad));
    T->Pfad_zeigen(pfad);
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
            const QString text = QString::fromUtf8(kKeineTags);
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
        const QString text = QString::fromUtf8(kNichtErreichbar);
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
