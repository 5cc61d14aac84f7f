#pragma once
// The run notice the announce benchmarks take in: car 8 of class C7 (entrant
// 7 of the standings bench event, member 100007), course 1, run 4, a clean
// 41.25.
#include "core/announcerecord.h"

#include <QString>

namespace vm::bench {

inline RunNotice BenchRunRecord()
{
    RunNotice rec;
    rec.classDes = QStringLiteral("C7");
    rec.number = QStringLiteral("8");
    rec.course = 1;
    rec.run = 4;
    rec.raw = NoticeTimeOf(41.25);
    rec.status = 1;
    rec.corrected = NoticeTimeOf(41.25);
    rec.timeStamp = QStringLiteral("06/01/2024 10:00:00");
    rec.memberId = QStringLiteral("100007");
    return rec;
}

} // namespace vm::bench
