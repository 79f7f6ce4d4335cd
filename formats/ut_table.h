#pragma once
// The text table "ut.txt": captions, hints and help texts by key, German and English.
//
// The file is the XML a string grid writes of its cells:
//   CONFIG > grid (version) > saveoptions (content) and
//   CONFIG > grid > content > cells (cellcount) > cell1 ... cellN (column, row, text).
// It is read with pugixml, without end-of-line normalisation and without whitespace
// conversion in attribute values, because the texts carry literal line breaks and
// tabs inside attribute values that a parser would otherwise turn into blanks; a "<"
// inside a value is taken as it stands.
#include <QByteArray>
#include <QString>
#include <QVector>

struct UtTable {
    static constexpr int Zeilen = 999; // rows 0 to 998
    static constexpr int Spalten = 5;  // columns 0 to 4: 1 key, 2 German, 3 English

    QVector<QVector<QString>> cells; // cells[row][column], Zeilen x Spalten, empty texts at first

    UtTable();
    void leeren(); // back to Zeilen x Spalten empty cells
};

// Reads the bytes of "ut.txt" into the table. On success the table holds exactly the
// file's cells (all others empty) and true is returned. A file that is not well-formed
// XML, whose root is not CONFIG, or whose grid version is missing, not a number or -1,
// gives false with a German sentence naming the fault in fehler; the table is then
// left as it was.
bool ut_table_lesen(const QByteArray& data, UtTable& table, QString& fehler);

// The text for key: the first row (from row 0 on) whose key cell equals key exactly;
// its English cell when sprache is exactly "en", else its German cell (an empty cell
// gives the empty text). A key in no row gives "??". Rows with an empty key cell carry
// no text.
QString ut_table_suchen(const UtTable& table, const QString& key, const QString& sprache);
