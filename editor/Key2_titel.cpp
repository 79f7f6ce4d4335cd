// The main window: title clean-up over all playlist rows (numbering removal,
// icon suffixes) and the main window's string helpers.
#include "store/playlist_rows.h"
#include "store/playlist_views.h"
#include "editor/Key2.h"
#include "formats/titel.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

namespace Key2 {
int Ikonangabe_Pause_ms = 800;
} // namespace Key2

namespace {
// The current row's id, or the empty text when the grid's query holds no row.
QString Aktuelle_Id(const platform::Dataset* q)
{
    return q->fieldIndex(QStringLiteral("PL1_Id")) >= 0 ? q->field(QStringLiteral("PL1_Id")) : QString();
}
} // namespace

void TFKey2::Bt_Zaehler_entfernenClick()
{
    Pn_Zaeler_entfernen->move(264, 193);
    Aenderung_markieren();
    Pn_Zaeler_entfernen->show();
    Pn_Zaeler_entfernen->raise();
}

void TFKey2::Bt_Entfernen_abbrechenClick()
{
    Pn_Zaeler_entfernen->hide();
}

void TFKey2::Bt_Nummerierung_entfernenClick()
{
    Nummerierung_entfernen_Stage1();
}

// Walks all rows (every view of the grid shows them all) and writes the titles that neu changes.
// Sets up the progress display; returns the number of rows walked.
int TFKey2::Titel_aller_Zeilen_ersetzen(QString (*neu)(const QString&))
{
    platform::setProgressRange(ProgressBar1, ZQuery2->recordCount() - 15);
    ProgressBar1->setValue(1);
    Lb_Zaehler_Fortschritt->show();
    int zaehler = 0;
    if (ZQuery2->recordCount() == 0)
        return zaehler;

    ZQuery2->disableControls();
    const auto anzeigen = qScopeGuard([this] { ZQuery2->enableControls(); });
    // The rows read forward only, in the table's order (the titles are written by key, so the
    // grid's order would change nothing but cost a sort); the titles that change are written
    // after the read, as one group (what was written stays also when a row fails).
    zaehler = store::playlist::rewriteAllTitles(PL1_Verbindung(), neu, [this](int n, int) { Fortschritt_zeigen(n); });
    return zaehler;
}

void TFKey2::Nummerierung_entfernen_Stage1()
{
    Pn_Zaeler_entfernen->hide();
    platform::setFontColor(Lb_Record_zaehler, platform::clRed);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clRed);
    const QString id = Aktuelle_Id(ZQuery2);

    const int zaehler = Titel_aller_Zeilen_ersetzen(&titel::Nummerierung_entfernen_Stage2);
    {
        platform::DatasetUpdate einmal{ZQuery2};
        ZQuery2->refresh();
        PL1_sortieren_b(1);
        einmal.finish();
    }
    ProgressBar1->setValue(0);
    Lb_Zaehler_Fortschritt->setText(QString::number(zaehler));
    ZuZeileTextspringen_Hauptfeld(id, QStringLiteral("PL1_Id"), 1);

    platform::setFontColor(Lb_Record_zaehler, platform::clBlue);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clBlue);
}

void TFKey2::Ikonangabe__entfernen()
{
    platform::setFontColor(Lb_Record_zaehler, platform::clGreen);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clGreen);
    platform::processMessagesForProgress();
    const QString id = Aktuelle_Id(ZQuery2);
    // The grid's rows are those of the table as it stands when no write came since it read them.
    const bool zeilenAktuell = ZQuery2->readAtWriteCount() == PL1_Verbindung().writeCount();

    const int zaehler = Titel_aller_Zeilen_ersetzen(&titel::Ikonangabe_entfernen);
    ProgressBar1->setValue(0);
    Lb_Zaehler_Fortschritt->setText(QString::number(zaehler));
    // The walk changed titles only. In sort-number order that leaves the grid's rows and their
    // order as they are: their values are read again, without reading and sorting the keys anew.
    if (zeilenAktuell && store::playlist::numberOrderOf(ZQuery2->sql()) != 0)
        ZQuery2->rereadValues();
    else
        ZQuery2->refresh();
    ZuZeileTextspringen_Hauptfeld(id, QStringLiteral("PL1_Id"), 1);

    // A short pause, so that the colours of the load can be seen.
    if (Key2::Ikonangabe_Pause_ms > 0) {
        QEventLoop pause;
        QTimer::singleShot(Key2::Ikonangabe_Pause_ms, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }

    platform::setFontColor(Lb_Record_zaehler, platform::clBlue);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clBlue);
}

QString TFKey2::Nummerierung_entfernen_Stage2(const QString& titel) const
{
    return titel::Nummerierung_entfernen_Stage2(titel);
}

QString TFKey2::Ikonangabe_entfernen(const QString& titel) const
{
    return titel::Ikonangabe_entfernen(titel);
}

QString TFKey2::Letztes_Zeichen_suchen(const QString& text) const
{
    return titel::Letztes_Zeichen_suchen(text);
}

QString TFKey2::Letztes_Zeichen_entfernen(const QString& text) const
{
    return titel::Letztes_Zeichen_entfernen(text);
}

QString TFKey2::Erstes_Zeichen_suchen(const QString& text) const
{
    return titel::Erstes_Zeichen_suchen(text);
}

QString TFKey2::Erstes_Zeichen_entfernen(const QString& text) const
{
    return titel::Erstes_Zeichen_entfernen(text);
}
