#include "runs/usb_conversion.h"

#include "db/database.h"
#include "db/view_rows.h"
#include "files/textfile.h"
#include "formats/playlist_zeilen.h"
#include "store/columns.h"
#include "store/duplicate_keys.h"
#include "store/playlist_usb.h"

#include <QScopeGuard>

namespace runs {

namespace pl = store::playlist;

UsbConversionResult convertPlaylistForStick(platform::Connection& verbindung, platform::Dataset& playlist,
                                            const QString& file,
                                            const std::function<void(int done, int total)>& progress)
{
    {
        platform::CommitWhatRan transaktion(verbindung);
        pl::pointRowsToStick(verbindung);
        // Rows that differed only in drive or folder path are equal now: the first of them stays.
        pl::refreshDuplicateKeys(verbindung);
        pl::removeDuplicates(verbindung);
        transaktion.commit();
    }
    playlist.refresh();

    UsbConversionResult ergebnis;
    ergebnis.file = file;
    QStringList zeilen{::playlist::Kopfzeile};
    const int gesamt = playlist.recordCount();
    zeilen.reserve(gesamt + 1);
    const auto zeile_fertig = [&] {
        ++ergebnis.rows;
        if (progress && (ergebnis.rows % 50 == 0 || ergebnis.rows == gesamt))
            progress(ergebnis.rows, gesamt);
    };
    {
        playlist.disableControls();
        const auto anzeigen = qScopeGuard([&playlist] {
            playlist.first();
            playlist.enableControls();
        });
        // The rows in one pass with the view's own statement, under one read lock; else through the view.
        platform::CommitWhatRan lesen(verbindung);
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
    platform::saveLines(file, zeilen);
    return ergebnis;
}

} // namespace runs
