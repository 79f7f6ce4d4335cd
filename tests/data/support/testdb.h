#pragma once
// Test databases: a fresh file from the schema the build ships, and a plain
// connection of the test's own to look into the file (or change it behind the
// program's back), independent of the program's connection.
// The helpers never create a database file except makeDatabase; a failure
// fails the running test with the driver's text.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

// Makes a fresh database at path from the shipped schema (an existing file is
// replaced) and returns path.
QString makeDatabase(const QString& path);

// How NULL shows in the texts below.
inline const QString NullText = QStringLiteral("<NULL>");

// All rows of a query, each row its values as text (NULL as NullText).
QList<QStringList> rows(const QString& file, const QString& sql, const QVariantMap& params = {});
// The first column of every row of a query, as text (NULL as NullText).
QStringList column(const QString& file, const QString& sql, const QVariantMap& params = {});
// Runs one statement; returns the rows affected (-1 on failure).
int exec(const QString& file, const QString& sql, const QVariantMap& params = {});
// Inserts one row, the values bound by column name, and returns its rowid (-1 on failure).
qint64 insertRow(const QString& file, const QString& table, const QVariantMap& values);

} // namespace testsupport
