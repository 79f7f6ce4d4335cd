#pragma once
// The logical-search window: tag searches combined with AND, OR and NOT, and
// the free selection built word by word.
#include "ui_unit_form2.h"

#include <QWidget>

class QLineEdit;

namespace unit_form2 {
// The free-selection operator a word picked in the all-tags list is applied with:
// 0 none (the word goes into a field), 1 ODER, 2 UND, 3 NICHT.
extern int Free_Sel_Operator;
// Free_Sel_Operator back to its start value.
void Modulwerte_zuruecksetzen();
} // namespace unit_form2

class TForm2 : public QWidget, public Ui_TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    void FormCreate();
    // Every key pressed in the window goes to the archive's key dispatcher first; key 0 afterwards: consumed.
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

    void Bt_oder_oderClick();
    void Bt_und_oderClick();
    void Bt_und_undClick();
    void Bt_oder_nichtClick();
    void Bt_nichtClick();
    void Bt_s_1Click();
    void Bt_s_2Click();
    void Bt_s_3Click();
    void Bt_s_1BClick();
    void Bt_s_2BClick();
    void Bt_s_3bClick();

    // The four search fields, by their number 1 to 4.
    QLineEdit* Ed_sel(int feld) const;
    void Ed_selClick(int feld);
    void Ed_selMouseDown(int feld);
    void Ed_selMouseUp(int feld);
    void Ed_selDblClick(int feld);
    void Ed_selEnter(int feld);
    void Ed_selExit(int feld);
    void Ed_sel_4KeyUp();

    void Bt_Free_startClick();
    void Bt_Feld1_Oder1Click();
    void Bt_Feld1_Und1Click();
    void Bt_Feld1_Nicht1Click();
    void Bt_init_free_sel_FensterClick();
    void Bt_zeig_free_sel_FensterClick();
    void Bt_Alle_leerenClick();
    void Bt_Hilfe_FensterClick();
    void Bt_Selekt_Hilfe_schiessenClick();
    void Bt_Ende_FensterClick();
    // Pops up the archive window's menu for deleting tags at the mouse.
    void Bt_loeClick();

    // Resets the free selection: no row marked, all rows shown, the start field ready.
    void Free_Sel_init();

private:
    void Ereignisse_verbinden();
    void Operator_waehlen(int op);
};

extern TForm2* Form2;
