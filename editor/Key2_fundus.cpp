// The main window's commands that drive the archive: remembered selections,
// playlist rows copied into the archive, the check whether the current
// playlist row is in the archive, and the playlist following the archive.
// Before the archive window has opened the database they do nothing.
#include "editor/Key2.h"
#include "widgets/datasetmodel.h"

#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "db/errors.h"
#include "formats/globl_tags.h"
#include "runs/copy_into_archive.h"
#include "store/columns.h"
#include "store/fundus_remembered.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "widgets/progress.h"

#include <QScopeGuard>

#include <optional>

using unit_Playlist_Fundus::Gemerkte_Selektion;


// ---------------------------------------------------------------- the remembered selection

void TFKey2::Selek_merken()
{
    TForm_Playlist_Fundus* f = Fundus_offen();
    if (!f)
        return;
    const QString liste = f->DS_Group_von_Fundus_Liste_bilden_als_String().trimmed();
    if (Gemerkte_Selektion.isEmpty())
        Gemerkte_Selektion = liste;
    else
        Gemerkte_Selektion = Gemerkte_Selektion + QLatin1Char(',') + liste;
    Gemerkte_Selektion = Gemerkte_Selektion.trimmed();
    platform::focusControl(f->DBGrid_Fundus);
    if (f->ZQuery1->isActive())
        f->ZQuery1->first();
    platform::ShowMessage(QStringLiteral("Die Registrierungen sind gemerkt.  ->[F10]"));
}

void TFKey2::Selek_zeigen()
{
    TForm_Playlist_Fundus* f = Fundus_offen();
    if (!f)
        return;
    store::fundus::showRememberedRows(*f->ZQuery1, Gemerkte_Selektion);
    platform::focusControl(f->DBGrid_Fundus);
}

void TFKey2::Selek_loeschen()
{
    if (!Fundus_offen())
        return;
    Gemerkte_Selektion.clear();
    platform::ShowMessage(QStringLiteral("Alle Registrierungen sind aus der \"gemerkten Selektion\" entfernt.\r\n\r\nDie "
                                         "Daten bleiben natürlich erhalten!"));
}

// ---------------------------------------------------------------- playlist rows into the archive

void TFKey2::DS_vom_Hauptfeld_in_den_Fundus()
{
    runs::copyRowIntoArchive(*Form_Playlist_Fundus->ZQuery1,
                             {ZQuery2->field(store::playlist::BTITEL), Aktuell_angewaehlten_Pfad_zusammenfassen(),
                              ZQuery2->field(store::playlist::BREG), ZQuery2->field(store::playlist::BOPEN)},
                             Form_Playlist_Fundus->Ed_sel_5->text());
}

void TFKey2::Nur_EINEN_Datensatz_in_den_Fundus()
{
    TForm_Playlist_Fundus* f = Fundus_offen();
    if (!f)
        return;
    if (ZQuery2->recordCount() == 0) {
        platform::ShowMessage(QStringLiteral("Die Playliste ist leer!"));
        return;
    }
    f->DB_Alle_zeigen_Sort_Titel(1);
    const int vorher = f->ZQuery1->recordCount();
    const QString titel = ZQuery2->field(store::playlist::BTITEL);

    DS_vom_Hauptfeld_in_den_Fundus();

    f->DB_Alle_zeigen_Sort_Titel(1);
    Sammelspalte_XX3_AF5_fuellen(2);
    f->DB_Doppelte_vom_Fundus_entfernen();
    const QString neueste = f->Maxid();
    f->DB_Alle_zeigen_Sort_Titel(1);
    const int nachher = f->ZQuery1->recordCount();

    if (nachher == vorher) {
        // The same registration with the same settings was there: the copy is gone again.
        f->ZuZeileTextspringen_Fundus_Titel(titel);
        platform::ShowMessage(
            QStringLiteral("Diese Registrierung mit dieser Einstellung ist in Ihrem Fundus bereits enthalten."));
        return;
    }
    globl::AF1_gleicher_Pfad_zusammenfuehren(*f->ZConnection1, *f->ZQuery_fund, f->ZQuery1);
    f->ZuZeileTextspringen_Fundus_ID(neueste);
}

void TFKey2::Bt_DS_in_den_Fundus_nClick()
{
    Nur_EINEN_Datensatz_in_den_Fundus();
    if (Form_Playlist_Fundus)
        Form_Playlist_Fundus->Pn_Hilfe_Fundus->hide();
}

void TFKey2::Bt_ALLE_DS_in_den_Fundus_nClick()
{
    TForm_Playlist_Fundus* f = Fundus_offen();
    if (!f)
        return;
    f->Pn_Hilfe_Fundus->hide();
    f->DB_Alle_zeigen_Sort_Titel(1);
    const int vorher = f->ZQuery1->recordCount();

    const QString kuerzel = f->Ed_sel_5->text();
    const QString frage = kuerzel.isEmpty()
        ? QStringLiteral("Die Playlist-Einträge werden ohne ein Selektionskürzel in den Fundus kopiert. Wenn Sie jetzt "
                         "ein Selektionskürzel in das dafür vorgesehene Eingabefeld im \"Fundus-Fenster\" vergeben, dann "
                         "finden Sie später diese neuen Einträge wieder sehr leicht.\r\n\r\nMöchten Sie den Kopiervorgang "
                         "fortsetzen?")
        : QStringLiteral("Die Playlist-Einträge werden mit dem Selektionskürzel: \r\n    \" ") + kuerzel
            + QStringLiteral(" \"\r\nin den Fundus kopiert. Mit diesem Kürzel finden Sie später diese neuen Einträge "
                             "wieder sehr leicht.\r\n\r\nIst dieses Selektionskürzel von Ihnen so gewollt und möchten Sie "
                             "deshalb den Kopiervorgang fortsetzen?");

    std::optional<platform::Error> fehler;
    std::optional<platform::Error> fehler_zusammenfuehren;
    if (!platform::Sicherheitsabfrage(frage)) {
        // Declined: the rows of one path still share their tags, and duplicates go.
        globl::AF1_gleicher_Pfad_zusammenfuehren(*f->ZConnection1, *f->ZQuery_fund, f->ZQuery1);
        f->DB_Doppelte_vom_Fundus_entfernen();
        return;
    }
    platform::setProgressRange(ProgressBar1, ZQuery2->recordCount() - 35);
    ProgressBar1->setValue(0);
    platform::processMessages();

    {
        // Both grids follow again once the run is over, however it ends.
        f->ZQuery1->disableControls();
        ZQuery2->disableControls();
        const auto grids_wieder = qScopeGuard([this, f] {
            f->ZQuery1->enableControls();
            ZQuery2->enableControls();
        });
        // The archive grid and the playlist grid read their rows once, when the copy, the keys,
        // the duplicate removal and the merge of the rows sharing a path are done (one batch).
        // The merge changes only tags: a second duplicate removal after it would find nothing.
        platform::DatasetUpdate einmal{f->ZQuery1, ZQuery2};
        const runs::CopyIntoArchiveResult kopie = runs::copyIntoArchive(
            *f->ZConnection1, *ZQuery2, kuerzel, [this](int fertig, int) { Fortschritt_zeigen(fertig); });
        ZQuery2->first();
        if (kopie.copied > 0) {
            ZQuery2->refresh();
            Aenderung_markieren();
        }
        f->DB_Alle_zeigen_Sort_Titel(1);
        einmal.finish();
        // The rows that stayed: those the duplicate removal took again are not counted.
        if (kopie.nothingKept)
            fehler.emplace(QStringLiteral("Die Zeilen der Playliste konnten nicht in den Fundus kopiert werden. Es "
                                          "wurde nichts kopiert, der Fundus ist unverändert.\r\n\r\n%1")
                               .arg(kopie.failure));
        else if (!kopie.complete())
            fehler.emplace(QStringLiteral("Die Zeile %1 der Playliste (\"%2\") konnte nicht in den Fundus kopiert "
                                          "werden.\r\nDie %3 zuvor kopierten Zeilen bleiben im Fundus; der Vorgang "
                                          "endet hier.\r\n\r\n%4")
                               .arg(kopie.failedRow)
                               .arg(kopie.failedTitle)
                               .arg(f->ZQuery1->recordCount() - vorher)
                               .arg(kopie.failure));
        if (kopie.mergeFailed)
            fehler_zusammenfuehren.emplace(kopie.mergeFailure);
    }
    const int nachher = f->ZQuery1->recordCount();
    ZQuery2->first();
    ProgressBar1->setValue(0);
    Lb_Zaehler_Fortschritt->setText(QString::number(nachher - vorher));
    if (!fehler)
        platform::ShowMessage(QStringLiteral("Es wurden ") + QString::number(nachher - vorher)
                              + QStringLiteral(" Datensätze in Ihren Fundus übernommen."));
    // A failing merge is told after the count, and in place of a failed copy's message.
    if (fehler_zusammenfuehren)
        throw *fehler_zusammenfuehren;
    if (fehler)
        throw *fehler;
}

// ---------------------------------------------------------------- the two grids following each other

void TFKey2::DS_im_Fundus_anspringen()
{
    TForm_Playlist_Fundus* f = Fundus_offen();
    if (!f)
        return;
    const QString titel = f->Suchen_Pfad_in_Fundus(Lb_gesamter_Pfad->text());
    if (titel.isEmpty() && ZQuery2->recordCount() >= 1) {
        Lb_DS_noch_nicht_im_Fundus->show();
        return;
    }
    Lb_DS_noch_nicht_im_Fundus->hide();
    f->ZuZeileTextspringen_Fundus_Titel(titel);
    f->DataSource1->setCurrentColumn(1);
}

void TFKey2::Zeile_in_der_Playlist_anspringen()
{
    TForm_Playlist_Fundus* f = Fundus_offen();
    if (!f)
        return;
    DataSource2->setCurrentColumn(2);
    platform::Dataset* archiv = f->ZQuery1;
    // No archive row is current: there is no title to look for.
    if (!archiv->isActive() || archiv->recNo() < 0)
        return;
    ZuZeileTextspringen_Hauptfeld(archiv->field(store::fundus::ATitel), QStringLiteral("BTitel"), 0);
}
