// The folder mirror: the target made equal to the source, its counts, and its
// safety rules (refused targets, links, no deleting after a failed copy).
#include "files/mirror.h"
#include "tests/support/files.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/unprivileged.h"
#include "files/filewriter.h"
#include "widgets/desktop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using testsupport::entriesIn;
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

    // A link on the stick, where the backup has a file or a folder and where it has nothing, is removed
    // as a link: what it points at stays as it was, nothing is made outside the stick's folder, and
    // the stick's folder ends equal to the backup.
    void linksInTheTargetAreRemovedAsLinks_data()
    {
        QTest::addColumn<QString>("ort");    // the link's place below the stick's folder
        QTest::addColumn<QString>("ziel");   // what it points at, relative to the temporary folder
        QTest::newRow("link to a file where the backup has a file") << "Regs/Pop/Song.RGT" << "Privat/brief.txt";
        QTest::newRow("link to a file the backup does not hold") << "Regs/fremd.txt" << "Privat/brief.txt";
        QTest::newRow("dangling link where the backup has a file") << "Regs/Pop/Song.RGT" << "Privat/neu.txt";
        QTest::newRow("dangling link the backup does not hold") << "Regs/neu.txt" << "Privat/neu.txt";
        QTest::newRow("link to a folder where the backup has a folder") << "Regs/Pop" << "Privat";
        QTest::newRow("link to a folder where the backup has a file") << "Liste_usb.tsv" << "Privat";
        QTest::newRow("link to a folder the backup does not hold") << "Verweis" << "Privat";
    }
    void linksInTheTargetAreRemovedAsLinks()
    {
        QFETCH(QString, ort);
        QFETCH(QString, ziel);
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        writeFile(dir.filePath("Privat/brief.txt"), "a private letter");
        writeFile(dir.filePath("Privat/Song.RGT"), "outside");
        QVERIFY(QDir().mkpath(QFileInfo(z + "/" + ort).absolutePath()));
        QVERIFY(QFile::link(dir.filePath(ziel), z + "/" + ort));
        const auto privatVorher = folderTree(dir.filePath("Privat"));
        const auto aussenVorher = entriesIn(dir.path());

        const platform::MirrorResult r = platform::mirrorFolder(q, z);
        QVERIFY2(r.complete(), qPrintable(r.refused + r.notCopied.join(",") + r.notDeleted.join(",")));
        QCOMPARE(r.deleted, 1);
        QCOMPARE(folderTree(z), folderTree(q));
        QCOMPARE(folderTree(dir.filePath("Privat")), privatVorher);
        QCOMPARE(entriesIn(dir.path()), aussenVorher);
        QCOMPARE(entriesIn(dir.filePath("Stick")), QStringList{"MyKeyb"});
    }

    // The stick changes while the mirror runs: a file or a folder it has already looked at is replaced by
    // a link to a folder outside. Nothing is written through the link, nothing outside changes, and no
    // link is left on the stick.
    void linksMadeWhileTheMirrorRunsAreNotFollowed_data()
    {
        QTest::addColumn<QString>("ort");
        QTest::newRow("file replaced by a link before its new content is put in place") << "Liste_usb.tsv";
        QTest::newRow("folder replaced by a link after the mirror entered it") << "Regs/Pop";
    }
    void linksMadeWhileTheMirrorRunsAreNotFollowed()
    {
        QFETCH(QString, ort);
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        // The stick holds old versions, so that every file is written anew.
        writeFile(z + "/Liste_usb.tsv", "old list");
        writeFile(z + "/Regs/Pop/Song.RGT", "an old song");
        writeFile(z + "/Regs/Rock/Riff.RGT", "an old riff");
        writeFile(dir.filePath("Privat/Liste_usb.tsv"), "private list");
        writeFile(dir.filePath("Privat/Song.RGT"), "private song");
        const auto privatVorher = folderTree(dir.filePath("Privat"));
        const auto aussenVorher = entriesIn(dir.path());

        // The progress report comes after each file: after "Liste_usb.tsv", the first, for the file;
        // after "Regs/Pop/Song.RGT", the second, for its folder.
        int meldungen = 0;
        const platform::MirrorResult r = platform::mirrorFolder(q, z, [&](int, int) {
            if (++meldungen != (ort == "Regs/Pop" ? 2 : 1))
                return;
            const QString pfad = z + "/" + ort;
            QVERIFY(QFile::rename(pfad, pfad + "_alt"));
            QVERIFY(QFile::link(dir.filePath(ort == "Regs/Pop" ? "Privat" : "Privat/Liste_usb.tsv"), pfad));
        });
        QVERIFY(r.refused.isEmpty());
        QCOMPARE(folderTree(dir.filePath("Privat")), privatVorher);
        QCOMPARE(entriesIn(dir.path()), aussenVorher);
        const auto stick = folderTree(z);
        for (auto it = stick.cbegin(); it != stick.cend(); ++it)
            QVERIFY2(!it.key().endsWith('@'), qPrintable(it.key()));
#ifdef Q_OS_UNIX
        if (ort == "Liste_usb.tsv") {
            // The rename replaced the link with the new file.
            QVERIFY2(r.complete(), qPrintable(r.notCopied.join(",") + r.notDeleted.join(",")));
            QCOMPARE(stick, folderTree(q));
        } else {
            // The new file went into the folder the mirror had open, now "Regs/Pop_alt"; the folder
            // itself is missing on the stick, and the result says so.
            QVERIFY(!r.complete());
            QVERIFY2(r.notCopied.contains("Regs/Pop"), qPrintable(r.notCopied.join(",")));
        }
#endif
    }

    // A folder of the stick is moved aside and a link put in its place while the mirror runs, after
    // the mirror has written into it. The moved-aside folder, under a name that comes first in its
    // folder or in the stick's folder, is not deleted before the link is seen: nothing is deleted
    // at all, the link goes as a link, and the result names the folder that is missing.
    void aFolderMovedAsideForALinkIsNotDeleted_data()
    {
        QTest::addColumn<QString>("beiseite"); // where "Regs/Pop" goes
        QTest::newRow("beside it") << "Regs/Alt_Pop";
        QTest::newRow("into the stick's folder") << "Alt";
    }
    void aFolderMovedAsideForALinkIsNotDeleted()
    {
        QFETCH(QString, beiseite);
        QTemporaryDir dir;
        const QString q = dir.filePath("Sicherung");
        const QString z = dir.filePath("Stick/MyKeyb");
        sicherung_fuellen(q);
        writeFile(z + "/Regs/Pop/Song.RGT", "an old song");
        writeFile(z + "/Regs/Pop/Eigenes.RGT", "the user's own");
        writeFile(z + "/nur_auf_dem_Stick.txt", "not in the backup");
        writeFile(dir.filePath("Privat/brief.txt"), "a private letter");
        const auto privatVorher = folderTree(dir.filePath("Privat"));

        int meldungen = 0;
        const platform::MirrorResult r = platform::mirrorFolder(q, z, [&](int, int) {
            // After "Regs/Pop/Song.RGT", the second file, was written.
            if (++meldungen != 2)
                return;
            QVERIFY(QFile::rename(z + "/Regs/Pop", z + "/" + beiseite));
            QVERIFY(QFile::link(dir.filePath("Privat"), z + "/Regs/Pop"));
        });

        QVERIFY(r.refused.isEmpty());
        QCOMPARE(readFile(z + "/" + beiseite + "/Eigenes.RGT"), QByteArray("the user's own"));
        QCOMPARE(readFile(z + "/nur_auf_dem_Stick.txt"), QByteArray("not in the backup"));
        QVERIFY(r.deletionsSkipped);
        QVERIFY2(r.notCopied.contains("Regs/Pop"), qPrintable(r.notCopied.join(",")));
        QVERIFY(!QFileInfo(z + "/Regs/Pop").isSymLink());
        QCOMPARE(folderTree(dir.filePath("Privat")), privatVorher);
    }

    // What a copy of a folder leaves out is named: links of every kind, a pipe, a folder that cannot be
    // read; a file that cannot be read is listed and its copy fails. Run as a user who cannot read them.
    void aCopyNamesWhatItLeavesOut()
    {
        if (!testsupport::canRunUnprivileged())
            QSKIP("no second user on this system");
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
        const QString k = dir.filePath("Kopie");
        writeFile(k + "/gut.txt", "good");
        writeFile(k + "/Sub/b.txt", "b");
        writeFile(k + "/Gesperrt/x.txt", "in a folder nobody may read");
        writeFile(k + "/gesperrt.txt", "nobody may read this");
        writeFile(dir.filePath("Privat/brief.txt"), "a private letter");
        QVERIFY(QFile::link(dir.filePath("Privat/brief.txt"), k + "/zu_datei"));
        QVERIFY(QFile::link(dir.filePath("Privat"), k + "/zu_ordner"));
        QVERIFY(QFile::link(dir.filePath("fehlt"), k + "/nirgends"));
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(k + "/Sub/pipe").constData(), 0666), 0);
#endif
        QVERIFY(QDir().mkpath(dir.filePath("Ausgabe")));
        QVERIFY(QFile::setPermissions(dir.filePath("Ausgabe"), QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(k + "/Gesperrt", {}));
        QVERIFY(QFile::setPermissions(k + "/gesperrt.txt", {}));

        const QByteArray aus = testsupport::runUnprivileged([&] {
            const platform::FolderTree t = platform::readFolderTree(k);
            QStringList dateien;
            for (const auto& e : t.entries)
                if (!e.folder)
                    dateien << e.path;
            const bool kopiert = platform::copyFile(k + "/gesperrt.txt", dir.filePath("Ausgabe/g.txt"));
            return (dateien.join(',') + '|' + t.leftOut.join(',') + '|' + (kopiert ? "copied" : "not copied")).toUtf8();
        });
        QFile::setPermissions(k + "/Gesperrt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(aus, QByteArray("Sub/b.txt,gesperrt.txt,gut.txt|Gesperrt/,Sub/pipe,nirgends,zu_datei,zu_ordner|not copied"));
        QVERIFY(!QFileInfo::exists(dir.filePath("Ausgabe/g.txt")));
    }

    // The folder to be copied may itself be reached through a link (the keyboard copy linked to where the
    // user keeps it): it is read; links below it are not.
    void aFolderReachedThroughALinkIsRead()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Ablage/Regs/a.RGT"), "RGT a");
        QVERIFY(QFile::link(dir.filePath("Ablage/Regs"), dir.filePath("Ablage/Verweis")));
        QVERIFY(QFile::link(dir.filePath("Ablage"), dir.filePath("Kopie")));
        const platform::FolderTree t = platform::readFolderTree(dir.filePath("Kopie"));
        QCOMPARE(t.files(), 1);
        QCOMPARE(t.entries.value(1).path, QString("Regs/a.RGT"));
        QCOMPARE(t.leftOut, QStringList{"Verweis"});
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
