// Build-time tool: makes an empty archive database from the schema text.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

// Exits with 2 on wrong usage and with 1 when the schema can't be read, the database can't be
// opened or any statement fails. Otherwise, including when the target already exists, it exits
// with 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_empty_db SCHEMA.sql TARGET.sqlite\n");
        return 2;
    }
    QFile schema(QString::fromLocal8Bit(argv[1]));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    // An archive that is already there may hold the user's rows: it is never replaced.
    if (QFile::exists(target)) {
        std::printf("keeping the existing %s\n", argv[2]);
        return 0;
    }
    const QString text = QString::fromUtf8(schema.readAll());
    bool ok = true;
    {
        // The named connection lives inside this block so that db is gone before removeDatabase
        // drops the name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make_empty_db");
        db.setDatabaseName(target);
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        // Each semicolon ends a statement; pieces of only whitespace, such as the tail after the
        // last ';', are skipped.
        for (const QString& stmt : text.split(';', Qt::SkipEmptyParts)) {
            if (stmt.trimmed().isEmpty())
                continue;
            QSqlQuery q(db);
            if (!q.exec(stmt)) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                // A failing statement is reported and the rest still run; the exit code then
                // becomes 1.
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("make_empty_db");
    return ok ? 0 : 1;
}
