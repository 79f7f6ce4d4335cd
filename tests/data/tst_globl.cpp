// The shared helpers: language pick, counting, splitting, duplicates, filters, key filter.
#include "formats/globl.h"

#include <QtTest>

// Table-driven tests of the globl helpers; QtTest runs each _data slot first and feeds its rows,
// one at a time, into the slot with the same name minus the suffix.
class TstGlobl : public QObject {
    Q_OBJECT
private slots:
    void textNachSprache_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("de") << "de" << "Schade!";
        QTest::newRow("en") << "en" << "A pity!";
        // The language match is exact and case-sensitive, so "DE" and the empty string both yield
        // the second, English text.
        QTest::newRow("DE is not de") << "DE" << "A pity!";
        QTest::newRow("empty") << "" << "A pity!";
    }
    void textNachSprache()
    {
        QFETCH(QString, sprache);
        QFETCH(QString, erwartet);
        // globl::Sprache is shared state that Text_nach_Sprache reads, so each row sets it before
        // the call; the value stays set once the test ends.
        globl::Sprache = sprache;
        QCOMPARE(globl::Text_nach_Sprache("Schade!", "A pity!"), erwartet);
    }

    void zeichenZaehlen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zeichen");
        QTest::addColumn<int>("anzahl");
        QTest::newRow("separators") << "|a|b|" << "|" << 3;
        // The count is expected to be 0 when the searched character is this ä, even though it
        // appears in the text.
        QTest::newRow("two-byte character never matches") << "|ä|" << "ä" << 0;
        QTest::newRow("empty text") << "" << "|" << 0;
        // An empty search string and one longer than a single character (the next row) both give 0
        // rather than counting substrings.
        QTest::newRow("empty character") << "abc" << "" << 0;
        QTest::newRow("two characters") << "aaa" << "aa" << 0;
    }
    void zeichenZaehlen()
    {
        QFETCH(QString, text);
        QFETCH(QString, zeichen);
        QFETCH(int, anzahl);
        QCOMPARE(globl::Zeichen_zaehlen(text, zeichen), anzahl);
    }

    void teilen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("teile");
        // Leading and trailing separators produce empty first and last entries, so "|a|b|" splits
        // into four parts: "", "a", "b", "".
        QTest::newRow("framed list") << "|a|b|" << QStringList{"", "a", "b", ""};
        QTest::newRow("no separator") << "a" << QStringList{"a"};
        // Empty text gives an empty list, not a list holding one empty entry.
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("doubled separator") << "a||b" << QStringList{"a", "", "b"};
        QTest::newRow("blanks do not split") << "a b|c d" << QStringList{"a b", "c d"};
    }
    void teilen()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, teile);
        // The list starts as {"old"}, so each row also checks that the call replaces the list's
        // content instead of appending to it.
        QStringList liste{"old"};
        globl::String_in_Liste_teilen('|', text, liste);
        QCOMPARE(liste, teile);
    }

    void doppelteEntfernen_data()
    {
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QStringList>("nachher");
        // The comparison is case-sensitive and keeps each value at its first position, so
        // b,a,b,B,a becomes b,a,B.
        QTest::newRow("case matters, first place kept") << QStringList{"b", "a", "b", "B", "a"} << QStringList{"b", "a", "B"};
        QTest::newRow("three in a row") << QStringList{"x", "x", "x"} << QStringList{"x"};
        QTest::newRow("empty entries") << QStringList{"", "a", ""} << QStringList{"", "a"};
        QTest::newRow("empty list") << QStringList{} << QStringList{};
    }
    void doppelteEntfernen()
    {
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, nachher);
        QCOMPARE(globl::Doppelte_entfernen(vorher), nachher);
    }

    void filter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        // The Kuerzel filter drops é and № but keeps the blank and the digit, so "Café №1" becomes
        // "Caf 1".
        QTest::newRow("tag: accents and symbols go") << 0 << "Café №1" << "Caf 1";
        QTest::newRow("tag: all specials stay") << 0 << " !\"§$%&/\\()=?#*+_-:.;,<>{[]}|" << " !\"§$%&/\\()=?#*+_-:.;,<>{[]}|";
        QTest::newRow("tag: apostrophe @ ^ ` ~ go") << 0 << "a'b@c^d`e~f" << "abcdef";
        QTest::newRow("tag: umlauts stay") << 0 << "ÄÖÜäöüß" << "ÄÖÜäöüß";
        // The surrogate pair for U+1F600 and the unpaired high surrogate 0xD800 are both removed
        // completely, leaving only a, b and c.
        QTest::newRow("tag: two-unit characters and lone halves go") << 0 << QString("a") + QString::fromUcs4(U"\U0001F600") + "b" + QChar(0xD800) + "c" << "abc";
        // Everything from an embedded NUL onward is expected to be dropped, not just the NUL
        // itself.
        QTest::newRow("tag: stops at NUL") << 0 << QString("ab") + QChar(0) + "cd" << "ab";
        QTest::newRow("title: comma and ! go") << 1 << "Hallo, Welt!" << "Hallo Welt";
        QTest::newRow("title: its specials") << 1 << "a/b\\(c)=?#*+_-.:" << "a/b\\(c)=?#*+_-.:";
        // % and & are removed without closing the gap, so the two blanks around & remain.
        QTest::newRow("title: % and & go") << 1 << "50% & mehr" << "50  mehr";
        // Digits are removed but blanks stay, so the blank that followed "12" leads the result.
        QTest::newRow("letters: digits go, blank stays") << 2 << "12 Ave Maria (live)" << " Ave Maria (live)";
        QTest::newRow("letters: punctuation goes") << 2 << "A.B-C" << "ABC";
        QTest::newRow("empty") << 2 << "" << "";
    }
    void filter()
    {
        QFETCH(int, filter);
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        // The filter column picks the function: 0 uses the Kuerzel set, 1 the Titel set, and any
        // other value the Buchstaben set.
        const QString result = filter == 0 ? globl::Zeichen_filtern_Kuerzel(text)
            : filter == 1                  ? globl::Zeichen_filtern_Titel(text)
                                           : globl::Zeichen_filtern_Buchstaben(text);
        QCOMPARE(result, erwartet);
    }

    void zeichensaetze()
    {
        // These are the fixed sizes of the three character sets; changing a set's size makes this
        // fail, and the filter rows above may then need new expectations.
        QCOMPARE(globl::Zeichen_Kuerzel.size(), 98);
        QCOMPARE(globl::Zeichen_Titel.size(), 83);
        QCOMPARE(globl::Zeichen_Buchstaben.size(), 62);
    }

    void tastenFilter_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("ergebnis");
        // Comma and semicolon are both turned into the list separator '|'.
        QTest::newRow("comma") << int(',') << int('|');
        QTest::newRow("semicolon") << int(';') << int('|');
        QTest::newRow("a") << int('a') << int('a');
        QTest::newRow("@") << int('@') << int('@');
        // A result of 0 means the key is swallowed: Enter, Tab, Ctrl+W and DEL give 0, while
        // Backspace and Ctrl+C, Ctrl+V and Ctrl+X pass through unchanged.
        QTest::newRow("Enter") << 13 << 0;
        QTest::newRow("Tab") << 9 << 0;
        QTest::newRow("Backspace") << 8 << 8;
        QTest::newRow("Ctrl+C") << 3 << 3;
        QTest::newRow("Ctrl+V") << 22 << 22;
        QTest::newRow("Ctrl+X") << 24 << 24;
        QTest::newRow("Ctrl+W") << 23 << 0;
        QTest::newRow("DEL") << 127 << 0;
        // These are boundary pairs for codes above 127: 191 through 232, 246 and 252 pass, while
        // 190, 233, 247 and 253 give 0.
        QTest::newRow("190 out") << 190 << 0;
        QTest::newRow("191 in") << 191 << 191;
        QTest::newRow("232 in") << 232 << 232;
        QTest::newRow("233 out") << 233 << 0;
        QTest::newRow("246 in") << 246 << 246;
        QTest::newRow("247 out") << 247 << 0;
        QTest::newRow("252 in") << 252 << 252;
        QTest::newRow("253 out") << 253 << 0;
    }
    void tastenFilter()
    {
        QFETCH(int, taste);
        QFETCH(int, ergebnis);
        // char may be signed, so the result goes through unsigned char before it is compared with
        // codes above 127.
        QCOMPARE(int(static_cast<unsigned char>(globl::Kuerzel_Taste_filtern(char(taste)))), ergebnis);
    }

    void pfadUmsetzen_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("datei");
        // The expected path depends on the platform: the leading I: of a keyboard-form path is
        // stripped only when not building for Windows.
        const bool windows =
#ifdef Q_OS_WIN
            true;
#else
            false;
#endif
        QTest::newRow("leer") << QString() << QString();
        QTest::newRow("Tastaturform") << QStringLiteral("I:/Regs/Pop/Song.RGT")
                                      << (windows ? QStringLiteral("I:/Regs/Pop/Song.RGT") : QStringLiteral("/Regs/Pop/Song.RGT"));
        // Other drive letters, POSIX paths and an I: not followed by a slash are expected
        // unchanged on every platform.
        QTest::newRow("anderes Laufwerk") << QStringLiteral("C:\\x\\y.rgt") << QStringLiteral("C:\\x\\y.rgt");
        QTest::newRow("POSIX") << QStringLiteral("/home/a/b.RGT") << QStringLiteral("/home/a/b.RGT");
        QTest::newRow("I: ohne Schraegstrich") << QStringLiteral("I:x.RGT") << QStringLiteral("I:x.RGT");
    }

    void pfadUmsetzen()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, datei);
        QCOMPARE(globl::Pfad_umsetzen(pfad), datei);
    }
};

QTEST_APPLESS_MAIN(TstGlobl)
#include "tst_globl.moc"
