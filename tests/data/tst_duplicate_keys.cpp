// The duplicate keys of both tables and the removal of duplicate rows, at thousands of rows:
// the keys and the rows that stay are worked out from a full read of the table first.
#include "db/database.h"
#include "store/duplicate_keys.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

#include <map>

namespace {

// Column `art` of row i: rows i and i + 1,000 and i + 2,000 are equal, now with NULL, now with
// the empty text where the others have the other (they count alike); the title tells the groups apart.
QVariant wert(int i, int art)
{
    const int n = i % 1000;
    if (art == 0)
        return QStringLiteral("T%1").arg(n);
    if ((n + art) % 4 == 0)
        return (i / 1000 + art) % 2 ? QVariant() : QVariant(QStringLiteral(""));
    return QStringLiteral("w%1").arg((n + art) % 5);
}

// The key a row should get, and of every key the smallest id: what stays.
struct Erwartet {
    std::map<QString, QString> schluessel; // id -> key
    QStringList bleiben;                   // ids that stay, ascending
};

Erwartet erwarten(const QList<QStringList>& zeilen, const QString& vorsatz)
{
    Erwartet e;
    std::map<QString, qint64> kleinste;
    for (const QStringList& z : zeilen) {
        QString k = vorsatz;
        for (int i = 1; i < z.size(); ++i)
            k += z.at(i) == testsupport::NullText ? QString() : z.at(i);
        e.schluessel[z.at(0)] = k;
        const auto it = kleinste.find(k);
        if (it == kleinste.end() || z.at(0).toLongLong() < it->second)
            kleinste[k] = z.at(0).toLongLong();
    }
    QList<qint64> ids;
    for (const auto& [k, id] : kleinste)
        ids << id;
    std::sort(ids.begin(), ids.end());
    for (qint64 id : ids)
        e.bleiben << QString::number(id);
    return e;
}

} // namespace

class TstDuplicateKeys : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void playlistKeysAndDuplicates();
    void archiveKeysAndDuplicates();
    void keysThatAreRightAreNotWritten();
};

void TstDuplicateKeys::playlistKeysAndDuplicates()
{
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 3000; ++i)
            m_db->exec(QStringLiteral("INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3) "
                                      "VALUES (:s, :t, :l, :p, :r, :f, :g, :o, :x)"),
                       {{QStringLiteral("s"), QString::number(i)}, {QStringLiteral("t"), wert(i, 0)},
                        {QStringLiteral("l"), wert(i, 1)}, {QStringLiteral("p"), wert(i, 2)},
                        {QStringLiteral("r"), wert(i, 3)}, {QStringLiteral("f"), wert(i, 4)},
                        {QStringLiteral("g"), wert(i, 5)}, {QStringLiteral("o"), wert(i, 6)},
                        {QStringLiteral("x"), i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("alt"))}});
        t.commit();
    }
    const Erwartet e = erwarten(testsupport::rows(m_file, QStringLiteral("SELECT PL1_Id, BTITEL, BLaufw, BPFAD, BRegBk, "
                                                                          "BFileName, BREG, BOPEN FROM PL1")),
                                QStringLiteral("XX3_PL1_"));
    QCOMPARE(e.bleiben.size(), 1000);

    store::playlist::refreshDuplicateKeys(*m_db);
    for (const QStringList& z : testsupport::rows(m_file, QStringLiteral("SELECT PL1_Id, XX3 FROM PL1")))
        QCOMPARE(z.at(1), e.schluessel.at(z.at(0)));
    store::playlist::removeDuplicates(*m_db);
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT PL1_Id FROM PL1 ORDER BY PL1_Id")), e.bleiben);
}

void TstDuplicateKeys::archiveKeysAndDuplicates()
{
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 3000; ++i)
            m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF5) VALUES (:t, :p, :r, :o, :f, :x)"),
                       {{QStringLiteral("t"), wert(i, 0)}, {QStringLiteral("p"), wert(i, 1)},
                        {QStringLiteral("r"), wert(i, 2)}, {QStringLiteral("o"), wert(i, 3)},
                        {QStringLiteral("f"), QStringLiteral("|t%1|").arg(i)},
                        {QStringLiteral("x"), i % 4 == 0 ? QVariant() : QVariant(QStringLiteral(""))}});
        t.commit();
    }
    const Erwartet e = erwarten(
        testsupport::rows(m_file, QStringLiteral("SELECT PLId, ATitel, APfad, AReg, AOpen FROM PL_Tab")),
        QStringLiteral("AF5_PL_Tab_"));
    QCOMPARE(e.bleiben.size(), 1000);

    store::fundus::refreshDuplicateKeys(*m_db);
    for (const QStringList& z : testsupport::rows(m_file, QStringLiteral("SELECT PLId, AF5 FROM PL_Tab")))
        QCOMPARE(z.at(1), e.schluessel.at(z.at(0)));
    store::fundus::removeDuplicates(*m_db);
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT PLId FROM PL_Tab ORDER BY PLId")), e.bleiben);
}

// A second refresh writes no row: the keys stand as they should.
void TstDuplicateKeys::keysThatAreRightAreNotWritten()
{
    platform::CommitWhatRan t(*m_db);
    for (int i = 0; i < 700; ++i) {
        m_db->exec(QStringLiteral("INSERT INTO PL1 (BTITEL, BPFAD) VALUES (:t, :p)"),
                   {{QStringLiteral("t"), QStringLiteral("T%1").arg(i)}, {QStringLiteral("p"), wert(i, 2)}});
        m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad) VALUES (:t, :p)"),
                   {{QStringLiteral("t"), QStringLiteral("T%1").arg(i)}, {QStringLiteral("p"), wert(i, 2)}});
    }
    t.commit();
    store::playlist::refreshDuplicateKeys(*m_db);
    store::fundus::refreshDuplicateKeys(*m_db);
    const QVariant vorher = m_db->scalar(QStringLiteral("SELECT total_changes()"));
    store::playlist::refreshDuplicateKeys(*m_db);
    store::fundus::refreshDuplicateKeys(*m_db);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT total_changes()")), vorher);
}

QTEST_GUILESS_MAIN(TstDuplicateKeys)
#include "tst_duplicate_keys.moc"
