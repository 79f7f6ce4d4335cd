// The duplicate removal and the merge of rows that share a path, over keys and paths of every
// kind a database file may hold: NULL, the empty text, texts, blobs of the same bytes as a text,
// and texts whose bytes are no UTF-8 (two such that read as the same text). Thousands of rows,
// groups across rows 64 and 576 of the order the statements see; what should stay and what each
// row should hold is worked out from a full read of the table first.
#include "db/database.h"
#include "store/duplicate_keys.h"
#include "store/fundus_tags.h"
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

#include <map>
#include <set>

namespace {

const QString kEinfuegen = QStringLiteral(
    "INSERT INTO PL_Tab (ATitel, %1) VALUES (:t, CASE :art WHEN 'n' THEN NULL WHEN 'b' THEN CAST(:w AS BLOB) "
    "WHEN 'x' THEN CAST(:roh AS TEXT) ELSE :w END)");

// One value of a column: its kind ('n' NULL, 'w' text, 'b' blob of the text's bytes, 'x' the
// text's bytes followed by bytes that are no UTF-8) and its text.
struct Wert {
    char art;
    QString text;
    QByteArray ende = "\xFE";
};

void einfuegen(platform::Connection& c, const QString& spalte, int i, const Wert& w)
{
    QByteArray roh = w.text.toUtf8();
    roh.append(w.ende);
    c.exec(kEinfuegen.arg(spalte), {{QStringLiteral("t"), QStringLiteral("T%1").arg(i)},
                                    {QStringLiteral("art"), QString(QLatin1Char(w.art))},
                                    {QStringLiteral("w"), w.text},
                                    {QStringLiteral("roh"), roh}});
}

// A column's value as the program reads it: NULL, or the bytes of a text or blob as UTF-8.
QString gelesen(const QString& typ, const QString& hex)
{
    return typ == QLatin1String("null") ? testsupport::NullText : QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
}

// The archive table of a file whose column compares texts without case (of ASCII letters).
void ohneFall(platform::Connection& c, const QString& spalte)
{
    QString tabelle = QStringLiteral("CREATE TABLE PL_Tab (PLId INTEGER PRIMARY KEY AUTOINCREMENT, ATitel VARCHAR(400), "
                                     "APfad VARCHAR(400), AReg VARCHAR(400), AOpen VARCHAR(400), AF1 VARCHAR(400), "
                                     "AF2 VARCHAR(400), AF3 VARCHAR(400), AF4 VARCHAR(400), AF5 VARCHAR(400))");
    tabelle.replace(spalte + QStringLiteral(" VARCHAR(400)"), spalte + QStringLiteral(" VARCHAR(400) COLLATE NOCASE"));
    c.exec(QStringLiteral("DROP TABLE PL_Tab"));
    c.exec(tabelle);
}

} // namespace

class TstArchiveGroups : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void duplicatesOfEveryKind_data();
    void duplicatesOfEveryKind();
    void mergeOverPathsOfEveryKind_data();
    void mergeOverPathsOfEveryKind();
};

void TstArchiveGroups::duplicatesOfEveryKind_data()
{
    QTest::addColumn<int>("ungewoehnlich");
    QTest::newRow("NULL and texts") << 0;
    QTest::newRow("also blobs of a text's bytes") << 1;
    QTest::newRow("also texts whose bytes are no UTF-8") << 2;
    QTest::newRow("keys compared without case") << 3;
}

// Keys as a file may hold them, without a refresh: of each key (all NULLs are one key; a blob is
// never the text of the same bytes; texts are equal when their bytes are) the oldest row stays.
void TstArchiveGroups::duplicatesOfEveryKind()
{
    QFETCH(int, ungewoehnlich);
    if (ungewoehnlich == 3)
        ohneFall(*m_db, QStringLiteral("AF5"));
    {
        platform::CommitWhatRan t(*m_db);
        // Rows i, i + 600, ... share a key: now NULL, now a text and a blob of its bytes, now
        // texts that differ in their last byte (0xFE, 0xFF) and read the same.
        for (int i = 0; i < 3000; ++i) {
            const int n = i % 600;
            Wert w{'w', QStringLiteral("AF5_PL_Tab_K%1").arg(n)};
            if (n % 7 == 0)
                w.art = 'n';
            else if (ungewoehnlich == 1 && n % 11 == 0 && (i / 600) % 2)
                w.art = 'b';
            else if (ungewoehnlich == 2 && n % 13 == 0)
                w = {'x', w.text, (i / 600) % 2 ? "\xFF" : "\xFE"};
            else if (ungewoehnlich == 3 && n % 13 == 0 && (i / 600) % 2)
                w.text = w.text.toLower();
            einfuegen(*m_db, QStringLiteral("AF5"), i, w);
        }
        t.commit();
    }
    std::map<QString, qint64> aeltester;
    for (const QStringList& z : testsupport::rows(m_file, ungewoehnlich == 3 ? QStringLiteral("SELECT PLId, typeof(AF5), hex(lower(AF5)) FROM PL_Tab")
                                                                            : QStringLiteral("SELECT PLId, typeof(AF5), hex(AF5) FROM PL_Tab"))) {
        const QString schluessel = z.at(1) + QLatin1Char(':') + z.at(2);
        const auto it = aeltester.find(schluessel);
        if (it == aeltester.end() || z.at(0).toLongLong() < it->second)
            aeltester[schluessel] = z.at(0).toLongLong();
    }
    QStringList bleiben;
    for (const auto& [schluessel, id] : aeltester)
        bleiben << QString::number(id);
    std::sort(bleiben.begin(), bleiben.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    QVERIFY(bleiben.size() > 500 && bleiben.size() < 1000);

    store::fundus::removeDuplicates(*m_db);

    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT PLId FROM PL_Tab ORDER BY PLId")), bleiben);
}

void TstArchiveGroups::mergeOverPathsOfEveryKind_data()
{
    QTest::addColumn<int>("ungewoehnlich");
    QTest::addColumn<bool>("mitDoppelten");
    for (const bool doppelt : {false, true}) {
        const char* dazu = doppelt ? ", duplicates removed in the same pass" : "";
        QTest::addRow("NULL, empty and text paths%s", dazu) << 0 << doppelt;
        QTest::addRow("also blobs of a text path's bytes%s", dazu) << 1 << doppelt;
        QTest::addRow("also paths whose bytes are no UTF-8%s", dazu) << 2 << doppelt;
        QTest::addRow("paths compared without case%s", dazu) << 3 << doppelt;
    }
}

// Paths as a file may hold them: the rows of one path end with the union of their lists, rows
// without path give their tags to the rows of the empty path they stand next to in path order,
// and two paths that read as the same text and stand together count as one. With duplicates,
// the removal and the merge over the rows that stay, read in one pass (the keys NULL, texts, and
// with blob paths also blobs).
void TstArchiveGroups::mergeOverPathsOfEveryKind()
{
    QFETCH(int, ungewoehnlich);
    QFETCH(bool, mitDoppelten);
    if (ungewoehnlich == 3)
        ohneFall(*m_db, QStringLiteral("APfad"));
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 3000; ++i) {
            Wert w{'w', QStringLiteral("I:/R/%1.RGT").arg(i % 780, 4, 10, QLatin1Char('0'))};
            if (i % 47 == 0)
                w.art = 'n';
            else if (i % 89 == 0)
                w.text.clear();
            else if (ungewoehnlich == 1 && i % 50 == 1 && (i / 800) % 2)
                w.art = 'b';
            else if (ungewoehnlich == 2 && i % 50 == 2)
                // "X n" and 0xFE, 0xFF read the same and stand together; for odd n, "X n" and 0xFE "A"
                // stands between them.
                w = {'x', QStringLiteral("X %1").arg(i % 300),
                     QByteArrayList{"\xFE", "\xFF", "\xFE" "A"}.at((i / 300) % (i % 2 ? 3 : 2))};
            else if (ungewoehnlich == 3 && i % 50 == 3 && (i / 780) % 2)
                // Sorted among the rows of "I:/R/..." by key, but not the same text.
                w.text = w.text.toLower();
            einfuegen(*m_db, QStringLiteral("APfad"), i, w);
        }
        m_db->exec(QStringLiteral("UPDATE PL_Tab SET AF1 = CASE WHEN PLId % 17 = 0 THEN NULL WHEN PLId % 19 = 0 THEN '' "
                                  "WHEN PLId % 23 = 0 THEN '| b a |c|' ELSE '|t' || (PLId % 41) || '|' END"));
        if (mitDoppelten)
            // Duplicates only among rows that sort after row 576 of the path order.
            m_db->exec(QStringLiteral("UPDATE PL_Tab SET AF5 = CASE WHEN APfad IS NULL OR APfad < 'I:/R/0300' THEN 'U' || PLId "
                                      "WHEN PLId % 7 = 0 THEN NULL "
                                      "WHEN PLId % 89 = 5 AND :blob THEN CAST('K' || (PLId % 1000) AS BLOB) "
                                      "ELSE 'K' || (PLId % 1000) END"),
                       {{QStringLiteral("blob"), ungewoehnlich == 1}});
        t.commit();
    }
    // The rows that stay: of each key (type and bytes; all NULLs one key) the oldest.
    std::map<QString, qint64> aeltester;
    for (const QStringList& z : testsupport::rows(m_file, QStringLiteral("SELECT PLId, typeof(AF5), hex(AF5) FROM PL_Tab"))) {
        const QString schluessel = mitDoppelten ? z.at(1) + QLatin1Char(':') + z.at(2) : z.at(0);
        const auto it = aeltester.find(schluessel);
        if (it == aeltester.end() || z.at(0).toLongLong() < it->second)
            aeltester[schluessel] = z.at(0).toLongLong();
    }
    std::set<QString> bleiben;
    for (const auto& [schluessel, id] : aeltester)
        bleiben.insert(QString::number(id));
    QVERIFY(mitDoppelten ? bleiben.size() < 2960 : bleiben.size() == 3000);
    QList<QStringList> nachPfad;
    for (const QStringList& z : testsupport::rows(
             m_file, QStringLiteral("SELECT PLId, typeof(APfad), hex(APfad), AF1 FROM PL_Tab ORDER BY (APfad), PLId")))
        if (bleiben.count(z.at(0)))
            nachPfad << QStringList{z.at(0), gelesen(z.at(1), z.at(2)), z.at(3)};
    // The run of the rows without path and of the empty path lies across row 64; 576 lies inside a group.
    const auto text = [](const QString& t) { return t == testsupport::NullText ? QString() : t; };
    QCOMPARE(nachPfad.at(0).at(1), testsupport::NullText);
    QCOMPARE(text(nachPfad.at(63).at(1)), QString());
    QCOMPARE(nachPfad.at(64).at(1), QString());
    QCOMPARE(nachPfad.at(575).at(1), nachPfad.at(576).at(1));
    // A group is a run of rows in path order whose paths read the same (NULL as the empty text):
    // each of its rows with a path ends with the run's union.
    std::map<qint64, QString> af1;
    int geaendert = 0;
    for (qsizetype von = 0, bis = 0; von < nachPfad.size(); von = bis) {
        QString liste = text(nachPfad.at(von).at(2));
        for (bis = von + 1; bis < nachPfad.size() && text(nachPfad.at(bis).at(1)) == text(nachPfad.at(von).at(1)); ++bis)
            liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(liste + text(nachPfad.at(bis).at(2))));
        for (qsizetype i = von; i < bis; ++i) {
            const QStringList& z = nachPfad.at(i);
            const bool schreiben = bis - von >= 2 && z.at(1) != testsupport::NullText;
            af1[z.at(0).toLongLong()] = schreiben ? liste : z.at(2);
            geaendert += schreiben && liste != z.at(2);
        }
    }
    QList<QStringList> erwartet;
    for (const auto& [id, liste] : af1)
        erwartet << QStringList{QString::number(id), liste};
    QVERIFY(geaendert > 500);

    if (mitDoppelten)
        QVERIFY(!store::fundus::Doppelte_entfernen_und_Pfade_zusammenfuehren(*m_db));
    else
        store::fundus::Gleiche_Pfade_zusammenfuehren(*m_db);

    QCOMPARE(testsupport::rows(m_file, QStringLiteral("SELECT PLId, AF1 FROM PL_Tab ORDER BY PLId")), erwartet);
}

QTEST_GUILESS_MAIN(TstArchiveGroups)
#include "tst_archive_groups.moc"
