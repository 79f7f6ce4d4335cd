// The shown archive rows handed to the playlist at thousands of rows: every shown row, in view
// order, reaches the insert once with its four fields; the playlist's keys are made and its
// duplicates removed. The end state is worked out from a full read of the shown rows first.
#include "db/database.h"
#include "runs/hand_over.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QSet>
#include <QtTest>

class TstHandOver : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void everyShownRowInViewOrder();
};

// 6,600 archive rows, every third shown (2,200); every 100th shown row equals the shown row
// before it in all four fields, so the duplicate removal takes it out again.
void TstHandOver::everyShownRowInViewOrder()
{
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 6600; ++i) {
            const int n = i % 300 == 297 ? i - 3 : i; // the shown row before, in title order
            m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1) VALUES (:t, :p, :r, :o, :f)"),
                       {{QStringLiteral("t"), QStringLiteral("Titel %1").arg(n, 4, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), n % 17 == 0 ? QVariant() : QVariant(QStringLiteral("I:/Regs/B%1/F%2.RGT").arg(n % 13).arg(n))},
                        {QStringLiteral("r"), QString::number(n % 10)},
                        {QStringLiteral("o"), n % 2 ? QStringLiteral("OFF") : QStringLiteral("SCORE")},
                        {QStringLiteral("f"), i % 3 == 0 ? QStringLiteral("|x|") : QStringLiteral("|y|")}});
        }
        t.commit();
    }
    const QString gezeigt = QStringLiteral("SELECT ATitel, IFNULL(APfad, ''), AReg, AOpen FROM PL_Tab WHERE AF1 = '|x|' "
                                           "ORDER BY UPPER(ATitel), PLId");
    const QList<QStringList> erwartet = testsupport::rows(m_file, gezeigt);
    QCOMPARE(erwartet.size(), 2200);
    QList<QStringList> bleiben;
    QSet<QString> schon;
    for (const QStringList& z : erwartet)
        if (!schon.contains(z.join(QLatin1Char('\t')))) {
            schon.insert(z.join(QLatin1Char('\t')));
            bleiben << z;
        }
    QCOMPARE(bleiben.size(), 2200 - 22);

    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    ansicht.setSqlLines({QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 = :f"), QStringLiteral("ORDER BY UPPER(ATitel), PLId")});
    ansicht.setParam(QStringLiteral("f"), QStringLiteral("|x|"));
    ansicht.open();
    QCOMPARE(ansicht.recordCount(), 2200);

    QList<QStringList> eingefuegt;
    int sortierung = 0;
    QList<int> fortschritt;
    const runs::HandOverResult r = runs::handOverShownRows(
        *m_db, ansicht,
        [&](const QString& titel, const QString& pfad, const QString& reg, const QString& open) {
            eingefuegt << QStringList{titel, pfad, reg, open};
            m_db->exec(QStringLiteral("INSERT INTO PL1 (BSORT, BTITEL, BFileName, BREG, BOPEN) VALUES (:s, :t, :p, :r, :o)"),
                       {{QStringLiteral("s"), ++sortierung}, {QStringLiteral("t"), titel}, {QStringLiteral("p"), pfad},
                        {QStringLiteral("r"), reg}, {QStringLiteral("o"), open}});
        },
        [&](int fertig, int gesamt) {
            QCOMPARE(gesamt, 2200);
            fortschritt << fertig;
        });

    QCOMPARE(r.rows, 2200);
    QCOMPARE(eingefuegt, erwartet);
    QCOMPARE(fortschritt.size(), 55);
    // The view ends on its last row.
    QCOMPARE(ansicht.recNo(), 2199);
    QCOMPARE(testsupport::rows(m_file, QStringLiteral("SELECT BTITEL, BFileName, BREG, BOPEN FROM PL1 ORDER BY PL1_Id")),
             bleiben);
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT COUNT(*) FROM PL1 WHERE XX3 IS NULL")),
             QStringList{QStringLiteral("0")});
}

QTEST_GUILESS_MAIN(TstHandOver)
#include "tst_hand_over.moc"
