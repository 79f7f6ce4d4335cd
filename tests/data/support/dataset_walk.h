#pragma once
// Reading a dataset through its own walk, to compare with the same statement read whole.
#include "db/database.h"

#include <QList>
#include <QStringList>

namespace testsupport {

// Every value of every row of a dataset, read by a walk from its first row (first/next).
inline QList<QStringList> walk(platform::Dataset& ds)
{
    QList<QStringList> all;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList row;
        for (const QString& f : ds.fieldNames())
            row << ds.field(f);
        all << row;
    }
    return all;
}

} // namespace testsupport
