// velmar_test_dbwriter <event name> <car prefix> <count>: stores <count> runs
// and announce rows for cars <prefix>1..<prefix><count> through the executor,
// as a timing desk does, each run with its notice in one transaction. Exits
// 0 when every row was stored; prints each failure and exits 1 otherwise.
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: velmar_test_dbwriter <event> <prefix> <count>\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    vm::setEventServer(vm::test::testServer());
    vm::OpenResult r = vm::OpenEventConnection(vm::EventLocation::fromName(name));
    if (!r.conn.isOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(r.error));
        return 1;
    }
    int failures = 0;
    for (int i = 1; i <= count; ++i) {
        const QString car = prefix + QString::number(i);
        const double time = 40.0 + i / 1000.0;
        vm::SqlTransaction tx(r.conn);
        QString err;
        bool ok = tx.active();
        if (!ok)
            err = tx.beginResult().error;
        if (ok) {
            const vm::SqlResult run = vm::ExecuteSql(
                r.conn,
                QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber, "
                               "CT_Time, CT_Stat, CT_TimeStamp) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("SS"), car, 1, 1, time, 1, QStringLiteral("12/16/2026 10:00:00")});
            ok = run.ok();
            err = run.error;
        }
        if (ok) {
            const vm::SqlResult an = vm::ExecuteSql(
                r.conn,
                QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_Number, AN_CourseNum, AN_RunNum, "
                               "AN_Time) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("Update"), QStringLiteral("SS"), car, 1, 1, time});
            ok = an.ok();
            err = an.error;
        }
        if (ok)
            ok = tx.commit(&err);
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "car %s: %s\n", qPrintable(car), qPrintable(err));
        }
    }
    return failures == 0 ? 0 : 1;
}
