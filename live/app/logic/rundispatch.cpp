#include "rundispatch.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"

#include <cmath>

namespace vm::live {

QString LiveRecordClass(const QString &classDes, const QString &chair)
{
    if (!customer::IsFarholtChair(chair) || classDes.isEmpty())
        return classDes;
    const QChar last = classDes.back().toUpper();
    if (last >= u'A' && last <= u'Z')
        return classDes.left(classDes.size() - 1);
    return classDes;
}

RunNotice RecordOfNotice(const RunNotice &row, const QString &chair)
{
    RunNotice r = row;
    r.classDes = LiveRecordClass(row.classDes, chair);
    r.hasC3Best = true;
    r.c3Best = NoticeBest(ScoredTime());
    return r;
}

std::optional<qint64> SkipAnnounceSwitch(const QString &commandLine)
{
    static const QString kSwitch = QStringLiteral("/SKIPANN");
    if (!commandLine.contains(kSwitch))
        return std::nullopt;
    QString rest = commandLine;
    rest.remove(kSwitch);
    const double v = Val(rest);
    if (!std::isfinite(v) || v < 1 || v > 9e15)
        return qint64(0);
    return qint64(std::llround(v));
}

void RunDispatcher::HandleRunRecord(RunNotice record)
{
    if (record.action == QLatin1String("DeleteGrid"))
        return;
    if (record.action == QLatin1String("PrintChallenge") || record.action == QLatin1String("PrintChal")) {
        publisher_.publishBracket(record.classDes, record.course);
        return;
    }
    if (record.classDes.trimmed().isEmpty() && !lastClassShown_.isEmpty())
        record.classDes = lastClassShown_;
    publisher_.publishClass(record, QString());
}

void RunDispatcher::handleSecondLane(const RunNotice &record, bool rt60)
{
    publisher_.writeRunTicker(record);
    if (rt60)
        publisher_.writeTimeslip(record.number, record.classDes, record.memberId);
}

AnnouncePoller::AnnouncePoller(DbConnection &conn, PollConfig config, RunDispatcher &dispatcher, StatusLines status)
    : conn_(conn), config_(std::move(config)), dispatcher_(dispatcher), status_(std::move(status))
{
}

bool AnnouncePoller::MarkAnnounceRow(qint64 id)
{
    db::AnnounceStore store(conn_);
    TxOptions once;
    once.attempts = 1; // the next tick is the next attempt
    const TxResult r = RunInTransaction(conn_, [&] { return store.mark(config_.marking, id); }, once);
    if (r.committed()) {
        publishedUnmarked_.remove(id);
        return true;
    }
    publishedUnmarked_.insert(id);
    return false;
}

TickResult AnnouncePoller::tick()
{
    if (busy_)
        return TickResult::Busy;
    busy_ = true;
    const TickResult r = runTick();
    busy_ = false;
    return r;
}

TickResult AnnouncePoller::runTick()
{
    if (const std::optional<qint64> skip = SkipAnnounceSwitch(config_.commandLine)) {
        skipAnnounceId_ = *skip;
        if (skipAnnounceId_ < 1)
            return TickResult::Stopped;
    }
    if (!config_.databaseMethod)
        return TickResult::Stopped;
    db::AnnounceStore store(conn_);
    std::optional<db::QueuedNotice> found;
    if (!store.oldestPending(config_.marking, skipAnnounceId_, &found))
        return TickResult::Failed;
    if (!found)
        return TickResult::Idle;
    const qint64 rowId = found->id;
    const RunNotice row = found->notice;
    const QString numberClass = row.number + row.classDes;
    if (rowId != 0 && rowId == lastAnnounceId_ && numberClass == lastNumberClass_)
        ++retryCount_;
    else
        retryCount_ = 0;
    if (retryCount_ > 10) {
        // Passed over from now on. The skip value never moves back, so a
        // second row that gets stuck behind the first is passed too.
        std::optional<db::QueuedNotice> oldest;
        if (store.oldestPending(config_.marking, 0, &oldest) && oldest) {
            skipAnnounceId_ = std::max(oldest->id, rowId);
            status_(QStringLiteral("Warning: Issue removing ID:") + QString::number(skipAnnounceId_) + QStringLiteral(", ")
                    + lastNumberClass_ + QStringLiteral(". Skipping..."));
        }
    }
    const auto finish = [&](TickResult result) {
        lastNumberClass_ = numberClass;
        lastAnnounceId_ = rowId;
        return result;
    };
    const bool publishedBefore = publishedUnmarked_.contains(rowId);
    const bool twoLane = config_.family == 1;
    if (twoLane && row.timeStamp.isEmpty() && !publishedBefore) {
        // A class notice: the class is published once for every notice of
        // it that follows, up to the first notice of another class.
        const QString cls = row.classDes;
        std::vector<db::QueuedNotice> rows;
        if (!store.pendingFrom(config_.marking, rowId, &rows))
            return TickResult::Failed;
        for (const db::QueuedNotice &next : rows) {
            if (next.notice.classDes != cls) {
                RunNotice classOnly;
                classOnly.action = QStringLiteral("UPDATE");
                classOnly.classDes = cls;
                dispatcher_.HandleRunRecord(classOnly);
                return finish(TickResult::Handled);
            }
            status_(QStringLiteral("Skip - Class already updated [") + QString::number(next.id) + QStringLiteral(" - ")
                    + cls + u']');
            MarkAnnounceRow(next.id);
        }
    }
    if (twoLane && !row.timeStamp.isEmpty() && row.timeStamp == lastRecordTimeStamp_
        && row.classDes == lastRecordClass_) {
        // The other car of the pair just published: only the ticker.
        if (!publishedBefore) {
            const RunNotice rec = RecordOfNotice(row, config_.chair);
            dispatcher_.handleSecondLane(rec, config_.rt60);
            status_(QStringLiteral("Skip - Prev Class/TimeStamp already updated [") + QString::number(rowId)
                    + QStringLiteral(" - ") + lastRecordClass_ + QStringLiteral(", ") + lastRecordTimeStamp_ + u']');
        }
        return finish(MarkAnnounceRow(rowId) ? TickResult::Handled : TickResult::Unmarked);
    }
    RunNotice rec = RecordOfNotice(row, config_.chair);
    if (customer::IsFarholtChair(config_.chair) && row.classDes.isEmpty()) {
        MarkAnnounceRow(rowId);
        return TickResult::Handled;
    }
    lastRecordClass_ = rec.classDes;
    lastRecordTimeStamp_ = rec.timeStamp;
    if (publishedBefore) {
        MarkAnnounceRow(rowId);
        return finish(TickResult::AlreadyDone);
    }
    dispatcher_.HandleRunRecord(rec);
    publishedUnmarked_.insert(rowId);
    return finish(MarkAnnounceRow(rowId) ? TickResult::Handled : TickResult::Unmarked);
}

TickResult AnnouncePoller::startIntake()
{
    if (!config_.databaseMethod)
        return TickResult::Stopped;
    if (busy_)
        return TickResult::Busy;
    busy_ = true;
    db::AnnounceStore store(conn_);
    std::optional<db::QueuedNotice> found;
    TickResult result = TickResult::Idle;
    if (!store.oldestPending(config_.marking, 0, &found)) {
        result = TickResult::Failed;
    } else if (found) {
        if (!publishedUnmarked_.contains(found->id)) {
            dispatcher_.HandleRunRecord(RecordOfNotice(found->notice, config_.chair));
            publishedUnmarked_.insert(found->id);
        }
        result = MarkAnnounceRow(found->id) ? TickResult::Handled : TickResult::Unmarked;
    }
    busy_ = false;
    return result;
}

} // namespace vm::live
