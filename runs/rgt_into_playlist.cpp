/*
 * Splits each registration file's full name into its parts with RGT_Pfad_fuer_TSV_aufspalten. It
 * hands the parts to the caller's insert, all inside one CommitWhatRan batch that is committed
 * after the last file.
 */
#include "runs/rgt_into_playlist.h"

#include "db/database.h"
#include "formats/playlist_zeilen.h"

namespace runs {

RgtIntoPlaylistResult rgtFilesIntoPlaylist(platform::Connection& verbindung, const QStringList& files,
                                           const PlaylistPartsInsert& insert,
                                           const std::function<void(int done, int total)>& progress)
{
    RgtIntoPlaylistResult ergebnis;
    // One batch for the whole list; rows written before a failing insert stay.
    platform::CommitWhatRan transaktion(verbindung, platform::Subject::Playlist);
    const int gesamt = int(files.size());
    for (const QString& datei : files) {
        // The file is counted and reported before it is split and inserted.
        ++ergebnis.rows;
        if (progress)
            progress(ergebnis.rows, gesamt);
        Funktions_Rueck_keyb rueck;
        playlist::RGT_Pfad_fuer_TSV_aufspalten(rueck, datei);
        // Part 3 is the title and, joined with part 2, the file name. Parts 6, 5 and 4 become
        // drive, path and bank folder.
        insert(rueck.text(3), rueck.text(6), rueck.text(5), rueck.text(4), rueck.text(3) + rueck.text(2),
               QStringLiteral("0"), QStringLiteral("OFF"));
    }
    transaktion.commit();
    return ergebnis;
}

} // namespace runs
