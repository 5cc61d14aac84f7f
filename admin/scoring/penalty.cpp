#include "scoring/penalty.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "scoring/bests.h"
#include "scoring/correctedtime.h"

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
    QString sql = QStringLiteral("SELECT CT_Time, CT_Stat, CT_Penalty FROM CombTimes WHERE CT_CourseNum = ? AND CT_Stat = 1"
                                 " AND NOT (CT_ClassDes = ? AND CT_DR_Number = ?)");
    QVariantList binds = {test, owner.classDes, owner.carNumber};
    if (!owner.memberId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (CT_MemberID IS NULL OR CT_MemberID <> ?)");
        binds << owner.memberId;
    }
    const SqlResult r = ExecuteSql(conn, sql, binds);
    std::vector<OtherRun> out;
    out.reserve(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        const QString pen = r.value(i, 2).toString().trimmed();
        out.push_back({r.value(i, 0).toDouble(), r.value(i, 1).toInt() == 1, pen.isEmpty(), isVoidingCode(pen)});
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
    const QString rest = penalty.mid(plus + 1).trimmed();
    if (rest.isEmpty())
        return PenaltyKind::None;
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (!ok)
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
        return raw + cones * ToMs(rules.conePenalty);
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

bool UpdateMultiCourseCalcPenalties(DbConnection &conn, const ScoringRules &rules, int course, QString *error)
{
    const SqlResult runs = ExecuteSql(
        conn,
        QStringLiteral("SELECT CT_ID, CT_ClassDes, CT_DR_Number, CT_MemberID, CT_Time, CT_Penalty FROM CombTimes"
                       " WHERE CT_CourseNum = ? AND CT_Penalty IS NOT NULL ORDER BY CT_ID"),
        {course});
    if (!runs.ok()) {
        if (error)
            *error = runs.error;
        return false;
    }
    QSet<QString> seen;
    std::vector<std::pair<QString, QString>> cars;
    for (size_t i = 0; i < runs.size(); ++i) {
        const PenaltyOwner owner{runs.value(i, 3).toString(), runs.value(i, 1).toString(),
                                 runs.value(i, 2).toString()};
        QString pen = runs.value(i, 5).toString();
        const double t = GetMultiCourseCorrectedTime(conn, rules, owner, runs.value(i, 4).toDouble(), pen, course);
        if (!pen.isEmpty() && !pen.startsWith(QLatin1Char('+')))
            pen.prepend(QLatin1Char('+'));
        const SqlResult u = ExecuteSql(
            conn, QStringLiteral("UPDATE CombTimes SET CT_Penalty = ?, CT_CorrectedTime = ? WHERE CT_ID = ?"),
            {pen, FormatTime00(t), runs.value(i, 0)});
        if (!u.ok()) {
            if (error)
                *error = u.error;
            return false;
        }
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
