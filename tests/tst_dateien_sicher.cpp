// Files that must not be damaged: the one file writer and the one copy on a full
// disk and when killed halfway, the tag field and a playlist save on a full disk,
// and the bytes of a playlist file kept through reading, the database and saving.
#include "archive/globl_rgt.h"
#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/filewriter.h"
#include "platform/textfile.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/playlist_testhilfe.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using playlisttest::Programm;
using testsupport::entriesIn;
using testsupport::FileSizeLimit;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The system's words for a write past the size limit, as the writer must pass them on.
QString grundVoll()
{
    return QString::fromLocal8Bit(std::strerror(EFBIG));
}

QByteArray muster(qsizetype groesse, char a)
{
    QByteArray b(groesse, Qt::Uninitialized);
    for (qsizetype i = 0; i < groesse; ++i)
        b[i] = char(a + (i % 23));
    return b;
}

} // namespace

class TstDateienSicher : public QObject {
    Q_OBJECT

private slots:
    void writerOnFullDisk_data();
    void writerOnFullDisk();
    void copyOnFullDisk();
    void killedCopyLeavesOldOrNew();
    void tagFieldOnFullDisk();
    void playlistSaveOnFullDisk();
    void playlistBytesKept_data();
    void playlistBytesKept();
};

// Every way of writing a whole file, over an existing file and onto a new name, with a new
// content that fits a 16 KB buffer and with one that does not: the write fails with the system's
// reason and the old file keeps every byte.
void TstDateienSicher::writerOnFullDisk_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("groesse");
    QTest::addColumn<bool>("vorhanden");
    for (const char* art : {"writeFile", "tryWriteFile", "saveLines", "FileWriter"})
        for (int groesse : {6000, 100000})
            for (bool vorhanden : {true, false})
                QTest::addRow("%s %d bytes %s", art, groesse, vorhanden ? "over a file" : "new file")
                    << QString::fromLatin1(art) << groesse << vorhanden;
}

void TstDateienSicher::writerOnFullDisk()
{
    QFETCH(QString, art);
    QFETCH(int, groesse);
    QFETCH(bool, vorhanden);
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("Liste.tsv"));
    const QByteArray alt = muster(8000, 'a');
    if (vorhanden)
        writeFile(ziel, alt);
    const QByteArray neu = muster(groesse, 'A');

    QString meldung;
    bool geschrieben = true;
    {
        FileSizeLimit voll(4096);
        if (!voll.active())
            QSKIP("no file size limit on this system");
        try {
            if (art == QLatin1String("writeFile")) {
                platform::writeFile(ziel, neu);
            } else if (art == QLatin1String("tryWriteFile")) {
                geschrieben = platform::tryWriteFile(ziel, neu, &meldung);
            } else if (art == QLatin1String("saveLines")) {
                platform::saveLines(ziel, QString::fromLatin1(neu).split(QLatin1Char('a')));
            } else {
                platform::FileWriter w(ziel);
                geschrieben = w.open() && w.write(neu.left(100)) && w.write(neu.mid(100)) && w.commit();
                meldung = w.errorString();
            }
        } catch (const platform::Error& e) {
            geschrieben = false;
            meldung = e.text();
        }
    }
    QVERIFY(!geschrieben);
    QVERIFY2(meldung.contains(grundVoll()), qPrintable(meldung));
    QVERIFY2(!meldung.contains(QLatin1String("Unknown error")), qPrintable(meldung));
    if (vorhanden) {
        QCOMPARE(readFile(ziel), alt);
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("Liste.tsv")});
    } else {
        QCOMPARE(entriesIn(dir.path()), QStringList());
    }
    // Without the limit the same write goes through.
    QVERIFY(platform::tryWriteFile(ziel, neu));
    QCOMPARE(readFile(ziel), neu);
}

void TstDateienSicher::copyOnFullDisk()
{
    QTemporaryDir dir;
    const QString quelle = writeFile(dir.filePath(QStringLiteral("neu.sqlite")), muster(50000, 'n'));
    const QString ziel = writeFile(dir.filePath(QStringLiteral("PL_2.sqlite")), muster(3000, 'o'));
    QString grund;
    {
        FileSizeLimit voll(20000);
        if (!voll.active())
            QSKIP("no file size limit on this system");
        QVERIFY(!platform::copyFile(quelle, ziel, &grund));
    }
    QVERIFY2(grund.contains(grundVoll()) && grund.contains(QLatin1String("PL_2.sqlite")), qPrintable(grund));
    QCOMPARE(readFile(ziel), muster(3000, 'o'));
    QCOMPARE(entriesIn(dir.path()), (QStringList{QStringLiteral("PL_2.sqlite"), QStringLiteral("neu.sqlite")}));
    QVERIFY(platform::copyFile(quelle, ziel, &grund));
    QVERIFY(grund.isEmpty());
    QCOMPARE(readFile(ziel), muster(50000, 'n'));
}

// A child process copies two archives in turn over one file and is killed at random moments:
// afterwards the file is always one of the two, whole.
void TstDateienSicher::killedCopyLeavesOldOrNew()
{
    QTemporaryDir dir;
    const QByteArray a = muster(3 << 20, 'a');
    const QByteArray b = muster(3 << 20, 'A');
    const QString quelleA = writeFile(dir.filePath(QStringLiteral("a.sqlite")), a);
    const QString quelleB = writeFile(dir.filePath(QStringLiteral("b.sqlite")), b);
    const QString ziel = writeFile(dir.filePath(QStringLiteral("PL_2.sqlite")), a);
    QRandomGenerator zufall(4711);
    int neu = 0;
    for (int runde = 0; runde < 20; ++runde) {
        QProcess kind;
        kind.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--kopieren"), quelleA, quelleB, ziel});
        QVERIFY(kind.waitForStarted());
        QTest::qSleep(5 + zufall.bounded(60));
        kind.kill();
        QVERIFY(kind.waitForFinished());
        QVERIFY(QFileInfo::exists(ziel));
        const QByteArray jetzt = readFile(ziel);
        QVERIFY2(jetzt == a || jetzt == b, qPrintable(QStringLiteral("round %1: %2 bytes").arg(runde).arg(jetzt.size())));
        neu += jetzt == b ? 1 : 0;
    }
    qInfo("the copy had replaced the file in %d of 20 rounds", neu);
}

void TstDateienSicher::tagFieldOnFullDisk()
{
    QTemporaryDir dir;
    QByteArray rgt = QByteArray("RGTfil\x0E", 7) + muster(1000, 'h') + QByteArray("BHd\x02\x01\x02", 6);
    rgt += QByteArray(" alt ") + QByteArray(503, '\0') + muster(5000, 't');
    const QString datei = writeFile(dir.filePath(QStringLiteral("Song.RGT")), rgt);
    bool gefunden = false;
    QCOMPARE(globl::RGT_Tags_lesen(datei, &gefunden), QStringLiteral("|alt|"));
    QVERIFY(gefunden);
    QString fehler;
    {
        FileSizeLimit voll(4096);
        if (!voll.active())
            QSKIP("no file size limit on this system");
        QVERIFY(!globl::RGT_Tags_schreiben(datei, QStringLiteral("|neu|"), &fehler));
    }
    QVERIFY2(fehler.contains(grundVoll()) && fehler.contains(QStringLiteral("unverändert")), qPrintable(fehler));
    QCOMPARE(readFile(datei), rgt);
    QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("Song.RGT")});
    // The read still allows the write once there is room again.
    QVERIFY(globl::RGT_Tags_schreiben(datei, QStringLiteral("|neu|"), &fehler));
    QCOMPARE(globl::RGT_Tags_lesen(datei), QStringLiteral("|neu|"));
}

// Saving over an earlier save on a full disk: the playlist and its two listings stay as they
// were, the error names the reason, and the playlist still counts as changed.
void TstDateienSicher::playlistSaveOnFullDisk()
{
    Programm p;
    QVERIFY(p.starten());
    QStringList zeilen;
    for (int i = 0; i < 300; ++i)
        zeilen << QStringLiteral("Titel %1\tI:/Regs/Pop/Song%1.RGT\t%2\tOFF").arg(i).arg(i % 10);
    p.laden(p.schreiben(p.program.path("Listen/Gross.tsv"), playlisttest::tsv(zeilen)));
    QCOMPARE(p.anzahl(), 300);

    const auto speichern = [&] {
        FKey2->Bt_Datei2_speichern->click();
        FKey2->Ed_Neuer_Name_n->setText(QStringLiteral("Liste"));
        p.program.dialogs.answerNo(); // do not open the folder
        FKey2->Bt_Standardspeicherort->click();
    };
    speichern();
    QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    const QStringList namen{QStringLiteral("Liste.tsv"), QStringLiteral("Liste_tsv_kurz.txt"),
                            QStringLiteral("Liste_tsv_lang.txt")};
    QMap<QString, QByteArray> vorher;
    for (const QString& n : namen)
        vorher[n] = readFile(p.standard(n));
    QVERIFY(vorher[QStringLiteral("Liste.tsv")].size() > 8192);

    // A change, then the same save with no room for it.
    FKey2->Ed_Titel_n->setText(QStringLiteral("Geändert"));
    FKey2->Bt_DS_aendern_Zeile->click();
    QCOMPARE(Programm::anzeige(), platform::clRed);
    p.program.dialogs.clear();
    {
        FileSizeLimit voll(4096);
        if (!voll.active())
            QSKIP("no file size limit on this system");
        speichern();
    }
    QCOMPARE(p.program.dialogs.errors().size(), 1);
    const QString fehler = p.program.dialogs.errors().first();
    QVERIFY2(fehler.contains(grundVoll()) && fehler.contains(QLatin1String("Liste.tsv")), qPrintable(fehler));
    for (const QString& n : namen)
        QVERIFY2(readFile(p.standard(n)) == vorher[n], qPrintable(n));
    QCOMPARE(entriesIn(p.standard()), namen);
    QCOMPARE(Programm::anzeige(), platform::clRed);
}

// What a playlist file holds in its path, registration and viewer fields comes back byte for byte
// after loading and saving: bytes that are not UTF-8, characters that look like their stand-ins,
// U+FEFF inside a field, characters beyond the first plane.
void TstDateienSicher::playlistBytesKept_data()
{
    QTest::addColumn<QByteArray>("zeilen");
    const QByteArray f7a0("\xEF\x9E\xA0", 3);
    const QByteArray feff("\xEF\xBB\xBF", 3);
    QTest::newRow("valid UTF-8") << QByteArray("Eins\tI:/Regs/P" + f7a0 + "/S" + feff + "x.RGT\t1\tO" + f7a0 + "\r\n"
                                               "Zwei\tI:/\xF0\x9F\x8E\xB9/Pop" + feff + "/Z.RGT\t2\tOFF\r\n");
    QTest::newRow("not UTF-8") << QByteArray("Eins\tI:/Regs/P" + f7a0 + "\xA0/S" + feff + "x\xFF.RGT\t1\t\xE4" + f7a0 + "\r\n"
                                             "Zwei\tI:/\xF0\x9F\x8E\xB9/Pop" + feff + "/Z\x80.RGT\t2\tOFF\r\n");
}

void TstDateienSicher::playlistBytesKept()
{
    QFETCH(QByteArray, zeilen);
    Programm p;
    QVERIFY(p.starten());
    const QByteArray original = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n" + zeilen;
    p.laden(p.schreiben(p.program.path("Listen/Selten.tsv"), original));
    QCOMPARE(p.anzahl(), 2);
    FKey2->Bt_Datei2_speichern->click();
    FKey2->Ed_Neuer_Name_n->setText(QStringLiteral("Kopie"));
    p.program.dialogs.answerNo(); // do not open the folder
    FKey2->Bt_Standardspeicherort->click();
    QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    QCOMPARE(readFile(p.standard(QStringLiteral("Kopie.tsv"))), original);
}

// The child of killedCopyLeavesOldOrNew: copies the two sources in turn over the target until killed.
int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--kopieren") == 0) {
        for (;;) {
            platform::copyFile(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
            platform::copyFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]));
        }
    }
    QApplication app(argc, argv);
    TstDateienSicher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dateien_sicher.moc"
