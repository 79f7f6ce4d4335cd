#pragma once
// The tag window: the archive row's tags against the tags in its registration file,
// for the one row the archive shows and in bulk for all rows.
#include "runs/tag_compare.h"
#include "ui_u_TagManip.h"

#include <QWidget>

class QMenu;

namespace platform {
class Dataset;
}

class TF_TagManip : public QWidget, public Ui_TF_TagManip {
    Q_OBJECT
public:
    explicit TF_TagManip(QWidget* parent = nullptr);
    ~TF_TagManip() override;

    // The popup of the deletions under "Kürzel löschen"; its items are found by their names.
    QMenu* Popup_Sel_Feld_loeschen = nullptr;

    void FormCreate();
    void FormShow();

    // ---- All rows at once (u_TagManip_abgleich.cpp).
    // The question before registration files are changed: 0 on Yes, 1 otherwise.
    int Warnung_RGT_veraendern();
    // richtung 1 files into the archive, 2 archive into the files, 3 both ways;
    // erhalten 1 merges both lists, 0 puts the source list in place of the target's.
    void Kuerzel_und_Tags_abgleichen(int richtung, int erhalten);
    void Bt__AF1_File_in_AF1_erhaltenClick();
    void Bt__AF1_File_in_AF2_nicht_erhaltenClick();
    void Bt__AF1_AF1_in_File_erhaltenClick();
    void Bt__AF1_AF1_in_File1_nicht_erhaltenClick();
    void Bt___File_und_Fundus_abgleichenClick();
    // Empties the tag fields of the files of the rows the archive shows / of all archive rows.
    void Bt_Tags_loeschenClick();
    void Bt__Alle_Tags_loeschenClick();
    // A bulk run is going on: nothing else may use the archive's queries or the file last read.
    bool Lauf_aktiv() const { return m_lauf_aktiv; }

    // ---- The one row the window shows (u_TagManip_zeile.cpp).
    // The file of the shown row, as its row names it (after globl::Pfad_umsetzen): shown in the
    // memo Mm_SelPfad_Tag, and the one file the row's writes go to. The memo's text is never read
    // back as a path: a text field gives some characters of a name back as others (a no-break
    // space as a blank, a CR as a line feed), which would name another file.
    void Pfad_zeigen(const QString& pfad);
    // Compares both memos with the row and the file and colours the two frames.
    void Check_Kuerzel_oder_Tag_geaendert();
    void N1k_Kuerzeleingabe_in_Kuerzelfeld(const QString& text);
    void Felder_Abgleichen();
    void Mm_Manip_obenChange();
    void Mm_Manip_untenChange();
    void Mm_Manip_obenClick();
    void Mm_Manip_untenClick();
    void Mm_Manip_obenDblClick();
    void Bt_loe_AF1Click();
    void Bt_loe_TagClick();
    void Ed_AF1_EintraegeClick();
    void Ed_AF1_EintraegeDblClick();
    void Ed_AF1_EintraegeEnter();
    void Ed_AF1_EintraegeExit();
    void Ed_AF1_EintraegeMouseDown();
    void Ed_AF1_EintraegeMouseUp();
    void Ed_AF1_EintraegeKeyUp();
    void Bt_uebertragen_AF1Click();
    void BT_Eingabe_in_ZeileClick();
    void BT_Eingabe_in_SelektionClick();
    void Bt_loeClick();
    void MN_SelEintrag_loe_nur1_ZeileClick();
    void MN_SelEintrag_loe_nur_SelektionClick();
    void MN_SelEintrag_loe_alle_ZeilenClick();
    void MN_SelFeld_loe_nur1_ZeileClick();
    void MN_SelFeld_loe_SelektionClick();
    void MN_SelFeld_loe_alle_ZeilenClick();
    void Bt_Kuerzel_uebertragen_AF1Click();
    void Bt_Tag_uebertragenClick();
    void Bt_uebertragen_Fundus_nach_TagClick();
    void Bt_uebertragen_Tag_nach_FundusClick();
    void Bt_uebertragen_beidseitsClick();
    void Bt_Tagl_uebertragen_in_FileClick();
    void Bt_Nur_diesen_Tag_loeschenClick();
    void Bt_Felder_abgleichenClick();

    // ---- Window (u_TagManip.cpp).
    void Bt_Tags_show_schliessenClick();
    void Bt_DaSi_HinweiseClick();
    void Bt_Hints_abschaltenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Abgleich_Ereignisse_verbinden();
    void Zeile_Ereignisse_verbinden();
    // A bulk run: the hourglass, both windows closed to input and the archive grid held still
    // until Lauf_beenden, which also sets the progress back.
    void Lauf_beginnen();
    void Lauf_beenden();
    // The bulk runs' progress on the window's bar, messages let through.
    runs::TagProgress Fortschritt();
    // Empties the tag fields of the files at these paths (as the rows hold them), first to last;
    // returns the report. A failing file throws with the report of what was done before.
    QString Tags_der_Dateien_loeschen(const QStringList& pfade);
    // The tag list of the archive grid's current row after the popup's deletions.
    void Oben_aus_aktueller_Zeile();

    bool m_lauf_aktiv = false;
    QString m_pfad;
};

extern TF_TagManip* F_TagManip;
