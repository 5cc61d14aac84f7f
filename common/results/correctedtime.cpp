#include "results/correctedtime.h"

#include "core/numformat.h"
#include "db/stores/event/eventrowstore.h"

#include <cmath>

namespace vm {

int DefaultFamilyOf(int eventType)
{
    switch (eventType) {
    case 1: case 2: case 5: case 6: case 9:
        return eventType;
    default:
        return 0;
    }
}

qint64 ToMs(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double x = seconds * 1000.0;
    const double frac = x - std::floor(x);
    if (std::fabs(frac - 0.5) < 1e-6)
        return std::llround(RoundHalfAwayFromZero(seconds, 3) * 1000.0);
    return std::llround(x);
}

bool ReadScoringRules(DbConnection &conn, ScoringRules *rules, QString *error, int familyOverride)
{
    db::EventScoringValues v;
    if (!db::EventRowStore(conn).scoringValues(&v, error))
        return false;
    ScoringRules out;
    auto num = [](const std::optional<QString> &text, double fallback) { return text ? Val(*text) : fallback; };
    out.eventType = int(num(v.eventType, 0));
    out.family = familyOverride >= 0 ? familyOverride : DefaultFamilyOf(out.eventType);
    out.style = int(num(v.style, 0));
    out.numCourses = int(num(v.numCourses, 1));
    out.runsPerCourse = int(num(v.runsPerCourse, 0));
    out.conePenalty = num(v.conePenalty, 2.0);
    out.gatePenalty = num(v.gatePenalty, 10.0);
    out.showMissedGates = num(v.showMissedGates, 0) > 0;
    out.showDnfTimes = num(v.showDnfTimes, 0) > 0;
    *rules = out;
    return true;
}

ConeCount SplitConeField(const ScoringRules &rules, int coneField)
{
    ConeCount c;
    if (coneField <= 0)
        return c;
    if (rules.gatesCounted() && coneField >= 100) {
        c.gates = coneField / 100;
        c.cones = coneField % 100;
    } else {
        c.cones = coneField;
    }
    return c;
}

qint64 PenalisedTimeMs(const ScoringRules &rules, double time, int coneField)
{
    const ConeCount c = SplitConeField(rules, coneField);
    return PenaltySum(ToMs(time), c.cones, c.gates, ToMs(rules.conePenalty), ToMs(rules.gatePenalty));
}

qint64 CorrectedTimeMs(const ScoringRules &rules, double time, int coneField, int status)
{
    switch (status & 15) {
    case StatClean:
        return PenalisedTimeMs(rules, time, coneField);
    case StatDns:
        return kDnsMs;
    default:
        return kVoidMs;
    }
}

double ComputeCorrectedTime(const ScoringRules &rules, double time, int coneField, int status)
{
    return FromMs(CorrectedTimeMs(rules, time, coneField, status));
}

double DetermineTime(const ScoringRules &rules, double time, int coneField, int status)
{
    return FromMs(CorrectedTimeMs(rules, time, coneField, status));
}

QString StatusWord(const ScoringRules &rules, int status)
{
    switch (status) {
    case StatDnf: return QStringLiteral("DNF");
    case StatDsq: return QStringLiteral("DSQ");
    case StatRerun: return rules.family == 1 ? QStringLiteral("RL") : QStringLiteral("RRN");
    case StatDns: return QStringLiteral("DNS");
    default: return QString();
    }
}

QString ConeSuffix(const ScoringRules &rules, int coneField, SuffixForm form)
{
    if (coneField <= 0)
        return QString();
    if (form == SuffixForm::Plus)
        return QLatin1Char('+') + QString::number(coneField);
    const ConeCount c = SplitConeField(rules, coneField);
    if (c.gates == 0)
        return QStringLiteral("(%1)").arg(c.cones);
    switch (form) {
    case SuffixForm::GatesFirst: return QStringLiteral("(%1,%2)").arg(c.gates).arg(c.cones);
    case SuffixForm::ConesFirst: return QStringLiteral("(%1,%2)").arg(c.cones).arg(c.gates);
    default: return QStringLiteral("(%1c%2g)").arg(c.cones).arg(c.gates);
    }
}

QString FormatTime00(double seconds) { return FormatNumber(seconds, QStringLiteral("#00.000")).trimmed(); }
QString FormatTimeEdit(double seconds) { return FormatNumber(seconds, QStringLiteral("###0.000")).trimmed(); }

QString RecomputedRunText(const ScoringRules &rules, double time, int coneField, int status, bool deskForm)
{
    if (coneField < 1) {
        if (status == StatRerun && deskForm)
            return QStringLiteral("RRN");
        const QString word = StatusWord(rules, status);
        if (!word.isEmpty())
            return word;
    }
    // The leading number is always the run's corrected time, so a void run
    // with cones still reads as a sentinel and never as a valid time.
    const double v = ComputeCorrectedTime(rules, time, coneField, status);
    return FormatTime00(v) + ConeSuffix(rules, coneField, SuffixForm::GatesFirst);
}

QString DeskRunRowText(const ScoringRules &rules, double time, int coneField, int status)
{
    if ((status & 15) != StatClean || time <= 0)
        return QStringLiteral("DNF");
    const double corrected = ComputeCorrectedTime(rules, time, coneField, status);
    if (rules.family == 1) {
        // The two-lane desk's form: the time "00.000" when clean, else the
        // corrected time as plain decimal text with "(" cones ")" or
        // "(" cones "," off-courses ")".
        if (coneField <= 0)
            return FormatNumber(corrected, QStringLiteral("00.000"));
        return NumberText(corrected) + ConeSuffix(rules, coneField, SuffixForm::ConesFirst);
    }
    return FormatTime00(corrected) + ConeSuffix(rules, coneField, SuffixForm::DeskLetters);
}

} // namespace vm
