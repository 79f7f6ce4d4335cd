// Tag search and the two selection markers kept in the archive table itself:
// the free selection (AF2, built word by word) and the logical search (AF3,
// up to three terms). A word matches anywhere inside a tag list: it enters
// the LIKE pattern "%" + word + "%" as a bound value, so "%" and "_" inside it
// stay wildcards while double quotes and column names are plain text.
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "store/columns.h"
#include "store/fundus_marks.h"
#include "store/fundus_views.h"

using unit_Playlist_Fundus::Suchwort_leer;

namespace {

using store::fundus::Logic;
using store::fundus::Mark;

// The tag searches act only on an open archive; before that they do nothing.
bool offen(const TForm_Playlist_Fundus* fenster)
{
    return fenster->ZConnection1 && fenster->ZConnection1->isOpen();
}

// One logical combination: clears every AF3 mark, marks by the combination and shows the marked rows.
// An empty term stands for the no-match word, so it matches no row.
void logisch_markieren(TForm_Playlist_Fundus* fenster, Logic verknuepfung, const QString& a, const QString& b,
                       const QString& c)
{
    if (!offen(fenster))
        return;
    const auto term = [](const QString& t) { return t.isEmpty() ? Suchwort_leer : t; };
    store::fundus::markLogicalSearch(*fenster->ZConnection1, verknuepfung, term(a), term(b), term(c));
    fenster->Nach_Selfeld_AFx_suchen(store::fundus::AF3);
}

} // namespace

void TForm_Playlist_Fundus::Selektion_Ereignisse_verbinden()
{
    platform::bind(Bt_Schnellsuche, &QPushButton::clicked, this, &TForm_Playlist_Fundus::Bt_SchnellsucheClick);
    platform::bind(Bt_visible, &QPushButton::clicked, this, &TForm_Playlist_Fundus::Bt_visibleClick);
    // The tag field's mouse: a press brings the all-tags list forward, a click fills it
    // for this field, the release brings both windows forward with the focus in the field.
    platform::onMouse(Ed_sel_5, {.down = [this] { Ed_sel_5MouseDown(); },
                                 .click = [this] { Ed_sel_5Click(); },
                                 .up = [this] { Ed_sel_5MouseUp(); }});
}

// ---------------------------------------------------------------- result view and marker resets

void TForm_Playlist_Fundus::Nach_Selfeld_AFx_suchen(const QString& spalte)
{
    if (!offen(this))
        return;
    if (spalte != store::fundus::AF2 && spalte != store::fundus::AF3)
        throw platform::Error(QStringLiteral("Unbekannte Markierungsspalte \"%1\".").arg(spalte));
    store::fundus::showMarked(*ZQuery1, spalte == store::fundus::AF2 ? Mark::FreeSelection : Mark::LogicalSearch);
    ZQuery1->open();
    Bt_Del_DS_selektiert->setEnabled(true);
    if (ZQuery1->recordCount() == 0) {
        Bt_Del_DS_selektiert->setEnabled(false);
        platform::ShowMessage(QStringLiteral("Zu Ihrer Suche passen keine Datensätze!"));
        DB_Alle_zeigen_Sort_Titel(1);
    }
}

void TForm_Playlist_Fundus::AF3_Loeschmarker_k_loeschen()
{
    store::fundus::clearMark(*ZConnection1, Mark::LogicalSearch);
    ZQuery1->refresh();
}

// ---------------------------------------------------------------- free selection

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_ODER(const QString& w)
{
    if (!offen(this))
        return;
    store::fundus::addToFreeSelection(*ZConnection1, w);
    Nach_Selfeld_AFx_suchen(store::fundus::AF2);
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_UND(const QString& w)
{
    if (!offen(this))
        return;
    store::fundus::keepInFreeSelection(*ZConnection1, w);
    Nach_Selfeld_AFx_suchen(store::fundus::AF2);
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_NICHT(const QString& w)
{
    if (!offen(this))
        return;
    store::fundus::removeFromFreeSelection(*ZConnection1, w);
    Nach_Selfeld_AFx_suchen(store::fundus::AF2);
}

// ---------------------------------------------------------------- logical combinations

void TForm_Playlist_Fundus::Oder_Oder(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this, Logic::OrOr, a, b, c);
}

void TForm_Playlist_Fundus::Und_Oder(const QString& a, const QString& b, const QString& c)
{
    // (A and B) or C.
    logisch_markieren(this, Logic::AndOr, a, b, c);
}

void TForm_Playlist_Fundus::Und_Und(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this, Logic::AndAnd, a, b, c);
}

void TForm_Playlist_Fundus::Oder_Nicht(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this, Logic::OrNot, a, b, c);
}

void TForm_Playlist_Fundus::Nicht(const QString& a, const QString& b, const QString& c)
{
    // A and not C; B plays no part.
    logisch_markieren(this, Logic::Not, a, b, c);
}

// ---------------------------------------------------------------- quick search and the two views

void TForm_Playlist_Fundus::AF1_Schnellsuche(const QString& w, int nicht)
{
    if (w.isEmpty() || !offen(this))
        return;
    store::fundus::quickSearchTags(*ZQuery1, w,
                                   nicht == 0 ? store::fundus::Match::Matching : store::fundus::Match::NotMatching);
    ZQuery1->open();
    Bt_Del_DS_selektiert->setEnabled(true);
}

void TForm_Playlist_Fundus::Bt_SchnellsucheClick()
{
    AF1_Schnellsuche(Ed_sel_5->text(), 0);
    Ed_sel_5->clear();
}

void TForm_Playlist_Fundus::Zeilen_ohne_Selektionseintrag()
{
    if (!offen(this))
        return;
    store::fundus::showUntagged(*ZQuery1);
    ZQuery1->open();
}

// ---------------------------------------------------------------- the logical-search window and the pick list

void TForm_Playlist_Fundus::Bt_visibleClick()
{
    platform::showInFront(Form2);
}

void TForm_Playlist_Fundus::Ed_sel_5Click()
{
    globl::Ziel_Feld = 5;
    Alle_Kuerzel_Liste_zeigen();
}

void TForm_Playlist_Fundus::Ed_sel_5MouseDown()
{
    Alle_Kuerzel_nach_vorne();
}

void TForm_Playlist_Fundus::Ed_sel_5MouseUp()
{
    raise();
    activateWindow();
    Alle_Kuerzel_nach_vorne();
    Ed_sel_5->setFocus(Qt::MouseFocusReason);
}
