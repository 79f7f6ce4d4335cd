// The remembered selection shown again: the rows of the remembered ids, by title without regard
// to case, the ids bound as one JSON array; parts that are no numbers name no row.
#include "db/database.h"
#include "store/fundus_remembered.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

class TstFundusRemembered : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void rowsOfTheRememberedIds_data();
    void rowsOfTheRememberedIds();
};

void TstFundusRemembered::rowsOfTheRememberedIds_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("ids"); // the same rows as a plain list, for the full read
    QString viele;
    for (int i = 1; i <= 3000; i += 3)
        viele += (viele.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(i);
    QTest::newRow("a thousand ids across the table") << viele << viele;
    QTest::newRow("blanks and parts that are no numbers") << QStringLiteral(" 5, abc,7 ,,1) OR 1=1 --,64") << QStringLiteral("5,7,64");
    QTest::newRow("nothing remembered") << QString() << QString();
}

void TstFundusRemembered::rowsOfTheRememberedIds()
{
    QFETCH(QString, liste);
    QFETCH(QString, ids);
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 3000; ++i)
            m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad) VALUES (:t, :p)"),
                       {{QStringLiteral("t"), (i % 2 ? QStringLiteral("titel %1") : QStringLiteral("Titel %1")).arg((i * 7919) % 3000, 4, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), QStringLiteral("I:/F%1.RGT").arg(i)}});
        t.commit();
    }
    QStringList erwartet;
    for (const QStringList& z : testsupport::rows(m_file, QStringLiteral("SELECT PLId, ATitel FROM PL_Tab ORDER BY UPPER(ATitel)")))
        if (ids.split(QLatin1Char(',')).contains(z.at(0)))
            erwartet << z.at(1);

    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    store::fundus::showRememberedRows(ansicht, liste);

    QStringList gezeigt;
    for (ansicht.first(); !ansicht.eof(); ansicht.next())
        gezeigt << ansicht.field(QStringLiteral("ATitel"));
    QCOMPARE(gezeigt, erwartet);
}

QTEST_GUILESS_MAIN(TstFundusRemembered)
#include "tst_fundus_remembered.moc"
