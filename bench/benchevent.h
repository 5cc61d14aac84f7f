#pragma once
// The scratch event every benchmark times on: a copy of the standard base
// file at `path`, opened on SQLite. A benchmark that cannot make it stops.
#include "db/connection.h"
#include "db/eventschema.h"

#include <QString>
#include <QtGlobal>

namespace vm::bench {

inline DbConnection OpenBenchEvent(const QString &path)
{
    QString err;
    if (!WriteBaseFile(path, QStringLiteral("Event"), &err))
        qFatal("base file: %s", qPrintable(err));
    return DbConnection::openSqlite(path);
}

} // namespace vm::bench
