#include "scratch.h"

#include "renderer.h"

#include "core/textutil.h"
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/reportsourcestore.h"
#include "db/stores/driver/drivercolumns.h"

#include <algorithm>
#include <map>

namespace vm::reports {

namespace {


// The rows written as one unit of work, the table emptied first when asked.
bool writeRows(DbConnection &event, const std::vector<db::CrRunsRow> &rows, bool emptyFirst, QString *error)
{
    QString workError;
    const TxResult tx = RunInTransaction(event, [&] {
        db::CrRunsStore store(event);
        return (!emptyFirst || store.clear(&workError)) && store.append(rows, &workError);
    });
    if (!tx.committed() && error)
        *error = tx.describe(workError);
    return tx.committed();
}

bool writeText(DbConnection &event, const QString &text, const QString &leading, QString *error,
               std::vector<db::CrRunsRow> head = {})
{
    std::vector<db::CrRunsRow> rows;
    if (!CrRunsRowsOfText(text, leading, &rows, error))
        return false;
    head.insert(head.end(), rows.begin(), rows.end());
    return writeRows(event, head, true, error);
}

// Entrant lines whose names and car texts may hold commas: each line's
// fields are kept whole, so nothing shifts into the next column.
bool appendFieldRows(const std::vector<QStringList> &lines, std::vector<db::CrRunsRow> *rows, QString *error)
{
    for (const QStringList &fields : lines) {
        db::CrRunsRow row;
        if (!CrRunsRowOfFields(fields, QString(), &row, error))
            return false;
        rows->push_back(std::move(row));
    }
    return true;
}

db::CrRunsRow titleRow(const QString &title)
{
    return db::CrRunsRow{{}, {}, {}, {title}};
}

QString trimmedOneLine(const QString &s)
{
    return s.trimmed();
}

} // namespace

bool CrRunsRowsOfText(const QString &text, const QString &leading, std::vector<db::CrRunsRow> *out, QString *error)
{
    out->clear();
    const QStringList lines = text.split(kCrLf);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char(','));
        db::CrRunsRow row;
        row.cols << (leading.isEmpty() ? QString() : leading);
        if (fields.size() >= 2) {
            if (fields.size() > db::kCrRunsColumns - 1) {
                if (error)
                    *error = QStringLiteral("Report line %1 has %2 fields; a report row holds at most %3.")
                                 .arg(i + 1)
                                 .arg(fields.size())
                                 .arg(db::kCrRunsColumns - 1);
                out->clear();
                return false;
            }
            row.cols << fields;
        } else {
            row.cols << QStringLiteral(" ");
        }
        out->push_back(std::move(row));
    }
    return true;
}

bool CrRunsRowOfFields(const QStringList &fields, const QString &leading, db::CrRunsRow *out, QString *error)
{
    if (fields.size() > db::kCrRunsColumns - 1) {
        if (error)
            *error = QStringLiteral("A report row of %1 fields; a report row holds at most %2.")
                         .arg(fields.size())
                         .arg(db::kCrRunsColumns - 1);
        return false;
    }
    out->cols = QStringList{leading.isEmpty() ? QString() : leading};
    // A field without a value is an empty text, as a split line gives it.
    for (const QString &f : fields)
        out->cols << (f.isNull() ? QStringLiteral("") : f);
    return true;
}

bool InsertCrRunsRows(DbConnection &event, const QString &text, const QString &leading, QString *error)
{
    std::vector<db::CrRunsRow> rows;
    return CrRunsRowsOfText(text, leading, &rows, error) && writeRows(event, rows, false, error);
}

bool FillKasDisplayAudit(DbConnection &event, const QString &lines, QString *error)
{
    std::vector<db::CrRunsRow> rows{titleRow(QStringLiteral("Kas Display Audit"))};
    for (const QString &line : lines.split(kCrLf))
        rows.push_back(db::CrRunsRow{{}, {}, {}, {QString(), line}});
    return writeRows(event, rows, true, error);
}

bool FillTrophyCount(DbConnection &event, QString *error)
{
    db::ReportSourceStore source(event);
    QStringList classes;
    std::vector<std::pair<QString, int>> counts;
    if (!source.classOrder(&classes, error) || !source.entrantCounts(&counts, error))
        return false;
    std::map<QString, int> countOf;
    for (const auto &c : counts)
        countOf[c.first] = c.second;
    // 18 places at the least, more when a class earns more trophies.
    std::vector<int> tallies(18, 0);
    QString text;
    for (const QString &cls : classes) {
        const auto it = countOf.find(cls);
        const int entrants = it == countOf.end() ? 0 : it->second;
        if (entrants == 0)
            continue;
        const int trophies = TrophiesForEntries(qint16(std::min(entrants, 32767)));
        if (trophies > int(tallies.size()))
            tallies.resize(size_t(trophies), 0);
        for (int p = 0; p < trophies; ++p)
            ++tallies[size_t(p)];
        text += cls + QLatin1Char(',') + QString::number(entrants) + QLatin1Char(',') + QString::number(trophies) + kCrLf;
    }
    text += kCrLf + QStringLiteral("Total Trophy Count,,") + kCrLf + kCrLf;
    for (size_t p = 0; p < tallies.size(); ++p) {
        text += TrophyPlaceText(int(p) + 1) + QLatin1Char(',') + QString::number(tallies[p]);
        if (p + 1 < tallies.size())
            text += kCrLf;
    }
    return writeText(event, text, QString(), error);
}

bool FillMembershipNumberReport(DbConnection &event, bool membershipMode, const QString &checkInColumn,
                                const std::function<QString(int)> &makerName, QString *error)
{
    db::ReportSourceStore source(event);
    QStringList lines;
    if (membershipMode) {
        int distinct = 0, withMember = 0;
        if (!source.memberCounts(&distinct, &withMember, error))
            return false;
        if (distinct != withMember) {
            std::vector<db::MemberListEntry> byMember;
            if (!source.membersInOrder(&byMember, error))
                return false;
            QString previous;
            QString previousCar;
            bool any = false;
            for (const db::MemberListEntry &e : byMember) {
                const QString car = e.number.trimmed() + QLatin1Char(' ') + e.classDes.trimmed();
                // Entrants without a member number have nothing to repeat.
                if (!e.memberNull && e.memberId == previous && !previousCar.isEmpty()) {
                    lines << QStringLiteral("Duplicate,ZOVA,Number,") + car + QStringLiteral(",,&,") + previousCar;
                    any = true;
                }
                previous = e.memberNull ? QString() : e.memberId;
                previousCar = car;
            }
            if (any)
                lines << QStringLiteral(",");
        }
    }
    std::vector<db::MemberListEntry> entrants;
    if (!source.memberList(checkInColumn, &entrants, error))
        return false;
    std::vector<QStringList> list;
    for (const db::MemberListEntry &e : entrants) {
        if (!membershipMode && !(e.checkInNull || e.checkIn == QLatin1String("P") || e.checkIn.isEmpty()))
            continue;
        const QString maker = e.tireMaker && makerName ? makerName(*e.tireMaker) : QString();
        list.push_back(QStringList{trimmedOneLine(e.number), trimmedOneLine(e.classDes),
                                   (e.name.trimmed() + QLatin1Char(' ') + e.lastName.trimmed()).trimmed(),
                                   trimmedOneLine(e.memberId), maker.trimmed(), trimmedOneLine(e.carYear),
                                   trimmedOneLine(e.carMake), trimmedOneLine(e.carModel)});
    }
    const QString title = membershipMode ? QStringLiteral("Membership Number Report")
                                         : QStringLiteral("Missing Registration Report");
    std::vector<db::CrRunsRow> rows{titleRow(title)};
    if (!lines.isEmpty()) {
        std::vector<db::CrRunsRow> head;
        if (!CrRunsRowsOfText(lines.join(kCrLf), QString(), &head, error))
            return false;
        rows.insert(rows.end(), head.begin(), head.end());
    }
    if (!appendFieldRows(list, &rows, error))
        return false;
    // Nothing to list is one spacer row, as an empty text gives it.
    if (rows.size() == 1)
        rows.push_back(db::CrRunsRow{{}, {}, {}, {QString(), QStringLiteral(" ")}});
    return writeRows(event, rows, true, error);
}

bool FillMissingMemberNumbers(DbConnection &event, bool *noneMissing, QString *error)
{
    *noneMissing = false;
    db::ReportSourceStore source(event);
    std::vector<db::MemberListEntry> entrants;
    // Any check-in column will do: only the member numbers are read here.
    if (!source.memberList(col::Driver::DR_ZOVA_No, &entrants, error))
        return false;
    std::vector<QStringList> lines;
    for (const db::MemberListEntry &e : entrants) {
        if (!(e.memberNull || e.memberId.isEmpty() || e.memberId == QLatin1String("NONE")))
            continue;
        lines.push_back(QStringList{e.number.trimmed(), e.classDes.trimmed().toUpper(),
                                    e.name.trimmed() + QLatin1Char(' ') + e.lastName.trimmed()});
    }
    if (lines.empty()) {
        *noneMissing = true;
        return writeRows(event, {}, true, error);
    }
    std::vector<db::CrRunsRow> rows;
    return appendFieldRows(lines, &rows, error) && writeRows(event, rows, true, error);
}

} // namespace vm::reports
