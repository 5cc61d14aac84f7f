#include "menureports.h"

#include "renderer.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/textutil.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/reportmarkstore.h"
#include "db/stores/readmodels/reportsourcestore.h"

#include <algorithm>
#include <map>
#include <set>

namespace vm::reports {

namespace {


bool commit(DbConnection &event, const std::function<bool(QString *)> &work, QString *error)
{
    QString workError;
    const TxResult tx = RunInTransaction(event, [&] { return work(&workError); });
    if (!tx.committed() && error)
        *error = tx.describe(workError);
    return tx.committed();
}

QString wholeText(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

bool MarkTrophyWinners(DbConnection &event, QString *error)
{
    return commit(
        event,
        [&](QString *err) {
            db::ReportSourceStore source(event);
            std::vector<db::IndexTimeEntrant> entrants;
            std::vector<std::pair<QString, int>> counts;
            if (!source.indexEntrants(&entrants, err) || !source.entrantCounts(&counts, err))
                return false;
            std::map<QString, int> countOf(counts.begin(), counts.end());
            db::ReportMarkStore marks(event);
            for (const db::IndexTimeEntrant &e : entrants) {
                const int trophies = TrophiesForEntries(qint16(std::min(countOf[e.classDes], 32767)));
                if (e.finPos && *e.finPos <= trophies && !marks.markTrophyOfMember(e.memberId, err))
                    return false;
            }
            return true;
        },
        error);
}

PrintOutcome PrintDetailedTrophyList(const PrintRequest &request, ReportEnvironment &env)
{
    if (!env.event)
        return PrintOutcome::Nothing;
    if (env.computeFinishPositions)
        env.computeFinishPositions();
    QString error;
    if (!MarkTrophyWinners(*env.event, &error)) {
        showMessage(CannotExecuteText(1, error));
        return PrintOutcome::Failed;
    }
    return RunLayout(QStringLiteral("detailTrophy.rpt"), request, env);
}

bool ComputeGoRuvReport(DbConnection &event, QString *text, QString *error)
{
    text->clear();
    db::ReportSourceStore source(event);
    db::ReportMarkStore marks(event);
    // 1. Positions by total within each class.
    const bool positioned = commit(
        event,
        [&](QString *err) {
            std::vector<db::IndexTimeEntrant> entrants;
            if (!source.indexEntrants(&entrants, err))
                return false;
            std::stable_sort(entrants.begin(), entrants.end(), [](const auto &a, const auto &b) {
                if (a.classDes != b.classDes)
                    return a.classDes < b.classDes;
                if (!a.total || !b.total)
                    return !a.total && b.total; // an empty total first
                return *a.total < *b.total;
            });
            int position = 0;
            QString previous;
            bool first = true;
            for (const db::IndexTimeEntrant &e : entrants) {
                position = (first || e.classDes != previous) ? 1 : position + 1;
                first = false;
                previous = e.classDes;
                if (!marks.setFinishOfMember(e.memberId, position, err))
                    return false;
            }
            return true;
        },
        error);
    if (!positioned)
        return false;
    // 2. Places gained.
    const bool gained = commit(
        event,
        [&](QString *err) {
            std::vector<db::IndexTimeEntrant> entrants;
            if (!source.indexEntrants(&entrants, err))
                return false;
            for (const db::IndexTimeEntrant &e : entrants)
                if (e.posDay1 && e.finPos
                    && !marks.setPlacesGainedOfMember(e.memberId, int(*e.posDay1 - *e.finPos), err))
                    return false;
            return true;
        },
        error);
    if (!gained)
        return false;
    // 3. The leader of each category.
    std::vector<db::IndexTimeEntrant> entrants;
    std::vector<std::pair<QString, std::optional<double>>> indexes;
    if (!source.indexEntrants(&entrants, error) || !source.classIndexes(&indexes, error))
        return false;
    std::map<QString, std::optional<double>> indexOf(indexes.begin(), indexes.end());
    auto indexTime = [&](const db::IndexTimeEntrant &e) {
        const double total = e.total.value_or(0);
        if (total == 999)
            return 999.0;
        double factor = e.classIndex.value_or(0);
        if (e.classScoring == 1) {
            const auto it = indexOf.find(e.indexClassDes);
            factor = it == indexOf.end() ? 0 : it->second.value_or(0);
        }
        return total * factor;
    };
    std::map<double, std::vector<const db::IndexTimeEntrant *>> byCategory;
    for (const db::IndexTimeEntrant &e : entrants)
        if (e.hasClass && !e.category.isEmpty())
            byCategory[e.category.toDouble()].push_back(&e);
    for (auto &[category, members] : byCategory) {
        std::stable_sort(members.begin(), members.end(), [&](const auto *a, const auto *b) {
            const double ca = a->chalPos.value_or(-1e300), cb = b->chalPos.value_or(-1e300);
            if (ca != cb)
                return ca > cb;
            const double fa = a->finPos.value_or(-1e300), fb = b->finPos.value_or(-1e300);
            if (fa != fb)
                return fa < fb;
            return indexTime(*a) < indexTime(*b);
        });
        const db::IndexTimeEntrant &top = *members.front();
        const QString difference =
            top.posDay1 && top.finPos ? wholeText(*top.posDay1 - *top.finPos) : QString();
        *text += QStringLiteral("For Category ") + top.categoryName + QStringLiteral(": ") + top.number
                 + QLatin1Char(' ') + top.classDes + QStringLiteral(", ") + top.name + QLatin1Char(' ') + top.lastName
                 + QStringLiteral(", has difference of ") + difference + kCrLf;
    }
    return true;
}

QString GoRuvFilePath(const QString &folder, const QString &eventName)
{
    QString name = eventName;
    name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    name += QStringLiteral("_GoRuv.txt");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'))
        || name.contains(QChar(0)) || name.startsWith(QLatin1Char('.')))
        return QString();
    return folder + QLatin1Char('/') + name;
}

bool RunGoRuvReport(DbConnection &event, QString *writtenPath)
{
    QString text;
    QString error;
    if (!ComputeGoRuvReport(event, &text, &error)) {
        showMessage(error);
        return false;
    }
    QString runs, name, typeName;
    if (!db::ReportSourceStore(event).eventTexts(&runs, &name, &typeName, &error)) {
        showMessage(error);
        return false;
    }
    const QString path = GoRuvFilePath(DataFolder::path(), name);
    if (path.isEmpty()) {
        showMessage(QStringLiteral("The event name \"") + OneLineText(name) + QStringLiteral("\" cannot name a file."));
        return false;
    }
    if (!WriteReportFile(path, (text + kCrLf).toUtf8(), &error)) {
        showMessage(error);
        return false;
    }
    if (writtenPath)
        *writtenPath = path;
    showMessage(QStringLiteral("GoRuv Report Done") + kCrLf + text);
    return true;
}

} // namespace vm::reports
