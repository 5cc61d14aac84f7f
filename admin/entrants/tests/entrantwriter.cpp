// velmar_test_entrantwriter <event> <tag> <first car> <count> <edits>: a
// second administration PC. Saves new entrants of class T1, cars
// <first>..<first + count - 1>, member numbers <tag><car>, printing
// "saved <car>" or "dup <car>" for each; then adds 1 to Dr_Pay_Amt of the
// T2 entrants 1..10, <edits> times in all, each by loading the entrant and
// saving the form, loading again when another PC changed it meanwhile;
// prints "edits <n>" with the number of edits stored. Exit 0 when every
// save ended as saved or duplicate and every edit was stored.
#include "core/numformat.h"
#include "db/eventdatabase.h"
#include "entrants/entrants.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <cstdio>

using namespace vm;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: velmar_test_entrantwriter <event> <tag> <first> <count> <edits>\n");
        return 2;
    }
    RecordingMessageSink sink; // failures are printed below, not shown
    setMessageSink(&sink);
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int first = QString::fromLocal8Bit(argv[3]).toInt();
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    const int edits = QString::fromLocal8Bit(argv[5]).toInt();
    setEventServer(test::testServer());
    OpenResult opened = OpenEventConnection(EventLocation::fromName(name));
    if (!opened.conn.isOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(opened.error));
        return 1;
    }
    EntrantSettings settings; // no audit log: the data folder of this process is not the test's
    EntrantRecords records(opened.conn, settings);
    int failures = 0;
    for (int car = first; car < first + count; ++car) {
        EntrantForm f;
        f.classDes = QStringLiteral("T1");
        f.number = QString::number(car);
        f.memberId = tag + QString::number(car);
        f.name = tag;
        EntrantContext ctx;
        const SaveResult r = records.SaveEntrant(f, ctx);
        if (r.outcome == SaveOutcome::Saved)
            std::printf("saved %d\n", car);
        else if (r.outcome == SaveOutcome::Duplicate)
            std::printf("dup %d\n", car);
        else {
            ++failures;
            std::printf("fail %d %s\n", car, qPrintable(r.message));
        }
    }
    int stored = 0;
    for (int i = 0; i < edits; ++i) {
        const QString number = QString::number(1 + i % 10);
        bool done = false;
        for (int attempt = 0; attempt < 200 && !done; ++attempt) {
            QString cls = QStringLiteral("T2");
            EntrantForm f;
            EntrantContext ctx;
            if (!records.LoadEntrantForm(cls, number, &f, &ctx))
                break;
            f.payAmount = NumberText(Val(f.payAmount) + 1);
            const SaveResult r = records.SaveEntrant(f, ctx);
            if (r.outcome == SaveOutcome::Saved)
                done = true;
            else if (r.outcome != SaveOutcome::Changed) {
                std::printf("edit fail %s %s\n", qPrintable(number), qPrintable(r.message));
                break;
            }
        }
        if (done)
            ++stored;
        else
            ++failures;
    }
    std::printf("edits %d\n", stored);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
