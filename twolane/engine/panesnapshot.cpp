#include "panesnapshot.h"

#include "db/sqlexecutor.h"
#include "db/stores/event/handovermarks.h"

#include <QDateTime>

#include <algorithm>

namespace vm::twolane {

namespace {

// The labels' colour that goes with a back colour: white on the dark ones.
qint32 ForeColorFor(qint32 back)
{
    using namespace PaneColor;
    return back == kRed || back == kBlack || back == kViolet || back == kBlue ? kWhite : kBlack;
}

} // namespace

db::PaneSnapshotRow SnapshotRowOf(int n, const PaneRecord &p)
{
    db::PaneSnapshotRow r;
    r.index = n;
    r.car = p.car;
    r.carClass = p.carClass;
    r.carNo = p.carNo;
    r.name = p.name;
    r.time = PaneClockCaption(p.time);
    r.rt = PaneFigureCaption(p.rt);
    r.rl = PaneLightCaption(p.rl);
    r.sixtyFt = PaneFigureCaption(p.sixtyFt);
    r.info = p.info;
    r.timeStamp = p.timeStamp;
    r.breakout = p.breakout;
    r.timeUndo = PaneClockCaption(p.timeUndo);
    r.cones = p.cones;
    r.dnf = p.dnf ? QStringLiteral("YES") : QStringLiteral("NO");
    r.inDb = p.inDb;
    r.dialIn = p.dialIn;
    r.chalDialIn = p.chalDialIn;
    r.backColor = p.backColor;
    return r;
}

void RestorePaneFrom(const db::PaneSnapshotRow &r, PaneRecord &p)
{
    p.car = r.car;
    p.carClass = r.carClass;
    p.carNo = r.carNo;
    p.name = r.name;
    // The stored captions read once into the pane's figures.
    p.time = ReadPaneClock(r.time);
    p.rt = ReadPaneFigure(r.rt);
    p.rl = ReadPaneLight(r.rl);
    p.sixtyFt = ReadPaneFigure(r.sixtyFt);
    p.info = r.info;
    p.timeStamp = r.timeStamp;
    p.breakout = r.breakout;
    p.timeUndo = ReadPaneClock(r.timeUndo);
    p.cones = r.cones;
    p.dnf = r.dnf == QLatin1String("YES");
    p.inDb = r.inDb;
    p.dialIn = r.dialIn;
    p.chalDialIn = r.chalDialIn;
    p.backColor = r.backColor;
    // Only the back colour is kept; the labels take the colour that goes
    // with it.
    p.foreColor = ForeColorFor(r.backColor);
    p.rlForeColor = p.foreColor;
    p.coneShown = true;
    p.coneEnabled = true;
    p.ocShown = false;
    p.dnfShown = true;
    p.dnfEnabled = true;
}

namespace {

std::vector<db::PaneSnapshotRow> snapshotRows(const PaneModel &panes, const CarsOnCourse &onCourse)
{
    const qint64 wallNow = QDateTime::currentMSecsSinceEpoch();
    std::vector<db::PaneSnapshotRow> rows;
    for (int n = 0; n <= LastPaneIndex; ++n) {
        db::PaneSnapshotRow r = SnapshotRowOf(n, panes.pane(n));
        const int lane = n % 2, row = n / 2;
        const int on = onCourse.count[lane];
        r.onCourse = row < on;
        const qint64 start = panes.pane(n).startTime;
        r.startedAt = start == 0 ? 0 : wallNow - runningClock(start, panes.now());
        // The lane's counters, oldest first, go with its cars from the
        // lowest pane on course up.
        const QList<qint64> &counters = onCourse.startCounters[lane];
        if (r.onCourse && counters.size() == on)
            r.startCounter = counters.at(on - 1 - row);
        rows.push_back(r);
    }
    return rows;
}

} // namespace

bool NoteDropLine(DbConnection &conn, const DropLineKey &drop, QString *error)
{
    return drop.isNull()
           || db::SetHandOverMark(conn, db::DropFileMarkName(drop.batch), QString::number(drop.line + 1), error);
}

bool ReplaceKasScreen(DbConnection &conn, const PaneModel &panes, const CarsOnCourse &onCourse, QString *error)
{
    return db::KasScreenStore(conn).replace(snapshotRows(panes, onCourse), error);
}

bool WriteKasScreen(DbConnection &conn, const PaneModel &panes, const CarsOnCourse &onCourse, QString *error,
                    const DropLineKey &drop)
{
    const std::vector<db::PaneSnapshotRow> rows = snapshotRows(panes, onCourse);
    QString why;
    const TxResult tx = RunInTransaction(conn, [&] {
        return db::KasScreenStore(conn).replace(rows, &why) && NoteDropLine(conn, drop, &why);
    });
    if (!tx.committed() && error)
        *error = tx.describe(why);
    return tx.committed();
}

bool ClearKasScreen(DbConnection &conn, QString *error)
{
    return db::KasScreenStore(conn).clear(error);
}

bool RestorePanes(DbConnection &conn, PaneModel &panes, QString *error, CarsOnCourse *onCourse)
{
    std::vector<db::PaneSnapshotRow> rows;
    if (!db::KasScreenStore(conn).readAll(&rows, error))
        return false;
    const qint64 wallNow = QDateTime::currentMSecsSinceEpoch();
    CarsOnCourse course;
    // Each lane's counters from its highest pane on course (the oldest car)
    // down.
    std::array<std::vector<std::pair<int, qint64>>, 2> counters;
    for (const db::PaneSnapshotRow &r : rows) {
        if (r.index < 0 || r.index > LastPaneIndex)
            continue;
        const int lane = r.index % 2;
        if (r.onCourse) {
            course.count[lane] = qMax(course.count[lane], r.index / 2 + 1);
            if (r.startCounter)
                counters[lane].emplace_back(r.index / 2, *r.startCounter);
        }
        if (r.name.trimmed().isEmpty())
            continue;
        PaneRecord p = panes.pane(r.index);
        RestorePaneFrom(r, p);
        if (r.startedAt > 0)
            p.startTime = panes.now() - qMax<qint64>(0, wallNow - r.startedAt);
        panes.setPane(r.index, p);
    }
    for (int lane = 0; lane < 2; ++lane) {
        std::sort(counters[lane].begin(), counters[lane].end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        if (int(counters[lane].size()) == course.count[lane])
            for (const auto &c : counters[lane])
                course.startCounters[lane] << c.second;
    }
    if (onCourse)
        *onCourse = course;
    return true;
}

} // namespace vm::twolane
