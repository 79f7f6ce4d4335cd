#pragma once
// What the tag-window tests share: an archive whose rows point at
// registration-like files the test writes into the program folder, looks into
// the rows and the files, and the timer's step that fills the tag window.
#include "formats/globl_rgt.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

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

struct Archiv {
    testsupport::ProgramFixture program;

    QString db() const { return program.databasePath(); }
    QString pfad(const QString& name) const { return program.path("Regs/" + name); }

    // A file in the program folder's "Regs" with the field text given; returns its path.
    QString datei(const QString& name, const QByteArray& bytes) const
    {
        return testsupport::writeFile(pfad(name), bytes);
    }

    qint64 zeile(const QString& titel, const QString& pfad, const QString& af1) const
    {
        return testsupport::archiveRow(db(), titel, {{"APfad", pfad}, {"AF1", af1}});
    }

    QString af1(qint64 id) const
    {
        return testsupport::column(db(), "SELECT AF1 FROM PL_Tab WHERE PLId = :id", {{"id", id}}).value(0);
    }

    // The file's tags as the program reads them; "<kein Feld>" when it has none.
    static QString tags(const QString& datei)
    {
        bool gefunden = false;
        const QString t = globl::RGT_Tags_lesen(datei, &gefunden);
        return gefunden ? t : QStringLiteral("<kein Feld>");
    }

    // The archive's current row becomes the row with this id, and the timer's step runs for it.
    static void zeigen(qint64 id)
    {
        QVERIFY(Form_Playlist_Fundus->ZQuery1->locate("PLId", QString::number(id)));
        Form_Playlist_Fundus->Kuerzel_und_Tag_Manip_zeigen();
        F_TagManip->Check_Kuerzel_oder_Tag_geaendert();
    }

    QString probleme() const { return program.problems(); }
};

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

// A control of the tag window by name.
template <typename T>
T* teil(const char* name)
{
    return testsupport::child<T>(F_TagManip, name);
}

} // namespace tagtest
