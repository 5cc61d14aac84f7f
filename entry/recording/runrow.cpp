#include "runrow.h"

#include "carentry.h"
#include "deskevent.h"
#include "finishlist.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "scoring/correctedtime.h"
#include "scoring/penalty.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vm {

namespace {

bool strictNumber(const QString &text, double *value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    *value = Val(text);
    return true;
}

bool strictCount(const QString &text, int *value)
{
    if (text.trimmed().isEmpty()) {
        *value = 0;
        return true;
    }
    double v = 0;
    if (!strictNumber(text, &v))
        return false;
    *value = int(RoundToInteger(v));
    return true;
}

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool given(const QString &text)
{
    return !text.isEmpty() && text != QLatin1String("---");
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

bool ParseRunTimeText(const QString &text, bool gatesCounted, RunTimeText *out, QString *error)
{
    RunTimeText t;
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
            if (!strictNumber(text.left(plus), &t.raw))
                return failWith(error, QStringLiteral("Not a time: ") + text);
        }
    } else {
        const QStringList parts = text.split(u'+');
        t.status = StatClean;
        if (!strictNumber(parts[0], &t.raw))
            return failWith(error, QStringLiteral("Not a time: ") + text);
        if (parts.size() > 1 && !strictCount(parts[1], &t.cones))
            return failWith(error, QStringLiteral("Not a cone count: ") + text);
        if (gatesCounted && parts.size() > 2 && !strictCount(parts[2], &t.gates))
            return failWith(error, QStringLiteral("Not a gate count: ") + text);
    }
    *out = t;
    return true;
}

bool SaveCombTimesRun(DbConnection &conn, const DeskEvent &ev, const RunInput &in, RunSaved *out, QString *error)
{
    const ScoringRules &rules = ev.rules;
    const bool gates = rules.gatesCounted();
    RunTimeText t;
    if (!ParseRunTimeText(in.timeText, gates, &t, error))
        return false;

    RunSaved s;
    s.raw = t.raw;
    s.status = t.status;
    if (t.rerunWord) {
        s.correctedText = QStringLiteral("RRN");
        s.corrected = kVoidTime;
    } else if (t.raw == 0) {
        // No time: a clean status would score 0.000, so it is a DNF; every
        // other status keeps its own word.
        if (s.status == StatClean)
            s.status = StatDnf;
        s.correctedText = statusText(s.status);
        s.corrected = DetermineTime(rules, 0, 0, s.status);
    } else if (t.status == StatDnf) {
        s.correctedText = QStringLiteral("DNF");
        s.corrected = kVoidTime;
    } else {
        s.coneField = gates ? t.cones + 100 * t.gates : t.cones;
        s.corrected = DetermineTime(rules, t.raw, s.coneField, StatClean);
        s.correctedText = DeskRunRowText(rules, t.raw, s.coneField, StatClean);
    }

    const bool multi = ev.eventType() == 9;
    s.memberId = GetDriverMemberNo(conn, in.car, in.classDes, nullptr, &s.driverFound);
    if (multi) {
        const PenaltyOwner owner{s.memberId, in.classDes, in.car};
        s.corrected = GetMultiCourseCorrectedTime(conn, rules, owner, t.raw, in.penaltyText, in.course);
        s.correctedText = FormatNumber(s.corrected, QStringLiteral("00.000"));
    }

    // Which row: the row's own run, else the run key (a second run of the
    // car in the same second is told apart by its run number).
    qint64 id = 0;
    if (in.runId > 0) {
        const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT CT_ID FROM CombTimes WHERE CT_ID = ?"), {in.runId});
        if (!r.ok())
            return failWith(error, r.error);
        id = r.scalar(0).toLongLong();
    } else if (!in.newRun) {
        const SqlResult r = ExecuteSql(conn,
                                       QStringLiteral("SELECT CT_ID, CT_RunNumber FROM CombTimes WHERE CT_TimeStamp = ?"
                                                      " AND CT_DR_Number = ? AND CT_ClassDes = ? ORDER BY CT_ID"),
                                       {in.timeStamp, in.car, in.classDes});
        if (!r.ok())
            return failWith(error, r.error);
        for (size_t i = 0; i < r.size() && id == 0; ++i) {
            if (r.size() == 1 || in.runNumber <= 0 || r.value(i, 1).toInt() == in.runNumber)
                id = r.value(i, 0).toLongLong();
        }
    }

    // Multi-course events re-rate the course's penalised runs first; the
    // car's own figures are then refreshed in every event type.
    auto recalc = [&](int course) -> bool {
        QString err;
        if (multi && !UpdateMultiCourseCalcPenalties(conn, rules, in.course, &err))
            return failWith(error, err);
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
    };

    if (id > 0) {
        QStringList sets;
        QVariantList vals;
        if (in.runNumber > 0) {
            sets << QStringLiteral("CT_RunNumber = ?");
            vals << in.runNumber;
        }
        if (in.course > 0) {
            sets << QStringLiteral("CT_CourseNum = ?");
            vals << in.course;
        }
        sets << QStringLiteral("CT_Cone = ?") << QStringLiteral("CT_Stat = ?") << QStringLiteral("CT_Time = ?");
        vals << s.coneField << s.status << s.raw;
        if (multi) {
            QString pen = in.penaltyText;
            if (!pen.isEmpty() && !pen.startsWith(u'+'))
                pen.prepend(u'+');
            sets << QStringLiteral("CT_Penalty = ?");
            vals << pen;
        }
        sets << QStringLiteral("CT_CorrectedTime = ?");
        vals << s.correctedText << id;
        const SqlResult u = ExecuteSql(
            conn, QStringLiteral("UPDATE CombTimes SET ") + sets.join(u',') + QStringLiteral(" WHERE CT_ID = ?"), vals);
        if (!u.ok())
            return failWith(error, u.error);
        s.runId = id;
        if (!recalc(in.course))
            return false;
        *out = s;
        return true;
    }

    // A new run row.
    double c1Best = 0, total = 0;
    if (t.raw == 0) {
        c1Best = total = s.corrected;
    } else {
        c1Best = t.raw + t.cones * rules.conePenalty;
        total = c1Best + (gates ? t.gates * rules.gatePenalty : 0.0);
        if (!gates && !t.rerunWord) {
            if (s.status == StatDnf) {
                s.correctedText = QStringLiteral("DNF");
                s.corrected = kVoidTime;
            } else {
                s.corrected = c1Best;
                s.correctedText = DeskRunRowText(rules, t.raw, s.coneField, StatClean);
            }
        }
    }
    QStringList cols{QStringLiteral("CT_DR_Number"), QStringLiteral("CT_ClassDes"), QStringLiteral("CT_MemberID"),
                     QStringLiteral("CT_C1_Best"),   QStringLiteral("CT_Time"),     QStringLiteral("CT_Cone"),
                     QStringLiteral("CT_Stat")};
    QVariantList vals{in.car, in.classDes, s.memberId, c1Best, s.raw, s.coneField, s.status};
    if (given(in.rt)) {
        cols << QStringLiteral("CT_RT");
        vals << Val(in.rt);
    }
    if (given(in.sixtyFt)) {
        cols << QStringLiteral("CT_60FT");
        vals << Val(in.sixtyFt);
    }
    cols << QStringLiteral("CT_TimeStamp") << QStringLiteral("CT_CourseNum") << QStringLiteral("CT_RunNumber")
         << QStringLiteral("CT_Total");
    vals << in.timeStamp << in.course << in.runNumber << total;
    if (multi && !in.penaltyText.isEmpty()) {
        cols << QStringLiteral("CT_Penalty");
        vals << in.penaltyText;
    }
    cols << QStringLiteral("CT_CorrectedTime");
    vals << s.correctedText;
    QString marks = QStringLiteral("?");
    for (int i = 1; i < cols.size(); ++i)
        marks += QStringLiteral(",?");
    const SqlResult ins = ExecuteSql(conn,
                                     QStringLiteral("INSERT INTO CombTimes (") + cols.join(u',')
                                         + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"),
                                     vals);
    if (!ins.ok())
        return failWith(error, ins.error);
    s.runId = ins.lastInsertId.toLongLong();
    s.inserted = true;
    if (s.runId <= 0)
        return failWith(error, QStringLiteral("The database gave no id for the new run"));
    const SqlResult ord =
        ExecuteSql(conn, QStringLiteral("UPDATE CombTimes SET CT_ORDER = ? WHERE CT_ID = ?"), {s.runId, s.runId});
    if (!ord.ok())
        return failWith(error, ord.error);
    if (!recalc(in.course))
        return false;
    *out = s;
    return true;
}

RowRun RunFromFinishRow(const DeskEvent &ev, bool showPreRunNum, const FinishRow &row, RunInput *in,
                        QString *message)
{
    using namespace FinishColumn;
    const int run = int(ValWhole(row[RunNum]));
    if (run < 1)
        return RowRun::Nothing;
    const int course = int(ValWhole(row[Course]));
    const QString penalty = row[Penalty];
    const QString car = row[Num];
    const QString cls = row[Class];
    const QString time = row[Time];
    if (time.trimmed().isEmpty() && showPreRunNum)
        return RowRun::Nothing;
    const int allowed = ev.runsAllowed();
    if (allowed > 0 && run > allowed + 1) {
        if (message)
            *message = cls.trimmed() + QStringLiteral(" ") + car.trimmed()
                       + QStringLiteral(" has all runs.  Reject from Finish List and Audit (Time Ignored)");
        return RowRun::AllRunsUsed;
    }

    RunInput r;
    r.car = car;
    r.classDes = cls;
    r.timeStamp = row[TimeStamp];
    r.course = course;
    r.runNumber = run;
    r.runId = row.runId;
    r.rt = row[RT];
    r.sixtyFt = row[SixtyFt];

    const QString word = penalty.trimmed().toUpper();
    const bool gates = ev.rules.gatesCounted();
    const bool multi = ev.eventType() == 9;
    const QString t = time;
    if (word == QLatin1String("DNF")) {
        if (multi) {
            r.timeText = t;
            r.rt.clear();
            r.sixtyFt.clear();
            r.penaltyText = QStringLiteral("DNF");
        } else {
            r.timeText = ev.rules.showDnfTimes ? t + QStringLiteral("+DNF") : QStringLiteral("DNF");
        }
    } else if (word == QLatin1String("RRN") || word == QLatin1String("RL")) {
        r.timeText = word;
    } else if (!multi && (word == QLatin1String("DSQ") || word == QLatin1String("DNS"))) {
        // Stored with their status, never as a clean time.
        r.timeText = word;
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
        if (gates) {
            if (cones < 0 || gateCount < 0)
                return RowRun::Nothing;
            if (cones == 0 && gateCount == 0)
                r.timeText = t;
            else if (gateCount == 0)
                r.timeText = t + u'+' + QString::number(cones);
            else
                r.timeText = t + u'+' + QString::number(cones) + u'+' + QString::number(gateCount);
        } else {
            r.timeText = cones == 0 ? t : t + u'+' + QString::number(cones);
        }
        if (multi && !gates) {
            r.rt.clear();
            r.sixtyFt.clear();
            r.penaltyText = penalty;
        }
    }
    *in = r;
    return RowRun::Store;
}

bool RemoveRunFromCombTimesTable(DbConnection &conn, const DeskEvent &ev, const QString &car,
                                 const QString &classDes, int runNumber, int course, const QString &timeStamp,
                                 qint64 runId, QString *error)
{
    if (runNumber <= 0)
        return true;
    SqlResult d;
    if (runId > 0) {
        d = ExecuteSql(conn, QStringLiteral("DELETE FROM CombTimes WHERE CT_ID = ?"), {runId});
    } else {
        d = ExecuteSql(conn,
                       QStringLiteral("DELETE FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                      " AND CT_TimeStamp = ? AND CT_RunNumber = ?"),
                       {classDes, car, timeStamp, runNumber});
    }
    if (!d.ok())
        return failWith(error, d.error);
    if (d.rowsAffected == 0)
        return true;
    return RecalcCarBestRuns(conn, ev.rules, classDes, car, course, nullptr, error);
}

} // namespace vm
