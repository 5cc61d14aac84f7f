#include "commentary.h"
#include "core/textutil.h"

#include "core/announcerecord.h"
#include "core/numformat.h"
#include "core/scoredtime.h"
#include "results/correctedtime.h"

#include <QtMath>

namespace vm::announcer {

using standings::AnnounceEvent;

namespace {

bool singleCourseTwoLane(const AnnounceEvent &ev)
{
    return ev.family == 1 && ev.style == 0;
}

// Cones and gates of the run's cone field.
void splitCones(const AnnounceEvent &ev, int field, int *cones, int *gates)
{
    if (ev.gatesCounted() && field >= 100) {
        *cones = field % 100;
        *gates = field / 100;
    } else {
        *cones = field;
        *gates = 0;
    }
}

// A difference of less than half a thousandth is no difference.
QString differenceText(const AnnounceEvent &ev, double diff)
{
    if (ev.family == 2 || qAbs(diff) < 0.0005)
        return QString();
    const QString size = FormatNumber(qAbs(diff), QStringLiteral("##0.000"));
    return diff > 0 ? QStringLiteral(" (Slower by ") + size + u')' : QStringLiteral(" (Improves by ") + size + u')';
}

bool validRun(const RunNotice &rec, const QString &resultText)
{
    return Val(resultText) >= 1 && rec.status != 2 && rec.status != 3 && rec.status != 4 && rec.status != 8;
}

} // namespace

QString AnnouncerOrdinal(int n)
{
    QString suffix = QStringLiteral("th");
    if (n >= 1 && n <= 93) {
        const int last = n % 10;
        const bool teen = n >= 11 && n <= 13;
        if (!teen && last == 1)
            suffix = QStringLiteral("st");
        else if (!teen && last == 2)
            suffix = QStringLiteral("nd");
        else if (!teen && last == 3)
            suffix = QStringLiteral("rd");
    }
    return QString::number(n) + suffix;
}

double RunCorrectedTime(const AnnounceEvent &ev, const RunNotice &rec)
{
    int cones = 0, gates = 0;
    splitCones(ev, rec.cones, &cones, &gates);
    return PenaltySum(rec.raw.seconds(), cones, gates, ev.conePenalty, ev.gatePenalty);
}

QString RunResultText(const AnnounceEvent &ev, const RunNotice &rec)
{
    const QString mask = QStringLiteral("#00.000");
    switch (rec.status) {
    case 0:
        return QStringLiteral("?0?");
    case 1: {
        if (rec.cones <= 0)
            return FormatNumber(PenaltySum(rec.raw.seconds(), rec.cones, ev.conePenalty), mask);
        const QString time = NoticeTimeText(rec.raw);
        if (ev.gatesCounted() && rec.cones >= 100) {
            const int cones = rec.cones % 100, gates = rec.cones / 100;
            return time + u'+' + QString::number(cones) + QStringLiteral("c+") + QString::number(gates)
                   + QStringLiteral("g=")
                   + FormatNumber(PenaltySum(rec.raw.seconds(), cones, gates, ev.conePenalty, ev.gatePenalty), mask);
        }
        return time + u'+' + QString::number(rec.cones) + u'='
               + FormatNumber(PenaltySum(rec.raw.seconds(), rec.cones, ev.conePenalty), mask);
    }
    case 2:
        return ev.showDnfTimes ? FormatNumber(PenaltySum(rec.raw.seconds(), rec.cones, ev.conePenalty), mask) + QStringLiteral("+DNF")
                               : QStringLiteral("DNF");
    case 3:
        return QStringLiteral("DSQ");
    case 4:
        return QStringLiteral("RL");
    case 5:
        return QStringLiteral("?5?");
    case 8:
        return QStringLiteral("DNS");
    default:
        return QStringLiteral("?e?");
    }
}

QString WeekendComparisonText(double corrected, const db::WeekendBests &weekend)
{
    // The smaller of the two (today's on a tie); without either, or with
    // one beyond any real run, the run is the weekend's best.
    std::optional<double> best = weekend.today;
    if (weekend.earlier && (!best || *weekend.earlier < *best))
        best = weekend.earlier;
    if (!best || *best > 999)
        return QStringLiteral(", Best run of weekend ");
    const double diff = corrected - *best;
    if (corrected > 999)
        return QStringLiteral(", No Improvement");
    const qint64 diffMs = qRound64(diff * 1000);
    if (diffMs == 0)
        return QStringLiteral(", Best run of weekend");
    const QString amount = FormatNumber(qAbs(diff), QStringLiteral("##0.000"));
    return diffMs > 0 ? QStringLiteral(", Slower than best of weekend by ") + amount
                      : QStringLiteral(", Improves over best of weekend by ") + amount;
}

QString ComparisonText(const AnnounceEvent &ev, const RunNotice &rec, const db::DriverStatus *status,
                       const QString &resultText, const db::WeekendBests *weekend)
{
    if (!status)
        return QString();
    const double corrected = RunCorrectedTime(ev, rec);
    if (rec.course == 1) {
        const double best1 = status->bestCourse1.value_or(0);
        if (best1 == 0)
            return QString();
        if (ev.family == 5 && weekend && weekend->present)
            return WeekendComparisonText(corrected, *weekend);
        if (best1 > 9999)
            return QStringLiteral(" (Improves over No Time)");
        if (!validRun(rec, resultText) || singleCourseTwoLane(ev))
            return QString();
        return differenceText(ev, corrected - best1);
    }
    if (rec.course == 2) {
        double best1 = status->bestCourse1.value_or(0);
        if (best1 == 0)
            best1 = NoticeBestSeconds(rec.c1Best);
        const double total = status->total.value_or(0);
        if (best1 == 0 || total == 0 || rec.run == 1)
            return QString();
        if (BestFromStored(status->bestCourse2.value_or(0)).mark() == ScoredTime::Mark::Void)
            return QStringLiteral(" (Improves over DNF)");
        if (total > 9999)
            return QStringLiteral(" (Improves over No Time)");
        if (!validRun(rec, resultText) || singleCourseTwoLane(ev))
            return QString();
        return differenceText(ev, corrected - (total - best1));
    }
    return QString();
}

QString NameLine(const AnnounceEvent &ev, const RunNotice &rec, const db::DriverStatus *status,
                 const QString &announceType)
{
    QString text;
    if (status)
        text = status->name + u' ' + status->lastName;
    text += QStringLiteral(" (") + rec.classDes.trimmed() + u' ' + rec.number.trimmed() + u')';
    if (!status)
        return text;
    if (status->currPos && status->runsCourse1 > 0 && (rec.course == 1 || rec.run != 1))
        text += QStringLiteral(" was in ") + AnnouncerOrdinal(*status->currPos) + QStringLiteral(". ");
    if (!singleCourseTwoLane(ev) && rec.course != 1 && status->posDay1) {
        const QString place = AnnouncerOrdinal(qAbs(*status->posDay1));
        if (ev.family == 5) {
            if (announceType != QLatin1String("LCQ"))
                text += QStringLiteral(" (was ") + place + QStringLiteral(" in the Ozm ShootOut)");
        } else {
            text += QStringLiteral(" (was ") + place + QStringLiteral(" on Day 1)");
        }
    }
    return text;
}

QString RunLine(const AnnounceEvent &ev, const RunNotice &rec, const db::DriverStatus *status,
                const db::WeekendBests *weekend)
{
    const QString result = RunResultText(ev, rec);
    return QStringLiteral("  with run #") + QString::number(rec.run) + QStringLiteral(" of ") + result
           + ComparisonText(ev, rec, status, result, weekend);
}

QString PositionLine(const RunNotice &rec, const db::DriverStatus *status, int previous, int now,
                     bool overall, const QString &classText)
{
    const bool hadCourseOneRuns = status && status->runsCourse1 > 0;
    QString text;
    if (now == previous) {
        if (overall)
            text = QStringLiteral("  is ");
        else if ((rec.course == 1 || rec.run != 1) && hadCourseOneRuns)
            text = QStringLiteral("  stays in ");
        else
            text = QStringLiteral("  moves to ");
    } else if (overall) {
        text = QStringLiteral("  is ");
    } else if (rec.run == 1) {
        text = QStringLiteral("  moves to ");
    } else {
        text = QStringLiteral("  moves from ") + AnnouncerOrdinal(previous) + QStringLiteral(" to ");
    }
    text += AnnouncerOrdinal(now);
    text += overall ? QStringLiteral(" Overall.")
                    : QStringLiteral(" in ") + (classText.isEmpty() ? rec.classDes.trimmed() : classText) + u'.';
    return text;
}

QString BuildGridCarText(const AnnounceEvent &ev, const db::DriverStatus *status, const GapLookups &gaps)
{
    if (!status)
        return QString();
    const db::DriverStatus &s = *status;
    const QString line1 = s.classDes.trimmed() + u' ' + s.number.trimmed() + QStringLiteral(" (") + s.name + u' '
                          + s.lastName + QStringLiteral(") ") + s.carYear + u' ' + s.carMake + u' ' + s.carModel
                          + u' ' + s.carColor;
    const int rpc = ev.runsPerCourse;
    const bool dayOneDone = s.runsCourse1 == rpc && s.runsCourse2 == 0;
    const double total = s.total.value_or(0);
    QString line2;
    if (!s.currPos) {
        line2 = QStringLiteral("  Has not run yet");
    } else if (dayOneDone) {
        if (ev.family != 2 && s.posDay1) {
            line2 = QStringLiteral("  (was ") + AnnouncerOrdinal(qAbs(*s.posDay1))
                    + (ev.family == 5 ? QStringLiteral(" in the Ozm Shootout)") : QStringLiteral(" on Day 1)"));
        }
    } else if (total < 999 && total != 0) {
        line2 = QStringLiteral("  Currently in ") + AnnouncerOrdinal(*s.currPos) + QStringLiteral(". ");
    } else {
        const int runs = s.runsCourse1 == rpc ? s.runsCourse2 : s.runsCourse1;
        line2 = runs >= 1 ? QStringLiteral("  Has no run time yet.") : QStringLiteral("  Has not run yet.");
    }
    const int position = s.currPos.value_or(0);
    const double storedToFirst = s.runToFirst.value_or(0);
    if (position != 1 && storedToFirst != -1 && singleCourseTwoLane(ev)) {
        // The car's course-1 best against the class's best total.
        const std::optional<std::pair<double, double>> gap =
            position > 1 && gaps.twoLaneGap ? gaps.twoLaneGap() : std::nullopt;
        if (gap) {
            const auto [bestTotal, ownBest] = *gap;
            line2 += ownBest >= 9999.997 ? QStringLiteral("  DNF'd Last Run")
                                         : QStringLiteral("  Needs ") + FormatNumber(bestTotal - ownBest, QStringLiteral("00.000"))
                                               + QStringLiteral(" to move into 1st. ");
        }
    } else if (position != 1 && storedToFirst != -1 && ev.family != 2) {
        double toFirst = storedToFirst;
        if (toFirst == 0 && gaps.toFirst)
            toFirst = gaps.toFirst();
        if (toFirst != 0 && position > 1
            && (dayOneDone ? gaps.courseTwoRuns && gaps.courseTwoRuns() : toFirst < 9999))
            line2 += QStringLiteral("  Needs ") + FormatNumber(toFirst, QStringLiteral("00.000"))
                     + QStringLiteral(" to move into 1st. ");
        double toNext = s.runToUp.value_or(0);
        if ((toNext == 0 || toNext >= 9999) && gaps.toMoveUp)
            toNext = gaps.toMoveUp();
        if (toNext > 0 && s.currPos && (position > 2 || storedToFirst != toNext) && !dayOneDone
            && toNext < 9999)
            line2 += QStringLiteral("  Needs ") + FormatNumber(toNext, QStringLiteral("00.000"))
                     + QStringLiteral(" to move into ") + AnnouncerOrdinal(position - 1);
    }
    return line1 + kCrLf + line2;
}

} // namespace vm::announcer
