#pragma once
// The statements of the tag field's comparison with the archive rows: reading the key,
// path and tags of every row, storing a row's tags by its key, giving a row its old tags
// back where it still holds the new ones, and the savepoint that makes a run's row
// updates all or none. The texts are the program's own, each as it always was.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace platform {
class Connection;
}

namespace store::fundus {

// One archive row as the tag runs read it: the key, the path as stored, the tag list.
struct TagRow {
    QVariant id;
    QString path;
    QString tags;
};

// Key, path and tags of every archive row, whatever a grid shows, read in one pass.
std::vector<TagRow> readTagsOfAllRows(platform::Connection& c);

// The path of every archive row, read in one pass.
QStringList readPathsOfAllRows(platform::Connection& c);

// The tags of the row with this key; nothing when there is no such row.
std::optional<QVariant> readTagsOfRow(platform::Connection& c, qint64 id);

// Stores the tags of one row by its key in a bulk run; returns the rows changed (0 or 1).
int storeTagsInRun(platform::Connection& c, const QVariant& id, const QString& tags);

// Stores the tags the upper memo of the tag window holds into its row; returns the rows changed.
int storeTagsOfShownRow(platform::Connection& c, qint64 id, const QString& tags);

// Stores the tags that are about to go into the row's file too; returns the rows changed.
int storeTagsBeforeFileWrite(platform::Connection& c, qint64 id, const QString& tags);

// Gives the row its old tags back where it still holds the new ones (another program's
// change since is kept); returns the rows changed.
int setTagsBack(platform::Connection& c, const QVariant& id, const QVariant& oldTags, const QString& newTags);

// The savepoint around a tag run's row updates: opened inside a transaction, let go with
// its updates, or rolled back to, which undoes every update since it was opened.
void openTagRunSavepoint(platform::Connection& c);
void releaseTagRunSavepoint(platform::Connection& c);
void rollBackToTagRunSavepoint(platform::Connection& c);

} // namespace store::fundus
