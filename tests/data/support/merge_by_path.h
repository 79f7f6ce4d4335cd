#pragma once
// The end state of the merge of archive rows that share a path, worked out from a full read
// of the rows, never by the routine under test.
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "tests/data/support/testdb.h"

#include <QList>
#include <QStringList>

#include <map>

namespace testsupport {

// Rows as the merge by path leaves them when it reads every row first: rows (key, path, tags)
// in path order, then key order; NULL as testsupport::NullText. Returns the tags of every key.
// The list is carried through the neighbouring rows of one path (a NULL path reads as the empty
// text), and each step is written to every row whose path equals it.
inline std::map<QString, QString> nachDemZusammenfuehren(const QList<QStringList>& zeilen)
{
    const auto text = [](const QString& cell) { return cell == NullText ? QString() : cell; };
    std::map<QString, QString> geschrieben; // path -> the last list written for it
    QString liste;
    for (int i = 0; i < zeilen.size(); ++i) {
        const QString pfad = text(zeilen.at(i).at(1));
        if (i > 0 && pfad == text(zeilen.at(i - 1).at(1))) {
            liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(liste + text(zeilen.at(i).at(2))));
            geschrieben[pfad] = liste;
        } else {
            liste = text(zeilen.at(i).at(2));
        }
    }
    std::map<QString, QString> af1;
    for (const QStringList& z : zeilen) {
        const auto it = geschrieben.find(z.at(1));
        af1[z.at(0)] = z.at(1) == NullText || it == geschrieben.end() ? z.at(2) : it->second;
    }
    return af1;
}

} // namespace testsupport
