// The function-key menu, which offers the archive's key commands to the mouse,
// the forwarding of every key press of the main window to the archive's key
// dispatcher, and the events of the playlist grid that drive the archive.
#include "editor/Key2.h"

#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"
#include "widgets/keypreview.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The archive's current row id, or the empty text.
QString Aktuelle_Fundus_Id(TForm_Playlist_Fundus* f)
{
    // Gives the PLId of the archive query's current record, but only when the query is active and
    // stands on a record (recNo at least 0); otherwise the empty text. The F7 and F8 items pass
    // this on as the target row.
    platform::Dataset* q = f->ZQuery1;
    return q->isActive() && q->recNo() >= 0 ? q->field(QStringLiteral("PLId")) : QString();
}

// The playlist grid: key and mouse releases, double clicks; the window: the mouse coming in.
// It compares only the pointers it was given, so it never reaches into a window being destroyed.
class Fundus_Ereignisfilter final : public QObject {
public:
    // The window is the filter's parent, so the filter is deleted with it. The grid and its
    // viewport are taken once, here, so later calls only compare pointers.
    explicit Fundus_Ereignisfilter(TFKey2* fenster)
        : QObject(fenster), m_fenster(fenster), m_grid(fenster->DBGrid1), m_flaeche(fenster->DBGrid1->viewport())
    {
    }

    // Always returns false, so every event still reaches its target after the handler has run; the
    // filter only listens. Each handler runs inside platform::guarded.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TFKey2* f = m_fenster;
        switch (event->type()) {
        case QEvent::KeyRelease:
            // Holding a key makes Qt send a release for each repeat; skipping those means the jump
            // into the archive runs once, when the key is really let go.
            if (watched == m_grid && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                platform::guarded([f] { f->DBGrid1KeyUp(); });
            break;
        case QEvent::MouseButtonRelease:
            // Mouse presses and double clicks on a grid's cells arrive at its viewport, not at the
            // grid itself, hence the comparison with the viewport.
            if (watched == m_flaeche)
                platform::guarded([f] { f->DBGrid1MouseUp(); });
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == m_flaeche)
                platform::guarded([f] { f->DBGrid1DblClick(); });
            break;
        case QEvent::Enter:
            // Only an Enter on the window itself counts; the filter on the window is installed at
            // the end of Ereignisse_verbinden_Fundus.
            if (watched == f)
                platform::guarded([f] { f->FormMouseEnter(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    TFKey2* m_fenster;
    // Kept as const QObject* because they are only compared with the watched object.
    const QObject* m_grid;
    const QObject* m_flaeche;
};

} // namespace

void TFKey2::Ereignisse_verbinden_Fundus()
{
    using platform::bind;
    // Must come before the connections below: the right-click lambda and Bt_FunktionstastenClick
    // both use Popup_FunktTasten.
    Popup_FunktTasten_erzeugen();
    bind(Bt_Funktionstasten, &QPushButton::clicked, this, &TFKey2::Bt_FunktionstastenClick);
    // A right click opens the menu where the button was clicked, mapped from button to screen
    // coordinates; a left click opens it at the mouse cursor.
    Bt_Funktionstasten->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Bt_Funktionstasten, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Popup_FunktTasten->popup(Bt_Funktionstasten->mapToGlobal(pos)); });

    bind(Bt_DS_in_den_Fundus_n, &QPushButton::clicked, this, &TFKey2::Bt_DS_in_den_Fundus_nClick);
    bind(Bt_ALLE_DS_in_den_Fundus_n, &QPushButton::clicked, this, &TFKey2::Bt_ALLE_DS_in_den_Fundus_nClick);

    // One filter serves all three objects and tells them apart by the watched pointer.
    auto* filter = new Fundus_Ereignisfilter(this);
    DBGrid1->installEventFilter(filter);
    DBGrid1->viewport()->installEventFilter(filter);
    installEventFilter(filter);

    // The window sees every key before its controls.
    platform::previewKeys(this, std::bind_front(&TFKey2::FormKeyDown, this));

    // The help panels.
    bind(Bt_Hilfe_Eintraege_aendern, &QPushButton::clicked, this, &TFKey2::Bt_Hilfe_Eintraege_aendernClick);
    bind(Bt_Entfernen_abbrechen2, &QPushButton::clicked, this, &TFKey2::Bt_Entfernen_abbrechen2Click);
    bind(Bt_Info, &QPushButton::clicked, this, &TFKey2::Bt_InfoClick);
    bind(Bt__Info_schliessen, &QPushButton::clicked, this, &TFKey2::Bt__Info_schliessenClick);
}

void TFKey2::Popup_FunktTasten_erzeugen()
{
    // Parented to the window, so the menu and its actions live as long as the window does.
    Popup_FunktTasten = new QMenu(this);
    Popup_FunktTasten->setObjectName(QStringLiteral("Popup_FunktTasten"));

    // One item: its name, caption and action. An item without action shows disabled: it only tells its key.
    const auto eintrag = [this](QMenu* menue, const char* name, const QString& text, std::function<void()> aktion) {
        QAction* a = menue->addAction(text);
        a->setObjectName(QLatin1String(name));
        // An empty std::function, such as the nullptr passed for F4, F5 and Ctrl+F2, gives a
        // disabled item.
        if (aktion)
            platform::bindFn(a, &QAction::triggered, this, [aktion](bool) { aktion(); });
        else
            a->setEnabled(false);
    };
    // Actions on the archive run only once its database is open.
    const auto archiv = [](void (TForm_Playlist_Fundus::*routine)()) {
        // Fundus_offen is checked each time the item is triggered, not when the menu is built;
        // when it gives null, the item does nothing.
        return [routine] {
            if (TForm_Playlist_Fundus* f = Fundus_offen())
                (f->*routine)();
        };
    };
    QMenu* p = Popup_FunktTasten;

    QMenu* weitere = p->addMenu(QStringLiteral("Weitere Funktionen"));
    weitere->setObjectName(QStringLiteral("Mn_Weitere_Funktionen"));
    eintrag(weitere, "MN_Pos_alles_zeigen", QStringLiteral("[Pos]    Fundus: Alle Datensätze zeigen, sortiert nach Titel"),
            [] {
                if (TForm_Playlist_Fundus* f = Fundus_offen())
                    f->DB_Alle_zeigen_Sort_Titel(1);
            });
    eintrag(weitere, "Mn_Alphabet_Datenregister", QStringLiteral("Alphabetische Ordnerstruktur erstellen"),
            [this] { Alphabet_Ordner_neu_mit_Anwahl(); });

    eintrag(p, "MN_HAndbuch_F1", QStringLiteral("[F1] Handbuch"), [this] { Handbuch_oeffnen(); });
    eintrag(p, "MN_in_den_Fundus_F2", QStringLiteral("[F2] Zeile von der Playliste in den Fundus kopieren"), [this] {
        // The copy runs first; the archive's help panel is hidden only when the archive window
        // exists.
        Nur_EINEN_Datensatz_in_den_Fundus();
        if (Form_Playlist_Fundus)
            Form_Playlist_Fundus->Pn_Hilfe_Fundus->hide();
    });
    eintrag(p, "MN_Zeile_in_PLayList_F3", QStringLiteral("[F3] Zeile vom Fundus in die Playliste"),
            archiv(&TForm_Playlist_Fundus::EINE_Zeile_in_das_Hauptfeld));
    p->addSeparator();
    // These two work by their keys only.
    eintrag(p, "MN_SelKuerzel_in_Fundus_F4", QStringLiteral("[F4] Selektionskürzel in die aktuelle Funduszeile eingeben"),
            nullptr);
    eintrag(p, "MN_SelKuerzel_in_Selektion_F5",
            QStringLiteral("[F5] Selektionskürzel in die aktuell aufgerufene Fundus-Selektion eingeben"), nullptr);
    p->addSeparator();
    eintrag(p, "MN_in_Merkfeld_F6", QStringLiteral("[F6]  Inhalt des aktuellen Selektionsfeldes in das Merkfeld schreiben"),
            archiv(&TForm_Playlist_Fundus::Selektionsfeldinhalt_in_Merkzeile));
    eintrag(p, "MN__von_Merkfeld_zu_Funduszeile_F7",
            QStringLiteral("[F7] Selektionskürzel vom Merkfeld in den aktuellen DS eintragen"), [] {
                // Writes the code text from Ed_Laste_Select into the archive's current row (last
                // argument 0). With no current record the row id is the empty text.
                if (TForm_Playlist_Fundus* f = Fundus_offen())
                    f->KuerzelString_Tausch_in_Funduszeile(f->Ed_Laste_Select->text(), Aktuelle_Fundus_Id(f), 0);
            });
    eintrag(p, "MN__von_Merkfeld_zu_Selektion_F8",
            QStringLiteral("[F8] Selektionskürzel vom Merkfeld in alle Datensätze der aktuellen Selektion"), [] {
                // Same call as F7, but the last argument 1 applies the code text to every row of
                // the current selection.
                if (TForm_Playlist_Fundus* f = Fundus_offen())
                    f->KuerzelString_Tausch_in_Funduszeile(f->Ed_Laste_Select->text(), Aktuelle_Fundus_Id(f), 1);
            });
    p->addSeparator();
    eintrag(p, "Mn_Sel__merken_F9", QStringLiteral("[F9]   Selektion merken"), [this] { Selek_merken(); });
    eintrag(p, "MN_gemerkte_Selektion_zeigen_F10", QStringLiteral("[F10] gemerkte Selektion zeigen"),
            [this] { Selek_zeigen(); });
    eintrag(p, "MN_gemerkte_Selektion_loeschen_F11",
            QStringLiteral("[F11] gemerkte Selektion löschen (Daten bleiben erhalten!)"), [this] { Selek_loeschen(); });
    p->addSeparator();
    eintrag(p, "MN_Tooltips_F12", QStringLiteral("[F12] Eingabe Selektionskürzel"),
            archiv(&TForm_Playlist_Fundus::Focus_auf_Selektionseingabe));
    p->addSeparator();
    eintrag(p, "Mn_logische_Suche", QStringLiteral("[Ctrl + F1]   Fenster \"logische Suche\" zeigen"), [] { platform::showInFront(Form2); });
    // Disabled: it only shows the key for that function.
    eintrag(p, "MN_DS_Anzeige", QStringLiteral("[Ctrl + F2]   Fundus-Datensatz Anzeige de-/aktivieren   "), nullptr);
    eintrag(p, "MN_Alle_mit_Fundus_Anzeigen", QStringLiteral("[Ctrl + F3]   Alle Funduszeilen mit Selektionskürzel zeigen"),
            archiv(&TForm_Playlist_Fundus::Zeilen_mit_Selektionseintrag));
    eintrag(p, "MN_Leeren_Fundus_Anzeigen", QStringLiteral("[Ctrl + F4]   Alle Funduszeilen ohne Selektionskürzel zeigen"),
            archiv(&TForm_Playlist_Fundus::Zeilen_ohne_Selektionseintrag));
    eintrag(p, "Mn_Check_Kuerzel", QStringLiteral("[Ctrl + F9]   Sortieren und Check aller Selektionskürzel"), [] {
        if (TForm_Playlist_Fundus* f = Fundus_offen())
            f->Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(QString());
    });
    eintrag(p, "Mn_Export_Fundus", QStringLiteral("[Ctrl + F10]  Fundus-Datenbank als Textfile exportieren"),
            [this] { Mn_Export_FundusClick(); });
    eintrag(p, "MN__Tool_an_aus", QStringLiteral("[Ctrl + F12] Tooltips an/aus"), [this] { ToolTips_an_aus(); });
    p->addSeparator();
}

void TFKey2::Bt_FunktionstastenClick()
{
    Popup_FunktTasten->popup(QCursor::pos());
}

void TFKey2::Mn_Export_FundusClick()
{
    if (TForm_Playlist_Fundus* f = Fundus_offen())
        f->Fundus_export();
}

// The key comes by reference, so the archive's dispatcher can change it for the rest of the
// handling; with no archive window the key is left unchanged.
void TFKey2::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    if (Form_Playlist_Fundus)
        Form_Playlist_Fundus->FormKeyDown(sender, key, shift);
}

void TFKey2::FormMouseEnter()
{
    if (Form_Playlist_Fundus)
        Form_Playlist_Fundus->Pn_Hilfe_Fundus->hide();
}

void TFKey2::DBGrid1DblClick()
{
    // A double click on a playlist row copies that one row into the archive, just like F2.
    Nur_EINEN_Datensatz_in_den_Fundus();
}

void TFKey2::DBGrid1KeyUp()
{
    // Both a key release and a mouse release in the grid move the archive to the entry that
    // belongs to the playlist row.
    DS_im_Fundus_anspringen();
}

void TFKey2::DBGrid1MouseUp()
{
    DS_im_Fundus_anspringen();
}
