// Archive rows handed to the playlist, and the archive's text export.
#include "widgets/datasetmodel.h"
#include "archive/unit_Playlist_Fundus.h"

#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "runs/export.h"
#include "runs/hand_over.h"
#include "store/columns.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "widgets/guard.h"
#include "widgets/progress.h"

#include <QDateTime>
#include <QScopeGuard>

namespace {

// The current row of the archive view as a playlist line.
QString Playlistzeile_aus(const platform::Dataset& q)
{
    return playlist::Playlistzeile(q.field(store::fundus::ATitel), q.field(store::fundus::APfad),
                                   q.field(store::fundus::AReg), q.field(store::fundus::AOpen));
}

// After rows reached the playlist: the grid on its last row, the title column chosen,
// the counter coloured by the number of rows, the change indicator red.
void Playlist_nach_Uebergabe(TFKey2* haupt)
{
    haupt->ZQuery2->last();
    if (auto* modell = qobject_cast<platform::DatasetModel*>(haupt->DBGrid1->model()))
        modell->setCurrentColumn(2);
    haupt->Check_Farbe_bei_2500();
    haupt->Aenderung_markieren();
    platform::processMessages();
}

} // namespace

void TForm_Playlist_Fundus::Playlist_Ereignisse_verbinden()
{
    using F = TForm_Playlist_Fundus;
    platform::bind(Bt_Nur_eine_Zeile_an_PL, &QPushButton::clicked, this, &F::Bt_Nur_eine_Zeile_an_PLClick);
    platform::bind(Bt_Alle_Sel_an_PL1, &QPushButton::clicked, this, &F::Bt_Alle_Sel_an_PL1Click);
    platform::bind(Bt_Export, &QPushButton::clicked, this, &F::Bt_ExportClick);
    platform::bind(DBGrid_Fundus, &QAbstractItemView::doubleClicked, this, &F::DBGrid_FundusDblClick);
}

void TForm_Playlist_Fundus::Bt_Nur_eine_Zeile_an_PLClick()
{
    EINE_Zeile_in_das_Hauptfeld();
}

void TForm_Playlist_Fundus::Bt_Alle_Sel_an_PL1Click()
{
    Alle_sichtbaren_Zeilen_von_Fundus_an_PL_uebernehmen();
}

void TForm_Playlist_Fundus::Bt_ExportClick()
{
    Fundus_export();
}

void TForm_Playlist_Fundus::DBGrid_FundusDblClick()
{
    EINE_Zeile_in_das_Hauptfeld();
}

// ---------------------------------------------------------------- to the playlist

void TForm_Playlist_Fundus::EINE_Zeile_in_das_Hauptfeld()
{
    // No shown row: nothing to hand over.
    if (!ZQuery1->isActive() || ZQuery1->recNo() < 0)
        return;
    TFKey2* haupt = FKey2;
    haupt->String_in_DB_PlayList_schreiben_Step2(Playlistzeile_aus(*ZQuery1));
    haupt->Sammelspalte_XX3_AF5_fuellen(1);
    haupt->DB_Doppelte_vom_Hauptfenster_entfernen();
    Playlist_nach_Uebergabe(haupt);
}

void TForm_Playlist_Fundus::Alle_sichtbaren_Zeilen_von_Fundus_an_PL_uebernehmen()
{
    if (Warnung_Meldung_Alles_selektiert() != 1)
        return;
    TFKey2* haupt = FKey2;

    ZQuery1->disableControls();
    // On every way out the archive grid follows again; after a failure the bar is empty
    // and the playlist grid shows the rows that reached PL1.
    auto ende = qScopeGuard([this] { ZQuery1->enableControls(); });
    const platform::RefreshOnFailure nachFehler([haupt] {
        haupt->ProgressBar1->setValue(0);
        haupt->PL1_sortieren_b(1);
    });

    // The bar's top lies fifteen rows short of the end.
    platform::setProgressRange(haupt->ProgressBar1, ZQuery1->recordCount() - 15);
    platform::setProgressValue(haupt->ProgressBar1, 0);

    // The keys, the new order and the duplicate removal each refresh the playlist grid:
    // it reads PL1 once, when they are done.
    platform::DatasetUpdate einmal{haupt->ZQuery2};
    {
        PL1_Felder_einfuegen einfuegen(*haupt);
        const runs::HandOverResult uebergabe = runs::handOverShownRows(
            *ZConnection1, *ZQuery1,
            [&einfuegen](const QString& titel, const QString& pfad, const QString& reg, const QString& open) {
                einfuegen.einfuegen(titel, pfad, reg, open);
            },
            [haupt](int fertig, int) { haupt->Fortschritt_zeigen(fertig); });
        haupt->Lb_Zaehler_Fortschritt->setText(QString::number(uebergabe.rows));
    }
    haupt->ZQuery2->refresh();
    haupt->Aenderung_markieren();
    platform::setProgressValue(haupt->ProgressBar1, 0);
    haupt->PL1_sortieren_b(1);
    ende.dismiss();
    ZQuery1->enableControls();
    einmal.finish();
    Playlist_nach_Uebergabe(haupt);
}

// ---------------------------------------------------------------- the export

void TForm_Playlist_Fundus::Fundus_export()
{
    const QString datei = Key2::Fundusordner + QStringLiteral("Fundus_in_Textform_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm")) + QStringLiteral(".txt");
    runs::exportShownRows(*ZConnection1, *ZQuery1, datei);
    platform::ShowMessage(
        QStringLiteral("Ihre aktuelle Selektion Ihres Fundus ist im Textformat im Ordner \"Kadenzo_Fundus\" gesichert"));
}
