// The archive file's upkeep on a scratch database, without a window: the upgrade of an older file's
// tag lists, the start-up clean-ups and late columns, a file without the tables, deleting rows by
// an id list and removing duplicates at thousands of rows, backups and the replacement of the file.
#include "db/database.h"
#include "db/errors.h"
#include "store/fundus_upkeep.h"
#include "store/fundus_views.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QtTest>

using testsupport::column;
using testsupport::NullText;
using testsupport::rows;

namespace {

constexpr int kZeilen = 3000; // the walks cross the row-cache pages at rows 64 and 576

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds rows on the test's connection in one group; values as given (a null variant is NULL).
QList<qint64> zeilenAnlegen(platform::Connection& c, int anzahl, const std::function<QVariantMap(int)>& werte)
{
    QList<qint64> ids;
    platform::CommitWhatRan gruppe(c);
    for (int i = 0; i < anzahl; ++i) {
        QVariantMap w = werte(i);
        w.insert(QStringLiteral("t"), w.value(QStringLiteral("t"), QStringLiteral("Titel %1").arg(i)));
        c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AF1, AF2, AF3, AF4, AF5) "
                              "VALUES (:t, :p, :af1, :af2, :af3, :af4, :af5)"),
               {{QStringLiteral("t"), w.value(QStringLiteral("t"))},
                {QStringLiteral("p"), QStringLiteral("I:/Regs/%1.RGT").arg(i)},
                {QStringLiteral("af1"), w.value(QStringLiteral("af1"))},
                {QStringLiteral("af2"), w.value(QStringLiteral("af2"))},
                {QStringLiteral("af3"), w.value(QStringLiteral("af3"))},
                {QStringLiteral("af4"), w.value(QStringLiteral("af4"))},
                {QStringLiteral("af5"), w.value(QStringLiteral("af5"))}});
        ids << c.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    gruppe.commit();
    return ids;
}

// The tag list an older file's list becomes, worked out here step by step.
QString altesAF1(QString af1)
{
    for (const char* alt : {"_", "__", ";;", ",,"})
        af1.replace(QLatin1String(alt), QStringLiteral("|"));
    if (!af1.isEmpty()) {
        af1 += QLatin1Char('|');
        af1.remove(QLatin1Char(' '));
    }
    for (const char* alt : {"||", "|||", "| |", "| ", " |"})
        af1.replace(QLatin1String(alt), QStringLiteral("|"));
    return af1 == QLatin1String("|") ? QString() : af1;
}

} // namespace

class TstFundusUpkeep : public testsupport::ScratchDatabaseTest {
    Q_OBJECT
private slots:
    // An older file's tag lists at thousands of rows: each row as it was worked out from the rows
    // read before the upgrade; NULL lists stay NULL, empty ones empty.
    void upgradeOlderTagLists()
    {
        const QStringList muster{"_kt_kj_", "a_b c", "", "x;;y,,z", "|schon|gut|", "a__b", " x ", "|a||b|"};
        const QList<qint64> ids = zeilenAnlegen(*m_db, kZeilen, [&](int i) {
            QVariantMap w;
            w.insert("af1", i % 97 == 5 ? QVariant() : QVariant(muster.at(i % muster.size()) + (i % 3 ? "" : "_n")));
            return w;
        });
        const QString lesen = QStringLiteral("SELECT PLId, AF1 FROM PL_Tab ORDER BY PLId");
        const QList<QStringList> vorher = rows(m_file, lesen);
        QCOMPARE(vorher.size(), kZeilen);

        store::fundus::upgradeOlderTagLists(*m_db);

        const QList<QStringList> nachher = rows(m_file, lesen);
        QCOMPARE(nachher.size(), vorher.size());
        for (int i = 0; i < vorher.size(); ++i) {
            QCOMPARE(nachher[i][0], vorher[i][0]);
            const QString erwartet = vorher[i][1] == NullText ? NullText : altesAF1(vorher[i][1]);
            QVERIFY2(nachher[i][1] == erwartet, qPrintable(QString("%1: %2 -> %3, not %4")
                                                               .arg(i)
                                                               .arg(vorher[i][1], nachher[i][1], erwartet)));
        }
        QCOMPARE(nachher[0][1], QString("|kt|kj|n|"));
        QCOMPARE(nachher[1][1], QString("a|bc|"));
        QCOMPARE(nachher[3][1], QString("x|y|z|n|"));
        QCOMPARE(nachher[4][1], QString("|schon|gut|"));
        QCOMPARE(nachher[5][1], NullText);
        Q_UNUSED(ids);
    }

    // The start-up clean-ups on a file without the late columns and with NULLs; a late column that is
    // there already keeps its values.
    void missingValuesAndLateColumns_data()
    {
        QTest::addColumn<QStringList>("vorher");
        QTest::newRow("neither") << QStringList{};
        QTest::newRow("ATag without ARes") << QStringList{"ATag"};
        QTest::newRow("both") << QStringList{"ATag", "ARes"};
    }
    void missingValuesAndLateColumns()
    {
        QFETCH(QStringList, vorher);
        for (const QString& s : vorher)
            m_db->exec("ALTER TABLE PL_Tab ADD Column " + s + " VARCHAR ( 100 )");
        zeilenAnlegen(*m_db, kZeilen, [](int i) {
            QVariantMap w;
            if (i % 2) // every other row full, the others NULL
                w = {{"af1", "|a|"}, {"af2", "k"}, {"af3", "k"}, {"af4", "240101_1200"}};
            return w;
        });
        if (vorher.contains("ATag"))
            m_db->exec("UPDATE PL_Tab SET ATag = 'bleibt' WHERE PLId % 3 = 0");
        const QString lesen = QStringLiteral("SELECT PLId, AF1, AF2, AF3, AF4 FROM PL_Tab ORDER BY PLId");
        const QList<QStringList> erst = rows(m_file, lesen);
        const QStringList tags = vorher.contains("ATag") ? column(m_file, "SELECT ATag FROM PL_Tab ORDER BY PLId")
                                                         : QStringList();

        store::fundus::fillMissingValues(*m_db, "261213_0400");
        store::fundus::addLateColumns(*m_db);
        store::fundus::addLateColumns(*m_db); // a second start adds nothing and fails nowhere

        QCOMPARE(column(m_file, "SELECT name FROM pragma_table_info('PL_Tab') ORDER BY cid").mid(10),
                 (QStringList{"ATag", "ARes"}));
        const QList<QStringList> dann = rows(m_file, lesen);
        QCOMPARE(dann.size(), erst.size());
        for (int i = 0; i < erst.size(); ++i) {
            QStringList erwartet = erst[i];
            for (int s = 1; s <= 3; ++s)
                if (erwartet[s] == NullText)
                    erwartet[s] = "";
            if (erwartet[4] == NullText)
                erwartet[4] = "261213_0400";
            QCOMPARE(dann[i], erwartet);
        }
        const QList<QStringList> spaet = rows(m_file, "SELECT ATag, ARes FROM PL_Tab ORDER BY PLId");
        for (int i = 0; i < spaet.size(); ++i) {
            const QString tag = tags.isEmpty() || tags[i] == NullText ? QString("") : tags[i];
            QCOMPARE(spaet[i], (QStringList{tag, ""}));
        }
    }

    // A file without the archive's tables (or without a column) is refused with a clear error that
    // names the file and what is missing; the file stays byte for byte as it was.
    void fileWithoutTables_data()
    {
        QTest::addColumn<QString>("aenderung");
        QTest::addColumn<QString>("imText");
        QTest::newRow("without PL_Tab") << "DROP TABLE PL_Tab" << "fehlt die Tabelle \"PL_Tab\"";
        QTest::newRow("without PL1") << "DROP TABLE PL1" << "fehlt die Tabelle \"PL1\"";
        QTest::newRow("without either") << "DROP TABLE PL_Tab; DROP TABLE PL1" << "fehlt die Tabelle \"PL_Tab\"";
        QTest::newRow("PL_Tab without AF5") << "ALTER TABLE PL_Tab DROP COLUMN AF5" << "fehlt die Spalte \"AF5\"";
    }
    void fileWithoutTables()
    {
        QFETCH(QString, aenderung);
        QFETCH(QString, imText);
        zeilenAnlegen(*m_db, 10, [](int) { return QVariantMap{{"af1", "|a|"}}; });
        for (const QString& a : aenderung.split("; "))
            m_db->exec(a);
        m_db->close();
        const QByteArray vorher = lesen(m_file);

        const QString fehler = store::fundus::archiveFileFault(m_file);
        QVERIFY2(fehler.contains(imText) && fehler.contains(QDir::toNativeSeparators(m_file)), qPrintable(fehler));
        m_db->open();
        try {
            store::fundus::requireTables(*m_db);
            QFAIL("the file was taken for an archive");
        } catch (const platform::Error& e) {
            QCOMPARE(e.text(), fehler);
        }
        m_db->close();
        QCOMPARE(lesen(m_file), vorher);
        QCOMPARE(store::fundus::archiveFileFault(m_file + ".fehlt").isEmpty(), false);
        QVERIFY(!QFile::exists(m_file + ".fehlt"));
    }

    // Deleting the rows of an id list (as the window makes it, with its leading stand-in id) at
    // thousands of rows: exactly the named rows go, compared with the rows read first.
    void deleteRowsByIds_data()
    {
        QTest::addColumn<int>("schritt"); // every n-th row of the walk is named, 0: none
        QTest::newRow("every third, across rows 64 and 576") << 3;
        QTest::newRow("all rows") << 1;
        QTest::newRow("none") << 0;
    }
    void deleteRowsByIds()
    {
        QFETCH(int, schritt);
        zeilenAnlegen(*m_db, kZeilen, [](int i) { return QVariantMap{{"af1", QString("|%1|").arg(i % 7)}}; });
        m_db->exec("DELETE FROM PL_Tab WHERE PLId % 11 = 0"); // ids with gaps
        const QString lesen = QStringLiteral("SELECT PLId, ATitel, AF1 FROM PL_Tab ORDER BY UPPER(ATitel)");
        const QList<QStringList> vorher = rows(m_file, lesen);
        QStringList liste{"99999998999"};
        QList<QStringList> bleiben;
        for (int i = 0; i < vorher.size(); ++i) {
            const bool genannt = schritt > 0 && (i % schritt == 0 || i == 63 || i == 64 || i == 575 || i == 576);
            genannt ? void(liste << vorher[i][0]) : bleiben.append(vorher[i]);
        }

        const int geloescht = store::fundus::deleteRows(*m_db, liste.join(','));

        QCOMPARE(geloescht, vorher.size() - bleiben.size());
        QCOMPARE(rows(m_file, lesen), bleiben);
    }

    // An id list with something else than an id deletes nothing and names the culprit.
    void deleteRowsRefusesText()
    {
        zeilenAnlegen(*m_db, 5, [](int) { return QVariantMap(); });
        try {
            store::fundus::deleteRows(*m_db, "1,2) OR (1=1");
            QFAIL("deleted");
        } catch (const platform::Error& e) {
            QVERIFY2(e.text().contains("2) OR (1=1"), qPrintable(e.text()));
        }
        QCOMPARE(store::fundus::countRows(*m_db), qint64(5));
        store::fundus::deleteAllRows(*m_db);
        QCOMPARE(store::fundus::countRows(*m_db), qint64(0));
    }

    // Of every group of equal keys the row with the lowest id stays; groups spread over the table.
    void removeDuplicatesAtSize()
    {
        zeilenAnlegen(*m_db, kZeilen, [](int i) {
            return QVariantMap{{"af5", i % 5 == 0 ? QVariant() : QVariant(QString("key %1").arg((i * 7) % 700))}};
        });
        const QList<QStringList> vorher = rows(m_file, "SELECT PLId, AF5 FROM PL_Tab ORDER BY PLId");
        QList<QStringList> bleiben;
        QSet<QString> gesehen;
        for (const QStringList& z : vorher) // ids ascend: the first of a key is its lowest
            if (!gesehen.contains(z[1])) {
                gesehen.insert(z[1]);
                bleiben << z;
            }
        QVERIFY(bleiben.size() < vorher.size() / 2);

        store::fundus::removeDuplicateRows(*m_db);

        QCOMPARE(rows(m_file, "SELECT PLId, AF5 FROM PL_Tab ORDER BY PLId"), bleiben);
    }

    // The backup holds the latest rows, also from a file in WAL mode; a target that cannot be written
    // says so with what did not happen, and leaves the archive as it was.
    void backup()
    {
        zeilenAnlegen(*m_db, 700, [](int) { return QVariantMap(); });
        QCOMPARE(m_db->scalar("PRAGMA journal_mode=WAL").toString(), QString("wal"));
        m_db->exec("INSERT INTO PL_Tab (ATitel) VALUES ('Neu')");
        const QString ziel = m_scratch->dir.filePath("PL_2.sqlite_20261213_0400_00");
        store::fundus::backupArchive(*m_db, m_file, ziel, QString());
        QCOMPARE(column(ziel, "SELECT count(*) FROM PL_Tab"), QStringList{"701"});
        QCOMPARE(column(ziel, "SELECT ATitel FROM PL_Tab ORDER BY PLId DESC LIMIT 1"), QStringList{"Neu"});

        const QString versperrt = m_scratch->dir.filePath("versperrt");
        QVERIFY(QDir().mkpath(versperrt));
        try {
            store::fundus::backupArchive(*m_db, m_file, versperrt, "Ihre Fundusliste wurde nicht gelöscht.");
            QFAIL("a folder was taken for a backup");
        } catch (const platform::Error& e) {
            QVERIFY2(e.text().startsWith("Ihre Fundus-Datenbank \"PL_2.sqlite\" konnte NICHT gesichert werden!")
                         && e.text().contains(QDir::toNativeSeparators(versperrt))
                         && e.text().endsWith("Ihre Fundusliste wurde nicht gelöscht."),
                     qPrintable(e.text()));
        }
        QCOMPARE(store::fundus::countRows(*m_db), qint64(701));
    }

    // The archive file replaced by a saved one: the connection is open on the new content; a copy
    // that cannot be made leaves the archive as it was, the connection open on it.
    void replaceArchiveFile()
    {
        zeilenAnlegen(*m_db, 3, [](int) { return QVariantMap(); });
        const QString gesichert = testsupport::makeDatabase(m_scratch->dir.filePath("alt.sqlite"));
        for (int i = 0; i < 5; ++i)
            testsupport::insertRow(gesichert, "PL_Tab", {{"ATitel", QString("Alt %1").arg(i)}});

        QString grund;
        QVERIFY(store::fundus::replaceArchiveFile(*m_db, gesichert, m_file, &grund));
        QVERIFY(m_db->isOpen());
        QCOMPARE(store::fundus::countRows(*m_db), qint64(5));
        QCOMPARE(column(gesichert, "SELECT count(*) FROM PL_Tab"), QStringList{"5"});

        const QByteArray vorher = lesen(m_file);
        QVERIFY(!store::fundus::replaceArchiveFile(*m_db, m_scratch->dir.filePath("fehlt.sqlite"), m_file, &grund));
        QVERIFY(!grund.isEmpty());
        QVERIFY(m_db->isOpen());
        QCOMPARE(store::fundus::countRows(*m_db), qint64(5));
        m_db->close();
        QCOMPARE(lesen(m_file), vorher);
    }
};

QTEST_GUILESS_MAIN(TstFundusUpkeep)
#include "tst_fundus_upkeep.moc"
