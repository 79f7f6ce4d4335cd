#pragma once
// What the tag inputs of the archive window and the tag window share: the key filter, through
// which each typed character passes globl::Kuerzel_Taste_filtern (a dropped key is not typed,
// "," and ";" are typed as "|"), and the popup of tag deletions beside the input.
#include "widgets/guard.h"

#include <QAction>
#include <QMenu>

#include <utility>

class QKeyEvent;
class QWidget;

// The filter on one key press in a QLineEdit or QPlainTextEdit: true when it consumed the key
// (dropped it, or typed "|" in its place), false when the field takes the key as it is.
bool Kuerzel_Taste_behandeln(QWidget* feld, const QKeyEvent& taste);

// Installs the filter on a QLineEdit or QPlainTextEdit.
void Kuerzel_Tastenfilter_einbauen(QWidget* feld);

// The popup of Popup_Sel_Feld_loeschen_bauen with its items, none of them bound.
QMenu* Popup_Sel_Feld_loeschen_anlegen(QWidget* fenster);

// The popup "Popup_Sel_Feld_loeschen" of tag deletions, a child of fenster, with the items
// MN_SelEintrag_loe_nur1_Zeile, MN_SelEintrag_loe_nur_Selektion, MN_SelEintrag_loe_alle_Zeilen,
// MN_SelFeld_loe_nur1_Zeile, MN_SelFeld_loe_Selektion, MN_SelFeld_loe_alle_Zeilen (each bound to
// the window's handler of its name with "Click") and Mn_Sel_loe_abbrechen, which does nothing.
template <typename Fenster>
QMenu* Popup_Sel_Feld_loeschen_bauen(Fenster* fenster)
{
    using F = Fenster;
    QMenu* menue = Popup_Sel_Feld_loeschen_anlegen(fenster);
    const std::pair<const char*, void (F::*)()> eintraege[] = {
        {"MN_SelEintrag_loe_nur1_Zeile", &F::MN_SelEintrag_loe_nur1_ZeileClick},
        {"MN_SelEintrag_loe_nur_Selektion", &F::MN_SelEintrag_loe_nur_SelektionClick},
        {"MN_SelEintrag_loe_alle_Zeilen", &F::MN_SelEintrag_loe_alle_ZeilenClick},
        {"MN_SelFeld_loe_nur1_Zeile", &F::MN_SelFeld_loe_nur1_ZeileClick},
        {"MN_SelFeld_loe_Selektion", &F::MN_SelFeld_loe_SelektionClick},
        {"MN_SelFeld_loe_alle_Zeilen", &F::MN_SelFeld_loe_alle_ZeilenClick},
    };
    for (const auto& [name, handler] : eintraege)
        platform::bind(menue->findChild<QAction*>(QLatin1String(name)), &QAction::triggered, fenster, handler);
    return menue;
}
