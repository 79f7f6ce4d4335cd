// Another program holds the archive file while the user imports, copies the playlist into the
// archive, loads a playlist, renumbers, moves a row or removes the numbering: the program waits
// for the lock as long as it waits for any statement; when the lock is let go within that time
// the work is done, and otherwise one message says in words that another program is using the
// archive (or the playlist's database) and that nothing was changed, and the file is unchanged.
// Also: the copy into the archive on a full disk says why and that nothing was copied.
#include "tests/support/files.h"
#include "tests/support/playlist_testhilfe.h"
#include "tests/data/support/file_size_limit.h"
#include "tests/data/support/other_program.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using playlisttest::Programm;
using playlisttest::tsv;
using testsupport::OtherProgram;

namespace {

const QStringList kZeilen{
    "01. Delta Blues\tI:/R/b-Bank/d.RGT\t0\tOFF",   // 00001
    "02. Bravo Hymne\tI:/R/A-Bank/b.RGT\t0\tOFF",   // 00002
    "03. Echo Walzer\tI:/R/a-Bank/e.RGT\t0\tOFF",    // 00003
    "04. Alpha Samba\tI:/R/C-Bank/a.RGT\t0\tOFF",   // 00004
    "05. Charlie Rock\tI:/b-Bank/c.RGT\t0\tOFF",   // 00005
};

const QString kImportFrage = QStringLiteral("Sollen auch ALLE \".RGT-Files\" ALLER Unterordner eingelesen werden?");

// What each operation does, what it shows when it is done, and what it works on.
struct Vorgang {
    std::function<void(Programm&)> vorbereiten; // before the other program takes its lock
    std::function<void(Programm&)> ausfuehren;  // the user's click(s), answers given
    std::function<void(Programm&)> erledigt;    // checks the end state of a run that went through
    bool playliste = true;                      // works on the playlist (else the archive)
};

Vorgang vorgang(const QString& name, const QString& ordner)
{
    if (name == "Import")
        return {[ordner](Programm&) {
                    for (const char* n : {"Eins", "Zwei", "Drei"})
                        testsupport::writeRegistrationStub(ordner + "/" + n + ".RGT");
                },
                [ordner](Programm& p) {
                    p.program.dialogs.answerNo();
                    p.program.dialogs.answerFolder(ordner);
                    Form_Playlist_Fundus->findChild<QPushButton*>("Playlist_Eintrag_aus_RGT_File__in_den_Fundus")->click();
                },
                [](Programm& p) {
                    QCOMPARE(testsupport::column(p.program.databasePath(), "SELECT ATitel FROM PL_Tab ORDER BY ATitel"),
                             (QStringList{"Drei", "Eins", "Zwei"}));
                },
                false};
    if (name == "Kopie in den Fundus")
        return {[](Programm&) { Form_Playlist_Fundus->Ed_sel_5->setText("k"); },
                [](Programm& p) {
                    p.program.dialogs.answerYes();
                    FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();
                },
                [](Programm& p) {
                    QCOMPARE(p.program.dialogs.messages().value(0),
                             QString("Es wurden 5 Datensätze in Ihren Fundus übernommen."));
                    QCOMPARE(testsupport::column(p.program.databasePath(), "SELECT COUNT(*) FROM PL_Tab WHERE AF1 = '|k|'"),
                             QStringList{"5"});
                },
                false};
    if (name == "Playliste laden")
        return {[](Programm&) { FKey2->Bt_PL_einlesen->click(); },
                [](Programm& p) {
                    p.program.dialogs.answerOpenFile(
                        p.schreiben(p.standard("zwei.tsv"), tsv({"Neu 1\tI:/N/1.RGT\t0\tOFF", "Neu 2\tI:/N/2.RGT\t0\tOFF"})));
                    FKey2->Bt_Playlist_laden->click();
                },
                [](Programm& p) {
                    QCOMPARE(p.anzahl(), 7);
                    QCOMPARE(Programm::raster().mid(5), (QStringList{"Neu 1", "Neu 2"}));
                }};
    if (name == "Nummern der Reihe nach")
        return {[](Programm&) { QTest::mouseClick(FKey2->LB_Down_PL_Titel, Qt::LeftButton); },
                [](Programm&) { FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click(); },
                [](Programm& p) {
                    // By title, descending, as the grid showed them.
                    QCOMPARE(p.pl1("BTITEL, BSORT").value(0), (QStringList{"01. Delta Blues", "00005"}));
                    QCOMPARE(Programm::raster().first(), QString("05. Charlie Rock"));
                }};
    if (name == "Zeile verschieben")
        return {[](Programm&) { FKey2->ZQuery2->setRecNo(2); },
                [](Programm&) { FKey2->Bt_Sortierung_nach_unten->click(); },
                [](Programm&) {
                    QCOMPARE(Programm::raster(),
                             (QStringList{"01. Delta Blues", "02. Bravo Hymne", "04. Alpha Samba", "03. Echo Walzer", "05. Charlie Rock"}));
                }};
    return {[](Programm&) {},
            [](Programm&) { FKey2->Bt_Nummerierung_entfernen->click(); },
            [](Programm& p) {
                QCOMPARE(p.pl1("BTITEL"), (QList<QStringList>{{"Delta Blues"}, {"Bravo Hymne"}, {"Echo Walzer"}, {"Alpha Samba"}, {"Charlie Rock"}}));
            }};
}

} // namespace

class TstFremdeSperre : public QObject {
    Q_OBJECT

private slots:
    void anotherProgramsLock_data()
    {
        QTest::addColumn<QString>("vorgang");
        QTest::addColumn<OtherProgram::Lock>("sperre");
        QTest::addColumn<bool>("losgelassen");
        for (const char* v : {"Import", "Kopie in den Fundus", "Playliste laden", "Nummern der Reihe nach",
                              "Zeile verschieben", "Nummerierung entfernen"}) {
            QTest::addRow("%s, write lock held", v) << QString(v) << OtherProgram::Lock::Write << false;
            QTest::addRow("%s, whole file held", v) << QString(v) << OtherProgram::Lock::Exclusive << false;
            QTest::addRow("%s, write lock let go within the wait", v) << QString(v) << OtherProgram::Lock::Write << true;
        }
    }
    void anotherProgramsLock()
    {
        QFETCH(QString, vorgang);
        QFETCH(OtherProgram::Lock, sperre);
        QFETCH(bool, losgelassen);
        QTemporaryDir ordner;
        const Vorgang v = ::vorgang(vorgang, ordner.path());
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.standard("fuenf.tsv"), tsv(kZeilen)));
        QCOMPARE(p.anzahl(), 5);
        v.vorbereiten(p);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const int warten = losgelassen ? 5000 : 400;
        const int loslassen = 300;
        Form_Playlist_Fundus->ZConnection1->setBusyTimeout(warten);
        const QString db = p.program.databasePath();

        OtherProgram anderes(db);
        QVERIFY(anderes.hold(sperre));
        const QByteArray vorher = testsupport::fileBytes(db);
        if (losgelassen)
            anderes.releaseAfter(std::chrono::milliseconds(loslassen));
        QElapsedTimer uhr;
        uhr.start();
        v.ausfuehren(p);
        const qint64 gewartet = uhr.elapsed();

        if (losgelassen) {
            QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
            QVERIFY2(gewartet >= loslassen * 8 / 10, qPrintable(QString::number(gewartet)));
            anderes.release();
            v.erledigt(p);
            return;
        }
        QVERIFY2(gewartet >= warten * 8 / 10, qPrintable(QString::number(gewartet)));
        QCOMPARE(testsupport::fileBytes(db), vorher);
        const QStringList fehler = p.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        const QString was = v.playliste ? "die Datenbank der Playliste" : "den Fundus";
        QVERIFY2(fehler.first().contains("Ein anderes Programm benutzt gerade " + was + " (\""), qPrintable(fehler.first()));
        QVERIFY2(fehler.first().contains("Es wurde nichts geändert."), qPrintable(fehler.first()));
        QVERIFY2(!fehler.first().contains("SQL error"), qPrintable(fehler.first()));

        // Once the other program is done, the same action goes through.
        anderes.release();
        p.program.dialogs.clear();
        if (vorgang == "Zeile verschieben")
            FKey2->ZQuery2->setRecNo(2);
        v.ausfuehren(p);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        v.erledigt(p);
    }

    // "Alle Zeilen in den Fundus" when the disk fills up: one message says that nothing was
    // copied and why; the archive is as it was.
    void copyIntoTheArchiveOnAFullDisk()
    {
        Programm p;
        QVERIFY(p.starten());
        QStringList zeilen;
        for (int i = 0; i < 2400; ++i)
            zeilen << QString("Titel %1\tI:/R/P%2/%1.RGT\t0\tOFF").arg(i).arg(i % 7);
        p.laden(p.schreiben(p.standard("viele.tsv"), tsv(zeilen)));
        QCOMPARE(p.anzahl(), 2400);
        const QString db = p.program.databasePath();
        testsupport::archiveRow(db, "Alt", {{"APfad", "I:/R/P1/1.RGT"}, {"AF1", "|alt|"}});
        const QList<QStringList> vorher = testsupport::rows(db, "SELECT * FROM PL_Tab");
        p.program.dialogs.answerYes();
        {
            testsupport::FileSizeLimit voll(QFileInfo(db).size());
            if (!voll.active())
                QSKIP("no file size limit on this system");
            FKey2->Bt_ALLE_DS_in_den_Fundus_n->click();
        }
        QCOMPARE(p.program.dialogs.messages(), QStringList{});
        const QStringList fehler = p.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler.first().startsWith("Die Zeilen der Playliste konnten nicht in den Fundus kopiert werden. Es wurde "
                                           "nichts kopiert, der Fundus ist unverändert.\r\n\r\n"),
                 qPrintable(fehler.first()));
        QVERIFY2(fehler.first().contains("disk") && !fehler.first().contains("no transaction"), qPrintable(fehler.first()));
        QCOMPARE(testsupport::rows(db, "SELECT * FROM PL_Tab"), vorher);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 1);
    }
};

QTEST_MAIN(TstFremdeSperre)
#include "tst_fremde_sperre.moc"
