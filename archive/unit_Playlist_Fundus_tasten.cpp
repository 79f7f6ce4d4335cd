// The archive window's key dispatcher, which the main window and the logical-search window feed too,
// and the window's key preview: every key pressed anywhere in this window reaches the dispatcher
// before the control that has the focus.
#include "archive/unit_Playlist_Fundus.h"

#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "widgets/keypreview.h"

#include <functional>

void TForm_Playlist_Fundus::Tasten_Ereignisse_verbinden()
{
    platform::previewKeys(this, std::bind_front(&TForm_Playlist_Fundus::FormKeyDown, this));
}

void TForm_Playlist_Fundus::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers shift)
{
    const bool strg = shift.testFlag(Qt::ControlModifier);
    const int taste = key;
    // Every key below but those marked "not handled" is consumed, also when its action fails.
    auto behandelt = [&key] { key = 0; };

    // Keys come from the main window before the archive's first showing has opened the database
    // (welcome and start panel), and after the closing routine has closed it (farewell panel): then
    // only the manual and the tooltip switch work, which need no database.
    if (!ZConnection1->isOpen()) {
        if (taste == Qt::Key_F1 && !strg) {
            behandelt();
            FKey2->Handbuch_oeffnen();
        } else if (taste == Qt::Key_F12 && strg) {
            behandelt();
            FKey2->ToolTips_an_aus();
        }
        return;
    }

    switch (taste) {
    case Qt::Key_Home:
        if (strg)
            return;
        behandelt();
        platform::focusControl(DBGrid_Fundus);
        DB_Alle_zeigen_Sort_Titel(1);
        return;
    case Qt::Key_F1:
        behandelt();
        if (strg)
            platform::showInFront(Form2);
        else
            FKey2->Handbuch_oeffnen();
        return;
    case Qt::Key_F2:
        behandelt();
        if (!strg) {
            FKey2->Nur_EINEN_Datensatz_in_den_Fundus();
            Pn_Hilfe_Fundus->hide();
        }
        return;
    case Qt::Key_F3:
        behandelt();
        if (strg) {
            Zeilen_ohne_Selektionseintrag();
        } else {
            EINE_Zeile_in_das_Hauptfeld();
            Pn_Hilfe_Fundus->hide();
        }
        return;
    case Qt::Key_F4:
        behandelt();
        if (strg)
            Zeilen_mit_Selektionseintrag();
        else
            Neues_Kuerzel_in_AF1_nf(Ed_sel_5->text(), Aktuelle_PLId());
        return;
    case Qt::Key_F5:
        if (strg)
            return;
        behandelt();
        Neues_Kuerzel_in_AF1_nf(Ed_sel_5->text(), DS_Group_von_Fundus_Liste_bilden_als_String());
        return;
    case Qt::Key_F6:
        behandelt();
        Selektionsfeldinhalt_in_Merkzeile();
        return;
    case Qt::Key_F7:
    case Qt::Key_F8:
        if (strg)
            return;
        behandelt();
        KuerzelString_Tausch_in_Funduszeile(Ed_Laste_Select->text(), Aktuelle_PLId(), taste == Qt::Key_F7 ? 0 : 1);
        return;
    case Qt::Key_F9:
        behandelt();
        if (strg) {
            platform::ShowMessage(QStringLiteral(
                "Wenn Kürzel aus der Datenbank entfernt werden, können in den \"Klappmenüs\" Kürzel verbleiben, die "
                "nicht mehr verwendet werden.\r\n\r\nDiese Aktion entfernt dann diese Kürzel"));
            // The check is the one of the function-key menu's item for this key: the tags of every row
            // sorted, doubled tags and stray separators removed.
            Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(QString());
            platform::ShowMessage(QStringLiteral("Der Check der Selektionseinträge ist erfolgt."));
        } else {
            FKey2->Selek_merken();
        }
        return;
    case Qt::Key_F10:
        behandelt();
        if (strg)
            Fundus_export();
        else
            FKey2->Selek_zeigen();
        return;
    case Qt::Key_F11:
        if (strg)
            return;
        behandelt();
        FKey2->Selek_loeschen();
        return;
    case Qt::Key_F12:
        behandelt();
        if (strg)
            FKey2->ToolTips_an_aus();
        else
            Focus_auf_Selektionseingabe();
        return;
    default:
        return;
    }
}
