// The tag window's bulk runs: the tags of every archive row against the tags in
// its registration file, copied in one direction, the other or both, and the
// deletion of the tag fields in the files of the shown rows or of all rows.
// A run lets the window messages through every 40 rows but takes no input
// meanwhile; it counts the rows and files it changed and the files it passed
// over, and says both when it ends, also when a failing file stops it.
#include "archive/u_TagManip.h"

#include "archive/globl.h"
#include "archive/globl_rgt.h"
#include "archive/globl_tags.h"
#include "archive/unit_Playlist_Fundus.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/progress.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

constexpr int kSchritt = 40; // rows between two looks at the window messages

struct Zaehler {
    int zeilen = 0;            // archive rows whose tag list changed
    int dateien = 0;           // files whose tag field changed
    int fehlend = 0;           // no file at the row's path
    int ohne_Feld = 0;         // the file has no tag field
    int schreibgeschuetzt = 0; // the file is marked read-only and would have been written
};

QString Bericht(const Zaehler& z, bool mit_Zeilen)
{
    QString text;
    if (mit_Zeilen)
        text += QStringLiteral("Geänderte Zeilen im Fundus: %1\r\n").arg(z.zeilen);
    text += QStringLiteral("Geänderte \".RGT-Files\": %1\r\n").arg(z.dateien);
    text += QStringLiteral("Übergangene \".RGT-Files\": %1").arg(z.fehlend + z.ohne_Feld + z.schreibgeschuetzt);
    if (z.fehlend)
        text += QStringLiteral("\r\n    nicht vorhanden: %1").arg(z.fehlend);
    if (z.ohne_Feld)
        text += QStringLiteral("\r\n    ohne Tag-Feld: %1").arg(z.ohne_Feld);
    if (z.schreibgeschuetzt)
        text += QStringLiteral("\r\n    schreibgeschützt: %1").arg(z.schreibgeschuetzt);
    return text;
}

// The same marks the tag-field writer looks at: a file without any write mark stays unwritten.
bool Schreibgeschuetzt(const QString& pfad)
{
    constexpr QFileDevice::Permissions schreibrechte =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(QFileInfo(pfad).permissions() & schreibrechte);
}

QString Abbruchtext(const QString& pfad, const QString& grund, const Zaehler& z, bool mit_Zeilen)
{
    return QStringLiteral("Der Vorgang wurde bei der Datei\r\n%1\r\nabgebrochen.\r\n\r\n%2\r\n\r\n"
                          "Was bis dahin geändert wurde, bleibt geändert:\r\n%3")
        .arg(pfad, grund, Bericht(z, mit_Zeilen));
}

// Reads the file's tags; the field not found or no file: counted and false.
// A file that is there but cannot be read throws.
bool Datei_lesen(const QString& pfad, QString& tags, Zaehler& z)
{
    bool gefunden = false;
    try {
        tags = globl::RGT_Tags_lesen(pfad, &gefunden);
    } catch (const platform::Error&) {
        if (QFileInfo(pfad).isFile())
            throw;
        ++z.fehlend;
        return false;
    }
    if (!gefunden) {
        ++z.ohne_Feld;
        return false;
    }
    return true;
}

// Writes the tags into the file just read; a refusal or failure throws with the writer's reason.
void Datei_schreiben(const QString& pfad, const QString& tags, Zaehler& z)
{
    QString fehler;
    if (!globl::RGT_Tags_schreiben(pfad, tags, &fehler))
        throw platform::Error(fehler);
    ++z.dateien;
}

// What a row and its file become: the row's tag list af1 and the file's tag list
// datei compared after normalising, in the direction, merged or replaced.
// Only what really changes is marked for writing.
struct Ziel {
    QString zeile;
    QString datei;
    bool zeile_aendern = false;
    bool datei_aendern = false;
};

Ziel Abgleich_Ziel(int richtung, int erhalten, const QString& af1, const QString& datei)
{
    Ziel ziel{af1, datei};
    const QString K = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(af1));
    const QString T = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(datei));
    if (K == T)
        return ziel;
    const QString vereint = globl::Kuerzel_bereinigen(K + T);
    if (richtung == 1)
        ziel.zeile = erhalten == 1 ? vereint : T;
    else if (richtung == 2)
        ziel.datei = erhalten == 1 ? vereint : K;
    else
        ziel.zeile = ziel.datei = vereint;
    ziel.zeile_aendern = ziel.zeile != af1;
    ziel.datei_aendern = ziel.datei != datei;
    return ziel;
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

void TF_TagManip::Kuerzel_und_Tags_abgleichen(int richtung, int erhalten)
{
    TForm_Playlist_Fundus* F = Fundus_offen();
    if (m_lauf_aktiv || !F)
        return;
    if (Warnung_RGT_veraendern() == 1)
        return;

    const QString id = F->ZQuery1->isActive() ? F->ZQuery1->field(QStringLiteral("PLId")) : QString();
    Zaehler z;
    QString abbruch;
    {
        Lauf_beginnen();
        const auto ende = qScopeGuard([this] { Lauf_beenden(); });
        platform::Dataset& fund = *F->ZQuery_fund;
        // Every row of the archive, whatever the grid shows; the walk needs three of its columns.
        fund.setSql(QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab "));
        fund.open();
        // The walk has held every row; nothing reads them afterwards.
        const auto schliessen = qScopeGuard([&fund] { fund.close(); });
        platform::setProgressRange(ProgressBar2, fund.recordCount() - 5);
        ProgressBar2->setValue(0);
        const int spalte_id = fund.fieldIndex(QStringLiteral("PLId"));
        const int spalte_pfad = fund.fieldIndex(QStringLiteral("APfad"));
        const int spalte_af1 = fund.fieldIndex(QStringLiteral("AF1"));

        QString pfad;
        try {
            // The row updates of the run and the clean-up of the tag column go in one transaction;
            // what ran before a failure stays.
            platform::Transaction transaktion(*F->ZConnection1);
            int n = 0;
            for (fund.first(); !fund.eof(); fund.next()) {
                if (++n % kSchritt == 0)
                    platform::showProgress(ProgressBar2, n);
                const int zeile = fund.recNo();
                pfad = globl::Pfad_umsetzen(fund.valueAt(zeile, spalte_pfad).toString());
                QString datei_roh;
                if (!Datei_lesen(pfad, datei_roh, z))
                    continue;
                const QString af1 = fund.valueAt(zeile, spalte_af1).toString();
                // A row whose list is its file's list as it stands needs no further look.
                const Ziel ziel = af1 == datei_roh ? Ziel{} : Abgleich_Ziel(richtung, erhalten, af1, datei_roh);
                // A file that cannot be written leaves its row alone too.
                if (ziel.datei_aendern && Schreibgeschuetzt(pfad)) {
                    ++z.schreibgeschuetzt;
                    continue;
                }
                if (ziel.zeile_aendern) {
                    F->ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF1 =  :AF1 Where  PLId = :PLId"),
                                          {{QStringLiteral("AF1"), ziel.zeile},
                                           {QStringLiteral("PLId"), fund.valueAt(zeile, spalte_id)}});
                    ++z.zeilen;
                }
                if (ziel.datei_aendern)
                    Datei_schreiben(pfad, ziel.datei, z);
            }
            pfad.clear();
            // The grid is loaded once, below, with all rows.
            globl::AF1_Trennzeichen_bereinigen(*F->ZConnection1, nullptr);
            transaktion.commit();
        } catch (const platform::Error& fehler) {
            abbruch = pfad.isEmpty() ? fehler.text() + QStringLiteral("\r\n\r\n") + Bericht(z, true)
                                     : Abbruchtext(pfad, fehler.text(), z, true);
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
    platform::ShowMessage(QStringLiteral("Der Abgleich von Kürzeln und Tags ist beendet.\r\n\r\n") + Bericht(z, true));
}

QString TF_TagManip::Tags_der_Dateien_loeschen(platform::Dataset& abfrage)
{
    Zaehler z;
    Lauf_beginnen();
    const auto ende = qScopeGuard([this] { Lauf_beenden(); });
    platform::setProgressRange(ProgressBar2, abfrage.recordCount() - 5);
    ProgressBar2->setValue(0);
    QString pfad;
    try {
        int n = 0;
        for (abfrage.first(); !abfrage.eof(); abfrage.next()) {
            ++n;
            pfad = globl::Pfad_umsetzen(abfrage.field(QStringLiteral("APfad")));
            QString tags;
            // A field that holds no tags stays as it is.
            if (Datei_lesen(pfad, tags, z) && !tags.isEmpty()) {
                if (Schreibgeschuetzt(pfad))
                    ++z.schreibgeschuetzt;
                else
                    Datei_schreiben(pfad, QString(), z);
            }
            if (n % kSchritt == 0)
                platform::showProgress(ProgressBar2, n);
        }
    } catch (const platform::Error& fehler) {
        throw platform::Error(Abbruchtext(pfad, fehler.text(), z, false));
    }
    return QStringLiteral("Die Tags in den \".RGT-Files\" sind gelöscht.\r\n\r\n") + Bericht(z, false);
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
    F->ZQuery1->first();
    QString bericht;
    try {
        bericht = Tags_der_Dateien_loeschen(*F->ZQuery1);
    } catch (const platform::Error&) {
        // The grid shows its rows again before the failure is told; its current row is the last one walked.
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
    F->ZQuery_fund->setSql(QStringLiteral("SELECT * FROM PL_Tab "));
    F->ZQuery_fund->open();
    platform::ShowMessage(Tags_der_Dateien_loeschen(*F->ZQuery_fund));
}
