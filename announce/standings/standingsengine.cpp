#include "standingsengine.h"

#include "db/connection.h"
#include "db/stores/readmodels/standingsstore.h"
#include "db/stores/event/varname.h"

namespace vm::standings {

bool LoadStandingsContext(DbConnection &eventConn, DbConnection *masterConn, const QString &customerName,
                          bool readOnly, StandingsContext *out, QString *error)
{
    db::StandingsEventRow row;
    bool found = false;
    if (!db::ReadStandingsEventRow(eventConn, &row, &found, error))
        return false;
    return LoadStandingsContext(eventConn, masterConn, found ? &row : nullptr, customerName, readOnly, out, error);
}

bool LoadStandingsContext(DbConnection &eventConn, DbConnection *masterConn, const db::StandingsEventRow *eventRow,
                          const QString &customerName, bool readOnly, StandingsContext *out, QString *)
{
    out->eventRow = eventRow != nullptr;
    out->event = eventRow ? AnnounceEventFromRow(*eventRow, customerName) : AnnounceEventWithoutRow(customerName);
    out->tireMakers = db::ReadTireMakers(masterConn ? *masterConn : eventConn);
    out->readOnly = readOnly;
    out->drStatus = db::HasDrStatusTable(eventConn);
    out->maxRunNumber = db::ReadMaxRunNumber(eventConn);
    return true;
}

bool ShowClassStandings(DbConnection &conn, StandingsContext &ctx, DisplayRequest req, ClassDisplay *out,
                        QString *error)
{
    const ClassSelection sel = SelectClass(req.kind, req.classText);
    if (ctx.event.family == 5)
        req.announceType = GetVarNameValue(conn, QStringLiteral("VmAnnounceType"));
    db::ClassStandingRead read;
    if (!db::ReadClassStanding(conn, sel.classText, sel.pattern, &read, error))
        return false;
    ctx.maxRunNumber = qMax(ctx.maxRunNumber, req.record.run);
    *out = BuildClassDisplay(ctx.event, read, req, ctx.tireMakers, ctx.maxRunNumber);
    if (ctx.readOnly || out->ranking.noStandings)
        return true;
    return db::SavePositions(conn, PositionRecords(out->standings), out->ranking.twoCourseView, error,
                             ctx.drStatus ? db::PositionTable::DrStatus : db::PositionTable::Driver);
}

bool ShowTwoCourseStandings(DbConnection &conn, const StandingsContext &ctx, const QString &classText,
                            bool rt60Links, TwoCourseView *out, QString *error)
{
    db::ClassStandingRead read;
    if (!db::ReadClassStanding(conn, classText, false, &read, error))
        return false;
    *out = BuildTwoCourseRows(ctx.event, read, classText, ctx.tireMakers, rt60Links);
    return true;
}

bool ShowOverallStandings(DbConnection &conn, const AnnounceEvent &ev, OverallView *out, bool *shown, QString *error)
{
    *shown = false;
    std::vector<db::OverallRow> rows;
    bool twoDays = false, anyRun = false;
    if (!db::BuildOverallQuery(conn, ev.twoLane(), &rows, &twoDays, &anyRun, error))
        return false;
    if (!anyRun)
        return true;
    *out = BuildOverallView(std::move(rows), twoDays);
    *shown = true;
    return true;
}

bool ClassTimesNeeded(DbConnection &conn, const AnnounceEvent &ev, const QString &classDes, const QString &memberNo,
                      double *toFirst, double *toMoveUp, QString *error)
{
    *toFirst = 0;
    *toMoveUp = 0;
    db::ClassStandingRead read;
    if (!db::ReadClassStanding(conn, classDes, false, &read, error))
        return false;
    bool oneDay = true;
    const std::vector<ClassZdxLine> s = OpenClassZdxStandings(read, classDes, ev.twoLane(), &oneDay);
    *toFirst = TimeToFirst(s, oneDay, memberNo);
    *toMoveUp = TimeToMoveUp(s, oneDay, memberNo);
    return true;
}

} // namespace vm::standings
