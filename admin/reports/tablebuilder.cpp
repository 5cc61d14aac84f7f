#include "tablebuilder.h"

#include "core/numformat.h"
#include "core/textutil.h"
#include "db/stores/challenge/challengestore.h"
#include "results/ladder.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/readmodels/reportsourcestore.h"
#include "db/stores/reports/crrunsstore.h"
#include "db/stores/classes/classescolumns.h"
#include "db/stores/driver/drivercolumns.h"
#include "db/stores/reports/reportscolumns.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vm::reports {

namespace {

// A total or best at or above this is an entrant without a scored result.
constexpr double kNoResultMark = 9999.997;

QString orderField(const QString &word)
{
    if (word.compare(QLatin1String("class"), Qt::CaseInsensitive) == 0)
        return col::Driver::DR_ClassDes;
    if (word.compare(QLatin1String("number"), Qt::CaseInsensitive) == 0)
        return col::Driver::DR_Number;
    return word;
}

bool heatMatches(const ReportTable &t, const QStringList &row, QLatin1StringView field, int heat)
{
    if (heat <= 0)
        return true;
    const int i = t.fieldIndex(QLatin1String(field));
    bool ok = false;
    const double v = i >= 0 ? row.at(i).toDouble(&ok) : 0;
    return ok && int(v) == heat;
}

ReportTable tableOf(db::NamedRows &rows)
{
    ReportTable t;
    t.fields = rows.fields;
    t.rows.reserve(qsizetype(rows.rows.size()));
    for (QStringList &r : rows.rows)
        t.rows.append(std::move(r));
    return t;
}

// The Driver columns a layout reads, with those its made fields need.
QStringList neededColumns(const ReportLayout &layout)
{
    QStringList out{col::Driver::DR_Name,      col::Driver::DR_LName,     col::Driver::DR_Car_Year,
                    col::Driver::DR_Car_Make,  col::Driver::DR_Car_Model, col::Driver::DR_Car_Color,
                    col::Driver::DR_ClassDes,  QStringLiteral("DR_Fin_Pos")};
    for (const LayoutColumn &c : layout.columns)
        out << c.field;
    for (const QString &o : layout.order)
        out << orderField(o);
    if (!layout.group.isEmpty())
        out << layout.group;
    if (!layout.keepField.isEmpty())
        out << layout.keepField;
    return out;
}

class DriverRowsBuilder : public TableBuilder {
public:
    bool build(DbConnection &event, const ReportLayout &layout, const PrintRequest &request, ReportTable *out,
               QString *error) override
    {
        db::NamedRows rows;
        if (!db::ReportSourceStore(event).driverRows(neededColumns(layout), &rows, error))
            return false;
        ReportTable all = tableOf(rows);
        QSet<qint64> chosen;
        const bool filtered = !request.filter.isEmpty();
        if (filtered) {
            QVector<db::DriverKey> keys;
            if (!db::DriverStore(event).keysMatching(request.filter, &keys, error))
                return false;
            for (const db::DriverKey &k : keys)
                chosen.insert(k.id);
        }
        const int id = all.fieldIndex(col::Driver::DR_ID);
        const int first = all.fieldIndex(col::Driver::DR_Name);
        const int last = all.fieldIndex(col::Driver::DR_LName);
        const int car[] = {all.fieldIndex(col::Driver::DR_Car_Year), all.fieldIndex(col::Driver::DR_Car_Make),
                           all.fieldIndex(col::Driver::DR_Car_Model), all.fieldIndex(col::Driver::DR_Car_Color)};
        out->fields = all.fields;
        out->fields << QStringLiteral("DriverName") << QStringLiteral("Car");
        out->rows.clear();
        out->rows.reserve(all.rows.size());
        const bool heats = request.runHeat > 0 || request.workHeat > 0;
        const int classDes = all.fieldIndex(col::Driver::DR_ClassDes);
        const int finPos = all.fieldIndex(QStringLiteral("DR_Fin_Pos"));
        const int notInChallenge = all.fieldIndex(col::Classes::Class_Not_Runnning_Challenge);
        const QStringList ladies{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4")};
        auto qualifies = [&](const QStringList &row) {
            switch (request.qualifiers) {
            case PrintRequest::Qualifiers::None:
                return true;
            case PrintRequest::Qualifiers::ClassPosition: {
                bool placed = false;
                const double pos = finPos >= 0 ? row.at(finPos).trimmed().toDouble(&placed) : 0;
                const QString mark = notInChallenge >= 0 ? row.at(notInChallenge).trimmed() : QString();
                return placed && pos <= request.maxChallengePosition && (mark.isEmpty() || mark.toDouble() != -1);
            }
            case PrintRequest::Qualifiers::LadiesClasses:
                return classDes >= 0 && ladies.contains(DesignationKey(row.at(classDes).trimmed()));
            }
            return true;
        };
        // Totals and bests print to the thousandth, as every other output
        // shows them ("41.000", not "41"); a total without a result reads
        // "No Time", as the results tables print it, and a best's no-result
        // mark stays as read.
        const int totalAt = all.fieldIndex(col::Driver::DR_Total);
        const int times[] = {totalAt, all.fieldIndex(col::Driver::DR_BestCourse1)};
        for (QStringList &row : all.rows) {
            if (filtered && !chosen.contains(row.at(id).toLongLong()))
                continue;
            if (!qualifies(row))
                continue;
            if (heats && (!heatMatches(all, row, col::Classes::Class_Run_Heat, request.runHeat)
                          || !heatMatches(all, row, col::Classes::Class_Work_Heat, request.workHeat)))
                continue;
            for (int t : times) {
                bool number = false;
                const double v = t >= 0 ? row.at(t).trimmed().toDouble(&number) : 0;
                if (number && v < kNoResultMark)
                    row[t] = QString::number(v, 'f', 3);
                else if (number && t == totalAt)
                    row[t] = QStringLiteral("No Time");
            }
            row << (row.at(first).trimmed() + QLatin1Char(' ') + row.at(last).trimmed()).trimmed();
            QStringList carParts;
            for (int i : car)
                if (i >= 0 && !row.at(i).trimmed().isEmpty())
                    carParts << row.at(i).trimmed();
            row << carParts.join(QLatin1Char(' '));
            out->rows.append(std::move(row));
        }
        SortRows(*out, layout.order);
        return true;
    }
};

class ClassRowsBuilder : public TableBuilder {
public:
    bool build(DbConnection &event, const ReportLayout &layout, const PrintRequest &request, ReportTable *out,
               QString *error) override
    {
        db::NamedRows rows;
        if (!db::ReportSourceStore(event).classRows(&rows, error))
            return false;
        ReportTable all = tableOf(rows);
        const int cls = all.fieldIndex(col::Classes::Class_Designation);
        out->fields = all.fields;
        out->rows.clear();
        for (QStringList &row : all.rows) {
            if (!request.filter.classes.isEmpty() && !request.filter.classes.contains(row.at(cls).trimmed()))
                continue;
            if (!heatMatches(all, row, col::Classes::Class_Run_Heat, request.runHeat)
                || !heatMatches(all, row, col::Classes::Class_Work_Heat, request.workHeat))
                continue;
            out->rows.append(std::move(row));
        }
        SortRows(*out, layout.order);
        return true;
    }
};

class ScratchRowsBuilder : public TableBuilder {
public:
    bool build(DbConnection &event, const ReportLayout &, const PrintRequest &, ReportTable *out,
               QString *error) override
    {
        std::vector<db::CrRunsRow> rows;
        if (!db::CrRunsStore(event).rows(&rows, error))
            return false;
        out->fields = QStringList{col::crRuns::CR_MemberID, col::crRuns::CR_Dr_Number, col::crRuns::CR_ClassDes};
        for (int i = 1; i <= db::kCrRunsColumns; ++i)
            out->fields << QStringLiteral("col%1").arg(i, 2, 10, QLatin1Char('0'));
        out->rows.clear();
        out->rows.reserve(qsizetype(rows.size()));
        for (db::CrRunsRow &r : rows) {
            QStringList row{r.memberId, r.number, r.classDes};
            row << r.cols;
            out->rows.append(std::move(row));
        }
        return true; // the order written
    }
};

// The results tables' rows (crRuns, in the order written) with the
// entrant each row is about (by member number and class, else member number
// alone): its Driver columns, name and car beside the row's cells.
class ResultsRowsBuilder : public TableBuilder {
public:
    bool build(DbConnection &event, const ReportLayout &layout, const PrintRequest &request, ReportTable *out,
               QString *error) override
    {
        ReportTable scratch;
        if (!scratchRows_.build(event, layout, request, &scratch, error))
            return false;
        QStringList columns = neededColumns(layout);
        columns << col::Driver::DR_ZOVA_No << col::Driver::DR_ClassDes << col::Driver::DR_Number;
        db::NamedRows drivers;
        if (!db::ReportSourceStore(event).driverRows(columns, &drivers, error))
            return false;
        ReportTable entrants = tableOf(drivers);
        // The entrant's figures print with three decimals, as every other
        // results output writes them (54.300, not 54.3). A total above 9999
        // holds a lane or course without a time (10000 for no run, 9999.997
        // for a DNF added to the other lane's best): it reads "No Time", as
        // on the class pages of the live and announcer programs.
        for (const QLatin1StringView figure : {col::Driver::DR_Total, col::Driver::DR_BestCourse1,
                                               col::Driver::DR_BestCourse2}) {
            const int at = entrants.fieldIndex(figure);
            if (at < 0)
                continue;
            const bool total = figure == col::Driver::DR_Total;
            for (QStringList &row : entrants.rows) {
                bool number = false;
                const double v = row.at(at).trimmed().toDouble(&number);
                if (number)
                    row[at] = total && v > 9999 ? QStringLiteral("No Time") : FormatNumber(v, QStringLiteral("0.000"));
            }
        }
        const int member = entrants.fieldIndex(col::Driver::DR_ZOVA_No);
        const int cls = entrants.fieldIndex(col::Driver::DR_ClassDes);
        const int first = entrants.fieldIndex(col::Driver::DR_Name);
        const int last = entrants.fieldIndex(col::Driver::DR_LName);
        const int car[] = {entrants.fieldIndex(col::Driver::DR_Car_Year),
                           entrants.fieldIndex(col::Driver::DR_Car_Make),
                           entrants.fieldIndex(col::Driver::DR_Car_Model),
                           entrants.fieldIndex(col::Driver::DR_Car_Color)};
        QHash<QString, int> byMemberAndClass, byMember;
        for (int i = 0; i < entrants.rows.size(); ++i) {
            const QStringList &row = entrants.rows.at(i);
            const QString key = DesignationKey(row.at(member));
            byMemberAndClass.insert(key + QChar(0) + DesignationKey(row.at(cls)), i);
            if (!byMember.contains(key))
                byMember.insert(key, i);
        }
        out->fields = scratch.fields;
        out->fields << entrants.fields << QStringLiteral("DriverName") << QStringLiteral("Car");
        const qsizetype width = entrants.fields.size() + 2;
        out->rows.clear();
        out->rows.reserve(scratch.rows.size());
        for (QStringList &row : scratch.rows) {
            const QString key = DesignationKey(row.at(0));
            int found = byMemberAndClass.value(key + QChar(0) + DesignationKey(row.at(2)), -1);
            if (found < 0)
                found = byMember.value(key, -1);
            if (found < 0) {
                for (qsizetype i = 0; i < width; ++i)
                    row << QString();
            } else {
                const QStringList &e = entrants.rows.at(found);
                row << e;
                row << (e.at(first).trimmed() + QLatin1Char(' ') + e.at(last).trimmed()).trimmed();
                QStringList carParts;
                for (int i : car)
                    if (i >= 0 && !e.at(i).trimmed().isEmpty())
                        carParts << e.at(i).trimmed();
                row << carParts.join(QLatin1Char(' '));
            }
            out->rows.append(std::move(row));
        }
        return true; // the order the results table was written in
    }

private:
    ScratchRowsBuilder scratchRows_;
};

// The ladder's group of a challenge print request.
vm::ChallengeGroup LadderGroupOf(ChallengeGroup group)
{
    switch (group) {
    case ChallengeGroup::Open:
        return vm::ChallengeGroup::Open;
    case ChallengeGroup::Ladies:
        return vm::ChallengeGroup::Ladies;
    case ChallengeGroup::Cam:
        return vm::ChallengeGroup::Cam;
    case ChallengeGroup::Bonus:
        return vm::ChallengeGroup::Bonus;
    }
    return vm::ChallengeGroup::None;
}

// The challenge ladder of the request's group: its Challenge rows (the cars
// in their bracket slots), by slot.
class ChallengeRowsBuilder : public TableBuilder {
public:
    bool build(DbConnection &event, const ReportLayout &layout, const PrintRequest &request, ReportTable *out,
               QString *error) override
    {
        std::vector<db::ChallengeEntry> entries;
        if (!db::ChallengeStore(event).entries(ChallengeTypeOf(LadderGroupOf(request.challengeGroup)), &entries, error))
            return false;
        out->fields = QStringList{QStringLiteral("ChalType"),   QStringLiteral("ChalPosition"), QStringLiteral("ChalCarNo"),
                                  QStringLiteral("ChalClass"),  QStringLiteral("ChalName"),     QStringLiteral("ChalDialIn"),
                                  QStringLiteral("ChalInFrom"), QStringLiteral("ChalMemberID"), QStringLiteral("ChalTime1"),
                                  QStringLiteral("ChalTime2")};
        out->rows.clear();
        // The dial-in to the thousandth, as the ladders on the desks show it
        // and run on (16.1935 prints 16.194).
        for (const db::ChallengeEntry &e : entries)
            out->rows.append({e.type, QString::number(e.position), e.carNumber, e.classDes, e.name,
                              e.bye() ? QString() : FormatNumber(e.dialIn, QStringLiteral("0.000")), e.inFrom,
                              e.memberId, e.time1, e.time2});
        SortRows(*out, layout.order);
        return true;
    }
};

} // namespace

TableBuilder *BuiltInTableBuilder(const QString &source)
{
    static DriverRowsBuilder drivers;
    static ClassRowsBuilder classes;
    static ScratchRowsBuilder scratch;
    static ResultsRowsBuilder results;
    static ChallengeRowsBuilder challenge;
    if (source == QLatin1String("drivers"))
        return &drivers;
    if (source == QLatin1String("classes"))
        return &classes;
    if (source == QLatin1String("crruns"))
        return &scratch;
    if (source == QLatin1String("results"))
        return &results;
    if (source == QLatin1String("challenge"))
        return &challenge;
    return nullptr;
}

void SortRows(ReportTable &table, const QStringList &order)
{
    QVector<int> keys;
    for (const QString &word : order) {
        const int i = table.fieldIndex(orderField(word));
        if (i >= 0)
            keys << i;
    }
    if (keys.isEmpty())
        return;
    // Each key read once: a number where the text is one.
    struct Key {
        bool numeric;
        double number;
        QString text;
    };
    QVector<QVector<Key>> keyed(table.rows.size());
    for (qsizetype r = 0; r < table.rows.size(); ++r)
        for (int k : keys) {
            const QString &s = table.rows.at(r).at(k);
            bool ok = false;
            const double n = s.trimmed().toDouble(&ok);
            keyed[r].append({ok, n, s.trimmed()});
        }
    QVector<qsizetype> index(table.rows.size());
    for (qsizetype i = 0; i < index.size(); ++i)
        index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const Key &x = keyed.at(a).at(k);
            const Key &y = keyed.at(b).at(k);
            if (x.numeric && y.numeric) {
                if (x.number != y.number)
                    return x.number < y.number;
                continue;
            }
            const int c = x.text.compare(y.text, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QVector<QStringList> sorted;
    sorted.reserve(table.rows.size());
    for (qsizetype i : index)
        sorted.append(std::move(table.rows[i]));
    table.rows = std::move(sorted);
}

} // namespace vm::reports
