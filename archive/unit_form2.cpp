// The logical-search window: three search fields with quick searches and five
// fixed combinations, and the free selection built word by word from a first
// word and the tags picked in the all-tags list. The window only collects the
// terms; the archive window runs the searches and shows their rows.
#include "archive/unit_form2.h"

#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "widgets/keypreview.h"
#include "widgets/lineinput.h"
#include "editor/Key2.h"
#include "widgets/screenfit.h"

#include <QCursor>
#include <QMenu>
#include <QKeyEvent>

#include <functional>

// The single window instance, set by the constructor and cleared by the destructor only while it
// still points to this window; code in other files checks it for null before use.
TForm2* Form2 = nullptr;

namespace unit_form2 {
// The operator that joins the next tag picked in the all-tags list to the free selection: 1 ODER,
// 2 UND, 3 NICHT; with 0 the pick goes instead to the field that globl::Ziel_Feld names.
int Free_Sel_Operator = 0;

// With the operator back at 0, a pick in the all-tags list fills a tag field again instead of
// growing the free selection.
void Modulwerte_zuruecksetzen()
{
    Free_Sel_Operator = 0;
}
} // namespace unit_form2

using unit_form2::Free_Sel_Operator;

namespace {

// The events of the four search fields but the mouse buttons.
class Suchfelder final : public QObject {
public:
    explicit Suchfelder(TForm2* fenster) : QObject(fenster), m_fenster(fenster) { platform::markWindowFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Finds which search field the event belongs to, 1 to 4, by comparing against Ed_sel;
        // events of any other object pass through untouched.
        int feld = 0;
        for (int n = 1; n <= 4; ++n)
            if (watched == m_fenster->Ed_sel(n))
                feld = n;
        if (feld == 0)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // The double click is consumed by returning true, so the field is only cleared and the
            // line edit's own handling of the double click never runs.
            platform::guarded([&] { m_fenster->Ed_selDblClick(feld); });
            return true;
        case QEvent::FocusIn:
            if (platform::focusMovedBetweenControls(event))
                platform::guarded([&] { m_fenster->Ed_selEnter(feld); });
            break;
        case QEvent::FocusOut:
            if (platform::focusMovedBetweenControls(event))
                platform::guarded([&] { m_fenster->Ed_selExit(feld); });
            break;
        // Only field 4 searches as the user types, once per released key; auto-repeat releases are
        // skipped, so holding a key down does not start a search for each repeat.
        case QEvent::KeyRelease:
            if (feld == 4 && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                platform::guarded([&] { m_fenster->Ed_sel_4KeyUp(); });
            break;
        default:
            break;
        }
        // Apart from the double click, every event still reaches the field itself.
        return QObject::eventFilter(watched, event);
    }

private:
    TForm2* m_fenster;
};

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    // The widgets must exist before they are fitted, coloured and wired, so setupUi runs first.
    setupUi(this);
    platform::fitToScreen(this, FKey2);
    Form2 = this;
    // The close box only: no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    platform::applyLayoutColors(this);
    Ereignisse_verbinden();
    FormCreate();
}

TForm2::~TForm2()
{
    // The window filters are dropped here, before Form2 is cleared, while the window is still
    // whole.
    platform::dropWindowFilters(this);
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::Ereignisse_verbinden()
{
    using F = TForm2;
    using platform::bind;
    // The tag fields of the search take a pasted TAB or line break as a blank.
    for (QLineEdit* feld : {Ed_sel_1, Ed_sel_2, Ed_sel_3, Ed_sel_4})
        platform::keepOnOneLine(feld);
    bind(Bt_oder_oder, &QPushButton::clicked, this, &F::Bt_oder_oderClick);
    bind(Bt_und_oder, &QPushButton::clicked, this, &F::Bt_und_oderClick);
    bind(Bt_und_und, &QPushButton::clicked, this, &F::Bt_und_undClick);
    bind(Bt_oder_nicht, &QPushButton::clicked, this, &F::Bt_oder_nichtClick);
    bind(Bt_nicht, &QPushButton::clicked, this, &F::Bt_nichtClick);
    bind(Bt_s_1, &QPushButton::clicked, this, &F::Bt_s_1Click);
    bind(Bt_s_2, &QPushButton::clicked, this, &F::Bt_s_2Click);
    bind(Bt_s_3, &QPushButton::clicked, this, &F::Bt_s_3Click);
    bind(Bt_s_1B, &QPushButton::clicked, this, &F::Bt_s_1BClick);
    bind(Bt_s_2B, &QPushButton::clicked, this, &F::Bt_s_2BClick);
    bind(Bt_s_3b, &QPushButton::clicked, this, &F::Bt_s_3bClick);
    bind(Bt_Free_start, &QPushButton::clicked, this, &F::Bt_Free_startClick);
    bind(Bt_Feld1_Oder1, &QPushButton::clicked, this, &F::Bt_Feld1_Oder1Click);
    bind(Bt_Feld1_Und1, &QPushButton::clicked, this, &F::Bt_Feld1_Und1Click);
    bind(Bt_Feld1_Nicht1, &QPushButton::clicked, this, &F::Bt_Feld1_Nicht1Click);
    bind(Bt_init_free_sel_Fenster, &QPushButton::clicked, this, &F::Bt_init_free_sel_FensterClick);
    bind(Bt_zeig_free_sel_Fenster, &QPushButton::clicked, this, &F::Bt_zeig_free_sel_FensterClick);
    bind(Bt_Alle_leeren, &QPushButton::clicked, this, &F::Bt_Alle_leerenClick);
    bind(Bt_Hilfe_Fenster, &QPushButton::clicked, this, &F::Bt_Hilfe_FensterClick);
    bind(Bt_Selekt_Hilfe_schiessen, &QPushButton::clicked, this, &F::Bt_Selekt_Hilfe_schiessenClick);
    bind(Bt_Ende_Fenster, &QPushButton::clicked, this, &F::Bt_Ende_FensterClick);
    bind(Bt_loe, &QPushButton::clicked, this, &F::Bt_loeClick);

    // One filter object serves all four fields; the mouse handlers get their field number through
    // the captured n instead.
    auto* felder = new Suchfelder(this);
    for (int n = 1; n <= 4; ++n) {
        Ed_sel(n)->installEventFilter(felder);
        platform::onMouse(Ed_sel(n), {.down = [this, n] { Ed_selMouseDown(n); },
                                      .click = [this, n] { Ed_selClick(n); },
                                      .up = [this, n] { Ed_selMouseUp(n); }});
    }
    // Every key pressed anywhere in the window reaches the archive's key dispatcher
    // before the control that has the focus.
    platform::previewKeys(this, std::bind_front(&TForm2::FormKeyDown, this));
}

void TForm2::FormCreate()
{
    for (int n = 1; n <= 4; ++n)
        Ed_sel(n)->setToolTip(globl::Kuerzel_Eingabe_Hinweis);
}

void TForm2::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    // Keys go through untouched when the archive window does not exist; otherwise its dispatcher
    // consumes a key by setting key to 0.
    if (Form_Playlist_Fundus)
        Form_Playlist_Fundus->FormKeyDown(sender, key, shift);
}

// ---------------------------------------------------------------- the three fields and five combinations

void TForm2::Bt_oder_oderClick()
{
    // Each of the five combinations passes all three fields as they stand, empty ones included;
    // when Fundus_offen gives null, the click does nothing.
    if (auto* f = Fundus_offen())
        f->Oder_Oder(Ed_sel_1->text(), Ed_sel_2->text(), Ed_sel_3->text());
}

void TForm2::Bt_und_oderClick()
{
    if (auto* f = Fundus_offen())
        f->Und_Oder(Ed_sel_1->text(), Ed_sel_2->text(), Ed_sel_3->text());
}

void TForm2::Bt_und_undClick()
{
    if (auto* f = Fundus_offen())
        f->Und_Und(Ed_sel_1->text(), Ed_sel_2->text(), Ed_sel_3->text());
}

void TForm2::Bt_oder_nichtClick()
{
    if (auto* f = Fundus_offen())
        f->Oder_Nicht(Ed_sel_1->text(), Ed_sel_2->text(), Ed_sel_3->text());
}

void TForm2::Bt_nichtClick()
{
    if (auto* f = Fundus_offen())
        f->Nicht(Ed_sel_1->text(), Ed_sel_2->text(), Ed_sel_3->text());
}

// The plain quick-search buttons pass 0 as the second argument, and their B twins pass 1 for the
// same field.
void TForm2::Bt_s_1Click()
{
    if (auto* f = Fundus_offen())
        f->AF1_Schnellsuche(Ed_sel_1->text(), 0);
}

void TForm2::Bt_s_2Click()
{
    if (auto* f = Fundus_offen())
        f->AF1_Schnellsuche(Ed_sel_2->text(), 0);
}

void TForm2::Bt_s_3Click()
{
    if (auto* f = Fundus_offen())
        f->AF1_Schnellsuche(Ed_sel_3->text(), 0);
}

void TForm2::Bt_s_1BClick()
{
    if (auto* f = Fundus_offen())
        f->AF1_Schnellsuche(Ed_sel_1->text(), 1);
}

void TForm2::Bt_s_2BClick()
{
    if (auto* f = Fundus_offen())
        f->AF1_Schnellsuche(Ed_sel_2->text(), 1);
}

void TForm2::Bt_s_3bClick()
{
    if (auto* f = Fundus_offen())
        f->AF1_Schnellsuche(Ed_sel_3->text(), 1);
}

// Maps 1 to 4 onto the four search fields and any other number to null; every caller in this file
// passes only 1 to 4.
QLineEdit* TForm2::Ed_sel(int feld) const
{
    switch (feld) {
    case 1:
        return Ed_sel_1;
    case 2:
        return Ed_sel_2;
    case 3:
        return Ed_sel_3;
    case 4:
        return Ed_sel_4;
    default:
        return nullptr;
    }
}

void TForm2::Ed_selClick(int feld)
{
    // The clicked field becomes the target of the next pick in the all-tags list, whose switch
    // maps Ziel_Feld 1 to 4 onto Ed_sel_1 to Ed_sel_4.
    globl::Ziel_Feld = feld;
    Alle_Kuerzel_Liste_zeigen();
}

void TForm2::Ed_selMouseDown(int)
{
    // Only raises the all-tags list when it is already shown; the click that follows fills and
    // shows it.
    Alle_Kuerzel_nach_vorne();
}

void TForm2::Ed_selMouseUp(int feld)
{
    Ed_sel(feld)->setFocus(Qt::MouseFocusReason);
}

void TForm2::Ed_selDblClick(int feld)
{
    Ed_sel(feld)->clear();
}

void TForm2::Ed_selEnter(int feld)
{
    platform::setColor(Ed_sel(feld), platform::clFocusColor);
}

void TForm2::Ed_selExit(int feld)
{
    platform::setColor(Ed_sel(feld), platform::clEditColor);
}

void TForm2::Ed_sel_4KeyUp()
{
    // Runs on every real key release in field 4, with the field's whole current text.
    if (auto* f = Fundus_offen())
        f->Suchen_in_AF1_Fundus(Ed_sel_4->text());
}

// ---------------------------------------------------------------- free selection

void TForm2::Bt_Free_startClick()
{
    const QString wort = Ed_sel_4->text();
    // An empty first word starts nothing, and the buttons keep their state.
    if (wort.isEmpty())
        return;
    auto* f = Fundus_offen();
    if (!f)
        return;
    f->Suchen_in_AF1_Fundus(wort);
    // The first word enters AF2 with ODER. After that, field 4 and the start button are disabled
    // and the three operator buttons enabled, until Free_Sel_init turns this back.
    f->Ins_Selfeld_AF2_eintragen_ODER(wort);
    Lb_free_sel_Fenster->setText(wort);
    Ed_sel_4->clear();
    Bt_Feld1_Oder1->setEnabled(true);
    Bt_Feld1_Und1->setEnabled(true);
    Bt_Feld1_Nicht1->setEnabled(true);
    Bt_Free_start->setEnabled(false);
    Ed_sel_4->setEnabled(false);
}

void TForm2::Operator_waehlen(int op)
{
    // The operator stays in force for every later pick in the list, each of which appends " ODER
    // ", " UND " or " NICHT " and the tag to the label, until Free_Sel_init or
    // Modulwerte_zuruecksetzen sets it back to 0.
    Free_Sel_Operator = op;
    Alle_Kuerzel_Liste_zeigen();
}

void TForm2::Bt_Feld1_Oder1Click()
{
    Operator_waehlen(1);
}

void TForm2::Bt_Feld1_Und1Click()
{
    Operator_waehlen(2);
}

void TForm2::Bt_Feld1_Nicht1Click()
{
    Operator_waehlen(3);
}

void TForm2::Free_Sel_init()
{
    // AF2 is cleared and all rows are shown sorted by title only while the archive is open; the
    // buttons, the label and the operator are reset in either case.
    if (auto* f = Fundus_offen()) {
        f->AF2_Feld_loeschen();
        f->DB_Alle_zeigen_Sort_Titel(1);
    }
    Bt_Feld1_Oder1->setEnabled(false);
    Bt_Feld1_Und1->setEnabled(false);
    Bt_Feld1_Nicht1->setEnabled(false);
    Bt_Free_start->setEnabled(true);
    Lb_free_sel_Fenster->setText(QStringLiteral("*"));
    Ed_sel_4->clear();
    Free_Sel_Operator = 0;
    Ed_sel_4->setEnabled(true);
    // Puts the all-tags list to the left of this window, at the same height: a window at x 500 and
    // 400 wide moves the list to x 70.
    if (Form_ALLE_Kuerzel_und_Tags)
        Form_ALLE_Kuerzel_und_Tags->move(x() - width() - 30, y());
}

void TForm2::Bt_init_free_sel_FensterClick()
{
    Free_Sel_init();
}

void TForm2::Bt_zeig_free_sel_FensterClick()
{
    // Runs the search over the selection field AF2 that the free selection has built up.
    if (auto* f = Fundus_offen())
        f->Nach_Selfeld_AFx_suchen(QStringLiteral("AF2"));
}

// ---------------------------------------------------------------- the rest

void TForm2::Bt_Alle_leerenClick()
{
    // Clears all four fields, including field 4 of the free selection, but leaves AF2 and the
    // operator as they are.
    for (int n = 1; n <= 4; ++n)
        Ed_sel(n)->clear();
}

void TForm2::Bt_Hilfe_FensterClick()
{
    Pn_Selhilfe_Fenster->show();
    Pn_Selhilfe_Fenster->raise();
}

void TForm2::Bt_Selekt_Hilfe_schiessenClick()
{
    Pn_Selhilfe_Fenster->hide();
}

void TForm2::Bt_Ende_FensterClick()
{
    hide();
}

void TForm2::Bt_loeClick()
{
    // Opens the archive window's menu at the mouse pointer, only while that window and its menu
    // exist.
    if (Form_Playlist_Fundus && Form_Playlist_Fundus->Popup_Sel_Feld_loeschen)
        Form_Playlist_Fundus->Popup_Sel_Feld_loeschen->popup(QCursor::pos());
}
