// Tag editing and hand-over on an archive of 50,000 rows: one tag added to all
// 50,000 shown rows (the button with the guard's two questions answered), and
// 2,500 shown rows handed to the playlist (the button with the count question
// answered). Each against the same end state reached with the sqlite3 C API in one
// transaction on a copy of the file as the program has it open: the baseline starts,
// as the program does, from the keys of the shown rows that the grid holds, and ends
// with what the grid shows (the ordered keys and the first screen of rows); before
// either it counts all archive rows, as the guard in front of both does. Program and
// baseline take turns; the end states are compared. Painting is left out of both
// timed spans: the baseline shows nothing, so the program's windows do not paint
// while it is timed, and paint afterwards, untimed.
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

using benchsupport::CDatabase;
using benchsupport::CStatement;

namespace {

constexpr int ArchivZeilen = 50000;

// The program's windows paint nothing while a run is timed; afterwards they paint what changed.
void malen(bool erlaubt)
{
    for (QWidget* fenster : {static_cast<QWidget*>(FKey2), static_cast<QWidget*>(Form_Playlist_Fundus)})
        if (fenster)
            fenster->setUpdatesEnabled(erlaubt);
    if (erlaubt)
        QCoreApplication::processEvents();
}
constexpr int Uebergabe = 2500; // rows tagged "|bench|": the view handed to the playlist

void archivAnlegen(const QString& datei)
{
    testsupport::makeDatabase(datei);
    CDatabase db(datei);
    db.exec("BEGIN");
    CStatement a(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, '', '', '240101_1200', '')");
    for (int i = 0; i < ArchivZeilen; ++i) {
        benchsupport::bindArchiveRow(a, i, ArchivZeilen, 5)
            .bind(5, i % (ArchivZeilen / Uebergabe) == 0 ? QStringLiteral("|bench|pop|")
                                                         : QStringLiteral("|pop|rock|ballade %1|").arg(i % 50));
        a.run();
    }
    db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || ATitel || APfad || AReg || AOpen");
    db.exec("COMMIT");
}

// The ids of the shown rows in view order, as the program's grid holds them.
std::vector<qint64> gezeigteIds(CDatabase& db, const char* ansicht)
{
    std::vector<qint64> ids;
    CStatement q(db, ansicht);
    while (q.step())
        ids.push_back(q.int64(0));
    return ids;
}

QString idListe(const std::vector<qint64>& ids)
{
    QString liste = QStringLiteral("[99999998999");
    for (const qint64 id : ids)
        liste += QLatin1Char(',') + QString::number(id);
    return liste + QLatin1Char(']');
}

// The guard's count of all archive rows (as before the hand-over), the statements of adding
// a tag to the shown rows, then what the grid shows of them.
void grundlinieKuerzel(CDatabase& db, const std::vector<qint64>& gezeigt)
{
    static volatile qint64 alle;
    alle = benchsupport::scalar(db, "SELECT COUNT(*) FROM PL_Tab");
    db.exec("BEGIN");
    const QString ids = idListe(gezeigt);
    CStatement anhaengen(db, "UPDATE PL_Tab  SET AF1 = AF1 || ?1 Where PLId in (SELECT value FROM json_each(?2))");
    anhaengen.bind(1, QStringLiteral("|neu| ")).bind(2, ids).run();
    for (const char* s : {"UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| |' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| ' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  ' |' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|' , '' )  Where AF1 = '|' "})
        db.exec(s);
    // The grid over the same rows: their keys, then the first screen.
    CStatement schluessel(db, "SELECT PLId FROM PL_Tab WHERE PLId in (SELECT value FROM json_each(?1))");
    schluessel.bind(1, ids);
    std::vector<qint64> keys;
    while (schluessel.step())
        keys.push_back(schluessel.int64(0));
    CStatement zeile(db, "SELECT * FROM PL_Tab WHERE PLId = ?1");
    qint64 n = 0;
    for (std::size_t i = 0; i < keys.size() && i < 40; ++i) {
        zeile.bind(1, keys[i]);
        if (zeile.step())
            n += zeile.text(1).size();
        zeile.reset();
    }
    static volatile qint64 senke;
    senke = n;
    db.exec("COMMIT");
}

// The guard's count of all archive rows (the window shows it beside the number of shown rows
// and asks about acting on all rows when both are equal); then the shown rows read by the keys
// the grid holds, in view order, handed to PL1 as the program does; the keys and duplicates of
// PL1, and the playlist grid read at the end.
void grundliniePlaylist(CDatabase& db, const std::vector<qint64>& gezeigt)
{
    static volatile qint64 alle;
    alle = benchsupport::scalar(db, "SELECT COUNT(*) FROM PL_Tab");
    db.exec("BEGIN");
    {
        CStatement einfuegen(db, "INSERT INTO PL1 (BSort, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '')");
        CStatement q(db, "SELECT ATitel, APfad, AReg, AOpen FROM json_each(?1) AS j JOIN PL_Tab ON PLId = j.value "
                         "ORDER BY j.key");
        q.bind(1, idListe(gezeigt).replace(QStringLiteral("[99999998999,"), QStringLiteral("[")));
        int nr = 0;
        while (q.step()) {
            const playlist::Pfadteile t = playlist::Playlistpfad_aufspalten(q.text(1));
            einfuegen.bind(1, playlist::String_5_Zeichen(QString::number(++nr)))
                .bind(2, q.text(0))
                .bind(3, t.Laufw)
                .bind(4, t.Pfad)
                .bind(5, t.RegBk)
                .bind(6, t.FileName)
                .bind(7, q.text(2))
                .bind(8, q.text(3));
            einfuegen.run();
        }
    }
    db.exec("UPDATE PL1 SET XX3 = 'XX3_PL1_' || BTITEL || BLaufw || BPFAD || BRegBk || BFileName || BREG || BOPEN");
    db.exec("Delete from PL1      Where PL1_Id NOT IN ( Select Min(PL1_Id) from PL1     Group by XX3 )");
    benchsupport::gridShown(db, "SELECT PL1_Id FROM PL1 ORDER BY BSORT", "SELECT * FROM PL1 WHERE PL1_Id = ?1");
    db.exec("COMMIT");
}

} // namespace

int main(int argc, char* argv[])
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);
    benchsupport::quietQtMessages();

    testsupport::ProgramFixture program;
    archivAnlegen(program.databasePath());
    // The windows as a user has them: the welcome panel agreed to (it no longer covers the
    // playlist grid), then "Keine Playliste laden".
    bool offen = program.start();
    if (offen) {
        FKey2->Bt_Start_Einverstanden->click();
        FKey2->Bt_PlayList_keine_laden->click();
        offen = Form_Playlist_Fundus && Form_Playlist_Fundus->ZConnection1->isOpen();
    }
    if (!offen) {
        std::fprintf(stderr, "the database did not open: %s\n", qPrintable(program.dialogs.errors().join("\n")));
        return 1;
    }
    TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
    platform::Connection& c = *f->ZConnection1;
    // The baseline works on the file as the program has it once open (its start adds the
    // late columns and compacts the file), so that both update rows of the same make-up.
    const QString kopie = program.path(QStringLiteral("grundlinie.sqlite"));
    if (!QFile::copy(program.databasePath(), kopie))
        return 1;
    CDatabase grund(kopie);

    const char* const alleNachTitel = "SELECT PLId FROM PL_Tab ORDER BY UPPER(ATitel) ASC";
    const char* const tagsDerZeilen = "SELECT PLId, AF1 FROM PL_Tab ORDER BY PLId";

    // One tag to all 50,000 shown rows.
    std::vector<qint64> gezeigt;
    const benchsupport::Comparison kuerzel = benchsupport::alternate(
        benchsupport::rounds(),
        {[&] {
             c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = '|pop|rock|'"));
             f->DB_Alle_zeigen_Sort_Titel(1);
             f->Ed_sel_5->setText(QStringLiteral("neu"));
             program.dialogs.clear();
             program.dialogs.answerYes();
             program.dialogs.answerYes();
             QCoreApplication::processEvents();
             malen(false);
         },
         [&] { f->BT_Eingabe_in_Selektion->click(); }},
        {[&] {
             grund.exec("UPDATE PL_Tab SET AF1 = '|pop|rock|'");
             gezeigt = gezeigteIds(grund, alleNachTitel);
             QCoreApplication::processEvents();
         },
         [&] { grundlinieKuerzel(grund, gezeigt); }},
        [&](bool unsere) {
            malen(true);
            return !unsere
                || (program.dialogs.errors().isEmpty() && f->ZQuery1->recordCount() == ArchivZeilen
                    && f->ZQuery1->field(QStringLiteral("AF1")) == QStringLiteral("|pop|rock|neu|"));
        });
    if (benchsupport::dump(program.databasePath(), tagsDerZeilen) != benchsupport::dump(kopie, tagsDerZeilen)) {
        std::fprintf(stderr, "adding the tag: the end states differ\n");
        return 1;
    }
    benchsupport::report("add one tag to 50,000 shown rows", kuerzel, 1.3);

    // 2,500 shown rows to the playlist.
    c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = '|pop|'"));
    c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = '|bench|pop|' WHERE PLId % :n = 1"), {{QStringLiteral("n"), ArchivZeilen / Uebergabe}});
    grund.exec("UPDATE PL_Tab SET AF1 = '|pop|'");
    grund.exec("UPDATE PL_Tab SET AF1 = '|bench|pop|' WHERE PLId % 20 = 1");
    const std::vector<qint64> gesucht =
        gezeigteIds(grund, "SELECT PLId FROM PL_Tab WHERE AF1 like '%|bench|%' ORDER BY UPPER(ATitel)");
    const benchsupport::Comparison playlist = benchsupport::alternate(
        benchsupport::rounds(),
        {[&] {
             c.exec(QStringLiteral("DELETE FROM PL1"));
             FKey2->PL1_sortieren_b(1);
             Key2::Sortierzaehler = 0;
             f->Suchen_in_AF1_Fundus(QStringLiteral("|bench|"));
             program.dialogs.clear();
             program.dialogs.answerYes();
             // The emptied playlist grid lays itself out and paints before the click, as it
             // has long done when a user clicks.
             for (int i = 0; i < 3; ++i)
                 QCoreApplication::processEvents();
             malen(false);
         },
         [&] { f->Bt_Alle_Sel_an_PL1->click(); }},
        {[&] {
             grund.exec("DELETE FROM PL1");
             QCoreApplication::processEvents();
         },
         [&] { grundliniePlaylist(grund, gesucht); }},
        [&](bool unsere) {
            malen(true);
            return !unsere || (program.dialogs.errors().isEmpty() && FKey2->ZQuery2->recordCount() == Uebergabe);
        });
    const char* const playlistZeilen = "SELECT BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3 FROM PL1 ORDER BY BSORT";
    if (benchsupport::dump(program.databasePath(), playlistZeilen) != benchsupport::dump(kopie, playlistZeilen)) {
        std::fprintf(stderr, "the hand-over: the end states differ\n");
        return 1;
    }
    benchsupport::report("hand 2,500 shown rows to the playlist", playlist, 1.3);
    return 0;
}
