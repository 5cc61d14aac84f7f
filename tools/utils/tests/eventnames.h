#pragma once
// Names of new events for VmUtils's tests: a file in the test's folder, or a
// database on the test server named for this test program.
#include "db/connection.h"

#include <QCoreApplication>
#include <QString>

namespace vm::test {

inline QString NewEventName(DbEngine engine, const QString &folder, const QString &base)
{
    return engine == DbEngine::Sqlite ? folder + QLatin1Char('/') + base + QStringLiteral(".TMR")
                                      : base + QStringLiteral("_%1!").arg(QCoreApplication::applicationPid());
}

inline DbEngine OtherEngine(DbEngine e)
{
    return e == DbEngine::Sqlite ? DbEngine::MariaDb : DbEngine::Sqlite;
}

} // namespace vm::test
