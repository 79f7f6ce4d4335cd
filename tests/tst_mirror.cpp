// The folder mirror: the target made equal to the source, its counts, and its
// safety rules (refused targets, links, no deleting after a failed copy).
#include "platform/mirror.h"
#include "tests/support/files.h"
#include "tests/support/program_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::folderTree;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

void alt_machen(const QString& datei, int sekunden)
{
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-sekunden), QFileDevice::FileModificationTime));
}

// A backup with files in subfolders, an empty folder and a playlist.
void sicherung_fuellen(const QString& q)
{
    writeFile(q + "/Regs/Pop/Song.RGT", "RGT song");
    writeFile(q + "/Regs/Rock/Riff.RGT", "RGT riff");
    writeFile(q + "/Liste_usb.tsv", "TITLE\r\n");
    QDir().mkpath(q + "/Z_MyVoices_orig/Piano");
}

} // namespace

class TstMirror : public QObject {
    Q_OBJECT
private slots:
    void targetBecomesEqualToSource()
    {
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        // On the stick: one file alike, one changed (same size, older), one only there, a folder only there.
        writeFile(z + "/Regs/Pop/Song.RGT", "RGT song");
        writeFile(z + "/Regs/Rock/Riff.RGT", "RGT RIFF");
        writeFile(z + "/Regs/Alt.RGT", "old");
        writeFile(z + "/Weg/Tief/x.sty", "style");
        alt_machen(z + "/Regs/Rock/Riff.RGT", 3600);
        {
            // The alike file carries the source's time, as a copy made by the mirror does.
            QFile f(z + "/Regs/Pop/Song.RGT");
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.setFileTime(QFileInfo(q + "/Regs/Pop/Song.RGT").lastModified(), QFileDevice::FileModificationTime);
        }

        QList<QPair<int, int>> fortschritt;
        const platform::MirrorResult r =
            platform::mirrorFolder(q, z, [&](int fertig, int gesamt) { fortschritt.append({fertig, gesamt}); });
        QVERIFY2(r.complete(), qPrintable(r.refused + r.notCopied.join(",") + r.notDeleted.join(",")));
        QCOMPARE(folderTree(z), folderTree(q));
        QCOMPARE(r.copied, 2);    // the changed and the new file
        QCOMPARE(r.unchanged, 1); // the alike file
        QCOMPARE(r.deleted, 4);   // Alt.RGT; the folders Weg and Tief with x.sty
        QVERIFY(!r.deletionsSkipped);
        QCOMPARE(fortschritt.size(), 3);
        QCOMPARE(fortschritt.last(), qMakePair(3, 3));

        // A second run finds everything alike.
        const platform::MirrorResult zweiter = platform::mirrorFolder(q, z);
        QVERIFY(zweiter.complete());
        QCOMPARE(zweiter.copied, 0);
        QCOMPARE(zweiter.unchanged, 3);
        QCOMPARE(zweiter.deleted, 0);
        QCOMPARE(folderTree(z), folderTree(q));
    }

    void refusedTargetsChangeNothing_data()
    {
        QTest::addColumn<QString>("ziel"); // relative to the temporary folder; "<root>" for the root
        QTest::addColumn<QString>("quelle");
        QTest::newRow("empty target") << "" << "Sicherung";
        QTest::newRow("root folder") << "<root>" << "Sicherung";
        QTest::newRow("target is a file") << "Stick/Datei" << "Sicherung";
        QTest::newRow("target is a link") << "Stick/Link" << "Sicherung";
        QTest::newRow("target inside source") << "Sicherung/Regs" << "Sicherung";
        QTest::newRow("source inside target") << "Stick" << "Stick/MyKeyb/Kopie";
        QTest::newRow("target is the source") << "Sicherung" << "Sicherung";
        QTest::newRow("missing source") << "Stick/MyKeyb" << "Fehlt";
    }
    void refusedTargetsChangeNothing()
    {
        QFETCH(QString, ziel);
        QFETCH(QString, quelle);
        QTemporaryDir dir;
        sicherung_fuellen(dir.filePath("Sicherung"));
        sicherung_fuellen(dir.filePath("Stick/MyKeyb/Kopie"));
        writeFile(dir.filePath("Stick/MyKeyb/nur_hier.txt"), "keep");
        writeFile(dir.filePath("Stick/Datei"), "a file");
        writeFile(dir.filePath("Aussen/bleibt.txt"), "outside");
        QVERIFY(QFile::link(dir.filePath("Aussen"), dir.filePath("Stick/Link")));
        const auto vorher = folderTree(dir.path());

        const QString zielpfad = ziel == "<root>" ? QDir::rootPath() : ziel.isEmpty() ? QString() : dir.filePath(ziel);
        const platform::MirrorResult r = platform::mirrorFolder(dir.filePath(quelle), zielpfad);
        QVERIFY(!r.refused.isEmpty());
        QCOMPARE(r.copied + r.deleted, 0);
        QCOMPARE(folderTree(dir.path()), vorher);
    }

    // A link in the backup is not followed: its target is not copied, and since the backup is then
    // not whole on the stick, nothing on the stick is deleted.
    void linksInTheSourceAreNotFollowedAndStopTheDeleting()
    {
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        writeFile(dir.filePath("Privat/geheim.txt"), "private");
        QVERIFY(QFile::link(dir.filePath("Privat"), q + "/Privat"));
        QVERIFY(QFile::link(dir.filePath("Privat/geheim.txt"), q + "/geheim.txt"));
        writeFile(z + "/nur_auf_dem_Stick.txt", "keep");

        const platform::MirrorResult r = platform::mirrorFolder(q, z);
        QVERIFY(r.refused.isEmpty());
        QCOMPARE(r.notCopied, (QStringList{"Privat", "geheim.txt"}));
        QVERIFY(r.deletionsSkipped);
        QCOMPARE(r.deleted, 0);
        QCOMPARE(r.copied, 3);
        QVERIFY(QFile::exists(z + "/nur_auf_dem_Stick.txt"));
        QVERIFY(!QFileInfo::exists(z + "/Privat"));
        QVERIFY(!QFileInfo::exists(z + "/geheim.txt"));
    }

    // A file that cannot be copied (a folder holds its name on the stick) is named, and nothing is deleted.
    void aFailedCopyIsNamedAndNothingIsDeleted()
    {
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        writeFile(z + "/Liste_usb.tsv/alt.txt", "a folder where the playlist goes");
        writeFile(z + "/nur_auf_dem_Stick.txt", "keep");

        const platform::MirrorResult r = platform::mirrorFolder(q, z);
        QCOMPARE(r.notCopied, QStringList{"Liste_usb.tsv"});
        QVERIFY(r.deletionsSkipped);
        QVERIFY(!r.complete());
        QCOMPARE(r.copied, 2);
        QCOMPARE(readFile(z + "/nur_auf_dem_Stick.txt"), QByteArray("keep"));
        QCOMPARE(readFile(z + "/Liste_usb.tsv/alt.txt"), QByteArray("a folder where the playlist goes"));
        QCOMPARE(readFile(z + "/Regs/Pop/Song.RGT"), QByteArray("RGT song"));
    }

    // Links on the stick are removed as links; what they point at stays. Nothing is written through one.
    void linksInTheTargetAreNeverFollowed()
    {
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        writeFile(dir.filePath("Aussen/Song.RGT"), "outside");
        writeFile(dir.filePath("Aussen/x.txt"), "outside too");
        QDir().mkpath(z + "/Regs");
        QVERIFY(QFile::link(dir.filePath("Aussen"), z + "/Regs/Pop"));   // where the backup has a folder
        QVERIFY(QFile::link(dir.filePath("Aussen"), z + "/Verweis"));    // held by nothing in the backup

        const platform::MirrorResult r1 = platform::mirrorFolder(q, z);
        QCOMPARE(r1.notCopied, (QStringList{"Regs/Pop/", "Regs/Pop/Song.RGT"}));
        QVERIFY(r1.deletionsSkipped);
        QCOMPARE(readFile(dir.filePath("Aussen/Song.RGT")), QByteArray("outside"));

        QFile::remove(z + "/Regs/Pop");
        const platform::MirrorResult r2 = platform::mirrorFolder(q, z);
        QVERIFY(r2.complete());
        QCOMPARE(folderTree(z), folderTree(q));
        QCOMPARE(folderTree(dir.filePath("Aussen")),
                 (QMap<QString, QByteArray>{{"Song.RGT", "outside"}, {"x.txt", "outside too"}}));
    }

    // Sticks ignore case: a folder the backup holds in another case is kept, not deleted.
    void aNameHeldInAnotherCaseIsKept()
    {
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        writeFile(q + "/Styles/x.sty", "new");
        writeFile(z + "/styles/x.sty", "old");
        const platform::MirrorResult r = platform::mirrorFolder(q, z);
        QVERIFY(r.complete());
        QCOMPARE(r.deleted, 0);
        QCOMPARE(readFile(z + "/Styles/x.sty"), QByteArray("new"));
        QCOMPARE(readFile(z + "/styles/x.sty"), QByteArray("old"));
    }
};

QTEST_APPLESS_MAIN(TstMirror)
#include "tst_mirror.moc"
