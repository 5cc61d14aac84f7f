#include "results/positions.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "results/classranking.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classindexstore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/readmodels/resultsstore.h"
#include "db/stores/runs/runstore.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>

namespace vm {

namespace {

double round3(double v) { return RoundHalfAwayFromZero(v, 3); }
bool timed(double value) { return ToMs(value) < kVoidMs; }

// Sort key in thousandths of a millisecond: exact for every total written
// with three decimals and any index factor, whatever float noise the product
// carries.
qint64 sortKey(const ClassEntry &e)
{
    const double key = double(ToMs(e.total)) * e.index * 1000.0;
    return std::llround(key) * (e.dsq ? 10000 : 1);
}

struct ClassInfo {
    bool present = false;
    int scoring = 0;
    bool hasIndex = false;
    double index = 0;
    QString designation;
};

QString classKey(const QString &designation) { return designation.trimmed().toUpper(); }

struct EntrantRow {
    ClassEntry entry;
    QString classInx;
    bool classNull = false;
    int row = 0;
};

bool readClasses(DbConnection &conn, QHash<QString, ClassInfo> *out, QString *error)
{
    std::vector<db::ClassScoringRow> rows;
    if (!db::ResultsStore(conn).classes(&rows, error))
        return false;
    for (const db::ClassScoringRow &row : rows) {
        ClassInfo c;
        c.present = true;
        c.designation = row.designation;
        c.scoring = row.scoring;
        c.hasIndex = row.index.has_value();
        c.index = row.index.value_or(0);
        out->insert(classKey(c.designation), c); // the last row read wins
    }
    return true;
}

bool readEntrants(DbConnection &conn, std::vector<EntrantRow> *out, QString *error)
{
    std::vector<db::EntrantResultRow> rows;
    if (!db::ResultsStore(conn).entrants(&rows, error))
        return false;
    out->reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const db::EntrantResultRow &r = rows[i];
        EntrantRow e;
        e.row = int(i);
        e.classNull = r.classDes.isNull() || r.classDes.trimmed().isEmpty();
        e.entry.classDes = r.classDes;
        e.entry.carNumber = r.carNumber;
        e.entry.memberId = r.memberId;
        e.entry.hasTotal = r.total.has_value();
        e.entry.total = r.total.value_or(0);
        e.entry.dsq = r.dsq == -1;
        e.entry.name = r.name;
        e.entry.lastName = r.lastName;
        e.classInx = r.indexClassDes;
        out->push_back(std::move(e));
    }
    return true;
}

// Best clean raw time per entrant and course (course 0 counts as course 1):
// a run of status 2, 3, 4 or 8, without a time, or with missed gates is left
// out.
using BestRaw = QHash<QString, std::pair<double, double>>;

void foldBestRaw(BestRaw &best, const QString &key, int course, double t)
{
    if (course < 1)
        course = 1;
    if (course > 2)
        return;
    auto &b = best[key];
    if (b.first == 0 && b.second == 0)
        b = {kNoTime, kNoTime};
    double &slot = course == 1 ? b.first : b.second;
    if (t < slot)
        slot = t;
}

bool readBestRaw(DbConnection &conn, BestRaw *out, QString *error)
{
    std::vector<db::RunStore::BestRaw> rows;
    if (!db::RunStore(conn).bestRawTimes(&rows, error))
        return false;
    for (const db::RunStore::BestRaw &r : rows)
        foldBestRaw(*out, EntrantKey(r.classDes, r.carNumber), r.course, r.time);
    return true;
}

// The best clean raw times of one entrant from the runs already read, as
// readBestRaw reads them; only a class leader's are needed.
std::pair<double, double> bestRawOf(const EventRuns &runs, const QString &classDes, const QString &carNumber)
{
    const int at = runs.find(classDes, carNumber);
    if (at < 0)
        return {kNoTime, kNoTime};
    BestRaw one;
    const QString key = EntrantKey(classDes, carNumber);
    for (const RunRecord &r : runs.entrants[size_t(at)].runs) {
        if (CountsForBestRaw(r))
            foldBestRaw(one, key, r.effectiveCourse(), r.time);
    }
    return one.value(key, {kNoTime, kNoTime});
}

QStringList tourListMembers(const QString &path)
{
    QStringList out;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() == 2)
            out << fields.at(0).trimmed();
    }
    return out;
}

struct ClassResult {
    QString designation;
    bool present = false;
    double combinedBest = kNoTime;
};

// The whole pass on entrants already read. Fills each entry's results, the
// class records and the members to mark; false with the message shown when an
// indexed entrant has no index (classes ranked before it keep their results).
// bestRawOfLeader: the best clean raw times (course 1, course 2) of a class
// leader.
bool rankAll(const ScoringRules &rules, const FinishOptions &options, std::vector<EntrantRow> &rows,
             const QHash<QString, ClassInfo> &classes,
             const std::function<std::pair<double, double>(const ClassEntry &)> &bestRawOfLeader,
             std::vector<ClassResult> *classResults, QStringList *tourMembers, std::vector<int> *ranked)
{
    std::map<QString, std::vector<int>> byClass; // ordered by designation
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].classNull)
            byClass[classKey(rows[i].entry.classDes)].push_back(int(i));
    }
    const QStringList nationals =
        options.tourChallenge && options.onlyInclude1st ? tourListMembers(options.tourChallengeList) : QStringList();
    for (const auto &[key, members] : byClass) {
        const ClassInfo info = classes.value(key);
        if (options.progress)
            options.progress(rows[size_t(members.front())].entry.classDes.trimmed());
        std::vector<ClassEntry> entries;
        entries.reserve(members.size());
        for (int m : members) {
            ClassEntry e = rows[size_t(m)].entry;
            if (info.scoring != 0) {
                const ClassInfo inx = classes.value(classKey(rows[size_t(m)].classInx));
                e.hasIndex = inx.present && inx.hasIndex && inx.index > 0;
                e.index = inx.index;
            }
            entries.push_back(e);
        }
        const ClassRanking ranking = RankClass(info.scoring, entries);
        if (ranking.missingIndex >= 0) {
            const ClassEntry &e = entries[size_t(ranking.missingIndex)];
            showMessage(e.name + QLatin1Char(' ') + e.lastName + QStringLiteral(" (") + e.carNumber.trimmed()
                        + QLatin1Char(' ') + e.classDes.trimmed() + QStringLiteral(") ")
                        + QStringLiteral("does not have an index defined.") + QStringLiteral("\r\n")
                        + QStringLiteral("Please define an index and re-run the Grid report."));
            return false;
        }
        for (size_t j = 0; j < members.size(); ++j) {
            rows[size_t(members[j])].entry = entries[j];
            ranked->push_back(members[j]);
        }
        ClassResult cr;
        cr.designation = info.present ? info.designation : rows[size_t(members.front())].entry.classDes;
        cr.present = info.present;
        if (ranking.leader >= 0) {
            const ClassEntry &leader = entries[size_t(ranking.leader)];
            const auto b = bestRawOfLeader(leader);
            const double b1 = b.first == 0 && b.second == 0 ? kNoTime : b.first;
            const double b2 = b.first == 0 && b.second == 0 ? kNoTime : b.second;
            if (info.scoring == 0 || info.scoring == 1) {
                double combined = FromMs(ToMs(b1) + ToMs(b2));
                if (rules.style == 0 && rules.eventType == 1)
                    combined = options.tourChallenge ? b2 : b1;
                if (info.scoring == 1)
                    combined = round3(combined * leader.index);
                cr.combinedBest = combined;
            }
            if (options.tourChallenge && options.onlyInclude1st)
                tourMembers->push_back(leader.memberId.trimmed().isEmpty() ? QString() : leader.memberId);
        }
        if (options.tourChallenge && options.onlyInclude1st) {
            for (const ClassEntry &e : entries) {
                if (e.finPos >= 2 && e.finPos < 10000 && !e.memberId.trimmed().isEmpty()
                    && nationals.contains(e.memberId.trimmed()))
                    tourMembers->push_back(e.memberId);
            }
        }
        classResults->push_back(cr);
    }
    return true;
}

// The class records: every class's bests, size and best car cleared, but
// the combined best of each class the pass ranked, each row written once.
bool ResetClassBests(db::ResultsStore &results, const std::vector<ClassResult> &classResults, QString *error)
{
    std::vector<std::pair<QString, double>> combined;
    combined.reserve(classResults.size());
    for (const ClassResult &c : classResults) {
        if (c.present)
            combined.emplace_back(c.designation.trimmed(), c.combinedBest);
    }
    return results.setClassFigures(combined, error);
}

// Writes the results of a pass. withFigures: the bests and totals are written
// in the same statement (ScoreEvent).
bool writeResults(DbConnection &conn, const ScoringRules &rules, const std::vector<EntrantRow> &rows,
                  const std::vector<EntrantFigures> *figures, const std::vector<ClassResult> &classResults,
                  const QStringList &tourMembers, QString *error)
{
    db::ResultsStore results(conn);
    auto place = [](const ClassEntry &e) {
        return db::EntrantPlace{e.classDes, e.carNumber, e.finPos, e.margin, e.points};
    };
    if (!figures) {
        if (!results.resetPlaces(error))
            return false;
        for (const EntrantRow &r : rows) {
            const ClassEntry &e = r.entry;
            if (e.finPos == 10000 && e.margin == 0 && e.points == 0)
                continue;
            if (!results.setPlace(place(e), error))
                return false;
        }
    } else {
        for (size_t i = 0; i < rows.size(); ++i) {
            const EntrantFigures &f = (*figures)[i];
            if (!results.setFiguresAndPlace(place(rows[i].entry), f.total, rules.family != 9, f.course1, f.course2,
                                            error))
                return false;
        }
    }
    db::DriverStore drivers(conn);
    for (const QString &member : tourMembers) {
        if (!member.trimmed().isEmpty() && !drivers.setTourChallengeOfMember(member, 1, error))
            return false;
    }
    return ResetClassBests(results, classResults, error);
}

bool finishPass(DbConnection &conn, const ScoringRules &rules, const FinishOptions &options, bool withBests)
{
    QString error;
    std::vector<EntrantRow> rows;
    QHash<QString, ClassInfo> classes;
    BestRaw bestRaw;
    EventRuns runs;
    // Where the figures need no run kept, they are worked out while the
    // runs are read.
    const bool folded = withBests && FiguresFoldRunByRun(rules);
    EventFigures folds;
    std::vector<EntrantFigures> figures;
    bool read = readClasses(conn, &classes, &error) && readEntrants(conn, &rows, &error);
    if (read && withBests) {
        read = folded ? ReadEventFigures(conn, rules, &folds, &error) : ReadEventRuns(conn, &runs, &error);
        if (read) {
            figures.reserve(rows.size());
            for (EntrantRow &r : rows) {
                figures.push_back(folded ? folds.figures(rules, r.entry.classDes, r.entry.carNumber)
                                         : FiguresOf(rules, runs, r.entry.classDes, r.entry.carNumber));
                r.entry.hasTotal = true;
                r.entry.total = figures.back().total;
            }
        }
    } else if (read) {
        read = readBestRaw(conn, &bestRaw, &error);
    }
    if (!read) {
        showMessage(QStringLiteral("Error updating finishing pos'ns, ") + error);
        if (options.progress)
            options.progress(QString());
        return false;
    }
    std::vector<ClassResult> classResults;
    QStringList tourMembers;
    std::vector<int> ranked;
    const auto bestRawOfLeader = [&](const ClassEntry &leader) {
        if (folded)
            return folds.bestRaw(leader.classDes, leader.carNumber);
        if (withBests)
            return bestRawOf(runs, leader.classDes, leader.carNumber);
        return bestRaw.value(EntrantKey(leader.classDes, leader.carNumber), {kNoTime, kNoTime});
    };
    const bool complete =
        rankAll(rules, options, rows, classes, bestRawOfLeader, &classResults, &tourMembers, &ranked);
    if (!complete) {
        // Keep what the classes ranked before the failure got; nothing else.
        std::vector<EntrantRow> done;
        for (int i : ranked)
            done.push_back(rows[size_t(i)]);
        RunInTransaction(conn, [&] {
            db::ResultsStore results(conn);
            for (const EntrantRow &r : done) {
                const ClassEntry &e = r.entry;
                if (!results.setPlace({e.classDes, e.carNumber, e.finPos, e.margin, e.points}))
                    return false;
            }
            return true;
        });
        return false;
    }
    // The results are written as one unit, run again whole when another PC
    // holds the rows.
    const TxResult tx = RunInTransaction(conn, [&] {
        return writeResults(conn, rules, rows, withBests ? &figures : nullptr, classResults, tourMembers, &error);
    });
    if (!tx.committed()) {
        error = tx.describe(error);
        showMessage(QStringLiteral("Error updating finishing pos'ns, ") + error);
        if (options.progress)
            options.progress(QString());
        return false;
    }
    if (options.progress)
        options.progress(QString());
    return true;
}

} // namespace

int PointsForPlace(int place)
{
    static const int table[] = {20, 16, 13, 11, 9, 7, 6, 5, 4, 3, 2};
    if (place < 1 || place >= 10000)
        return 0;
    return place <= 11 ? table[place - 1] : 1;
}

void ApplyMarginsAndPoints(int scoring, std::vector<ClassEntry> &entries, double L0, double R0)
{
    std::vector<ClassEntry *> byPos;
    for (ClassEntry &e : entries) {
        e.margin = 0;
        e.points = 0;
        if (e.finPos >= 1 && e.finPos < 10000)
            byPos.push_back(&e);
    }
    byPos = InRankedOrder(std::move(byPos), [](const ClassEntry *e) {
        RankEntry r;
        r.time = e->finPos;
        return r;
    });
    const bool leaderTimed = timed(L0);
    const bool runnerUpTimed = timed(R0);
    double L = 0;
    if (scoring == 1 && leaderTimed && !byPos.empty())
        L = round3(byPos.front()->total * byPos.front()->index);
    for (ClassEntry *e : byPos) {
        if (!e->hasTotal)
            continue; // no total: no margin, no points
        // Points go by place whenever the class has a leader value, a car
        // without a valid time included.
        if (L0 > 0)
            e->points = PointsForPlace(e->finPos);
        // A total without a valid time is no time to measure a margin by.
        if (!timed(e->total))
            continue;
        if (e->finPos == 1) {
            if (leaderTimed && runnerUpTimed) {
                if (scoring == 1) {
                    const ClassEntry *ru = byPos.size() > 1 ? byPos[1] : nullptr;
                    if (ru && ru->index > 0)
                        e->margin = -round3(L / ru->index - ru->total);
                } else {
                    e->margin = FromMs(ToMs(R0) - ToMs(L0));
                }
            }
        } else if (leaderTimed) {
            if (scoring == 0)
                e->margin = FromMs(ToMs(L0) - ToMs(e->total));
            else if (scoring == 1 && e->index > 0)
                e->margin = round3(L / e->index - e->total);
        }
    }
}

ClassRanking RankClass(int scoring, std::vector<ClassEntry> &entries)
{
    ClassRanking out;
    std::vector<int> eligible;
    for (size_t i = 0; i < entries.size(); ++i) {
        ClassEntry &e = entries[i];
        e.finPos = 10000;
        e.margin = 0;
        e.points = 0;
        if (scoring == 0)
            e.index = 1.0;
        if (!e.hasTotal || e.total <= 0)
            continue;
        if (scoring != 0 && !e.hasIndex) {
            out.missingIndex = int(i);
            return out;
        }
        eligible.push_back(int(i));
    }
    std::vector<RankEntry> keyed;
    keyed.reserve(eligible.size());
    for (int i : eligible) {
        RankEntry r;
        r.time = double(sortKey(entries[size_t(i)]));
        SetCarTie(r, entries[size_t(i)].carNumber, CarNumberForm::Whole);
        keyed.push_back(r);
    }
    RankOptions options;
    options.textLess = NoCaseLess;
    const ClassOrder order = RankEntries(keyed, options);
    for (int k : order.order) {
        const int i = eligible[size_t(k)];
        ClassEntry &e = entries[size_t(i)];
        const int p = order.place[size_t(k)];
        e.finPos = p;
        const double value = scoring == 0 ? e.total : (scoring == 1 ? e.total * e.index : kNoTime);
        if (p == 1) {
            out.leader = i;
            out.leaderValue = value;
        } else if (p == 2) {
            out.runnerUpValue = value;
        }
    }
    ApplyMarginsAndPoints(scoring, entries, out.leaderValue, out.runnerUpValue);
    return out;
}

bool ComputeFinishPositions(DbConnection &conn, const ScoringRules &rules, const FinishOptions &options)
{
    return finishPass(conn, rules, options, false);
}

bool ScoreEvent(DbConnection &conn, const ScoringRules &rules, const FinishOptions &options)
{
    return finishPass(conn, rules, options, true);
}

double GetClassIndex(DbConnection &conn, const QString &classDes, bool *ok)
{
    std::vector<QVariant> values;
    const bool read = db::ClassIndexStore(conn).indexValues(classDes, &values);
    if (ok)
        *ok = read && (values.empty() || !values.back().isNull());
    if (values.empty())
        return 0;
    return values.back().toDouble();
}

bool ComputeWinMarginsAndPoints(DbConnection &conn, const QString &classDes, double leaderValue,
                                double runnerUpValue, int rowCount)
{
    Q_UNUSED(rowCount);
    if (classDes.trimmed().isEmpty())
        return true;
    int scoring = 0;
    if (!db::ClassIndexStore(conn).scoring(classDes.trimmed(), &scoring))
        return false;
    std::vector<db::ClassPlaceRow> places;
    if (!db::ResultsStore(conn).classPlaces(classDes.trimmed(), &places))
        return false;
    std::vector<ClassEntry> entries;
    for (const db::ClassPlaceRow &p : places) {
        ClassEntry e;
        e.classDes = classDes.trimmed();
        e.carNumber = p.carNumber;
        e.hasTotal = p.total.has_value();
        e.total = p.total.value_or(0);
        e.finPos = p.finPos.value_or(10000);
        if (scoring == 1 && e.hasTotal && e.finPos < 10000) {
            bool ok = false;
            e.index = GetClassIndex(conn, p.indexClassDes, &ok);
            if (!ok || e.index == 0)
                return false;
        }
        entries.push_back(e);
    }
    ApplyMarginsAndPoints(scoring, entries, leaderValue, runnerUpValue);
    return RunInTransaction(conn, [&] {
               db::ResultsStore results(conn);
               for (const ClassEntry &e : entries) {
                   if (!results.setMarginAndPoints({e.classDes, e.carNumber, e.finPos, e.margin, e.points}))
                       return false;
               }
               return true;
           })
        .committed();
}

} // namespace vm
