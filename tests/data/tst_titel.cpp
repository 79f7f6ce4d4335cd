// Title clean-up and the string helpers, without a window.
#include "formats/titel.h"

#include <QtTest>

class TstTitel : public QObject {
    Q_OBJECT
private slots:
    // The cases show a title longer than eight characters losing up to six leading characters.
    // Removal stops at a letter, where umlauts and ß count as letters and é does not, and an
    // opening parenthesis stops it at once: "123456789" loses "123456" and keeps "789".
    void numberingRemoval_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("two digits, dot, blank") << "01. Yesterday" << "Yesterday";
        QTest::newRow("digit, blank, hyphen keeps the hyphen") << "1 - Yesterday" << "- Yesterday";
        QTest::newRow("digits and hyphen") << "007-Bond Theme" << "Bond Theme";
        QTest::newRow("six digits and a blank") << "123456 Song" << "Song";
        QTest::newRow("seven digits keep the seventh") << "1234567 Song" << "7 Song";
        QTest::newRow("nine digits keep the last three") << "123456789" << "789";
        // One call removes at most six characters, here "12-34-", so the rest of the numbering,
        // "56-78", would need a second call.
        QTest::newRow("longer numbering needs a second run") << "12-34-56-78 Song" << "56-78 Song";
        QTest::newRow("eight characters unchanged") << "12345678" << "12345678";
        QTest::newRow("short title with digits unchanged") << "01. Blue" << "01. Blue";
        // The eight-character limit counts characters, not bytes: these eight characters take
        // twelve bytes in UTF-8 and the title still stays as it is.
        QTest::newRow("eight characters, twelve bytes: unchanged")
            << QString::fromUtf8("1äöüßabc") << QString::fromUtf8("1äöüßabc");
        QTest::newRow("first character an umlaut") << QString::fromUtf8("Ärger im Paradies")
                                                   << QString::fromUtf8("Ärger im Paradies");
        QTest::newRow("umlaut as sixth character") << QString::fromUtf8("12345Über den Wolken")
                                                   << QString::fromUtf8("Über den Wolken");
        QTest::newRow("sharp s is a letter") << QString::fromUtf8("ß-Test Lied") << QString::fromUtf8("ß-Test Lied");
        QTest::newRow("parenthesis stays") << "(01) Intro Song" << "(01) Intro Song";
        // "1.2.é " is exactly six characters, so the é goes with the numbering and "Song x" is
        // left.
        QTest::newRow("accented letter is no letter") << QString::fromUtf8("1.2.é Song x") << "Song x";
        // Trailing tab and carriage return are trimmed as well as the numbering being removed.
        QTest::newRow("trailing control characters go") << "01. Yesterday\t\r" << "Yesterday";
        QTest::newRow("plain title unchanged") << "Yesterday Once More" << "Yesterday Once More";
    }
    void numberingRemoval()
    {
        QFETCH(QString, titel);
        QFETCH(QString, ergebnis);
        QCOMPARE(titel::Nummerierung_entfernen_Stage2(titel), ergebnis);
    }

    void iconSuffix_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("ergebnis");
        // A dot followed by exactly four bytes at the end is taken as the suffix and cut off
        // together with the dot.
        QTest::newRow("dot and four characters") << "Song.S910" << "Song";
        QTest::newRow("only the last suffix") << "Song.S910.RGT1" << "Song.S910";
        // With only two bytes after the dot there is no four-byte suffix, so the title stays.
        QTest::newRow("dot third from the end") << "Song.ab" << "Song.ab";
        QTest::newRow("five bytes starting with a dot") << ".S910" << "";
        QTest::newRow("four bytes") << "S910" << "S910";
        QTest::newRow("two bytes") << "ab" << "ab";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("umlaut in front") << QString::fromUtf8("Müller.abcd") << QString::fromUtf8("Müller");
        // Bytes count, not characters: the two-byte Ä makes a suffix of three characters.
        QTest::newRow("bytes, not characters") << QString::fromUtf8("Lie.Äbc") << "Lie";
        // "Äbcd" takes five bytes after the dot, one more than a suffix, so nothing is cut.
        QTest::newRow("four characters of six bytes unchanged") << QString::fromUtf8("Lied.Äbcd")
                                                                << QString::fromUtf8("Lied.Äbcd");
    }
    void iconSuffix()
    {
        QFETCH(QString, titel);
        QFETCH(QString, ergebnis);
        QCOMPARE(titel::Ikonangabe_entfernen(titel), ergebnis);
    }

    // Each row gives the last and first one-byte character and the text without them; empty input
    // yields empty text for all four helpers, and a single byte leaves an empty remainder.
    void stringHelpers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letztes");
        QTest::addColumn<QString>("erstes");
        QTest::addColumn<QString>("ohneLetztes");
        QTest::addColumn<QString>("ohneErstes");
        QTest::newRow("empty") << "" << "" << "" << "" << "";
        QTest::newRow("one byte") << "/" << "/" << "/" << "" << "";
        QTest::newRow("framed") << "|a|b|" << "|" << "|" << "|a|b" << "a|b|";
        // The frame characters are single bytes, so cutting one off leaves the two-byte ä whole.
        QTest::newRow("umlaut inside") << QString::fromUtf8("|ä|") << "|" << "|" << QString::fromUtf8("|ä")
                                       << QString::fromUtf8("ä|");
        QTest::newRow("two bytes") << "ab" << "b" << "a" << "a" << "b";
    }
    void stringHelpers()
    {
        QFETCH(QString, text);
        QFETCH(QString, letztes);
        QFETCH(QString, erstes);
        QFETCH(QString, ohneLetztes);
        QFETCH(QString, ohneErstes);
        QCOMPARE(titel::Letztes_Zeichen_suchen(text), letztes);
        QCOMPARE(titel::Erstes_Zeichen_suchen(text), erstes);
        QCOMPARE(titel::Letztes_Zeichen_entfernen(text), ohneLetztes);
        QCOMPARE(titel::Erstes_Zeichen_entfernen(text), ohneErstes);
    }

    void helpersCountBytes()
    {
        // The last byte of "ä" is not "ä": the helpers work on bytes.
        QVERIFY(titel::Letztes_Zeichen_suchen(QString::fromUtf8("ä")) != QString::fromUtf8("ä"));
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any application object, since these helpers
// need no event loop or window.
QTEST_APPLESS_MAIN(TstTitel)
#include "tst_titel.moc"
