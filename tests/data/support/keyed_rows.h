#pragma once
// Rows for the tests of datasets that hold keys only, shared by the data tests
// (tests/data/tst_dataset_schluessel.cpp) and the grid's (tests/tst_datasetmodel.cpp).
#include "db/database.h"
#include "db/errors.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace testsupport {

constexpr int KeyedRows = 6000; // more than the row cache holds

// KeyedRows rows: titles repeat (rows that sort alike), some tag fields are NULL.
inline void fillKeyedRows(platform::Connection& db)
{
    platform::CommitWhatRan t(db);
    for (int i = 0; i < KeyedRows; ++i) {
        db.exec("INSERT INTO PL_Tab (ATitel, APfad, AReg, AF1, AF4) VALUES (:t, :p, :r, :f, :z)",
                {{"t", QStringLiteral("Titel %1").arg((i * 7919) % (KeyedRows / 3))},
                 {"p", QStringLiteral("I:/Regs/%1/%2.RGT").arg(i % 37).arg(i)},
                 {"r", QString::number(i % 10)},
                 {"f", i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("|pop%1|").arg(i % 4))},
                 {"z", QStringLiteral("2401%1").arg(i % 28, 2, 10, QLatin1Char('0'))}});
    }
    t.commit();
}

// The same statement twice: held as keys (with its update table) and read whole (without).
inline void openBoth(platform::Dataset& keyed, platform::Dataset& whole, const QString& sql, const QVariantMap& params = {})
{
    for (platform::Dataset* ds : {&keyed, &whole}) {
        ds->setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds->setParam(it.key(), it.value());
    }
    keyed.setUpdateTable("PL_Tab", "PLId");
    keyed.open();
    whole.open();
}

// A loop walks a dataset that holds keys only and the connection writes on the way
// (see loopNeverReadsARowWrittenSinceItsWalkBegan). grid: "none", "disabled" (controls
// disabled during the walk) or "enabled"; bindGrid binds a grid model to the dataset
// when the test has one and keeps it alive.
inline void walkWhileWriting(platform::Connection& db, const QString& grid, const QString& write, bool throws,
                             const std::function<std::shared_ptr<void>(platform::Dataset&)>& bindGrid = {})
{
    constexpr int n = 2000;
    {
        platform::CommitWhatRan t(db);
        for (int i = 0; i < n; ++i)
            db.exec("INSERT INTO PL_Tab (ATitel, AF2) VALUES (:t, 'alt')", {{"t", QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'))}});
        t.commit();
    }
    platform::Dataset ds(&db);
    ds.setSql("SELECT * FROM PL_Tab ORDER BY ATitel DESC");
    ds.setUpdateTable("PL_Tab", "PLId");
    ds.open();
    QVERIFY(ds.keysOnly());
    std::shared_ptr<void> model;
    if (bindGrid)
        model = bindGrid(ds);
    if (grid == "disabled")
        ds.disableControls();

    ds.first();
    QCOMPARE(ds.field("AF2"), QString("alt"));
    if (write == "UPDATE all rows")
        db.exec("UPDATE PL_Tab SET AF2 = 'neu'");
    else if (write == "updateCurrent")
        ds.updateCurrent({{"AF2", "neu"}});
    else if (write == "deleteCurrent")
        ds.deleteCurrent();
    else if (write == "INSERT into PL1")
        db.exec("INSERT INTO PL1 (BTITEL) VALUES ('x')");
    else
        db.exec("DELETE FROM PL_Tab WHERE ATitel = 'T00100'");

    QStringList gelesen;
    bool geworfen = false;
    try {
        for (ds.next(); !ds.eof(); ds.next())
            gelesen << ds.field("AF2");
    } catch (const platform::Error& e) {
        geworfen = true;
        QVERIFY2(e.text().contains("changed"), qPrintable(e.text()));
    }
    QCOMPARE(geworfen, throws);
    if (throws) {
        // The first page holds the rows as they stood; the rows beyond it are refused.
        QCOMPARE(gelesen.size(), 63);
        QCOMPARE(gelesen, QStringList(63, "alt"));
        QCOMPARE(ds.recNo(), 64);
        // A walk that begins after the write (controls disabled anew, or first()) reads
        // every row as it now stands; a deleted row reads as empty.
        if (grid == "disabled") {
            ds.enableControls();
            ds.disableControls();
            ds.setRecNo(0);
        } else {
            ds.first();
        }
        QStringList alle;
        for (; !ds.eof(); ds.next())
            alle << ds.field("AF2");
        QStringList erwartet;
        for (int i = n - 1; i >= 0; --i)
            erwartet << (write == "UPDATE all rows" ? "neu" : write.startsWith("DELETE") && i == 100 ? "" : "alt");
        QCOMPARE(alle, erwartet);
    } else {
        QCOMPARE(gelesen.size(), write == "deleteCurrent" ? n - 2 : n - 1);
        QCOMPARE(gelesen.last(), write == "UPDATE all rows" ? QString("neu") : QString("alt"));
        // first() begins a walk: the first row shows what the table holds now.
        ds.first();
        QCOMPARE(ds.field("AF2"), write == "UPDATE all rows" || write == "updateCurrent" ? QString("neu") : QString("alt"));
    }
}

} // namespace testsupport
