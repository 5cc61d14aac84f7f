#include "scoring/runsave.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "scoring/bests.h"
#include "scoring/correctedtime.h"
#include "scoring/penalty.h"
#include "scoring/runsgrid.h"

#include <QDateTime>
#include <QSet>

namespace vm {

namespace {

const QString kSaveError = QStringLiteral("Error saving combined time record, ");
const QString kUpdateError = QStringLiteral("Error updating combined time record, ");

class SaveFailed {
public:
    QString prefix;
    QString text;
};

void exec(DbConnection &conn, const QString &sql, const QVariantList &binds, const QString &prefix = kSaveError)
{
    const SqlResult r = ExecuteSql(conn, sql, binds);
    if (!r.ok())
        throw SaveFailed{prefix, r.error};
}

bool saveRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes, const QString &carNumber,
              RunsGridModel &grid, int course, bool multiTest)
{
    if (rules.readOnly) {
        showMessage(QStringLiteral("Event is Readonly.  Time changes will not be saved."));
        return true;
    }
    if (classDes.trimmed().isEmpty() || carNumber.trimmed().isEmpty()) {
        showMessage(kSaveError + QStringLiteral("the entrant has no class or car number."));
        return false;
    }
    if (!multiTest && (course < 1 || course > 2)) {
        showMessage(kSaveError + QStringLiteral("course %1 cannot be scored.").arg(course));
        return false;
    }
    // Cells the save writes, put back when it fails.
    std::vector<std::pair<int, QStringList>> touched;
    auto remember = [&](int row) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << grid.cell(row, c);
        touched.emplace_back(row, cells);
    };

    SqlTransaction tx(conn);
    try {
        if (!tx.active())
            throw SaveFailed{kSaveError, tx.beginResult().error};
        const SqlResult m = ExecuteSql(conn, QStringLiteral("SELECT DR_ZOVA_No FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                       {classDes, carNumber});
        if (!m.ok())
            throw SaveFailed{kSaveError, m.error};
        const QString member = m.empty() ? QString() : m.value(0, 0).toString();

        bool ok = false;
        QString error;
        std::vector<RunRecord> all = ReadEntrantRuns(conn, classDes, carNumber, &ok, &error);
        if (!ok)
            throw SaveFailed{kSaveError, error};
        QSet<qint64> stored;
        for (const RunRecord &r : all) {
            if (multiTest || r.effectiveCourse() == course)
                stored.insert(r.id);
        }
        const int n = grid.runCount();
        const int s = int(stored.size());
        int cur = grid.currentRow();
        if (cur < 0 || cur >= n)
            cur = n - 1;

        if (n > 0 && s < n) {
            // Insert the current row as a new run.
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
            int runNumber;
            if (!multiTest && rules.family == 2)
                runNumber = n;
            else if (!multiTest && rules.family == 5)
                runNumber = course == 1 ? cur + 1 : rules.runsPerCourse + cur + 1;
            else
                runNumber = (member.trimmed().isEmpty() ? GetHighestRunNumberOfEntrant(conn, classDes, carNumber)
                                                        : GetHighestRunNumber(conn, member))
                            + 1;
            const SqlResult ins = ExecuteSql(
                conn,
                QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_TimeStamp,"
                               " CT_RunNumber) VALUES (?, ?, ?, ?, ?, ?)"),
                {classDes, carNumber, member, course, stamp, runNumber});
            if (!ins.ok())
                throw SaveFailed{kSaveError, ins.error};
            qint64 newId = ins.lastInsertId.isValid() ? ins.lastInsertId.toLongLong() : 0;
            if (newId <= 0) {
                const SqlResult back = ExecuteSql(conn,
                                                  QStringLiteral("SELECT CT_ID FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                                 " AND CT_CourseNum = ? AND CT_TimeStamp = ? ORDER BY CT_ID DESC"),
                                                  {classDes, carNumber, course, stamp});
                newId = back.scalar(0).toLongLong();
            }
            if (newId <= 0) {
                tx.rollback();
                showMessage(QStringLiteral("Error Inserting Time"));
                return false;
            }
            stored.insert(newId);
            remember(cur);
            grid.setCell(cur, RunsGridModel::ColId, QString::number(newId));
            grid.setCell(cur, RunsGridModel::ColOrder, QString::number(newId));
            grid.setCell(cur, grid.stampColumn(), stamp);
            if (cur == n - 1) {
                exec(conn, QStringLiteral("UPDATE CombTimes SET CT_ORDER = ? WHERE CT_ID = ?"), {newId, newId});
            } else {
                for (int i = cur; i < n - 1; ++i) {
                    remember(i + 1);
                    const QString a = grid.cell(i, RunsGridModel::ColOrder);
                    const QString b = grid.cell(i + 1, RunsGridModel::ColOrder);
                    grid.setCell(i, RunsGridModel::ColOrder, b);
                    grid.setCell(i + 1, RunsGridModel::ColOrder, a);
                    exec(conn, QStringLiteral("UPDATE CombTimes SET CT_ORDER = ? WHERE CT_ID = ?"),
                         {b.toLongLong(), grid.cell(i, RunsGridModel::ColId).toLongLong()});
                    exec(conn, QStringLiteral("UPDATE CombTimes SET CT_ORDER = ? WHERE CT_ID = ?"),
                         {a.toLongLong(), grid.cell(i + 1, RunsGridModel::ColId).toLongLong()});
                }
            }
        } else if (s > n) {
            QSet<qint64> listed;
            for (int i = 0; i < n; ++i)
                listed.insert(grid.cell(i, RunsGridModel::ColId).toLongLong());
            for (qint64 id : std::as_const(stored)) {
                if (!listed.contains(id))
                    exec(conn, QStringLiteral("DELETE FROM CombTimes WHERE CT_ID = ?"), {id});
            }
        }

        // Rewrite every run of the list.
        const PenaltyOwner owner{member, classDes, carNumber};
        for (int i = 0; i < n; ++i) {
            const qint64 id = grid.cell(i, RunsGridModel::ColId).toLongLong();
            const double raw = GetRunRawTime(grid, i);
            const int cones = GetCones(rules, grid, i);
            const int status = GetRunStatus(grid, i);
            if (!stored.contains(id)) {
                showMessage(QStringLiteral("SaveCombTimesData - AddNew"));
                continue;
            }
            if (multiTest) {
                const QString testText = grid.cell(i, grid.testColumn()).trimmed();
                bool isWhole = false;
                const int test = testText.toInt(&isWhole);
                if (!isWhole || test < 1 || test > 15)
                    throw SaveFailed{kSaveError, QStringLiteral("test number %1 is not 1 to 15.").arg(testText)};
                const QString code = grid.cell(i, RunsGridModel::ColPenalty);
                bool readable = true;
                const double p = ComputePenaltyTime(conn, rules, owner, raw, code, test, &readable);
                if (!readable)
                    throw SaveFailed{kSaveError, QStringLiteral("the penalty %1 cannot be read.").arg(code)};
                exec(conn,
                     QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = ?, CT_Stat = ?, CT_Penalty = ?,"
                                    " CT_CorrectedTime = ?, CT_CourseNum = ? WHERE CT_ID = ?"),
                     {raw, cones, status, code, NumberText(p), test, id});
                remember(i);
                grid.setCell(i, RunsGridModel::ColCorrected, NumberText(p));
            } else {
                const QString text = FormatRunTime(rules, grid, i);
                exec(conn,
                     QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = ?, CT_Stat = ?, CT_CorrectedTime = ?"
                                    " WHERE CT_ID = ?"),
                     {raw, cones, status, text, id});
                remember(i);
                grid.setCell(i, RunsGridModel::ColCorrected, text);
            }
        }

        // Bests and total from the stored runs, as every recompute does.
        EntrantFigures f;
        if (!ComputeEntrantBests(conn, rules, carNumber, classDes, &f, &error))
            throw SaveFailed{kUpdateError, error};
        if (!WriteEntrantFigures(conn, rules, classDes, carNumber, f, &error))
            throw SaveFailed{kUpdateError, error};
        if (!multiTest && rules.family == 2 && !RefreshClassTotalsAfterDnf(conn, rules, classDes, &error))
            throw SaveFailed{kUpdateError, error};
        if (!AddAnnounceUpdate(conn, classDes, member, &error))
            throw SaveFailed{kUpdateError, error};
        if (!tx.commit(&error))
            throw SaveFailed{kUpdateError, error};
        return true;
    } catch (const SaveFailed &e) {
        tx.rollback();
        for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
            for (int c = 0; c < it->second.size(); ++c)
                grid.setCell(it->first, c, it->second.at(c));
        }
        showMessage(e.prefix + e.text);
        return false;
    }
}

} // namespace

bool AddAnnounceUpdate(DbConnection &conn, const QString &classDes, const QString &memberId, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_MemberID) VALUES (?, ?, ?)"),
                                   {QStringLiteral("Update"), classDes.trimmed(), memberId});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool SaveCombTimesData(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                       const QString &carNumber, RunsGridModel &runs, int course)
{
    return saveRuns(conn, rules, classDes, carNumber, runs, course, false);
}

bool SaveCombTimesWithPenalty(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                              const QString &carNumber, RunsGridModel &runs, int course)
{
    return saveRuns(conn, rules, classDes, carNumber, runs, course, true);
}

} // namespace vm
