// The USB conversion at thousands of rows: every playlist row points into "MyKeyb" on drive
// "I:/", rows that became equal go (the first stays), and the file holds the remaining rows in
// the view's order; the end state is worked out from a full read first. Then the playlists of a
// backup rewritten for the stick.
#include "db/database.h"
#include "formats/playlist_zeilen.h"
#include "store/playlist_views.h"
#include "runs/usb_conversion.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

namespace {

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nicht lesbar>");
}

void schreiben(const QString& datei, const QByteArray& bytes)
{
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

} // namespace

class TstUsbConversionRun : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void rowsPointIntoMyKeybInViewOrder();
    void playlistFilesOfABackup();
    void onlyAsciiLettersMatchTheKeyboardsFolder_data();
    void onlyAsciiLettersMatchTheKeyboardsFolder();
    void unicodePlaylistsOfABackup();
};

void TstUsbConversionRun::rowsPointIntoMyKeybInViewOrder()
{
    const QStringList laufwerke{QStringLiteral("C:/"), QStringLiteral("I:/"), QStringLiteral("D:/")};
    const QStringList pfade{QStringLiteral("REGIST/"), QString(), QStringLiteral("X/Y/"), QStringLiteral("MyKeyb/")};
    const QStringList baenke{QStringLiteral("Pop/"), QStringLiteral("MyKeyb/"), QStringLiteral("Rock/"), QString()};
    {
        platform::CommitWhatRan t(*m_db);
        for (int i = 0; i < 3000; ++i) {
            // Rows i and i + 1,500 differ in drive and folder path only now and then: they become equal.
            const int n = i % 1500;
            m_db->exec(QStringLiteral("INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN) "
                                      "VALUES (:s, :t, :l, :p, :r, :f, :g, :o)"),
                       {{QStringLiteral("s"), QStringLiteral("%1").arg((i * 7919) % 3000, 5, 10, QLatin1Char('0'))},
                        {QStringLiteral("t"), QStringLiteral("Song %1").arg(n)},
                        {QStringLiteral("l"), laufwerke.at(i % 3)},
                        {QStringLiteral("p"), pfade.at((i / 7) % 4)},
                        {QStringLiteral("r"), baenke.at(n % 4)},
                        {QStringLiteral("f"), QStringLiteral("F%1.RGT").arg(n)},
                        {QStringLiteral("g"), QString::number(n % 10)},
                        {QStringLiteral("o"), QStringLiteral("OFF")}});
        }
        t.commit();
    }
    // A full read first: each row converted, the first of equal ones kept, in sort-number order.
    struct Zeile {
        QString sort, titel, regbk, datei, reg, open;
    };
    QList<Zeile> bleiben;
    QSet<QString> schon;
    for (const QStringList& z : testsupport::rows(m_file, QStringLiteral("SELECT BSORT, BTITEL, BRegBk, BFileName, "
                                                                        "BREG, BOPEN FROM PL1 ORDER BY PL1_Id"))) {
        const QString schluessel = z.mid(1).join(QLatin1Char('\t'));
        if (!schon.contains(schluessel)) {
            schon.insert(schluessel);
            bleiben << Zeile{z.at(0), z.at(1), z.at(2), z.at(3), z.at(4), z.at(5)};
        }
    }
    QCOMPARE(bleiben.size(), 1500);
    std::sort(bleiben.begin(), bleiben.end(), [](const Zeile& a, const Zeile& b) { return a.sort < b.sort; });
    QByteArray datei = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n";
    QList<QStringList> pl1;
    for (const Zeile& z : bleiben) {
        const QString pfad = z.regbk == QLatin1String("MyKeyb/") ? QString() : QStringLiteral("MyKeyb/");
        datei += (z.titel + QLatin1Char('\t') + QStringLiteral("I:/") + pfad + z.regbk + z.datei + QLatin1Char('\t') + z.reg
                  + QLatin1Char('\t') + z.open + QStringLiteral("\r\n"))
                     .toUtf8();
        pl1 << QStringList{z.sort, z.titel, QStringLiteral("I:/"), pfad, z.regbk, z.datei};
    }

    platform::Dataset ansicht(m_db);
    ansicht.setUpdateTable(QStringLiteral("PL1"), QStringLiteral("PL1_Id"));
    store::playlist::orderByNumber(ansicht, 1);
    ansicht.open();
    const QString ziel = m_scratch->dir.filePath(QStringLiteral("Kadenzo_USB___x.tsv"));
    int zuletzt = 0;
    const runs::UsbConversionResult r =
        runs::convertPlaylistForStick(*m_db, ansicht, ziel, [&](int fertig, int) { zuletzt = fertig; });

    QCOMPARE(r.rows, 1500);
    QCOMPARE(zuletzt, 1500);
    QCOMPARE(r.file, ziel);
    QCOMPARE(lesen(ziel), datei);
    QCOMPARE(testsupport::rows(m_file, QStringLiteral("SELECT BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName FROM PL1 "
                                                     "ORDER BY UPPER(BSORT)")),
             pl1);
    QCOMPARE(ansicht.recordCount(), 1500);
    QCOMPARE(ansicht.recNo(), 0);
}

// Each ".tsv" of the backup, in every folder, becomes "_usb.tsv" with the stick's paths; the
// original goes. A playlist that cannot be written keeps its original and is named.
void TstUsbConversionRun::playlistFilesOfABackup()
{
    const QString ordner = m_scratch->dir.filePath(QStringLiteral("MyKeyb"));
    QVERIFY(QDir().mkpath(ordner + QStringLiteral("/A/B")));
    schreiben(ordner + QStringLiteral("/Eins.tsv"), "T\tc:/regist/Pop/S.RGT\t1\tOFF\r\n");
    schreiben(ordner + QStringLiteral("/A/B/Zwei.TSV"), "T\tC:/REGIST/X.RGT\t2\tOFF\r\nU\tD:/Y.RGT\t3\tOFF\r\n");
    schreiben(ordner + QStringLiteral("/A/Drei.tsv"), "V\tC:/REGIST/Z.RGT\t0\tOFF\r\n");
    // Where the converted file would go stands a folder: that playlist fails.
    QVERIFY(QDir().mkpath(ordner + QStringLiteral("/A/Drei_usb.tsv")));

    const runs::PlaylistFilesResult r = runs::convertPlaylistFilesForStick(ordner);

    QCOMPARE(r.files, 2);
    QCOMPARE(r.lines, 3);
    QCOMPARE(r.failed.size(), 1);
    QCOMPARE(lesen(ordner + QStringLiteral("/Eins_usb.tsv")),
             QByteArray("T\tI:/Mykeyb/MyRegists/Pop/S.RGT\t1\tOFF\r\n"));
    QCOMPARE(lesen(ordner + QStringLiteral("/A/B/Zwei_usb.tsv")),
             QByteArray("T\tI:/Mykeyb/MyRegists/X.RGT\t2\tOFF\r\nU\tD:/Y.RGT\t3\tOFF\r\n"));
    QVERIFY(!QFile::exists(ordner + QStringLiteral("/Eins.tsv")));
    QVERIFY(!QFile::exists(ordner + QStringLiteral("/A/B/Zwei.TSV")));
    QVERIFY(QFile::exists(ordner + QStringLiteral("/A/Drei.tsv")));
}

// "C:/REGIST/" is matched in any case of its ASCII letters, and by nothing else: a character
// beyond ASCII that folds to one of them is another folder. The rest of the line stays as it was.
void TstUsbConversionRun::onlyAsciiLettersMatchTheKeyboardsFolder_data()
{
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<QString>("danach");
    QTest::newRow("ASCII letters in any case") << "T\tc:/ReGiSt/Pop/S.RGT\t1\tOFF"
                                               << "T\tI:/Mykeyb/MyRegists/Pop/S.RGT\t1\tOFF";
    QTest::newRow("long s") << "T\tC:/REGIſT/Pop/S.RGT\t1\tOFF" << "T\tC:/REGIſT/Pop/S.RGT\t1\tOFF";
    QTest::newRow("sharp s") << "T\tC:/REGIßT/Pop/S.RGT\t1\tOFF" << "T\tC:/REGIßT/Pop/S.RGT\t1\tOFF";
    QTest::newRow("Turkish dotless i") << "T\tc:/regıst/Pop/S.RGT\t1\tOFF" << "T\tc:/regıst/Pop/S.RGT\t1\tOFF";
    QTest::newRow("Turkish capital I with dot") << "T\tC:/REGİST/Pop/S.RGT\t1\tOFF"
                                                << "T\tC:/REGİST/Pop/S.RGT\t1\tOFF";
    QTest::newRow("umlauts and sharp s around it") << "Grüße\tC:/REGIST/Straße/Öl.RGT\t0\tOFF"
                                                   << "Grüße\tI:/Mykeyb/MyRegists/Straße/Öl.RGT\t0\tOFF";
    QTest::newRow("twice in a line, after a long s") << "C:/REGIſT/C:/REGIST/\tc:/regist/a.RGT\t0\tOFF"
                                                     << "C:/REGIſT/I:/Mykeyb/MyRegists/\tI:/Mykeyb/MyRegists/a.RGT\t0\tOFF";
}

void TstUsbConversionRun::onlyAsciiLettersMatchTheKeyboardsFolder()
{
    QFETCH(QString, zeile);
    QFETCH(QString, danach);
    const QString ordner = m_scratch->dir.filePath(QStringLiteral("MyKeyb"));
    QVERIFY(QDir().mkpath(ordner));
    schreiben(ordner + QStringLiteral("/Liste.tsv"), zeile.toUtf8() + "\r\n");

    const runs::PlaylistFilesResult r = runs::convertPlaylistFilesForStick(ordner);

    QCOMPARE(r.files, 1);
    QCOMPARE(QString::fromUtf8(lesen(ordner + QStringLiteral("/Liste_usb.tsv"))), danach + QStringLiteral("\r\n"));
}

// A playlist a Windows editor saved as "Unicode" is converted as its text; one whose bytes would
// give NUL characters is named as failed and stays as it was, and no converted file is left of it.
void TstUsbConversionRun::unicodePlaylistsOfABackup()
{
    const QString ordner = m_scratch->dir.filePath(QStringLiteral("MyKeyb"));
    QVERIFY(QDir().mkpath(ordner));
    const QString text = QStringLiteral("Grüße\tC:/REGIST/Pop/S.RGT\t1\tOFF\r\n");
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : text)
        utf16 += char(ch.unicode() & 0xFF), utf16 += char(ch.unicode() >> 8);
    schreiben(ordner + QStringLiteral("/Unicode.tsv"), utf16);
    const QByteArray ohneMarke = utf16.mid(2);
    schreiben(ordner + QStringLiteral("/Ohne_Marke.tsv"), ohneMarke);

    const runs::PlaylistFilesResult r = runs::convertPlaylistFilesForStick(ordner);

    QCOMPARE(r.files, 1);
    QCOMPARE(r.lines, 1);
    QCOMPARE(QString::fromUtf8(lesen(ordner + QStringLiteral("/Unicode_usb.tsv"))),
             QStringLiteral("Grüße\tI:/Mykeyb/MyRegists/Pop/S.RGT\t1\tOFF\r\n"));
    QVERIFY(!QFile::exists(ordner + QStringLiteral("/Unicode.tsv")));
    QCOMPARE(r.failed.size(), 1);
    QVERIFY2(r.failed.first().contains(QStringLiteral("Ohne_Marke.tsv")), qPrintable(r.failed.first()));
    QCOMPARE(lesen(ordner + QStringLiteral("/Ohne_Marke.tsv")), ohneMarke);
    QVERIFY(!QFile::exists(ordner + QStringLiteral("/Ohne_Marke_usb.tsv")));
}

QTEST_GUILESS_MAIN(TstUsbConversionRun)
#include "tst_usb_conversion_run.moc"
