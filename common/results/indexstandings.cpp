#include "indexstandings.h"
#include "core/textutil.h"

#include "core/numformat.h"
#include "db/stores/event/varname.h"
#include "results/classranking.h"
#include "texthelpers.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace vm::standings {

namespace {

int eventRunsPerCourse(DbConnection &conn)
{
    bool found = false;
    const int runs = db::ReadRunsPerCourse(conn, &found);
    return found ? runs : 4;
}

int currentRound(DbConnection &conn, int runsPerCourse)
{
    return int(ValWhole(GetCurrentKnockOutRound(conn, runsPerCourse)));
}

std::vector<IndexResult> queryResults(DbConnection &conn, int compType, const QString &heat, int round, int runsPerCourse,
                                      bool live, QString *error, bool *ok)
{
    db::IndexQuery q;
    q.compType = compType;
    q.heat = heat;
    q.excludeTrailingL = live;
    if (compType == 2)
        q.runNumbers = RoundRunNumbers(round > 0 ? round : currentRound(conn, runsPerCourse), eventRunsPerCourse(conn));
    std::vector<db::IndexCandidateRow> rows;
    *ok = db::ReadIndexCandidates(conn, q, &rows, error);
    return *ok ? BuildIndexResults(rows) : std::vector<IndexResult>();
}
} // namespace

const char *const kIndexListHeading = "Pos  Nbr Class Name              Best   Index    Zdx    Margin Heat Pos/Heat ";

QString KnockOutRoundFromValue(const QString &fieldValue, int runsPerCourse)
{
    if (fieldValue.isEmpty())
        return QString();
    const qint64 v = ValWhole(fieldValue);
    return QString::number(v < runsPerCourse ? v : v - runsPerCourse);
}

QList<int> RoundRunNumbers(int round, int runsPerCourse)
{
    if (round == 1)
        return {5, 6};
    return {runsPerCourse + round + 1};
}

QString RoundRunNumbersText(int round, int runsPerCourse)
{
    QStringList parts;
    for (int n : RoundRunNumbers(round, runsPerCourse))
        parts << QString::number(n);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

int TransferCount(const QString &method, double numTransfer, int compType, int round)
{
    const int n = int(RoundToInteger(numTransfer));
    if (method == QLatin1String("ZDX"))
        return 1;
    if (method == QLatin1String("NUMBER")) {
        if (compType == 2) {
            switch (round) {
            case 1:
                return 16;
            case 2:
                return 10;
            case 3:
                return 4;
            default:
                return 0;
            }
        }
        return compType == 1 || compType == 3 ? n : 0;
    }
    if (method == QLatin1String("DIFF"))
        return n;
    return 0;
}

std::vector<IndexResult> BuildIndexResults(const std::vector<db::IndexCandidateRow> &rows)
{
    std::vector<IndexResult> out;
    out.reserve(rows.size());
    for (const db::IndexCandidateRow &r : rows) {
        IndexResult x;
        x.runHeat = r.runHeat;
        x.memberNo = r.memberNo;
        x.number = r.number;
        x.classDes = r.classDes;
        x.lastName = r.lastName;
        x.firstName = r.firstName;
        if (r.bestTime != 0)
            x.bestCorrectedTime = r.bestTime;
        x.realIndex = r.realIndexKnown ? r.realIndex : 0;
        // Without an index (no row for the index class) there is no index
        // time: such a qualifier ranks with those without a time. A best of
        // the no-time figure itself has none either.
        if (x.bestCorrectedTime && *x.bestCorrectedTime != kNoZdxTime && r.realIndexKnown)
            x.zdxTime = *x.bestCorrectedTime * x.realIndex;
        out.push_back(x);
    }
    // Equal index times keep their order; no time (999) is behind every time.
    out = InRankedOrder(std::move(out), [](const IndexResult &r) {
        RankEntry e;
        e.time = ZdxFigure(r);
        return e;
    });
    auto rounded = [](double v) { return Val(FormatNumber(v, QStringLiteral("000.000"))); };
    if (out.empty())
        return out;
    const double leader = rounded(ZdxFigure(out.front()));
    const double runnerUp = out.size() > 1 ? rounded(ZdxFigure(out[1])) : leader;
    for (size_t i = 0; i < out.size(); ++i) {
        const double margin = i == 0 ? leader - runnerUp : rounded(ZdxFigure(out[i])) - leader;
        out[i].zdxDiff = Val(FormatNumber(margin, QStringLiteral("00.000")));
    }
    return out;
}

QString IndexTimeText(std::optional<double> t, const QString &format)
{
    if (!t || *t >= kNoZdxTime)
        return QStringLiteral("No Time");
    const QString text = FormatNumber(*t, QStringLiteral("00.000"));
    return format.isEmpty() ? text : FormatText(text, format);
}

std::vector<IndexResult> SortByMargin(std::vector<IndexResult> results)
{
    return InRankedOrder(std::move(results), [](const IndexResult &r) {
        RankEntry e;
        e.time = r.zdxDiff;
        return e;
    });
}

QString BuildIndexListText(const std::vector<IndexResult> &results)
{
    if (results.empty())
        return QString();
    QString text = QLatin1String(kIndexListHeading) + kCrLf;
    QMap<qint64, int> heatCount;
    int place = 1;
    for (const IndexResult &r : results) {
        const int inHeat = ++heatCount[ValWhole(r.runHeat)];
        QString line = PadLeft(QString::number(place), 3) + QStringLiteral(". ") + CarNumberField(r.number, 3) + QLatin1Char(' ')
            + PadRight(r.classDes, 5) + QLatin1Char(' ') + PadRight(r.firstName + QLatin1Char(' ') + r.lastName, 15)
            + QLatin1Char(' ');
        line += IndexTimeText(r.bestCorrectedTime, QStringLiteral("@@@@@@@"));
        line += QStringLiteral("  ") + FormatNumber(r.realIndex, QStringLiteral("0.000")) + QStringLiteral("  ");
        line += IndexTimeText(r.zdxTime, QStringLiteral("@@@@@@@"));
        line += QLatin1Char(' ') + PadLeft(FormatNumber(r.zdxDiff, QStringLiteral("0.000")), 7) + QStringLiteral("  ")
            + r.runHeat + QStringLiteral("    ") + FormatText(QString::number(inHeat), QStringLiteral("@@"));
        text += line + kCrLf;
        ++place;
    }
    return text;
}

QString GetCurrentHeat(DbConnection &conn)
{
    return QString::number(ValWhole(GetVarName(conn, QStringLiteral("CurrentHeat"))));
}

QString GetCurrentKnockOutRound(DbConnection &conn, int runsPerCourse)
{
    return KnockOutRoundFromValue(GetVarName(conn, QStringLiteral("CurrentKnockOutRound")), runsPerCourse);
}

QString GetRoundRunNumbers(DbConnection &conn, int round, int runsPerCourse)
{
    const int r = round > 0 ? round : currentRound(conn, runsPerCourse);
    return RoundRunNumbersText(r, eventRunsPerCourse(conn));
}

int GetTransferCount(DbConnection &conn, int compType, int round, QString *error)
{
    db::CompTypeRow row;
    if (!db::ReadCompTypeRow(conn, compType, &row, error))
        return 0;
    if (compType == 2 && round <= 0) {
        const QString v = GetVarName(conn, QStringLiteral("CurrentKnockOutRound"));
        if (!v.isEmpty())
            round = int(ValWhole(v));
    }
    return TransferCount(row.method, row.numTransfer, compType, round);
}

std::vector<IndexResult> BuildHeatIndexList(DbConnection &conn, int compType, int runsPerCourse, QString *error)
{
    bool ok = false;
    return SortByMargin(queryResults(conn, compType, QString(), 0, runsPerCourse, false, error, &ok));
}

std::vector<IndexResult> LiveHeatIndexList(DbConnection &conn, int compType, int *round, int *heat, int runsPerCourse,
                                           QString *error)
{
    db::CompTypeRow row;
    if (!db::ReadCompTypeRow(conn, compType, &row, error) || !row.found)
        return {};
    bool ok = false;
    const int currentHeat = int(ValWhole(GetCurrentHeat(conn)));
    int candidates = 0;
    if (compType == 2) {
        if (*round <= 0) {
            const QString v = GetVarName(conn, QStringLiteral("CurrentKnockOutRound"));
            if (!v.isEmpty())
                *round = int(ValWhole(v));
        }
        if (*heat <= 0)
            *heat = currentHeat;
        db::IndexQuery q;
        q.compType = 2;
        q.heat = QString::number(*heat);
        q.runNumbers = RoundRunNumbers(*round > 0 ? *round : currentRound(conn, runsPerCourse), eventRunsPerCourse(conn));
        std::vector<db::IndexCandidateRow> rows;
        if (!db::ReadIndexCandidates(conn, q, &rows, error))
            return {};
        QSet<QString> members;
        for (const db::IndexCandidateRow &r : rows) {
            if (!r.classDes.startsWith(QLatin1Char('J'), Qt::CaseInsensitive))
                members.insert(r.memberNo.toUpper());
        }
        candidates = int(members.size());
    }
    if (row.method == QLatin1String("ZDX") || row.method == QLatin1String("DIFF"))
        return SortByMargin(queryResults(conn, compType, QString(), 0, runsPerCourse, true, error, &ok));
    if (row.method != QLatin1String("NUMBER"))
        return {};

    int count = int(RoundToInteger(row.numTransfer));
    int listRound = 0;
    int listHeat = 0;
    if (compType == 2) {
        count = qMax(16, RoundUp(candidates * 0.66));
        listRound = *round > 0 ? *round : 0;
        listHeat = *round > 0 ? *heat : currentHeat;
    } else if (compType == 1) {
        listHeat = *heat > 0 ? *heat : 0;
    }
    // The heat whose quota is listed first.
    if (listRound < 1) {
        if (compType == 2 || listHeat < 1)
            listHeat = currentHeat;
    } else if (listHeat < 1) {
        listHeat = currentHeat;
    }
    bool heatsFound = false;
    int heats = db::ReadMaxRunHeat(conn, &heatsFound, error);
    if (!heatsFound)
        heats = 4;
    // Without heats every class runs in one.
    if (heats < 1)
        heats = 1;
    const int quota = count / heats;
    const std::vector<IndexResult> inHeat =
        queryResults(conn, compType, QString::number(listHeat), listRound, runsPerCourse, true, error, &ok);
    std::vector<IndexResult> transfer, rest;
    for (size_t i = 0; i < inHeat.size(); ++i)
        (int(i) < quota ? transfer : rest).push_back(inHeat[i]);
    std::vector<IndexResult> out = SortByMargin(transfer);
    const std::vector<IndexResult> after = SortByMargin(rest);
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

} // namespace vm::standings
