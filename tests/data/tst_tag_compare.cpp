// The tag runs without a window: the comparison of every archive row with its
// registration file in each direction, the deletion of the files' tag fields,
// files passed over (missing, without a tag field, read-only) and counted, a
// run that another program's lock or a failing file stops, and the one-row write
// into row and file. The results, the rows and the files are checked.
#include "db/database.h"
#include "db/errors.h"
#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "runs/tag_compare.h"
#include "store/fundus_tagfield.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/tagfeld_dateien.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

using runs::TagDirection;
using runs::TagLists;
using runs::TagRunResult;
using Stop = runs::TagRunResult::Stop;
using tagtest::DreiDateien;
using tagtest::Sechs;
using tagtest::stand;

namespace {

// A scratch archive with its registration files in "Regs" beside it.
struct Fundus {
    testsupport::ScratchDatabase s;

    QString db() const { return s.file; }
    platform::Connection& c() { return s.connection; }
    QString pfad(const QString& name) const { return s.dir.filePath("Regs/" + name); }
    QString datei(const QString& name, const QByteArray& bytes) const { return testsupport::writeFile(pfad(name), bytes); }
    qint64 zeile(const QString& titel, const QString& pfad, const QString& af1) const
    {
        return testsupport::insertRow(db(), "PL_Tab",
                                      {{"ATitel", titel}, {"APfad", pfad}, {"AReg", "0"}, {"AOpen", "OFF"}, {"AF1", af1},
                                       {"AF2", ""}, {"AF3", ""}, {"AF4", "240101_1000"}, {"AF5", ""}});
    }
    QString af1(qint64 id) const { return tagtest::af1(db(), id); }
    static QString tags(const QString& datei) { return tagtest::dateiTags(datei); }
};

// The counts of a result as one list: rows, files, missing, without field, read-only.
QList<int> zahlen(const TagRunResult& r)
{
    return {r.rowsChanged, r.filesChanged, r.missing, r.withoutField, r.readOnly};
}

// A run by its name in the data rows: the five comparisons and the deletion of all rows' file tags.
TagRunResult laufen(Fundus& a, const QString& lauf, const runs::TagProgress& fortschritt = {})
{
    if (lauf == "delete")
        return runs::deleteFileTags(store::fundus::readPathsOfAllRows(a.c()), fortschritt);
    const TagDirection richtung = lauf.startsWith("files") ? TagDirection::FilesIntoArchive
        : lauf.startsWith("archive")                       ? TagDirection::ArchiveIntoFiles
                                                           : TagDirection::BothWays;
    return runs::compareTags(a.c(), richtung, lauf.endsWith("replace") ? TagLists::Replace : TagLists::Merge, fortschritt);
}

// The outcome of a run by row name (the title after its five-character position) and by file name.
struct Ergebnis {
    QMap<QString, QString> zeilen;
    QMap<QString, QString> dateien;
};
Ergebnis ergebnis(const Fundus& a, const QStringList& dateinamen)
{
    Ergebnis e;
    for (const QStringList& r : testsupport::rows(a.db(), "SELECT ATitel, AF1 FROM PL_Tab"))
        e.zeilen.insert(r[0].mid(5), r[1]);
    for (const QString& d : dateinamen)
        e.dateien.insert(d, Fundus::tags(a.pfad(d)));
    return e;
}

// A registration-like file of the given size with the marker at the offset (0x0E at offset 6
// unless the marker covers it), the field text after it and bytes of every kind but "B" around.
QByteArray rgtBei(qint64 marke, qint64 groesse, const QByteArray& feldtext = " t1 t_2 ")
{
    QByteArray b(std::max(groesse, marke + 6 + 508 + 4), '\0');
    for (qint64 i = 0; i < b.size(); ++i)
        b[i] = char(i % 61 == 0 ? 'x' : ((i * 37 + 11) & 0x3F) | 0x80);
    b.replace(0, 7, QByteArray("RGTbnk\x0E", 7));
    b.replace(marke, 6, QByteArray("BHd\x02\x01\xF4", 6));
    b.replace(marke + 6, 508, feldtext + QByteArray(508 - feldtext.size(), '\0'));
    b.truncate(groesse);
    return b;
}

QString muster(const QString& m, const QString& nr)
{
    return m.contains("%1") ? m.arg(nr) : m;
}

} // namespace

class TstTagCompare : public QObject {
    Q_OBJECT
private slots:
    void init() { globl::Sprache = "de"; }

    // Each run over the six kinds of rows: the rows and files afterwards and the counts.
    void directions_data()
    {
        QTest::addColumn<QString>("lauf");
        QTest::addColumn<QStringList>("zeilen");  // AF1 of A, B, C, D, E, F
        QTest::addColumn<QStringList>("dateien"); // tags of the files of A, B, E, F
        QTest::addColumn<QList<int>>("zahlen");   // rows, files, missing, without field, read-only

        const QStringList zeilenVorher{"|a|", "|b|a|", "|c|", "|x|", "|r|", "|y|"};
        const QStringList dateienVorher{"|b|", "|b|a|", "|s|", ""};
        QTest::newRow("files into the archive, keep")
            << "files keep" << QStringList{"|a|b|", "|b|a|", "|c|", "|x|", "|r|s|", "|y|"} << dateienVorher
            << QList<int>{2, 0, 1, 1, 0};
        QTest::newRow("files into the archive, replace")
            << "files replace" << QStringList{"|b|", "|b|a|", "|c|", "|x|", "|s|", ""} << dateienVorher
            << QList<int>{3, 0, 1, 1, 0};
        QTest::newRow("archive into the files, keep")
            << "archive keep" << zeilenVorher << QStringList{"|a|b|", "|b|a|", "|s|", "|y|"} << QList<int>{0, 2, 1, 1, 1};
        QTest::newRow("archive into the files, replace")
            << "archive replace" << zeilenVorher << QStringList{"|a|", "|b|a|", "|s|", "|y|"} << QList<int>{0, 2, 1, 1, 1};
        QTest::newRow("both ways") << "both" << QStringList{"|a|b|", "|b|a|", "|c|", "|x|", "|r|", "|y|"}
                                   << QStringList{"|a|b|", "|b|a|", "|s|", "|y|"} << QList<int>{1, 2, 1, 1, 1};
        QTest::newRow("delete all rows' file tags")
            << "delete" << zeilenVorher << QStringList{"", "", "|s|", ""} << QList<int>{0, 2, 1, 1, 1};
    }
    void directions()
    {
        QFETCH(QString, lauf);
        QFETCH(QStringList, zeilen);
        QFETCH(QStringList, dateien);
        QFETCH(QList<int>, zahlen);

        Fundus a;
        const Sechs s(a);
        const TagRunResult r = laufen(a, lauf);

        QVERIFY(r.complete());
        QCOMPARE(::zahlen(r), zahlen);
        QCOMPARE(r.passedOver(), zahlen[2] + zahlen[3] + zahlen[4]);
        QCOMPARE((QStringList{a.af1(s.A), a.af1(s.B), a.af1(s.C), a.af1(s.D), a.af1(s.E), a.af1(s.F)}), zeilen);
        QCOMPARE((QStringList{Fundus::tags(s.fA), Fundus::tags(s.fB), Fundus::tags(s.fE), Fundus::tags(s.fF)}), dateien);
        QCOMPARE(testsupport::readFile(s.fD), s.bD);
        QCOMPARE(testsupport::readFile(s.fE), s.bE);
        QVERIFY(!QFile::exists(a.pfad("C.RGT")));
    }

    // Each run over 2,100 rows, where rows that share a file sit across rows 64, 576, 1,088 and
    // 1,600 of the loop's order: the shared files and their rows end as in a run over those rows
    // alone (where every row is read at once), the other rows as their own file says, a file
    // counts once, one that keeps its bytes not at all, and a second run finds nothing to do.
    void largeArchive_data()
    {
        QTest::addColumn<QString>("lauf");
        QTest::addColumn<QString>("zeileAnders");  // AF1 of a filler row that differs from its file, afterwards
        QTest::addColumn<QString>("dateiAnders");  // its file's tags afterwards (%1: the row's number)
        QTest::addColumn<int>("zeilenBesondere");  // rows changed among the rows that share files
        QTest::addColumn<int>("dateienBesondere"); // files changed among those files
        QTest::addColumn<bool>("zeilenAnders");    // the differing filler rows change
        QTest::addColumn<bool>("dateienAnders");   // their files change

        QTest::newRow("files into the archive, keep") << "files keep" << "|a%1|b%1|" << "|b%1|" << 10 << 0 << true << false;
        QTest::newRow("files into the archive, replace")
            << "files replace" << "|b%1|" << "|b%1|" << 12 << 0 << true << false;
        QTest::newRow("archive into the files, keep") << "archive keep" << "|a%1|" << "|a%1|b%1|" << 0 << 2 << false << true;
        QTest::newRow("archive into the files, replace")
            << "archive replace" << "|a%1|" << "|a%1|" << 0 << 2 << false << true;
        QTest::newRow("both ways") << "both" << "|a%1|b%1|" << "|a%1|b%1|" << 10 << 2 << true << true;
        QTest::newRow("delete all rows' file tags") << "delete" << "|a%1|" << "" << 0 << 3 << false << true;
    }
    void largeArchive()
    {
        QFETCH(QString, lauf);
        QFETCH(QString, zeileAnders);
        QFETCH(QString, dateiAnders);
        QFETCH(int, zeilenBesondere);
        QFETCH(int, dateienBesondere);
        QFETCH(bool, zeilenAnders);
        QFETCH(bool, dateienAnders);

        // The reference: the rows that share files alone.
        Ergebnis klein;
        {
            Fundus a;
            tagtest::besondereAnlegen(a);
            const TagRunResult r = laufen(a, lauf);
            QVERIFY(r.complete());
            QCOMPARE(r.rowsChanged, zeilenBesondere);
            QCOMPARE(r.filesChanged, dateienBesondere);
            klein = ergebnis(a, tagtest::Dateinamen);
        }

        // The same rows among 2,100, across the row cache's pages. Every other row has a file of its
        // own: every tenth differs from its row, the others hold no tags, as their rows.
        Fundus a;
        const int N = 2100;
        const QMap<int, QString> lage{{62, "S1"}, {574, "S2"}, {1087, "M"}, {1599, "O"}, {2047, "L"}};
        QList<tagtest::Neu> neu;
        QStringList dateinamen = tagtest::Dateinamen;
        QList<int> anders;
        const auto dateien = tagtest::besondereDateien();
        for (auto it = dateien.cbegin(); it != dateien.cend(); ++it)
            a.datei(it.key(), it.value());
        while (neu.size() < N) {
            const int i = int(neu.size());
            if (lage.contains(i)) {
                for (const tagtest::Besondere& b : tagtest::besondereZeilen(lage[i]))
                    neu.append({QString("%1 %2").arg(neu.size(), 4, 10, QChar('0')).arg(b.name), a.pfad(b.datei), b.af1});
                continue;
            }
            const QString nr = QString("%1").arg(i, 4, 10, QChar('0'));
            const QString name = "F" + nr + ".RGT";
            const bool unterschied = i % 10 == 3;
            a.datei(name, tagtest::rgt(unterschied ? (" b" + nr + " ").toUtf8() : QByteArray()));
            neu.append({nr + " F", a.pfad(name), unterschied ? "|a" + nr + "|" : ""});
            dateinamen << name;
            if (unterschied)
                anders << i;
        }
        tagtest::zeilen(a.db(), neu);

        // The progress: each step begins at 0 with its total, then climbs to it without going back.
        QList<QPair<int, int>> schritte;
        const TagRunResult r = laufen(a, lauf, [&schritte](int fertig, int gesamt) { schritte.append({fertig, gesamt}); });
        QVERIFY(r.complete());
        QVERIFY(!schritte.isEmpty());
        QCOMPARE(schritte.first(), (QPair<int, int>{0, N}));
        for (int i = 1; i < schritte.size(); ++i) {
            if (schritte[i].first == 0)
                continue;
            QVERIFY(schritte[i].first > schritte[i - 1].first);
            QVERIFY(schritte[i].first <= schritte[i].second);
        }

        const Ergebnis gross = ergebnis(a, dateinamen);
        for (auto it = klein.zeilen.cbegin(); it != klein.zeilen.cend(); ++it)
            QCOMPARE(gross.zeilen.value(it.key()), it.value());
        for (auto it = klein.dateien.cbegin(); it != klein.dateien.cend(); ++it)
            QCOMPARE(gross.dateien.value(it.key()), it.value());
        QVERIFY(!QFile::exists(a.pfad("M.RGT")));
        QCOMPARE(testsupport::readFile(a.pfad("O.RGT")), tagtest::ohneFeld());
        const QList<QStringList> fueller =
            testsupport::rows(a.db(), "SELECT substr(ATitel, 1, 4), AF1 FROM PL_Tab WHERE ATitel LIKE '% F' ORDER BY PLId");
        QCOMPARE(fueller.size(), N - 16);
        for (const QStringList& f : fueller) {
            const bool unterschied = anders.contains(f[0].toInt());
            QCOMPARE(f[1], unterschied ? muster(zeileAnders, f[0]) : QString());
            QCOMPARE(Fundus::tags(a.pfad("F" + f[0] + ".RGT")), unterschied ? muster(dateiAnders, f[0]) : QString());
        }

        // The counts: rows stored, files whose bytes changed, each file once.
        QCOMPARE(r.rowsChanged, zeilenBesondere + (zeilenAnders ? int(anders.size()) : 0));
        QCOMPARE(r.filesChanged, dateienBesondere + (dateienAnders ? int(anders.size()) : 0));
        QCOMPARE(r.missing, 1);
        QCOMPARE(r.withoutField, 1);
        QCOMPARE(r.readOnly, 0);

        // A second run right after finds nothing to change and touches nothing.
        const auto vorher = stand(a, dateinamen);
        const TagRunResult zweite = laufen(a, lauf);
        QVERIFY(zweite.complete());
        QCOMPARE(zweite.rowsChanged, 0);
        QCOMPARE(zweite.filesChanged, 0);
        QVERIFY(stand(a, dateinamen) == vorher);
    }

    // The compare reads a file only as far as its field reaches: it finds what a read of the whole
    // file finds, wherever the marker lies and wherever the file ends, and a file it cannot read
    // gets the same message.
    void fieldReadAsWholeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const qint64 mib = qint64(1) << 20;
        QTest::newRow("field near the start") << rgtBei(67, 800);
        QTest::newRow("field ends with the first piece") << rgtBei(4096 - 518, 8000);
        QTest::newRow("field runs past the first piece") << rgtBei(3600, 8000);
        QTest::newRow("marker across the first piece's end") << rgtBei(4094, 8000);
        QTest::newRow("marker beyond the first piece") << rgtBei(10000, 20000);
        QTest::newRow("marker beyond a large piece") << rgtBei(mib + 100, mib + 2000);
        QTest::newRow("marker across a large piece's end") << rgtBei(mib - 2, mib + 2000);
        QTest::newRow("field ends a large piece") << rgtBei(mib - 518, mib + 10);
        QTest::newRow("file ends inside the field") << rgtBei(67, 67 + 6 + 100);
        QTest::newRow("file ends just after the field") << rgtBei(67, 67 + 6 + 510);
        QTest::newRow("file ends where the field begins") << rgtBei(67, 67 + 6);
        QTest::newRow("file ends inside the marker's bytes") << rgtBei(67, 67 + 5);
        QTest::newRow("file ends with the marker") << rgtBei(67, 67 + 4);
        QTest::newRow("marker at the start") << rgtBei(0, 900);
        QTest::newRow("marker at the start, type byte in the field") << rgtBei(0, 900, "\x0E t ");
        QTest::newRow("marker covers the type byte") << rgtBei(2, 900);
        QTest::newRow("no type byte") << rgtBei(67, 800).replace(6, 1, "\x0D");
        QTest::newRow("no marker") << rgtBei(67, 800).replace(67, 1, "C");
        QTest::newRow("large, no marker") << rgtBei(67, mib + 5000).replace(67, 1, "C");
        QTest::newRow("six bytes") << QByteArray("RGTbnk");
        QTest::newRow("seven bytes") << QByteArray("RGTbnk\x0E");
        QTest::newRow("empty") << QByteArray();
    }
    void fieldReadAsWholeFile()
    {
        QFETCH(QByteArray, bytes);
        Fundus a;
        const QString f = a.datei("feld.RGT", bytes);
        bool gefunden = false;
        const QString tags = globl::RGT_Tags_lesen(f, &gefunden);
        const QByteArray feld = globl::RGT_Feld_gelesen();
        const globl::RGT_Feldinhalt inhalt = globl::RGT_Feld_lesen(f);
        QCOMPARE(inhalt.gefunden, gefunden);
        QCOMPARE(inhalt.tags, tags);
        QCOMPARE(inhalt.feld, feld);
        // This read allows no write, also not on the strength of the read before it.
        QString fehler;
        QVERIFY(!globl::RGT_Tags_schreiben(f, "|neu|", &fehler));
        QCOMPARE(testsupport::readFile(f), bytes);
    }
    void fieldReadFailsAsWholeFile()
    {
        Fundus a;
        QDir().mkpath(a.pfad("Ordner.RGT"));
        for (const QString& pfad : {a.pfad("fehlt.RGT"), a.pfad("Ordner.RGT"), QString()}) {
            QString ganz, teil;
            try {
                globl::RGT_Tags_lesen(pfad);
            } catch (const platform::Error& e) {
                ganz = e.text();
            }
            try {
                globl::RGT_Feld_lesen(pfad);
            } catch (const platform::Error& e) {
                teil = e.text();
            }
            QVERIFY(!ganz.isEmpty());
            QCOMPARE(teil, ganz);
        }
    }

    // Rows that name one file in other spellings (with "." and "..", a doubled slash, through a link
    // to its folder or to the file itself) meet at that file, across rows 64 and 576 of the walk
    // among 2,100: each file is read and written once with the union of its rows' tags, and
    // counted once. Files whose marker lies beyond the first piece of the read are compared like
    // the others.
    void spellingsOfOneFile()
    {
        Fundus a;
        const QString regs = a.pfad("").chopped(1);
        QVERIFY(QFile::link(regs, a.s.dir.filePath("Verweis")));
        const QStringList namen{"G0.RGT", "G1.RGT", "G2.RGT"};
        QStringList schreibweisen;
        for (const QString& n : namen) {
            a.datei(n, rgtBei(5000, 9000, " g "));
            QVERIFY(QFile::link(a.pfad(n), a.pfad("L" + n)));
            schreibweisen << a.pfad(n) << regs + "/./" + n << regs + "/../Regs/" + n << regs + "//" + n
                          << a.s.dir.filePath("Verweis/" + n) << a.pfad("L" + n);
        }
        const QList<qint64> marken{67, 3578, 3600, 4094, 9000};
        QList<tagtest::Neu> neu;
        QMap<QString, QString> vereint; // the union of the rows' tags, per shared file
        const int N = 2100;
        for (int i = 0; i < N; ++i) {
            const QString nr = QString("%1").arg(i, 4, 10, QChar('0'));
            if (i >= 60 && i < 60 + 3 * 6) { // 60 to 77, across row 64
                const int k = i - 60;
                neu.append({nr + " G", schreibweisen[k], "|r" + nr + "|"});
                vereint[namen[k / 6]] += "|r" + nr + "|";
            } else if (i >= 570 && i < 570 + 6) { // across row 576: the first file once more
                neu.append({nr + " G", schreibweisen[i - 570], "|r" + nr + "|"});
                vereint[namen[0]] += "|r" + nr + "|";
            } else {
                const QString name = "F" + nr + ".RGT";
                a.datei(name, rgtBei(marken[i % marken.size()], 9500, (" f" + nr + " ").toUtf8()));
                neu.append({nr + " F", a.pfad(name), i % 2 ? "|a" + nr + "|" : "|f" + nr + "|"});
            }
        }
        tagtest::zeilen(a.db(), neu);

        const TagRunResult r = laufen(a, "archive keep");
        QVERIFY2(r.complete(), qPrintable(r.reason));
        int anders = 0;
        for (int i = 0; i < N; ++i) {
            const QString nr = QString("%1").arg(i, 4, 10, QChar('0'));
            if ((i >= 60 && i < 78) || (i >= 570 && i < 576))
                continue;
            const QString f = Fundus::tags(a.pfad("F" + nr + ".RGT"));
            QCOMPARE(f, i % 2 ? globl::Kuerzel_bereinigen("|a" + nr + "|f" + nr + "|") : "|f" + nr + "|");
            anders += i % 2;
        }
        for (const QString& n : namen) {
            QCOMPARE(Fundus::tags(a.pfad(n)), globl::Kuerzel_bereinigen(vereint[n] + "|g|"));
            QVERIFY(QFileInfo(a.pfad("L" + n)).isSymLink());
        }
        QCOMPARE(r.filesChanged, anders + 3);
        QCOMPARE(r.rowsChanged, 0);
        QCOMPARE(r.passedOver(), 0);
    }

    // Another program holds a read lock on the archive for the whole run: after waiting, the run
    // gives up before any row or file is changed and says so; nothing counts as done.
    void lockedArchive_data()
    {
        QTest::addColumn<QString>("lauf");
        QTest::addColumn<int>("zeilen");  // rows that would have been changed
        QTest::addColumn<int>("dateien"); // files that would have been written
        QTest::newRow("files into the archive") << "files keep" << 2 << 0;
        QTest::newRow("archive into the files") << "archive keep" << 0 << 2;
        QTest::newRow("both ways") << "both" << 1 << 2;
    }
    void lockedArchive()
    {
        QFETCH(QString, lauf);
        QFETCH(int, zeilen);
        QFETCH(int, dateien);
        Fundus a;
        const Sechs s(a);
        const QStringList namen{"A.RGT", "B.RGT", "D.RGT", "E.RGT", "F.RGT"};
        const auto vorher = stand(a, namen);
        TagRunResult r;
        {
            tagtest::Lesesperre sperre(a.db());
            QVERIFY(sperre.gehalten());
            r = laufen(a, lauf);
        }
        QVERIFY(stand(a, namen) == vorher);
        QCOMPARE(r.stop, Stop::NotStored);
        QVERIFY2(r.reason.contains("Ein anderes Programm benutzt gerade den Fundus"), qPrintable(r.reason));
        QCOMPARE(r.rowsToChange, zeilen);
        QCOMPARE(r.filesToWrite, dateien);
        QCOMPARE(::zahlen(r), (QList<int>{0, 0, 1, 1, lauf == "files keep" ? 0 : 1}));
        // The archive takes the next run as if nothing had happened.
        QVERIFY(laufen(a, lauf).complete());
    }

    // A read lock that another program lets go of after three seconds: the run waits for it and
    // ends as it would without the lock.
    void lockLetGoWithinTheWait()
    {
        Fundus a;
        const Sechs s(a);
        TagRunResult r;
        {
            tagtest::Lesesperre_auf_Zeit sperre(a.db(), std::chrono::milliseconds(3000));
            QVERIFY(sperre.gehalten());
            r = laufen(a, "both");
        }
        QVERIFY(r.complete());
        QCOMPARE(a.af1(s.A), QString("|a|b|"));
        QCOMPARE(Fundus::tags(s.fA), QString("|a|b|"));
        QCOMPARE(Fundus::tags(s.fF), QString("|y|"));
        QCOMPARE(r.rowsChanged, 1);
        QCOMPARE(r.filesChanged, 2);
    }

    // Both ways, a file that cannot be written stops the run: its rows and the rows of the files
    // after it keep their old tags, as those files do; what came before stays changed and is counted.
    void failingFileSetsItsRowsBack()
    {
        Fundus a;
        const DreiDateien d(a);
        if (!d.moeglich)
            QSKIP("this file system takes no 255-byte file names");
        const qint64 v = a.zeile("vor", d.vor, "|a|");
        const qint64 k1 = a.zeile("kaputt 1", d.kaputt, "|z|");
        const qint64 k2 = a.zeile("kaputt 2", d.kaputt, "|y|");
        const qint64 n = a.zeile("nach", d.nach, "|q|");

        const TagRunResult r = laufen(a, "both");

        QCOMPARE(a.af1(v), QString("|a|b|"));
        QCOMPARE(Fundus::tags(d.vor), QString("|a|b|"));
        QCOMPARE(a.af1(k1), QString("|z|"));
        QCOMPARE(a.af1(k2), QString("|y|"));
        QCOMPARE(testsupport::readFile(d.kaputt), d.langBytes);
        QCOMPARE(a.af1(n), QString("|q|"));
        QCOMPARE(testsupport::readFile(d.nach), d.nachBytes);
        QCOMPARE(r.stop, Stop::FileNotWritten);
        QCOMPARE(r.stopFile, d.kaputt);
        QVERIFY(!r.reason.isEmpty());
        QCOMPARE(r.rowsChanged, 1);
        QCOMPARE(r.filesChanged, 1);
        QCOMPARE(r.rowsToSetBack, 3);
        QCOMPARE(r.rowsSetBack, 3);
        QCOMPARE(r.notSetBack, QStringList());
    }

    // A file that cannot be written stops the run: what was done before stays done, what comes
    // after is untouched; no row was to be set back.
    void failingFileStopsTheRun()
    {
        Fundus a;
        const DreiDateien d(a);
        if (!d.moeglich)
            QSKIP("this file system takes no 255-byte file names");
        a.zeile("vor", d.vor, "|a|");
        a.zeile("kaputt", d.kaputt, "|z|");
        a.zeile("nach", d.nach, "|q|");

        const TagRunResult r = laufen(a, "archive replace");

        QCOMPARE(r.stop, Stop::FileNotWritten);
        QCOMPARE(r.stopFile, d.kaputt);
        QCOMPARE(r.filesChanged, 1);
        QCOMPARE(r.rowsToSetBack, 0);
        QCOMPARE(Fundus::tags(d.vor), QString("|a|"));
        QCOMPARE(testsupport::readFile(d.kaputt), d.langBytes);
        QCOMPARE(testsupport::readFile(d.nach), d.nachBytes);
    }

    // The deletion stops at a file that cannot be written, after emptying the one before.
    void failingFileStopsTheDeletion()
    {
        Fundus a;
        const DreiDateien d(a);
        if (!d.moeglich)
            QSKIP("this file system takes no 255-byte file names");
        const TagRunResult r = runs::deleteFileTags({d.vor, d.kaputt, d.nach});
        QCOMPARE(r.stop, Stop::FileNotWritten);
        QCOMPARE(r.stopFile, d.kaputt);
        QCOMPARE(r.filesChanged, 1);
        QCOMPARE(Fundus::tags(d.vor), QString(""));
        QCOMPARE(testsupport::readFile(d.kaputt), d.langBytes);
        QCOMPARE(testsupport::readFile(d.nach), d.nachBytes);
    }

    // A file that another program changed after the run read it is not written over: the run stops
    // there, and its rows and those of the files after it get their old tags back.
    void fileChangedSinceRead()
    {
        Fundus a;
        const QString f1 = a.datei("eins.RGT", tagtest::rgt(" b "));
        const QString f2 = a.datei("zwei.RGT", tagtest::rgt(" c "));
        const qint64 id1 = a.zeile("eins", f1, "|a|");
        const qint64 id2 = a.zeile("zwei", f2, "|d|");
        const QByteArray fremd = tagtest::rgt(" x ");
        int anfaenge = 0;
        const TagRunResult r = laufen(a, "both", [&](int fertig, int) {
            // The second step to begin is the writing of the files, after the rows were stored.
            if (fertig == 0 && ++anfaenge == 2)
                testsupport::writeFile(f1, fremd);
        });
        QCOMPARE(anfaenge, 2);
        QCOMPARE(r.stop, Stop::FileNotWritten);
        QCOMPARE(r.stopFile, f1);
        QCOMPARE(r.reason, "Die Tags wurden nicht in \"" + f1 + "\" geschrieben: Die Datei wurde seit dem Lesen verändert.");
        QCOMPARE(testsupport::readFile(f1), fremd);
        QCOMPARE(Fundus::tags(f2), QString("|c|"));
        QCOMPARE(a.af1(id1), QString("|a|"));
        QCOMPARE(a.af1(id2), QString("|d|"));
        QCOMPARE(r.rowsToSetBack, 2);
        QCOMPARE(r.rowsSetBack, 2);
        QCOMPARE(r.rowsChanged, 0);
        QCOMPARE(r.filesChanged, 0);
    }

    // An archive whose files are all missing: nothing is read or written but the separators.
    void allFilesMissing()
    {
        Fundus a;
        const qint64 x = a.zeile("X", a.pfad("fehlt1.RGT"), "|b||a|");
        a.zeile("Y", a.pfad("fehlt2.RGT"), "|c|");
        const TagRunResult r = laufen(a, "both");
        QVERIFY(r.complete());
        QCOMPARE(a.af1(x), QString("|b|a|")); // only the separator clean-up touched it
        QCOMPARE(::zahlen(r), (QList<int>{0, 0, 2, 0, 0}));
    }

    // The one-row write into row and file, in each of its outcomes.
    void rowAndFile()
    {
        Fundus a;
        const QString f = a.datei("eins.RGT", tagtest::rgt(" a "));
        const qint64 id = a.zeile("eins", f, "|a|");
        using Outcome = runs::RowAndFileResult::Outcome;

        runs::RowAndFileResult r = runs::writeTagsIntoRowAndFile(a.c(), id, f, "|a|n|");
        QCOMPARE(r.outcome, Outcome::Written);
        QCOMPARE(a.af1(id), QString("|a|n|"));
        QCOMPARE(Fundus::tags(f), QString("|a|n|"));

        r = runs::writeTagsIntoRowAndFile(a.c(), id + 100, f, "|x|");
        QCOMPARE(r.outcome, Outcome::RowGone);
        QCOMPARE(Fundus::tags(f), QString("|a|n|"));

        r = runs::writeTagsIntoRowAndFile(a.c(), id, a.pfad("fehlt.RGT"), "|x|");
        QCOMPARE(r.outcome, Outcome::FileMissing);
        QCOMPARE(r.reason, "Die Tags wurden nicht in \"" + a.pfad("fehlt.RGT") + "\" geschrieben: Die Datei ist nicht vorhanden.");
        QCOMPARE(a.af1(id), QString("|a|n|"));

        {
            tagtest::Lesesperre sperre(a.db());
            QVERIFY(sperre.gehalten());
            r = runs::writeTagsIntoRowAndFile(a.c(), id, f, "|x|");
        }
        QCOMPARE(r.outcome, Outcome::RowNotStored);
        QVERIFY2(r.reason.contains("Ein anderes Programm benutzt gerade den Fundus"), qPrintable(r.reason));
        QCOMPARE(a.af1(id), QString("|a|n|"));
        QCOMPARE(Fundus::tags(f), QString("|a|n|"));
    }

    // A file that takes no tags gives the row its old tags back.
    void rowAndFailingFile()
    {
        Fundus a;
        const DreiDateien d(a);
        if (!d.moeglich)
            QSKIP("this file system takes no 255-byte file names");
        const qint64 id = a.zeile("kaputt", d.kaputt, "|w|");
        const runs::RowAndFileResult r = runs::writeTagsIntoRowAndFile(a.c(), id, d.kaputt, "|neu|");
        QCOMPARE(r.outcome, runs::RowAndFileResult::Outcome::FileFailed);
        QVERIFY(!r.reason.isEmpty());
        QVERIFY(r.rowSetBack);
        QCOMPARE(a.af1(id), QString("|w|"));
        QCOMPARE(testsupport::readFile(d.kaputt), d.langBytes);
    }
};

QTEST_GUILESS_MAIN(TstTagCompare)
#include "tst_tag_compare.moc"
