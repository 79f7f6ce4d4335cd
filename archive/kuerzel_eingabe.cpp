/*
 * Turns a key press in a line edit or memo into a character code, passes it through
 * globl::Kuerzel_Taste_filtern, and from the result lets the field take the key, drops it, or
 * types "|" in its place. The event filter is created as a child of its field, so it is deleted
 * with it. The deletion popup is built here with named actions only; the template in the header
 * finds them by those names and binds them.
 */
#include "archive/kuerzel_eingabe.h"

#include "formats/globl.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Tab and Backtab move the focus, but in a memo that types a tab: there they are a typed character.
bool Tab_wird_getippt(const QWidget* feld)
{
    const auto* memo = qobject_cast<const QPlainTextEdit*>(feld);
    return memo && !memo->tabChangesFocus();
}

// The character the key types, as a code (Latin-1 below 256; Ctrl+letter gives 1 to 26),
// or -1 for a key that types nothing (arrows, Delete, function keys) or moves the focus.
int Zeichencode(const QKeyEvent& taste, const QWidget* feld)
{
    const int key = taste.key();
    if (key == Qt::Key_Delete)
        return -1;
    // Where Tab moves the focus, the key is left to Qt untouched so the focus still moves.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !Tab_wird_getippt(feld))
        return -1;
    const Qt::KeyboardModifiers mod = taste.modifiers();
    // Ctrl+Alt is AltGr on Windows: that types the character of its text.
    if ((mod & Qt::ControlModifier) && !(mod & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    if (key == Qt::Key_Backspace)
        return 8;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    if (key == Qt::Key_Escape)
        return 27;
    const QString text = taste.text();
    if (text.isEmpty())
        return -1;
    // 0x10000 is only a value above 255, which the caller turns into char 0.
    return text.size() == 1 ? text.at(0).unicode() : 0x10000; // more than one unit: no member
}

class Kuerzel_Tastenfilter final : public QObject {
public:
    explicit Kuerzel_Tastenfilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other event, and any watched object that is not a widget, goes on unfiltered.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        return Kuerzel_Taste_behandeln(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
};

} // namespace

bool Kuerzel_Taste_behandeln(QWidget* feld, const QKeyEvent& taste)
{
    const int code = Zeichencode(taste, feld);
    if (code < 0)
        return false;
    // Codes above 255, such as a character outside Latin-1 or a text of several units, reach the
    // filter as char 0.
    const char ergebnis = globl::Kuerzel_Taste_filtern(code > 255 ? char(0) : char(code));
    // A zero result drops the key: returning true keeps the field from typing it.
    if (ergebnis == 0)
        return true;
    // The filter swapped the key for "|", so "|" is inserted by hand and the key consumed; a typed
    // "|" itself returns false and the field types it as usual.
    if (ergebnis == '|' && code != '|') {
        if (auto* zeile = qobject_cast<QLineEdit*>(feld))
            zeile->insert(QStringLiteral("|"));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(feld))
            memo->insertPlainText(QStringLiteral("|"));
        return true;
    }
    return false;
}

void Kuerzel_Tastenfilter_einbauen(QWidget* feld)
{
    // Parented to the field, the filter needs no delete of its own.
    feld->installEventFilter(new Kuerzel_Tastenfilter(feld));
}

QMenu* Popup_Sel_Feld_loeschen_anlegen(QWidget* fenster)
{
    auto* menue = new QMenu(fenster);
    menue->setObjectName(QStringLiteral("Popup_Sel_Feld_loeschen"));
    struct Eintrag {
        const char* name;
        const char* caption; // nullptr: separator
    };
    // The template in the header looks up six of these names with findChild, so a renamed item
    // must be renamed there too.
    const Eintrag eintraege[] = {
        {"MN_SelEintrag_loe_nur1_Zeile", "Diesen Selektionsfeld-Eintrag nur in der aktuellen  Zeile löschen"},
        {"MN_SelEintrag_loe_nur_Selektion", "Diesen Selektionsfeld-Eintrag nur in der aktuellen Selektion löschen"},
        {"MN_SelEintrag_loe_alle_Zeilen", "Diesen Selektionsfeld-Eintrag in ALLEN Zeilen löschen"},
        {"MenuItem3", nullptr},
        {"MN_SelFeld_loe_nur1_Zeile", "Alle Selektionsfeld-Einträge nur in der aktuellen  Zeile löschen"},
        {"MN_SelFeld_loe_Selektion", "Alle Selektionsfeld-Einträge nur in der aktuellen Selektion löschen"},
        {"MN_SelFeld_loe_alle_Zeilen", "Alle Selektionsfeld-Einträge in ALLEN Zeilen löschen"},
        {"MenuItem4", nullptr},
        {"Mn_Sel_loe_abbrechen", "Vorgang abbrechen"},
    };
    for (const Eintrag& e : eintraege) {
        // Separators get their names as well, from the entries with no caption.
        QAction* aktion = e.caption ? menue->addAction(QString::fromUtf8(e.caption)) : menue->addSeparator();
        aktion->setObjectName(QLatin1String(e.name));
    }
    return menue;
}
