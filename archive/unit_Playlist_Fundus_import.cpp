// The import of registration folders: every registration file of a chosen
// folder (and on request of all its subfolders) becomes one archive row; rows
// already in the archive are removed again afterwards, and a message counts them.
#include "archive/unit_Playlist_Fundus.h"

#include "runs/import.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filesearch.h"
#include "widgets/guard.h"
#include "widgets/progress.h"
#include "widgets/search_report.h"

#include <QGuiApplication>

void TForm_Playlist_Fundus::Import_Ereignisse_verbinden()
{
    platform::bind(Playlist_Eintrag_aus_RGT_File__in_den_Fundus, &QPushButton::clicked, this,
                   &TForm_Playlist_Fundus::Playlist_Eintrag_aus_RGT_File__in_den_FundusClick);
}

void TForm_Playlist_Fundus::Playlist_Eintrag_aus_RGT_File__in_den_FundusClick()
{
    FKey2->Hauptfenster_nach_vorne();
    // The questions and the folder dialog are this window's: they bring it back over the main window.
    const platform::DialogOwner eigene_dialoge(this);

    // The grids are read once, when the rows are in and the duplicates gone.
    platform::DatasetUpdate einmal{ZQuery1, FKey2->ZQuery2};
    DB_Alle_zeigen_Sort_Titel(1);
    platform::FileSearchResult gefunden;

    const bool unterordner = platform::Sicherheitsabfrage(
        QStringLiteral("Sollen auch ALLE \".RGT-Files\" ALLER Unterordner eingelesen werden?"));
    FKey2->rgt_Dateieinlesen_nur_in_rgt_Liste(9, 1);

    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Playlist_Ordner);
    QStringList dateien;
    if (!ordner.isEmpty()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FKey2->ProgressBar1->setMinimum(0);
        FKey2->ProgressBar1->setValue(1);
        platform::processMessages();

        gefunden = platform::findFiles(ordner, {QStringLiteral("*.rgt"), QStringLiteral("*.RGT")}, unterordner);
        Key2::Dateiliste = gefunden.files;
        dateien = gefunden.files;
        ZQuery1->disableControls();
        setEnabled(false);
        platform::setProgressRange(FKey2->ProgressBar1, dateien.size() - 1);
    }
    // Whatever happens in the run: the window takes input again and the grid follows its query.
    auto wieder_frei = [this, &ordner] {
        FKey2->ProgressBar1->setValue(0);
        setEnabled(true);
        if (ordner.isEmpty())
            return;
        QGuiApplication::restoreOverrideCursor();
        ZQuery1->enableControls();
    };
    // The bar shows the first file and every 30th.
    const auto fortschritt = [](int eingetragen, int) {
        if ((eingetragen - 1) % 30 == 0)
            platform::showProgress(FKey2->ProgressBar1, eingetragen - 1, FKey2->Lb_Record_zaehler);
    };
    // The keys of the new rows, before the duplicates go.
    const auto schluessel = [] { FKey2->Sammelspalte_XX3_AF5_fuellen(2); };
    runs::ImportResult ergebnis;
    try {
        ergebnis = runs::importRegistrations(*ZConnection1, dateien, fortschritt, schluessel);
        // The view of all rows by title after the duplicate removal, set before anything may read it.
        if (ergebnis.complete())
            DB_Alle_zeigen_Sort_Titel(1);
    } catch (...) {
        wieder_frei();
        throw;
    }
    wieder_frei();
    if (!ergebnis.complete()) {
        // The archive again, before the error box.
        try {
            DB_Alle_zeigen_Sort_Titel(1);
        } catch (const platform::Error&) {
        }
        throw platform::Error(ergebnis.error);
    }
    if (!ordner.isEmpty())
        platform::processMessages();
    einmal.finish();
    const int genommen = ergebnis.taken;
    const int neu = ergebnis.after - ergebnis.before;

    QString meldung = QStringLiteral(
                          "Die generierten PlayList-Zeilen aller gefundenen Registrationen wurden in den Fundus "
                          "eingetragen:\r\n\r\nfür den Fundus neu ausgewählt : ")
        + QString::number(genommen) + QStringLiteral("\r\n") + QStringLiteral("davon bereits im Fundus : ")
        + QString::number(ergebnis.alreadyThere()) + QStringLiteral("\r\n") + QStringLiteral("neu eingetragen : ")
        + QString::number(neu) + QStringLiteral("\r\n") + QStringLiteral("Fundus-Einträge gesamt: ")
        + QString::number(ergebnis.after) + QStringLiteral("\r\n");
    meldung += platform::passedOverText(QStringLiteral("Nicht eingelesen"), gefunden);
    platform::ShowMessage(meldung);
}
