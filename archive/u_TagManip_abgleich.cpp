// The tag window's bulk runs: the tags of every archive row against the tags in
// its registration file, copied in one direction, the other or both, and the
// deletion of the tag fields in the files of the shown rows or of all rows.
// The runs themselves are in runs/tag_compare.h; the window asks, holds both
// windows still while a run goes on, moves its bar and says how it ended.

#include "archive/u_TagManip.h"

#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "db/errors.h"
#include "runs/tag_compare.h"
#include "store/fundus_tagfield.h"
#include "store/columns.h"
#include "widgets/dialogs.h"
#include "widgets/guard.h"
#include "widgets/progress.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace {

constexpr int kGenannt = 20; // files named at most in a message

QString Bericht(const runs::TagRunResult& z, bool mit_Zeilen)
{
    QString text;
    if (mit_Zeilen)
        text += QStringLiteral("Geänderte Zeilen im Fundus: %1\r\n").arg(z.rowsChanged);
    text += QStringLiteral("Geänderte \".RGT-Files\": %1\r\n").arg(z.filesChanged);
    text += QStringLiteral("Übergangene \".RGT-Files\": %1").arg(z.passedOver());
    if (z.missing)
        text += QStringLiteral("\r\n    nicht vorhanden: %1").arg(z.missing);
    if (z.withoutField)
        text += QStringLiteral("\r\n    ohne Tag-Feld: %1").arg(z.withoutField);
    if (z.readOnly)
        text += QStringLiteral("\r\n    schreibgeschützt: %1").arg(z.readOnly);
    return text;
}

QString Abbruchtext(const runs::TagRunResult& z, bool mit_Zeilen)
{
    return QStringLiteral("Der Vorgang wurde bei der Datei\r\n%1\r\nabgebrochen.\r\n\r\n%2\r\n\r\n"
                          "Was bis dahin geändert wurde, bleibt geändert:\r\n%3")
        .arg(z.stopFile, z.reason, Bericht(z, mit_Zeilen));
}

// The rows could not be stored: nothing was changed, neither rows nor files.
QString Nichts_gespeichert(const runs::TagRunResult& z)
{
    return QStringLiteral("Die Änderungen konnten nicht im Fundus gespeichert werden:\r\n%1\r\n\r\n"
                          "Es wurde nichts geändert, weder im Fundus noch in den \".RGT-Files\".\r\n"
                          "Zu ändern gewesen wären: Zeilen im Fundus: %2, \".RGT-Files\": %3")
        .arg(z.reason)
        .arg(z.rowsToChange)
        .arg(z.filesToWrite);
}

// The paths, one a line, at most kGenannt of them.
QString Pfadliste(const QStringList& pfade)
{
    QStringList zeilen = pfade.mid(0, kGenannt);
    if (pfade.size() > kGenannt)
        zeilen << QStringLiteral("… und %1 weitere").arg(pfade.size() - kGenannt);
    return zeilen.join(QStringLiteral("\r\n"));
}

// What the message adds when rows were to get their old tags back after a failing file.
QString Zuruecksetzen_Text(const runs::TagRunResult& z)
{
    if (z.rowsToSetBack == 0)
        return QString();
    QString text = QStringLiteral("\r\n\r\nZeilen im Fundus, deren \".RGT-File\" nicht mehr geschrieben wurde, "
                                  "haben ihre bisherigen Tags zurückerhalten: %1")
                       .arg(z.rowsSetBack);
    if (z.rowsSetBack < z.rowsToSetBack)
        text += QStringLiteral("\r\n\r\n%1 Zeilen im Fundus konnten nicht zurückgesetzt werden (%2).\r\n"
                               "Sie tragen die neuen Tags, ihre \".RGT-Files\" die alten:\r\n%3")
                    .arg(z.rowsToSetBack - z.rowsSetBack)
                    .arg(z.setBackError, Pfadliste(z.notSetBack));
    return text;
}

// How the comparison ended, as the window says it: "" when it went through.
QString Abbruch_Abgleich(const runs::TagRunResult& z)
{
    switch (z.stop) {
    case runs::TagRunResult::Stop::None:
        return QString();
    case runs::TagRunResult::Stop::NotStored:
        return Nichts_gespeichert(z) + QStringLiteral("\r\n\r\n") + Bericht(z, true);
    case runs::TagRunResult::Stop::FileUnreadable:
    case runs::TagRunResult::Stop::FileNotWritten:
        break;
    }
    return Abbruchtext(z, true) + Zuruecksetzen_Text(z);
}

} // namespace

void TF_TagManip::Abgleich_Ereignisse_verbinden()
{
    using platform::bind;
    using T = TF_TagManip;
    bind(Bt__AF1_File_in_AF1_erhalten, &QPushButton::clicked, this, &T::Bt__AF1_File_in_AF1_erhaltenClick);
    bind(Bt__AF1_File_in_AF2_nicht_erhalten, &QPushButton::clicked, this, &T::Bt__AF1_File_in_AF2_nicht_erhaltenClick);
    bind(Bt__AF1_AF1_in_File_erhalten, &QPushButton::clicked, this, &T::Bt__AF1_AF1_in_File_erhaltenClick);
    bind(Bt__AF1_AF1_in_File1_nicht_erhalten, &QPushButton::clicked, this,
         &T::Bt__AF1_AF1_in_File1_nicht_erhaltenClick);
    bind(Bt___File_und_Fundus_abgleichen, &QPushButton::clicked, this, &T::Bt___File_und_Fundus_abgleichenClick);
    bind(Bt_Tags_loeschen, &QPushButton::clicked, this, &T::Bt_Tags_loeschenClick);
    bind(Bt__Alle_Tags_loeschen, &QPushButton::clicked, this, &T::Bt__Alle_Tags_loeschenClick);
}

int TF_TagManip::Warnung_RGT_veraendern()
{
    return platform::Sicherheitsabfrage(QStringLiteral(
               "Sie verändern nun Einträge in \"Registration-Dateien.\"\r\n\r\nIn diesen Dateien speichert Ihr "
               "\"Genos\" die Daten einer Registrierung. Der Vorgang kann bei vielen vorhandenen Registrierungen "
               "ein wenig länger dauern.\r\nDie Registrierung selbst wird natürlich NICHT angetastet!\r\n\r\n"
               "Möchten Sie den Vorgang fortsetzen?"))
        ? 0
        : 1;
}

void TF_TagManip::Bt__AF1_File_in_AF1_erhaltenClick()
{
    Kuerzel_und_Tags_abgleichen(1, 1);
}

void TF_TagManip::Bt__AF1_File_in_AF2_nicht_erhaltenClick()
{
    Kuerzel_und_Tags_abgleichen(1, 0);
}

void TF_TagManip::Bt__AF1_AF1_in_File_erhaltenClick()
{
    Kuerzel_und_Tags_abgleichen(2, 1);
}

void TF_TagManip::Bt__AF1_AF1_in_File1_nicht_erhaltenClick()
{
    Kuerzel_und_Tags_abgleichen(2, 0);
}

void TF_TagManip::Bt___File_und_Fundus_abgleichenClick()
{
    Kuerzel_und_Tags_abgleichen(3, 1);
}

void TF_TagManip::Lauf_beginnen()
{
    m_lauf_aktiv = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    Form_Playlist_Fundus->setEnabled(false);
    Form_Playlist_Fundus->ZQuery1->disableControls();
}

void TF_TagManip::Lauf_beenden()
{
    Form_Playlist_Fundus->ZQuery1->enableControls();
    Form_Playlist_Fundus->setEnabled(true);
    setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    ProgressBar2->setValue(0);
    m_lauf_aktiv = false;
}

runs::TagProgress TF_TagManip::Fortschritt()
{
    return [this](int fertig, int gesamt) {
        if (fertig == 0) {
            platform::setProgressRange(ProgressBar2, gesamt - 5);
            ProgressBar2->setValue(0);
        } else {
            platform::showProgress(ProgressBar2, fertig);
        }
    };
}

void TF_TagManip::Kuerzel_und_Tags_abgleichen(int richtung, int erhalten)
{
    TForm_Playlist_Fundus* F = Fundus_offen();
    if (m_lauf_aktiv || !F)
        return;
    if (Warnung_RGT_veraendern() == 1)
        return;

    const QString id = F->ZQuery1->isActive() ? F->ZQuery1->field(store::fundus::PLId) : QString();
    runs::TagRunResult ergebnis;
    QString abbruch;
    {
        Lauf_beginnen();
        const auto ende = qScopeGuard([this] { Lauf_beenden(); });
        try {
            ergebnis = runs::compareTags(*F->ZConnection1, static_cast<runs::TagDirection>(richtung),
                                         erhalten == 1 ? runs::TagLists::Merge : runs::TagLists::Replace,
                                         Fortschritt());
            abbruch = Abbruch_Abgleich(ergebnis);
        } catch (const platform::Error& fehler) {
            abbruch = fehler.text();
        }
    }
    // Also after a failure the archive shows what the run left behind, on the row that was current.
    try {
        F->DB_Alle_zeigen_Sort_Titel(1);
        F->ZuZeileTextspringen_Fundus_ID(id);
    } catch (const platform::Error& fehler) {
        if (abbruch.isEmpty())
            throw;
        abbruch += QStringLiteral("\r\n\r\n") + fehler.text();
    }
    if (!abbruch.isEmpty())
        throw platform::Error(abbruch);
    platform::ShowMessage(QStringLiteral("Der Abgleich von Kürzeln und Tags ist beendet.\r\n\r\n") + Bericht(ergebnis, true));
}

QString TF_TagManip::Tags_der_Dateien_loeschen(const QStringList& pfade)
{
    runs::TagRunResult ergebnis;
    {
        Lauf_beginnen();
        const auto ende = qScopeGuard([this] { Lauf_beenden(); });
        ergebnis = runs::deleteFileTags(pfade, Fortschritt());
    }
    if (!ergebnis.complete())
        throw platform::Error(Abbruchtext(ergebnis, false));
    return QStringLiteral("Die Tags in den \".RGT-Files\" sind gelöscht.\r\n\r\n") + Bericht(ergebnis, false);
}

void TF_TagManip::Bt_Tags_loeschenClick()
{
    TForm_Playlist_Fundus* F = Form_Playlist_Fundus;
    if (m_lauf_aktiv || !F || !F->ZQuery1->isActive())
        return;
    if (!platform::Sicherheitsabfrage(QStringLiteral(
            "Bitte Vorsicht!!\r\n\r\nEs werden nun ALLE Tags entfernt, die in den \".RGT-Files\" der aktuell "
            "aufgerufenen Fundus-Selektion sind!\r\n\r\nMöchten Sie das nun tun?")))
        return;
    // The paths of the shown rows, all read before the first file is touched; the grid's current
    // row is the last one afterwards.
    QStringList pfade;
    {
        platform::Dataset& q = *F->ZQuery1;
        q.disableControls();
        const auto weiter = qScopeGuard([&q] { q.enableControls(); });
        const int spalte = q.fieldIndex(store::fundus::APfad);
        for (q.first(); !q.eof(); q.next())
            pfade << q.valueAt(q.recNo(), spalte).toString();
        q.last();
    }
    QString bericht;
    try {
        bericht = Tags_der_Dateien_loeschen(pfade);
    } catch (const platform::Error&) {
        // The grid shows its rows again before the failure is told.
        try {
            F->ZQuery1->refresh();
        } catch (const platform::Error&) {
        }
        throw;
    }
    F->ZQuery1->refresh();
    platform::ShowMessage(bericht);
}

void TF_TagManip::Bt__Alle_Tags_loeschenClick()
{
    TForm_Playlist_Fundus* F = Fundus_offen();
    if (m_lauf_aktiv || !F)
        return;
    if (Warnung_RGT_veraendern() == 1)
        return;
    // Every row of the archive, whatever the grid shows, read whole before the first file is touched.
    platform::ShowMessage(Tags_der_Dateien_loeschen(store::fundus::readPathsOfAllRows(*F->ZConnection1)));
}
