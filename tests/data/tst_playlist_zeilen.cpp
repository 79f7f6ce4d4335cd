// Playlist lines without a window: the tab split, the path split and join,
// sort numbers, reading the lines of a file, the listing lines and the stamp.
#include "db/errors.h"
#include "formats/playlist_zeilen.h"

#include <QtTest>

namespace {
// The bytes of a literal, NUL bytes included.
template <std::size_t N>
QByteArray roh(const char (&s)[N])
{
    // N - 1 drops the terminating NUL of the literal but keeps the NULs inside it, which
    // QByteArray(const char*) would cut at.
    return QByteArray(s, N - 1);
}
} // namespace

// No database here, so a plain QObject is enough and no application object is needed
// (QTEST_APPLESS_MAIN).
class TstPlaylistZeilen : public QObject {
    Q_OBJECT
private slots:
    void tabSplit_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QStringList>("texte"); // texts 1 to 9

        // Pads the expected list to nine texts, because the split fills text(1) to text(9).
        const auto neun = [](QStringList l) {
            while (l.size() < 9)
                l << QString();
            return l;
        };
        QTest::newRow("four fields") << "Song\tI:/Regs/Pop/Song.RGT\t3\tSCORE"
                                     << neun({"Song", "I:/Regs/Pop/Song.RGT", "3", "SCORE"});
        // Each field loses blanks and control characters at its ends, like \x01 and \x1f. The
        // empty third field stays empty.
        QTest::newRow("each field trimmed, empty kept") << " Song \t I:/Pop/S.RGT\t\t\x01OFF\x1f"
                                                        << neun({"Song", "I:/Pop/S.RGT", "", "OFF"});
        QTest::newRow("no TAB: title only") << "Nur ein Titel" << neun({"Nur ein Titel"});
        QTest::newRow("empty line") << "" << neun({});
        // U+00A0 is not trimmed.
        QTest::newRow("no-break space is no blank") << QString::fromUtf8("\u00A0Song\u00A0\tp")
                                                    << neun({QString::fromUtf8("\u00A0Song\u00A0"), "p"});
        // Only nine fields are kept, so "10" and "11" are dropped.
        QTest::newRow("tenth field dropped") << "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11"
                                             << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    }
    void tabSplit()
    {
        QFETCH(QString, zeile);
        QFETCH(QStringList, texte);
        Funktions_Rueck_keyb rueck;
        playlist::String_auftrennen_Tab_getrennt_n(zeile, rueck);
        // The texts are numbered from 1.
        for (int n = 1; n <= 9; ++n)
            QCOMPARE(rueck.text(n), texte.at(n - 1));
    }

    void tabSplitKeepsTextsNoFieldReached()
    {
        Funktions_Rueck_keyb rueck;
        rueck.text(5) = "alt";
        // A line of two fields sets only texts 1 and 2; text 5 keeps "alt" from before the call.
        playlist::String_auftrennen_Tab_getrennt_n("a\tb", rueck);
        QCOMPARE(rueck.text(2), QString("b"));
        QCOMPARE(rueck.text(3), QString());
        QCOMPARE(rueck.text(5), QString("alt"));
    }

    // Split and join of a file path: the four columns, and the join gives the path back.
    void pathSplitAndJoin_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("laufw");
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("regbk");
        QTest::addColumn<QString>("datei");
        // The first three characters are the drive, the last folder before the file is the bank,
        // and any folders between them form the folder path.
        QTest::newRow("with folder path") << "I:/Regs/Pop/Song.RGT" << "I:/" << "Regs/" << "Pop/" << "Song.RGT";
        QTest::newRow("deep folder path") << "I:/A/B/C/Pop/Song.S910.RGT" << "I:/" << "A/B/C/" << "Pop/"
                                          << "Song.S910.RGT";
        QTest::newRow("registration-bank folder only") << "I:/Pop/Song.RGT" << "I:/" << "" << "Pop/" << "Song.RGT";
        QTest::newRow("file right below the drive") << "I:/Song.RGT" << "I:/" << "" << "" << "Song.RGT";
        QTest::newRow("drive only") << "I:/" << "I:/" << "" << "" << "";
        QTest::newRow("short drive") << "I:" << "I:" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "" << "";
        QTest::newRow("folder without file") << "I:/Regs/Pop/" << "I:/" << "Regs/" << "Pop/" << "";
        // The empty name between the two slashes becomes a bank folder of just "/".
        QTest::newRow("doubled slash") << "I://Song.RGT" << "I:/" << "" << "/" << "Song.RGT";
        QTest::newRow("umlauts") << QString::fromUtf8("Ü:/Röck/Pöp/Lied ä.RGT") << QString::fromUtf8("Ü:/")
                                 << QString::fromUtf8("Röck/") << QString::fromUtf8("Pöp/")
                                 << QString::fromUtf8("Lied ä.RGT");
        // The first three characters count as the drive whatever they are, so "Song.RGT" splits
        // into "Son" and "g.RGT".
        QTest::newRow("no drive form") << "Song.RGT" << "Son" << "" << "" << "g.RGT";
        // Only "/" separates, so after the three-character drive the rest is a single file name.
        QTest::newRow("backslashes are no separators") << "C:\\Regs\\Song.RGT" << "C:\\" << "" << ""
                                                       << "Regs\\Song.RGT";
    }
    void pathSplitAndJoin()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, laufw);
        QFETCH(QString, ordner);
        QFETCH(QString, regbk);
        QFETCH(QString, datei);
        const playlist::Pfadteile t = playlist::Playlistpfad_aufspalten(pfad);
        QCOMPARE(t.Laufw, laufw);
        QCOMPARE(t.Pfad, ordner);
        QCOMPARE(t.RegBk, regbk);
        QCOMPARE(t.FileName, datei);
        // For every row, joining the parts must give the input back unchanged.
        QCOMPARE(playlist::Pfad_zusammenfassen(t), pfad);
    }

    void fiveDigitSortNumber_data()
    {
        QTest::addColumn<QString>("zahl");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("1") << "1" << "00001";
        QTest::newRow("23") << "23" << "00023";
        QTest::newRow("12345") << "12345" << "12345";
        QTest::newRow("99999") << "99999" << "99999";
        // Only the last five digits stay: 100000 gives "00000" and 123456 gives "23456".
        QTest::newRow("100000 wraps to zeros") << "100000" << "00000";
        QTest::newRow("six digits keep the last five") << "123456" << "23456";
        QTest::newRow("0") << "0" << "00000";
    }
    void fiveDigitSortNumber()
    {
        QFETCH(QString, zahl);
        QFETCH(QString, ergebnis);
        QCOMPARE(playlist::String_5_Zeichen(zahl), ergebnis);
    }

    void fileLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("CR LF") << QByteArray("H\r\na\tb\r\nc\r\n") << QStringList{"H", "a\tb", "c"};
        QTest::newRow("LF only") << QByteArray("H\na\nc\n") << QStringList{"H", "a", "c"};
        QTest::newRow("CR only") << QByteArray("H\ra\rc\r") << QStringList{"H", "a", "c"};
        // CR LF counts as one line end, and a lone CR or LF each count as one.
        QTest::newRow("mixed line ends") << QByteArray("H\r\na\rb\nc") << QStringList{"H", "a", "b", "c"};
        QTest::newRow("last line without line end") << QByteArray("H\r\nlast") << QStringList{"H", "last"};
        QTest::newRow("empty lines kept") << QByteArray("H\r\n\r\n\r\nx\r\n") << QStringList{"H", "", "", "x"};
        // Two CRs are two line ends with an empty line between them.
        QTest::newRow("CR CR is two line ends") << QByteArray("H\r\ra") << QStringList{"H", "", "a"};
        // No bytes give no lines, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // A byte that is not valid UTF-8 reads as U+F700 plus the byte: 0xE9 gives U+F7E9 and 0xFF
        // gives U+F7FF.
        QTest::newRow("bytes that are no UTF-8 stand for themselves") << QByteArray("H\na\xE9z\xFF\n")
                                                 << QStringList{"H", QString::fromUtf8("a\uF7E9z\uF7FF")};
        QTest::newRow("UTF-8") << QByteArray("H\nK\xC3\xB6nig\n") << QStringList{"H", QString::fromUtf8("König")};
    }
    void fileLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, zeilen);
        QCOMPARE(playlist::Playlistzeilen(bytes).liste(), zeilen);
    }

    void byteOrderMarkStaysInFirstLine()
    {
        const QStringList z = playlist::Playlistzeilen("\xEF\xBB\xBFTITLE\tFILEPATH\r\nSong\tI:/P/S.RGT\t0\tOFF\r\n").liste();
        QCOMPARE(z.size(), 2);
        // Only the end of the first line is checked, so the UTF-8 mark may stay in front of
        // "TITLE".
        QVERIFY(z.at(0).endsWith("TITLE\tFILEPATH"));
        QCOMPARE(z.at(1), QString("Song\tI:/P/S.RGT\t0\tOFF"));
    }

    // A text saved as "Unicode" reads as the same lines as its UTF-8 form; the mark is not read as text.
    void unicodeWithByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QString::fromUtf8("TITLE\tFILEPATH\r\nKönig \U0001F3B5\tI:/Regs/Bänke/K.RGT\t0\tOFF\r\nZwei\tI:/Z.RGT\t1\tOFF");
        // Writes each UTF-16 unit of the text in the given byte order. The wide character goes out
        // as its two surrogate units.
        const auto utf16 = [&](QSysInfo::Endian e) {
            QByteArray b;
            for (QChar c : text) {
                const char16_t u = c.unicode();
                const char hi = char(u >> 8), lo = char(u & 0xFF);
                b += e == QSysInfo::LittleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
            }
            return b;
        };
        // roh keeps the two zero bytes of the UTF-32 mark.
        QByteArray utf32le = roh("\xFF\xFE\x00\x00");
        // Four bytes per code point, least significant byte first.
        for (char32_t cp : text.toUcs4())
            for (int k = 0; k < 4; ++k)
                utf32le += char((cp >> (8 * k)) & 0xFF);
        QTest::newRow("UTF-16 little endian") << QByteArray("\xFF\xFE") + utf16(QSysInfo::LittleEndian);
        QTest::newRow("UTF-16 big endian") << QByteArray("\xFE\xFF") + utf16(QSysInfo::BigEndian);
        QTest::newRow("UTF-32 little endian") << utf32le;
    }
    void unicodeWithByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        const playlist::Playlistzeilen z(bytes);
        // Readable text leaves the error text empty.
        QCOMPARE(z.fehler(), QString());
        QCOMPARE(z.liste(), (QStringList{"TITLE\tFILEPATH", QString::fromUtf8("König \U0001F3B5\tI:/Regs/Bänke/K.RGT\t0\tOFF"),
                                         "Zwei\tI:/Z.RGT\t1\tOFF"}));
    }

    // Bytes that would put a NUL character into a row are no playlist: no line, and the reason.
    void bytesGivingNulAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("grund");
        const QString ohneMarke = QString::fromUtf8(
            "Sie enthält Null-Zeichen, ist also weder als UTF-8 noch als Unicode-Text (UTF-16 mit Byte-Order-Mark) "
            "lesbar. Speichern Sie die Playliste bitte als UTF-8 oder als Unicode und lesen Sie sie dann erneut ein.");
        const QString mitMarke = QString::fromUtf8(
            "Sie ist als Unicode-Text gekennzeichnet, enthält aber Null-Zeichen oder Bytes, die darin kein gültiges "
            "Zeichen ergeben.");
        // Without a mark, any zero byte gives the first reason, both in UTF-8 and in unmarked
        // UTF-16.
        QTest::newRow("a NUL byte in UTF-8") << roh("H\r\nA\0B\tI:/P/A.RGT\t0\tOFF\r\n") << ohneMarke;
        QTest::newRow("UTF-16 without mark") << roh("H\0\r\0\n\0A\0\t\0") << ohneMarke;
        // With a mark, a NUL character, an odd byte count or a surrogate half without its partner
        // gives the second reason.
        QTest::newRow("UTF-16 with a NUL character") << roh("\xFF\xFEH\0\r\0\n\0A\0\0\0B\0") << mitMarke;
        QTest::newRow("UTF-16 cut in a character") << roh("\xFF\xFEH\0\r\0\n\0A") << mitMarke;
        QTest::newRow("UTF-16 half a surrogate pair") << roh("\xFF\xFEH\0\r\0\n\0\x3C\xD8" "A\0") << mitMarke;
        QTest::newRow("UTF-16 ending in half a pair") << roh("\xFF\xFEH\0\r\0\n\0A\0\x3C\xD8") << mitMarke;
        QTest::newRow("UTF-16 low half alone") << roh("\xFF\xFEH\0\r\0\n\0\x3C\xDC" "A\0") << mitMarke;
    }
    void bytesGivingNulAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, grund);
        const playlist::Playlistzeilen z(bytes);
        QCOMPARE(z.fehler(), grund);
        // A refused text yields no lines at all, not the lines before the fault.
        QCOMPARE(z.size(), 0);

        QTemporaryDir dir;
        const QString datei = dir.filePath("Unicode.tsv");
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        try {
            // Reading the file must throw platform::Error. Its text names the file in native
            // separators, followed by the same reason.
            playlist::Playlistdatei_lesen(datei);
            QFAIL("read");
        } catch (const platform::Error& e) {
            QCOMPARE(e.text(), "Die Datei \"" + QDir::toNativeSeparators(datei) + "\" kann nicht gelesen werden: " + grund);
        }
    }

    void longLine()
    {
        // A 2 MiB line without a break, to show that long lines are not cut.
        const QByteArray lang(2 * 1024 * 1024, 'x');
        const QStringList z = playlist::Playlistzeilen("H\r\n" + lang + "\tI:/P/S.RGT\r\nnext").liste();
        QCOMPARE(z.size(), 3);
        // The 11 is the TAB plus the ten characters of "I:/P/S.RGT".
        QCOMPARE(z.at(1).size(), lang.size() + 11);
        QCOMPARE(z.at(2), QString("next"));
    }

    void unreadableFileThrows()
    {
        QTemporaryDir dir;
        // A missing file throws. Any std::exception is accepted.
        QVERIFY_THROWS_EXCEPTION(std::exception, playlist::Playlistdatei_lesen(dir.filePath("missing.tsv")));
    }

    void lineAndHeader()
    {
        QCOMPARE(playlist::Kopfzeile, QString("TITLE\tFILEPATH\tREGIST\tOPENVIEWER"));
        // The four fields are joined by TABs, with no line end.
        QCOMPARE(playlist::Playlistzeile("T", "I:/P/S.RGT", "0", "OFF"), QString("T\tI:/P/S.RGT\t0\tOFF"));
    }

    void listingNumberLine_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("zeile");
        // Three blanks, then the number padded to five places, then the title: "9" is followed by
        // four blanks and "1000" by one.
        QTest::newRow("9") << 9 << "   9    Titel";
        QTest::newRow("10") << 10 << "   10   Titel";
        QTest::newRow("99") << 99 << "   99   Titel";
        QTest::newRow("100") << 100 << "   100  Titel";
        QTest::newRow("999") << 999 << "   999  Titel";
        QTest::newRow("1000") << 1000 << "   1000 Titel";
        QTest::newRow("9999") << 9999 << "   9999 Titel";
    }
    void listingNumberLine()
    {
        QFETCH(int, nummer);
        QFETCH(QString, zeile);
        QCOMPARE(playlist::Nummernzeile(nummer, "Titel"), zeile);
    }

    void listingHeadAndPathLine()
    {
        // Six lines: two empty, the line with the stamp, one empty, the quoted playlist name, and
        // one empty.
        QCOMPARE(playlist::Listenkopf("20201006_1405", "Rock.tsv"),
                 (QStringList{"", "",
                              "   Meine Liedtitel  : . . . . . . . . . . . . . . . . . . . .  erstellt: 20201006_1405",
                              "", "   Name der PlayList:  \"Rock.tsv\"", ""}));
        QCOMPARE(playlist::Pfadzeile("I:/Regs/Pop/Song.RGT", "3", "SCORE"),
                 QString("         <- I:/Regs/Pop/Song.RGT    3    SCORE"));
        // The dot before the extension becomes "_" and "_lang.txt" or "_kurz.txt" is added. The
        // folder stays.
        QCOMPARE(playlist::Langliste_Datei("/x/Rock.tsv"), QString("/x/Rock_tsv_lang.txt"));
        QCOMPARE(playlist::Kurzliste_Datei("/x/Rock.tsv"), QString("/x/Rock_tsv_kurz.txt"));
    }

    void timeStamp()
    {
        // The stamp is yyyyMMdd_HHmm. Seconds are dropped, not rounded, as 59 seconds still gives
        // 1405.
        QCOMPARE(playlist::Zeitstempel_Playlist(QDateTime(QDate(2020, 10, 6), QTime(14, 5, 59))),
                 QString("20201006_1405"));
        // Month, day, hour and minute are all padded to two digits.
        QCOMPARE(playlist::Zeitstempel_Playlist(QDateTime(QDate(2021, 1, 2), QTime(0, 7))), QString("20210102_0007"));
    }
};

QTEST_APPLESS_MAIN(TstPlaylistZeilen)
#include "tst_playlist_zeilen.moc"
