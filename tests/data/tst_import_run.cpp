// The import run on a scratch database, without a window: titles from file names, a few thousand
// files with their progress and the removal of files the archive holds already, a file whose row
// cannot be inserted, the paths as the archive keeps them, and a run with nothing to take.
#include "db/database.h"
#include "files/filesearch.h"
#include "runs/globl_import.h"
#include "runs/import.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

using testsupport::column;
using testsupport::rows;

namespace {

// The key the main window's refresh gives every archive row.
void schluesselFuellen(platform::Connection& c)
{
    c.exec(QStringLiteral("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_'||ATitel||APfad||AReg||AOpen"));
}

QString tastaturPfad(const QString& pfad)
{
    return pfad.startsWith(QLatin1Char('/')) ? QStringLiteral("I:") + pfad : pfad;
}

} // namespace

class TstImportRun : public testsupport::ScratchDatabaseTest {
    Q_OBJECT
private slots:
    void titlesFromFileNames_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("titel");
        QTest::newRow("numbering cut") << "I:/Regs/Pop/07 Song Title.RGT" << "Song Title";
        QTest::newRow(".rgt removed anywhere") << "I:/x/my.rgt.songtext.RGT" << "my.songtext";
        QTest::newRow("mixed-case extension stays") << "I:/x/Song.Rgt" << "Song.Rgt";
        QTest::newRow("icon suffix cut") << "I:/x/Song.S910.RGT" << "Song";
        QTest::newRow("characters outside the title set dropped") << "I:/x/Café, Olé!.RGT" << "Caf Ol";
        QTest::newRow("numbering with dot and parentheses") << "I:/x/12. Ave Maria (live).rgt" << "Ave Maria (live)";
        QTest::newRow("nine digits keep three") << "I:/x/123456789.RGT" << "789";
        QTest::newRow("only the file name counts") << "I:/A.rgt/07 B.RGT" << "07 B";
        QTest::newRow("name is only the extension") << "I:/x/.RGT" << "";
    }
    void titlesFromFileNames()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, titel);
        QCOMPARE(globl::RGT_Titel_aus_Pfad(pfad), titel);
    }

    // A tree of a few thousand files, some of which the archive holds already: every file is taken,
    // progress comes after each row, the keys are filled once, and of each file the archive held the
    // old row stays (with its tags); the counts of the result agree with the rows read before and after.
    void importAtSize()
    {
        QTemporaryDir baum;
        const QString w = QDir(baum.path()).absolutePath();
        for (int i = 0; i < 2500; ++i) {
            QFile f(QString("%1/Bank %2/%3 Lied %4.%5").arg(w).arg(i % 40).arg(i % 100, 2, 10, QChar('0')).arg(i).arg(i % 2 ? "RGT" : "rgt"));
            QVERIFY(QDir().mkpath(QFileInfo(f).path()) && f.open(QIODevice::WriteOnly) && f.write("RGT") == 3);
        }
        const platform::FileSearchResult gefunden =
            platform::findFiles(w, {QStringLiteral("*.rgt"), QStringLiteral("*.RGT")}, true);
        QCOMPARE(gefunden.files.size(), 2500);
        // Every 25th file is in the archive already, with tags of its own; one other row too.
        QSet<QString> alt;
        for (int i = 0; i < gefunden.files.size(); i += 25) {
            const QString pfad = tastaturPfad(gefunden.files.at(i));
            alt.insert(pfad);
            testsupport::insertRow(m_file, "PL_Tab", {{"ATitel", globl::RGT_Titel_aus_Pfad(pfad)}, {"APfad", pfad},
                                                      {"AReg", "0"}, {"AOpen", "OFF"}, {"AF1", "|meine|"}});
        }
        testsupport::insertRow(m_file, "PL_Tab", {{"ATitel", "Anders"}, {"APfad", "I:/Anders.RGT"}, {"AReg", "1"}});
        schluesselFuellen(*m_db);
        const QList<QStringList> vorher = rows(m_file, "SELECT PLId, ATitel, APfad, AF1 FROM PL_Tab ORDER BY PLId");

        QList<QPair<int, int>> fortschritt;
        int schluessel = 0;
        const runs::ImportResult r = runs::importRegistrations(
            *m_db, gefunden.files, [&](int done, int total) { fortschritt.append({done, total}); },
            [&] {
                ++schluessel;
                schluesselFuellen(*m_db);
            });

        QVERIFY(r.complete());
        QCOMPARE(r.error, QString());
        QCOMPARE(schluessel, 1);
        QCOMPARE(fortschritt.size(), 2500);
        for (int i = 0; i < fortschritt.size(); ++i)
            QCOMPARE(fortschritt.at(i), qMakePair(i + 1, 2500));
        QCOMPARE(r.before, vorher.size());
        QCOMPARE(r.taken, 2500);
        QCOMPARE(r.entered, 2500);
        QCOMPARE(r.after, vorher.size() + 2500 - alt.size());
        QCOMPARE(r.alreadyThere(), alt.size());

        // The old rows as they were, then one new row for each file the archive did not hold.
        const QList<QStringList> nachher = rows(m_file, "SELECT PLId, ATitel, APfad, AF1 FROM PL_Tab ORDER BY PLId");
        QCOMPARE(nachher.mid(0, vorher.size()), vorher);
        QStringList neuePfade;
        for (const QStringList& z : nachher.mid(vorher.size())) {
            QCOMPARE(z.at(1), globl::RGT_Titel_aus_Pfad(z.at(2)));
            QCOMPARE(z.at(3), QString("|OrigRGT|"));
            neuePfade << z.at(2);
        }
        QStringList erwartet;
        for (const QString& f : gefunden.files)
            if (!alt.contains(tastaturPfad(f)))
                erwartet << tastaturPfad(f);
        QCOMPARE(neuePfade, erwartet);
        QCOMPARE(column(m_file, "SELECT DISTINCT AReg || AOpen || AF2 || AF3 FROM PL_Tab WHERE AF1 = '|OrigRGT|'"),
                 QStringList{"0OFFk"});
        QCOMPARE(column(m_file, "SELECT COUNT(*) FROM PL_Tab WHERE AF1 = '|OrigRGT|' AND (AF4 IS NULL OR length(AF4) <> 11)"), QStringList{"0"});
    }

    // A row that cannot be inserted ends the run there: the result names the file and the rows
    // before it, the rows before it stay, no key is filled and no duplicate removed.
    void failingFileNamedInResult()
    {
        QStringList dateien;
        for (int i = 0; i < 1000; ++i)
            dateien << QString("/Regs/Bank %1/Lied %2.RGT").arg(i % 9).arg(i);
        dateien[600] = "/Regs/Kaputt.RGT";
        for (int i = 0; i < 2; ++i)
            testsupport::insertRow(m_file, "PL_Tab", {{"ATitel", "Doppelt"}, {"APfad", "I:/D.RGT"}, {"AF5", "d"}});
        m_db->exec("CREATE TRIGGER kaputt BEFORE INSERT ON PL_Tab WHEN NEW.ATitel = 'Kaputt' "
                   "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END");
        int fortschritt = 0;
        int schluessel = 0;

        const runs::ImportResult r = runs::importRegistrations(
            *m_db, dateien, [&](int, int) { ++fortschritt; }, [&] { ++schluessel; });

        QCOMPARE(r.failed, QStringList{"I:/Regs/Kaputt.RGT"});
        QVERIFY(!r.complete());
        QVERIFY2(r.error.startsWith("Die Registration \"I:/Regs/Kaputt.RGT\" konnte nicht in den Fundus eingetragen "
                                    "werden.\r\nDie 600 zuvor eingetragenen bleiben im Fundus; der Vorgang endet hier.")
                     && r.error.contains("Platte voll"),
                 qPrintable(r.error));
        QCOMPARE(r.entered, 600);
        QCOMPARE(r.taken, 601);
        QCOMPARE(fortschritt, 600);
        QCOMPARE(schluessel, 0);
        QCOMPARE(r.after, 602);
        QStringList erwartet{"I:/D.RGT", "I:/D.RGT"};
        for (int i = 0; i < 600; ++i)
            erwartet << "I:" + dateien.at(i);
        QCOMPARE(column(m_file, "SELECT APfad FROM PL_Tab ORDER BY PLId"), erwartet);

        // The next run on the same connection goes through.
        m_db->exec("DROP TRIGGER kaputt");
        const runs::ImportResult weiter =
            runs::importRegistrations(*m_db, dateien.mid(600, 1), {}, [&] { schluesselFuellen(*m_db); });
        QVERIFY(weiter.complete());
        QCOMPARE(weiter.after, 1 + 600 + 1); // now the keys are filled, and one of the two equal rows goes
    }

    // Paths as the archive keeps them: forward slashes, and a path from the root gets the drive "I:".
    // A "\\" is a separator only where it is the platform's own; elsewhere it is a character of a
    // name, and the stored path names the file found, not one in another folder.
    void pathsAsKept_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("gespeichert");
        const bool trenner = QDir::separator() == QLatin1Char('\\');
        QTest::newRow("from the root") << "/home/u/Regs/A.RGT" << "I:/home/u/Regs/A.RGT";
        QTest::newRow("with a drive") << "E:/Regs/B.RGT" << "E:/Regs/B.RGT";
        QTest::newRow("blanks leading names") << "/home/u/ Regs/ A.RGT" << "I:/home/u/ Regs/ A.RGT";
        QTest::newRow("backslashes") << "E:\\Regs\\Pop\\C.RGT"
                                     << (trenner ? "E:/Regs/Pop/C.RGT" : "E:\\Regs\\Pop\\C.RGT");
        QTest::newRow("backslash at the root") << "\\Regs\\D.RGT" << (trenner ? "I:/Regs/D.RGT" : "\\Regs\\D.RGT");
        if (!trenner) {
            QTest::newRow("a name of dot-dot pieces") << "/home/u/Regs/..\\..\\Fremd.RGT"
                                                      << "I:/home/u/Regs/..\\..\\Fremd.RGT";
            QTest::newRow("a name with a backslash") << "/home/u/Regs/a\\b.RGT" << "I:/home/u/Regs/a\\b.RGT";
        }
    }
    void pathsAsKept()
    {
        QFETCH(QString, datei);
        QFETCH(QString, gespeichert);
        QVERIFY(runs::importRegistrations(*m_db, {datei}).complete());
        QCOMPARE(column(m_file, "SELECT APfad FROM PL_Tab"), QStringList{gespeichert});
    }

    // Nothing to take: the keys are filled and old duplicates go all the same.
    void nothingToTake()
    {
        for (int i = 0; i < 3; ++i)
            testsupport::insertRow(m_file, "PL_Tab", {{"ATitel", "Doppelt"}, {"APfad", "I:/D.RGT"}, {"AF5", "d"}});
        int fortschritt = 0;
        int schluessel = 0;
        const runs::ImportResult r =
            runs::importRegistrations(*m_db, {}, [&](int, int) { ++fortschritt; }, [&] { ++schluessel; });
        QVERIFY(r.complete());
        QCOMPARE(fortschritt, 0);
        QCOMPARE(schluessel, 1);
        QCOMPARE(r.before, 3);
        QCOMPARE(r.after, 1);
        QCOMPARE(r.taken, 0);
        QCOMPARE(r.alreadyThere(), 2); // the message's "davon bereits im Fundus" counts removed duplicates too
    }
};

QTEST_GUILESS_MAIN(TstImportRun)
#include "tst_import_run.moc"
