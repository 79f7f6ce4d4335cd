#pragma once
// The shown archive rows handed to the playlist: each row the archive view shows becomes
// a playlist row (title, path, registration, viewer), in view order; then the playlist's
// duplicate keys are made anew and its duplicates removed.
#include <QString>

#include <functional>

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace runs {

struct HandOverResult {
    int rows = 0; // shown rows handed over (duplicates among them go afterwards)
};

// Inserts one playlist row from its four fields (title, path, registration, viewer); it gives
// the row its sort number. Called inside the run's batch.
using PlaylistRowInsert =
    std::function<void(const QString& titel, const QString& pfad, const QString& reg, const QString& open)>;

// Every row `archive` (the archive view) shows is read, as it stands at one moment, before the
// first insert: by the keys the view holds in one statement where all their rows are there,
// else through the view (which then ends on its last row, as it does after the one statement).
// Then the rows go through `insert`, the keys of PL1 are made anew and its duplicates removed,
// all in one batch that commits what ran. progress(done, total) follows the inserts. The
// playlist view is not refreshed.
HandOverResult handOverShownRows(platform::Connection& verbindung, platform::Dataset& archive,
                                 const PlaylistRowInsert& insert,
                                 const std::function<void(int done, int total)>& progress = {});

} // namespace runs
