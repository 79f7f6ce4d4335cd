/*
 * Carries out the upkeep of the archive table PL_Tab through platform::Connection: it checks a
 * file before it may serve as the archive, upgrades older tag lists, fills NULL columns at
 * start-up, and backs up, replaces and deletes rows. Every statement runs on the connection the
 * caller passes, except in archiveFileFault, which opens a probe connection of its own so the
 * loaded archive is not touched by the check. Failures travel as platform::Error; archiveFileFault
 * alone turns them into a returned text.
 */
#include "store/fundus_upkeep.h"

#include "db/database.h"
#include "db/errors.h"
#include "files/filewriter.h"
#include "formats/globl_tags.h"
#include "store/columns.h"
#include "store/id_list.h"

#include <QDir>
#include <QStringList>

namespace store::fundus {

namespace {

// Paths in messages are shown with the platform's separators, e.g. "C:/a/b" becomes "C:\a\b" on
// Windows.
QString gezeigt(const QString& pfad)
{
    return QDir::toNativeSeparators(pfad);
}

// Table and column names come as QLatin1StringView, while the checks compare QString lists, so
// each name is converted here.
QString spalte(QLatin1StringView name)
{
    return QString(name);
}

} // namespace

void requireTables(platform::Connection& connection)
{
    namespace pl = store::playlist;
    // One entry per table that must exist, each with the columns to find; ATag and ARes are not
    // listed, as addLateColumns adds them later.
    const struct {
        QString tabelle;
        QStringList spalten;
    } noetig[] = {
        {spalte(Table), {spalte(PLId), spalte(ATitel), spalte(APfad), spalte(AReg), spalte(AOpen), spalte(AF1),
                         spalte(AF2), spalte(AF3), spalte(AF4), spalte(AF5)}},
        {spalte(pl::Table),
         {spalte(pl::PL1_Id), spalte(pl::BSORT), spalte(pl::BTITEL), spalte(pl::BLaufw), spalte(pl::BPFAD),
          spalte(pl::BRegBk), spalte(pl::BFileName), spalte(pl::BREG), spalte(pl::BOPEN), spalte(pl::XX1),
          spalte(pl::XX2), spalte(pl::XX3)}},
    };
    for (const auto& t : noetig) {
        const QStringList vorhanden = connection.columns(t.tabelle);
        // An empty column list is taken as a missing table, and the column test runs only after
        // it, so a missing table gives one message and not one per column.
        if (vorhanden.isEmpty())
            throw platform::Error(QStringLiteral("Der Datenbank \"%1\" fehlt die Tabelle \"%2\".")
                                      .arg(gezeigt(connection.database()), t.tabelle));
        // Names are compared without case; the first missing column throws, so the message names
        // only that one.
        for (const QString& s : t.spalten)
            if (!vorhanden.contains(s, Qt::CaseInsensitive))
                throw platform::Error(
                    QStringLiteral("Der Tabelle \"%2\" in der Datenbank \"%1\" fehlt die Spalte \"%3\".")
                        .arg(gezeigt(connection.database()), t.tabelle, s));
    }
}

QString archiveFileFault(const QString& file)
{
    // Any platform::Error from opening, from the table check or from the integrity check becomes
    // the returned text; the empty text means the file passed all three.
    try {
        platform::Connection probe;
        probe.setDatabase(file);
        probe.open();
        requireTables(probe);
        // A damaged file must not take the place of the loaded archive: once copied over it, it
        // could be neither worked with nor opened at the next start.
        const QString pruefung = probe.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        // quick_check gives the single text "ok" for a sound file, otherwise its first finding,
        // which goes into the message.
        if (pruefung != QLatin1String("ok"))
            throw platform::Error(QStringLiteral("Die Datei ist beschädigt: %1").arg(pruefung));
        probe.close();
    } catch (const platform::Error& e) {
        return e.text();
    }
    return QString();
}

void copyOlderArchive(const QString& older, const QString& file)
{
    QString grund;
    // copyFile writes its reason into grund when it fails; the message shows it after an empty
    // line.
    if (!platform::copyFile(older, file, &grund))
        throw platform::Error(QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert werden.\r\n\r\n%3")
                                  .arg(gezeigt(older), gezeigt(file), grund));
}

void upgradeOlderTagLists(platform::Connection& connection)
{
    // Each kind of old separator is replaced in every row by "|", one REPLACE per kind, e.g.
    // "a;;b" becomes "a|b".
    for (const char* paar : {"'_' , '|'", "'__' , '|'", "';;' , '|'", "',,' , '|'"})
        connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  %1 ) ").arg(QLatin1String(paar)));
    // The rows with tags, read before the first of them changes.
    QStringList ids;
    {
        // The cursor sits in its own block so it is finished before the UPDATEs below change the
        // rows it read.
        platform::Cursor zeilen(connection, QStringLiteral("SELECT PLId FROM PL_Tab WHERE  AF1 <> '' "));
        while (zeilen.next())
            ids << zeilen.text(0);
    }
    // The ids are joined by "," into the form idArray takes; the same bound array serves both
    // UPDATEs.
    const QVariantMap mit_tags{{QStringLiteral("ids"), idArray(ids.join(QLatin1Char(',')))}};
    // Closes each list and then strips every blank, e.g. "a b|c" gives "a b|c|" and then "ab|c|";
    // a list that already ended in "|" is left with "||", which the clean-up after collapses.
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = AF1||'|' Where PLId in " KADENZO_STORE_IDS), mit_tags);
    connection.exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  ' ' , '' ) Where PLId in " KADENZO_STORE_IDS),
                    mit_tags);
    globl::AF1_Trennzeichen_bereinigen(connection);
}

void compact(platform::Connection& connection)
{
    // VACUUM rebuilds the whole file, so it needs free disk space about the size of the file, and
    // it cannot run inside an open transaction.
    connection.exec(QStringLiteral("VACUUM"));
}

void fillMissingValues(platform::Connection& connection, const QString& stamp)
{
    // The stamp is bound as a value. AF1 to AF3 then get the empty text, because a NULL field
    // fails both AF1 <> '' and AF1 = '' in the views.
    connection.exec(QStringLiteral("Update PL_Tab set AF4 = :AF4 WHERE AF4 IsNULL"), {{QStringLiteral("AF4"), stamp}});
    for (QLatin1StringView s : {AF1, AF2, AF3})
        connection.exec(QStringLiteral("Update PL_Tab set %1 = '' WHERE %1 IsNULL").arg(s));
}

void addLateColumns(platform::Connection& connection)
{
    // The column list is read once, before any column is added.
    const QStringList vorhanden = connection.columns(spalte(Table));
    for (QLatin1StringView s : {ATag, ARes})
        if (!vorhanden.contains(spalte(s), Qt::CaseInsensitive))
            connection.exec(QStringLiteral("  ALTER TABLE PL_Tab ADD Column %1 VARCHAR ( 100 )  ").arg(s));
    // The NULL fill runs for both columns, whether they were just added, and so NULL in every row,
    // or were there before.
    for (QLatin1StringView s : {ATag, ARes})
        connection.exec(QStringLiteral("Update PL_Tab set %1 = '' WHERE %1 IsNULL").arg(s));
}

void showExampleNoticeRows(platform::Dataset& view)
{
    // In LIKE, "_" stands for one character, so this finds titles that hold "Hinweis" with at
    // least one character before and after it.
    view.setSql(QStringLiteral("SELECT * FROM PL_Tab WHERE ATitel like '%_Hinweis_%' "));
    view.open();
}

void backupArchive(platform::Connection& connection, const QString& file, const QString& target,
                   const QString& consequence)
{
    // A nonzero first result of wal_checkpoint means the checkpoint was blocked. The reason is
    // then set and no copy is tried, so a backup never lacks what still sits in the WAL file.
    QString grund;
    // A file that another program has put into WAL mode keeps its last changes in a file beside it
    // until they are written back: the copy must hold them.
    if (connection.isOpen() && connection.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toInt() != 0)
        grund = QStringLiteral("Die letzten Änderungen ließen sich nicht in die Datei übernehmen, weil ein anderes "
                               "Programm sie gerade liest.");
    // The arguments fill %1 with the target, %2 with the consequence and %3 with grund, so the
    // reason stands before the consequence.
    if (!grund.isEmpty() || !platform::copyFile(file, target, &grund))
        throw platform::Error(QStringLiteral("Ihre Fundus-Datenbank \"PL_2.sqlite\" konnte NICHT gesichert werden!"
                                             "\r\n\r\nDie Sicherungskopie\r\n%1\r\nließ sich nicht anlegen.\r\n\r\n%3"
                                             "\r\n\r\n%2")
                                  .arg(gezeigt(target), consequence, grund));
}

bool replaceArchiveFile(platform::Connection& connection, const QString& chosen, const QString& file, QString* reason)
{
    // The file is replaced only while no connection holds it, in one step: at every moment
    // the archive file is the old archive or the new one.
    connection.close();
    // When the copy fails, the connection is still reopened on the unchanged file, so the caller
    // keeps an open archive; compacting follows only a copy that went through.
    const bool kopiert = platform::copyFile(chosen, file, reason);
    connection.setDatabase(file);
    connection.open();
    if (kopiert)
        compact(connection);
    return kopiert;
}

void deleteAllRows(platform::Connection& connection)
{
    connection.exec(QStringLiteral("DELETE FROM PL_Tab"));
}

int deleteRows(platform::Connection& connection, const QString& ids)
{
    // Returns the number of rows the DELETE removed; the ids enter only as the bound array, e.g.
    // "3,7" deletes rows 3 and 7.
    return connection.exec(QStringLiteral("DELETE FROM PL_Tab WHERE PLId  in " KADENZO_STORE_IDS),
                           {{QStringLiteral("ids"), idArray(ids)}});
}

void removeDuplicateRows(platform::Connection& connection)
{
    // For each AF5 value the lowest PLId stays; GROUP BY puts all NULL keys into one group, so of
    // the rows without AF5 only one stays too.
    connection.exec(
        QStringLiteral("Delete from PL_Tab   Where PLId NOT IN ( Select Min(PLId) from PL_Tab   Group by AF5 )"));
}

void showNewestRow(platform::Dataset& view)
{
    // On an empty table the subquery gives NULL, and the view opens with no rows.
    view.setSql(QStringLiteral("SELECT * FROM PL_Tab WHERE PLId >= (SELECT MAX(PLId) FROM PL_Tab)"));
    view.open();
}

} // namespace store::fundus
