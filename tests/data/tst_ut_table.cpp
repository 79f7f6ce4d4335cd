// The text table "ut.txt": its reader, the lookup by key, and the table shipped with the program.
#include "formats/ut_table.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A complete file around the given children of <grid>.
QByteArray datei(const QByteArray& gridInhalt, const QByteArray& version = "3")
{
    // Builds a whole file: an XML declaration, the CONFIG root and one grid. The version text and
    // the grid's children go in as raw bytes, so callers can pass an empty version, "x", "-2" or
    // one with a byte-order mark in front to exercise the version check. They can also place
    // saveoptions, content and cells in any order.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n  <grid version=\"" + version + "\">\n" + gridInhalt
        + "\n  </grid>\n</CONFIG>\n";
}

// <saveoptions> and <content><cells> with the given cell elements.
QByteArray zellen(const QByteArray& cells, int cellcount, const QByteArray& content = "True")
{
    // The content attribute is inserted raw so that "False", "yes" and "tRuE" reach the reader's
    // True check unchanged. cellcount is set apart from the cells actually given, so a count below
    // the highest cell number hides that cell. For example, kBasis with cellcount 2 drops cell3,
    // and the English lookup then gives "".
    return "<saveoptions create=\"True\" position=\"True\" content=\"" + content + "\"/><content><cells cellcount=\""
        + QByteArray::number(cellcount) + "\">" + cells + "</cells></content>";
}

QByteArray zelle(int k, int column, int row, const QByteArray& text)
{
    // The number k becomes part of the element name (cell1, cell2, ...), and the reader checks
    // that name against cellcount and uses it to decide which cell wins. The text is inserted raw,
    // so entities and character references in it are parsed by the reader under test. A double
    // quote in the text would end the attribute early.
    return "<cell" + QByteArray::number(k) + " column=\"" + QByteArray::number(column) + "\" row=\""
        + QByteArray::number(row) + "\" text=\"" + text + "\"/>";
}

// Row 0: key "k", German "Deutsch", English "English".
const QByteArray kBasis = zelle(1, 1, 0, "k") + zelle(2, 2, 0, "Deutsch") + zelle(3, 3, 0, "English");

// The keys the program looks up.
const QStringList kSchluessel = {
    "z52", "z53", "z54", "z55", "z56", "z57", "z58", "z59", "z60", "z61", "z62", "z63", "z76", "z81", "z82",
    "15", "16a", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32",
    "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51",
    "clwin", "b1", "b2", "b3", "b4", "PL_Laden", "PL_zeig_allePL", "PL_ausRGT", "PL_aus1", "PL_Unterord", "noPL",
    "PL_ebn", "Kadenzo_ep", "crF2", "crF2_h", "All_DS_F", "All_DS_F_h", "PL_el", "PL_el_h", "Pl_lee", "Pl_lee_h",
    "a1", "f77", "f78", "f79", "f80", "myrgt89", "myrgt90"};

// Reads the table shipped with the program from the path the build defines. It returns an empty
// array if the file cannot be opened. mitgeliefert and verfaelscht check for that, while
// mitgeliefertLayoutBeschriftungen hands the bytes straight to the reader, which refuses an empty
// input.
QByteArray mitgelieferteDatei()
{
    QFile file(QStringLiteral(KADENZO_UT_TXT));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Counts the non-empty strings over every row and column. The tests use this to prove that nothing
// beyond the cells they check was written, and that an earlier value was cleared or kept as
// expected.
int gefuellteZellen(const UtTable& table)
{
    int n = 0;
    for (const auto& zeile : table.cells)
        for (const QString& zelle : zeile)
            n += zelle.isEmpty() ? 0 : 1;
    return n;
}

} // namespace

// The slots are run by QTest in the order they are declared. Each slot with the suffix _data
// supplies the rows for the slot of the same name without the suffix.
class TstUtTable : public QObject {
    Q_OBJECT

private slots:
    void suchen_data();
    void suchen();
    void nurGueltigeZellen();
    void beschaedigt_data();
    void beschaedigt();
    void abgeschnitten();
    void verfaelscht();
    void grosseUndTiefeDateien();
    void mitgeliefert();
    void mitgeliefertLayoutBeschriftungen_data();
    void mitgeliefertLayoutBeschriftungen();
};

void TstUtTable::suchen_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<QString>("erwartet");

    const QByteArray basis = datei(zellen(kBasis, 3));
    QTest::newRow("de gives German") << basis << "k" << "de" << "Deutsch";
    QTest::newRow("en gives English") << basis << "k" << "en" << "English";
    QTest::newRow("EN gives German") << basis << "k" << "EN" << "Deutsch";
    QTest::newRow("empty code gives German") << basis << "k" << "" << "Deutsch";
    QTest::newRow("en with blank gives German") << basis << "k" << "en " << "Deutsch";
    QTest::newRow("key is case-sensitive") << basis << "K" << "de" << "??";
    QTest::newRow("key is not trimmed") << basis << " k" << "de" << "??";
    QTest::newRow("missing key") << basis << "z52" << "de" << "??";

    QTest::newRow("content False reads no cell") << datei(zellen(kBasis, 3, "False")) << "k" << "de" << "??";
    QTest::newRow("content FALSE reads no cell") << datei(zellen(kBasis, 3, "FALSE")) << "k" << "en" << "??";
    QTest::newRow("content yes reads no cell") << datei(zellen(kBasis, 3, "yes")) << "k" << "de" << "??";
    QTest::newRow("content TRUE reads") << datei(zellen(kBasis, 3, "TRUE")) << "k" << "de" << "Deutsch";
    QTest::newRow("content tRuE reads") << datei(zellen(kBasis, 3, "tRuE")) << "k" << "de" << "Deutsch";
    QTest::newRow("saveoptions without content")
        << datei("<saveoptions create=\"True\"/><content><cells cellcount=\"3\">" + kBasis + "</cells></content>")
        << "k" << "de" << "??";
    QTest::newRow("no saveoptions") << datei("<content><cells cellcount=\"3\">" + kBasis + "</cells></content>")
                                    << "k" << "de" << "??";
    QTest::newRow("saveoptions after content counts")
        << datei("<content><cells cellcount=\"3\">" + kBasis + "</cells></content><saveoptions content=\"True\"/>")
        << "k" << "en" << "English";
    QTest::newRow("only the first saveoptions counts")
        << datei("<saveoptions content=\"False\"/><saveoptions content=\"True\"/><content><cells cellcount=\"3\">"
                 + kBasis + "</cells></content>")
        << "k" << "de" << "??";

    // Without a numeric cellcount no cell is read. A cell's number must lie between 1 and
    // cellcount and be written without a leading zero. That is why cell0 and cell02 are skipped:
    // the key is found but German stays "".
    QTest::newRow("cellcount missing")
        << datei("<saveoptions content=\"True\"/><content><cells>" + kBasis + "</cells></content>") << "k" << "de"
        << "??";
    QTest::newRow("cellcount not a number") << datei(zellen(kBasis, 3).replace("cellcount=\"3\"", "cellcount=\"x\""))
                                            << "k" << "de" << "??";
    QTest::newRow("cell above cellcount is not read") << datei(zellen(kBasis, 2)) << "k" << "en" << "";
    QTest::newRow("cell0 and cell02 are not cells")
        << datei(zellen(zelle(1, 1, 0, "k") + "<cell0 column=\"2\" row=\"0\" text=\"null\"/>"
                            "<cell02 column=\"2\" row=\"0\" text=\"zwei\"/>",
                        2))
        << "k" << "de" << "";

    // When two cells address the same row and column, the lower cell number wins whatever the
    // document order, so cell2 "zwei" beats cell5. When two cells share a name, the first in the
    // document decides, even if it is invalid. In the last row the first cell2 has no row and is
    // skipped, and the later cell2 is ignored with it, leaving "".
    QTest::newRow("lower number wins")
        << datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, "zwei") + zelle(5, 2, 0, "fünf"), 5)) << "k" << "de"
        << "zwei";
    QTest::newRow("lower number wins in any document order")
        << datei(zellen(zelle(5, 2, 0, "fünf") + zelle(1, 1, 0, "k") + zelle(2, 2, 0, "zwei"), 5)) << "k" << "de"
        << "zwei";
    QTest::newRow("first of two equal names counts")
        << datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, "erste") + zelle(2, 2, 0, "zweite"), 2)) << "k"
        << "de" << "erste";
    QTest::newRow("first of two equal names counts even when skipped")
        << datei(zellen(zelle(1, 1, 0, "k") + "<cell2 column=\"2\" text=\"ohne Zeile\"/>" + zelle(2, 2, 0, "zweite"),
                        2))
        << "k" << "de" << "";
    // Only the first grid, the first content and the first cells element are read. Later ones
    // holding the same key on other rows never reach the table.
    QTest::newRow("first grid counts")
        << ("<CONFIG><grid version=\"3\">" + zellen(kBasis, 3) + "</grid><grid version=\"3\">"
            + zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, "andere"), 2) + "</grid></CONFIG>")
        << "k" << "de" << "Deutsch";
    QTest::newRow("first content and first cells count")
        << datei("<saveoptions content=\"True\"/><content><cells cellcount=\"3\">" + kBasis
                 + "</cells><cells cellcount=\"2\">" + zelle(1, 1, 1, "k") + zelle(2, 2, 1, "nein")
                 + "</cells></content><content><cells cellcount=\"2\">" + zelle(1, 1, 2, "k")
                 + zelle(2, 2, 2, "auch nein") + "</cells></content>")
        << "k" << "de" << "Deutsch";

    // Valid rows are 0 to 998, which matches the 999 rows suchen checks, so a cell in row 999 is
    // dropped. The lookup takes the lowest row whose column 1 equals the key. In the last row,
    // "Zeile 1" wins over "Zeile 3" although it comes later in the file.
    QTest::newRow("row 999 is ignored") << datei(zellen(zelle(1, 1, 999, "k") + zelle(2, 2, 999, "weg"), 2)) << "k"
                                        << "de" << "??";
    QTest::newRow("row 998 is the last") << datei(zellen(zelle(1, 1, 998, "k") + zelle(2, 2, 998, "unten"), 2))
                                         << "k" << "de" << "unten";
    QTest::newRow("first matching row wins")
        << datei(zellen(zelle(1, 1, 3, "k") + zelle(2, 2, 3, "Zeile 3") + zelle(3, 1, 1, "k")
                            + zelle(4, 2, 1, "Zeile 1"),
                        4))
        << "k" << "de" << "Zeile 1";
    QTest::newRow("empty German cell gives empty text") << datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 3, 0, "E"), 2))
                                                        << "k" << "de" << "";
    QTest::newRow("empty English cell gives empty text") << datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, "D"), 2))
                                                         << "k" << "en" << "";
    QTest::newRow("a row without key carries no text") << datei(zellen(zelle(1, 2, 0, "Text"), 1)) << "" << "de"
                                                       << "??";

    // Wraps one raw attribute value in a two-cell file. References expand (&#13;&#10; becomes CR
    // LF), while literal LF, CR LF and TAB are kept as written. Standard XML attribute
    // normalization would turn them into blanks. A raw '<' inside a value is read as text.
    const auto text = [](const QByteArray& wert) { return datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, wert), 2)); };
    QTest::newRow("CR LF references") << text("a&#13;&#10;b") << "k" << "de" << "a\r\nb";
    QTest::newRow("hex references") << text("a&#x0D;&#x0a;b&#x1F3B9;") << "k" << "de" << QString::fromUtf8("a\r\nb🎹");
    QTest::newRow("literal LF kept") << text("Zeile 1\nZeile 2") << "k" << "de" << "Zeile 1\nZeile 2";
    QTest::newRow("literal CR LF kept") << text("Zeile 1\r\nZeile 2\r\n") << "k" << "de" << "Zeile 1\r\nZeile 2\r\n";
    QTest::newRow("literal TAB kept") << text("a\tb") << "k" << "de" << "a\tb";
    QTest::newRow("< inside a value") << text("a<b> &amp; c") << "k" << "de" << "a<b> & c";
    QTest::newRow("entities") << text("&amp;&lt;&gt;&quot;&apos;") << "k" << "de" << "&<>\"'";
    QTest::newRow("UTF-8 text") << text("Größe über Maß") << "k" << "de" << QString::fromUtf8("Größe über Maß");
    // Values may be single-quoted, and blanks, newlines or tabs may stand around "=".
    QTest::newRow("single-quoted value")
        << datei(zellen(zelle(1, 1, 0, "k") + "<cell2 column='2' row='0' text='sagt \"hallo\"'/>", 2)) << "k" << "de"
        << "sagt \"hallo\"";
    QTest::newRow("blanks around =")
        << datei(zellen(zelle(1, 1, 0, "k") + "<cell2 column = \"2\"\n row=\"0\"\ttext =\"x\" />", 2)) << "k" << "de"
        << "x";

    // A leading byte-order mark, a missing declaration, comments, processing instructions, CDATA
    // and text outside grid are all passed over. So are unknown elements such as design and
    // unknown attributes on cells. The versions 0, -2 and +3 read, whereas beschaedigt_data
    // refuses -1.
    QTest::newRow("byte-order mark, no declaration, comments")
        << ("\xEF\xBB\xBF<!-- Texte -->\n<CONFIG><!-- a --><grid version=\"3\"><?pi x?>" + zellen(kBasis, 3)
            + "<![CDATA[ <nix> ]]></grid>text &amp; mehr</CONFIG>\n<!-- Ende -->\n")
        << "k" << "en" << "English";
    QTest::newRow("other elements and attributes are ignored")
        << datei("<design columncount=\"5\"><x/></design>" + zellen(kBasis, 3).replace("<cells ", "<cells x=\"1\" "))
        << "k" << "de" << "Deutsch";
    QTest::newRow("version 0") << datei(zellen(kBasis, 3), "0") << "k" << "de" << "Deutsch";
    QTest::newRow("version -2") << datei(zellen(kBasis, 3), "-2") << "k" << "de" << "Deutsch";
    QTest::newRow("version +3") << datei(zellen(kBasis, 3), "+3") << "k" << "de" << "Deutsch";

    // Well-formed files the grid component never writes, read the way the XML library reads them.
    QTest::newRow("doctype") << ("<?xml version=\"1.0\"?>\n<!DOCTYPE CONFIG>\n<CONFIG><grid version=\"3\">"
                                 + zellen(kBasis, 3) + "</grid></CONFIG>")
                             << "k" << "de" << "Deutsch";
    QTest::newRow("doctype with internal subset")
        << ("<!DOCTYPE CONFIG [\n<!ELEMENT CONFIG ANY>\n<!ATTLIST grid version CDATA #REQUIRED>\n]>\n<CONFIG><grid "
            "version=\"3\">" + zellen(kBasis, 3) + "</grid></CONFIG>")
        << "k" << "en" << "English";
    // The highest code point and U+FFFD are allowed as references. Compare beschaedigt_data, where
    // surrogates, U+FFFE and values past U+10FFFF are refused.
    QTest::newRow("reference to the last character") << text("&#x10FFFF;&#xFFFD;&#9;") << "k" << "de"
                                                      << QString::fromUcs4(U"\U0010FFFF\uFFFD\t");
    QTest::newRow("comment with single dashes") << datei("<!-- a - b -->" + zellen(kBasis, 3)) << "k" << "de"
                                                << "Deutsch";
    // A U+FEFF inside a value is a character of it, also at the value's start.
    QTest::newRow("U+FEFF at the start of a text kept") << text("\xEF\xBB\xBFHallo") << "k" << "de"
                                                        << QChar(0xFEFF) + QString("Hallo");
    // A U+FEFF in front of the digits makes the row attribute no integer. That cell2 is skipped,
    // and being the first cell2 it also shadows any later cell2.
    QTest::newRow("U+FEFF before a row number: no number, the cell is skipped")
        << datei(zellen(zelle(1, 1, 0, "k") + "<cell2 column=\"2\" row=\"\xEF\xBB\xBF" "0\" text=\"x\"/>", 2)) << "k"
        << "de" << "";
}

// Every successful read yields 999 rows of 5 columns whatever the file holds, and leaves the
// message empty.
void TstUtTable::suchen()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, key);
    QFETCH(QString, sprache);
    QFETCH(QString, erwartet);

    UtTable table;
    QString fehler;
    QVERIFY2(ut_table_lesen(xml, table, fehler), qPrintable(fehler));
    QVERIFY(fehler.isEmpty());
    QCOMPARE(table.cells.size(), 999);
    QCOMPARE(table.cells[998].size(), 5);
    QCOMPARE(ut_table_suchen(table, key, sprache), erwartet);
}

// Cells are dropped when their column lies outside 0..4 or their row outside 0..998, when a
// coordinate is missing or not an integer ("x", "1.0"), or when they have no text. Column 0 and
// row 998 are valid, so only cell1 and cell11 ("Ecke") remain: 2 filled cells.
void TstUtTable::nurGueltigeZellen()
{
    const QByteArray cells = zelle(1, 1, 0, "k") + zelle(2, 5, 0, "Spalte 5") + zelle(3, -1, 0, "Spalte -1")
        + zelle(4, 2, 999, "Zeile 999") + zelle(5, 2, -1, "Zeile -1")
        + "<cell6 row=\"0\" text=\"ohne Spalte\"/><cell7 column=\"2\" text=\"ohne Zeile\"/>"
          "<cell8 column=\"x\" row=\"0\" text=\"Spalte x\"/><cell9 column=\"2\" row=\"1.0\" text=\"Zeile 1.0\"/>"
          "<cell10 column=\"4\" row=\"998\"/>"
        + zelle(11, 0, 998, "Ecke");
    UtTable table;
    // This value is set before the read. The count of 2 afterwards proves that a successful read
    // replaces the whole table rather than adding to it.
    table.cells[500][2] = QStringLiteral("vom letzten Lesen");
    QString fehler;
    QVERIFY2(ut_table_lesen(datei(zellen(cells, 11)), table, fehler), qPrintable(fehler));
    QCOMPARE(table.cells.size(), 999);
    for (const auto& zeile : table.cells)
        QCOMPARE(zeile.size(), 5);
    QCOMPARE(gefuellteZellen(table), 2);
    QCOMPARE(table.cells[0][1], QStringLiteral("k"));
    QCOMPARE(table.cells[998][0], QStringLiteral("Ecke"));
}

// Each row is a file the reader must refuse, paired with a fragment its German message must
// contain. Where a place is given, lines and columns count from 1.
void TstUtTable::beschaedigt_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("meldungEnthaelt");

    const QByteArray gut = datei(zellen(kBasis, 3));
    // An empty file or one of blanks only has no element. NUL bytes are reported as control
    // characters before any XML parsing message.
    QTest::newRow("empty file") << QByteArray() << "kein Element";
    QTest::newRow("blanks only") << QByteArray(" \r\n\t ") << "kein Element";
    QTest::newRow("not XML") << QByteArray("Dies ist keine XML-Datei.") << "kein wohlgeformtes XML";
    QTest::newRow("NUL bytes") << QByteArray(64, '\0') << "Steuerzeichen";
    QTest::newRow("truncated") << gut.left(gut.size() / 2) << "kein wohlgeformtes XML";
    QTest::newRow("unclosed tag") << QByteArray("<CONFIG><grid version=\"3\">") << "bevor alle Elemente geschlossen";
    QTest::newRow("tag without >") << QByteArray("<CONFIG><grid version=\"3\"") << "nicht abgeschlossen";
    QTest::newRow("mismatched end tag") << QByteArray("<CONFIG><grid version=\"3\"></CONFIG></grid>") << "passt nicht";
    QTest::newRow("end tag case differs") << QByteArray("<CONFIG><grid version=\"3\"></Grid></CONFIG>")
                                          << "passt nicht";
    QTest::newRow("garbage after root") << gut + "Müll" << "weiterer Inhalt";
    QTest::newRow("second root") << gut + "<CONFIG/>" << "weiterer Inhalt";
    QTest::newRow("text before root") << "Vorspann" + gut << "vor dem ersten Element";
    QTest::newRow("unterminated value") << QByteArray("<CONFIG><grid version=\"3/></CONFIG>") << "nicht beendet";
    QTest::newRow("value without quotes") << QByteArray("<CONFIG><grid version=3/></CONFIG>") << "Anführungszeichen";
    QTest::newRow("attributes without blank") << QByteArray("<CONFIG><grid version=\"3\"x=\"4\"/></CONFIG>")
                                              << "Leerzeichen";
    QTest::newRow("attribute without =") << QByteArray("<CONFIG><grid version \"3\"/></CONFIG>") << "\"=\"";
    QTest::newRow("unterminated comment") << QByteArray("<CONFIG><!-- offen <grid version=\"3\"/></CONFIG>")
                                          << "Kommentar";
    // 0xC3 followed by '(' is no valid UTF-8 sequence. A lone 0xC3 at the very end is a character
    // cut short. Both are refused as UTF-8 errors.
    QTest::newRow("control character") << datei(zellen(zelle(1, 1, 0, "a\x01" "b"), 1)) << "Steuerzeichen";
    QTest::newRow("invalid UTF-8") << datei(zellen(zelle(1, 1, 0, "\xC3\x28"), 1)) << "UTF-8";
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("<CONFIG/>\xC3") << "UTF-8";
    // Only UTF-8 is accepted, and the XML declaration must start at the first byte. A single blank
    // in front of it is refused.
    QTest::newRow("encoding other than UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><CONFIG><grid version=\"3\"/></CONFIG>")
        << "ISO-8859-1";
    QTest::newRow("declaration not at the start")
        << QByteArray(" <?xml version=\"1.0\"?><CONFIG><grid version=\"3\"/></CONFIG>") << "XML-Deklaration";
    QTest::newRow("unterminated declaration") << QByteArray("<?xml version=\"1.0\"") << "XML-Deklaration";
    QTest::newRow("unterminated doctype") << QByteArray("<!DOCTYPE CONFIG [ <CONFIG><grid version=\"3\"/></CONFIG>")
                                          << "Dokumenttyp";

    // What the XML library lets pass, refused with the reason and the place.
    QTest::newRow("comment holding --") << QByteArray("<CONFIG>\n<!-- a -- b -->\n<grid version=\"3\"/></CONFIG>")
                                        << "ein Kommentar enthält \"--\" oder endet mit \"-\" (Zeile 2, Spalte 8)";
    // Column 16 is the first '-' of "--->". "<CONFIG>" fills columns 1 to 8, "<!--" takes 9 to 12,
    // and " a " takes 13 to 15.
    QTest::newRow("comment ending in -") << QByteArray("<CONFIG><!-- a ---><grid version=\"3\"/></CONFIG>")
                                         << "ein Kommentar enthält \"--\" oder endet mit \"-\" (Zeile 1, Spalte 16)";
    QTest::newRow("comment holding -- outside the root")
        << QByteArray("<!-- Texte -- alt -->\n<CONFIG><grid version=\"3\"/></CONFIG>") << "ein Kommentar enthält \"--\" oder endet mit \"-\" (Zeile 1, Spalte 12)";
    QTest::newRow("attribute given twice")
        << datei(zellen(zelle(1, 1, 0, "k") + "<cell2 column=\"2\" row=\"0\" text=\"erster\" text=\"zweiter\"/>", 2))
        << "das Attribut \"text\" steht zweimal im Element <cell2> (Zeile 4, Spalte";
    // Column 27 points at the second "version". "<CONFIG><grid " ends at column 14, version="3"
    // spans 15 to 25, and column 26 is the blank between the two attributes.
    QTest::newRow("version given twice") << QByteArray("<CONFIG><grid version=\"3\" version=\"4\"/></CONFIG>")
                                         << "das Attribut \"version\" steht zweimal im Element <grid> (Zeile 1, Spalte 27)";
    QTest::newRow("unknown entity in a value")
        << datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, "a&nbsp;b"), 2)) << "unbekannte Entität \"&nbsp;\"";
    QTest::newRow("unknown entity in text") << QByteArray("<CONFIG><grid version=\"3\"/>&bogus;</CONFIG>")
                                            << "unbekannte Entität \"&bogus;\" (Zeile 1, Spalte 28)";
    // Character references are checked against the characters XML allows. NUL, the escape control
    // character, a surrogate, U+FFFE and values past U+10FFFF are refused, and the reference is
    // quoted in the message.
    QTest::newRow("reference to NUL") << datei(zellen(zelle(1, 1, 0, "a&#0;b"), 1))
                                      << "der Zeichenverweis \"&#0;\" nennt ein Zeichen, das in XML nicht erlaubt ist";
    QTest::newRow("reference to a control character") << QByteArray("<CONFIG><grid version=\"&#x1B;3\"/></CONFIG>")
                                                      << "\"&#x1B;\" nennt ein Zeichen, das in XML nicht erlaubt ist (Zeile 1, Spalte 24)";
    QTest::newRow("reference to a surrogate") << datei(zellen(zelle(1, 1, 0, "&#xD800;"), 1)) << "\"&#xD800;\" nennt";
    QTest::newRow("reference beyond Unicode") << datei(zellen(zelle(1, 1, 0, "&#x110000;"), 1)) << "\"&#x110000;\" nennt";
    QTest::newRow("reference to U+FFFE") << datei(zellen(zelle(1, 1, 0, "&#65534;"), 1)) << "\"&#65534;\" nennt";
    QTest::newRow("reference without digits") << datei(zellen(zelle(1, 1, 0, "a&#;b"), 1))
                                              << "der Zeichenverweis \"&#;\" ist fehlerhaft";
    QTest::newRow("reference with a wrong digit") << datei(zellen(zelle(1, 1, 0, "&#12a;"), 1))
                                                  << "der Zeichenverweis \"&#12a;\" ist fehlerhaft";
    QTest::newRow("bare ampersand") << datei(zellen(zelle(1, 1, 0, "a & b"), 1)) << "ein \"&\" beginnt keinen Verweis";
    QTest::newRow("ampersand without semicolon") << datei(zellen(zelle(1, 1, 0, "a &amp b"), 1))
                                                 << "ein \"&\" beginnt keinen Verweis";
    QTest::newRow("version after U+FEFF") << datei(zellen(kBasis, 3), "\xEF\xBB\xBF" "3") << "keine ganze Zahl";

    // The root must be CONFIG in exactly that case. grid must be a direct child of it. The first
    // grid must carry version, so a version found only on a second grid does not help.
    QTest::newRow("wrong root") << QByteArray("<KONFIG><grid version=\"3\"/></KONFIG>") << "<CONFIG>";
    QTest::newRow("root in other case") << QByteArray("<config><grid version=\"3\"/></config>") << "<CONFIG>";
    QTest::newRow("no grid") << QByteArray("<CONFIG/>") << "<grid>";
    QTest::newRow("grid not below CONFIG") << QByteArray("<CONFIG><x><grid version=\"3\"/></x></CONFIG>") << "<grid>";
    QTest::newRow("no version") << QByteArray("<CONFIG><grid/></CONFIG>") << "version";
    QTest::newRow("version on the second grid only")
        << QByteArray("<CONFIG><grid/><grid version=\"3\"/></CONFIG>") << "version";
    // version must parse as a plain 32-bit integer, so "3.0", an empty value, "99999999999" and a
    // value led by U+FEFF are refused. -1 is refused with its own message.
    QTest::newRow("version x") << datei(zellen(kBasis, 3), "x") << "keine ganze Zahl";
    QTest::newRow("version empty") << datei(zellen(kBasis, 3), "") << "keine ganze Zahl";
    QTest::newRow("version 3.0") << datei(zellen(kBasis, 3), "3.0") << "keine ganze Zahl";
    QTest::newRow("version beyond 32 bits") << datei(zellen(kBasis, 3), "99999999999") << "keine ganze Zahl";
    QTest::newRow("version -1") << datei(zellen(kBasis, 3), "-1") << "-1";
}

// The table is filled beforehand so that key k gives "vorher". After the refused read the lookup
// must still give "vorher", and exactly 2 cells must be filled. This shows that a failed read
// leaves the passed table untouched.
void TstUtTable::beschaedigt()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, meldungEnthaelt);

    UtTable table;
    table.cells[0][1] = QStringLiteral("k");
    table.cells[0][2] = QStringLiteral("vorher");
    QString fehler;
    QVERIFY(!ut_table_lesen(xml, table, fehler));
    QVERIFY2(fehler.contains(meldungEnthaelt), qPrintable(fehler));
    // a rejected file leaves the table as it was
    QCOMPARE(ut_table_suchen(table, QStringLiteral("k"), QStringLiteral("de")), QStringLiteral("vorher"));
    QCOMPARE(gefuellteZellen(table), 2);
}

// Every cut of a file before the end of its root is rejected; cuts after it still read.
void TstUtTable::abgeschnitten()
{
    // Row 1 with key "m" mixes a leading byte-order mark, references, entities, two-byte UTF-8
    // letters and a four-byte character. That way, cuts land inside each kind of construct.
    const QByteArray gut = "\xEF\xBB\xBF"
        + datei(zellen(kBasis + zelle(4, 1, 1, "m") + zelle(5, 2, 1, "Zwei&#13;&#10;Zeilen &amp; &quot;Größe&quot;&#x1F3B9;"),
                       5));
    // One past "</CONFIG>", which is 9 bytes long. Every shorter prefix, including length 0 and
    // cuts inside a UTF-8 character, must fail with a message. Longer prefixes only add the
    // trailing newline and must read in full.
    const qsizetype ende = gut.indexOf("</CONFIG>") + 9;
    // n goes up to gut.size() inclusive, so the uncut file is checked too.
    for (qsizetype n = 0; n <= gut.size(); ++n) {
        UtTable table;
        QString fehler;
        const bool gelesen = ut_table_lesen(gut.left(n), table, fehler);
        if (n < ende) {
            QVERIFY2(!gelesen, qPrintable(QStringLiteral("Länge %1").arg(n)));
            QVERIFY(!fehler.isEmpty());
        } else {
            QVERIFY2(gelesen, qPrintable(fehler));
            QCOMPARE(ut_table_suchen(table, QStringLiteral("m"), QStringLiteral("de")),
                     QString::fromUtf8("Zwei\r\nZeilen & \"Größe\"🎹"));
        }
    }
}

// Randomly damaged files: any result, but never a crash, and a message with every rejection.
void TstUtTable::verfaelscht()
{
    // klein is a small four-cell file. gross is the shipped table, which is mutated on every 50th
    // run, 60 of the 3000 runs.
    const QByteArray klein = datei(zellen(kBasis + zelle(4, 2, 1, "a&#10;b &lt; c"), 4));
    const QByteArray gross = mitgelieferteDatei();
    QVERIFY(!gross.isEmpty());
    // A fixed seed makes every run apply the same mutations, so a failure can be repeated.
    QRandomGenerator zufall(20240131);
    // The building blocks are XML syntax characters, whitespace, the names the reader looks for,
    // digits and non-ASCII bytes. This steers mutations into the reader's paths. sizeof minus 1
    // leaves out the terminating NUL.
    const char bausteine[] = "<>/=\"'&;#x!-?[] \r\n\tCONFIGgridcell0123456789\xC3\xA4\xEF\xBB\xBF";
    for (int lauf = 0; lauf < 3000; ++lauf) {
        QByteArray daten = lauf % 50 == 0 ? gross : klein;
        // One to four mutations per run. Each one overwrites a byte, inserts a byte, or removes 1
        // to 8 bytes. The loop stops once the data is empty, because bounded needs a positive
        // bound for the position.
        const int aenderungen = 1 + zufall.bounded(4);
        for (int a = 0; a < aenderungen && !daten.isEmpty(); ++a) {
            const qsizetype pos = zufall.bounded(daten.size());
            const char zeichen = bausteine[zufall.bounded(int(sizeof(bausteine) - 1))];
            switch (zufall.bounded(3)) {
            case 0:
                daten[pos] = zeichen;
                break;
            case 1:
                daten.insert(pos, zeichen);
                break;
            default:
                daten.remove(pos, 1 + zufall.bounded(8));
                break;
            }
        }
        UtTable table;
        QString fehler;
        // This is the contract for any input. On success the table has 999 rows and the message is
        // empty; on failure the message is never empty.
        if (ut_table_lesen(daten, table, fehler)) {
            QCOMPARE(table.cells.size(), 999);
            QVERIFY(fehler.isEmpty());
        } else {
            QVERIFY(!fehler.isEmpty());
        }
    }
}

void TstUtTable::grosseUndTiefeDateien()
{
    // a value of several megabytes with line breaks
    QByteArray riesig;
    // Each piece expands to 8 characters: "Zeile", CR and LF from the references, and the literal
    // LF. 200000 pieces therefore give 1,600,000 characters, about 3 MB of input.
    for (int i = 0; i < 200000; ++i)
        riesig += "Zeile&#13;&#10;\n";
    UtTable table;
    QString fehler;
    QVERIFY2(ut_table_lesen(datei(zellen(zelle(1, 1, 0, "k") + zelle(2, 2, 0, riesig), 2)), table, fehler),
             qPrintable(fehler));
    const QString text = ut_table_suchen(table, QStringLiteral("k"), QStringLiteral("de"));
    QCOMPARE(text.size(), 200000 * 8);
    QVERIFY(text.startsWith(QStringLiteral("Zeile\r\n\nZeile")));

    // deep nesting does not exhaust the stack
    const int tiefe = 300000;
    // 300000 nested, empty, unknown elements come before content. The read must still succeed and
    // find the cells. The same depth left unclosed must be refused with a message about unclosed
    // elements. table is reused, and each successful read replaces its contents.
    const QByteArray tief = "<CONFIG><grid version=\"3\">" + QByteArray("<a>").repeated(tiefe) + QByteArray("</a>").repeated(tiefe)
        + zellen(kBasis, 3) + "</grid></CONFIG>";
    QVERIFY2(ut_table_lesen(tief, table, fehler), qPrintable(fehler));
    QCOMPARE(ut_table_suchen(table, QStringLiteral("k"), QStringLiteral("en")), QStringLiteral("English"));
    QVERIFY(!ut_table_lesen("<CONFIG><grid version=\"3\">" + QByteArray("<a>").repeated(tiefe), table, fehler));
    QVERIFY2(fehler.contains(QStringLiteral("geschlossen")), qPrintable(fehler));

    // the largest cellcount with few cells, and many attributes on one element
    QVERIFY2(ut_table_lesen(datei(zellen(kBasis, 2147483647)), table, fehler), qPrintable(fehler));
    QCOMPARE(ut_table_suchen(table, QStringLiteral("k"), QStringLiteral("de")), QStringLiteral("Deutsch"));
    // One unknown element carries 20000 attributes. Their names a0..a19999 are distinct, so the
    // duplicate-attribute check does not refuse the file.
    QByteArray viele = "<design";
    for (int i = 0; i < 20000; ++i)
        viele += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    viele += "/>";
    QVERIFY2(ut_table_lesen(datei(viele + zellen(kBasis, 3)), table, fehler), qPrintable(fehler));
    QCOMPARE(ut_table_suchen(table, QStringLiteral("k"), QStringLiteral("de")), QStringLiteral("Deutsch"));
}

// The table shipped with the program: every key in both languages, nothing more, standard XML.
void TstUtTable::mitgeliefert()
{
    // Guards the list of keys the program looks up against a silent edit. The comparison below
    // then requires the shipped table to hold exactly these keys.
    QCOMPARE(kSchluessel.size(), 80);
    const QByteArray daten = mitgelieferteDatei();
    QVERIFY2(!daten.isEmpty(), KADENZO_UT_TXT);
    UtTable table;
    QString fehler;
    QVERIFY2(ut_table_lesen(daten, table, fehler), qPrintable(fehler));

    // Collects every non-empty key in column 1. A key that appears twice fails at once, and the
    // final set must equal the list, with nothing extra and nothing missing.
    QSet<QString> schluessel;
    for (const auto& zeile : table.cells)
        if (!zeile[1].isEmpty()) {
            QVERIFY2(!schluessel.contains(zeile[1]), qPrintable(QStringLiteral("doppelt: ") + zeile[1]));
            schluessel.insert(zeile[1]);
        }
    QCOMPARE(schluessel, QSet<QString>(kSchluessel.begin(), kSchluessel.end()));
    for (const QString& key : kSchluessel)
        for (const QString& sprache : {QStringLiteral("de"), QStringLiteral("en")}) {
            const QString text = ut_table_suchen(table, key, sprache);
            QVERIFY2(!text.trimmed().isEmpty() && text != QLatin1String("??"), qPrintable(key + "/" + sprache));
            QVERIFY2(!text.contains(QLatin1String("www.")), qPrintable(key));
            QVERIFY2(text.count(QLatin1String("://")) == text.count(QLatin1String("://example.org")), qPrintable(key));
        }
    // These texts must span several lines with CR LF in both languages. The German texts of keys
    // 31 and 32 must differ from each other.
    for (const char* key : {"35", "50", "a1", "myrgt89", "myrgt90", "b1", "z56"})
        for (const QString& sprache : {QStringLiteral("de"), QStringLiteral("en")})
            QVERIFY2(ut_table_suchen(table, QLatin1String(key), sprache).contains(QLatin1String("\r\n")), key);
    QVERIFY(ut_table_suchen(table, QStringLiteral("31"), QStringLiteral("de")) !=
            ut_table_suchen(table, QStringLiteral("32"), QStringLiteral("de")));

    // A standard parser reads the same texts (no value holds a literal line break), and the
    // cells are numbered without gaps, column by column.
    QXmlStreamReader xml(daten);
    // naechste is the next expected cell number, starting at 1. letzteSpalte is the highest column
    // seen so far, so columns must never go down. cellcount stays -1 until a cells element
    // appears.
    int naechste = 1, letzteSpalte = 0;
    qint64 cellcount = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("cells"))
            cellcount = xml.attributes().value(QLatin1String("cellcount")).toLongLong();
        // "cells" also starts with "cell", so it is taken out along with every non-cell element.
        if (!name.startsWith(QLatin1String("cell")) || name == QLatin1String("cells"))
            continue;
        // Cell names must run cell1, cell2, ... without gaps or repeats.
        QCOMPARE(name, QStringLiteral("cell%1").arg(naechste));
        ++naechste;
        const int spalte = xml.attributes().value(QLatin1String("column")).toInt();
        const int zeile = xml.attributes().value(QLatin1String("row")).toInt();
        QVERIFY(spalte >= letzteSpalte);
        letzteSpalte = spalte;
        const QString text = xml.attributes().value(QLatin1String("text")).toString();
        QVERIFY(!text.isEmpty());
        // QXmlStreamReader normalizes whitespace in attributes, while the reader under test keeps
        // literal line breaks. Equal texts therefore show that no value in the shipped file holds
        // a literal break.
        QCOMPARE(table.cells[zeile][spalte], text);
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The declared cellcount must equal the number of cells. Every cell must also have landed in
    // the table, so none was dropped as a duplicate or as out of range.
    QCOMPARE(cellcount, qint64(naechste - 1));
    QCOMPARE(naechste - 1, gefuellteZellen(table));
}

// Each row pairs a key with its exact German label in the shipped table. The trailing blank in
// "Einverstanden! " and the double blank in the PL_Unterord label are part of the expected text.
void TstUtTable::mitgeliefertLayoutBeschriftungen_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("deutsch");
    const QList<QPair<const char*, const char*>> beschriftungen = {
        {"z57", "Bitte unbedingt Tooltip beachten!!"},
        {"z58", "den aktuell aufgerufenen Datensatz ändern"},
        {"z81", "Einverstanden! "},
        {"z82", "Ich möchte das Programm lieber nicht benutzen"},
        {"15", "nach Zeilennummer sortieren"},
        {"16a", "alphabetisch sortieren"},
        {"17", "nach RegBank sortieren"},
        {"19", "Zeile nach oben schieben"},
        {"21", "Zeile nach unten schieben"},
        {"22", "aktuelle Zeile löschen"},
        {"24", "zum Playlist-Ordner"},
        {"28", "zum Programm-Ordner"},
        {"29", "Programm schließen"},
        {"33", "Diese Playliste auf Ihrem PC sichern"},
        {"39", "Titel"},
        {"40", "Pfad"},
        {"43", "File-Name"},
        {"47", "Playliste für USB-Stick konvertieren"},
        {"clwin", "Fenster schließen"},
        {"PL_Laden", "Vorhandene Playliste laden"},
        {"PL_zeig_allePL", "Alle vorhandenen Playlisten zeigen"},
        {"PL_ausRGT", "Playliste erstellen aus nur 1 \".RGT\"-File"},
        {"PL_aus1", "Playliste erstellen aus 1 Ordner"},
        {"PL_Unterord", "Playliste  erstellen aus allen Unterordnern"},
        {"noPL", "Keine Playliste laden"},
        {"PL_el", "Playliste einlesen"},
        {"Pl_lee", "Playliste leeren"},
        {"f77", "Fundus DB-Ordner öffnen"},
        {"f79", "Fundus-DB sichern"},
    };
    // The key is reused as the row's name, so a failing label is reported under its key.
    for (const auto& [key, deutsch] : beschriftungen)
        QTest::newRow(key) << QString::fromUtf8(key) << QString::fromUtf8(deutsch);
}

// Reads the shipped file anew for each row. The German lookup must equal the label character for
// character.
void TstUtTable::mitgeliefertLayoutBeschriftungen()
{
    QFETCH(QString, key);
    QFETCH(QString, deutsch);
    UtTable table;
    QString fehler;
    QVERIFY2(ut_table_lesen(mitgelieferteDatei(), table, fehler), qPrintable(fehler));
    QCOMPARE(ut_table_suchen(table, key, QStringLiteral("de")), deutsch);
}

// Runs the slots without creating an application object. The tests only read bytes and parse XML.
QTEST_APPLESS_MAIN(TstUtTable)
#include "tst_ut_table.moc"
