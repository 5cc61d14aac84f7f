#pragma once
// The course a stored run counts and shows on: the one course rule of every
// reader of CT_CourseNum (scoring, pages, reports, exports, standings), in
// the data layer so that the stores use it as well as the scoring.

#include "core/scoredtime.h"

#include <QString>

#include <optional>

class QVariant;

namespace vm::db {

// A run stored without a course (CT_CourseNum 0, NULL or blank: events
// written before the desk stored the course of every run, and times dragged
// onto a car) is a course-1 run, for the scoring and for every page alike.
inline int EffectiveCourse(int stored)
{
    return stored < 1 ? 1 : stored;
}
int EffectiveCourse(const QVariant &stored);
// The same rule over CT_CourseNum of `alias` ("t." or ""), for a statement:
// compare it with a bound course number.
inline QString EffectiveCourseSql(const QString &alias = QString())
{
    const QString stored = QStringLiteral("(") + alias + QStringLiteral("CT_CourseNum + 0)");
    return QStringLiteral("(CASE WHEN ") + stored + QStringLiteral(" >= 1 THEN ") + stored
           + QStringLiteral(" ELSE 1 END)");
}
// The condition "on course 1" over CT_CourseNum of `alias`, for a statement.
inline QString CourseOneCondition(const QString &alias = QString())
{
    return EffectiveCourseSql(alias) + QStringLiteral(" = 1");
}

// A two-lane car's best of one lane as read from its Driver row
// (DR_BestCourse1 left, DR_BestCourse2 right): the lane rule of the scoring
// writes them on every stored run and every recompute, and every page ranks
// two-lane cars by them. A row never computed (empty or 0) has no run on
// the lane: 10000, as the lane rule counts a lane without runs.
double StoredLaneBest(const QVariant &stored);
inline double StoredLaneBest(double stored)
{
    return stored > 0 ? stored : StoredBest(ScoredTime());
}
// The same best as a value: none for a row never computed.
std::optional<double> LaneBestOf(const QVariant &stored);
// What a lane best counts in the sums the pages rank two-lane cars by: its
// stored figure; 10000 for none.
inline double LaneFigure(std::optional<double> best)
{
    return StoredLaneBest(best.value_or(0));
}

} // namespace vm::db
