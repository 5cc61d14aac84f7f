#include "results/penalty.h"

#include "core/numformat.h"
#include "db/stores/runs/runstore.h"
#include "results/bests.h"
#include "results/correctedtime.h"

#include <QSet>
#include <algorithm>

namespace vm {

namespace {

bool isVoidingCode(const QString &code)
{
    static const QStringList codes = {QStringLiteral("WD"),  QStringLiteral("DNS"), QStringLiteral("DNF"),
                                      QStringLiteral("FTH"), QStringLiteral("COG"), QStringLiteral("REV")};
    QString c = code;
    if (c.startsWith(QLatin1Char('+')))
        c.remove(0, 1);
    return codes.contains(c);
}

bool isNoTime(double t) { return t <= 0 || t == 999.999 || t == 999.99; }

struct OtherRun {
    double time;
    bool clean;
    bool unpenalised;
    bool voiding;
};

std::vector<OtherRun> othersOnTest(DbConnection &conn, int test, const PenaltyOwner &owner)
{
    std::vector<RunRecord> runs;
    db::RunStore(conn).cleanRunsOfOthers(test, owner.classDes, owner.carNumber, owner.memberId, &runs);
    std::vector<OtherRun> out;
    out.reserve(runs.size());
    for (const RunRecord &r : runs) {
        const QString pen = r.penalty.trimmed();
        out.push_back({r.time, r.status == 1, pen.isEmpty(), isVoidingCode(pen)});
    }
    return out;
}

} // namespace

PenaltyKind ClassifyPenalty(const QString &penalty, int *cones, int *fieldSeconds)
{
    if (penalty.isEmpty())
        return PenaltyKind::None;
    QString code = penalty;
    if (code.startsWith(QLatin1Char('+')))
        code.remove(0, 1);
    if (code == QLatin1String("G") || code == QLatin1String("X"))
        return PenaltyKind::AddFive;
    if (code == QLatin1String("DNS")) {
        if (fieldSeconds)
            *fieldSeconds = 10;
        return PenaltyKind::Field;
    }
    if (isVoidingCode(code)) {
        if (fieldSeconds)
            *fieldSeconds = 5;
        return PenaltyKind::Field;
    }
    const int plus = penalty.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return PenaltyKind::None;
    // The count after the first "+" is a 16-bit whole number; a "+" with
    // nothing after it, or anything else, cannot be read.
    const QString rest = penalty.mid(plus + 1).trimmed();
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        return PenaltyKind::Bad;
    if (n <= 0)
        return PenaltyKind::None;
    if (cones)
        *cones = n;
    return PenaltyKind::Cones;
}

qint64 PenaltyTimeMs(const ScoringRules &rules, double rawTime, const QString &penalty,
                     const PenaltyReference &ref, bool *ok)
{
    if (ok)
        *ok = true;
    int cones = 0, seconds = 0;
    const qint64 raw = ToMs(rawTime);
    switch (ClassifyPenalty(penalty, &cones, &seconds)) {
    case PenaltyKind::None:
        return raw;
    case PenaltyKind::AddFive:
        return raw + 5000;
    case PenaltyKind::Cones:
        return PenaltySum(raw, cones, ToMs(rules.conePenalty));
    case PenaltyKind::Field:
        return std::min(ToMs(ref.slowest) + seconds * 1000, 2 * ToMs(ref.fastest));
    case PenaltyKind::Bad:
        break;
    }
    if (ok)
        *ok = false;
    return raw;
}

double SlowestCleanTimeOfOthers(DbConnection &conn, int test, const PenaltyOwner &owner)
{
    double best = 0;
    for (const OtherRun &r : othersOnTest(conn, test, owner)) {
        if (r.clean && !r.voiding && !isNoTime(r.time) && r.time > best)
            best = r.time;
    }
    return best > 0 ? best : 999.999;
}

double FastestCleanTimeOfOthers(DbConnection &conn, int test, const PenaltyOwner &owner)
{
    double best = 999.0;
    for (const OtherRun &r : othersOnTest(conn, test, owner)) {
        if (r.clean && r.unpenalised && !isNoTime(r.time) && r.time < best)
            best = r.time;
    }
    return best;
}

double ComputePenaltyTime(DbConnection &conn, const ScoringRules &rules, const PenaltyOwner &owner,
                          double rawTime, const QString &penalty, int test, bool *ok)
{
    PenaltyReference ref;
    if (ClassifyPenalty(penalty) == PenaltyKind::Field) {
        ref.slowest = SlowestCleanTimeOfOthers(conn, test, owner);
        ref.fastest = FastestCleanTimeOfOthers(conn, test, owner);
    }
    return FromMs(PenaltyTimeMs(rules, rawTime, penalty, ref, ok));
}

double GetMultiCourseCorrectedTime(DbConnection &conn, const ScoringRules &rules, const PenaltyOwner &owner,
                                   double rawTime, const QString &penalty, int course)
{
    return ComputePenaltyTime(conn, rules, owner, rawTime, penalty, course, nullptr);
}

namespace
{

// One penalised run rated again against the test's field: its corrected time
// as "00.000" and its code with a leading "+".
bool UpdateMultiCourseRun(db::RunStore &store, DbConnection &conn, const ScoringRules &rules, const RunRecord &run,
                          int course, QString *error)
{
    const PenaltyOwner owner{run.memberId, run.classDes, run.carNumber};
    QString pen = run.penalty;
    const double t = GetMultiCourseCorrectedTime(conn, rules, owner, run.time, pen, course);
    if (!pen.isEmpty() && !pen.startsWith(QLatin1Char('+')))
        pen.prepend(QLatin1Char('+'));
    return store.setPenalty(run.id, pen, FormatTime00(t), error);
}

} // namespace

bool UpdateMultiCourseCalcPenalties(DbConnection &conn, const ScoringRules &rules, int course, QString *error)
{
    db::RunStore store(conn);
    std::vector<RunRecord> runs;
    if (!store.penalisedRuns(course, &runs, error))
        return false;
    QSet<QString> seen;
    std::vector<std::pair<QString, QString>> cars;
    for (const RunRecord &run : runs) {
        if (!UpdateMultiCourseRun(store, conn, rules, run, course, error))
            return false;
        const PenaltyOwner owner{run.memberId, run.classDes, run.carNumber};
        const QString key = owner.classDes.toUpper() + QChar(0x1f) + owner.carNumber.toUpper();
        if (!seen.contains(key)) {
            seen.insert(key);
            cars.emplace_back(owner.classDes, owner.carNumber);
        }
    }
    // Every re-rated car gets its total again, whichever tests it has run.
    for (const auto &car : cars) {
        if (!UpdateEntrantTotals(conn, rules, car.first, car.second, error))
            return false;
    }
    return true;
}

} // namespace vm
