#pragma once
// Registration-like files with a tag field for the tests of the tag runs, many archive
// rows at once, and another program's read lock on the archive. Data library and Qt Test
// only: the window tests include it through tests/support/tagfenster_testhilfe.h.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtTest>

#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "tests/data/support/test_files.h"
#include "tests/data/support/testdb.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tagtest {

// A registration-like file: 0x0E at offset 6, a head of bytes of every kind, the
// marker "BHd" 0x02, two bytes, the 508-byte field and a tail.
inline QByteArray rgt(const QByteArray& feldtext)
{
    QByteArray b = QByteArray("RGTbnk", 6) + '\x0E';
    for (int i = 0; i < 60; ++i)
        b += char(((i * 37 + 11) & 0x7F) | 0x80);
    b += QByteArray("BHd\x02\x01\xF4", 6);
    QByteArray feld = feldtext;
    feld.append(508 - feld.size(), '\0');
    b += feld;
    for (int i = 0; i < 200; ++i)
        b += char((i * 13 + 5) & 0xFF);
    return b;
}

// A file the program reads as having no tag field (no marker).
inline QByteArray ohneFeld()
{
    return QByteArray("RGTbnk", 6) + '\x0E' + QByteArray(300, 'x');
}

inline const QFile::Permissions NurLesen = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;

// A row's AF1.
inline QString af1(const QString& db, qint64 id)
{
    return testsupport::column(db, "SELECT AF1 FROM PL_Tab WHERE PLId = :id", {{"id", id}}).value(0);
}

// The file's tags as the program reads them; "<kein Feld>" when it has none.
inline QString dateiTags(const QString& datei)
{
    bool gefunden = false;
    const QString t = globl::RGT_Tags_lesen(datei, &gefunden);
    return gefunden ? t : QStringLiteral("<kein Feld>");
}

// The fixtures below take an archive of the data tests or of the window tests: anything with
// pfad(name), datei(name, bytes) (writes the file, returns its path), zeile(titel, pfad, af1)
// (adds a row, returns its id) and db().

// Six rows, one of each kind, in this order in the table:
// A differs from its file, B equals its file after normalising, C has no file,
// D's file has no tag field, E's file is read-only and differs, F's file has an empty field.
template <typename Archiv>
struct Sechs {
    qint64 A, B, C, D, E, F;
    QString fA, fB, fD, fE, fF;
    QByteArray bD, bE;

    explicit Sechs(const Archiv& a)
    {
        fA = a.datei("A.RGT", rgt(" b "));
        fB = a.datei("B.RGT", rgt(" b a "));
        bD = ohneFeld();
        fD = a.datei("D.RGT", bD);
        bE = rgt(" s ");
        fE = a.datei("E.RGT", bE);
        QFile::setPermissions(fE, NurLesen);
        fF = a.datei("F.RGT", rgt(""));
        A = a.zeile("A", fA, "|a|");
        B = a.zeile("B", fB, "|b|a|");
        C = a.zeile("C", a.pfad("C.RGT"), "|c|");
        D = a.zeile("D", fD, "|x|");
        E = a.zeile("E", fE, "|r|");
        F = a.zeile("F", fF, "|y|");
    }
    ~Sechs() { QFile::setPermissions(fE, NurLesen | QFile::WriteOwner); }
};

// Three registration files in file order: one before, one whose name is too long for its temporary
// file beside it (so that writing it fails), one after.
template <typename Archiv>
struct DreiDateien {
    explicit DreiDateien(const Archiv& a)
    {
        const QString lang = QString(251, QLatin1Char('n')) + ".RGT";
        QDir().mkpath(a.pfad(""));
        QFile probe(a.pfad(lang));
        moeglich = probe.open(QIODevice::WriteOnly);
        probe.close();
        if (!moeglich)
            return;
        vor = a.datei("vor.RGT", rgt(" b "));
        langBytes = rgt(" w ");
        kaputt = a.datei(lang, langBytes);
        nachBytes = rgt(" p ");
        nach = a.datei("nach.RGT", nachBytes);
    }
    bool moeglich = false;
    QString vor, kaputt, nach;
    QByteArray langBytes, nachBytes;
};

// Every row's AF1 and every file's bytes, to see that a run changed nothing.
template <typename Archiv>
QPair<QStringList, QList<QByteArray>> stand(const Archiv& a, const QStringList& dateinamen)
{
    QList<QByteArray> bytes;
    for (const QString& d : dateinamen)
        bytes << testsupport::readFile(a.pfad(d));
    return {testsupport::column(a.db(), "SELECT AF1 FROM PL_Tab ORDER BY PLId"), bytes};
}

// One archive row for zeilen().
struct Neu {
    QString titel;
    QString pfad;
    QString af1;
};

// Many archive rows at once, in this order, in one transaction of the test's own connection.
inline void zeilen(const QString& db, const QList<Neu>& neu)
{
    const QString name = QStringLiteral("tagtest-zeilen");
    {
        QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        s.setDatabaseName(db);
        QVERIFY(s.open());
        QVERIFY(s.transaction());
        QSqlQuery q(s);
        QVERIFY(q.prepare("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                          "VALUES (:t, :p, '0', 'OFF', :a, '', '', '240101_1000', '')"));
        for (const Neu& n : neu) {
            q.bindValue(":t", n.titel);
            q.bindValue(":p", n.pfad);
            q.bindValue(":a", n.af1);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(s.commit());
    }
    QSqlDatabase::removeDatabase(name);
}

// Another program reading the archive: a connection of its own that holds a read lock
// (BEGIN, then a SELECT) from construction until loslassen() or its end. Used in one thread only.
class Lesesperre {
public:
    explicit Lesesperre(const QString& db)
    {
        static std::atomic<int> zaehler{0};
        m_name = QStringLiteral("tagtest-sperre-%1").arg(++zaehler);
        QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        s.setDatabaseName(db);
        QSqlQuery q(s);
        m_gehalten = s.open() && q.exec("BEGIN") && q.exec("SELECT COUNT(*) FROM PL_Tab") && q.next();
    }
    ~Lesesperre() { loslassen(); }
    bool gehalten() const { return m_gehalten; }
    void loslassen()
    {
        if (m_name.isEmpty())
            return;
        {
            QSqlDatabase s = QSqlDatabase::database(m_name, false);
            QSqlQuery(s).exec("COMMIT");
            s.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }
    Lesesperre(const Lesesperre&) = delete;
    Lesesperre& operator=(const Lesesperre&) = delete;

private:
    QString m_name;
    bool m_gehalten = false;
};

// The same lock held by another thread, which lets go after the given time.
class Lesesperre_auf_Zeit {
public:
    Lesesperre_auf_Zeit(const QString& db, std::chrono::milliseconds dauer)
    {
        std::promise<bool> bereit;
        std::future<bool> gehalten = bereit.get_future();
        m_faden = std::thread([db, dauer, &bereit] {
            Lesesperre sperre(db);
            bereit.set_value(sperre.gehalten());
            std::this_thread::sleep_for(dauer);
        });
        m_gehalten = gehalten.get();
    }
    ~Lesesperre_auf_Zeit() { m_faden.join(); }
    bool gehalten() const { return m_gehalten; }

private:
    std::thread m_faden;
    bool m_gehalten = false;
};

// A tag list of more than 502 bytes, already normalised: the file holds it cut to the field.
inline QString langeListe()
{
    QStringList tags;
    for (int i = 0; i < 60; ++i)
        tags << QString("lang%1tag").arg(i, 3, 10, QChar('0'));
    return globl::Kuerzel_bereinigen("|" + tags.join("|") + "|");
}

// The rows that share files, by name: several rows per file, a file whose list is longer than the
// field, a missing file and a file without a tag field, each named by two or more rows.
// Each entry: row name, file name, AF1; the files' bytes come from besondereDateien().
struct Besondere {
    QString name;
    QString datei;
    QString af1;
};
inline QList<Besondere> besondereZeilen(const QString& gruppe)
{
    if (gruppe == "S1")
        return {{"S1-0", "S1.RGT", "|s1a|"}, {"S1-1", "S1.RGT", "|s1b|"}, {"S1-2", "S1.RGT", "|s1a|s1c|"},
                {"S1-3", "S1.RGT", ""}, {"S1-4", "S1.RGT", "|s1d|"}};
    if (gruppe == "S2")
        return {{"S2-0", "S2.RGT", "|s2a|"}, {"S2-1", "S2.RGT", "|s2a|"}, {"S2-2", "S2.RGT", "|s2a|"},
                {"S2-3", "S2.RGT", "|s2a|"}, {"S2-4", "S2.RGT", "|s2a|"}};
    if (gruppe == "L")
        return {{"L-0", "L.RGT", langeListe()}, {"L-1", "L.RGT", langeListe()}};
    if (gruppe == "M")
        return {{"M-0", "M.RGT", "|m|"}, {"M-1", "M.RGT", "|m|"}};
    return {{"O-0", "O.RGT", "|o|"}, {"O-1", "O.RGT", "|o|"}};
}
inline QMap<QString, QByteArray> besondereDateien()
{
    QByteArray lang = globl::Tags_auf_Laenge_kuerzen(langeListe(), 502).toUtf8();
    lang.replace('|', ' ');
    return {{"S1.RGT", tagtest::rgt(" s1x s1a ")}, {"S2.RGT", tagtest::rgt(" s2b ")}, {"L.RGT", tagtest::rgt(lang)},
            {"O.RGT", tagtest::ohneFeld()}};
}
inline const QStringList Gruppen{"S1", "S2", "L", "M", "O"};
inline const QStringList Dateinamen{"S1.RGT", "S2.RGT", "L.RGT", "O.RGT"};

// The rows that share files alone, group by group with their positions in the titles, and their
// files, in the archive a (one as Sechs takes).
template <typename Archiv>
void besondereAnlegen(const Archiv& a)
{
    QList<Neu> neu;
    for (const QString& g : Gruppen)
        for (const Besondere& b : besondereZeilen(g))
            neu.append({QString("%1 %2").arg(neu.size(), 4, 10, QChar('0')).arg(b.name), a.pfad(b.datei), b.af1});
    const auto dateien = besondereDateien();
    for (auto it = dateien.cbegin(); it != dateien.cend(); ++it)
        a.datei(it.key(), it.value());
    zeilen(a.db(), neu);
}

} // namespace tagtest
