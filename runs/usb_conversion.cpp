/*
 * Converts the playlist for the USB stick in three separate jobs. First, one transaction repoints
 * the PL1 rows, refreshes their duplicate keys and removes duplicates, and then the rows are
 * written as a playlist file in the view's order. Second, a folder listing is copied file by file.
 * Third, playlist files on disk are rewritten line by line into "_usb.tsv" copies. Each job
 * reports through its result struct and an optional progress callback.
 */
#include "runs/usb_conversion.h"

#include "db/database.h"
#include "db/errors.h"
#include "db/view_rows.h"
#include "files/filesearch.h"
#include "files/filewriter.h"
#include "files/mirror.h"
#include "files/textfile.h"
#include "formats/playlist_zeilen.h"
#include "store/columns.h"
#include "store/duplicate_keys.h"
#include "store/playlist_usb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace runs {

namespace pl = store::playlist;

namespace {

// Every "C:/REGIST/" in the line replaced by the stick's folder, the letters matched without regard
// to case in ASCII only: a character beyond ASCII never stands for one of them (a search without
// regard to case folds "ſ" to "s", so "C:/REGIſT/" would be taken for the keyboard's folder).
void aufDenStickZeigen(QString& zeile)
{
    // The pattern is lowercase, so each compared character of the line is lowered first; n is 10.
    static const QLatin1StringView von("c:/regist/");
    static const QString nach = QStringLiteral("I:/Mykeyb/MyRegists/");
    const qsizetype n = von.size();
    QString neu;
    qsizetype kopiert = 0;
    // A mismatch moves on by one character. A match copies the text since the last match, adds the
    // replacement and skips n. For "x C:/Regist/a": i=2 matches, neu becomes "x
    // I:/Mykeyb/MyRegists/", kopiert becomes 12, and the tail "a" is added after the loop.
    for (qsizetype i = 0; i + n <= zeile.size();) {
        qsizetype k = 0;
        while (k < n) {
            const char16_t z = zeile.at(i + k).unicode();
            // Only A to Z are lowered, so any character beyond ASCII stays as it is and ends the
            // match.
            const char16_t klein = z >= u'A' && z <= u'Z' ? char16_t(z + (u'a' - u'A')) : z;
            if (klein != char16_t(von.at(k).unicode()))
                break;
            ++k;
        }
        if (k < n) {
            ++i;
            continue;
        }
        neu += QStringView(zeile).mid(kopiert, i - kopiert);
        neu += nach;
        i += n;
        kopiert = i;
    }
    // Every match moves kopiert to at least n, so 0 means no match and the line is left untouched.
    if (kopiert > 0) {
        neu += QStringView(zeile).mid(kopiert);
        zeile = neu;
    }
}

} // namespace

UsbConversionResult convertPlaylistForStick(platform::Connection& verbindung, platform::Dataset& playlist,
                                            const QString& file,
                                            const std::function<void(int done, int total)>& progress)
{
    {
        // The commit is reached only when all three steps have returned, so the steps stay
        // together.
        platform::CommitWhatRan transaktion(verbindung, platform::Subject::Playlist);
        pl::pointRowsToStick(verbindung);
        // Rows that differed only in drive or folder path are equal now: the first of them stays.
        pl::refreshDuplicateKeys(verbindung);
        pl::removeDuplicates(verbindung);
        transaktion.commit();
    }
    // The refresh comes after the commit, so the view shows the converted rows with the duplicates
    // gone.
    playlist.refresh();

    UsbConversionResult ergebnis;
    ergebnis.file = file;
    QStringList zeilen{::playlist::Kopfzeile};
    const int gesamt = playlist.recordCount();
    zeilen.reserve(gesamt + 1);
    // Progress is reported every 50 lines and at the last one: for 120 rows it is 50, 100, 120.
    const auto zeile_fertig = [&] {
        ++ergebnis.rows;
        if (progress && (ergebnis.rows % 50 == 0 || ergebnis.rows == gesamt))
            progress(ergebnis.rows, gesamt);
    };
    {
        playlist.disableControls();
        // Even when reading throws, the view's controls come back and it stands on its first row.
        const auto anzeigen = qScopeGuard([&playlist] {
            playlist.first();
            playlist.enableControls();
        });
        // The rows in one pass with the view's own statement, under one read lock; else through the view.
        platform::ReadSnapshot lesen(verbindung, platform::Subject::Playlist);
        // The cursor's columns 1 to 7 follow the listed names in order; the lambda reads them by
        // those numbers.
        const bool in_einem_zug = platform::readViewRows(
            verbindung, playlist, QString(pl::PL1_Id),
            {QString(pl::BTITEL), QString(pl::BLaufw), QString(pl::BPFAD), QString(pl::BRegBk), QString(pl::BFileName),
             QString(pl::BREG), QString(pl::BOPEN)},
            [&](const platform::Cursor& z) {
                zeilen << ::playlist::Playlistzeile(
                    z.text(1), ::playlist::Pfad_zusammenfassen(z.text(2), z.text(3), z.text(4), z.text(5)), z.text(6),
                    z.text(7));
                zeile_fertig();
            });
        if (!in_einem_zug) {
            // The fallback starts over from the header and a zero count, so no line is kept from
            // the first attempt.
            zeilen = QStringList{::playlist::Kopfzeile};
            ergebnis.rows = 0;
            for (playlist.first(); !playlist.eof(); playlist.next()) {
                zeilen << ::playlist::Playlistzeile(
                    playlist.field(QString(pl::BTITEL)),
                    ::playlist::Pfad_zusammenfassen(playlist.field(QString(pl::BLaufw)), playlist.field(QString(pl::BPFAD)),
                                                    playlist.field(QString(pl::BRegBk)),
                                                    playlist.field(QString(pl::BFileName))),
                    playlist.field(QString(pl::BREG)), playlist.field(QString(pl::BOPEN)));
                zeile_fertig();
            }
        }
        lesen.commit();
    }
    // The file is written after the read snapshot is committed; a failure here throws with the
    // rows already converted.
    platform::saveLines(file, zeilen);
    return ergebnis;
}

TreeCopyResult copyFolderTree(const QString& from, const platform::FolderTree& tree, const QString& to,
                              const std::function<void(int done, int total)>& progress)
{
    TreeCopyResult k;
    for (const QString& rel : tree.leftOut)
        k.leftOut << QDir::toNativeSeparators(rel == QLatin1String("./") ? from + QLatin1Char('/')
                                                                        : from + QLatin1Char('/') + rel);
    const int gesamt = tree.files();
    int fertig = 0;
    for (const platform::FolderTree::Entry& e : tree.entries) {
        if (e.folder)
            continue;
        const QString datei = from + QLatin1Char('/') + e.path;
        const QString ziel = to + QLatin1Char('/') + e.path;
        // Folder entries are skipped, so each file's parent folder is made here before the copy.
        QDir().mkpath(QFileInfo(ziel).absolutePath());
        if (platform::copyFile(datei, ziel))
            ++k.copied;
        else
            k.failed << QDir::toNativeSeparators(datei);
        if (progress)
            progress(++fertig, gesamt);
    }
    return k;
}

PlaylistFilesResult convertPlaylistFilesForStick(const QString& folder,
                                                 const std::function<void(int done, int total)>& progress)
{
    PlaylistFilesResult k;
    const platform::FileSearchResult gefunden =
        platform::findFiles(folder, {QStringLiteral("*.tsv"), QStringLiteral("*.TSV")}, true);
    const int gesamt = int(gefunden.files.size());
    int fertig = 0;
    for (const QString& datei : gefunden.files) {
        // chopped(4) drops ".tsv" or ".TSV": "a.TSV" becomes "a_usb.tsv".
        const QString neu = datei.chopped(4) + QStringLiteral("_usb.tsv");
        try {
            QStringList zeilen = ::playlist::Playlistdatei_lesen(datei);
            for (QString& zeile : zeilen)
                aufDenStickZeigen(zeile);
            platform::saveLines(neu, zeilen);
            ++k.files;
            k.lines += int(zeilen.size());
            // The original is removed only after saveLines returned; a throw while reading or
            // saving leaves it in place.
            if (!QFile::remove(datei))
                k.failed << QDir::toNativeSeparators(datei)
                        + QStringLiteral(": konvertiert, aber das Original ließ sich nicht löschen");
        } catch (const platform::Error& e) {
            // The error's text is recorded and the loop goes on with the next file, still counting
            // its progress.
            k.failed << e.text();
        }
        if (progress)
            progress(++fertig, gesamt);
    }
    return k;
}

} // namespace runs
