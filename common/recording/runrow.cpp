#include "runrow.h"

#include "carentry.h"
#include "deskevent.h"
#include "finishlist.h"

#include "core/announcerecord.h"
#include "core/numformat.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "results/correctedtime.h"
#include "results/penalty.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vm {

bool StrictNumber(const QString &text, double *value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    *value = Val(text);
    return true;
}

namespace {

bool strictCount(const QString &text, int *value)
{
    if (text.trimmed().isEmpty()) {
        *value = 0;
        return true;
    }
    double v = 0;
    if (!StrictNumber(text, &v))
        return false;
    *value = int(RoundToInteger(v));
    return true;
}

bool failRow(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}


// The status word a run without a time is stored with.
QString statusText(int status)
{
    switch (status) {
    case StatDsq: return QStringLiteral("DSQ");
    case StatRerun: return QStringLiteral("RRN");
    case StatDns: return QStringLiteral("DNS");
    default: return QStringLiteral("DNF");
    }
}

} // namespace

namespace {

// A time as typed: the strict time text, or a signed decimal number rounded
// to the millisecond; false for anything else.
bool typedTime(const QString &text, RunTime *out)
{
    RunTime t = RunTime::fromText(text);
    if (t.isNone()) {
        double v = 0;
        if (!StrictNumber(text, &v))
            return false;
        t = RunTime::fromMs(qRound64(v * 1000));
    }
    *out = t;
    return true;
}

} // namespace

bool ParseRunTimeText(const QString &text, bool gatesCounted, RunMark *out, QString *error)
{
    RunMark t;
    const QString upper = text.trimmed().toUpper();
    if (upper == QLatin1String("DNF")) {
        t.status = StatDnf;
    } else if (upper == QLatin1String("DSQ")) {
        t.status = StatDsq;
    } else if (upper == QLatin1String("RL") || upper == QLatin1String("RRN")) {
        t.status = StatRerun;
        t.rerunWord = upper == QLatin1String("RRN");
    } else if (upper == QLatin1String("DNS")) {
        t.status = StatDns;
    } else if (upper.isEmpty()) {
        t.status = StatNoRun;
    } else if (text.contains(QLatin1String("DNF"))) {
        const int plus = text.indexOf(u'+');
        if (plus >= 0) {
            t.status = StatDnf;
            if (!typedTime(text.left(plus), &t.raw))
                return failRow(error, QStringLiteral("Not a time: ") + text);
        }
    } else {
        const QStringList parts = text.split(u'+');
        t.status = StatClean;
        if (!typedTime(parts[0], &t.raw))
            return failRow(error, QStringLiteral("Not a time: ") + text);
        if (parts.size() > 1 && !strictCount(parts[1], &t.cones))
            return failRow(error, QStringLiteral("Not a cone count: ") + text);
        if (gatesCounted && parts.size() > 2 && !strictCount(parts[2], &t.gates))
            return failRow(error, QStringLiteral("Not a gate count: ") + text);
    }
    *out = t;
    return true;
}

namespace {

// A run without a time scores as its status: DNS, or void.
ScoredTime statusScore(int status)
{
    return ScoredTime::marked((status & 15) == StatDns ? ScoredTime::Mark::Dns : ScoredTime::Mark::Void);
}

// The status, cone field and corrected time of a run's mark.
RunSaved scoredMark(const ScoringRules &rules, const RunMark &m)
{
    const bool gates = rules.gatesCounted();
    RunSaved s;
    s.mark = m;
    if (m.rerunWord) {
        s.corrected = ScoredTime::marked(ScoredTime::Mark::Void);
    } else if (m.raw.ms() == 0) {
        // No time: a clean status would score 0.000, so it is a DNF; every
        // other status keeps its own word.
        if (s.mark.status == StatClean)
            s.mark.status = StatDnf;
        s.corrected = statusScore(s.mark.status);
    } else if (m.status == StatDnf) {
        s.corrected = ScoredTime::marked(ScoredTime::Mark::Void);
    } else {
        s.coneField = gates ? m.cones + 100 * m.gates : m.cones;
        s.corrected = ScoredTime::ofMs(CorrectedTimeMs(rules, m.raw.seconds(), s.coneField, StatClean));
    }
    return s;
}

// The text of the run row's corrected time, of the run as scored: "RRN" for
// a rerun given as that word; the status word of a run without a time (a red
// light is "RL" in two-lane events, the event's own word); "DNF"; else the
// time with its counts as the desk writes it.
QString correctedRowText(const ScoringRules &rules, const RunSaved &s)
{
    const RunMark &m = s.mark;
    if (m.rerunWord)
        return QStringLiteral("RRN");
    if (m.raw.ms() == 0)
        return m.status == StatRerun ? StatusWord(rules, StatRerun) : statusText(m.status);
    if (m.status == StatDnf)
        return QStringLiteral("DNF");
    return DeskRunRowText(rules, m.raw.seconds(), s.coneField, StatClean);
}

// A new run row of a time text: its course-1 best and total, and for a run
// without gates its corrected time (written to *s as well) with its text in
// place of correctedText.
db::NewRun newRunRow(const ScoringRules &rules, bool multi, const RunInput &in, RunSaved &s, QString correctedText)
{
    const RunMark &t = in.mark;
    const bool gates = rules.gatesCounted();
    const double raw = t.raw.seconds();
    double c1Best = 0, total = 0;
    if (raw == 0) {
        c1Best = total = StoredBest(s.corrected);
    } else {
        c1Best = PenaltySum(raw, t.cones, rules.conePenalty);
        total = gates ? PenaltySum(raw, t.cones, t.gates, rules.conePenalty, rules.gatePenalty) : c1Best;
        if (!gates && !t.rerunWord) {
            if (s.mark.status == StatDnf) {
                correctedText = QStringLiteral("DNF");
                s.corrected = ScoredTime::marked(ScoredTime::Mark::Void);
            } else {
                s.corrected = ScoredTime::of(NoticeTimeOf(c1Best));
                correctedText = DeskRunRowText(rules, raw, s.coneField, StatClean);
            }
        }
    }
    db::NewRun run;
    run.carNumber = in.car;
    run.classDes = in.classDes;
    run.memberId = s.memberId;
    run.c1Best = c1Best;
    run.time = s.mark.raw.seconds();
    run.cone = s.coneField;
    run.status = s.mark.status;
    run.rt = in.rt;
    run.sixtyFt = in.sixtyFt;
    run.timeStamp = in.timeStamp;
    run.course = in.course;
    run.runNumber = in.runNumber;
    run.total = total;
    if (multi)
        run.penalty = in.penaltyText;
    run.correctedText = correctedText;
    run.orderIsId = true;
    return run;
}

// The entrant the caller holds, when it is the run's own car.
const db::HeldEntrant *heldEntrantOf(const RunInput &in)
{
    return in.entrant && in.entrant->found && in.entrant->classDes == in.classDes && in.entrant->carNumber == in.car
               ? in.entrant
               : nullptr;
}

// The run's owner: its member number, from the held entrant or the Driver
// row, and in a multi-course event its corrected time (and *correctedText,
// made from the figure as worked out).
void ownRun(DbConnection &conn, const ScoringRules &rules, bool multi, const RunInput &in,
            const db::HeldEntrant *entrant, RunSaved &s, QString *correctedText)
{
    if (entrant) {
        s.memberId = entrant->memberId;
        s.driverFound = true;
    } else {
        s.memberId = GetDriverMemberNo(conn, in.car, in.classDes, nullptr, &s.driverFound);
    }
    if (multi) {
        const PenaltyOwner owner{s.memberId, in.classDes, in.car};
        const double corrected
            = GetMultiCourseCorrectedTime(conn, rules, owner, in.mark.raw.seconds(), in.penaltyText, in.course);
        s.corrected = ScoredTime::of(NoticeTimeOf(corrected));
        *correctedText = FormatNumber(corrected, QStringLiteral("00.000"));
    }
}

// Which row: the row's own run, else the run key (a second run of the car
// in the same second is told apart by its run number). *id stays 0 for a
// new row.
bool findRunRow(db::RunStore &runs, const RunInput &in, qint64 *id, QString *error)
{
    if (in.runId > 0) {
        *id = runs.existingId(in.runId, error);
        if (*id < 0)
            return false;
    } else if (!in.newRun) {
        std::vector<std::pair<qint64, int>> atStamp;
        if (!runs.runsAtTimeStamp(in.timeStamp, in.car, in.classDes, &atStamp, error))
            return false;
        for (size_t i = 0; i < atStamp.size() && *id == 0; ++i) {
            if (atStamp.size() == 1 || in.runNumber <= 0 || atStamp[i].second == in.runNumber)
                *id = atStamp[i].first;
        }
    }
    return true;
}

// Multi-course events re-rate the course's penalised runs first; the car's
// own figures are then refreshed in every event type.
bool recalcCarFigures(DbConnection &conn, const ScoringRules &rules, bool multi, const RunInput &in, int course,
                      RunSaved &s, QString *error)
{
    QString err;
    if (multi && !UpdateMultiCourseCalcPenalties(conn, rules, in.course, &err))
        return failRow(error, err);
    // The figures are given only when they were computed and written.
    EntrantFigures f;
    f.total = std::numeric_limits<double>::quiet_NaN();
    if (!RecalcCarBestRuns(conn, rules, in.classDes, in.car, course, &f, error))
        return false;
    if (!std::isnan(f.total)) {
        s.figures = f;
        s.figuresWritten = true;
    }
    return true;
}

// The run's row stored again over row id.
bool rewriteRun(db::RunStore &runs, qint64 id, bool multi, const RunInput &in, RunSaved &s,
                const QString &correctedText, QString *error)
{
    db::RunRewrite w;
    if (in.runNumber > 0)
        w.runNumber = in.runNumber;
    if (in.course > 0)
        w.course = in.course;
    w.cone = s.coneField;
    w.status = s.mark.status;
    w.time = s.mark.raw.seconds();
    if (multi) {
        QString pen = in.penaltyText;
        if (!pen.isEmpty() && !pen.startsWith(u'+'))
            pen.prepend(u'+');
        w.penalty = pen;
    }
    w.correctedText = correctedText;
    if (!runs.rewrite(id, w, error))
        return false;
    s.runId = id;
    return true;
}

// A new run row and the car's figures. With the car's runs held from its
// count, its order and figures are written after the figures are worked
// out: in its insert when its id is known before it
// (HeldEntrant::nextRunId), else right after it.
bool insertRun(DbConnection &conn, db::RunStore &runs, const ScoringRules &rules, bool multi, const RunInput &in,
               const db::HeldEntrant *entrant, RunSaved &s, const QString &correctedText, QString *error)
{
    const bool fromHeld = in.held && in.newRun && !multi && in.held->classDes == in.classDes
                          && in.held->carNumber == in.car;
    db::NewRun run = newRunRow(rules, multi, in, s, correctedText);
    run.orderIsId = !fromHeld;
    RunRecord added;
    EntrantFigures known;
    bool whole = false; // the row inserted with its order and figures
    if (fromHeld) {
        added.id = entrant ? entrant->nextRunId : 0;
        added.course = run.course;
        added.runNumber = run.runNumber;
        added.time = run.time.value_or(0);
        added.cone = run.cone.value_or(0);
        added.status = run.status.value_or(0);
        added.correctedText = run.correctedText.value_or(QString());
        whole = added.id > 0 && FiguresWithNewRun(rules, *in.held, added, in.course, &known);
        if (whole) {
            run.id = added.id;
            if (rules.family != 9) {
                run.c1Best = known.course1;
                run.c2Best = known.course2;
                run.total = known.total;
            }
        }
    }
    if (!runs.insert(run, &s.runId, error))
        return false;
    s.inserted = true;
    if (s.runId <= 0)
        return failRow(error, QStringLiteral("The database gave no id for the new run"));
    if (fromHeld) {
        added.id = s.runId;
        EntrantFigures f;
        f.total = std::numeric_limits<double>::quiet_NaN();
        if (!RecalcCarBestRunsWithNewRun(conn, rules, *in.held, entrant, added, in.course, &f, error,
                                         whole ? &known : nullptr))
            return false;
        if (!std::isnan(f.total)) {
            s.figures = f;
            s.figuresWritten = true;
        }
        return true;
    }
    return recalcCarFigures(conn, rules, multi, in, in.course, s, error);
}

} // namespace

bool SaveCombTimesRun(DbConnection &conn, const DeskEvent &ev, const RunInput &in, RunSaved *out, QString *error)
{
    const ScoringRules &rules = ev.rules;
    const RunMark &t = in.mark;
    // A clean run needs its time: penalty counts on no time are refused.
    if (t.status == StatClean && t.raw.isNone())
        return failRow(error, QStringLiteral("Not a time: +") + QString::number(t.cones)
                                  + (t.gates > 0 ? u'+' + QString::number(t.gates) : QString()));

    RunSaved s = scoredMark(rules, t);
    QString correctedText = correctedRowText(rules, s);

    const bool multi = ev.eventType() == 9;
    const db::HeldEntrant *entrant = heldEntrantOf(in);
    ownRun(conn, rules, multi, in, entrant, s, &correctedText);

    db::RunStore runs(conn);
    qint64 id = 0;
    if (!findRunRow(runs, in, &id, error))
        return false;

    if (id > 0) {
        if (!rewriteRun(runs, id, multi, in, s, correctedText, error) || !recalcCarFigures(conn, rules, multi, in, in.course, s, error))
            return false;
        *out = s;
        return true;
    }

    if (!insertRun(conn, runs, rules, multi, in, entrant, s, correctedText, error))
        return false;
    *out = s;
    return true;
}

PenaltyReading ReadPenaltyCell(const DeskEvent &ev, const QString &penalty, RunTime time)
{
    PenaltyReading p;
    const QString word = penalty.trimmed().toUpper();
    const bool gates = ev.rules.gatesCounted();
    const bool multi = ev.eventType() == 9;
    // The time with its counts; a row without a time and without counts
    // holds no run yet.
    auto timed = [&](int cones, int gateCount) {
        RunMark m;
        m.status = time.isNone() && cones == 0 && gateCount == 0 ? StatNoRun : StatClean;
        m.raw = time;
        m.cones = cones;
        m.gates = gateCount;
        return m;
    };
    auto statusOnly = [](int status, bool rerunWord = false) {
        RunMark m;
        m.status = status;
        m.rerunWord = rerunWord;
        return m;
    };
    if (word == QLatin1String("DNF")) {
        if (multi) {
            p.mark = timed(0, 0);
            p.laneTimesDropped = true;
            p.penaltyText = QStringLiteral("DNF");
        } else {
            p.mark = statusOnly(StatDnf);
            if (ev.rules.showDnfTimes)
                p.mark.raw = time;
        }
    } else if (word == QLatin1String("RRN") || word == QLatin1String("RL")) {
        p.mark = statusOnly(StatRerun, word == QLatin1String("RRN"));
    } else if (!multi && (word == QLatin1String("DSQ") || word == QLatin1String("DNS"))) {
        // Stored with their status, never as a clean time.
        p.mark = statusOnly(word == QLatin1String("DSQ") ? StatDsq : StatDns);
    } else {
        int cones = 0, gateCount = 0;
        if (word == QLatin1String("NST")) {
            cones = 9;
        } else if (penalty.contains(u'+')) {
            if (gates) {
                const QStringList parts = penalty.split(u'+');
                if (parts.size() >= 2)
                    cones = int(ValWhole(parts[1]));
                if (parts.size() >= 3)
                    gateCount = int(ValWhole(parts[2]));
            } else {
                cones = int(ValWhole(penalty));
            }
        }
        if (gates && (cones < 0 || gateCount < 0)) {
            p.refused = true;
            return p;
        }
        p.mark = timed(cones, gates ? gateCount : 0);
        if (multi && !gates) {
            p.laneTimesDropped = true;
            p.penaltyText = penalty;
        }
    }
    return p;
}

RunSaved ScoreRunMark(const ScoringRules &rules, const RunMark &mark)
{
    return scoredMark(rules, mark);
}

RunNotice InsertedRunNotice(const QString &classDes, const QString &number, const QString &timeStamp,
                            const RunSaved &saved, bool eventType1)
{
    RunNotice notice;
    notice.classDes = classDes;
    notice.number = number;
    notice.course = 1;
    notice.run = 1;
    // A run without a time: 0, as notices write it.
    const RunTime raw = RunTime::fromMs(saved.mark.raw.ms());
    notice.raw = raw;
    notice.status = saved.mark.status;
    notice.cones = saved.coneField;
    notice.corrected = NoticeBest(saved.corrected);
    notice.c1Best = NoticeBestOf(raw);
    notice.c2Best = std::nullopt;
    notice.hasC3Best = eventType1;
    notice.total = NoticeBest(saved.corrected);
    notice.timeStamp = timeStamp;
    notice.memberId = saved.memberId;
    return notice;
}

RowRun RunFromFinishRow(const DeskEvent &ev, bool showPreRunNum, const FinishRow &row, RunInput *in,
                        QString *message, int runsBefore)
{
    const int run = row.runNumber.value_or(0);
    if (run < 1)
        return RowRun::Nothing;
    const int course = row.course.value_or(0);
    const QString penalty = row.penalty;
    const QString car = row.number;
    const QString cls = row.classDes;
    if (row.time.isNone() && showPreRunNum)
        return RowRun::Nothing;
    const int allowed = ev.runsAllowed();
    if (allowed > 0 && (runsBefore >= 0 ? runsBefore + 1 : run) > allowed + 1) {
        if (message)
            *message = cls.trimmed() + QStringLiteral(" ") + car.trimmed()
                       + QStringLiteral(" has all runs.  Reject from Finish List and Audit (Time Ignored)");
        return RowRun::AllRunsUsed;
    }

    RunInput r;
    r.car = car;
    r.classDes = cls;
    r.timeStamp = row.timeStamp;
    r.course = course;
    r.runNumber = run;
    r.runId = row.runId;
    if (row.rt.time.hasTime())
        r.rt = row.rt.time.seconds();
    if (row.sixtyFt.time.hasTime())
        r.sixtyFt = row.sixtyFt.time.seconds();

    const PenaltyReading p = ReadPenaltyCell(ev, penalty, row.time);
    if (p.refused)
        return RowRun::Nothing;
    r.mark = p.mark;
    if (p.laneTimesDropped) {
        r.rt.reset();
        r.sixtyFt.reset();
        r.penaltyText = p.penaltyText;
    }
    *in = r;
    return RowRun::Store;
}

namespace {

// A void run's time counts for nothing (the desk keeps it only on its row).
RunValues runValues(qint64 rawMs, int status, int cone)
{
    status &= 15;
    return RunValues{status == StatClean ? rawMs : 0, status, cone};
}
RunValues runValues(double raw, int status, int cone)
{
    return runValues(qRound64(raw * 1000), status, cone);
}

// The values a row's run is stored with; false when the row stores no run.
bool runValuesOfRow(const DeskEvent &ev, const FinishRow &row, RunValues *out)
{
    RunInput in;
    if (RunFromFinishRow(ev, false, row, &in) != RowRun::Store)
        return false;
    if (in.mark.status == StatClean && in.mark.raw.isNone())
        return false;
    const RunSaved s = scoredMark(ev.rules, in.mark);
    *out = runValues(s.mark.raw.ms(), s.mark.status, s.coneField);
    return true;
}

bool sameKey(const FinishRecord &a, const FinishRecord &b)
{
    return a.number == b.number && a.classDes == b.classDes && a.timeStamp == b.timeStamp
           && a.runNumber == b.runNumber;
}

} // namespace

RowRunState CheckRowRun(DbConnection &conn, const DeskEvent &ev, const FinishRow &row, db::RunRecord *stored,
                        QString *error)
{
    if (!row.synced || !sameKey(*row.synced, row))
        return RowRunState::NotChecked;
    FinishRow shown = row;
    static_cast<FinishRecord &>(shown) = *row.synced;
    RunValues expected;
    if (!runValuesOfRow(ev, shown, &expected))
        return RowRunState::NotChecked;
    db::RunStore runs(conn);
    qint64 id = row.runId;
    if (id <= 0) {
        std::vector<std::pair<qint64, int>> atStamp;
        if (!runs.runsAtTimeStamp(shown.timeStamp, shown.number, shown.classDes, &atStamp, error))
            return RowRunState::NotChecked;
        for (const auto &[runId, runNumber] : atStamp) {
            if (id == 0 && (atStamp.size() == 1 || runNumber == shown.runNumber.value_or(0)))
                id = runId;
        }
        if (id == 0)
            return RowRunState::NotChecked;
    }
    bool found = false;
    if (!runs.read(id, stored, &found, error))
        return RowRunState::NotChecked;
    if (!found)
        return RowRunState::Removed;
    const RunValues now = runValues(stored->time, stored->status, stored->cone);
    return now == expected ? RowRunState::AsShown : RowRunState::Changed;
}

void ShowStoredRun(const DeskEvent &ev, const db::RunRecord &run, FinishRow &row)
{
    if (run.time > 0)
        row.time = RunTime::fromMs(qRound64(run.time * 1000));
    const int status = run.status & 15;
    if (status != StatClean) {
        row.penalty = StatusWord(ev.rules, status);
    } else if (ev.eventType() == 9) {
        // Multi-course penalty codes stay as the row holds them.
    } else if (run.cone <= 0) {
        row.penalty.clear();
    } else if (ev.rules.gatesCounted() && run.cone > 99) {
        row.penalty = QStringLiteral("+%1c +%2g").arg(run.cone % 100).arg(run.cone / 100);
    } else {
        row.penalty = QLatin1Char('+') + QString::number(run.cone);
    }
}

bool RemoveRunFromCombTimesTable(DbConnection &conn, const DeskEvent &ev, const QString &car,
                                 const QString &classDes, int runNumber, int course, const QString &timeStamp,
                                 qint64 runId, QString *error)
{
    if (runNumber <= 0)
        return true;
    db::RunStore runs(conn);
    int removed = 0;
    const bool ok = runId > 0 ? runs.remove(runId, error, &removed)
                              : runs.removeByKey(classDes, car, timeStamp, runNumber, error, &removed);
    if (!ok)
        return false;
    if (removed == 0)
        return true;
    return RecalcCarBestRuns(conn, ev.rules, classDes, car, course, nullptr, error);
}

} // namespace vm
