// The import of registration folders: every registration file of a chosen
// folder (and on request of all its subfolders) becomes one archive row; rows
// already in the archive are removed again afterwards, and a message counts them.
#include "archive/unit_Playlist_Fundus.h"

#include "runs/globl_import.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filesearch.h"
#include "widgets/guard.h"
#include "widgets/progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

namespace {

} // namespace

void TForm_Playlist_Fundus::Import_Ereignisse_verbinden()
{
    platform::bind(Playlist_Eintrag_aus_RGT_File__in_den_Fundus, &QPushButton::clicked, this,
                   &TForm_Playlist_Fundus::Playlist_Eintrag_aus_RGT_File__in_den_FundusClick);
}

void TForm_Playlist_Fundus::Playlist_Eintrag_aus_RGT_File__in_den_FundusClick()
{
    FKey2->Hauptfenster_nach_vorne();

    // The grids are read once, when the rows are in and the duplicates gone; rows, keys and
    // the duplicate removal are one transaction.
    platform::DatasetUpdate einmal{ZQuery1, FKey2->ZQuery2};
    platform::CommitWhatRan transaktion_gesamt(*ZConnection1);
    DB_Alle_zeigen_Sort_Titel(1);
    const int vorher = ZConnection1->scalar(QStringLiteral("SELECT COUNT(*) FROM PL_Tab")).toInt();
    int genommen = 0;
    int uebergangen = 0;

    const bool unterordner = platform::Sicherheitsabfrage(
        QStringLiteral("Sollen auch ALLE \".RGT-Files\" ALLER Unterordner eingelesen werden?"));
    FKey2->rgt_Dateieinlesen_nur_in_rgt_Liste(9, 1);

    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Playlist_Ordner);
    if (!ordner.isEmpty()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FKey2->ProgressBar1->setMinimum(0);
        FKey2->ProgressBar1->setValue(1);
        platform::processMessages();

        const platform::FileSearchResult gefunden =
            platform::findFiles(ordner, {QStringLiteral("*.rgt"), QStringLiteral("*.RGT")}, unterordner);
        Key2::Dateiliste = gefunden.files;
        uebergangen = gefunden.skipped;

        ZQuery1->disableControls();
        setEnabled(false);
        // Whatever happens in the loop: the window takes input again and the grid follows its query.
        auto wieder_frei = [this] {
            QGuiApplication::restoreOverrideCursor();
            FKey2->ProgressBar1->setValue(0);
            setEnabled(true);
            ZQuery1->enableControls();
        };
        const int anzahl = Key2::Dateiliste.size();
        platform::setProgressRange(FKey2->ProgressBar1, anzahl - 1);
        try {
            platform::CommitWhatRan transaktion(*ZConnection1);
            for (int i = 0; i < anzahl; ++i) {
                ++genommen;
                QString pfad = Key2::Dateiliste.at(i);
                pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
                if (pfad.startsWith(QLatin1Char('/')))
                    pfad.prepend(QStringLiteral("I:"));
                try {
                    globl::RGT_Datei_in_Fundus_eintragen(*ZQuery1, pfad);
                } catch (const platform::Error& fehler) {
                    throw platform::Error(
                        QStringLiteral("Die Registration \"%1\" konnte nicht in den Fundus eingetragen werden.\r\n"
                                       "Die %2 zuvor eingetragenen bleiben im Fundus; der Vorgang endet hier.\r\n\r\n%3")
                            .arg(pfad)
                            .arg(genommen - 1)
                            .arg(fehler.text()));
                }
                if (i % 30 == 0)
                    platform::showProgress(FKey2->ProgressBar1, i, FKey2->Lb_Record_zaehler);
            }
            transaktion.commit();
        } catch (...) {
            wieder_frei();
            // The grid query ran the inserts; it shows the archive again before the error box.
            try {
                DB_Alle_zeigen_Sort_Titel(1);
            } catch (const platform::Error&) {
            }
            throw;
        }
        wieder_frei();
        platform::processMessages();
    } else {
        FKey2->ProgressBar1->setValue(0);
        setEnabled(true);
    }

    // The duplicate removal ends with the view of all rows by title, so that view is not loaded twice.
    FKey2->Sammelspalte_XX3_AF5_fuellen(2);
    DB_Doppelte_vom_Fundus_entfernen();
    transaktion_gesamt.commit();
    einmal.finish();
    const int nachher = ZQuery1->recordCount();

    QString meldung = QStringLiteral(
                          "Die generierten PlayList-Zeilen aller gefundenen Registrationen wurden in den Fundus "
                          "eingetragen:\r\n\r\nfür den Fundus neu ausgewählt : ")
        + QString::number(genommen) + QStringLiteral("\r\n") + QStringLiteral("davon bereits im Fundus : ")
        + QString::number(genommen - (nachher - vorher)) + QStringLiteral("\r\n") + QStringLiteral("neu eingetragen : ")
        + QString::number(nachher - vorher) + QStringLiteral("\r\n") + QStringLiteral("Fundus-Einträge gesamt: ")
        + QString::number(nachher) + QStringLiteral("\r\n");
    if (uebergangen > 0)
        meldung += QStringLiteral("\r\nNicht eingelesen (Name oder Ordner nicht lesbar) : ") + QString::number(uebergangen)
            + QStringLiteral("\r\n");
    platform::ShowMessage(meldung);
}
