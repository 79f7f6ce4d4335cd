// Tag editing and hand-over on an archive of 50,000 rows: one tag added to all
// 50,000 shown rows (the button with the guard's two questions answered), and
// 2,500 shown rows handed to the playlist (the button with the count question
// answered). Each against the same statements run by the sqlite3 C API in one
// transaction on a copy of the same file, ending with one SELECT of what the
// grid shows. Medians of several runs; same machine, same run.
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "editor/Key2.h"
#include "editor/playlist_zeilen.h"
#include "platform/database.h"
#include "tests/support/program_fixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

using benchsupport::CDatabase;
using benchsupport::CStatement;

namespace {

constexpr int ArchivZeilen = 50000;
constexpr int Uebergabe = 2500; // rows tagged "|bench|": the view handed to the playlist
constexpr int Durchlaeufe = 5;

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

// The statements of adding a tag to the shown rows, the grid's view of them read at the end.
void grundlinieKuerzel(CDatabase& db)
{
    db.exec("BEGIN");
    QString ids = QStringLiteral("[99999998999");
    {
        CStatement q(db, "SELECT PLId FROM PL_Tab ORDER BY UPPER(ATitel)");
        while (q.step())
            ids += QLatin1Char(',') + QString::number(q.int64(0));
    }
    ids += QLatin1Char(']');
    CStatement anhaengen(db, "UPDATE PL_Tab  SET AF1 = AF1 || ?1 Where PLId in (SELECT value FROM json_each(?2))");
    anhaengen.bind(1, QStringLiteral("||neu|| ")).bind(2, ids).run();
    for (const char* s : {"UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| |' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| ' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  ' |' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|' , '' )  Where AF1 = '|' "})
        db.exec(s);
    CStatement zeigen(db, "SELECT * FROM PL_Tab WHERE PLId in (SELECT value FROM json_each(?1))");
    zeigen.bind(1, ids);
    qint64 n = 0;
    while (zeigen.step())
        n += zeigen.int64(0);
    db.exec("COMMIT");
}

// The statements of handing the shown rows to the playlist, the playlist grid read at the end.
void grundliniePlaylist(CDatabase& db)
{
    db.exec("BEGIN");
    CStatement einfuegen(db, "INSERT INTO PL1 (BSort, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '')");
    CStatement q(db, "SELECT ATitel, APfad, AReg, AOpen FROM PL_Tab WHERE AF1 like '%|bench|%' ORDER BY UPPER(ATitel)");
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
    db.exec("UPDATE PL1 SET XX3 = 'XX3_PL1_' || BTITEL || BLaufw || BPFAD || BRegBk || BFileName || BREG || BOPEN");
    db.exec("Delete from PL1      Where PL1_Id NOT IN ( Select Min(PL1_Id) from PL1     Group by XX3 )");
    CStatement zeigen(db, "SELECT * FROM PL1 ORDER BY BSORT");
    while (zeigen.step()) {
    }
    db.exec("COMMIT");
}

} // namespace

int main(int argc, char* argv[])
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);

    testsupport::ProgramFixture program;
    archivAnlegen(program.databasePath());
    const QString kopie = program.path(QStringLiteral("grundlinie.sqlite"));
    if (!QFile::copy(program.databasePath(), kopie))
        return 1;
    if (!program.openArchive()) {
        std::fprintf(stderr, "the database did not open: %s\n", qPrintable(program.dialogs.errors().join("\n")));
        return 1;
    }
    TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
    platform::Connection& c = *f->ZConnection1;
    CDatabase grund(kopie);

    // One tag to all 50,000 shown rows.
    const double kuerzel = benchsupport::medianMs(
        Durchlaeufe,
        [&] {
            c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = '|pop|rock|'"));
            f->DB_Alle_zeigen_Sort_Titel(1);
            f->Ed_sel_5->setText(QStringLiteral("neu"));
            program.dialogs.clear();
            program.dialogs.answerYes();
            program.dialogs.answerYes();
        },
        [&] { f->BT_Eingabe_in_Selektion->click(); });
    if (!program.dialogs.errors().isEmpty() || f->ZQuery1->recordCount() != ArchivZeilen
        || f->ZQuery1->field(QStringLiteral("AF1")) != QStringLiteral("|pop|rock|neu|")) {
        std::fprintf(stderr, "adding the tag failed: %s\n", qPrintable(program.dialogs.errors().join("\n")));
        return 1;
    }
    const double kuerzelGrund = benchsupport::medianMs(
        Durchlaeufe, [&] { grund.exec("UPDATE PL_Tab SET AF1 = '|pop|rock|'"); }, [&] { grundlinieKuerzel(grund); });
    benchsupport::report("add one tag to 50,000 shown rows", kuerzel, kuerzelGrund);

    // 2,500 shown rows to the playlist.
    c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = '|pop|'"));
    c.exec(QStringLiteral("UPDATE PL_Tab SET AF1 = '|bench|pop|' WHERE PLId % :n = 1"), {{QStringLiteral("n"), ArchivZeilen / Uebergabe}});
    grund.exec("UPDATE PL_Tab SET AF1 = '|pop|'");
    grund.exec("UPDATE PL_Tab SET AF1 = '|bench|pop|' WHERE PLId % 20 = 1");
    const double playlist = benchsupport::medianMs(
        Durchlaeufe,
        [&] {
            c.exec(QStringLiteral("DELETE FROM PL1"));
            FKey2->PL1_sortieren_b(1);
            Key2::Sortierzaehler = 0;
            f->Suchen_in_AF1_Fundus(QStringLiteral("|bench|"));
            program.dialogs.clear();
            program.dialogs.answerYes();
        },
        [&] { f->Bt_Alle_Sel_an_PL1->click(); });
    if (!program.dialogs.errors().isEmpty() || FKey2->ZQuery2->recordCount() != Uebergabe) {
        std::fprintf(stderr, "the hand-over failed: %d rows; %s\n", FKey2->ZQuery2->recordCount(),
                     qPrintable(program.dialogs.errors().join("\n")));
        return 1;
    }
    const double playlistGrund = benchsupport::medianMs(
        Durchlaeufe, [&] { grund.exec("DELETE FROM PL1"); }, [&] { grundliniePlaylist(grund); });
    benchsupport::report("hand 2,500 shown rows to the playlist", playlist, playlistGrund);
    std::printf("aim: ratios within 2\n");
    return 0;
}
