#pragma once
// The copy of every playlist row into the archive at thousands of rows, for the run's data test
// and the window's button: the rows both put in, and the archive as it ends, worked out from a
// full read of the table, never by the routine under test.
#include "db/database.h"
#include "formats/playlist_zeilen.h"
#include "tests/data/support/merge_by_path.h"
#include "tests/data/support/testdb.h"

#include <QLatin1Char>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <map>
#include <vector>

namespace testsupport {

// A playlist row's fields as the copy reads them.
struct PlaylistZeile {
    QString titel, laufw, pfad, regbk, datei, reg, open;
};

// Older archive rows with tags at paths that playlist rows take: groups by path across the pages.
inline void alteArchivzeilen(platform::Connection& c)
{
    for (int i = 0; i < 2400; i += 37)
        c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF5) VALUES (:t, :p, '0', 'OFF', :f, '')"),
               {{QStringLiteral("t"), QStringLiteral("Alt %1").arg(i)},
                {QStringLiteral("p"), QStringLiteral("I:/Regs/B%1/F%2.RGT").arg(i / 3 % 5).arg(i / 3, 4, 10, QLatin1Char('0'))},
                {QStringLiteral("f"), QStringLiteral("|alt%1|").arg(i % 4)}});
}

// The playlist row i of 2,400: three rows share each file; every 50th row is there twice.
inline PlaylistZeile playlistZeile(int i)
{
    const int n = i % 50 == 49 ? i - 1 : i;
    return {QStringLiteral("Song %1").arg(n), QStringLiteral("I:/"), QStringLiteral("Regs/"),
            QStringLiteral("B%1/").arg(n / 3 % 5), QStringLiteral("F%1.RGT").arg(n / 3, 4, 10, QLatin1Char('0')),
            QString::number(n % 10), QStringLiteral("OFF")};
}

// Archive rows (ATitel, APfad, AReg, AOpen, AF1) as the merge reads them: (index, path, tags) in
// path order, then index order.
inline QList<QStringList> inPfadordnung(const QList<QStringList>& archiv)
{
    QList<QStringList> nachPfad;
    for (int i = 0; i < archiv.size(); ++i)
        nachPfad << QStringList{QString::number(i), archiv.at(i).at(1), archiv.at(i).at(4)};
    std::stable_sort(nachPfad.begin(), nachPfad.end(),
                     [](const QStringList& a, const QStringList& b) { return a.at(1) < b.at(1); });
    return nachPfad;
}

// The archive rows' tags as the merge by path leaves them.
inline void zusammenfuehren(QList<QStringList>& archiv, const QList<QStringList>& nachPfad)
{
    const std::map<QString, QString> af1 = nachDemZusammenfuehren(nachPfad);
    for (int i = 0; i < archiv.size(); ++i)
        archiv[i][4] = af1.at(QString::number(i));
}

// The archive as the copy of the playlist rows (in the view's order) and the merge by path leave
// it: the old rows, then each new row unless the same one came before, then the merge over all of
// them; rows as ATitel, APfad, AReg, AOpen, AF1 in PLId order. First puts rows of single paths
// ahead of all others (through c) until the merge's groups lie across rows 64, 576 and 1,088.
// alt: the rows the archive held before the copy.
inline void nachDerKopieInsArchiv(platform::Connection& c, const QString& db, const std::vector<PlaylistZeile>& playlist,
                                  QList<QStringList>& archiv, int& alt)
{
    QList<QStringList> nachPfad;
    const auto erwarten = [&] {
        archiv = testsupport::rows(db, QStringLiteral("SELECT ATitel, APfad, AReg, AOpen, AF1 FROM PL_Tab ORDER BY PLId"));
        alt = int(archiv.size());
        QSet<QString> schon;
        for (const PlaylistZeile& z : playlist) {
            const QStringList neu{z.titel, playlist::Pfad_zusammenfassen(z.laufw, z.pfad, z.regbk, z.datei), z.reg,
                                  z.open, QStringLiteral("|k|")};
            const QString schluessel = neu.mid(0, 4).join(QLatin1Char('\t'));
            if (!schon.contains(schluessel)) {
                schon.insert(schluessel);
                archiv << neu;
            }
        }
        nachPfad = inPfadordnung(archiv);
    };
    erwarten();
    const auto ueber_grenzen = [&nachPfad](int vorne) {
        for (int grenze : {64, 576, 1088})
            if (nachPfad.at(grenze - 1 - vorne).at(1) != nachPfad.at(grenze - vorne).at(1))
                return false;
        return true;
    };
    int vorne = 0;
    while (vorne < 20 && !ueber_grenzen(vorne))
        ++vorne;
    QVERIFY(vorne < 20);
    for (int i = 0; i < vorne; ++i)
        c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF5) VALUES ('Vorne', :p, '0', 'OFF', '|v|', '')"),
               {{QStringLiteral("p"), QStringLiteral("I:/A/%1.RGT").arg(i)}});
    erwarten();
    QVERIFY(ueber_grenzen(0));
    zusammenfuehren(archiv, nachPfad);
}

} // namespace testsupport
