// The import of registration folders in the running program (the run itself and the
// titles from file names are tested in tests/data/tst_import_run.cpp): with and without
// subfolders, a repeated import, nothing to take, the progress, a failing insert, and
// a large tree with names and folders that cannot be listed.
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/files.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/tagfeld_dateien.h"
#include "tests/data/support/testdb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

using testsupport::archiveRow;
using testsupport::column;
using testsupport::keyboardPath;
using testsupport::ProgramFixture;
using testsupport::rows;
using testsupport::writeRegistrationStub;

namespace {

const QString Frage = QStringLiteral("Sollen auch ALLE \".RGT-Files\" ALLER Unterordner eingelesen werden?");

// The message the import ends with.
QString zaehlmeldung(int genommen, int bereits, int neu, int gesamt)
{
    return QStringLiteral("Die generierten PlayList-Zeilen aller gefundenen Registrationen wurden in den Fundus "
                          "eingetragen:\r\n\r\nfür den Fundus neu ausgewählt : %1\r\ndavon bereits im Fundus : %2\r\n"
                          "neu eingetragen : %3\r\nFundus-Einträge gesamt: %4\r\n")
        .arg(genommen)
        .arg(bereits)
        .arg(neu)
        .arg(gesamt);
}

// A row of an earlier import: an old stamp, its key column not filled yet.
qint64 alteZeile(const QString& db, const QString& titel, QVariantMap spalten)
{
    spalten.insert({{"AF4", "200101_0000"}, {"AF5", QVariant()}});
    return archiveRow(db, titel, spalten);
}

// Answers the subfolder question and the folder dialog, then presses the import button.
void importieren(ProgramFixture& program, bool unterordner, const QString& ordner)
{
    if (unterordner)
        program.dialogs.answerYes();
    else
        program.dialogs.answerNo();
    program.dialogs.answerFolder(ordner);
    auto* knopf = Form_Playlist_Fundus->findChild<QPushButton*>("Playlist_Eintrag_aus_RGT_File__in_den_Fundus");
    QVERIFY(knopf);
    knopf->click();
}

// After every import: the window takes input, the grid follows all rows by title, the cursor is back.
void fensterWiederFrei()
{
    QVERIFY(Form_Playlist_Fundus->isEnabled());
    QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
    QVERIFY(Form_Playlist_Fundus->ZQuery1->isActive());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(FKey2->ProgressBar1->value(), 0);
}

} // namespace

class TstArchiveImport : public QObject {
    Q_OBJECT
private slots:
    // One folder or the whole tree: the rows, their values, the counts, and what the import leaves behind.
    void importFolder_data()
    {
        QTest::addColumn<bool>("unterordner");
        QTest::newRow("this folder only") << false;
        QTest::newRow("with subfolders") << true;
    }
    void importFolder()
    {
        QFETCH(bool, unterordner);
        QTemporaryDir baum;
        const QString w = QDir(baum.path()).absolutePath();
        writeRegistrationStub(w + "/07 Song Title.RGT");
        writeRegistrationStub(w + "/Zwei.rgt");
        writeRegistrationStub(w + "/Mixed.Rgt");
        writeRegistrationStub(w + "/liesmich.txt");
        writeRegistrationStub(w + "/Sub/Song.S910.RGT");
        writeRegistrationStub(w + "/Sub/Deep/12. Ave Maria (live).RGT");
        writeRegistrationStub(w + "/Ordner.RGT/innen.RGT"); // a folder named like a registration file
        QDir().mkpath(w + "/.RGT");

        ProgramFixture program;
        const QString db = program.databasePath();
        // An old row equal to one of the files (with tags of its own) and one that is not.
        const qint64 alt = alteZeile(db, "Zwei", {{"APfad", keyboardPath(w + "/Zwei.rgt")}, {"AF1", "|meine|"}});
        alteZeile(db, "Anders", {{"APfad", "I:/Anders.RGT"}, {"AReg", "1"}});
        QVERIFY(program.openArchive());
        Key2::Playlist_Ordner = w + "/";
        FKey2->Gesichert_markieren();
        const QString vorher = QDateTime::currentDateTime().toString("yyMMdd_hhmm");

        importieren(program, unterordner, w);

        const QString nachher = QDateTime::currentDateTime().toString("yyMMdd_hhmm");
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.questions(), QStringList{Frage});
        QCOMPARE(program.dialogs.shown().at(1).kind, QString("chooseFolder"));
        QCOMPARE(program.dialogs.shown().at(1).caption, w + "/"); // starts in the playlist folder

        QStringList erwartet{"07 Song Title.RGT", "Mixed.Rgt", "Zwei.rgt"};
        if (unterordner)
            erwartet << "Ordner.RGT/innen.RGT" << "Sub/Deep/12. Ave Maria (live).RGT" << "Sub/Song.S910.RGT";
        QStringList gefunden;
        for (const QString& f : Key2::Dateiliste)
            gefunden << QDir(w).relativeFilePath(f);
        gefunden.sort();
        erwartet.sort();
        QCOMPARE(gefunden, erwartet);

        const int n = erwartet.size();
        QCOMPARE(program.dialogs.messages(), QStringList{zaehlmeldung(n, 1, n - 1, n + 1)});

        // The new rows with their values; the old equal row keeps its tags and id, its new copy is gone.
        const auto neu = rows(db, "SELECT ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5 FROM PL_Tab "
                                  "WHERE AF1 = '|OrigRGT|' ORDER BY APfad");
        QCOMPARE(neu.size(), n - 1);
        for (const QStringList& z : neu) {
            QVERIFY(z[1].startsWith(keyboardPath(w) + "/"));
            QCOMPARE(z.mid(2, 4), (QStringList{"0", "OFF", "|OrigRGT|", ""}));
            QCOMPARE(z[6], QString("k"));
            QVERIFY2(z[7] == vorher || z[7] == nachher, qPrintable(z[7]));
            QCOMPARE(z[8], "AF5_PL_Tab_" + z[0] + z[1] + "0OFF");
        }
        QCOMPARE(neu.first().mid(0, 2), (QStringList{"Song Title", keyboardPath(w + "/07 Song Title.RGT")}));
        QCOMPARE(column(db, "SELECT PLId || AF1 FROM PL_Tab WHERE ATitel = 'Zwei'"), QStringList{QString::number(alt) + "|meine|"});
        if (unterordner) {
            QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab WHERE APfad LIKE '%/Sub/%' ORDER BY ATitel"),
                     (QStringList{"Ave Maria (live)", "Song"}));
        }

        fensterWiederFrei();
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), n + 1);
        QCOMPARE(Form_Playlist_Fundus->findChild<QLabel*>("Lb_Rec_alle")->text(), QString::number(n + 1));
        QCOMPARE(Key2::Playlist_Dateiname, QString("Meine_neue_Playlist.tsv"));
        QVERIFY(FKey2->Aenderung_angezeigt());
    }

    // The same tree imported twice: the second run takes every file again and adds no row.
    void secondImportAddsNoRow()
    {
        QTemporaryDir baum;
        const QString w = QDir(baum.path()).absolutePath();
        for (int i = 0; i < 5; ++i)
            writeRegistrationStub(QString("%1/F%2/Lied %2.RGT").arg(w).arg(i));
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive());

        importieren(program, true, w);
        const QStringList erste = column(db, "SELECT PLId || ATitel || AF4 FROM PL_Tab ORDER BY PLId");
        importieren(program, true, w);

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages(), (QStringList{zaehlmeldung(5, 0, 5, 5), zaehlmeldung(5, 5, 0, 5)}));
        QCOMPARE(column(db, "SELECT PLId || ATitel || AF4 FROM PL_Tab ORDER BY PLId"), erste);
        fensterWiederFrei();
    }

    // Nothing to take: the rest runs all the same, and old duplicates still go (a negative number of new rows).
    void nothingToTake_data()
    {
        QTest::addColumn<bool>("abbrechen");
        QTest::newRow("folder dialog cancelled") << true;
        QTest::newRow("folder without registration files") << false;
    }
    void nothingToTake()
    {
        QFETCH(bool, abbrechen);
        QTemporaryDir baum;
        writeRegistrationStub(baum.path() + "/liesmich.txt");
        ProgramFixture program;
        const QString db = program.databasePath();
        for (int i = 0; i < 2; ++i)
            alteZeile(db, "Doppelt", {{"APfad", "I:/D.RGT"}});
        QVERIFY(program.openArchive());
        Key2::Dateiliste = QStringList{"vorher"};

        importieren(program, false, abbrechen ? QString() : baum.path());

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages(), QStringList{zaehlmeldung(0, 1, -1, 1)});
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab"), QStringList{"1"});
        QCOMPARE(Key2::Dateiliste, QStringList{}); // the empty start empties it; no search fills it
        fensterWiederFrei();
    }

    // The progress shows at the first file and at every 30th.
    void progressEvery30Files()
    {
        QTemporaryDir baum;
        for (int i = 0; i < 61; ++i)
            writeRegistrationStub(QString("%1/Lied %2.RGT").arg(baum.path()).arg(i, 2, 10, QChar('0')));
        ProgramFixture program;
        QVERIFY(program.openArchive());
        // Each move of the bar, with the counter as it stands then (the counter follows the bar).
        QList<int> stellungen;
        QStringList zaehler;
        QObject::connect(FKey2->ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
            stellungen << v;
            zaehler << FKey2->Lb_Record_zaehler->text();
        });

        importieren(program, false, baum.path());

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(stellungen, (QList<int>{1, 0, 30, 60, 0}));
        QCOMPARE(zaehler.mid(3), (QStringList{"30", "60"}));
        QCOMPARE(FKey2->ProgressBar1->maximum(), 60);
        QCOMPARE(program.dialogs.messages(), QStringList{zaehlmeldung(61, 0, 61, 61)});
    }

    // An insert that fails ends the import with the error box; the rows before it stay,
    // and the window, the grid and the cursor are usable again.
    void failingInsertLeavesWindowUsable()
    {
        QTemporaryDir baum;
        for (const char* name : {"A.RGT", "B.RGT", "C Kaputt.RGT", "D.RGT"})
            writeRegistrationStub(baum.path() + "/" + name);
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(testsupport::exec(db, "CREATE TRIGGER kaputt BEFORE INSERT ON PL_Tab WHEN NEW.ATitel = 'C Kaputt' "
                                      "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END") >= 0);
        QVERIFY(program.openArchive());

        importieren(program, false, baum.path());

        QCOMPARE(program.dialogs.messages(), QStringList{});
        const QStringList fehler = program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler[0].contains("C Kaputt.RGT") && fehler[0].contains("Platte voll"), qPrintable(fehler[0]));
        QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab ORDER BY ATitel"), (QStringList{"A", "B"}));
        fensterWiederFrei();
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 2);

        // The next import after the fault works on the same connection.
        QVERIFY(testsupport::exec(db, "DROP TRIGGER kaputt") >= 0);
        importieren(program, false, baum.path());
        QCOMPARE(program.dialogs.errors().size(), 1);
        QCOMPARE(program.dialogs.messages(), QStringList{zaehlmeldung(4, 2, 2, 4)});
    }

    // A tree of 10,000 files with names that are not UTF-8, links that loop, a broken link and
    // folders named like registration files: everything listable is taken, the rest is counted and named.
    void largeTreeWithBadEntries()
    {
        QTemporaryDir baum;
        const QString w = QDir(baum.path()).absolutePath();
        int gut = 0;
        for (int d = 0; d < 100; ++d) {
            for (int i = 0; i < (d == 0 ? 99 : 100); ++i, ++gut)
                writeRegistrationStub(QString("%1/d%2/Song %3.RGT").arg(w).arg(d, 3, 10, QChar('0')).arg(gut, 5, 10, QChar('0')));
        }
        writeRegistrationStub(w + "/d000/Ordner.RGT/innen.RGT");
        ++gut;
        QDir().mkpath(w + "/d001/Leer.RGT");
        QStringList schlecht; // what the message names
        QVERIFY(QFile::link(w, w + "/d002/zurueck"));          // loops to the top
        QVERIFY(QFile::link(w + "/d003", w + "/d003/selbst")); // loops to itself
        QVERIFY(QFile::link(w + "/fehlt.RGT", w + "/d004/Kaputt.RGT"));
        schlecht << w + "/d004/Kaputt.RGT  (Verknüpfung ohne Ziel)"; // a link to nothing is no file
#ifdef Q_OS_LINUX
        namespace fs = std::filesystem; // names of bytes that are not UTF-8 cannot be made through Qt
        const std::string basis = QFile::encodeName(w).toStdString();
        for (int i = 0; i < 3; ++i) {
            std::ofstream(basis + "/d005/Falsch\xff\xfe" + std::to_string(i) + ".RGT") << "RGT";
            schlecht << w + QString::fromUtf8("/d005/Falsch\xff\xfe%1.RGT  (Name nicht lesbar)").arg(i);
        }
        fs::create_directories(basis + "/d006/Ordner\xc3(");
        std::ofstream(basis + "/d006/Ordner\xc3(/Drin.RGT") << "RGT";
        // the folder, with everything in it
        schlecht << w + QString::fromUtf8("/d006/Ordner\xc3(  (Ordnername nicht lesbar, Ordner nicht durchsucht)");
#endif
        // Qt cannot list the names that are not UTF-8, so it cannot remove them either.
        const auto aufraeumen = qScopeGuard([&] {
            std::error_code ec;
            std::filesystem::remove_all(QFile::encodeName(w).toStdString(), ec);
        });
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive());

        importieren(program, true, w);

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(Key2::Dateiliste.size(), gut);
        QCOMPARE(Key2::Dateiliste.removeDuplicates(), 0);
        // The count, then each entry passed over on a line of its own (a folder's names that are no
        // text come in the file system's order).
        const QStringList meldungen = program.dialogs.messages();
        QCOMPARE(meldungen.size(), 1);
        const QString kopf = zaehlmeldung(gut, 0, gut, gut)
            + QString("\r\nNicht eingelesen (Name oder Ordner nicht lesbar) : %1\r\n").arg(schlecht.size());
        QVERIFY2(meldungen[0].startsWith(kopf) && meldungen[0].endsWith("\r\n"), qPrintable(meldungen[0]));
        QStringList genannt = meldungen[0].mid(kopf.size()).chopped(2).split("\r\n");
        for (QString& zeile : genannt) {
            QVERIFY2(zeile.startsWith("   "), qPrintable(zeile));
            zeile = zeile.mid(3);
        }
        genannt.sort();
        schlecht.sort();
        QCOMPARE(genannt, schlecht);
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab"), QStringList{QString::number(gut)});
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab WHERE APfad LIKE '%zurueck%' OR APfad LIKE '%selbst%'"),
                 QStringList{"0"});
        fensterWiederFrei();
    }

    // Names that look like paths where "\\" is no separator: an imported file named "..\\..\\Fremd.RGT"
    // or "a\\b.RGT" stays the file it was found as. The tag window's "archive tags into files" then
    // writes exactly the imported files and counts them; the files of the same names two folders up,
    // one folder up and in a subfolder keep every byte.
    void namesThatLookLikePathsStayNames()
    {
        if (QDir::separator() == QLatin1Char('\\'))
            QSKIP("a \\ is a separator here and cannot be part of a name");
        QTemporaryDir baum;
        const QString w = QDir(baum.path()).absolutePath();
        const QString ordner = w + "/A/B";
        const QStringList namen{"..\\..\\Fremd.RGT", "..\\Nachbar.RGT", "a\\b.RGT", ".. \\Lied.RGT"};
        for (const QString& name : namen)
            testsupport::writeFile(ordner + "/" + name, tagtest::rgt("alt"));
        const QMap<QString, QByteArray> draussen{{w + "/Fremd.RGT", tagtest::rgt("fremd")},
                                                 {w + "/A/Nachbar.RGT", tagtest::rgt("nachbar")},
                                                 {ordner + "/a/b.RGT", tagtest::rgt("innen")},
                                                 {ordner + "/.. /Lied.RGT", tagtest::rgt("lied")}};
        for (auto d = draussen.cbegin(); d != draussen.cend(); ++d)
            testsupport::writeFile(d.key(), d.value());

        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive());
        importieren(program, false, ordner);
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages(), QStringList{zaehlmeldung(4, 0, 4, 4)});
        QStringList gespeichert;
        for (const QString& name : namen)
            gespeichert << keyboardPath(ordner) + "/" + name;
        gespeichert.sort();
        QCOMPARE(column(db, "SELECT APfad FROM PL_Tab ORDER BY APfad"), gespeichert);

        program.dialogs.clear();
        program.dialogs.answerYes();
        auto* knopf = F_TagManip->findChild<QPushButton*>("Bt__AF1_AF1_in_File1_nicht_erhalten");
        QVERIFY(knopf);
        knopf->click();

        QCOMPARE(program.dialogs.errors(), QStringList());
        const QStringList meldungen = program.dialogs.messages();
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].contains("Geänderte \".RGT-Files\": 4\r\n"), qPrintable(meldungen[0]));
        QVERIFY2(meldungen[0].contains("Übergangene \".RGT-Files\": 0"), qPrintable(meldungen[0]));
        for (const QString& name : namen)
            QCOMPARE(tagtest::dateiTags(ordner + "/" + name), QString("|OrigRGT|"));
        for (auto d = draussen.cbegin(); d != draussen.cend(); ++d)
            QVERIFY2(testsupport::readFile(d.key()) == d.value(), qPrintable(d.key()));
    }

    // A subfolder that cannot be read is passed over, counted and named.
    void unreadableSubfolder()
    {
        QTemporaryDir baum;
        const QString w = QDir(baum.path()).absolutePath();
        writeRegistrationStub(w + "/A.RGT");
        writeRegistrationStub(w + "/Zu/B.RGT");
        QFile::setPermissions(w + "/Zu", QFileDevice::Permissions());
        const auto zurueck = qScopeGuard([&] {
            QFile::setPermissions(w + "/Zu", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        if (!QDir(w + "/Zu").entryList(QDir::Files).isEmpty())
            QSKIP("permission bits do not keep this user out of a folder");

        ProgramFixture program;
        QVERIFY(program.openArchive());
        importieren(program, true, w);

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages(),
                 QStringList{zaehlmeldung(1, 0, 1, 1) + "\r\nNicht eingelesen (Name oder Ordner nicht lesbar) : 1\r\n   "
                             + w + "/Zu  (Ordner nicht lesbar)\r\n"});
    }
};

QTEST_MAIN(TstArchiveImport)
#include "tst_archive_import.moc"
