// Fills a class page's data from the live results store.
#include "liveload.h"
#include "liverank.h"

#include "core/customerrules.h"
#include "db/stores/readmodels/liveresultsstore.h"

#include <utility>

namespace vm::live {

namespace {

// The store's rows are taken apart as they are handed over: their texts
// move into the page's rows, nothing is copied.
LiveRun toRun(db::LiveResultRun &&r)
{
    LiveRun run;
    run.course = r.course;
    run.order = r.order;
    run.runNumber = r.runNumber;
    run.time = std::move(r.time);
    run.stat = std::move(r.stat);
    run.cone = std::move(r.cone);
    run.memberId = std::move(r.memberId);
    run.penalty = std::move(r.penalty);
    run.correctedTime = std::move(r.correctedTime);
    return run;
}

LiveClassRow toRow(db::LiveResultRow &&r)
{
    LiveClassRow d;
    d.memberNo = std::move(r.memberNo);
    d.classDes = std::move(r.classDes);
    d.number = std::move(r.number);
    d.name = std::move(r.name);
    d.lastName = std::move(r.lastName);
    d.carYear = std::move(r.carYear);
    d.carMake = std::move(r.carMake);
    d.carModel = std::move(r.carModel);
    d.manuf1 = std::move(r.manuf1);
    d.checkIn = std::move(r.checkIn);
    d.classInxDes = std::move(r.classInxDes);
    d.dsq = std::move(r.dsq);
    d.city = std::move(r.city);
    d.state = std::move(r.state);
    d.sponsor = std::move(r.sponsor);
    d.bestCombTime = r.bestCombTime;
    d.realZdxIdx = r.realZdxIdx;
    d.actualClassTime = r.actualClassTime;
    d.runs.reserve(r.runs.size());
    for (db::LiveResultRun &run : r.runs)
        d.runs.push_back(toRun(std::move(run)));
    return d;
}

// What each page form shows beyond the class list and the tyre makers.
db::LiveFactsWanted factsOf(ClassPageForm form)
{
    const bool w3 = form == ClassPageForm::W3;
    const bool withTemplate = form == ClassPageForm::TableTemplate || form == ClassPageForm::W3Template;
    db::LiveFactsWanted w;
    w.runCounts = w3 || withTemplate;
    w.courses = w3;
    w.eventCounts = withTemplate;
    return w;
}

} // namespace

bool LoadLiveClassData(DbConnection &conn, const LiveSettings &s, const QString &classDes, LiveClassData *out,
                       QString *error, const QString &mode)
{
    db::LiveResultsQuery q;
    q.classDes = classDes;
    q.layout = s.layout;
    q.dayOneOnly = s.dayOneOnly;
    q.prefix = customer::IsFarholtChair(s.eventChair);
    std::vector<db::LiveResultRow> rows;
    int count = 0;
    if (!ReadRankedLiveClassResults(conn, q, &rows, &count, error))
        return false;
    db::LiveClassFacts facts;
    if (!db::ReadLiveClassFacts(conn, classDes, factsOf(ClassPageFormOf(s, mode)), &facts, error))
        return false;
    LiveClassData data;
    data.classDes = classDes;
    // The Norvale title: the class name, or the designation without one.
    if (customer::IsNorvaleChair(s.eventChair))
        data.title = facts.classFound && !facts.className.isEmpty() ? facts.className : classDes;
    data.driverCount = count;
    data.rows.reserve(rows.size());
    for (db::LiveResultRow &r : rows)
        data.rows.push_back(toRow(std::move(r)));
    data.classIndex = facts.classIndex;
    data.hasStatusColumn = facts.hasStatusColumn;
    data.classStatus = facts.classStatus;
    data.classSize = facts.classSize;
    data.tireMakers = facts.tireMakers;
    data.maxRunsOfAnyMember = facts.maxRunsOfAnyMember;
    data.highestCourse = facts.highestCourse;
    data.courseNames = facts.courseNames;
    data.classCounts = facts.classCounts;
    data.classNames = facts.classNames;
    data.classScoring = facts.classScoring;
    data.totalRegistered = facts.totalRegistered;
    data.withTimes = facts.withTimes;
    *out = std::move(data);
    return true;
}

} // namespace vm::live
