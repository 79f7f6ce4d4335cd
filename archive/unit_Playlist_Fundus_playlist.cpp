// Archive rows handed to the playlist, and the archive's text export.
#include "widgets/datasetmodel.h"
#include "archive/unit_Playlist_Fundus.h"

#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filewriter.h"
#include "widgets/guard.h"
#include "widgets/progress.h"
#include "files/textfile.h"
#include "db/view_rows.h"

#include <QDateTime>
#include <QScopeGuard>

#include <array>
#include <exception>
#include <vector>

namespace {

// The current row of the archive view as a playlist line.
QString Playlistzeile_aus(const platform::Dataset& q)
{
    return playlist::Playlistzeile(q.field(QStringLiteral("ATitel")), q.field(QStringLiteral("APfad")),
                                   q.field(QStringLiteral("AReg")), q.field(QStringLiteral("AOpen")));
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
    haupt->ProgressBar1->setValue(0);

    // The four fields of each shown row: title, path, registration, viewer.
    std::vector<std::array<QString, 4>> zeilen;
    zeilen.reserve(std::size_t(qMax(0, ZQuery1->recordCount())));
    int zaehler = 0;
    // The keys, the new order and the duplicate removal each refresh the playlist grid:
    // it reads PL1 once, when they are done.
    platform::DatasetUpdate einmal{haupt->ZQuery2};
    {
        // One transaction for the rows, their keys and the duplicate removal; what ran before a
        // failure stays. Every shown row is read, as it stands at one moment, before the first
        // row goes into the playlist: by the keys the grid holds in one statement where all their
        // rows are there, else through the view.
        platform::CommitWhatRan transaktion(*ZConnection1);
        if (platform::readHeldRows(*ZConnection1, *ZQuery1, QStringLiteral("PL_Tab"), QStringLiteral("PLId"),
                                   {QStringLiteral("ATitel"), QStringLiteral("APfad"), QStringLiteral("AReg"),
                                    QStringLiteral("AOpen")},
                                   [&zeilen](const platform::Cursor& z) {
                                       zeilen.push_back({z.text(1), z.text(2), z.text(3), z.text(4)});
                                   })) {
            // The view ends on its last row, as after a walk through it.
            ZQuery1->last();
        } else {
            zeilen.clear();
            for (ZQuery1->first(); !ZQuery1->eof(); ZQuery1->next())
                zeilen.push_back({ZQuery1->field(QStringLiteral("ATitel")), ZQuery1->field(QStringLiteral("APfad")),
                                  ZQuery1->field(QStringLiteral("AReg")), ZQuery1->field(QStringLiteral("AOpen"))});
        }
        PL1_Felder_einfuegen einfuegen(*haupt);
        for (const auto& felder : std::as_const(zeilen)) {
            ++zaehler;
            einfuegen.einfuegen(felder[0], felder[1], felder[2], felder[3]);
            if (zaehler % 40 == 0)
                haupt->Fortschritt_zeigen(zaehler);
        }
        haupt->Lb_Zaehler_Fortschritt->setText(QString::number(zaehler));

        haupt->Sammelspalte_XX3_AF5_fuellen(1);
        haupt->ProgressBar1->setValue(0);
        haupt->PL1_sortieren_b(1);
        ende.dismiss();
        ZQuery1->enableControls();

        haupt->DB_Doppelte_vom_Hauptfenster_entfernen();
        transaktion.commit();
    }
    einmal.finish();
    Playlist_nach_Uebergabe(haupt);
}

// ---------------------------------------------------------------- the export

namespace {

// One export line (title, path, registration, viewer, tags, TAB between them) with its line end,
// each field written back as the bytes it was read from.
void Exportzeile_anhaengen(QByteArray& daten, const QString& titel, const QString& pfad, const QString& reg,
                           const QString& open, const QString& af1)
{
    daten += platform::textToBytes(titel);
    daten += '\t';
    daten += platform::textToBytes(pfad);
    daten += '\t';
    daten += platform::textToBytes(reg);
    daten += '\t';
    daten += platform::textToBytes(open);
    daten += '\t';
    daten += platform::textToBytes(af1);
    daten += "\r\n";
}

// The export lines of all shown rows, read with the view's own statement in one pass.
// False when that does not give the rows the view holds: the caller walks the view then.
bool Exportzeilen_in_einem_Zug(platform::Connection& verbindung, const platform::Dataset& ansicht, QByteArray& daten)
{
    daten.reserve(qsizetype(ansicht.recordCount()) * 128);
    return platform::readViewRows(verbindung, ansicht, QStringLiteral("PLId"),
                                  {QStringLiteral("ATitel"), QStringLiteral("APfad"), QStringLiteral("AReg"),
                                   QStringLiteral("AOpen"), QStringLiteral("AF1")},
                                  [&daten](const platform::Cursor& z) {
                                      Exportzeile_anhaengen(daten, z.text(1), z.text(2), z.text(3), z.text(4), z.text(5));
                                  });
}

} // namespace

void TForm_Playlist_Fundus::Fundus_export()
{
    QByteArray daten;
    {
        ZQuery1->disableControls();
        const auto weiter = qScopeGuard([this] {
            ZQuery1->first();
            ZQuery1->enableControls();
        });
        if (ZQuery1->isActive()) {
            // One read transaction: the rows are read as they stand at one moment, under one read lock.
            platform::CommitWhatRan lesen(*ZConnection1);
            if (!Exportzeilen_in_einem_Zug(*ZConnection1, *ZQuery1, daten)) {
                daten.clear();
                for (ZQuery1->first(); !ZQuery1->eof(); ZQuery1->next())
                    Exportzeile_anhaengen(daten, ZQuery1->field(QStringLiteral("ATitel")),
                                          ZQuery1->field(QStringLiteral("APfad")), ZQuery1->field(QStringLiteral("AReg")),
                                          ZQuery1->field(QStringLiteral("AOpen")), ZQuery1->field(QStringLiteral("AF1")));
            }
            lesen.commit();
        }
    }
    const QString datei = Key2::Fundusordner + QStringLiteral("Fundus_in_Textform_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm")) + QStringLiteral(".txt");
    platform::writeFile(datei, daten);
    platform::ShowMessage(
        QStringLiteral("Ihre aktuelle Selektion Ihres Fundus ist im Textformat im Ordner \"Kadenzo_Fundus\" gesichert"));
}
