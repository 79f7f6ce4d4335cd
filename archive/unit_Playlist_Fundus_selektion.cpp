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

#include <initializer_list>

using unit_Playlist_Fundus::Suchwort_leer;

namespace {

// The tag searches act only on an open archive; before that they do nothing.
bool offen(const TForm_Playlist_Fundus* fenster)
{
    return fenster->ZConnection1 && fenster->ZConnection1->isOpen();
}

QString enthalten(const QString& wort)
{
    return QLatin1Char('%') + wort + QLatin1Char('%');
}

// Runs one statement with those of the values whose markers it holds.
void ausfuehren(platform::Connection& verbindung, const QString& anweisung, const QVariantMap& werte)
{
    QVariantMap gebunden;
    for (const QString& name : platform::Dataset::markerNames(anweisung))
        gebunden.insert(name, werte.value(name));
    verbindung.exec(anweisung, gebunden);
}

// One logical combination: clears every AF3 mark, marks by the statements and shows the marked rows.
// An empty term stands for the no-match word, so it matches no row.
void logisch_markieren(TForm_Playlist_Fundus* fenster, std::initializer_list<const char*> anweisungen, const QString& a,
                       const QString& b, const QString& c)
{
    if (!offen(fenster))
        return;
    const auto term = [](const QString& t) { return enthalten(t.isEmpty() ? Suchwort_leer : t); };
    const QVariantMap werte{{QStringLiteral("A"), term(a)}, {QStringLiteral("B"), term(b)}, {QStringLiteral("C"), term(c)}};
    {
        platform::CommitWhatRan transaktion(*fenster->ZConnection1);
        fenster->ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF3 = '' "));
        for (const char* anweisung : anweisungen)
            ausfuehren(*fenster->ZConnection1, QString::fromUtf8(anweisung), werte);
        transaktion.commit();
    }
    fenster->Nach_Selfeld_AFx_suchen(QStringLiteral("AF3"));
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
    if (spalte != QLatin1String("AF2") && spalte != QLatin1String("AF3"))
        throw platform::Error(QStringLiteral("Unbekannte Markierungsspalte \"%1\".").arg(spalte));
    ZQuery1->setSqlLines({QStringLiteral("SELECT * FROM PL_Tab WHERE ") + spalte + QStringLiteral(" = 'k' "),
                          QStringLiteral("ORDER BY UPPER(ATitel)")});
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
    ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF3 = '' "));
    ZQuery1->refresh();
}

// ---------------------------------------------------------------- free selection

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_ODER(const QString& w)
{
    if (!offen(this))
        return;
    ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = 'k' WHERE AF1 like :w"), {{QStringLiteral("w"), enthalten(w)}});
    Nach_Selfeld_AFx_suchen(QStringLiteral("AF2"));
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_UND(const QString& w)
{
    if (!offen(this))
        return;
    {
        // The rows of the selection holding w are marked "m" for a moment, the rest of it is cleared.
        platform::CommitWhatRan transaktion(*ZConnection1);
        ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = 'm' WHERE AF1 like :w AND AF2 = 'k'    "),
                           {{QStringLiteral("w"), enthalten(w)}});
        ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = '' WHERE AF2 = 'k'  "));
        ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = REPLACE( AF2 ,  'm' , 'k' ) "));
        transaktion.commit();
    }
    Nach_Selfeld_AFx_suchen(QStringLiteral("AF2"));
}

void TForm_Playlist_Fundus::Ins_Selfeld_AF2_eintragen_NICHT(const QString& w)
{
    if (!offen(this))
        return;
    ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF2 = '' WHERE AF1 like :w AND AF2 = 'k'    "),
                       {{QStringLiteral("w"), enthalten(w)}});
    Nach_Selfeld_AFx_suchen(QStringLiteral("AF2"));
}

// ---------------------------------------------------------------- logical combinations

void TForm_Playlist_Fundus::Oder_Oder(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this, {"UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A Or AF1 like :B Or AF1 like :C  "}, a, b, c);
}

void TForm_Playlist_Fundus::Und_Oder(const QString& a, const QString& b, const QString& c)
{
    // "And" binds before "Or": (A and B) or C.
    logisch_markieren(this, {"UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A And AF1 like :B Or AF1 like :C "}, a, b, c);
}

void TForm_Playlist_Fundus::Und_Und(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this, {"UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A And AF1 like :B And AF1 like :C "}, a, b, c);
}

void TForm_Playlist_Fundus::Oder_Nicht(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this,
                      {"UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A Or AF1 like :B  ",
                       "UPDATE PL_Tab  SET AF3 = '' WHERE AF1 like :C   AND AF3 is 'k' "},
                      a, b, c);
}

void TForm_Playlist_Fundus::Nicht(const QString& a, const QString& b, const QString& c)
{
    logisch_markieren(this,
                      {"UPDATE PL_Tab  SET AF3 = 'k' WHERE AF1 like :A  ",
                       "UPDATE PL_Tab  SET AF3 = '' WHERE AF1 like :C   AND AF3 is 'k' "},
                      a, b, c);
}

// ---------------------------------------------------------------- quick search and the two views

void TForm_Playlist_Fundus::AF1_Schnellsuche(const QString& w, int nicht)
{
    if (w.isEmpty() || !offen(this))
        return;
    ZQuery1->setSqlLines({nicht == 0 ? QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 like :AKue ")
                                     : QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 NOT like :AKue "),
                          QStringLiteral("ORDER BY UPPER(ATitel)")});
    ZQuery1->setParam(QStringLiteral("AKue"), enthalten(w));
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
    ZQuery1->setSqlLines({QStringLiteral("SELECT * FROM PL_Tab WHERE  AF1 = '' "), QStringLiteral("ORDER BY UPPER(ATitel)")});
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
