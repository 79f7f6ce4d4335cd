// The archive window's searches and orders: all rows by path or by age, the
// title and path searches with the search field and its NICHT box, the word
// search inside the tag lists, the title of a path, and bringing a row by id
// or by title into view. Every search text enters its statement as a bound value.
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl.h"

#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "store/columns.h"
#include "store/fundus_views.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScopeGuard>

#include <functional>
#include <utility>

namespace {

// The search field's events: entering, leaving, a released key, a double click.
class Suchfeldfilter final : public QObject {
public:
    // With the window as parent the filter goes together with the window.
    explicit Suchfeldfilter(TForm_Playlist_Fundus* fenster) : QObject(fenster), m_fenster(fenster)
    {
        platform::markWindowFilter(this);
    }

    // True is returned only for a taken key and for the double click, so those two never reach the
    // line edit; everything else goes on to the edit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Only focus changes accepted by focusMovedBetweenControls run the handlers; all
            // others are passed on without effect.
            if (platform::focusMovedBetweenControls(event))
                platform::guarded([this] { m_fenster->Ed_SuchEnter(); });
            break;
        case QEvent::FocusOut:
            if (platform::focusMovedBetweenControls(event))
                platform::guarded([this] { m_fenster->Ed_SuchExit(); });
            break;
        case QEvent::KeyRelease: {
            auto* taste = static_cast<QKeyEvent*>(event);
            // Auto-repeat releases are skipped, so a held key starts one search on its real
            // release only.
            if (taste->isAutoRepeat())
                break;
            // The key goes by reference, and Ed_SuchKeyUp sets it to 0 for Return and Enter; when
            // handleKey reports the key as taken, the event stops here.
            if (platform::handleKey(taste, [this](int& key) { m_fenster->Ed_SuchKeyUp(key); }))
                return true;
            break;
        }
        case QEvent::MouseButtonDblClick:
            platform::guarded([this] { m_fenster->Ed_SuchDblClick(); });
            // Consumed, so the line edit does not also act on the double click.
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm_Playlist_Fundus* m_fenster;
};

// The box NICHT asks for the rows that do not match.
store::fundus::Match Suchart(const QCheckBox* nicht)
{
    return nicht->isChecked() ? store::fundus::Match::NotMatching : store::fundus::Match::Matching;
}

} // namespace

void TForm_Playlist_Fundus::Suche_Ereignisse_verbinden()
{
    using platform::bind;
    using F = TForm_Playlist_Fundus;
    bind(Bt_alle_zeigen_Pfad, &QPushButton::clicked, this, &F::Bt_alle_zeigen_PfadClick);
    bind(Bt_alle_zeigen_Datum, &QPushButton::clicked, this, &F::Bt_alle_zeigen_DatumClick);
    bind(Bt_Such_in_Titel, &QPushButton::clicked, this, &F::Bt_Such_in_TitelClick);
    bind(Bt_Such_in_Pfad, &QPushButton::clicked, this, &F::Bt_Such_in_PfadClick);
    // The two labels act as buttons for the ascending and descending path order.
    Klick_verbinden(Lb_UP_Fundus_Pfad, &F::Lb_UP_Fundus_PfadClick);
    Klick_verbinden(LB_Down_Fundus_Pfad, &F::LB_Down_Fundus_PfadClick);
    Ed_Such->installEventFilter(new Suchfeldfilter(this));
    // The number of shown rows follows every new view of the grid's query.
    connect(ZQuery1, &platform::Dataset::dataReset, this,
            [this] { Lb_Rec_aktuell->setText(QString::number(ZQuery1->recordCount())); });
}

// ---------------------------------------------------------------- all rows

void TForm_Playlist_Fundus::DB_Alle_zeigen_Sort_Pfad(int richtung)
{
    // Every all-rows view first clears the logical-search marks in the table.
    AF3_Loeschmarker_k_loeschen();
    // The button for deleting the selected rows is off for a full view; the searches switch it on.
    Bt_Del_DS_selektiert->setEnabled(false);
    // Only 1 gives ascending; any other value, as the 2 from LB_Down_Fundus_PfadClick, gives
    // descending.
    store::fundus::showAllByPath(*ZQuery1, richtung == 1 ? store::fundus::Direction::Ascending
                                                         : store::fundus::Direction::Descending);
    ZQuery1->open();
    // The total set here is compared with the shown count when the memo line is written into rows.
    Lb_Rec_alle->setText(QString::number(ZQuery1->recordCount()));
}

void TForm_Playlist_Fundus::DB_Alle_zeigen_Sort_Alter()
{
    AF3_Loeschmarker_k_loeschen();
    Bt_Del_DS_selektiert->setEnabled(false);
    store::fundus::showAllByAge(*ZQuery1);
    ZQuery1->open();
    Lb_Rec_alle->setText(QString::number(ZQuery1->recordCount()));
}

void TForm_Playlist_Fundus::Bt_alle_zeigen_PfadClick()
{
    DB_Alle_zeigen_Sort_Pfad(1);
}

void TForm_Playlist_Fundus::Bt_alle_zeigen_DatumClick()
{
    DB_Alle_zeigen_Sort_Alter();
}

void TForm_Playlist_Fundus::Lb_UP_Fundus_PfadClick()
{
    DB_Alle_zeigen_Sort_Pfad(1);
}

void TForm_Playlist_Fundus::LB_Down_Fundus_PfadClick()
{
    DB_Alle_zeigen_Sort_Pfad(2);
}

// ---------------------------------------------------------------- title and path search

void TForm_Playlist_Fundus::Suchen_in_Titel_Fundus(const QString& muster)
{
    // The pattern is used as given; each caller adds the % wildcards it needs.
    store::fundus::searchTitle(*ZQuery1, muster, Suchart(CB_Wort_suchen));
    ZQuery1->open();
    Bt_Del_DS_selektiert->setEnabled(true);
}

void TForm_Playlist_Fundus::Bt_Such_in_TitelClick()
{
    Suchen_in_Titel_Fundus(store::fundus::anywhere(globl::Trimmen(Ed_Such->text())));
}

void TForm_Playlist_Fundus::Bt_Such_in_PfadClick()
{
    store::fundus::searchPath(*ZQuery1, store::fundus::anywhere(globl::Trimmen(Ed_Such->text())),
                              Suchart(CB_Wort_suchen));
    ZQuery1->open();
    Bt_Del_DS_selektiert->setEnabled(true);
}

void TForm_Playlist_Fundus::Ed_SuchEnter()
{
    platform::setColor(Ed_Such, platform::clFocusColor);
    if (Ed_Such->text().isEmpty())
        return;
    // On entering the field the untrimmed text becomes a prefix search; "ab" gives the pattern
    // "ab%".
    store::fundus::searchTitleStart(*ZQuery1, Ed_Such->text() + QLatin1Char('%'));
    ZQuery1->open();
    Bt_Del_DS_selektiert->setEnabled(true);
}

void TForm_Playlist_Fundus::Ed_SuchExit()
{
    platform::setColor(Ed_Such, platform::clEditColor);
}

void TForm_Playlist_Fundus::Ed_SuchKeyUp(int& key)
{
    // Return or Enter searches the text anywhere in the title and keeps the NICHT box; setting key
    // to 0 marks it as taken.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Suchen_in_Titel_Fundus(QLatin1Char('%') + Ed_Such->text() + QLatin1Char('%'));
        key = 0;
        return;
    }
    // Any other released key clears the NICHT box first, so typing always searches titles that
    // start with the text.
    CB_Wort_suchen->setChecked(false);
    Suchen_in_Titel_Fundus(Ed_Such->text() + QLatin1Char('%'));
    Bt_Del_DS_selektiert->setEnabled(true);
}

void TForm_Playlist_Fundus::Ed_SuchDblClick()
{
    // A double click empties the field and goes back to all rows by title.
    Ed_Such->clear();
    DB_Alle_zeigen_Sort_Titel(1);
}

// ---------------------------------------------------------------- tags and paths

void TForm_Playlist_Fundus::Suchen_in_AF1_Fundus(const QString& w)
{
    store::fundus::searchTagWord(*ZQuery1, w);
    ZQuery1->open();
}

QString TForm_Playlist_Fundus::Suchen_Pfad_in_Fundus(const QString& pfad)
{
    // The separate query leaves the grid's view and current row untouched; the title of the first
    // row found is returned, an empty string when none matches.
    store::fundus::findByPath(*ZQuery_fund, pfad);
    ZQuery_fund->open();
    if (ZQuery_fund->recordCount() == 0)
        return QString();
    return ZQuery_fund->field(store::fundus::ATitel);
}

// ---------------------------------------------------------------- locating a row

// Brings the current row into view with up to seven rows before and after it.
// The dataset walks there and back as the grid does; the view then scrolls to both ends.
void TForm_Playlist_Fundus::Zeile_in_Sicht_bringen()
{
    // Example: 20 rows, current index 2 gives nr 3, vor 2 and nach min(17, 7) = 7; the walks go
    // back 2, forward 2, forward 7 and back 7, ending on the same row.
    const int nr = ZQuery1->recNo() + 1;
    const int vor = qMin(nr - 1, 7);
    for (int i = 0; i < vor; ++i)
        ZQuery1->prior();
    for (int i = 0; i < vor; ++i)
        ZQuery1->next();
    const int nach = qMin(ZQuery1->recordCount() - nr, 7);
    for (int i = 0; i < nach; ++i)
        ZQuery1->next();
    for (int i = 0; i < nach; ++i)
        ZQuery1->prior();
    // Both margins are kept for Sicht_auf_Zeile, which scrolls to them.
    m_sicht_vor = vor;
    m_sicht_nach = nach;
}

void TForm_Playlist_Fundus::Sicht_auf_Zeile()
{
    const int zeile = ZQuery1->recNo();
    const QAbstractItemModel* modell = DBGrid_Fundus->model();
    // Without a current row or with the row past the model's end nothing scrolls.
    if (zeile < 0 || !modell || zeile >= modell->rowCount())
        return;
    // Column 1 is used when the grid has no current cell.
    const int spalte = DBGrid_Fundus->currentIndex().isValid() ? DBGrid_Fundus->currentIndex().column() : 1;
    const QModelIndex ziel = modell->index(zeile, spalte);
    // The end after the row is scrolled to first and the start before it second, so in a grid tall
    // enough both margins end up in view.
    DBGrid_Fundus->scrollTo(modell->index(zeile + m_sicht_nach, spalte));
    DBGrid_Fundus->scrollTo(modell->index(zeile - m_sicht_vor, spalte));
    // A grid too low for all of them keeps the row in its middle.
    if (!DBGrid_Fundus->viewport()->rect().contains(DBGrid_Fundus->visualRect(ziel)))
        DBGrid_Fundus->scrollTo(ziel, QAbstractItemView::PositionAtCenter);
}

void TForm_Playlist_Fundus::ZuZeileTextspringen_Fundus_ID(const QString& id)
{
    // An empty view is left as it is.
    if (ZQuery1->recordCount() == 0)
        return;
    // Zeroed first, so a later Sicht_auf_Zeile never uses margins from an earlier jump.
    m_sicht_vor = m_sicht_nach = 0;
    // An unknown id puts the first row current and skips all scrolling.
    if (!ZQuery1->locate(store::fundus::PLId, id)) {
        ZQuery1->first();
        return;
    }
    {
        // The grid is frozen while the dataset walks and thawed before Sicht_auf_Zeile, which
        // reads the grid's current state.
        ZQuery1->disableControls();
        const auto weiter = qScopeGuard([this] { ZQuery1->enableControls(); });
        Zeile_in_Sicht_bringen();
    }
    Sicht_auf_Zeile();
}

void TForm_Playlist_Fundus::ZuZeileTextspringen_Fundus_Titel(const QString& titel)
{
    if (ZQuery1->recordCount() == 0)
        return;
    m_sicht_vor = m_sicht_nach = 0;
    {
        ZQuery1->disableControls();
        const auto weiter = qScopeGuard([this] { ZQuery1->enableControls(); });
        // A jump by title always switches to all rows sorted by title first, whatever the grid
        // showed before.
        DB_Alle_zeigen_Sort_Titel(1);
        if (ZQuery1->locate(store::fundus::ATitel, titel))
            Zeile_in_Sicht_bringen();
        else
            ZQuery1->first();
    }
    // This runs even after a failed locate: the margins are then 0 and the first row is brought
    // into view.
    Sicht_auf_Zeile();
}
