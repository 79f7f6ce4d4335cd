// The archive window's views and lists: all rows by title, the rows with
// tags, the id list of the shown rows, the guard before acting on them, the
// standard column widths and the fit of the grid to the window.
#include "widgets/datasetmodel.h"
#include "archive/unit_Playlist_Fundus.h"

#include "db/database.h"
#include "widgets/dialogs.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "widgets/screenfit.h"
#include "store/columns.h"
#include "store/fundus_views.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScopeGuard>

// Installs an event callback on the widget. A left-button release calls the given member handler
// on this window and consumes the event, and every other event passes on untouched.
void TForm_Playlist_Fundus::Klick_verbinden(QWidget* feld, void (TForm_Playlist_Fundus::*handler)())
{
    // The release of the left mouse button over the widget is a click.
    platform::onEvents(feld, [this, handler](QEvent* event) {
        if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        (this->*handler)();
        return true;
    });
}

void TForm_Playlist_Fundus::Ansichten_Ereignisse_verbinden()
{
    platform::bind(Bt_alle_zeigen_Titel, &QPushButton::clicked, this, &TForm_Playlist_Fundus::Bt_alle_zeigen_TitelClick);
    Klick_verbinden(Lb_UP_Fundus_Titel, &TForm_Playlist_Fundus::Lb_UP_Fundus_TitelClick);
    Klick_verbinden(LB_Down_Fundus_Titel, &TForm_Playlist_Fundus::LB_Down_Fundus_TitelClick);
}

// Always starts with the fixed first entry, so an inactive or empty view still gives a non-empty
// list. For example, shown rows with ids 5 and 7 give "99999998999,5,7". Walking the view moves
// its current row to the end.
QString TForm_Playlist_Fundus::DS_Group_von_Fundus_Liste_bilden_als_String()
{
    QString liste = QStringLiteral("99999998999");
    if (!ZQuery1->isActive())
        return liste;
    const int id = ZQuery1->fieldIndex(store::fundus::PLId);
    // Controls stay detached while the loop walks the rows, so the grid does not follow each step.
    // The scope guard reattaches them even if a call inside the loop throws.
    ZQuery1->disableControls();
    const auto weiter = qScopeGuard([this] { ZQuery1->enableControls(); });
    ZQuery1->first();
    while (!ZQuery1->eof()) {
        liste += QLatin1Char(',');
        // Reads the id column by index at the current record number rather than by field name.
        liste += ZQuery1->valueAt(ZQuery1->recNo(), id).toString();
        ZQuery1->next();
    }
    return liste;
}

// Returns 8 when the view is empty (all rows are shown again by title), 9 when everything is shown
// and the user declines, 1 when the final question is confirmed, and 0 otherwise. Only 1 lets a
// caller go on.
int TForm_Playlist_Fundus::Warnung_Meldung_Alles_selektiert()
{
    // The rows of the archive are counted, not read.
    Lb_Rec_alle->setText(QString::number(store::fundus::countRows(*ZConnection1)));
    Lb_Rec_aktuell->setText(QString::number(ZQuery1->recordCount()));

    // The shown count is read back from the label just set, so both numbers compare as label texts
    // turned into ints.
    const int gezeigt = Lb_Rec_aktuell->text().toInt();
    if (gezeigt == 0) {
        platform::ShowMessage(QStringLiteral(
            "Ihre Selektion ist leer!! Auf Ihre Suchkriterien trifft kein Datensatz zu!\r\n\r\nDer Vorgang wird nun "
            "abgebrochen und es werden wieder alle Datensätze angezeigt"));
        DB_Alle_zeigen_Sort_Titel(1);
        return 8;
    }
    // When nothing is filtered out, the extra warning comes first, and accepting it still leads on
    // to the final question below.
    if (gezeigt == Lb_Rec_alle->text().toInt()
        && !platform::Sicherheitsabfrage(QStringLiteral(
            "Sie haben keine Selektion Ihrer Funduseinträge vorgenommen!! Es sind aktuell noch ALLE Datensätze des "
            "Archivs angezeigt!!\r\n\r\nWenn Sie nun fortfahren, dann bezieht sich Ihr angestoßener Vorgang auf ALLE "
            "Datensätze im Fundus.\r\n\r\nWollen Sie nun mit diese laufende Aktion weiter machen?")))
        return 9;
    return platform::Sicherheitsabfrage(QStringLiteral("Es werden ") + Lb_Rec_aktuell->text()
                                        + QStringLiteral(" Einträge bearbeitet!\r\n\r\nMöchten Sie den Vorgang fortsetzen?"))
        ? 1
        : 0;
}

void TForm_Playlist_Fundus::Zeilen_mit_Selektionseintrag()
{
    store::fundus::showTagged(*ZQuery1);
    ZQuery1->open();
}

// A direction of 1 sorts ascending and any other value sorts descending. Deleting the selection is
// disabled until something enables it again.
void TForm_Playlist_Fundus::DB_Alle_zeigen_Sort_Titel(int richtung)
{
    Bt_Del_DS_selektiert->setEnabled(false);
    store::fundus::showAllByTitle(*ZQuery1, richtung == 1 ? store::fundus::Direction::Ascending
                                                          : store::fundus::Direction::Descending);
    ZQuery1->open();
    // All rows are shown: the table's count, also while an operation has not read them yet.
    Lb_Rec_alle->setText(QString::number(ZQuery1->updating() ? store::fundus::countRows(*ZConnection1)
                                                             : qint64(ZQuery1->recordCount())));
}

void TForm_Playlist_Fundus::Bt_alle_zeigen_TitelClick()
{
    DB_Alle_zeigen_Sort_Titel(1);
}

void TForm_Playlist_Fundus::Lb_UP_Fundus_TitelClick()
{
    DB_Alle_zeigen_Sort_Titel(1);
}

void TForm_Playlist_Fundus::LB_Down_Fundus_TitelClick()
{
    DB_Alle_zeigen_Sort_Titel(2);
}

void TForm_Playlist_Fundus::Playlist_Fundus_resizen()
{
    const int hoehe = platform::layoutSize(this).height();
    // Both the grid height and the panel position shrink by the window's shortfall from 740. For
    // example, a height of 700 gives a grid height of 376 and a panel at y 440.
    DBGrid_Fundus->resize(DBGrid_Fundus->width(), 416 - (740 - hoehe));
    Pn_Schalter_Fundus->move(Pn_Schalter_Fundus->x(), 480 - (740 - hoehe));
}

void TForm_Playlist_Fundus::Sortierungsbutton_sichtbar()
{
    Pn_UP_Down_Fundus_Titel->show();
    Pn_UP_Down_Fundus_Pfad->show();
}

void TForm_Playlist_Fundus::Standard_Spalten_Breite()
{
    // Shows the sort arrows, turns the horizontal bar off and the vertical bar always on, makes
    // column 1 current, and sets widths for columns 1 to 5.
    Spalten_einstellen(true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn, 1, {200, 370, 25, 45, 700});
}

void TForm_Playlist_Fundus::Spalte_waehlen(QTableView* grid, int spalte)
{
    // Grids whose model is not a DatasetModel are left unchanged.
    if (auto* modell = qobject_cast<platform::DatasetModel*>(grid->model()))
        modell->setCurrentColumn(spalte);
}
