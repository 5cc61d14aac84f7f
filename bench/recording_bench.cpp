// recording_bench: the cost of one stored run at the timing desk (a JAC
// timer line parsed, the finish row, run row, bests, total and Announce row
// committed in one transaction, the announce file renamed into place) for an
// event of 1,000 entrants with 8,000 runs on file, against the floor of one
// durable single-row insert commit on the same SQLite database (WAL,
// synchronous FULL). Prints both and their ratio.
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "timerlink/desksettings.h"
#include "timerlink/timerprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace vm;

namespace {

constexpr int kEntrants = 1000;
constexpr int kRunsOnFile = 8000;
constexpr int kMeasured = 300;

QByteArray jacLine(qint64 ms)
{
    QByteArray digits = QByteArray::number(ms).rightJustified(6, '0');
    std::reverse(digits.begin(), digits.end());
    return QByteArray(1, char(0x80)) + digits;
}

QString carOf(int i) { return QString::number(i % kEntrants + 1); }
QString classOf(int i) { return QStringLiteral("C") + QString::number((i % kEntrants) % 20); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    setMessageSink(&sink);
    // On disk beside the program (not a memory file system): fsync counts.
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/recording_bench-XXXXXX"));
    DataFolder::setOverride(dir.path());
    const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/VmBaseEvent.add");
    const QString path = dir.filePath(QStringLiteral("bench.TMR"));
    if (!QFile::copy(base, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(base));
        return 1;
    }
    OpenResult o = OpenEventConnection(EventLocation::fromName(path));
    if (!o.conn.isOpen()) {
        std::fprintf(stderr, "cannot open the event: %s\n", qPrintable(o.error));
        return 1;
    }
    DbConnection &db = o.conn;
    ExecuteSql(db, QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0, Event_NumRunsPerCourse = 100,"
                                  " Event_NumRunDays = 1"));
    {
        SqlTransaction tx(db);
        for (int i = 0; i < kEntrants; ++i)
            ExecuteSql(db, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES (?, ?, ?)"),
                       {classOf(i), carOf(i), QStringLiteral("M") + carOf(i)});
        for (int i = 0; i < kRunsOnFile; ++i)
            ExecuteSql(db,
                       QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                      " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_TimeStamp)"
                                      " VALUES (?, ?, ?, 1, ?, ?, 1, 0, ?, '12/16/2026 10:00:00')"),
                       {classOf(i), carOf(i), QStringLiteral("M") + carOf(i), i / kEntrants + 1,
                        40.0 + (i % 997) / 100.0, QString::number(40.0 + (i % 997) / 100.0, 'f', 3)});
        tx.commit();
    }
    ExecuteSql(db, QStringLiteral("CREATE TABLE BenchFloor (id INTEGER PRIMARY KEY, v REAL)"));

    DeskEvent ev;
    ReadDeskEvent(db, &ev);
    DeskSettings settings;
    FinishListModel list;
    RunRecorder desk(db, ev, settings, list, nullptr);

    // Cars on the list first (the starter's work), then the timed part.
    auto stored = [&](int i) {
        const QString t = JacLineTime(jacLine(30000 + (i * 7919) % 30000));
        return desk.JACTimer(t) == Intake::Stored;
    };
    for (int i = 0; i < 20; ++i) { // warm-up
        desk.addCar(carOf(i), classOf(i));
        stored(i);
    }
    qint64 runNs = 0;
    for (int i = 0; i < kMeasured; ++i) {
        desk.addCar(carOf(i * 13), classOf(i * 13));
        QElapsedTimer t;
        t.start();
        if (!stored(i * 13)) {
            std::fprintf(stderr, "run %d not stored: %s\n", i, qPrintable(desk.lastError()));
            return 1;
        }
        runNs += t.nsecsElapsed();
    }
    qint64 floorNs = 0;
    for (int i = 0; i < kMeasured; ++i) {
        QElapsedTimer t;
        t.start();
        SqlTransaction tx(db);
        ExecuteSql(db, QStringLiteral("INSERT INTO BenchFloor (v) VALUES (?)"), {double(i)});
        tx.commit();
        floorNs += t.nsecsElapsed();
    }
    const double perRun = double(runNs) / kMeasured / 1e6;
    const double floor = double(floorNs) / kMeasured / 1e6;
    std::printf("stored run: %.3f ms\nfloor (one durable insert commit): %.3f ms\nratio: %.2f (limit 1.50)\n", perRun,
                floor, perRun / floor);
    return perRun / floor <= 1.5 ? 0 : 1;
}
