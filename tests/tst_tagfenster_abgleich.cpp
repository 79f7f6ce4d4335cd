// The tag window's bulk runs in the running program: the comparison of every
// archive row with its registration file in each direction, the deletion of the
// tag fields of the shown rows' files and of all rows' files, files passed over
// (missing, without a tag field, read-only) and counted, and a run that a
// failing file stops.
#include "tests/support/tagfenster_testhilfe.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using tagtest::Archiv;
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

// Six rows, one of each kind, in this order in the table:
// A differs from its file, B equals its file after normalising, C has no file,
// D's file has no tag field, E's file is read-only and differs, F's file has an empty field.
struct Sechs {
    Archiv& a;
    qint64 A, B, C, D, E, F;
    QString fA, fB, fD, fE, fF;
    QByteArray bD, bE;

    explicit Sechs(Archiv& archiv) : a(archiv)
    {
        fA = a.datei("A.RGT", tagtest::rgt(" b "));
        fB = a.datei("B.RGT", tagtest::rgt(" b a "));
        bD = tagtest::ohneFeld();
        fD = a.datei("D.RGT", bD);
        bE = tagtest::rgt(" s ");
        fE = a.datei("E.RGT", bE);
        QFile::setPermissions(fE, tagtest::NurLesen);
        fF = a.datei("F.RGT", tagtest::rgt(""));
        A = a.zeile("A", fA, "|a|");
        B = a.zeile("B", fB, "|b|a|");
        C = a.zeile("C", a.pfad("C.RGT"), "|c|");
        D = a.zeile("D", fD, "|x|");
        E = a.zeile("E", fE, "|r|");
        F = a.zeile("F", fF, "|y|");
    }
};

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
        const QString lang = QString(251, QLatin1Char('n')) + ".RGT";
        QFile probe(a.pfad(lang));
        QDir().mkpath(a.pfad(""));
        if (!probe.open(QIODevice::WriteOnly))
            QSKIP("this file system takes no 255-byte file names");
        probe.close();
        const QString vor = a.datei("vor.RGT", tagtest::rgt(" b "));
        const QByteArray langBytes = tagtest::rgt(" w ");
        const QString kaputt = a.datei(lang, langBytes);
        const QByteArray nachBytes = tagtest::rgt(" p ");
        const QString nach = a.datei("nach.RGT", nachBytes);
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
