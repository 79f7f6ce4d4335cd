#pragma once
// The archive's text export: the rows the archive view shows, in view order, one line each
// (title, path, registration, viewer, tags; TAB between them, CR LF after them), every field
// written back as the bytes it was read from.
#include <QString>

#include <functional>

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace runs {

struct ExportResult {
    int rows = 0;  // lines written
    QString file;  // the file written
};

// Reads the shown rows of `archive` in one pass with the view's own statement under one read
// lock (else walks the view), leaves the view on its first row, and writes the lines whole to
// `file` (nothing but an empty file when the view is not open). progress(done, total) follows
// the rows read. Throws platform::Error when the file cannot be written; it keeps its old bytes.
ExportResult exportShownRows(platform::Connection& verbindung, platform::Dataset& archive, const QString& file,
                             const std::function<void(int done, int total)>& progress = {});

} // namespace runs
