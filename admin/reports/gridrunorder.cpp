#include "gridrunorder.h"

#include "scratch.h"

#include "db/stores/readmodels/reportsourcestore.h"
#include "db/stores/reports/crrunsstore.h"
#include "core/messages.h"
#include "db/sqlexecutor.h"

#include <QSet>
#include <algorithm>

namespace vm::reports {

namespace {


double numberValue(const QString &s)
{
    // The leading number of the text, 0 when there is none.
    QString digits;
    const QString t = s.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() || (c == QLatin1Char('.') && !digits.contains(QLatin1Char('.')))
            || (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            digits += c;
        else
            break;
    }
    return digits.toDouble();
}

// The member numbers of the transfer list: quoted texts joined by commas.
QSet<QString> transferMembers(const QString &list)
{
    QSet<QString> out;
    for (QString part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.size() >= 2 && (part.startsWith(QLatin1Char('\'')) || part.startsWith(QLatin1Char('"'))))
            part = part.mid(1, part.size() - 2);
        if (!part.isEmpty())
            out.insert(part);
    }
    return out;
}

} // namespace

QString RunBoxes(int family, bool club, int runsPerCourse)
{
    if (family == 5)
        return club ? QStringLiteral("oo") : QStringLiteral("ooo");
    return QString(std::clamp(runsPerCourse, 0, 8), QLatin1Char('o'));
}

bool GridRunOrderRows(DbConnection &event, int family, const GridRunOrderOptions &options,
                      const std::function<QString(int)> &transferList, GridOrderSheet *out, QString *error)
{
    *out = GridOrderSheet();
    const QString heat = options.heat.trimmed();
    if (heat.isEmpty())
        return true;
    db::ReportSourceStore source(event);
    const bool knockout = family == 5 && options.club;
    const QString title = QStringLiteral("HEAT ") + options.heat + QStringLiteral(" GRID ORDER");
    out->title = knockout ? title + QStringLiteral(" (Knockout Rounds)") : title;
    out->leading = title;
    QString runs, name, typeName;
    std::vector<std::pair<QString, QString>> classes;
    if (!source.eventTexts(&runs, &name, &typeName, error))
        return false;
    // The heat's stored order: edits in the dialog since its last save are
    // not part of it.
    if (!source.gridHeatClasses(heat, &classes, error))
        return false;
    const QString boxes = RunBoxes(family, options.club, int(numberValue(runs)));
    const QSet<QString> moved =
        knockout && transferList ? transferMembers(transferList(options.qualifiersPerHeat)) : QSet<QString>();
    QString previousClass;
    for (const auto &[cls, groups] : classes) {
        const bool secondOnly = groups.contains(QStringLiteral("100+"));
        const bool firstOnly = !secondOnly && groups.contains(QStringLiteral("-100"));
        std::vector<db::GridOrderEntrant> entrants;
        if (!source.gridEntrants(cls, &entrants, error))
            return false;
        // An empty transfer list leaves everyone in.
        if (!moved.isEmpty())
            entrants.erase(std::remove_if(entrants.begin(), entrants.end(),
                                          [&](const db::GridOrderEntrant &e) { return moved.contains(e.memberId); }),
                           entrants.end());
        if (entrants.empty())
            continue;
        if (cls != previousClass) {
            const QString word = groups.contains(QStringLiteral("-100"))   ? QStringLiteral(" 1st Drivers")
                                 : groups.contains(QStringLiteral("100+")) ? QStringLiteral(" 2nd Drivers")
                                                                           : QString();
            out->lines.push_back({GridOrderLine::Kind::ClassHead, cls.trimmed() + word});
            previousClass = cls;
        }
        if (options.resultsOrder && !knockout)
            std::stable_sort(entrants.begin(), entrants.end(), [](const auto &a, const auto &b) {
                // Without a total first, as the database orders a null.
                if (!a.total || !b.total)
                    return !a.total && b.total;
                return *a.total < *b.total;
            });
        else
            std::stable_sort(entrants.begin(), entrants.end(), [](const auto &a, const auto &b) {
                return numberValue(a.number) < numberValue(b.number);
            });
        for (const db::GridOrderEntrant &e : entrants) {
            const bool second = numberValue(e.number) >= 100;
            if ((secondOnly && !second) || (firstOnly && second))
                continue;
            GridOrderLine line{GridOrderLine::Kind::Car};
            line.boxes = boxes;
            line.number = e.number.trimmed();
            line.driver = e.name.trimmed() + QLatin1Char(' ') + e.lastName.trimmed();
            line.car = e.carYear.trimmed() + QLatin1Char(' ') + e.carMake.trimmed() + QLatin1Char(' ')
                       + e.carModel.trimmed() + QLatin1Char(' ') + e.carColor.trimmed();
            out->lines.push_back(line);
        }
        out->lines.push_back({GridOrderLine::Kind::Gap});
    }
    out->printable = true;
    return true;
}

QString GridOrderLine::signLine()
{
    return QString(19, QLatin1Char('_'));
}

bool FillGridRunOrder(DbConnection &event, int family, const GridRunOrderOptions &options,
                      const std::function<QString(int)> &transferList, bool *printable, QString *error)
{
    *printable = false;
    GridOrderSheet sheet;
    std::vector<db::CrRunsRow> rows;
    if (!GridRunOrderRows(event, family, options, transferList, &sheet, error))
        return false;
    if (sheet.printable) {
        rows.push_back(db::CrRunsRow{{}, {}, {}, {sheet.title}});
        // Each line's fields are kept whole: a driver or car text with a
        // comma in it stays in its own column.
        for (const GridOrderLine &l : sheet.lines) {
            QStringList fields;
            switch (l.kind) {
            case GridOrderLine::Kind::ClassHead:
                fields = {QString(QLatin1Char('!') + l.text), QString()};
                break;
            case GridOrderLine::Kind::Car:
                fields = {l.boxes, l.number, l.driver, l.car, GridOrderLine::signLine()};
                break;
            case GridOrderLine::Kind::Gap:
                fields = {QString(), QString()};
                break;
            }
            db::CrRunsRow row;
            if (!CrRunsRowOfFields(fields, sheet.leading, &row, error))
                return false;
            rows.push_back(std::move(row));
        }
        // The sheet ends on a spacer row, as its last line break gives it.
        if (!sheet.lines.empty())
            rows.push_back(db::CrRunsRow{{}, {}, {}, {sheet.leading.isEmpty() ? QString() : sheet.leading, QStringLiteral(" ")}});
        *printable = true;
    }
    QString workError;
    const TxResult tx = RunInTransaction(event, [&] { return db::CrRunsStore(event).replace(rows, &workError); });
    if (!tx.committed()) {
        if (error)
            *error = tx.describe(workError);
        *printable = false;
        return false;
    }
    return true;
}

PrintOutcome PrintGridRunOrder(const GridRunOrderOptions &options, const PrintRequest &request, ReportEnvironment &env)
{
    if (!env.event)
        return PrintOutcome::Nothing;
    bool printable = false;
    QString error;
    if (!FillGridRunOrder(*env.event, env.family, options, env.shootoutTransferList, &printable, &error)) {
        showMessage(CannotExecuteText(1, error));
        return PrintOutcome::Failed;
    }
    if (!printable)
        return PrintOutcome::Nothing;
    return RunLayout(QStringLiteral("GridRunOrderCl.dll"), request, env);
}

} // namespace vm::reports
