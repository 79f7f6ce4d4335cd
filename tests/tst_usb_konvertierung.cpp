// The playlist converted for the USB stick: the paths of every row, the rows
// that become equal, the file written into "MyUSB_Playlists", the message and
// the opened folder; an empty playlist and a file that cannot be written.
#include "tests/support/playlist_testhilfe.h"

#include "formats/globl.h"

#include <QDir>
#include <QRegularExpression>

using playlisttest::Programm;
using playlisttest::tsv;

namespace {

// Converted playlists are files named with the prefix in MyUSB_Playlists, sorted by name.
QStringList usbListen(const Programm& p)
{
    return QDir(p.program.path("MyUSB_Playlists"))
        .entryList({"Kadenzo_USB_*"}, QDir::Files, QDir::Name);
}

QString meldung(const QString& datei)
{
    // Expected success message. datei is inserted with native separators, as the caller passes it.
    return "Ihre \"USB-kompatible\" Playliste ist nun hier gespeichert:\r\n\r\n" + datei
        + "\r\n\r\nSie können den File-Namen beliebig ändern,\r\ndie Endung \".tsv\" muss aber bestehen bleiben.\r\n\r\n"
          "Am besten, Sie kopieren sich diese Playlist-Datei auf Ihren USB-Stick in das Verzeichnis:\r\n"
          "-->   \"I:/MyKeyb/\"\r\n\r\nDer Ordner, in dem sich nun die soeben konvertierte Playliste befindet, wird "
          "nun geöffnet. Den Inhalt können Sie sich, wenn Sie möchten, mit einem beliebigen Texteditor ansehen.";
}

} // namespace

class TstUsbKonvertierung : public QObject {
    Q_OBJECT
private slots:
    void rowsPointIntoMyKeybAndTheFileIsWritten()
    {
        Programm p;
        QVERIFY(p.starten());
        // Six rows with different drives, folder paths and bank folders, as the row comments show.
        p.laden(p.schreiben(p.program.path("Listen/Bunt.tsv"),
                            tsv({
                                "Song\tC:/REGIST/Pop/Song.RGT\t3\tSCORE",  // drive, folder path, bank, file
                                "Keyb\tI:/MyKeyb/Lied.RGT\t1\tOFF",        // bank folder "MyKeyb/"
                                "Song\tD:/Other/Deep/Pop/Song.RGT\t3\tSCORE", // equal to the first once converted
                                "Unten\tJ:/Unten.RGT\t0\tOFF",             // right below the drive
                                "Tief\tE:/X/MyKeyb/T.RGT\t2\tOFF",         // folder path and bank "MyKeyb/"
                                "Song\tE:/Y/Pop/Song.RGT\t4\tSCORE",       // another registration: stays
                            })));
        QCOMPARE(p.anzahl(), 6);
        FKey2->Gesichert_markieren();

        FKey2->Bt_aend_USB->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));

        // Columns: number, title, drive, folder path, bank folder, file, bank, viewer. Row 3 is
        // dropped because, once converted, its title, path, bank and viewer equal row 1. Row 6
        // differs in bank 4 and stays. Kept rows keep their numbers, so 00003 is missing.
        const QList<QStringList> erwartet{
            {"00001", "Song", "I:/", "MyKeyb/", "Pop/", "Song.RGT", "3", "SCORE"},
            {"00002", "Keyb", "I:/", "", "MyKeyb/", "Lied.RGT", "1", "OFF"},
            {"00004", "Unten", "I:/", "MyKeyb/", "", "Unten.RGT", "0", "OFF"},
            {"00005", "Tief", "I:/", "", "MyKeyb/", "T.RGT", "2", "OFF"},
            {"00006", "Song", "I:/", "MyKeyb/", "Pop/", "Song.RGT", "4", "SCORE"},
        };
        QCOMPARE(p.pl1(), erwartet);
        // The grid shows the five remaining titles in order.
        QCOMPARE(Programm::raster(), (QStringList{"Song", "Keyb", "Unten", "Tief", "Song"}));
        QCOMPARE(Programm::anzeige(), int(platform::clRed));

        const QStringList dateien = usbListen(p);
        QCOMPARE(dateien.size(), 1);
        // Name is the prefix, three underscores, date, "_", time and ".tsv".
        QVERIFY2(QRegularExpression("^Kadenzo_USB___\\d{8}_\\d{4}\\.tsv$").match(dateien[0]).hasMatch(),
                 qPrintable(dateien[0]));
        // Each written path joins drive, folder path, bank folder and file.
        const QByteArray bytes = tsv({
            "Song\tI:/MyKeyb/Pop/Song.RGT\t3\tSCORE",
            "Keyb\tI:/MyKeyb/Lied.RGT\t1\tOFF",
            "Unten\tI:/MyKeyb/Unten.RGT\t0\tOFF",
            "Tief\tI:/MyKeyb/T.RGT\t2\tOFF",
            "Song\tI:/MyKeyb/Pop/Song.RGT\t4\tSCORE",
        });
        const QString datei = p.program.path("MyUSB_Playlists/" + dateien[0]);
        QCOMPARE(testsupport::readFile(datei), bytes);
        QCOMPARE(p.program.dialogs.messages(), QStringList{meldung(QDir::toNativeSeparators(datei))});
        // The folder is opened with a trailing separator.
        QCOMPARE(p.program.desktop.opened, QStringList{QDir::toNativeSeparators(p.program.path("MyUSB_Playlists/"))});

        // Again: no row changes, the file is written again with the same lines.
        QFile::remove(datei);
        FKey2->Bt_aend_USB->click();
        QCOMPARE(p.pl1(), erwartet);
        QCOMPARE(testsupport::readFile(p.program.path("MyUSB_Playlists/" + usbListen(p).value(0))), bytes);
    }

    void anEmptyPlaylistIsRefused_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QString>("text");
        // "de" gets the German text, and any other language the English one.
        QTest::newRow("German") << "de" << "Bitte laden Sie erst eine Playliste in das Programm \"Kadenzo\"!";
        QTest::newRow("other") << "en" << "Please load a playlist into the \"Kadenzo\" program first!";
    }
    void anEmptyPlaylistIsRefused()
    {
        QFETCH(QString, sprache);
        QFETCH(QString, text);
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        globl::Sprache = sprache;
        FKey2->Bt_aend_USB->click();
        QCOMPARE(p.program.dialogs.messages(), QStringList{text});
        QVERIFY(usbListen(p).isEmpty());
        QVERIFY(p.program.desktop.opened.isEmpty());
    }

    // The file cannot be written: the error box says so, no success message, no folder opened.
    void aFileThatCannotBeWrittenIsReported()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/Eins.tsv"), tsv({"Song\tC:/REGIST/Pop/Song.RGT\t3\tSCORE"})));
        // A file where the folder was makes writing the playlist fail.
        QVERIFY(QDir(p.program.path("MyUSB_Playlists")).removeRecursively());
        testsupport::writeFile(p.program.path("MyUSB_Playlists"), "a file where the folder was");
        FKey2->Bt_aend_USB->click();
        // One error box, and neither the success message nor the folder opening follows.
        QCOMPARE(p.program.dialogs.errors().size(), 1);
        QVERIFY(p.program.dialogs.messages().isEmpty());
        QVERIFY(p.program.desktop.opened.isEmpty());
    }
};

QTEST_MAIN(TstUsbKonvertierung)
#include "tst_usb_konvertierung.moc"
