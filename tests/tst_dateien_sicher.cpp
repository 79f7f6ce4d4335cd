// Files that must not be damaged: the one file writer and the one copy on a full
// disk and when killed halfway, the tag field and a playlist save on a full disk,
// the bytes of a playlist file kept through reading, the database and saving, and
// links in a target's place that are never written through.
#include "formats/globl_rgt.h"
#include "widgets/desktop.h"
#include "db/errors.h"
#include "files/filewriter.h"
#include "files/textfile.h"
#include "tests/data/support/file_size_limit.h"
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

// A registration file of a few kilobytes whose tag field holds "|alt|".
QByteArray rgtDatei()
{
    QByteArray rgt = QByteArray("RGTfil\x0E", 7) + muster(1000, 'h') + QByteArray("BHd\x02\x01\x02", 6);
    rgt += QByteArray(" alt ") + QByteArray(503, '\0') + muster(5000, 't');
    return rgt;
}

// A symbolic link at link to ziel, which need not exist.
bool verknuepfen(const QString& ziel, const QString& link)
{
    return QFile::link(ziel, link) && QFileInfo(link).isSymLink();
}

// The link is still a link to ziel, and ziel holds what it held (nothing: it does not exist).
bool unberuehrt(const QString& link, const QString& ziel, const QByteArray& alt)
{
    const QFileInfo l(link);
    if (!l.isSymLink() || l.symLinkTarget() != ziel)
        return false;
    return alt.isNull() ? !QFileInfo::exists(ziel) : readFile(ziel) == alt;
}

// "Datei 2 speichern", the name "Liste", "Standardspeicherort"; the folder is not opened.
void speichernAlsListe(Programm& p)
{
    FKey2->Bt_Datei2_speichern->click();
    FKey2->Ed_Neuer_Name_n->setText(QStringLiteral("Liste"));
    p.program.dialogs.answerNo(); // do not open the folder
    FKey2->Bt_Standardspeicherort->click();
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
    void writerRefusesLink_data();
    void writerRefusesLink();
    void tagFieldRefusesLink_data();
    void tagFieldRefusesLink();
    void playlistSaveRefusesLink_data();
    void playlistSaveRefusesLink();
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
    const QByteArray rgt = rgtDatei();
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

    const auto speichern = [&] { speichernAlsListe(p); };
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

// A link in the target's place, to a file in another folder or to nothing: every way of writing
// a file and the copy refuse before writing, say so with the file's name, and leave the link and
// what it points at as they were; also a link put in place while the writer is open. A folder
// in the path that is a link is no reason to refuse: the same write through it goes through.
void TstDateienSicher::writerRefusesLink_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("haengend");
    for (const char* art : {"writeFile", "tryWriteFile", "saveLines", "FileWriter", "FileWriter, link after open",
                            "copyFile"})
        for (bool haengend : {false, true})
            QTest::addRow("%s, %s", art, haengend ? "dangling link" : "link to a file")
                << QString::fromLatin1(art) << haengend;
}

void TstDateienSicher::writerRefusesLink()
{
    QFETCH(QString, art);
    QFETCH(bool, haengend);
    QTemporaryDir dir;
    const QString listen = dir.filePath(QStringLiteral("Listen"));
    const QString aussen = dir.filePath(QStringLiteral("Aussen"));
    QVERIFY(QDir().mkpath(listen) && QDir().mkpath(aussen));
    const QString fremd = aussen + QStringLiteral("/Fremd.txt");
    const QByteArray alt = haengend ? QByteArray() : muster(3000, 'f');
    if (!haengend)
        writeFile(fremd, alt);
    const QString quelle = writeFile(dir.filePath(QStringLiteral("neu.bin")), muster(5000, 'n'));
    const QString link = listen + QStringLiteral("/Liste.tsv");
    const bool spaet = art == QLatin1String("FileWriter, link after open");
    if (!spaet)
        QVERIFY(verknuepfen(fremd, link));

    const auto schreiben = [&](const QString& ziel, QString& meldung) {
        bool geschrieben = true;
        try {
            if (art == QLatin1String("writeFile")) {
                platform::writeFile(ziel, muster(5000, 'n'));
            } else if (art == QLatin1String("tryWriteFile")) {
                geschrieben = platform::tryWriteFile(ziel, muster(5000, 'n'), &meldung);
            } else if (art == QLatin1String("saveLines")) {
                platform::saveLines(ziel, {QStringLiteral("Eins"), QStringLiteral("Zwei")});
            } else if (art == QLatin1String("copyFile")) {
                geschrieben = platform::copyFile(quelle, ziel, &meldung);
            } else {
                platform::FileWriter w(ziel);
                geschrieben = w.open() && w.write(muster(5000, 'n'));
                if (geschrieben && spaet && ziel == link)
                    geschrieben = verknuepfen(fremd, link);
                geschrieben = geschrieben && w.commit();
                meldung = w.errorString();
            }
        } catch (const platform::Error& e) {
            geschrieben = false;
            meldung = e.text();
        }
        return geschrieben;
    };

    QString meldung;
    QVERIFY(!schreiben(link, meldung));
    QVERIFY2(meldung.contains(platform::linkRefusedReason()), qPrintable(meldung));
    if (art != QLatin1String("FileWriter") && !spaet) // the writer's own reason leaves the name to its caller
        QVERIFY2(meldung.contains(QDir::toNativeSeparators(link)), qPrintable(meldung));
    QVERIFY(unberuehrt(link, fremd, alt));
    QCOMPARE(entriesIn(listen), QStringList{QStringLiteral("Liste.tsv")});
    QCOMPARE(entriesIn(aussen), haengend ? QStringList() : QStringList{QStringLiteral("Fremd.txt")});

    // Only the last part of the path counts: through a folder that is a link the write goes through.
    const QString ordnerLink = dir.filePath(QStringLiteral("AussenLink"));
    QVERIFY(verknuepfen(aussen, ordnerLink));
    QVERIFY2(schreiben(ordnerLink + QStringLiteral("/Fremd.txt"), meldung), qPrintable(meldung));
    QString vergleich;
    QVERIFY(schreiben(dir.filePath(QStringLiteral("Vergleich.txt")), vergleich));
    QCOMPARE(readFile(fremd), readFile(dir.filePath(QStringLiteral("Vergleich.txt"))));
    QVERIFY(QFileInfo(ordnerLink).isSymLink());
    QCOMPARE(entriesIn(aussen), QStringList{QStringLiteral("Fremd.txt")});
}

// The tag field of a registration file that is a link, read through it like its target: the write
// is refused with the file's name and the target keeps every byte; so with a link that points
// nowhere put in the read file's place. Through a folder that is a link the field is written.
void TstDateienSicher::tagFieldRefusesLink_data()
{
    QTest::addColumn<QString>("fall");
    QTest::newRow("link to a file") << QStringLiteral("link");
    QTest::newRow("dangling link in place of the read file") << QStringLiteral("dangling");
    QTest::newRow("folder link in the path") << QStringLiteral("folder");
}

void TstDateienSicher::tagFieldRefusesLink()
{
    QFETCH(QString, fall);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Regs"))));
    const QByteArray rgt = rgtDatei();
    const QString echt = writeFile(dir.filePath(QStringLiteral("Aussen/Song.RGT")), rgt);
    QString datei = dir.filePath(QStringLiteral("Regs/Song.RGT"));
    QString ziel = echt;
    QByteArray alt = rgt;
    if (fall == QLatin1String("link")) {
        QVERIFY(verknuepfen(echt, datei));
    } else if (fall == QLatin1String("dangling")) {
        writeFile(datei, rgt);
        ziel = dir.filePath(QStringLiteral("Aussen/Weg.RGT"));
        alt = QByteArray();
    } else {
        QVERIFY(verknuepfen(dir.filePath(QStringLiteral("Aussen")), dir.filePath(QStringLiteral("AussenLink"))));
        datei = dir.filePath(QStringLiteral("AussenLink/Song.RGT"));
    }
    bool gefunden = false;
    QCOMPARE(globl::RGT_Tags_lesen(datei, &gefunden), QStringLiteral("|alt|"));
    QVERIFY(gefunden);
    if (fall == QLatin1String("dangling")) {
        QVERIFY(QFile::remove(datei));
        QVERIFY(verknuepfen(ziel, datei));
    }

    QString fehler;
    const bool geschrieben = globl::RGT_Tags_schreiben(datei, QStringLiteral("|neu|"), &fehler);
    if (fall == QLatin1String("folder")) {
        QVERIFY2(geschrieben, qPrintable(fehler));
        QCOMPARE(globl::RGT_Tags_lesen(echt), QStringLiteral("|neu|"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("AussenLink"))).isSymLink());
        return;
    }
    QVERIFY(!geschrieben);
    QVERIFY2(fehler.contains(datei) && fehler.contains(platform::linkRefusedReason()), qPrintable(fehler));
    QVERIFY(unberuehrt(datei, ziel, alt));
    QCOMPARE(entriesIn(dir.filePath(QStringLiteral("Regs"))), QStringList{QStringLiteral("Song.RGT")});
    QCOMPARE(entriesIn(dir.filePath(QStringLiteral("Aussen"))), QStringList{QStringLiteral("Song.RGT")});
}

// A playlist saved where its file or one of its listings is a link: one error box names the file
// and the reason, and the link and what it points at stay as they were. A playlist folder that is
// itself a link takes the save.
void TstDateienSicher::playlistSaveRefusesLink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("haengend");
    QTest::newRow("playlist a link to a file") << QStringLiteral("Liste.tsv") << false;
    QTest::newRow("playlist a dangling link") << QStringLiteral("Liste.tsv") << true;
    QTest::newRow("short listing a link to a file") << QStringLiteral("Liste_tsv_kurz.txt") << false;
    QTest::newRow("playlist folder a link") << QString() << false;
}

void TstDateienSicher::playlistSaveRefusesLink()
{
    QFETCH(QString, name);
    QFETCH(bool, haengend);
    Programm p;
    QVERIFY(p.starten());
    p.laden(p.schreiben(p.program.path("Listen/Klein.tsv"),
                        playlisttest::tsv({QStringLiteral("Eins\tI:/Regs/Pop/Eins.RGT\t1\tOFF"),
                                           QStringLiteral("Zwei\tI:/Regs/Pop/Zwei.RGT\t2\tOFF")})));
    QCOMPARE(p.anzahl(), 2);
    p.program.dialogs.clear();

    const QString fremd = p.program.path("Aussen/Fremd.txt");
    const QByteArray alt = haengend ? QByteArray() : muster(3000, 'f');
    QVERIFY(QDir().mkpath(p.program.path("Aussen")));
    if (!haengend)
        writeFile(fremd, alt);
    if (name.isEmpty()) {
        // The playlist folder moved elsewhere, a link in its place.
        const QString echt = p.program.path("Echte_Playlists");
        QVERIFY(QDir().rename(p.standard(), echt));
        QVERIFY(verknuepfen(echt, p.program.path("Meine_Playlists")));
        speichernAlsListe(p);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(entriesIn(echt), (QStringList{QStringLiteral("Liste.tsv"), QStringLiteral("Liste_tsv_kurz.txt"),
                                               QStringLiteral("Liste_tsv_lang.txt")}));
        QVERIFY(readFile(echt + QStringLiteral("/Liste.tsv")).contains("Zwei\tI:/Regs/Pop/Zwei.RGT"));
        QVERIFY(QFileInfo(p.program.path("Meine_Playlists")).isSymLink());
        return;
    }
    const QString link = p.standard(name);
    QVERIFY(verknuepfen(fremd, link));
    speichernAlsListe(p);
    QCOMPARE(p.program.dialogs.errors().size(), 1);
    const QString fehler = p.program.dialogs.errors().first();
    QVERIFY2(fehler.contains(QDir::toNativeSeparators(link)) && fehler.contains(platform::linkRefusedReason()),
             qPrintable(fehler));
    QVERIFY(unberuehrt(link, fremd, alt));
    QCOMPARE(entriesIn(p.program.path("Aussen")), haengend ? QStringList() : QStringList{QStringLiteral("Fremd.txt")});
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
