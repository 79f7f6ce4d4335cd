// Reading playlist files into PL1: one file, odd files, refused choices,
// appending, all playlists below a folder, the empty start and emptying.
#include "formats/playlist_zeilen.h"
#include "tests/support/playlist_testhilfe.h"
#include "tests/data/support/odd_playlist_lines.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>

#include <cstdio>
#include <fstream>

using playlisttest::Programm;
using playlisttest::tsv;
using testsupport::textColor;

// Each test starts its own Programm and requires starten() to succeed first. The checks then read
// shared program state: the key form FKey2, Form_Playlist_Fundus and the static Key2 fields.
class TstPlaylistLaden : public QObject {
    Q_OBJECT
private slots:
    void loadsOneFileInFileOrder()
    {
        Programm p;
        QVERIFY(p.starten());
        QVERIFY(!Form_Playlist_Fundus->isVisible());
        // schreiben writes the bytes and returns the path. tsv puts a header line before the rows,
        // and the reader skips that line.
        const QString datei = p.schreiben(p.program.path("Listen/Rock.tsv"),
                                          tsv({"Zebra\tI:/Regs/Pop/Zebra.RGT\t3\tSCORE",
                                               "Alpha.S910\tI:/Pop/Alpha.S910.RGT\t0\tOFF",
                                               QString::fromUtf8("Don't stop café\tI:/A/B/Rock/D.RGT\t9\tLYRICS"),
                                               "Mitte\tI:/Mitte.RGT\t1\tTEXT"}));
        p.laden(datei);
        // probleme() collects whatever was reported during the load; printing it makes a failed
        // check readable.
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        // Each line is split into a five-digit sort key, a title and the parts of the path: drive,
        // the folders in between, the last folder with its slash, then the file name, REGIST and
        // OPENVIEWER. With one folder, as in I:/Pop/, that folder is the last one and the middle
        // part is empty. The title drops a dotted suffix (Alpha.S910 becomes Alpha) and loses some
        // characters, here the apostrophe and the é.
        QCOMPARE(p.pl1(), (QList<QStringList>{
                              {"00001", "Zebra", "I:/", "Regs/", "Pop/", "Zebra.RGT", "3", "SCORE"},
                              {"00002", "Alpha", "I:/", "", "Pop/", "Alpha.S910.RGT", "0", "OFF"},
                              {"00003", "Dont stop caf", "I:/", "A/B/", "Rock/", "D.RGT", "9", "LYRICS"},
                              {"00004", "Mitte", "I:/", "", "", "Mitte.RGT", "1", "TEXT"},
                          }));
        // XX3 joins a prefix with the title, the full path, REGIST and OPENVIEWER, with no
        // separators between them.
        QCOMPARE(p.pl1("XX3").first(), QStringList{"XX3_PL1_ZebraI:/Regs/Pop/Zebra.RGT3SCORE"});
        // The grid shows the file's order.
        QCOMPARE(Programm::raster(), (QStringList{"Zebra", "Alpha", "Dont stop caf", "Mitte"}));
        // Loading one file takes the name and folder from the chosen path and sets Sortierzaehler
        // to the number of rows read, here 4.
        QCOMPARE(Key2::Playlist_Dateiname, QString("Rock.tsv"));
        QCOMPARE(QDir::fromNativeSeparators(Key2::Playlist_Ordner), p.program.path("Listen/"));
        QCOMPARE(Key2::Sortierzaehler, 4);
        // Green means the rows match the file that was just read.
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QVERIFY(Form_Playlist_Fundus->isVisible());
        QVERIFY(!FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(FKey2->Lb_Record_zaehler->isVisible());
        QCOMPARE(textColor(FKey2->Lb_Record_zaehler), platform::toQColor(platform::clBlue));
        // A file shorter than the bar's margin leaves an empty bar, not a busy indicator.
        QCOMPARE(FKey2->ProgressBar1->value(), 0);
        QVERIFY(FKey2->ProgressBar1->maximum() > FKey2->ProgressBar1->minimum());
        // The dialog started in the standard folder.
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.shown().first().caption), p.standard());
    }

    // Odd files are read without a crash, and the rows already in PL1 stay.
    void readsOddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("neu"); // BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN
        // The header's content is not checked. The first line is skipped whatever it says, as the
        // no-header row shows.
        const QByteArray kopf = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER";
        // A byte-order mark before the header does not disturb the rows after it.
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + kopf + "\r\nA\tI:/P/A.RGT\t0\tOFF\r\n"
                                         << QList<QStringList>{{"A", "I:/", "", "P/", "A.RGT", "0", "OFF"}};
        // Missing fields read as empty strings. A line with only a title fills every other column
        // with empty text.
        QTest::newRow("fewer fields") << kopf + "\r\nNur Titel\r\nB\tI:/P/B.RGT\r\n"
                                      << QList<QStringList>{{"Nur Titel", "", "", "", "", "", ""},
                                                            {"B", "I:/", "", "P/", "B.RGT", "", ""}};
        // Fields after the fourth are ignored.
        QTest::newRow("more fields") << kopf + "\r\nC\tI:/P/C.RGT\t2\tOFF\textra\tmehr\r\n"
                                     << QList<QStringList>{{"C", "I:/", "", "P/", "C.RGT", "2", "OFF"}};
        // The empty line between the header and D becomes an all-empty row; the three empty lines
        // after D add none.
        QTest::newRow("empty lines leave one empty row")
            << kopf + "\r\n\r\nD\tI:/P/D.RGT\t0\tOFF\r\n\r\n\r\n"
            << QList<QStringList>{{"", "", "", "", "", "", ""}, {"D", "I:/", "", "P/", "D.RGT", "0", "OFF"}};
        QTest::newRow("last line without line end") << kopf + "\r\nE\tI:/P/E.RGT\t0\tOFF"
                                                    << QList<QStringList>{{"E", "I:/", "", "P/", "E.RGT", "0", "OFF"}};
        // A lone CR ends a line just as CRLF does.
        QTest::newRow("CR-only line ends") << kopf + "\rF\tI:/P/F.RGT\t0\tOFF\rG\tI:/G.RGT\t1\tOFF\r"
                                           << QList<QStringList>{{"F", "I:/", "", "P/", "F.RGT", "0", "OFF"},
                                                                 {"G", "I:/", "", "", "G.RGT", "1", "OFF"}};
        // The byte that is not valid UTF-8 disappears from the title, which keeps only some
        // characters, giving "Knig". The file name keeps it as the character bytesToText makes of
        // it.
        QTest::newRow("bytes that are no UTF-8")
            << kopf + "\r\nK\xF6nig\tI:/P/K\xF6.RGT\t0\tOFF\r\n"
            << QList<QStringList>{{"Knig", "I:/", "", "P/", QString::fromUtf8("K\uF7F6.RGT"), "0", "OFF"}};
        QTest::newRow("only the header") << kopf + "\r\n" << QList<QStringList>{};
        // The first line is always taken as the header, so a file without one loses its first
        // playlist row.
        QTest::newRow("no header: first row lost") << QByteArray("H\tI:/P/H.RGT\t0\tOFF\r\nI\tI:/P/I.RGT\t0\tOFF")
                                                   << QList<QStringList>{{"I", "I:/", "", "P/", "I.RGT", "0", "OFF"}};
        QTest::newRow("empty file") << QByteArray() << QList<QStringList>{};
    }
    void readsOddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, neu);
        Programm p;
        QVERIFY(p.starten());
        // Two rows are loaded first so the test can check that they stay and that the new rows get
        // later sort keys.
        p.laden(p.schreiben(p.standard("alt.tsv"), tsv({"Alt 1\tI:/R/Alt1.RGT\t0\tOFF", "Alt 2\tI:/R/Alt2.RGT\t1\tOFF"})));
        const QList<QStringList> alt = p.pl1("PL1_Id, BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN");
        QCOMPARE(alt.size(), 2);

        p.laden(p.schreiben(p.standard("odd.tsv"), bytes));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QList<QStringList> jetzt = p.pl1("PL1_Id, BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN");
        // Appending leaves the earlier rows unchanged at the front.
        QCOMPARE(jetzt.mid(0, 2), alt);
        QList<QStringList> gelesen;
        for (const QStringList& z : jetzt.mid(2)) {
            // z.at(1) is BSORT. Keys of five zero-padded digits compare as strings in numeric
            // order, so "00003" > "00002".
            QVERIFY(z.at(1) > QString("00002")); // after the rows that were there
            // mid(2) drops PL1_Id and BSORT, so the rest lines up with the columns of neu.
            gelesen << z.mid(2);
        }
        QCOMPARE(gelesen, neu);
    }

    // A long load binds the parts of each line as they stand in it; across the row cache's pages
    // its rows are those the one-row insert makes of the same lines: odd blanks and control
    // characters around fields, characters beyond ASCII and beyond 16 bits, short paths,
    // missing and extra fields, and (in lines handed over, not read from a file) a CR or LF inside.
    void manyOddLinesAsTheRowInsertMakesThem()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString note = QString::fromUtf8("\U0001F3B5");
        QStringList zeilen;
        // i % 10 picks one of ten kinds of line, so each kind appears 130 times across the 1300
        // lines.
        for (int i = 0; i < 1300; ++i) {
            const QString n = QString::number(i);
            switch (i % 10) {
            case 0: zeilen << "Song " + n + "\tI:/Regs/Ordner " + n + "/Bank 3/Song " + n + ".RGT\t" + n + "\tOFF"; break;
            // Kind 2 puts characters beyond ASCII and beyond 16 bits into both the title and the
            // path.
            case 2: zeilen << "Lied " + note + n + QString::fromUtf8(" é\tI:/Regs/") + note + QString::fromUtf8(" Ordner/Bänk/Ä ") + n + ".RGT\t0\tLYRICS"; break;
            // A file holding a NUL is refused as a whole (failedLoadKeepsTheRowsAndTheName); here the NUL
            // of kind 8 is another control character.
            default: zeilen << testsupport::seltsameZeile(i % 10, n).replace(QChar(0), QChar(0x1F)); break;
            }
        }
        // PL1_Id is left out, so only the stored values are compared.
        const QString spalten = QStringLiteral("BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN");
        // The same lines one by one through the one-row insert, on an empty table.
        const auto einzeln = [&](const QStringList& liste) {
            // Emptying PL1 and resetting Sortierzaehler makes the one-row inserts number from
            // 00001, just as the load did on an empty table.
            Form_Playlist_Fundus->ZConnection1->exec(QStringLiteral("Delete from PL1 "));
            Key2::Sortierzaehler = 0;
            for (const QString& z : liste)
                FKey2->String_in_PL1_einfuegen(z);
            return p.pl1(spalten);
        };

        p.laden(p.schreiben(p.standard("viele.tsv"), tsv(zeilen)));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QList<QStringList> geladen = p.pl1(spalten);
        QCOMPARE(geladen.size(), zeilen.size());
        // Playlistzeilen splits the same bytes into lines, and mid(1) drops the header the load
        // skips, so both ways get exactly the same lines.
        QCOMPARE(geladen, einzeln(playlist::Playlistzeilen(tsv(zeilen)).liste().mid(1)));

        // Lines handed over whole may hold a CR or LF inside a field.
        QStringList uebergeben{QStringLiteral("Kopf")};
        // Each line carries a CR or LF inside the title, the path and REGIST. They can only arrive
        // as list items, because a file would be split at those breaks.
        for (int i = 0; i < 700; ++i)
            uebergeben << QStringLiteral("Titel\r%1\tI:/Re\ngs/Bank\r /Datei %1.RGT\t\n%2\r\tOFF").arg(i).arg(i % 10);
        Form_Playlist_Fundus->ZConnection1->exec(QStringLiteral("Delete from PL1 "));
        Key2::Sortierzaehler = 0;
        // The first item, Kopf, is skipped the same way a file's header is, so 701 items give 700
        // rows.
        FKey2->Liste_in_DB_Playlist_schreiben_Step1(uebergeben, 1);
        const QList<QStringList> gesammelt = p.pl1(spalten);
        QCOMPARE(gesammelt.size(), 700);
        QCOMPARE(gesammelt, einzeln(uebergeben.mid(1)));
    }

    void longLineIsRead()
    {
        Programm p;
        QVERIFY(p.starten());
        // A 2 MiB title checks that no line-length limit cuts it: the stored title keeps all
        // 2097152 characters.
        const QByteArray lang(2 * 1024 * 1024, 'x');
        p.laden(p.schreiben(p.standard("lang.tsv"), tsv({"Kurz\tI:/P/K.RGT\t0\tOFF"}) + lang + "\tI:/P/L.RGT\t0\tOFF\r\n"));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QList<QStringList> rows = p.pl1("BTITEL, BFileName");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).at(0).size(), lang.size());
        QCOMPARE(rows.at(1).at(1), QString("L.RGT"));
    }

    void refusesOtherExtensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inhaltsangabe");
        // The single-file load refuses .Tsv and .tsv.bak. The folder listing further down accepts
        // .TSV and .Tsv.
        QTest::newRow(".Tsv") << "Liste.Tsv" << false;
        QTest::newRow(".TXT") << "Liste_tsv_lang.TXT" << true;
        QTest::newRow(".txt") << "Liste_tsv_kurz.txt" << true;
        QTest::newRow(".tsv.bak") << "Liste.tsv.bak" << false;
        QTest::newRow("no extension") << "tsv" << false;
    }
    void refusesOtherExtensions()
    {
        QFETCH(QString, name);
        QFETCH(bool, inhaltsangabe);
        Programm p;
        QVERIFY(p.starten());
        const QString datei = p.schreiben(p.program.path("Andere/" + name), tsv({"A\tI:/P/A.RGT\t0\tOFF"}));
        p.laden(datei);
        // The second part of the message is added only for the .txt and .TXT names, which the
        // table marks as contents files.
        QString text = "Das angewählte File enthält keine Playliste.\r\nDie Dateiendung muss auf \".tsv\" enden!";
        if (inhaltsangabe)
            text += "\r\n\r\nDiese Datei beinhaltet eine Inhaltsangabe aller Titel der gleichnamigen Playliste mit der "
                    "Dateiendung \".tsv\".\r\n\r\nSie können diese Datei mit dem Button \"zum Playlist-Ordner\" oder auf "
                    "Betriebssystemebene anwählen und auch ausdrucken.";
        QCOMPARE(p.program.dialogs.messages(), QStringList{text});
        QCOMPARE(p.anzahl(), 0);
        // The playlist keeps the name and folder it had: nothing was read.
        QVERIFY(Key2::Playlist_Dateiname.isEmpty());
        QCOMPARE(Key2::Playlist_Ordner, Key2::Standard_Playlistordner);
        QVERIFY(Form_Playlist_Fundus->isVisible());
    }

    void cancelledChoiceReadsNothing()
    {
        Programm p;
        QVERIFY(p.starten());
        // An empty answer cancels the file choice.
        p.program.dialogs.answerOpenFile(QString());
        FKey2->Bt_Playlist_laden->click();
        QCOMPARE(p.program.dialogs.messages(), QStringList{"Dateiwahl abgebrochen!"});
        QCOMPARE(p.anzahl(), 0);
        QCOMPARE(Key2::Playlist_Ordner, Key2::Standard_Playlistordner);
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QVERIFY(Form_Playlist_Fundus->isVisible());
    }

    void unreadableFileIsReported()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.standard("gut.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        // A folder named like a playlist passes the extension check but cannot be read. One error
        // names it, and the row from gut.tsv stays.
        QDir().mkpath(p.standard("Ordner.tsv"));
        p.laden(p.standard("Ordner.tsv"));
        QCOMPARE(p.program.dialogs.errors().size(), 1);
        QVERIFY(p.program.dialogs.errors().first().contains("Ordner.tsv"));
        QCOMPARE(p.anzahl(), 1);
    }

    void secondFileAppendsAndDropsDuplicates()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.standard("a.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF", "B\tI:/P/B.RGT\t0\tOFF"})));
        QVERIFY(FKey2->Pn_untererTeil->isVisible());
        // Bt_PL_einlesen shows the file choice panel again so a second file can be picked.
        FKey2->Bt_PL_einlesen->click();
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        // The second file repeats A once with the same fields and once with REGIST 1.
        p.laden(p.schreiben(p.program.path("x/b.tsv"),
                            tsv({"C\tI:/P/C.RGT\t0\tOFF", "A\tI:/P/A.RGT\t0\tOFF", "A\tI:/P/A.RGT\t1\tOFF"})));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        // The exact duplicate of A is dropped but still uses a sort key. After the first file the
        // counter stands at 2, so C gets 00003, the dropped A would have had 00004, and the A with
        // REGIST 1 gets 00005.
        QCOMPARE(p.pl1("BSORT, BTITEL, BREG"), (QList<QStringList>{{"00001", "A", "0"},
                                                                   {"00002", "B", "0"},
                                                                   {"00003", "C", "0"},
                                                                   {"00005", "A", "1"}}));
        QCOMPARE(Programm::raster(), (QStringList{"A", "B", "C", "A"}));
        QCOMPARE(Key2::Playlist_Dateiname, QString("b.tsv"));
        // The rows of two files are a playlist no file holds.
        QCOMPARE(Programm::anzeige(), platform::clRed);
    }

    // Rows in PL1 at start (left by a run that ended without its closing routine, or brought back
    // with a backup): an appended playlist comes after all of them in file order, in the grid and
    // in the saved file, and its rows can be moved.
    void appendsAfterRowsLeftInTheTable()
    {
        Programm p;
        QStringList alt;
        for (int i = 1; i <= 300; ++i)
            alt << QString("Alt %1\tI:/Regs/Alt/%1.RGT\t0\tOFF").arg(i, 3, 10, QChar('0'));
        for (int i = 0; i < alt.size(); ++i) {
            const QStringList f = alt.at(i).split('\t');
            // The rows go straight into the database before the program starts. String_5_Zeichen
            // gives the five-digit key BSORT holds, and mid(12) cuts the 12 characters of
            // "I:/Regs/Alt/" to leave the file name.
            testsupport::insertRow(p.program.databasePath(), "PL1",
                                   {{"BSORT", playlist::String_5_Zeichen(QString::number(i + 1))}, {"BTITEL", f.at(0)},
                                    {"BLaufw", "I:/"}, {"BPFAD", "Regs/"}, {"BRegBk", "Alt/"},
                                    {"BFileName", f.at(1).mid(12)}, {"BREG", "0"}, {"BOPEN", "OFF"}, {"XX3", ""}});
        }
        // Starting only after the inserts makes the program meet rows that are already in PL1.
        QVERIFY(p.starten());
        const QStringList neu{"Neu C\tI:/Regs/Neu/C.RGT\t0\tOFF", "Neu A\tI:/Regs/Neu/A.RGT\t0\tOFF",
                              "Neu B\tI:/Regs/Neu/B.RGT\t0\tOFF"};
        p.laden(p.schreiben(p.standard("Neu.tsv"), tsv(neu)));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        QStringList titel;
        for (const QString& z : alt + neu)
            titel << z.section('\t', 0, 0);
        QCOMPARE(Programm::raster(), titel);
        // The new rows number on from the 300 existing keys: 00301 to 00303.
        QCOMPARE(Programm::raster("BSORT").mid(300), (QStringList{"00301", "00302", "00303"}));
        // Red, because the table holds more rows than the loaded file.
        QCOMPARE(Programm::anzeige(), platform::clRed);

        FKey2->Bt_Datei2_speichern->click();
        FKey2->Ed_Neuer_Name_n->setText("Alle");
        // A scripted no answers the question that comes up on this save; the standard-folder
        // button then writes Alle.tsv.
        p.program.dialogs.answerNo();
        FKey2->Bt_Standardspeicherort->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        // The saved file has the same header and CRLF form that tsv makes, with all 303 rows in
        // grid order.
        QCOMPARE(testsupport::readFile(p.standard("Alle.tsv")), tsv(alt + neu));

        // The first new row up past the last old one, the last old one down past the new ones.
        Programm::zeileWaehlen(300);
        QCOMPARE(Programm::aktuell(), QString("Neu C"));
        // One step up swaps Neu C with Alt 300.
        FKey2->Bt_Sortierung_nach_oben->click();
        QVERIFY(FKey2->ZQuery2->locate("BTITEL", "Alt 300"));
        // locate moved the current row to Alt 300. Two steps down take it past Neu A and Neu B,
        // which leaves Alt 299, Neu C, Neu A, Neu B, Alt 300.
        FKey2->Bt_Sortierung_nach_unten->click();
        FKey2->Bt_Sortierung_nach_unten->click();
        QCOMPARE(Programm::raster().mid(298), (QStringList{"Alt 299", "Neu C", "Neu A", "Neu B", "Alt 300"}));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // A playlist saved as "Unicode" (UTF-16 with its byte-order mark, either byte order) reads as its
    // UTF-8 form does.
    void readsUnicodeFiles_data()
    {
        QTest::addColumn<bool>("kleinesEnde");
        QTest::newRow("little endian") << true;
        QTest::newRow("big endian") << false;
    }
    void readsUnicodeFiles()
    {
        QFETCH(bool, kleinesEnde);
        Programm p;
        QVERIFY(p.starten());
        const QString text = QString::fromUtf8(tsv({"König\tI:/Regs/Bänke/König.RGT\t3\tSCORE", "Zwei\tI:/Z/Zwei.RGT\t0\tOFF"}));
        // The mark FF FE means little endian and FE FF big endian. Each UTF-16 unit is then
        // written in that order, and every character here fits in one unit.
        QByteArray bytes = kleinesEnde ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : text) {
            const char hoch = char(c.unicode() >> 8), tief = char(c.unicode() & 0xFF);
            bytes += kleinesEnde ? QByteArray{&tief, 1} + QByteArray{&hoch, 1} : QByteArray{&hoch, 1} + QByteArray{&tief, 1};
        }
        p.laden(p.schreiben(p.standard("Unicode.tsv"), bytes));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        // Letters beyond ASCII survive in the title, the folder and the file name when the UTF-16
        // file is read.
        QCOMPARE(p.pl1("BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN"),
                 (QList<QStringList>{{QString::fromUtf8("König"), "I:/", "Regs/", QString::fromUtf8("Bänke/"),
                                      QString::fromUtf8("König.RGT"), "3", "SCORE"},
                                     {"Zwei", "I:/", "", "Z/", "Zwei.RGT", "0", "OFF"}}));
        QCOMPARE(Key2::Playlist_Dateiname, QString("Unicode.tsv"));
    }

    // A load that fails adds no row, says why, and leaves the playlist its name, folder and indicator:
    // a file with NUL bytes that is no marked Unicode text, or no file at all.
    void failedLoadKeepsTheRowsAndTheName_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a folder in the file's place
        QTest::addColumn<QString>("grund");
        const QString nul = QString::fromUtf8(
            "Sie enthält Null-Zeichen, ist also weder als UTF-8 noch als Unicode-Text (UTF-16 mit Byte-Order-Mark) "
            "lesbar. Speichern Sie die Playliste bitte als UTF-8 oder als Unicode und lesen Sie sie dann erneut ein.");
        // A NUL after every byte gives ASCII text the shape of little-endian UTF-16, but without a
        // mark that says so.
        QByteArray ohneMarke;
        for (char c : tsv({"Drei\tI:/P/D.RGT\t0\tOFF"}))
            ohneMarke += QByteArray(1, c) + QByteArray(1, '\0');
        QTest::newRow("UTF-16 without byte-order mark") << ohneMarke << nul;
        // A single NUL inside a UTF-8 file refuses the whole file, not just its line.
        QTest::newRow("a NUL byte in a title")
            << tsv({"Drei\tI:/P/D.RGT\t0\tOFF"}) + "Vi" + QByteArray(1, '\0') + "er\tI:/P/V.RGT\t0\tOFF\r\n" << nul;
        // grund is empty here, so only the start of the message is compared; the reason after it
        // is not fixed by the test.
        QTest::newRow("a folder") << QByteArray() << QString();
    }
    void failedLoadKeepsTheRowsAndTheName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, grund);
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/Gut.tsv"), tsv({"Eins\tI:/P/E.RGT\t0\tOFF"})));
        // The playlist is marked as changed, so the red indicator expected at the end shows that
        // the failed load left that state alone.
        FKey2->Aenderung_markieren();
        const QList<QStringList> vorher = p.pl1();

        const QString datei = p.program.path("Anders/Kaputt.tsv");
        if (bytes.isEmpty())
            QVERIFY(QDir().mkpath(datei));
        else
            p.schreiben(datei, bytes);
        p.laden(datei);
        QCOMPARE(p.program.dialogs.errors().size(), 1);
        const QString fehler = p.program.dialogs.errors().first();
        // The path in the message is given with native separators.
        const QString anfang = "Die Datei \"" + QDir::toNativeSeparators(datei) + "\" kann nicht gelesen werden: ";
        if (grund.isEmpty())
            QVERIFY2(fehler.startsWith(anfang), qPrintable(fehler));
        else
            QCOMPARE(fehler, anfang + grund);
        QCOMPARE(p.pl1(), vorher);
        QCOMPARE(Key2::Playlist_Dateiname, QString("Gut.tsv"));
        QCOMPARE(QDir::fromNativeSeparators(Key2::Playlist_Ordner), p.program.path("Listen/"));
        QCOMPARE(Programm::anzeige(), platform::clRed);
    }

    void sortCounterWrapsAfter99999()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.standard("a.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        // The counter wraps after 99999: B gets 00000 and C gets 00001, so C shares its key with
        // A.
        Key2::Sortierzaehler = 99999;
        p.laden(p.schreiben(p.standard("b.tsv"), tsv({"B\tI:/P/B.RGT\t0\tOFF", "C\tI:/P/C.RGT\t0\tOFF"})));
        QCOMPARE(p.pl1("BSORT"), (QList<QStringList>{{"00001"}, {"00000"}, {"00001"}}));
    }

    void noPlaylistStartsEmpty()
    {
        Programm p;
        QVERIFY(p.starten());
        // A file list and a change mark are set first so leer_starten has something to reset: the
        // list must end up empty and the indicator green.
        Key2::Dateiliste = QStringList{"alt"};
        FKey2->Aenderung_markieren();
        p.leer_starten();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QVERIFY(Form_Playlist_Fundus->isVisible());
        QVERIFY(Form_Playlist_Fundus->ZConnection1->isOpen());
        QVERIFY(!FKey2->Pn_Dateiwahl_n->isVisible());
        // The empty start names the playlist Meine_neue_Playlist.tsv and gives it no folder yet.
        QCOMPARE(Key2::Playlist_Dateiname, QString("Meine_neue_Playlist.tsv"));
        QVERIFY(Key2::Dateiliste.isEmpty());
        QVERIFY(Key2::Playlist_Ordner.isEmpty());
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QVERIFY(FKey2->Lb_Record_Text->isVisible());
    }

    void emptyingTheTable()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("x/a.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF", "B\tI:/P/B.RGT\t0\tOFF"})));
        FKey2->Aenderung_markieren();
        // Emptying clears PL1 and the grid's query and sets the folder back to the standard one,
        // but the name stays a.tsv. The indicator is red because an empty table no longer matches
        // that file.
        FKey2->Bt_PL_Liste_leeren->click();
        QCOMPARE(p.anzahl(), 0);
        QCOMPARE(FKey2->ZQuery2->recordCount(), 0);
        QCOMPARE(Key2::Playlist_Ordner, Key2::Standard_Playlistordner);
        QCOMPARE(Key2::Playlist_Dateiname, QString("a.tsv"));
        QCOMPARE(Programm::anzeige(), platform::clRed);

        // Also an empty table sets the folder back.
        Key2::Playlist_Ordner = "elsewhere";
        FKey2->Bt_PL_Liste_leeren->click();
        QCOMPARE(Key2::Playlist_Ordner, Key2::Standard_Playlistordner);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // "Alle vorhandenen Playlisten zeigen" lists every .tsv below the chosen folder and reads them.
    void allPlaylistsOfAFolderTree()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString baum = p.program.path("Baum/");
        // The tree holds three playlists with differently cased endings at different depths, plus
        // a .txt that must not be listed. vier.tsv lies beside the tree and must not be read.
        p.schreiben(baum + "eins.tsv", tsv({"Zulu\tI:/P/Z.RGT\t0\tOFF", "Gleich\tI:/P/G.RGT\t0\tOFF"}));
        p.schreiben(baum + "Unter/zwei.TSV", tsv({"Gleich\tI:/P/G.RGT\t0\tOFF", "Mike.S910\tI:/P/M.RGT\t0\tOFF"}));
        p.schreiben(baum + "Unter/Tiefer/drei.Tsv", tsv({"alpha\tI:/P/A.RGT\t0\tOFF"}));
        p.schreiben(baum + "Unter/Rock_tsv_lang.txt", "keine Playliste");
        p.schreiben(p.program.path("Daneben/vier.tsv"), tsv({"Nicht\tI:/P/N.RGT\t0\tOFF"}));

        p.program.dialogs.answerFolder(baum);
        // Listing shows one explanation, sets Einlesemodus to 2 and fills Mm_rgt with one full
        // path per line.
        FKey2->Bt_PlayList_alle_laden->click();
        QCOMPARE(p.program.dialogs.messages().size(), 1);
        QVERIFY(p.program.dialogs.messages().first().startsWith("Wählen Sie einen beliebigen Ordner an;"));
        QCOMPARE(Key2::Einlesemodus, 2);
        QVERIFY(FKey2->Pn_rgt->isVisible());
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("3"));
        QStringList gelistet = FKey2->Mm_rgt->toPlainText().split('\n');
        gelistet.sort();
        QStringList erwartet{baum + "Unter/Tiefer/drei.Tsv", baum + "Unter/zwei.TSV", baum + "eins.tsv"};
        erwartet.sort();
        QCOMPARE(gelistet, erwartet);
        QCOMPARE(Key2::Dateiliste.size(), 3);
        QVERIFY(!Form_Playlist_Fundus->isVisible()); // the database opens when the reading starts

        // Reading asks one question first, and the scripted yes lets it go on.
        p.program.dialogs.answerYes();
        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.program.dialogs.questions().size(), 1);
        QVERIFY(Form_Playlist_Fundus->isVisible());
        // The files hold five rows with Gleich in two of them; dropping the duplicate leaves 4.
        QCOMPARE(p.anzahl(), 4);
        // Icon suffixes cut, duplicates across files gone, the grid by title.
        QCOMPARE(Programm::raster(), (QStringList{"alpha", "Gleich", "Mike", "Zulu"}));
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QVERIFY(!FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(!FKey2->Lb_zaehler_Listen_einlesen->isVisible());
        // Lb_zaehler_Listen_gesamt keeps the number of files read, 3, after the running counter
        // hides.
        QCOMPARE(FKey2->Lb_zaehler_Listen_gesamt->text(), QString("3"));
        // After reading a folder, the playlist gets the new-playlist name, the file list is
        // cleared and the indicator is green.
        QCOMPARE(Key2::Playlist_Dateiname, QString("Meine_neue_Playlist.tsv"));
        QVERIFY(Key2::Dateiliste.isEmpty());
        QCOMPARE(Programm::anzeige(), platform::clGreen);
    }

    // A listed file that is gone when the reading starts: said once at the end with its name; the
    // other files are read with their keys and without duplicates, and the run ends as usual.
    void allPlaylistsWithOneUnreadable()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString baum = p.program.path("Baum/");
        p.schreiben(baum + "eins.tsv", tsv({"Zulu\tI:/P/Z.RGT\t0\tOFF", "Gleich\tI:/P/G.RGT\t0\tOFF"}));
        const QString weg = p.schreiben(baum + "weg.tsv", tsv({"Weg\tI:/P/W.RGT\t0\tOFF"}));
        p.schreiben(baum + "zwei.tsv", tsv({"Gleich\tI:/P/G.RGT\t0\tOFF", "alpha\tI:/P/A.RGT\t0\tOFF"}));
        p.program.dialogs.answerFolder(baum);
        FKey2->Bt_PlayList_alle_laden->click();
        QCOMPARE(Key2::Dateiliste.size(), 3);
        // weg.tsv was listed and is removed before reading, so it fails only during the read.
        QVERIFY(QFile::remove(weg));

        p.program.dialogs.answerYes();
        FKey2->Bt_rgt_einladen->click();
        // A missing file opens no error dialog; it is named in one closing message after all the
        // other files are read.
        QVERIFY(p.program.dialogs.errors().isEmpty());
        QCOMPARE(p.program.dialogs.messages().size(), 2);
        const QString meldung = p.program.dialogs.messages().last();
        QVERIFY2(meldung.startsWith("Diese Playlisten konnten nicht eingelesen werden; alle anderen sind "
                                    "eingelesen:\r\n\r\n"),
                 qPrintable(meldung));
        QVERIFY2(meldung.contains(QDir::toNativeSeparators(weg)), qPrintable(meldung));
        // eins and zwei hold four rows with Gleich twice, so 3 remain.
        QCOMPARE(p.anzahl(), 3);
        QCOMPARE(Programm::raster(), (QStringList{"alpha", "Gleich", "Zulu"}));
        // Every row read this way still gets its XX3 key.
        for (const QStringList& z : p.pl1("XX3"))
            QVERIFY(z.at(0).startsWith("XX3_PL1_"));
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QVERIFY(Key2::Dateiliste.isEmpty());
        QCOMPARE(Key2::Playlist_Dateiname, QString("Meine_neue_Playlist.tsv"));
    }

    // The playlists below a folder are read from the files found: a playlist named "x\\y.tsv" where
    // "\\" is no separator is that file, not "x/y.tsv" below it. Playlists that cannot be listed (a
    // name that is no text, a link to nothing) are counted and named once the list shows.
    void allPlaylistsNamesAsFound()
    {
        if (QDir::separator() == QLatin1Char('\\'))
            QSKIP("a \\ is a separator here and cannot be part of a name");
        Programm p;
        QVERIFY(p.starten());
        const QString baum = p.program.path("Baum/");
        // One file has a backslash in its name at the top of the tree; the other is y.tsv inside
        // folder x. Both titles must appear, so each is read from the file actually found.
        p.schreiben(baum + "x\\y.tsv", tsv({"Eigen\tI:/P/E.RGT\t0\tOFF"}));
        p.schreiben(baum + "x/y.tsv", tsv({"Unter\tI:/P/U.RGT\t0\tOFF"}));
        // QFile::encodeName gives the tree's path as bytes, and a byte that is no valid text is
        // appended. std::ofstream creates the file from those raw bytes.
        const QByteArray kaputt = QFile::encodeName(baum) + "Zwei \xFF.tsv";
        std::ofstream(kaputt.constData()) << "TITLE\r\nZwei\tI:/P/Z.RGT\t0\tOFF\r\n";
        // Drei.tsv links to fehlt.tsv, which is never made, so the link has no target.
        QVERIFY(QFile::link(baum + "fehlt.tsv", baum + "Drei.tsv"));
        // The guard removes the file with the unreadable name by its raw bytes when the test ends,
        // whether it passes or not.
        const auto aufraeumen = qScopeGuard([&] { std::remove(kaputt.constData()); });

        p.program.dialogs.answerFolder(baum);
        FKey2->Bt_PlayList_alle_laden->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        // Two playlists are listed; the other two are counted as not listed and named in the
        // second message with their reasons.
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("2"));
        const QStringList meldungen = p.program.dialogs.messages();
        QCOMPARE(meldungen.size(), 2);
        QCOMPARE(meldungen.last(), "Aufgelistet : 2\r\n\r\nNicht aufgelistet (Name oder Ordner nicht lesbar) : 2\r\n   "
                                       + baum + "Drei.tsv  (Verknüpfung ohne Ziel)\r\n   " + baum
                                       + QString::fromUtf8("Zwei \xFF.tsv") + "  (Name nicht lesbar)\r\n");

        p.program.dialogs.answerYes();
        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.program.dialogs.messages().size(), 2); // nothing failed to read
        // Both files with the same-looking names are read, giving one row each.
        QCOMPARE(Programm::raster(), (QStringList{"Eigen", "Unter"}));
    }

    void allPlaylistsDeclinedOrCancelled()
    {
        Programm p;
        QVERIFY(p.starten());
        p.schreiben(p.standard("eins.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"}));

        // A cancelled folder choice leaves only the explanation and no list panel, and the dialog
        // started in the standard folder.
        p.program.dialogs.answerFolder(QString());
        FKey2->Bt_PlayList_alle_laden->click();
        QCOMPARE(p.program.dialogs.messages().size(), 1); // the explanation only
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.shown().last().caption), p.standard());

        p.program.dialogs.answerFolder(p.standard());
        FKey2->Bt_PlayList_alle_laden->click();
        QVERIFY(FKey2->Pn_rgt->isVisible());
        // Answering no to the read question closes the list panel and returns to the file choice
        // panel without opening the database.
        p.program.dialogs.answerNo();
        FKey2->Bt_rgt_einladen->click();
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(!Form_Playlist_Fundus->isVisible());
        QVERIFY(p.probleme().isEmpty());

        // An empty listing: the button does nothing.
        const QString leer = p.program.path("Leer/");
        QDir().mkpath(leer);
        p.program.dialogs.answerFolder(leer);
        FKey2->Bt_PlayList_alle_laden->click();
        // With nothing listed, the read button does nothing and the panel stays until
        // Bt_rgt_abbrechen closes it.
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("0"));
        FKey2->Bt_rgt_einladen->click();
        QVERIFY(FKey2->Pn_rgt->isVisible());
        FKey2->Bt_rgt_abbrechen->click();
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(p.probleme().isEmpty());
    }
};

// QTEST_MAIN builds main() with the application object that the forms and dialogs above need.
QTEST_MAIN(TstPlaylistLaden)
#include "tst_playlist_laden.moc"
