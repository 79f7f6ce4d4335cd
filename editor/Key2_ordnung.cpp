// The main window: order of the playlist rows. The three views of PL1,
// renumbering, moving a row up and down, locating a row, deleting the current
// row and the colour of the record counter; also the event bindings of the
// playlist's buttons, arrow labels and grid keys.
#include "store/playlist_rows.h"
#include "store/playlist_views.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "widgets/datasetmodel.h"
#include "formats/playlist_zeilen.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"
#include "widgets/progress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>

namespace {

// Clicks on the arrow labels and the grid's keys with Shift or Ctrl held.
class Playlist_Ereignisfilter final : public QObject {
public:
    explicit Playlist_Ereignisfilter(TFKey2* fenster) : QObject(fenster), m_fenster(fenster) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TFKey2* f = m_fenster;
        if (watched == f->DBGrid1 && event->type() == QEvent::KeyPress) {
            const auto* taste = static_cast<QKeyEvent*>(event);
            if (!(taste->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
                // A read-only grid takes no typed text: no jumping to a row by its first letters.
                const QString text = taste->text();
                return !text.isEmpty() && text.at(0).isPrint() && !(taste->modifiers() & Qt::AltModifier);
            }
            // Ctrl+Tab and Ctrl+Shift+Tab go on: they take the focus out of the grid.
            if ((taste->modifiers() & Qt::ControlModifier) && (taste->key() == Qt::Key_Tab || taste->key() == Qt::Key_Backtab))
                return false;
            // With Shift or Ctrl held the grid acts on no key.
            if (taste->key() == Qt::Key_Up)
                platform::guarded([f] { f->nach_oben(); });
            else if (taste->key() == Qt::Key_Down)
                platform::guarded([f] { f->nach_unten(); });
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            struct Pfeil {
                QLabel* label;
                void (TFKey2::*sortieren)(int);
                int richtung;
            };
            const Pfeil pfeile[] = {
                {f->Lb_UP_PL_Zaehler, &TFKey2::PL1_sortieren_b, 1}, {f->LB_Down_PL_Zaehler, &TFKey2::PL1_sortieren_b, 2},
                {f->Lb_UP_PL_Titel, &TFKey2::PL1_sortieren_a, 1},   {f->LB_Down_PL_Titel, &TFKey2::PL1_sortieren_a, 2},
                {f->Lb_UP1, &TFKey2::PL1_sortieren_RegBank, 1},     {f->LB_Down1, &TFKey2::PL1_sortieren_RegBank, 2},
            };
            for (const Pfeil& p : pfeile) {
                if (watched == p.label) {
                    platform::guarded([f, p] { (f->*p.sortieren)(p.richtung); });
                    return true;
                }
            }
        }
        return false;
    }

private:
    TFKey2* m_fenster;
};

} // namespace

void TFKey2::Ereignisse_verbinden_Playlist()
{
    using platform::bind;
    using platform::bindFn;
    // Reading playlist files.
    bind(Bt_Playlist_laden, &QPushButton::clicked, this, &TFKey2::Bt_Playlist_ladenClick);
    bind(Bt_PlayList_alle_laden, &QPushButton::clicked, this, &TFKey2::Bt_PlayList_alle_ladenClick);
    bind(Bt_rgt_einladen, &QPushButton::clicked, this, &TFKey2::Bt_rgt_einladenClick);
    bind(Bt_rgt_abbrechen, &QPushButton::clicked, this, &TFKey2::Bt_rgt_abbrechenClick);
    bind(Bt_PL_einlesen, &QPushButton::clicked, this, &TFKey2::Bt_PL_einlesenClick);
    bind(Bt_PL_Liste_leeren, &QPushButton::clicked, this, &TFKey2::Bt_PL_Liste_leerenClick);

    // Order of the rows.
    bindFn(BtSort_a_nach_LfdNr, &QPushButton::clicked, this, [this](bool) { PL1_sortieren_b(1); });
    bindFn(BtSort_a_nach_Titel, &QPushButton::clicked, this, [this](bool) { PL1_sortieren_a(1); });
    bindFn(BtSort_nach_BRegBK, &QPushButton::clicked, this, [this](bool) { PL1_sortieren_RegBank(1); });
    bind(Bt_sort_PLI_vergibt_Nr_der_reihe_nach, &QPushButton::clicked, this, &TFKey2::Nummern_der_Reihe_nach);
    bind(Bt_Sortierung_nach_oben, &QPushButton::clicked, this, &TFKey2::nach_oben);
    bind(Bt_Sortierung_nach_unten, &QPushButton::clicked, this, &TFKey2::nach_unten);
    bind(Bt_Zeile_loeschen, &QPushButton::clicked, this, &TFKey2::Zeile_loeschen);
    auto* filter = new Playlist_Ereignisfilter(this);
    DBGrid1->installEventFilter(filter);
    for (QLabel* pfeil : {Lb_UP_PL_Zaehler, LB_Down_PL_Zaehler, Lb_UP_PL_Titel, LB_Down_PL_Titel, Lb_UP1, LB_Down1})
        pfeil->installEventFilter(filter);

    // Title clean-up.
    bind(Bt_Zaehler_entfernen, &QPushButton::clicked, this, &TFKey2::Bt_Zaehler_entfernenClick);
    bind(Bt_Entfernen_abbrechen, &QPushButton::clicked, this, &TFKey2::Bt_Entfernen_abbrechenClick);
    bind(Bt_Nummerierung_entfernen, &QPushButton::clicked, this, &TFKey2::Bt_Nummerierung_entfernenClick);

    // Saving.
    bind(Bt_Datei2_speichern, &QPushButton::clicked, this, &TFKey2::Bt_Datei2_speichernClick);
    bind(Bt_Standardspeicherort, &QPushButton::clicked, this, &TFKey2::Bt_StandardspeicherortClick);
    bind(BT_Wahlspeicherort, &QPushButton::clicked, this, &TFKey2::BT_WahlspeicherortClick);
    bind(BT_Speicher_Ort_nach_Wahl, &QPushButton::clicked, this, &TFKey2::BT_Speicher_Ort_nach_WahlClick);
    bind(Bt_Speicherung_abbrechen, &QPushButton::clicked, this, &TFKey2::Bt_Speicherung_abbrechenClick);
    bind(Bt_Playlist_Ordner_einsehen, &QPushButton::clicked, this, &TFKey2::Bt_Playlist_Ordner_einsehenClick);
    bind(Bt_zum_tsv_Ordner, &QPushButton::clicked, this, &TFKey2::Bt_zum_tsv_OrdnerClick);
    bind(Bt_zum_Programm_Ordner, &QPushButton::clicked, this, &TFKey2::Bt_zum_Programm_OrdnerClick);
}

// ---------------------------------------------------------------- views

namespace {
// Gives the grid's query a new statement and opens it. The grid and the edit fields
// hear of it once, with the new rows: the moment between closing and opening,
// when the query holds no row, is not passed on as an empty playlist.
void Ansicht_oeffnen(platform::Dataset* q, const std::function<void(platform::Dataset&)>& ordnung)
{
    q->disableControls();
    const auto anzeigen = qScopeGuard([q] { q->enableControls(); });
    ordnung(*q);
    q->open();
}
} // namespace

void TFKey2::PL1_sortieren_b(int richtung)
{
    Ansicht_oeffnen(ZQuery2, [richtung](platform::Dataset& q) { store::playlist::orderByNumber(q, richtung); });
}

void TFKey2::PL1_sortieren_a(int richtung)
{
    Ansicht_oeffnen(ZQuery2, [richtung](platform::Dataset& q) { store::playlist::orderByTitle(q, richtung); });
}

void TFKey2::PL1_sortieren_RegBank(int richtung)
{
    Ansicht_oeffnen(ZQuery2, [richtung](platform::Dataset& q) { store::playlist::orderByRegBank(q, richtung); });
}

QString TFKey2::String_5_Zeichen(const QString& zahl) const
{
    return playlist::String_5_Zeichen(zahl);
}

// ---------------------------------------------------------------- renumbering

void TFKey2::Nummern_der_Reihe_nach()
{
    platform::setProgressRange(ProgressBar1, ZQuery2->recordCount() - 15);
    ProgressBar1->setValue(1);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clRed);

    int i = 0;
    {
        ZQuery2->disableControls();
        const auto anzeigen = qScopeGuard([this] { ZQuery2->enableControls(); });
        if (ZQuery2->recordCount() > 0) {
            // The keys in the grid's order are read first, then numbered as one group; what was
            // written stays also when a row fails.
            i = store::playlist::renumberInOrder(PL1_Verbindung(), ZQuery2->sql(),
                                                 [this](int n, int) { Fortschritt_zeigen(n); });
        }
        Key2::Sortierzaehler = i;
    }
    {
        platform::DatasetUpdate einmal{ZQuery2};
        ZQuery2->refresh();
        PL1_sortieren_b(1);
        einmal.finish();
    }

    ProgressBar1->setValue(0);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clBlue);
    Aenderung_markieren();
}

// ---------------------------------------------------------------- moving a row

namespace {
// Swaps the sort numbers of the current row and its neighbour (-1 before, +1 after).
void Zeile_verschieben(TFKey2* f, int schritt)
{
    platform::Dataset* q = f->ZQuery2;
    if (q->recordCount() <= 1)
        return;
    const QString s1 = q->field(QStringLiteral("BSORT"));
    const QString id1 = q->field(QStringLiteral("PL1_Id"));
    if (schritt < 0)
        q->prior();
    else
        q->next();
    const QString s2 = q->field(QStringLiteral("BSORT"));
    const QString id2 = q->field(QStringLiteral("PL1_Id"));

    q->disableControls();
    {
        const auto anzeigen = qScopeGuard([q] { q->enableControls(); });
        store::playlist::setSortNumbers(f->PL1_Verbindung(), id1, s2, id2, s1);
        platform::DatasetUpdate einmal{q};
        q->refresh();
        f->PL1_sortieren_b(1);
        einmal.finish();
    }
    f->ZuZeileTextspringen_Hauptfeld(id1, QStringLiteral("PL1_Id"), 1);
}
} // namespace

void TFKey2::nach_oben()
{
    Zeile_verschieben(this, -1);
}

void TFKey2::nach_unten()
{
    Zeile_verschieben(this, +1);
}

// ---------------------------------------------------------------- locating a row

void TFKey2::ZuZeileTextspringen_Hauptfeld(const QString& wert, const QString& spalte, int archiv_erste)
{
    if (ZQuery2->recordCount() == 0)
        return;
    ZQuery2->disableControls();
    const bool gefunden = ZQuery2->locate(spalte, wert);
    if (gefunden) {
        // Up to seven rows before and after the found row come into view.
        const int zeile = ZQuery2->recNo();
        const int davor = qMin(zeile, 7);
        const int danach = qMin(ZQuery2->recordCount() - 1 - zeile, 7);
        DBGrid1->scrollTo(DataSource2->index(zeile + danach, 1));
        DBGrid1->scrollTo(DataSource2->index(zeile - davor, 1));
    }
    ZQuery2->enableControls();
    if (!gefunden && archiv_erste == 1 && Form_Playlist_Fundus)
        Form_Playlist_Fundus->ZQuery1->first();
}

// ---------------------------------------------------------------- deleting a row

void TFKey2::Zeile_loeschen()
{
    if (ZQuery2->recordCount() < 1)
        return;
    ZQuery2->deleteCurrent();
    Aenderung_markieren();
    Check_Farbe_bei_2500();
}

// ---------------------------------------------------------------- record counter

void TFKey2::Check_Farbe_bei_2500()
{
    // The table's own count: the grid's query may not have read the latest rows yet.
    platform::Connection* c = PL1_Verbindung_falls_offen();
    const int zeilen = c ? store::playlist::count(*c) : 0;
    const int farbe = zeilen > 2500 ? platform::clRed : platform::clBlue;
    platform::setFontColor(Lb_Record_zaehler, farbe);
    platform::setFontColor(Lb_Record_Text, farbe);
}
