// The tag window's bulk runs in the running program: the comparison of every
// archive row with its registration file in each direction, the deletion of the
// tag fields of the shown rows' files and of all rows' files, files passed over
// (missing, without a tag field, read-only) and counted, and a run that a
// failing file stops.
#include "tests/support/tagfenster_testhilfe.h"

#include "formats/globl_tags.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using tagtest::Archiv;
using tagtest::DreiDateien;
using tagtest::Sechs;
using tagtest::stand;
using tagtest::teil;

namespace {

const QString Warnung = QStringLiteral(
    "Sie verändern nun Einträge in \"Registration-Dateien.\"\r\n\r\nIn diesen Dateien speichert Ihr \"Genos\" die "
    "Daten einer Registrierung. Der Vorgang kann bei vielen vorhandenen Registrierungen ein wenig länger "
    "dauern.\r\nDie Registrierung selbst wird natürlich NICHT angetastet!\r\n\r\nMöchten Sie den Vorgang fortsetzen?");

// The run is over and everything is back to normal.
void normal()
{
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(F_TagManip->isEnabled());
    QVERIFY(Form_Playlist_Fundus->isEnabled());
    QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
    QVERIFY(!F_TagManip->Lauf_aktiv());
    const auto* balken = teil<QProgressBar>("ProgressBar2");
    QCOMPARE(balken->value(), 0);
    QVERIFY(balken->maximum() > balken->minimum()); // an empty bar, not a busy indicator
}

// Presses the button and answers its question with Yes.
void laufen(Archiv& a, const QString& knopf)
{
    a.program.dialogs.clear();
    a.program.dialogs.answerYes();
    teil<QPushButton>(qPrintable(knopf))->click();
}

} // namespace

class TstTagfensterAbgleich : public QObject {
    Q_OBJECT
private slots:
    // Each of the five buttons over the six kinds of rows: the rows and files afterwards,
    // and the counts in the closing message.
    void directions_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QStringList>("zeilen"); // AF1 of A, B, C, D, E, F
        QTest::addColumn<QStringList>("dateien"); // tags of the files of A, B, E, F
        QTest::addColumn<QStringList>("zahlen");  // rows changed, files changed, passed over

        const QStringList zeilenVorher{"|a|", "|b|a|", "|c|", "|x|", "|r|", "|y|"};
        const QStringList dateienVorher{"|b|", "|b|a|", "|s|", ""};
        QTest::newRow("files into the archive, keep")
            << "Bt__AF1_File_in_AF1_erhalten" << QStringList{"|a|b|", "|b|a|", "|c|", "|x|", "|r|s|", "|y|"}
            << dateienVorher << QStringList{"2", "0", "2"};
        QTest::newRow("files into the archive, replace")
            << "Bt__AF1_File_in_AF2_nicht_erhalten" << QStringList{"|b|", "|b|a|", "|c|", "|x|", "|s|", ""}
            << dateienVorher << QStringList{"3", "0", "2"};
        QTest::newRow("archive into the files, keep")
            << "Bt__AF1_AF1_in_File_erhalten" << zeilenVorher << QStringList{"|a|b|", "|b|a|", "|s|", "|y|"}
            << QStringList{"0", "2", "3"};
        QTest::newRow("archive into the files, replace")
            << "Bt__AF1_AF1_in_File1_nicht_erhalten" << zeilenVorher << QStringList{"|a|", "|b|a|", "|s|", "|y|"}
            << QStringList{"0", "2", "3"};
        QTest::newRow("both ways")
            << "Bt___File_und_Fundus_abgleichen" << QStringList{"|a|b|", "|b|a|", "|c|", "|x|", "|r|", "|y|"}
            << QStringList{"|a|b|", "|b|a|", "|s|", "|y|"} << QStringList{"1", "2", "3"};
    }
    void directions()
    {
        QFETCH(QString, knopf);
        QFETCH(QStringList, zeilen);
        QFETCH(QStringList, dateien);
        QFETCH(QStringList, zahlen);

        Archiv a;
        Sechs s(a);
        QVERIFY(a.program.openArchive());
        QVERIFY(Form_Playlist_Fundus->ZQuery1->locate("PLId", QString::number(s.E)));
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("E"); // the run shows all rows again

        a.program.dialogs.answerYes();
        teil<QPushButton>(qPrintable(knopf))->click();

        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.questions(), QStringList{Warnung});
        QCOMPARE((QStringList{a.af1(s.A), a.af1(s.B), a.af1(s.C), a.af1(s.D), a.af1(s.E), a.af1(s.F)}), zeilen);
        QCOMPARE((QStringList{Archiv::tags(s.fA), Archiv::tags(s.fB), Archiv::tags(s.fE), Archiv::tags(s.fF)}), dateien);
        // Files passed over keep every byte.
        QCOMPARE(testsupport::readFile(s.fD), s.bD);
        QCOMPARE(testsupport::readFile(s.fE), s.bE);
        QVERIFY(!QFile::exists(a.pfad("C.RGT")));

        const QStringList meldungen = a.program.dialogs.messages();
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].contains("Geänderte Zeilen im Fundus: " + zahlen[0] + "\r\n"), qPrintable(meldungen[0]));
        QVERIFY2(meldungen[0].contains("Geänderte \".RGT-Files\": " + zahlen[1] + "\r\n"), qPrintable(meldungen[0]));
        QVERIFY2(meldungen[0].contains("Übergangene \".RGT-Files\": " + zahlen[2]), qPrintable(meldungen[0]));
        QVERIFY(meldungen[0].contains("nicht vorhanden: 1"));
        QVERIFY(meldungen[0].contains("ohne Tag-Feld: 1"));
        QCOMPARE(meldungen[0].contains("schreibgeschützt: 1"), zahlen[2] == "3");

        // All rows by title, back on the row that was current.
        platform::Dataset* q = Form_Playlist_Fundus->ZQuery1;
        QCOMPARE(q->recordCount(), 6);
        QCOMPARE(q->field("PLId"), QString::number(s.E));
        normal();
        QFile::setPermissions(s.fE, tagtest::NurLesen | QFile::WriteOwner);
    }

    // Each bulk run's button over rows that share files (several rows per file, a file whose list is
    // longer than the field, a missing file and a file without a tag field, each named by two or
    // more rows): the closing message counts rows stored and files whose bytes changed, each file
    // once, and a second run finds nothing to do. The same runs over 2,100 rows, across the row
    // cache's pages, are tested without a window in tests/data/tst_tag_compare.cpp.
    void sharedFiles_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("zeilenBesondere");  // rows changed among the rows that share files (-1: not counted)
        QTest::addColumn<int>("dateienBesondere"); // files changed among those files

        QTest::newRow("files into the archive, keep") << "Bt__AF1_File_in_AF1_erhalten" << 10 << 0;
        QTest::newRow("files into the archive, replace") << "Bt__AF1_File_in_AF2_nicht_erhalten" << 12 << 0;
        QTest::newRow("archive into the files, keep") << "Bt__AF1_AF1_in_File_erhalten" << 0 << 2;
        QTest::newRow("archive into the files, replace") << "Bt__AF1_AF1_in_File1_nicht_erhalten" << 0 << 2;
        QTest::newRow("both ways") << "Bt___File_und_Fundus_abgleichen" << 10 << 2;
        QTest::newRow("delete the shown rows' tags") << "Bt_Tags_loeschen" << -1 << 3;
        QTest::newRow("delete all rows' tags") << "Bt__Alle_Tags_loeschen" << -1 << 3;
    }
    void sharedFiles()
    {
        QFETCH(QString, knopf);
        QFETCH(int, zeilenBesondere);
        QFETCH(int, dateienBesondere);
        const bool loeschen = zeilenBesondere < 0;

        Archiv a;
        tagtest::besondereAnlegen(a);
        QVERIFY(a.program.openArchive());

        laufen(a, knopf);
        QCOMPARE(a.probleme(), QString());
        const QString m = a.program.dialogs.messages().value(0);
        if (!loeschen)
            QVERIFY2(m.contains(QString("Geänderte Zeilen im Fundus: %1\r\n").arg(zeilenBesondere)), qPrintable(m));
        QVERIFY2(m.contains(QString("Geänderte \".RGT-Files\": %1\r\n").arg(dateienBesondere)), qPrintable(m));
        QVERIFY2(m.endsWith("Übergangene \".RGT-Files\": 2\r\n    nicht vorhanden: 1\r\n    ohne Tag-Feld: 1"),
                 qPrintable(m));
        QVERIFY(!QFile::exists(a.pfad("M.RGT")));
        QCOMPARE(testsupport::readFile(a.pfad("O.RGT")), tagtest::ohneFeld());

        // A second run right after finds nothing to change and touches nothing.
        const auto vorher = stand(a, tagtest::Dateinamen);
        laufen(a, knopf);
        QCOMPARE(a.probleme(), QString());
        const QString zweite = a.program.dialogs.messages().value(0);
        if (!loeschen)
            QVERIFY2(zweite.contains("Geänderte Zeilen im Fundus: 0\r\n"), qPrintable(zweite));
        QVERIFY2(zweite.contains("Geänderte \".RGT-Files\": 0\r\n"), qPrintable(zweite));
        QVERIFY(stand(a, tagtest::Dateinamen) == vorher);
        normal();
    }

    // "Tags löschen (!)" reads the paths of the shown rows by walking the grid's dataset, across its
    // row cache's pages: the file of every shown row loses its tags, a row not shown keeps its file's.
    void deleteShownRowsAcrossPages()
    {
        Archiv a;
        const int N = 700;
        QList<tagtest::Neu> neu;
        for (int i = 0; i < N; ++i) {
            const QString nr = QString("%1").arg(i, 4, 10, QChar('0'));
            neu.append({"Wahl " + nr, a.datei("W" + nr + ".RGT", tagtest::rgt((" t" + nr + " ").toUtf8())), "|a|"});
            if (i % 100 == 63)
                neu.append({"Anders " + nr, a.datei("A" + nr + ".RGT", tagtest::rgt(" d ")), "|d|"});
        }
        tagtest::zeilen(a.db(), neu);
        QVERIFY(a.program.openArchive());
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("Wahl%");
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), N);

        laufen(a, "Bt_Tags_loeschen");
        QCOMPARE(a.probleme(), QString());
        const QString meldung = a.program.dialogs.messages().value(0);
        QVERIFY2(meldung.contains(QString("Geänderte \".RGT-Files\": %1\r\n").arg(N)), qPrintable(meldung));
        for (int i = 0; i < N; ++i) {
            const QString nr = QString("%1").arg(i, 4, 10, QChar('0'));
            QCOMPARE(Archiv::tags(a.pfad("W" + nr + ".RGT")), QString());
            if (i % 100 == 63)
                QCOMPARE(Archiv::tags(a.pfad("A" + nr + ".RGT")), QString("|d|"));
        }
        normal();
    }

    // Another program holds a read lock on the archive for the whole run: after waiting, the run
    // gives up before any row or file is changed and says so; nothing counts as done.
    void lockedArchive_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("offen"); // what would have been changed
        QTest::newRow("files into the archive") << "Bt__AF1_File_in_AF1_erhalten" << "Zeilen im Fundus: 2, \".RGT-Files\": 0";
        QTest::newRow("archive into the files") << "Bt__AF1_AF1_in_File_erhalten" << "Zeilen im Fundus: 0, \".RGT-Files\": 2";
        QTest::newRow("both ways") << "Bt___File_und_Fundus_abgleichen" << "Zeilen im Fundus: 1, \".RGT-Files\": 2";
    }
    void lockedArchive()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, offen);
        Archiv a;
        Sechs s(a);
        QVERIFY(a.program.openArchive());
        const QStringList namen{"A.RGT", "B.RGT", "D.RGT", "E.RGT", "F.RGT"};
        const auto vorher = stand(a, namen);
        {
            tagtest::Lesesperre sperre(a.db());
            QVERIFY(sperre.gehalten());
            laufen(a, knopf);
        }
        QVERIFY(stand(a, namen) == vorher);
        QCOMPARE(a.program.dialogs.messages(), QStringList());
        const QStringList fehler = a.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler[0].startsWith("Die Änderungen konnten nicht im Fundus gespeichert werden:\r\n"), qPrintable(fehler[0]));
        QVERIFY2(fehler[0].contains("Ein anderes Programm benutzt gerade den Fundus"), qPrintable(fehler[0]));
        QVERIFY2(fehler[0].contains("Es wurde nichts geändert, weder im Fundus noch in den \".RGT-Files\".\r\n"
                                    "Zu ändern gewesen wären: " + offen + "\r\n\r\n"
                                    "Geänderte Zeilen im Fundus: 0\r\nGeänderte \".RGT-Files\": 0\r\n"),
                 qPrintable(fehler[0]));
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 6);
        normal();
        QFile::setPermissions(s.fE, tagtest::NurLesen | QFile::WriteOwner);
    }

    // A read lock that another program lets go of after three seconds: the run waits for it and
    // ends as it would without the lock.
    void lockLetGoWithinTheWait()
    {
        Archiv a;
        Sechs s(a);
        QVERIFY(a.program.openArchive());
        {
            tagtest::Lesesperre_auf_Zeit sperre(a.db(), std::chrono::milliseconds(3000));
            QVERIFY(sperre.gehalten());
            laufen(a, "Bt___File_und_Fundus_abgleichen");
        }
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.af1(s.A), QString("|a|b|"));
        QCOMPARE(Archiv::tags(s.fA), QString("|a|b|"));
        QCOMPARE(Archiv::tags(s.fF), QString("|y|"));
        const QString meldung = a.program.dialogs.messages().value(0);
        QVERIFY2(meldung.contains("Geänderte Zeilen im Fundus: 1\r\nGeänderte \".RGT-Files\": 2\r\n"), qPrintable(meldung));
        normal();
        QFile::setPermissions(s.fE, tagtest::NurLesen | QFile::WriteOwner);
    }

    // Both ways, a file that cannot be written stops the run: its rows and the rows of the files
    // after it keep their old tags, as those files do; what came before stays changed and is counted.
    void failingFileSetsItsRowsBack()
    {
        Archiv a;
        const DreiDateien d(a);
        if (!d.moeglich)
            QSKIP("this file system takes no 255-byte file names");
        const QString &vor = d.vor, &kaputt = d.kaputt, &nach = d.nach;
        const QByteArray &langBytes = d.langBytes, &nachBytes = d.nachBytes;
        const qint64 v = a.zeile("vor", vor, "|a|");
        const qint64 k1 = a.zeile("kaputt 1", kaputt, "|z|");
        const qint64 k2 = a.zeile("kaputt 2", kaputt, "|y|");
        const qint64 n = a.zeile("nach", nach, "|q|");
        QVERIFY(a.program.openArchive());

        laufen(a, "Bt___File_und_Fundus_abgleichen");

        QCOMPARE(a.af1(v), QString("|a|b|"));
        QCOMPARE(Archiv::tags(vor), QString("|a|b|"));
        QCOMPARE(a.af1(k1), QString("|z|"));
        QCOMPARE(a.af1(k2), QString("|y|"));
        QCOMPARE(testsupport::readFile(kaputt), langBytes);
        QCOMPARE(a.af1(n), QString("|q|"));
        QCOMPARE(testsupport::readFile(nach), nachBytes);
        const QStringList fehler = a.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler[0].startsWith("Der Vorgang wurde bei der Datei\r\n" + kaputt + "\r\nabgebrochen."), qPrintable(fehler[0]));
        QVERIFY2(fehler[0].contains("Geänderte Zeilen im Fundus: 1\r\nGeänderte \".RGT-Files\": 1\r\n"), qPrintable(fehler[0]));
        QVERIFY2(fehler[0].endsWith("Zeilen im Fundus, deren \".RGT-File\" nicht mehr geschrieben wurde, haben ihre "
                                    "bisherigen Tags zurückerhalten: 3"),
                 qPrintable(fehler[0]));
        QCOMPARE(a.program.dialogs.messages(), QStringList());
        normal();
    }

    // Declining the warning changes nothing, in any bulk run that asks it.
    void declinedWarning()
    {
        Archiv a;
        Sechs s(a);
        const QByteArray vorher = testsupport::readFile(s.fA);
        QVERIFY(a.program.openArchive());
        for (const char* knopf : {"Bt__AF1_File_in_AF1_erhalten", "Bt__AF1_AF1_in_File1_nicht_erhalten",
                                  "Bt___File_und_Fundus_abgleichen", "Bt__Alle_Tags_loeschen", "Bt_Tags_loeschen"}) {
            a.program.dialogs.answerNo();
            teil<QPushButton>(knopf)->click();
        }
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.questions().size(), 5);
        QCOMPARE(a.program.dialogs.messages(), QStringList());
        QCOMPARE(a.af1(s.A), QString("|a|"));
        QCOMPARE(testsupport::readFile(s.fA), vorher);
        QFile::setPermissions(s.fE, tagtest::NurLesen | QFile::WriteOwner);
    }

    // An archive whose files are all missing: nothing is read or written, the grid comes back.
    void allFilesMissing()
    {
        Archiv a;
        const qint64 x = a.zeile("X", a.pfad("fehlt1.RGT"), "|b||a|");
        a.zeile("Y", a.pfad("fehlt2.RGT"), "|c|");
        QVERIFY(a.program.openArchive());
        QVERIFY(Form_Playlist_Fundus->ZQuery1->locate("PLId", QString::number(x)));
        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt___File_und_Fundus_abgleichen")->click();
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.af1(x), QString("|b|a|")); // only the separator clean-up touched it
        QVERIFY(a.program.dialogs.messages().value(0).contains("nicht vorhanden: 2"));
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("PLId"), QString::number(x));
        normal();
    }

    // A file that cannot be written stops the run with a message naming it; what was done before
    // stays done, what comes after is untouched, and the windows are back to normal.
    void failingFileStopsTheRun()
    {
        Archiv a;
        const DreiDateien d(a);
        if (!d.moeglich)
            QSKIP("this file system takes no 255-byte file names");
        const QString &vor = d.vor, &kaputt = d.kaputt, &nach = d.nach;
        const QByteArray &langBytes = d.langBytes, &nachBytes = d.nachBytes;
        a.zeile("vor", vor, "|a|");
        a.zeile("kaputt", kaputt, "|z|");
        a.zeile("nach", nach, "|q|");
        QVERIFY(a.program.openArchive());

        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt__AF1_AF1_in_File1_nicht_erhalten")->click();

        const QStringList fehler = a.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler[0].contains(kaputt), qPrintable(fehler[0]));
        QVERIFY2(fehler[0].contains("Geänderte \".RGT-Files\": 1"), qPrintable(fehler[0]));
        QCOMPARE(a.program.dialogs.messages(), QStringList());
        QCOMPARE(Archiv::tags(vor), QString("|a|"));
        QCOMPARE(testsupport::readFile(kaputt), langBytes);
        QCOMPARE(testsupport::readFile(nach), nachBytes);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 3);
        normal();
    }

    // While a run lets messages through, both windows take no input and a second run does not start.
    void noSecondRunMeanwhile()
    {
        Archiv a;
        for (int i = 0; i < 85; ++i)
            a.zeile(QString("Fehlt %1").arg(i), a.pfad(QString("fehlt%1.RGT").arg(i)), "|a|");
        QVERIFY(a.program.openArchive());
        bool gesperrt = false;
        bool lief = false;
        QTimer::singleShot(0, F_TagManip, [&] {
            lief = F_TagManip->Lauf_aktiv();
            gesperrt = !F_TagManip->isEnabled() && !Form_Playlist_Fundus->isEnabled()
                && Form_Playlist_Fundus->ZQuery1->controlsDisabled();
            F_TagManip->Bt__AF1_File_in_AF1_erhaltenClick();
            F_TagManip->Bt_Tags_loeschenClick();
        });
        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt__AF1_AF1_in_File_erhalten")->click();
        QVERIFY(lief);
        QVERIFY(gesperrt);
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.questions().size(), 1);
        normal();
    }

    // "Tags löschen (!)": only the files of the shown rows lose their tags.
    void deleteShownRows()
    {
        Archiv a;
        const QString f1 = a.datei("1.RGT", tagtest::rgt(" a b "));
        const QString f2 = a.datei("2.RGT", tagtest::rgt(" c "));
        const QString f3 = a.datei("3.RGT", tagtest::rgt(" d "));
        const QByteArray ohne = tagtest::ohneFeld();
        const QString f4 = a.datei("4.RGT", ohne);
        a.zeile("Wahl 1", f1, "|a|");
        a.zeile("Wahl 2", f2, "");
        a.zeile("Anders", f3, "|d|");
        a.zeile("Wahl 3", f4, "");
        a.zeile("Wahl 4", a.pfad("fehlt.RGT"), "");
        QVERIFY(a.program.openArchive());
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("Wahl%");

        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt_Tags_loeschen")->click();

        QCOMPARE(a.probleme(), QString());
        QVERIFY(a.program.dialogs.questions().value(0).startsWith("Bitte Vorsicht!!"));
        QCOMPARE(Archiv::tags(f1), QString(""));
        QCOMPARE(Archiv::tags(f2), QString(""));
        QCOMPARE(Archiv::tags(f3), QString("|d|"));
        QCOMPARE(testsupport::readFile(f4), ohne);
        QCOMPARE(testsupport::readFile(f1).size(), tagtest::rgt("").size());
        const QString meldung = a.program.dialogs.messages().value(0);
        QVERIFY2(meldung.contains("Geänderte \".RGT-Files\": 2\r\n"), qPrintable(meldung));
        QVERIFY2(meldung.contains("Übergangene \".RGT-Files\": 2"), qPrintable(meldung));
        QVERIFY(!meldung.contains("Zeilen"));
        // The view stays the selection, with its last row current; the rows keep their tags.
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 4);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("ATitel"), QString("Wahl 4"));
        QCOMPARE(testsupport::column(a.db(), "SELECT AF1 FROM PL_Tab WHERE ATitel = 'Wahl 1'"), QStringList{"|a|"});
        normal();
    }

    // "ALLE Tags löschen (!!)": every row's file, whatever the grid shows; read-only files are passed over.
    void deleteAllRows()
    {
        Archiv a;
        Sechs s(a);
        QVERIFY(a.program.openArchive());
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("A");
        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt__Alle_Tags_loeschen")->click();
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.questions(), QStringList{Warnung});
        QCOMPARE((QStringList{Archiv::tags(s.fA), Archiv::tags(s.fB), Archiv::tags(s.fE), Archiv::tags(s.fF)}),
                 (QStringList{"", "", "|s|", ""}));
        QCOMPARE(testsupport::readFile(s.fD), s.bD);
        const QString meldung = a.program.dialogs.messages().value(0);
        QVERIFY2(meldung.contains("Geänderte \".RGT-Files\": 2\r\n"), qPrintable(meldung));
        QVERIFY2(meldung.contains("Übergangene \".RGT-Files\": 3"), qPrintable(meldung));
        QCOMPARE(a.af1(s.A), QString("|a|"));
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 1); // no refresh of the view
        normal();
        QFile::setPermissions(s.fE, tagtest::NurLesen | QFile::WriteOwner);
    }
};

QTEST_MAIN(TstTagfensterAbgleich)
#include "tst_tagfenster_abgleich.moc"
