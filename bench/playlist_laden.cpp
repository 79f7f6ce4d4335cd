// Loading playlists into PL1 through the main window's buttons, against the same
// end state reached with the sqlite3 C API in the same run (read the files, the
// same inserts, key update, duplicate DELETE, title clean-up, and one read of
// what the grid shows: the ordered keys and the first screen of rows, all in one
// transaction). The end states are compared row by row.
// - one playlist of 2,500 rows ("Playlist laden");
// - all playlists below a folder, 10 and 80 files of 250 rows, and one file of
//   20,000 rows the same way, which 80 files of 250 rows should stay close to.
// The pause after the icon clean-up (800 ms, so that the load's colours can be
// seen) is set to 0 in both: it is waiting, not work.
// Also the save of the 2,500 rows (playlist and both listings) against reading the same rows and
// writing the same bytes.
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "editor/Key2.h"
#include "formats/globl.h"
#include "formats/playlist_zeilen.h"
#include "formats/titel.h"
#include "db/database.h"
#include "files/filesearch.h"
#include "files/textfile.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace benchsupport;

namespace {


// A playlist of n rows; every 50th line repeats an earlier one (a duplicate), every 7th title
// carries an icon suffix that the clean-up takes off.
QByteArray playlistBytes(int n, int datei)
{
    QByteArray b = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n";
    QByteArray vorige;
    for (int i = 0; i < n; ++i) {
        if (i % 50 == 49) {
            b += vorige;
            continue;
        }
        QString titel = QStringLiteral("Song %1 Nummer %2").arg(datei).arg(i);
        if (i % 7 == 0)
            titel += QStringLiteral(".S910");
        const QByteArray zeile = QStringLiteral("%1\tI:/Regs/Ordner %2/Bank %3/%1.RGT\t%4\t%5\r\n")
                                     .arg(titel)
                                     .arg(i % 40)
                                     .arg(i % 17)
                                     .arg(i % 10)
                                     .arg(i % 2 ? QStringLiteral("OFF") : QStringLiteral("SCORE"))
                                     .toUtf8();
        b += zeile;
        vorige = zeile;
    }
    return b;
}

bool schreiben(const QString& datei, const QByteArray& bytes)
{
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ---------------------------------------------------------------- the sqlite3 C API

// The "*.tsv" files below a folder (the case of the extension as it comes) in the order of the
// program's file search: in each folder its files by name, then its subfolders by name. Plain
// POSIX calls; links to folders are not followed.
void tsvDateien(const QByteArray& ordner, QStringList& dateien)
{
    DIR* d = ::opendir(ordner.constData());
    if (!d)
        return;
    std::vector<QByteArray> hier, unter;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        unsigned char art = e->d_type;
        if (art == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            art = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (art == DT_DIR)
            unter.push_back(name);
        else if (art == DT_REG && name.size() > 4 && name.right(4).toLower() == ".tsv")
            hier.push_back(name);
    }
    ::closedir(d);
    std::sort(hier.begin(), hier.end());
    std::sort(unter.begin(), unter.end());
    for (const QByteArray& name : hier)
        dateien << QFile::decodeName(ordner + '/' + name);
    for (const QByteArray& name : unter)
        tsvDateien(ordner + '/' + name, dateien);
}

const char* const kXX3 =
    "UPDATE PL1 SET XX3 = 'XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || "
    "IFNULL(BRegBk, '') || IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, '') WHERE XX3 IS NOT "
    "('XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || IFNULL(BRegBk, '') || "
    "IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, ''))";
const char* const kDoppelte = "Delete from PL1 Where PL1_Id NOT IN ( Select Min(PL1_Id) from PL1 Group by XX3 )";

// The files read into PL1 of the database (its connection is open, as the program's is): plain
// reads and splits, each field trimmed and the title through the tag-character filter as the
// program must, the inserts, keys, duplicates, the icon clean-up of the titles, and what the grid
// shows in the given order.
void grundlinieLaden(CDatabase& db, const QStringList& dateien, const char* ansicht)
{
    db.exec("BEGIN");
    {
        CStatement einfuegen(db, "INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '')");
        std::vector<std::pair<qint64, QString>> gekuerzt; // rows whose title loses its icon suffix
        int zaehler = 0;
        for (const QString& datei : dateien) {
            QFile f(datei);
            if (!f.open(QIODevice::ReadOnly))
                fail(nullptr, "read");
            const QList<QByteArray> zeilen = f.readAll().split('\n');
            for (int i = 1; i < zeilen.size(); ++i) {
                const QList<QByteArray> felder = zeilen.at(i).split('\t');
                if (felder.size() < 4)
                    continue;
                const QString titel = globl::Zeichen_filtern_Kuerzel(QString::fromUtf8(felder.at(0).trimmed()));
                const QString pfad = QString::fromUtf8(felder.at(1).trimmed());
                const QString rest = pfad.mid(3);
                const qsizetype letzter = rest.lastIndexOf(QLatin1Char('/'));
                const qsizetype vorletzter = rest.lastIndexOf(QLatin1Char('/'), letzter - 1);
                einfuegen.bind(1, QStringLiteral("%1").arg(++zaehler, 5, 10, QLatin1Char('0')))
                    .bind(2, titel)
                    .bind(3, pfad.left(3))
                    .bind(4, rest.left(vorletzter + 1))
                    .bind(5, rest.mid(vorletzter + 1, letzter - vorletzter))
                    .bind(6, rest.mid(letzter + 1))
                    .bind(7, QString::fromUtf8(felder.at(2).trimmed()))
                    .bind(8, QString::fromUtf8(felder.at(3).trimmed()));
                einfuegen.run();
                QString ohne = titel::Ikonangabe_entfernen(titel);
                if (ohne != titel)
                    gekuerzt.emplace_back(sqlite3_last_insert_rowid(db.handle()), std::move(ohne));
            }
        }
        db.exec(kXX3);
        db.exec(kDoppelte);
        CStatement titel(db, "UPDATE PL1 SET BTITEL = ?1 WHERE PL1_Id = ?2");
        for (const auto& [id, neu] : gekuerzt) {
            titel.bind(1, neu).bind(2, id);
            titel.run();
        }
        gridShown(db, ansicht, "SELECT * FROM PL1 WHERE PL1_Id = ?1");
    }
    db.exec("COMMIT");
}

// ---------------------------------------------------------------- the program

struct Programm {
    testsupport::ProgramFixture fixture;
    bool ok = false;

    Programm()
    {
        ok = fixture.start();
        if (!ok)
            return;
        FKey2->findChild<QPushButton*>("Bt_Start_Einverstanden")->click();
        FKey2->findChild<QPushButton*>("Bt_PlayList_keine_laden")->click();
        ok = Form_Playlist_Fundus->ZConnection1->isOpen();
    }
    void leeren()
    {
        Form_Playlist_Fundus->ZConnection1->exec(QStringLiteral("Delete from PL1 "));
        Form_Playlist_Fundus->ZConnection1->exec(QStringLiteral("Delete from sqlite_sequence WHERE name = 'PL1'"));
        FKey2->PL1_sortieren_b(1);
        Key2::Sortierzaehler = 0;
        QCoreApplication::processEvents();
    }
    bool fehlerfrei() const
    {
        if (fixture.dialogs.errors().isEmpty() && fixture.dialogs.unexpected().isEmpty())
            return true;
        std::fprintf(stderr, "%s\n", qPrintable((fixture.dialogs.errors() + fixture.dialogs.unexpected()).join("\n")));
        return false;
    }
    // "Playlist laden" with the file, until the grid is painted: what comes before, and the load.
    Side laden(const QString& datei)
    {
        return {[this, datei] {
                    leeren();
                    fixture.dialogs.answerOpenFile(datei);
                },
                [] {
                    FKey2->findChild<QPushButton*>("Bt_Playlist_laden")->click();
                    QCoreApplication::processEvents();
                }};
    }
    // "All playlists below a folder": the listing, then reading them in, until the grid is painted.
    Side alleLaden(const QString& ordner)
    {
        return {[this, ordner] {
                    leeren();
                    fixture.dialogs.answerFolder(ordner);
                    fixture.dialogs.answerYes();
                },
                [] {
                    FKey2->findChild<QPushButton*>("Bt_PlayList_alle_laden")->click();
                    FKey2->findChild<QPushButton*>("Bt_rgt_einladen")->click();
                    QCoreApplication::processEvents();
                }};
    }
};

// Program and baseline in turns; checks that both end states hold the same rows.
// dateien: the files the baseline reads, found in its timed run as the program finds them in its own.
bool vergleichen(Programm& p, const Side& unser, const std::function<QStringList()>& dateien, const char* ansicht,
                 const QString& ordner, Comparison& c)
{
    const QString datenbank = ordner + QStringLiteral("/grundlinie.sqlite");
    bool fehlerfrei = true;
    std::unique_ptr<CDatabase> db; // opened before the timed run, as the program's connection is
    c = alternate(rounds(), unser,
                  {[&] {
                       db.reset();
                       testsupport::makeDatabase(datenbank);
                       db = std::make_unique<CDatabase>(datenbank);
                   },
                   [&] { grundlinieLaden(*db, dateien(), ansicht); }},
                  [&](bool unsere) {
                      if (unsere && !p.fehlerfrei())
                          fehlerfrei = false;
                      return true;
                  });
    const char* alle = "SELECT BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3 FROM PL1 ORDER BY PL1_Id";
    if (!fehlerfrei || dump(p.fixture.databasePath(), alle) != dump(datenbank, alle)) {
        std::fprintf(stderr, "the end states differ\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);
    quietQtMessages();

    Programm p;
    if (!p.ok || Key2::Ikonangabe_Pause_ms != 0) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    QTemporaryDir ordner;
    const QString wurzel = ordner.path();

    // One playlist of 2,500 rows.
    const QString eine = wurzel + QStringLiteral("/eine/Quelle.tsv");
    QDir().mkpath(wurzel + QStringLiteral("/eine"));
    if (!schreiben(eine, playlistBytes(2500, 0)))
        return 1;
    Comparison v;
    if (!vergleichen(p, p.laden(eine), [&] { return QStringList{eine}; }, "SELECT PL1_Id FROM PL1 ORDER BY UPPER(BSORT) ASC",
                     wurzel, v))
        return 1;
    report("load of a 2,500-row playlist (pause excluded)", v, 1.5);

    // All playlists below a folder.
    auto baum = [&](const QString& name, int dateien, int zeilen) {
        QStringList liste;
        for (int d = 0; d < dateien; ++d) {
            const QString unter = QStringLiteral("%1/%2/Teil %3").arg(wurzel, name).arg(d % 4);
            QDir().mkpath(unter);
            const QString datei = QStringLiteral("%1/Liste %2.tsv").arg(unter).arg(d, 3, 10, QLatin1Char('0'));
            if (!schreiben(datei, playlistBytes(zeilen, d)))
                return QStringList();
            liste << datei;
        }
        return liste;
    };
    const char* nachTitel = "SELECT PL1_Id FROM PL1 ORDER BY UPPER(BTITEL) ASC";
    double achtzig = -1, eineGrosse = -1;
    for (const auto& [dateien, zeilen] : {std::pair{10, 250}, std::pair{80, 250}, std::pair{1, 20000}}) {
        const QString name = QStringLiteral("alle_%1x%2").arg(dateien).arg(zeilen);
        const QStringList liste = baum(name, dateien, zeilen);
        if (liste.isEmpty())
            return 1;
        // The program reads them in the order its file search gives; so does the baseline, which
        // lists the tree itself as the program does.
        Comparison a;
        const QString baumOrdner = wurzel + QLatin1Char('/') + name;
        const auto auflisten = [&] {
            QStringList gefunden;
            tsvDateien(QFile::encodeName(baumOrdner), gefunden);
            return gefunden;
        };
        if (auflisten() != platform::findFiles(baumOrdner, {QStringLiteral("*.tsv")}, true).files) {
            std::fprintf(stderr, "the baseline lists the files in another order than the program\n");
            return 1;
        }
        if (!vergleichen(p, p.alleLaden(baumOrdner), auflisten, nachTitel, wurzel, a))
            return 1;
        const QByteArray was = QStringLiteral("all playlists below a folder, %1 file%2 of %3 rows")
                                   .arg(dateien)
                                   .arg(dateien == 1 ? "" : "s")
                                   .arg(zeilen)
                                   .toUtf8();
        report(was.constData(), a, 1.3);
        if (dateien == 80)
            achtzig = Comparison::median(a.ours);
        if (dateien == 1)
            eineGrosse = Comparison::median(a.ours);
    }
    std::printf("%-60s %.2f (aim <= 1.5%s)\n", "80 files of 250 rows / one file of 20,000 rows, ours:", achtzig / eineGrosse,
                achtzig / eineGrosse <= 1.5 ? "" : ", NOT reached");

    // The save of the 2,500 rows: playlist and both listings. The baseline reads the same rows in the
    // grid's order with one statement, builds the same lines (the line formats are plain text work,
    // shared) and writes the three files with the same durability.
    p.laden(eine).prepare();
    p.laden(eine).run();
    const QString ziel = wurzel + QStringLiteral("/Ziel.tsv");
    FKey2->Playlist_Speichern(QStringLiteral("Ziel.tsv"), ziel, 1, 0);
    const QByteArray gespeichert = testsupport::readFile(ziel);
    // Open and warm before the timed runs, as the program's connection is.
    CDatabase lesen(p.fixture.databasePath());
    (void)scalar(lesen, "SELECT COUNT(*) FROM PL1");
    QList<QByteArray> grundlinie;
    const auto zeilen = [](const QStringList& liste) {
        QByteArray b;
        for (const QString& zeile : liste)
            b += platform::textToBytes(zeile) + "\r\n";
        return b;
    };
    const Comparison speichern = alternate(
        rounds(), {{}, [&] { FKey2->Playlist_Speichern(QStringLiteral("Ziel.tsv"), ziel, 1, 0); }},
        {{},
         [&] {
             const QStringList kopf = playlist::Listenkopf(playlist::Zeitstempel_Playlist(QDateTime::currentDateTime()),
                                                           QStringLiteral("Ziel.tsv"));
             QStringList datei{playlist::Kopfzeile};
             QStringList lang = kopf;
             QStringList kurz = kopf;
             kurz << QString();
             CStatement s(lesen, "SELECT BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN FROM PL1 ORDER BY BSORT");
             int i = 0;
             while (s.step()) {
                 const QString titel = s.text(0);
                 const QString voll = playlist::Pfad_zusammenfassen(s.text(1), s.text(2), s.text(3), s.text(4));
                 datei << playlist::Playlistzeile(titel, voll, s.text(5), s.text(6));
                 const QString nummer = playlist::Nummernzeile(++i, titel);
                 lang << nummer << playlist::Pfadzeile(voll, s.text(5), s.text(6));
                 kurz << nummer;
             }
             grundlinie = {zeilen(datei), zeilen(lang), zeilen(kurz)};
             for (int k = 0; k < grundlinie.size(); ++k)
                 if (!writeDurably(wurzel + QStringLiteral("/plain_%1.txt").arg(k), grundlinie.at(k)))
                     std::exit(1);
         }},
        [&](bool unsere) {
            if (unsere)
                return testsupport::readFile(ziel) == gespeichert;
            return grundlinie.value(0) == gespeichert
                && grundlinie.value(1).size() == testsupport::readFile(playlist::Langliste_Datei(ziel)).size()
                && grundlinie.value(2).size() == testsupport::readFile(playlist::Kurzliste_Datei(ziel)).size();
        });
    report("save of the 2,500 rows with both listings", speichern, 1.5);
    return p.fehlerfrei() ? 0 : 1;
}
