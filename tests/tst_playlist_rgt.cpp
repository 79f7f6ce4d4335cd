// Playlists built from registration files: the split of a registration-file
// path, one folder, a folder tree, one chosen file, cancelled and refused
// choices, and odd trees (many files, names that are no UTF-8).
#include "formats/playlist_zeilen.h"
#include "tests/support/files.h"
#include "tests/support/playlist_testhilfe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <filesystem>
#include <fstream>

using playlisttest::Programm;
using playlisttest::tsv;
using testsupport::keyboardPath;
using testsupport::writeRegistrationStub;

namespace {

QStringList zeilen(const QString& text)
{
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

} // namespace

class TstPlaylistRgt : public QObject {
    Q_OBJECT

    // The test tree below the program folder:
    //   Regs/Pop/A.RGT, b.rgt, Song.S910.RGT, Don't.RGT, notes.txt, E.RGT.bak, Folder.RGT/ (a folder)
    //   Regs/Pop/Sub/C.Rgt, Regs/Pop/Sub/Deep/D.RGT, Regs/Pop/Sub/Deep/readme.md
    static QString baum(Programm& p)
    {
        const QString pop = p.program.path("Regs/Pop/");
        for (const char* datei : {"A.RGT", "b.rgt", "Song.S910.RGT", "Don't.RGT", "notes.txt", "E.RGT.bak",
                                  "Sub/C.Rgt", "Sub/Deep/D.RGT", "Sub/Deep/readme.md"})
            writeRegistrationStub(pop + QString::fromUtf8(datei));
        QDir().mkpath(pop + "Folder.RGT");
        return pop;
    }

    // Folder choice (1 or 2) with the folder answered in the dialog.
    static void suchen(Programm& p, int modus, const QString& ordner)
    {
        p.program.dialogs.answerFolder(ordner);
        (modus == 1 ? FKey2->Bt_PlayList_aus_rgt_Ordner : FKey2->Bt_PlayList_aus_rgt_ALLE)->click();
    }

private slots:
    void splitsRegistrationPath_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QStringList>("texte"); // texts 1 to 6
        // Where "\\" is the platform's separator it becomes "/"; elsewhere it is a character of a name.
        const bool trenner = QDir::separator() == QLatin1Char('\\');
        if (trenner) {
            QTest::newRow("Windows path") << "C:\\Regs\\Pop\\Song.RGT"
                                          << QStringList{"C:/Regs/Pop/Song.RGT", ".RGT", "Song", "Pop/", "Regs/", "C:/"};
            QTest::newRow("deep path") << "D:\\A\\B\\C\\Bank\\x.RGT"
                                       << QStringList{"D:/A/B/C/Bank/x.RGT", ".RGT", "x", "Bank/", "A/B/C/", "D:/"};
            QTest::newRow("trimmed") << " \t C:\\Regs\\Pop\\Song.S910.RGT \r\n"
                                     << QStringList{"C:/Regs/Pop/Song.S910.RGT", ".RGT", "Song.S910", "Pop/", "Regs/", "C:/"};
            QTest::newRow("network share") << "\\\\srv\\share\\Pop\\x.rgt"
                                           << QStringList{"I://srv/share/Pop/x.rgt", ".rgt", "x", "Pop/", "/srv/share/", "I:/"};
            QTest::newRow("drive root") << "C:\\Song.RGT" << QStringList{"C:/Song.RGT", ".RGT", "Song", "", "", "C:/"};
        } else {
            QTest::newRow("trimmed") << " \t /home/u/Regs/Pop/Song.S910.RGT \r\n"
                                     << QStringList{"I:/home/u/Regs/Pop/Song.S910.RGT", ".RGT", "Song.S910", "Pop/",
                                                    "home/u/Regs/", "I:/"};
            QTest::newRow("a backslash in a name") << "/home/u/Regs/a\\b.RGT"
                                                   << QStringList{"I:/home/u/Regs/a\\b.RGT", ".RGT", "a\\b", "Regs/",
                                                                  "home/u/", "I:/"};
            QTest::newRow("a name of dot-dot pieces") << "/home/u/Re\\gs/..\\..\\Fremd.RGT"
                                                      << QStringList{"I:/home/u/Re\\gs/..\\..\\Fremd.RGT", ".RGT",
                                                                     "..\\..\\Fremd", "Re\\gs/", "home/u/", "I:/"};
        }
        QTest::newRow("one folder") << "C:/Pop/Song.rgt" << QStringList{"C:/Pop/Song.rgt", ".rgt", "Song", "Pop/", "", "C:/"};
        QTest::newRow("leading slash gets I:") << "/home/u/Regs/Pop/Song.RGT"
                                               << QStringList{"I:/home/u/Regs/Pop/Song.RGT", ".RGT", "Song", "Pop/",
                                                              "home/u/Regs/", "I:/"};
        QTest::newRow("blanks leading names") << "/home/u/ Regs/ Bank/ Lied.RGT"
                                              << QStringList{"I:/home/u/ Regs/ Bank/ Lied.RGT", ".RGT", " Lied", " Bank/",
                                                             "home/u/ Regs/", "I:/"};
        QTest::newRow("umlauts and blanks") << QString::fromUtf8("C:/Müsik/Bänke Ö/Lied ä ß.RGT")
                                            << QStringList{QString::fromUtf8("C:/Müsik/Bänke Ö/Lied ä ß.RGT"), ".RGT",
                                                           QString::fromUtf8("Lied ä ß"), QString::fromUtf8("Bänke Ö/"),
                                                           QString::fromUtf8("Müsik/"), "C:/"};
        // Right below a drive: drive and file name stay, no folders.
        QTest::newRow("root of /") << "/Song.RGT" << QStringList{"I:/Song.RGT", ".RGT", "Song", "", "", "I:/"};
        QTest::newRow("file named .rgt") << "C:/Pop/.rgt" << QStringList{"C:/Pop/.rgt", ".rgt", "", "Pop/", "", "C:/"};
        // Lengths count characters: a character of two UTF-16 units is never cut in two.
        QTest::newRow("emoji in the drive") << QString::fromUtf8("🎹:/Regs/Pop/Song.RGT")
                                            << QStringList{QString::fromUtf8("🎹:/Regs/Pop/Song.RGT"), ".RGT", "Song",
                                                           "Pop/", "Regs/", QString::fromUtf8("🎹:/")};
        QTest::newRow("emoji in every part") << QString::fromUtf8("C:/R🎹/P🎸/S🎺.🎷GT")
                                             << QStringList{QString::fromUtf8("C:/R🎹/P🎸/S🎺.🎷GT"),
                                                            QString::fromUtf8(".🎷GT"), QString::fromUtf8("S🎺"),
                                                            QString::fromUtf8("P🎸/"), QString::fromUtf8("R🎹/"), "C:/"};
        QTest::newRow("emoji below the drive") << QString::fromUtf8("C🎹/Song.RGT")
                                               << QStringList{QString::fromUtf8("C🎹/Song.RGT"), ".RGT", "Song", "", "",
                                                              QString::fromUtf8("C🎹/")};
    }
    void splitsRegistrationPath()
    {
        QFETCH(QString, pfad);
        QFETCH(QStringList, texte);
        Funktions_Rueck_keyb rueck;
        rueck.text(7) = "bleibt";
        playlist::RGT_Pfad_fuer_TSV_aufspalten(rueck, pfad);
        QCOMPARE(QStringList(rueck.texte.begin(), rueck.texte.begin() + 6), texte);
        QCOMPARE(rueck.text(7), QString("bleibt"));
        // The parts give the path back.
        QCOMPARE(rueck.text(6) + rueck.text(5) + rueck.text(4) + rueck.text(3) + rueck.text(2), rueck.text(1));
    }

    void readsBackwards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rueck");
        QTest::newRow("no delimiter") << "Pop" << "poP";
        QTest::newRow("up to the last slash") << "C:/Regs/Pop" << "poP/";
        QTest::newRow("backslash") << "C:\\Regs" << "sgeR\\";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("emoji stays whole") << QString::fromUtf8("a/b🎹c") << QString::fromUtf8("c🎹b/");
    }
    void readsBackwards()
    {
        QFETCH(QString, text);
        QFETCH(QString, rueck);
        QCOMPARE(playlist::Rueckwaerts_lesen(text), rueck);
    }

    void buildsFromOneFolder()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString pop = baum(p);
        suchen(p, 1, pop.chopped(1));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        // Only the folder's own registration files, sorted without regard to case.
        const QStringList gelistet{pop + "A.RGT", pop + "b.rgt", pop + "Don't.RGT", pop + "Song.S910.RGT"};
        QCOMPARE(zeilen(FKey2->Mm_rgt->toPlainText()), gelistet);
        QCOMPARE(Key2::Dateiliste, gelistet);
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("4"));
        QCOMPARE(Key2::Einlesemodus, 1);
        QVERIFY(FKey2->Pn_rgt->isVisible());
        QVERIFY(FKey2->Bt_rgt_einladen->isEnabled());
        QVERIFY(Form_Playlist_Fundus->isVisible());
        QCOMPARE(p.anzahl(), 0);
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        // The dialog started in the standard folder; the next one starts in the parent of Pop.
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.shown().first().caption), p.standard());
        QCOMPARE(QDir::fromNativeSeparators(Key2::rgt_Ordner), p.program.path("Regs/"));

        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QString lw = "I:/";
        const QString pfad = keyboardPath(p.program.path("Regs/")).mid(3);
        QCOMPARE(p.pl1("BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3"),
                 (QList<QStringList>{
                     {"00001", "A", lw, pfad, "Pop/", "A.RGT", "0", "OFF", ""},
                     {"00002", "b", lw, pfad, "Pop/", "b.rgt", "0", "OFF", ""},
                     // No character filter for listed files; the icon suffix goes.
                     {"00003", "Don't", lw, pfad, "Pop/", "Don't.RGT", "0", "OFF", ""},
                     {"00004", "Song", lw, pfad, "Pop/", "Song.S910.RGT", "0", "OFF", ""},
                 }));
        QCOMPARE(Programm::raster(), (QStringList{"A", "b", "Don't", "Song"}));
        QCOMPARE(Key2::Playlist_Dateiname, QString("Pop.tsv"));
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QVERIFY(!FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(Form_Playlist_Fundus->isEnabled());
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QCOMPARE(FKey2->Lb_Record_zaehler->text(), QString("4"));
        QCOMPARE(Key2::Sortierzaehler, 4);
    }

    // A file name with a TAB or a line break (possible outside Windows) gives a row with blanks
    // in their place: the row stays one line of the playlist file.
    void tabsAndLineBreaksInFileNamesBecomeBlanks()
    {
#ifndef Q_OS_UNIX
        QSKIP("file names hold no TAB or line break here");
#else
        Programm p;
        QVERIFY(p.starten());
        const QString ordner = p.program.path("Regs/Odd/");
        writeRegistrationStub(ordner + "Tab\tName.RGT");
        writeRegistrationStub(ordner + "Zeilen\numbruch.RGT");
        suchen(p, 1, ordner.chopped(1));
        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.pl1("BTITEL, BRegBk, BFileName"), (QList<QStringList>{{"Tab Name", "Odd/", "Tab Name.RGT"},
                                                                         {"Zeilen umbruch", "Odd/", "Zeilen umbruch.RGT"}}));
#endif
    }

    // The listed files are the files found and their rows give their paths back byte for byte: a
    // bank folder and a file whose names begin with a blank, and (where "\\" is no separator) a file
    // named "a\\b.RGT" or "..\\..\\Fremd.RGT", which are neither "a/b.RGT" nor a file two folders up.
    void namesStayTheFilesFound()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString bank = p.program.path("Regs/ Bank/");
        QStringList namen{" Lied.RGT", "Zwei.RGT"};
        if (QDir::separator() != QLatin1Char('\\')) {
            namen << "..\\..\\Fremd.RGT" << "a\\b.RGT";
            writeRegistrationStub(bank + "a/b.RGT"); // in a subfolder: not listed from this folder
        }
        QStringList gelistet;
        for (const QString& name : namen)
            gelistet << writeRegistrationStub(bank + name);
        std::sort(gelistet.begin(), gelistet.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

        suchen(p, 1, bank.chopped(1));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.program.dialogs.messages(), QStringList());
        QCOMPARE(Key2::Dateiliste, gelistet);
        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        QList<QStringList> erwartet;
        for (const QString& datei : gelistet)
            erwartet << QStringList{keyboardPath(datei), " Bank/", datei.mid(bank.size())};
        QCOMPARE(p.pl1("BLaufw || BPFAD || BRegBk || BFileName, BRegBk, BFileName"), erwartet);
    }

    // What the search cannot list is counted and named once the list shows: a name that is no
    // text, a link to nothing, a folder whose name is no text (with everything in it).
    void listingNamesWhatItLeftOut()
    {
#ifndef Q_OS_LINUX
        QSKIP("names that are no text are made here only where names are bytes");
#else
        Programm p;
        QVERIFY(p.starten());
        const QString w = p.program.path("Viele");
        for (int i = 0; i < 20; ++i)
            writeRegistrationStub(w + QString("/Titel %1.RGT").arg(i));
        QVERIFY(QFile::link(w + "/fehlt.RGT", w + "/Kaputt.RGT"));
        const std::string basis = QFile::encodeName(w).toStdString();
        std::ofstream(basis + "/Lied \xFF\xFE.RGT") << "x";
        std::filesystem::create_directories(basis + "/Unter/Ordner\xC3(");
        std::ofstream(basis + "/Unter/Ordner\xC3(/Drin.RGT") << "x";
        const auto aufraeumen = qScopeGuard([&] {
            std::error_code ec;
            std::filesystem::remove_all(basis, ec);
        });

        suchen(p, 2, w);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(Key2::Dateiliste.size(), 20);
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("20"));
        QCOMPARE(p.program.dialogs.messages(),
                 QStringList{"Aufgelistet : 20\r\n\r\nNicht aufgelistet (Name oder Ordner nicht lesbar) : 3\r\n   " + w
                             + "/Kaputt.RGT  (Verknüpfung ohne Ziel)\r\n   " + w
                             + QString::fromUtf8("/Lied \xFF\xFE.RGT") + "  (Name nicht lesbar)\r\n   " + w
                             + QString::fromUtf8("/Unter/Ordner\xC3(")
                             + "  (Ordnername nicht lesbar, Ordner nicht durchsucht)\r\n"});
#endif
    }

    void buildsFromFolderTree()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString pop = baum(p);
        suchen(p, 2, pop.chopped(1));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QStringList gelistet{pop + "A.RGT",         pop + "b.rgt",     pop + "Don't.RGT",
                                   pop + "Song.S910.RGT", pop + "Sub/C.Rgt", pop + "Sub/Deep/D.RGT"};
        QCOMPARE(zeilen(FKey2->Mm_rgt->toPlainText()), gelistet);
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("6"));

        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QString regs = keyboardPath(p.program.path("Regs/")).mid(3);
        QCOMPARE(p.pl1("BTITEL, BPFAD, BRegBk, BFileName"),
                 (QList<QStringList>{
                     {"A", regs, "Pop/", "A.RGT"},
                     {"b", regs, "Pop/", "b.rgt"},
                     {"Don't", regs, "Pop/", "Don't.RGT"},
                     {"Song", regs, "Pop/", "Song.S910.RGT"},
                     {"C", regs + "Pop/", "Sub/", "C.Rgt"},
                     {"D", regs + "Pop/Sub/", "Deep/", "D.RGT"},
                 }));
        // Every row gives the file's keyboard path back.
        for (const QStringList& z : p.pl1("BLaufw || BPFAD || BRegBk || BFileName"))
            QVERIFY2(gelistet.contains(z.at(0).mid(2)), qPrintable(z.at(0)));
        QCOMPARE(Programm::raster(), (QStringList{"A", "b", "C", "D", "Don't", "Song"}));
        QCOMPARE(Key2::Playlist_Dateiname, QString("Pop.tsv"));
    }

    // Rows are appended; the same folder twice gives every row twice until the next
    // refresh of the keys with duplicate removal, here the load of a playlist file.
    void appendsAndDuplicatesGoLater()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString pop = baum(p);
        suchen(p, 1, pop.chopped(1));
        FKey2->Bt_rgt_einladen->click();
        QCOMPARE(p.anzahl(), 4);

        FKey2->Bt_PL_einlesen->click();
        suchen(p, 1, pop.chopped(1));
        // The second dialog starts in the parent of the folder searched before.
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.shown().last().caption), p.program.path("Regs/"));
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.anzahl(), 8);
        QCOMPARE(p.pl1("BSORT").last(), QStringList{"00008"});
        QCOMPARE(Programm::anzeige(), platform::clRed); // PL1 had rows before

        p.laden(p.schreiben(p.standard("eins.tsv"), tsv({"Extra\tI:/X/Extra.RGT\t0\tOFF"})));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.pl1("BSORT, BTITEL"), (QList<QStringList>{
                                              {"00001", "A"}, {"00002", "b"}, {"00003", "Don't"}, {"00004", "Song"},
                                              {"00009", "Extra"}}));
    }

    void cancelledOrEmptyFolder()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString pop = baum(p);
        // Cancelled: the message, the start panel stays, the archive window shows.
        suchen(p, 2, QString());
        QCOMPARE(p.program.dialogs.messages(), QStringList{"Dateiwahl abgebrochen!"});
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(!FKey2->Pn_rgt->isVisible());
        QVERIFY(Form_Playlist_Fundus->isVisible());
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QVERIFY(Key2::Dateiliste.isEmpty());
        QCOMPARE(Key2::rgt_Ordner, Key2::Standard_Playlistordner);

        // A folder without registration files lists nothing, and loading the list does nothing.
        suchen(p, 2, p.program.path("Meine_Playlists"));
        QCOMPARE(FKey2->Lb_eintraege->text(), QString("0"));
        QCOMPARE(FKey2->Mm_rgt->toPlainText(), QString());
        FKey2->Bt_rgt_einladen->click();
        QVERIFY(FKey2->Pn_rgt->isVisible());
        QCOMPARE(p.anzahl(), 0);
        QCOMPARE(Key2::Playlist_Dateiname, QString());
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(),
                 qPrintable(p.probleme()));
        Q_UNUSED(pop);
    }

    // Rows with an unsaved change stay red through the registration-file choices: a folder search
    // cancelled, a folder listed and its panel cancelled, one file added; closing then asks.
    void unsavedRowsStayRed()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString pop = baum(p);
        p.laden(p.schreiben(p.standard("eins.tsv"), tsv({"Extra\tI:/X/Extra.RGT\t0\tOFF", "Weg\tI:/X/Weg.RGT\t0\tOFF"})));
        FKey2->Bt_Zeile_loeschen->click(); // an unsaved change
        QCOMPARE(p.anzahl(), 1);

        FKey2->Bt_PL_einlesen->click();
        suchen(p, 1, QString());
        QCOMPARE(Programm::anzeige(), platform::clRed);
        suchen(p, 2, pop.chopped(1));
        QVERIFY(FKey2->Pn_rgt->isVisible());
        QCOMPARE(Programm::anzeige(), platform::clRed);
        FKey2->Bt_rgt_abbrechen->click();
        QCOMPARE(Programm::anzeige(), platform::clRed);

        // One file added to rows saved a moment ago is a change.
        FKey2->Pn_WarnungClick();
        p.program.dialogs.answerOpenFile(pop + "A.RGT");
        FKey2->Bt_PlayList_aus_RGT_nur_1_RGT_File->click();
        QCOMPARE(p.anzahl(), 2);
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        p.program.dialogs.answerYes();
        FKey2->Bt_Ende1->click();
        QCOMPARE(p.program.dialogs.questions().size(), 1);
        QCOMPARE(p.anzahl(), 2);
    }

    // Thousands of files in nested folders and a name that is no UTF-8: the count shown is the count listed and inserted.
    void largeAndOddTree()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString wurzel = p.program.path("Gross/");
        int erwartet = 0;
        for (int a = 0; a < 30; ++a)
            for (int b = 0; b < 100; ++b, ++erwartet)
                writeRegistrationStub(wurzel + QString("Ordner%1/Bank%2/Titel %3.%4").arg(a / 3).arg(a).arg(b).arg(b % 2 ? "rgt" : "RGT"));
        // A name whose bytes are no UTF-8 (written around Qt, which cannot make such a name).
        const QByteArray kaputt = QFile::encodeName(wurzel + "Ordner0/") + "Lied \xFF\xFE.RGT";
        std::ofstream(kaputt.constData()) << "x";
        QVERIFY(std::ifstream(kaputt.constData()).good());
        // A folder without read permission (the test may run with rights that read it all the same).
        QDir().mkpath(wurzel + "Gesperrt");
        writeRegistrationStub(wurzel + "Gesperrt/G.RGT");
        QFile(wurzel + "Gesperrt").setPermissions(QFileDevice::Permissions());
        const auto aufheben = qScopeGuard([&] {
            QFile(wurzel + "Gesperrt").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        const bool gesperrtLesbar = !QDir(wurzel + "Gesperrt").entryList(QDir::Files).isEmpty();
        if (gesperrtLesbar)
            ++erwartet;

        suchen(p, 2, wurzel.chopped(1));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QStringList gelistet = zeilen(FKey2->Mm_rgt->toPlainText());
        QCOMPARE(gelistet.size(), erwartet);
        QCOMPARE(FKey2->Lb_eintraege->text(), QString::number(erwartet));
        for (const QString& name : gelistet)
            QVERIFY2(!name.contains(QChar(0xFFFD)), qPrintable(name));

        FKey2->Bt_rgt_einladen->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.anzahl(), erwartet);
        QCOMPARE(FKey2->Lb_Record_zaehler->text(), QString::number(erwartet));
        QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString::number(erwartet));
        QVERIFY(p.pl1("BRegBk, BFileName").contains(QStringList{"Bank29/", "Titel 99.rgt"}));
    }

    void buildsFromOneFile_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QStringList>("zeile"); // BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN
        if (QDir::separator() == QLatin1Char('\\')) {
            QTest::newRow("icon suffix and apostrophe go from the title")
                << "C:\\Regs\\Pop\\Don't.S910.RGT"
                << QStringList{"Dont", "C:/", "Regs/", "Pop/", "Don't.S910.RGT", "0", "OFF"};
            QTest::newRow("right below a drive") << "C:\\Song.RGT" << QStringList{"Song", "C:/", "", "", "Song.RGT", "0", "OFF"};
        } else {
            QTest::newRow("icon suffix and apostrophe go from the title")
                << "/home/u/Regs/Pop/Don't.S910.RGT"
                << QStringList{"Dont", "I:/", "home/u/Regs/", "Pop/", "Don't.S910.RGT", "0", "OFF"};
            QTest::newRow("right below the root") << "/Song.RGT" << QStringList{"Song", "I:/", "", "", "Song.RGT", "0", "OFF"};
            QTest::newRow("a backslash in a name") << "/home/u/Pop/a\\b.RGT"
                                                   << QStringList{"a\\b", "I:/", "home/u/", "Pop/", "a\\b.RGT", "0", "OFF"};
        }
        QTest::newRow("small letters") << "/home/u/Pop/x.rgt" << QStringList{"x", "I:/", "home/u/", "Pop/", "x.rgt", "0", "OFF"};
        QTest::newRow("blanks leading names") << "/home/u/ Regs/ Pop/ x.RGT"
                                              << QStringList{"x", "I:/", "home/u/ Regs/", " Pop/", " x.RGT", "0", "OFF"};
    }
    void buildsFromOneFile()
    {
        QFETCH(QString, datei);
        QFETCH(QStringList, zeile);
        Programm p;
        QVERIFY(p.starten());
        // Started empty and back on the start panel, so that the indicator is green.
        p.leer_starten();
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        FKey2->Bt_PL_einlesen->click();
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        p.program.dialogs.answerOpenFile(datei);
        FKey2->Bt_PlayList_aus_RGT_nur_1_RGT_File->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        QCOMPARE(p.pl1(), (QList<QStringList>{QStringList{"00001"} + zeile}));
        QCOMPARE(p.pl1("XX3"), (QList<QStringList>{{""}}));
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.shown().first().caption), p.program.folder());
        QVERIFY(Form_Playlist_Fundus->isVisible());
        QVERIFY(!FKey2->Pn_Dateiwahl_n->isVisible());
        QCOMPARE(Key2::Playlist_Dateiname, QString("Meine_neue_Playlist.tsv"));
        QCOMPARE(Programm::anzeige(), platform::clGreen); // unchanged
        QCOMPARE(FKey2->Ed_Titel_n->text(), zeile.first());
    }

    void oneFileCancelledOrRefused_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("meldung");
        const QString keine = "Das angewählte File enthält keine \".RGT\"-Datei.\r\nDie Dateiendung muss auf \".rgt\" enden!";
        QTest::newRow("cancelled") << "" << "Dateiwahl abgebrochen!";
        QTest::newRow(".Rgt") << "C:/Pop/Song.Rgt" << keine;
        QTest::newRow(".tsv") << "C:/Pop/Liste.tsv" << keine;
        QTest::newRow(".rgt.bak") << "C:/Pop/Song.rgt.bak" << keine;
    }
    void oneFileCancelledOrRefused()
    {
        QFETCH(QString, datei);
        QFETCH(QString, meldung);
        Programm p;
        QVERIFY(p.starten());
        p.program.dialogs.answerOpenFile(datei);
        FKey2->Bt_PlayList_aus_RGT_nur_1_RGT_File->click();
        QCOMPARE(p.program.dialogs.messages(), QStringList{meldung});
        QVERIFY(p.program.dialogs.unexpected().isEmpty());
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(!Form_Playlist_Fundus->isVisible());
        QCOMPARE(Key2::Playlist_Dateiname, QString());
    }
};

QTEST_MAIN(TstPlaylistRgt)
#include "tst_playlist_rgt.moc"
