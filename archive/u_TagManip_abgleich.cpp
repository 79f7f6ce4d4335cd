// The tag window's bulk runs: the tags of every archive row against the tags in
// its registration file, copied in one direction, the other or both, and the
// deletion of the tag fields in the files of the shown rows or of all rows.
//
// A run first reads every row it works on and every file once, then decides
// what each file and each of its rows become, then stores the rows in one
// transaction and only after their commit writes the files. A file whose write
// fails stops the run, and the rows of that file and of the files after it get
// their old tags back: a file and its rows never end up one changed and the
// other not. When the rows cannot be stored (another program holds the
// archive), no file is touched. A run lets the window messages through every
// 40 rows but takes no input meanwhile; it counts the rows it stored and the
// files whose bytes it changed (a file named by several rows once) and the
// files it passed over, and says all of it when it ends, also when it stopped.
#include "archive/u_TagManip.h"

#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filewriter.h"
#include "widgets/guard.h"
#include "widgets/progress.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QScopeGuard>

#include <vector>

namespace {

constexpr int kSchritt = 40; // rows between two looks at the window messages
constexpr int kGenannt = 20; // files named at most in a message

struct Zaehler {
    int zeilen = 0;            // archive rows whose tag list was stored changed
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


QString Abbruchtext(const QString& pfad, const QString& grund, const Zaehler& z, bool mit_Zeilen)
{
    return QStringLiteral("Der Vorgang wurde bei der Datei\r\n%1\r\nabgebrochen.\r\n\r\n%2\r\n\r\n"
                          "Was bis dahin geändert wurde, bleibt geändert:\r\n%3")
        .arg(pfad, grund, Bericht(z, mit_Zeilen));
}

// The rows could not be stored: nothing was changed, neither rows nor files.
QString Nichts_gespeichert(const QString& grund, int zeilen, int dateien)
{
    return QStringLiteral("Die Änderungen konnten nicht im Fundus gespeichert werden:\r\n%1\r\n\r\n"
                          "Es wurde nichts geändert, weder im Fundus noch in den \".RGT-Files\".\r\n"
                          "Zu ändern gewesen wären: Zeilen im Fundus: %2, \".RGT-Files\": %3")
        .arg(grund)
        .arg(zeilen)
        .arg(dateien);
}

// The paths, one a line, at most kGenannt of them.
QString Pfadliste(const QStringList& pfade)
{
    QStringList zeilen = pfade.mid(0, kGenannt);
    if (pfade.size() > kGenannt)
        zeilen << QStringLiteral("… und %1 weitere").arg(pfade.size() - kGenannt);
    return zeilen.join(QStringLiteral("\r\n"));
}

// The key under which the rows that name one file meet: the file itself where it is there,
// so that two spellings of one path count as one file.
QString Dateischluessel(const QString& pfad)
{
    const QFileInfo info(pfad);
    const QString echt = info.canonicalFilePath();
    if (!echt.isEmpty())
        return echt;
    return pfad.isEmpty() ? QString() : QDir::cleanPath(info.absoluteFilePath());
}

// One file and the rows that name it, in the order of the walk.
struct Datei {
    QString pfad;             // as its first row names it
    std::vector<int> zeilen;  // indexes into the rows read
    bool lesbar = false;      // the file is there and has a tag field
    QString tags;             // its tag list as read
    QByteArray feld;          // its field's bytes as read
    QString neu;              // the tag list it gets
    bool schreiben = false;   // its field's bytes change
};

// One archive row as the run read it, and what it becomes.
struct Zeile {
    QVariant id;
    QString pfad;
    QString af1;
    QString neu;
    bool aendern = false;
    int datei = -1;
};

// Groups the rows by the file they name, in the order of their first rows.
std::vector<Datei> Nach_Dateien(std::vector<Zeile>& zeilen)
{
    std::vector<Datei> dateien;
    QHash<QString, int> index;
    for (int i = 0; i < int(zeilen.size()); ++i) {
        const QString schluessel = Dateischluessel(zeilen[i].pfad);
        auto it = index.find(schluessel);
        if (it == index.end()) {
            it = index.insert(schluessel, int(dateien.size()));
            dateien.emplace_back();
            dateien.back().pfad = zeilen[i].pfad;
        }
        zeilen[i].datei = *it;
        dateien[*it].zeilen.push_back(i);
    }
    return dateien;
}

// Reads the file's tags once for all its rows; no file or no field: counted, and it stays unread.
// A file that is there but cannot be read throws.
void Datei_lesen(Datei& d, Zaehler& z)
{
    bool gefunden = false;
    try {
        d.tags = globl::RGT_Tags_lesen(d.pfad, &gefunden);
    } catch (const platform::Error&) {
        if (QFileInfo(d.pfad).isFile())
            throw;
        ++z.fehlend;
        return;
    }
    if (!gefunden) {
        ++z.ohne_Feld;
        return;
    }
    d.lesbar = true;
    d.feld = globl::RGT_Feld_gelesen();
}

// Reads the file again just before its write (the writer takes the head and tail of that read)
// and writes its new tag list; the reason when the file changed meanwhile or the write failed.
QString Datei_schreiben(const Datei& d, Zaehler& z)
{
    bool gefunden = false;
    try {
        globl::RGT_Tags_lesen(d.pfad, &gefunden);
    } catch (const platform::Error& fehler) {
        return fehler.text();
    }
    if (!gefunden || globl::RGT_Feld_gelesen() != d.feld)
        return QStringLiteral("Die Tags wurden nicht in \"%1\" geschrieben: Die Datei wurde seit dem Lesen verändert.")
            .arg(d.pfad);
    QString fehler;
    bool geaendert = false;
    if (!globl::RGT_Tags_schreiben(d.pfad, d.neu, &fehler, &geaendert))
        return fehler;
    if (geaendert)
        ++z.dateien;
    return QString();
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

// What a file and each of its rows become. The rows meet the file one after the other, each
// with the file's list as the rows before it left it. Both ways, every row then gets the file's
// final list, the union of all: a second run right after finds nothing to do.
void Datei_abgleichen(int richtung, int erhalten, Datei& d, std::vector<Zeile>& zeilen)
{
    QString datei = d.tags;
    for (const int i : d.zeilen) {
        Zeile& z = zeilen[i];
        if (z.af1 == datei)
            continue;
        const Ziel ziel = Abgleich_Ziel(richtung, erhalten, z.af1, datei);
        if (ziel.zeile_aendern && richtung == 1) {
            z.neu = ziel.zeile;
            z.aendern = true;
        }
        if (ziel.datei_aendern)
            datei = ziel.datei;
    }
    if (richtung == 3) {
        const QString alle = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(datei));
        for (const int i : d.zeilen) {
            Zeile& z = zeilen[i];
            z.aendern = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(z.af1)) != alle;
            z.neu = alle;
        }
    }
    d.neu = datei;
    d.schreiben = datei != d.tags && globl::RGT_Feldbytes(datei) != d.feld;
}

// After the file dateien[ab] failed: its rows and those of the files after it get back what
// they held, so that each file and its rows stay alike. Returns what the message adds.
QString Zeilen_zuruecksetzen(platform::Connection& verbindung, const std::vector<Zeile>& zeilen,
                             const std::vector<Datei>& dateien, const std::vector<char>& gespeichert, std::size_t ab,
                             Zaehler& z)
{
    std::vector<int> zurueck;
    for (std::size_t k = ab; k < dateien.size(); ++k)
        for (const int i : dateien[k].zeilen)
            if (gespeichert[i])
                zurueck.push_back(i);
    if (zurueck.empty())
        return QString();
    int zurueckgesetzt = 0;
    QString fehlertext;
    try {
        platform::CommitWhatRan transaktion(verbindung);
        try {
            for (const int i : zurueck) {
                verbindung.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = :alt WHERE PLId = :PLId AND AF1 = :neu"),
                                {{QStringLiteral("alt"), zeilen[i].af1},
                                 {QStringLiteral("PLId"), zeilen[i].id},
                                 {QStringLiteral("neu"), zeilen[i].neu}});
                ++zurueckgesetzt;
            }
        } catch (const platform::Error& fehler) {
            fehlertext = fehler.text();
        }
        // What ran before a failure is kept.
        transaktion.commit();
    } catch (const platform::Error& fehler) {
        fehlertext = fehler.text();
        zurueckgesetzt = 0;
    }
    z.zeilen -= zurueckgesetzt;
    QString text = QStringLiteral("\r\n\r\nZeilen im Fundus, deren \".RGT-File\" nicht mehr geschrieben wurde, "
                                  "haben ihre bisherigen Tags zurückerhalten: %1")
                       .arg(zurueckgesetzt);
    if (zurueckgesetzt < int(zurueck.size())) {
        QStringList pfade;
        for (std::size_t j = zurueckgesetzt; j < zurueck.size(); ++j) {
            const QString& pfad = dateien[zeilen[zurueck[j]].datei].pfad;
            if (!pfade.contains(pfad))
                pfade << pfad;
        }
        text += QStringLiteral("\r\n\r\n%1 Zeilen im Fundus konnten nicht zurückgesetzt werden (%2).\r\n"
                               "Sie tragen die neuen Tags, ihre \".RGT-Files\" die alten:\r\n%3")
                    .arg(int(zurueck.size()) - zurueckgesetzt)
                    .arg(fehlertext, Pfadliste(pfade));
    }
    return text;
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
    platform::Connection& verbindung = *F->ZConnection1;
    Zaehler z;
    QString abbruch;
    {
        Lauf_beginnen();
        const auto ende = qScopeGuard([this] { Lauf_beenden(); });
        try {
            // Every row of the archive, whatever the grid shows, read whole before anything is written.
            std::vector<Zeile> zeilen;
            {
                platform::Cursor c(verbindung, QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab "));
                while (c.next()) {
                    Zeile& zeile = zeilen.emplace_back();
                    zeile.id = c.value(0);
                    zeile.pfad = globl::Pfad_umsetzen(c.text(1));
                    zeile.af1 = c.text(2);
                }
            }
            std::vector<Datei> dateien = Nach_Dateien(zeilen);

            // Each file read once, and what it and its rows become.
            platform::setProgressRange(ProgressBar2, int(zeilen.size()) - 5);
            ProgressBar2->setValue(0);
            int n = 0;
            for (Datei& d : dateien) {
                QString pfad = d.pfad;
                try {
                    Datei_lesen(d, z);
                } catch (const platform::Error& fehler) {
                    throw platform::Error(Abbruchtext(pfad, fehler.text(), z, true));
                }
                if (d.lesbar) {
                    Datei_abgleichen(richtung, erhalten, d, zeilen);
                    // A file that cannot be written leaves its rows alone too.
                    if (d.schreiben && platform::isMarkedReadOnly(d.pfad)) {
                        ++z.schreibgeschuetzt;
                        d.schreiben = false;
                        for (const int i : d.zeilen)
                            zeilen[i].aendern = false;
                    }
                }
                const int vorher = n;
                n += int(d.zeilen.size());
                if (n / kSchritt != vorher / kSchritt)
                    platform::showProgress(ProgressBar2, n);
            }
            int zu_aendern = 0;
            for (const Zeile& zeile : zeilen)
                zu_aendern += zeile.aendern ? 1 : 0;
            int zu_schreiben = 0;
            for (const Datei& d : dateien)
                zu_schreiben += d.schreiben ? 1 : 0;

            // The rows first, all or none of them, together with the clean-up of the tag column.
            // Only rows that are stored have their files written.
            std::vector<char> gespeichert(zeilen.size(), 0);
            try {
                platform::CommitWhatRan transaktion(verbindung);
                verbindung.exec(QStringLiteral("SAVEPOINT Tagabgleich"));
                try {
                    for (std::size_t i = 0; i < zeilen.size(); ++i) {
                        if (!zeilen[i].aendern)
                            continue;
                        gespeichert[i] = verbindung.exec(
                                             QStringLiteral("UPDATE PL_Tab  SET AF1 =  :AF1 Where  PLId = :PLId"),
                                             {{QStringLiteral("AF1"), zeilen[i].neu}, {QStringLiteral("PLId"), zeilen[i].id}})
                            > 0;
                    }
                    // The grid is loaded once, below, with all rows.
                    globl::AF1_Trennzeichen_bereinigen(verbindung, nullptr);
                    verbindung.exec(QStringLiteral("RELEASE Tagabgleich"));
                } catch (const platform::Error&) {
                    try {
                        verbindung.exec(QStringLiteral("ROLLBACK TO Tagabgleich"));
                        verbindung.exec(QStringLiteral("RELEASE Tagabgleich"));
                    } catch (const platform::Error&) {
                        // SQLite has rolled back the whole transaction already.
                    }
                    throw;
                }
                transaktion.commit();
            } catch (const platform::Error& fehler) {
                throw platform::Error(Nichts_gespeichert(fehler.text(), zu_aendern, zu_schreiben) + QStringLiteral("\r\n\r\n")
                                      + Bericht(Zaehler{0, 0, z.fehlend, z.ohne_Feld, z.schreibgeschuetzt}, true));
            }
            for (const char g : gespeichert)
                z.zeilen += g;

            // Then the files, each written once with what all its rows left in it.
            platform::setProgressRange(ProgressBar2, zu_schreiben - 5);
            ProgressBar2->setValue(0);
            int geschrieben = 0;
            for (std::size_t k = 0; k < dateien.size(); ++k) {
                const Datei& d = dateien[k];
                if (!d.schreiben)
                    continue;
                const QString grund = Datei_schreiben(d, z);
                if (!grund.isEmpty()) {
                    const QString zurueck = Zeilen_zuruecksetzen(verbindung, zeilen, dateien, gespeichert, k, z);
                    abbruch = Abbruchtext(d.pfad, grund, z, true) + zurueck;
                    break;
                }
                if (++geschrieben % kSchritt == 0)
                    platform::showProgress(ProgressBar2, geschrieben);
            }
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
    platform::ShowMessage(QStringLiteral("Der Abgleich von Kürzeln und Tags ist beendet.\r\n\r\n") + Bericht(z, true));
}

QString TF_TagManip::Tags_der_Dateien_loeschen(const QStringList& pfade)
{
    Zaehler z;
    Lauf_beginnen();
    const auto ende = qScopeGuard([this] { Lauf_beenden(); });
    platform::setProgressRange(ProgressBar2, int(pfade.size()) - 5);
    ProgressBar2->setValue(0);
    // A file named by several rows is emptied, and counted, once.
    QSet<QString> gesehen;
    QString pfad;
    try {
        int n = 0;
        for (const QString& roh : pfade) {
            ++n;
            pfad = globl::Pfad_umsetzen(roh);
            if (!gesehen.contains(Dateischluessel(pfad))) {
                gesehen.insert(Dateischluessel(pfad));
                Datei d;
                d.pfad = pfad;
                Datei_lesen(d, z);
                // A field that holds no tags stays as it is.
                if (d.lesbar && !d.tags.isEmpty()) {
                    if (platform::isMarkedReadOnly(pfad)) {
                        ++z.schreibgeschuetzt;
                    } else {
                        const QString grund = Datei_schreiben(d, z);
                        if (!grund.isEmpty())
                            throw platform::Error(grund);
                    }
                }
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
    // The paths of the shown rows, all read before the first file is touched; the grid's current
    // row is the last one afterwards.
    QStringList pfade;
    {
        platform::Dataset& q = *F->ZQuery1;
        q.disableControls();
        const auto weiter = qScopeGuard([&q] { q.enableControls(); });
        const int spalte = q.fieldIndex(QStringLiteral("APfad"));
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
    QStringList pfade;
    {
        platform::Cursor c(*F->ZConnection1, QStringLiteral("SELECT APfad FROM PL_Tab "));
        while (c.next())
            pfade << c.text(0);
    }
    platform::ShowMessage(Tags_der_Dateien_loeschen(pfade));
}
