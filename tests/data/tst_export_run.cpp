// The archive's text export at thousands of rows: the shown rows in view order, each field as
// the bytes it was read from, through the view's own statement or, when the table changed since
// the view was read, through the view; compared with a full read of the shown rows first.
#include "db/database.h"
#include "runs/export.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QFile>
#include <QtTest>

class TstExportRun : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void shownRowsInViewOrder_data();
    void shownRowsInViewOrder();
};

void TstExportRun::shownRowsInViewOrder_data()
{
    QTest::addColumn<bool>("ansichtVeraltet");
    QTest::newRow("view as the table stands") << false;
    QTest::newRow("view older than the table") << true;
}

void TstExportRun::shownRowsInViewOrder()
{
    QFETCH(bool, ansichtVeraltet);
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 3000; ++i)
            m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1) VALUES (:t, :p, :r, :o, :f)"),
                       {{QStringLiteral("t"), QStringLiteral("Tïtel %1").arg((i * 7919) % 3000, 4, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), i % 13 == 0 ? QVariant() : QVariant(QStringLiteral("I:/R/F%1.RGT").arg(i))},
                        {QStringLiteral("r"), QString::number(i % 10)},
                        {QStringLiteral("o"), QStringLiteral("OFF")},
                        {QStringLiteral("f"), i % 2 ? QStringLiteral("|x|a|") : QStringLiteral("|y|")}});
        t.commit();
    }
    QByteArray erwartet;
    for (const QStringList& z : testsupport::rows(m_file, QStringLiteral("SELECT ATitel, IFNULL(APfad, ''), AReg, AOpen, AF1 "
                                                                        "FROM PL_Tab WHERE AF1 LIKE '%x%' ORDER BY UPPER(ATitel)")))
        erwartet += z.join(QLatin1Char('\t')).toUtf8() + "\r\n";

    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    ansicht.setSqlLines({QStringLiteral("SELECT * FROM PL_Tab WHERE AF1 LIKE '%x%'"), QStringLiteral("ORDER BY UPPER(ATitel)")});
    ansicht.open();
    QCOMPARE(ansicht.recordCount(), 1500);
    if (ansichtVeraltet)
        m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, AF1) VALUES ('A danach', '|x|')"));
    const QString datei = m_scratch->dir.filePath(QStringLiteral("Fundus_in_Textform_x.txt"));

    const runs::ExportResult r = runs::exportShownRows(*m_db, ansicht, datei);

    QCOMPARE(r.rows, 1500);
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), erwartet);
    QCOMPARE(ansicht.recNo(), 0);
}

QTEST_GUILESS_MAIN(TstExportRun)
#include "tst_export_run.moc"
