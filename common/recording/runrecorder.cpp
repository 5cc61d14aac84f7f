#include "runrecorder.h"

#include "announce.h"
#include "carentry.h"
#include "carreadahead.h"
#include "deskevent.h"
#include "finishlist.h"
#include "finishtable.h"
#include "runnumbering.h"

#include "core/customerrules.h"
#include "core/localclock.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/deskeventstore.h"
#include "db/stores/event/handovermarks.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/finish/finishtablestore.h"
#include "db/stores/runs/runstore.h"
#include "results/correctedtime.h"
#include "timerlink/desksettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>

namespace vm {

namespace {

// The leading time of a text: blanks skipped, then digits and points.
QString LeadingTimeText(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t.at(n).isDigit() || t.at(n) == u'.'))
        ++n;
    return t.left(n);
}

// The notice's status, cones and corrected time, from the run's mark: the
// one the store wrote, or for a time stored nowhere the same reading of the
// Penalty cell. So the notice tells what is stored: "NST" is nine cones, a
// rerun is void, and counted gates are in the cone field as the run holds it.
struct NoticeStatus {
    int status = 1;
    int cones = 0;
    bool voidRun = false;
    ScoredTime voidMark = ScoredTime::marked(ScoredTime::Mark::Void);
    ScoredTime corrected; // a clean run's, as the store scores it
};

NoticeStatus noticeStatus(const DeskEvent &ev, const PenaltyReading &p)
{
    NoticeStatus s;
    const RunMark &m = p.mark;
    // Event type 9 keeps a DNF as the time with the word as its penalty
    // text; its notice is a DNF.
    if (ev.eventType() == 9 && p.penaltyText.trimmed().compare(QLatin1String("DNF"), Qt::CaseInsensitive) == 0) {
        s.status = StatDnf;
        s.voidRun = true;
        return s;
    }
    switch (m.status) {
    case StatDnf:
    case StatRerun:
    case StatDsq:
    case StatDns:
        s.status = m.status;
        s.voidRun = true;
        if (m.status == StatDns)
            s.voidMark = ScoredTime::marked(ScoredTime::Mark::Dns);
        break;
    default: {
        const RunSaved scored = ScoreRunMark(ev.rules, m);
        s.cones = scored.coneField;
        s.corrected = scored.corrected;
        break;
    }
    }
    return s;
}

// The car's bests and total as the notice starts from (no time until one is
// read or made; the course-2 best and the third best may be none at all,
// which the notice tells as 0), and the member number read with them.
struct NoticeFigures {
    ScoredTime b1;
    std::optional<ScoredTime> b2 = ScoredTime();
    std::optional<ScoredTime> b3;
    double total = kNoTime;
    bool found = false; // read back: the car's row was found
    QString member;
};

// The figures the run's save has just written when it wrote all three (not
// read back), else the first run's (event type 1) or the Driver row's, read
// inside the same transaction. False (and *error) when a read fails.
bool noticeStartFigures(DbConnection &conn, const DeskEvent &ev, const FinishRow &row, const RunSaved &saved,
                        bool stored, NoticeFigures *f, QString *error)
{
    if (ev.eventType() == 1)
        f->b3 = ScoredTime();
    const bool written = stored && ev.eventType() != 1 && ev.rules.family != 9 && saved.driverFound
                         && saved.figuresWritten;
    if (written) {
        f->b1 = BestFromStored(saved.figures.course1);
        f->b2 = BestFromStored(saved.figures.course2);
        f->b3.reset();
        f->total = saved.figures.total;
        return true;
    }
    bool ok = true;
    double first = 0, second = 0, sum = 0;
    if (ev.eventType() == 1) {
        db::RunStore::FirstRunFigures r;
        ok = db::RunStore(conn).firstRunFigures(row.number, row.classDes, &r, &f->found, error);
        first = r.c1Best;
        second = r.c2Best;
        sum = r.total;
        f->member = r.memberId;
    } else {
        db::DriverStore::Standing r;
        ok = db::DriverStore(conn).standing(row.number, row.classDes, &r, &f->found, error);
        first = r.best1;
        second = r.best2;
        sum = r.total;
        f->member = r.memberId;
    }
    if (ok && f->found) {
        f->b1 = BestFromStored(first);
        f->b2 = BestFromStored(second);
        f->b3.reset();
        f->total = sum;
    }
    return ok;
}

// The run's course and number as the announcer counts them, its corrected
// time as the notice ranks it, and the bests and total with it.
struct NoticeCourse {
    int course = 1;
    int run = 0;
    std::optional<ScoredTime> corrected;
};

bool noticeCourseFigures(DbConnection &conn, const DeskEvent &ev, const FinishRow &row, double value, int count,
                         const NoticeStatus &ns, bool ok, NoticeFigures &f, NoticeCourse *out, QString *error)
{
    constexpr ScoredTime kVoid = ScoredTime::marked(ScoredTime::Mark::Void);
    const int runNo = count + 1;
    // A time was taken (or the run is void), and the run's corrected time as
    // the notice ranks it: its mark when void (kVoid for every void run on
    // the courses of event type 1).
    const bool timed = ns.voidRun || value != 0;
    auto scored = [&](ScoredTime voidMark) {
        return ns.voidRun ? voidMark : ns.corrected;
    };
    std::optional<ScoredTime> &c = out->corrected;
    out->run = runNo;
    if (ev.rules.style == 0 && ev.eventType() == 1) {
        out->course = runNo <= 3 ? 0 : (runNo <= 6 ? 1 : 2);
        c = scored(kVoid);
        EntrantFigures e;
        if (ok)
            ok = RecalcCarBestRuns(conn, ev.rules, row.classDes, row.number, out->course, &e, error);
        f.b1 = BestFromStored(e.course1);
        f.b2 = BestFromStored(e.course2);
        f.total = e.total;
    } else if ((ev.rules.style == 0 && ev.eventType() == 0) || count < ev.runsOnCourse1()) {
        out->course = 1;
        if (timed) {
            c = scored(ns.voidMark);
            if (*c < f.b1) {
                f.b1 = *c;
                f.total = StoredBest(*c);
            }
        }
    } else {
        out->course = 2;
        const int perCourse = ev.rules.runsPerCourse;
        const int run = runNo > perCourse ? runNo - perCourse : runNo;
        out->run = run;
        if (timed)
            c = scored(ns.voidMark);
        // The course's total: this run's time (0 when none) and course 1's best.
        const auto withCourse1 = [&] { return (c ? StoredBest(*c) : 0.0) + StoredBest(f.b1); };
        if (run == 1) {
            if (!timed && count == perCourse) {
                c = f.b2 = kVoid;
                f.total = kVoidTime;
            } else {
                f.b2 = c;
                f.total = withCourse1();
            }
        } else if (c && f.b2 && *c < *f.b2) {
            f.b2 = c;
            f.total = withCourse1();
        } else if (!c) {
            c = kVoid;
            if (f.b2 && kVoid < *f.b2)
                f.total = kVoidTime;
        }
    }
    return ok;
}

// The notice of a time stored on a car's row: its status from the run's
// mark, its figures to start from, its course with the bests and total, and
// the notice filled from them. False (and *error) when a read fails.
bool noticeOfRun(DbConnection &conn, const DeskEvent &ev, const FinishRow &row, double value, int count,
                 const RunSaved &saved, bool stored, const PenaltyReading &reading, RunNotice *notice,
                 QString *error)
{
    const NoticeStatus ns = noticeStatus(ev, reading);
    NoticeFigures f;
    bool ok = noticeStartFigures(conn, ev, row, saved, stored, &f, error);
    NoticeCourse at;
    ok = noticeCourseFigures(conn, ev, row, value, count, ns, ok, f, &at, error);
    notice->classDes = row.classDes;
    notice->number = row.number;
    notice->course = at.course;
    notice->run = at.run;
    const bool rawShown = !ns.voidRun || (ev.eventType() != 1 && ev.rules.showDnfTimes);
    notice->raw = rawShown ? NoticeTimeOf(value) : NoticeBest(ns.voidMark);
    notice->status = ns.status;
    notice->cones = ns.cones;
    notice->corrected = NoticeBest(at.corrected);
    notice->c1Best = f.b1;
    notice->c2Best = f.b2;
    notice->hasC3Best = ev.eventType() == 1;
    notice->c3Best = NoticeBest(f.b3);
    notice->total = NoticeTimeOf(f.total);
    notice->timeStamp = row.timeStamp;
    notice->memberId = stored ? saved.memberId : (f.found ? f.member : QString());
    return ok;
}

} // namespace

// Tells the operator that a time could not be stored; the caller keeps it in
// the finish list, marked unsaved.
void RunRecorder::reportUnsaved(const QString &text, const TxResult &tx)
{
    // The engine's text of the last failure, else what the work itself said.
    lastError_ = tx.error.isEmpty() ? lastError_ : tx.error;
    const QString why = tx.describe(lastError_);
    showMessage(QStringLiteral("The time ") + text + QStringLiteral(" could not be stored: ") + why
                    + QStringLiteral("\nIt stays in the finish list, marked unsaved."),
                MessageIcon::Critical);
}

// Only after the commit is the notice file renamed into place, so a reader
// never sees a notice whose run is not stored. A rename that fails leaves the
// staged file for the next recovery, which publishes it (its run is stored);
// the failure is said in the audit log.
void RunRecorder::publishNotice(StagedAnnounceFile &file, const QString &text)
{
    QString error;
    if (file.publish(&error)) {
        lastAnnounceFile_ = file.finalPath();
    } else {
        // The run is stored; its notice is not out. Said in the audit log and
        // the desk's status, never silently dropped.
        const QString problem = QStringLiteral("Notice of ") + text + QStringLiteral(" not published: ") + error;
        audit(QStringLiteral("NOTICE   - ") + problem);
        hooks_->showNoticeProblem(problem);
    }
}

// Staged notices left behind by a desk that stopped between its commit and
// the rename: published when their run is stored, else removed.
void RunRecorder::recoverNotices()
{
    if (recoveredFolder_ == announceFolder_)
        return;
    recoveredFolder_ = announceFolder_;
    RecoverStagedNotices(conn_, announceFolder_);
}

RunRecorder::RunRecorder(DbConnection &conn, const DeskEvent &ev, const DeskSettings &settings,
                         FinishListModel &list, AuditSink *audit, RecorderHooks *hooks)
    : conn_(conn), ev_(ev), settings_(settings), list_(list), audit_(audit), hooks_(hooks ? hooks : &noHooks_),
      announceFolder_(AnnounceFolder()), readAhead_(std::make_unique<CarReadAhead>()),
      readAheadTimer_(std::make_unique<QTimer>()), probeTimer_(std::make_unique<QTimer>()),
      drainTimer_(std::make_unique<QTimer>())
{
    session_ = RandomFileSuffix();
    probeTimer_->setInterval(1000);
    QObject::connect(probeTimer_.get(), &QTimer::timeout, [this] { probeServer(); });
    drainTimer_->setSingleShot(true);
    drainTimer_->setInterval(0);
    QObject::connect(drainTimer_.get(), &QTimer::timeout, [this] { drainAwaiting(); });
    // Whatever changes the list (a car entered, a time stored, another
    // desk's rows) may change which car's time comes next: once the desk is
    // idle, that car is read ahead.
    readAheadTimer_->setSingleShot(true);
    readAheadTimer_->setInterval(0);
    QObject::connect(readAheadTimer_.get(), &QTimer::timeout, [this] { readAheadNextCar(); });
    auto changed = [this] { readAheadTimer_->start(); };
    QObject::connect(&list_, &QAbstractItemModel::rowsInserted, readAheadTimer_.get(), changed);
    QObject::connect(&list_, &QAbstractItemModel::rowsRemoved, readAheadTimer_.get(), changed);
    QObject::connect(&list_, &QAbstractItemModel::dataChanged, readAheadTimer_.get(), changed);
    QObject::connect(&list_, &QAbstractItemModel::modelReset, readAheadTimer_.get(), changed);
    QObject::connect(&list_, &QAbstractItemModel::layoutChanged, readAheadTimer_.get(), changed);
    recoverNotices();
}

void RunRecorder::readAheadNextCar()
{
    readAhead_->clear();
    if (busy_ || away_ || draining_ || conn_.inTransaction())
        return;
    const int r = list_.nextWaitingRow();
    if (r < 1)
        return;
    const FinishRow row = list_.row(r);
    // A car with no entrant under its class and number is left to the store
    // (an unregistered car is added there, a moved entrant followed).
    if (row.number.trimmed().isEmpty() || row.classDes.isEmpty())
        return;
    readAhead_->read(conn_, row.number, row.classDes);
}

RunRecorder::~RunRecorder()
{
    probeTimer_->stop();
    drainTimer_->stop();
}

void RunRecorder::setServerProbeInterval(int ms)
{
    probeTimer_->setInterval(ms);
}

int RunRecorder::timesWaiting() const
{
    return int(std::count_if(awaiting_.cbegin(), awaiting_.cend(),
                             [](const Awaiting &a) { return a.kind == Awaiting::Kind::Time; }));
}

QString RunRecorder::unstoredWords() const
{
    const int n = timesWaiting();
    if (n == 0)
        return {};
    return n == 1 ? QStringLiteral("1 time not yet stored") : QStringLiteral("%1 times not yet stored").arg(n);
}

void RunRecorder::showAway()
{
    if (away_)
        hooks_->showStoreStatus(QStringLiteral("server away, %1 times waiting").arg(timesWaiting()));
    else
        hooks_->showStoreStatus(QStringLiteral("server back, %1 times waiting").arg(timesWaiting()));
}

qint64 RunRecorder::rowKey(const FinishRow &row)
{
    return row.keptKey ? row.keptKey : ++lastKey_;
}

void RunRecorder::goAway(const TxResult &tx)
{
    if (away_)
        return;
    away_ = true;
    audit(QStringLiteral("SERVER   - away: ") + tx.describe(lastError_));
    probeTimer_->start();
}

bool RunRecorder::keepUnsaved(const QString &text, const TxResult &tx, const Awaiting &key)
{
    // Nothing was tried: the server is away, or kept times go first.
    const bool kept = keepingAll();
    // A commit that went without an answer may be stored: never stored
    // again on its own.
    const bool lost = kept || (!tx.outcomeUnknown && (away_ || tx.connectionLost || conn_.connectionLostSeen()));
    if (!lost) {
        reportUnsaved(text, tx);
        return false;
    }
    if (!kept)
        goAway(tx);
    const bool known = std::any_of(awaiting_.cbegin(), awaiting_.cend(),
                                   [&](const Awaiting &a) { return a.kind == key.kind && a.key == key.key; });
    if (!known)
        awaiting_ << keptItem(key.kind, key.key, key.firstOnEmptyList, key.drop); // the caller writes the journal once the row holds the time
    showAway();
    return true;
}

// A car put on the list while the server is away: kept on the list, its
// finish row written once the server is back.
int RunRecorder::keepCar(FinishRow row)
{
    row.order = 0;
    row.keptKey = rowKey(row);
    awaiting_ << keptItem(Awaiting::Kind::Car, row.keptKey, false, {});
    const int r = list_.appendRow(row);
    writeJournal();
    showAway();
    return r;
}

// The finish row of a car kept on the list (row r), at the end of the
// finish table. False when it cannot be written (the server away again).
bool RunRecorder::placeKeptCar(int r)
{
    FinishRow row = list_.row(r);
    const QString table = finishTable();
    const FinishRecord waiting = WaitingFinishRecord(row.number, row.classDes, row.name, row.car);
    QString error;
    int order = 0;
    const Awaiting *kept = awaitingOf(Awaiting::Kind::Car, row.keptKey);
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        return db::FinishTableStore(conn_).place(table, waiting, ev_.eventType() == 9, 0, &order, nullptr, &error)
               && writeMarks({}, kept, order, &error);
    });
    if (!tx.committed()) {
        lastError_ = tx.error.isEmpty() ? error : tx.error;
        if (tx.outcomeUnknown || tx.connectionLost || conn_.connectionLostSeen()) {
            goAway(tx);
            return false;
        }
        // Refused for another reason: the car stays on the list, its time
        // (if it has one) unsaved on its row, and the operator is told.
        const QString car = row.classDes.trimmed() + u' ' + row.number.trimmed();
        audit(QStringLiteral("MAN GRID - ") + car + QStringLiteral(" not written: ") + lastError_);
        showMessage(QStringLiteral("The car ") + car + QStringLiteral(" could not be put on the finish list: ")
                        + tx.describe(error) + QStringLiteral("\nIt stays on this list; a time it has stays marked unsaved."),
                    MessageIcon::Critical);
        return true;
    }
    row.order = order;
    if (row.memberId.isEmpty())
        NoteRowEntrant(conn_, row);
    list_.setRow(r, row);
    return true;
}

// A car kept on the list whose finish row could not be written: its time
// stays on its row.
bool RunRecorder::carNotPlaced(const FinishRow &row)
{
    const QString number = row.number.trimmed();
    return row.order == 0 && !number.isEmpty() && number != QLatin1String("?");
}

namespace {

// A journal line: tab-separated fields, each percent-encoded.
constexpr int kJournalFields = 14;
// Written since: the item's identity, its drop-file working file and line.
constexpr int kJournalFieldsWithMarks = 17;

QByteArray JournalField(const QString &text)
{
    return text.toUtf8().toPercentEncoding();
}

QString JournalText(const QByteArray &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

} // namespace

// The journal holds the kept ones in the order they came, each with its row
// as it is on the list: kind, whether it began the list, the finish table,
// FN_Order (0: none yet), car number, class, name, car, member number, time
// in thousandths (empty: none), run key, course, penalty, the row's key (a
// car and its time share it), the item's identity (KeptMarkName) and the
// drop-file line of a time (working file and line; empty: none).
void RunRecorder::writeJournal()
{
    if (journal_.isEmpty())
        return;
    if (awaiting_.isEmpty() && foreignJournal_.isEmpty()) {
        if (RemoveNameSafely(journal_))
            clearMarks();
        return;
    }
    const QString table = finishTable();
    QByteArray bytes = foreignJournal_.isEmpty() ? QByteArray() : foreignJournal_.join('\n') + '\n';
    QHash<qint64, int> rowOfKey;
    for (int i = 1; i <= list_.dataRowCount(); ++i)
        if (list_.row(i).keptKey)
            rowOfKey.insert(list_.row(i).keptKey, i);
    for (const Awaiting &a : awaiting_) {
        const int r = rowOfKey.value(a.key);
        if (!r)
            continue; // removed from the list by the operator
        const FinishRow *row = &list_.row(r);
        const QList<QByteArray> fields = {
            a.kind == Awaiting::Kind::Car ? "car" : "time",
            a.firstOnEmptyList ? "1" : "0",
            JournalField(table),
            QByteArray::number(row->order),
            JournalField(row->number),
            JournalField(row->classDes),
            JournalField(row->name),
            JournalField(row->car),
            JournalField(row->memberId),
            row->time.isNone() ? QByteArray() : QByteArray::number(row->time.ms()),
            JournalField(row->timeStamp),
            row->course ? QByteArray::number(*row->course) : QByteArray(),
            JournalField(row->penalty),
            QByteArray::number(a.key),
            JournalField(a.keptId),
            JournalField(a.drop.batch),
            a.drop.isNull() ? QByteArray() : QByteArray::number(a.drop.line),
        };
        bytes += fields.join('\t') + '\n';
    }
    QString error;
    if (!ReplaceFileSafely(journal_, bytes, 0600, &error))
        hooks_->showNoticeProblem(QStringLiteral("The kept times could not be written to ") + journal_ + QStringLiteral(": ")
                                  + error);
}

bool RunRecorder::takeUpJournal()
{
    if (journal_.isEmpty())
        return true;
    SafeFileError why = SafeFileError::None;
    QString whyText;
    const QByteArray bytes = ReadFileSafely(journal_, 64 * 1024 * 1024, &why, &whyText, SafeOwner::ThisUser);
    if (why == SafeFileError::Missing)
        return true;
    if (why != SafeFileError::None) {
        lastError_ = QStringLiteral("The kept times in ") + journal_ + QStringLiteral(" cannot be read: ") + whyText;
        showMessage(lastError_, MessageIcon::Critical);
        return false;
    }
    const QString table = finishTable();
    // The items a store noted before the desk stopped (its journal not yet
    // written again): stored, never again. The notes of each start whose
    // items the journal holds, read at once.
    QHash<QString, QString> stored; // note name -> FN_Order of its row
    {
        QSet<QString> sessions;
        for (const QByteArray &line : bytes.split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() >= kJournalFieldsWithMarks && !f[14].isEmpty())
                sessions.insert(JournalText(f[14]).section(u',', 0, 0));
        }
        for (const QString &session : std::as_const(sessions)) {
            QString error;
            std::optional<QHash<QString, QString>> marks;
            const TxResult tx = RunInTransaction(conn_, [&] {
                marks = db::HandOverMarksStartingWith(conn_, db::KeptMarkPrefix(session), &error);
                return marks.has_value();
            });
            if (!tx.committed()) {
                lastError_ = QStringLiteral("The kept times in ") + journal_
                             + QStringLiteral(" cannot be checked against the event: ") + tx.describe(error)
                             + QStringLiteral(". They stay there for the next start.");
                showMessage(lastError_, MessageIcon::Critical);
                return false;
            }
            stored.insert(*marks);
            keptSessions_.insert(session);
        }
    }
    QHash<qint64, int> placedOrder; // the journal's key of a car stored -> its FN_Order
    int taken = 0;
    QHash<qint64, qint64> keys; // the journal's keys to this start's
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < kJournalFields || (f[0] != "car" && f[0] != "time"))
            continue;
        if (JournalText(f[2]) != table) {
            foreignJournal_ << line;
            continue;
        }
        const bool isCar = f[0] == "car";
        const qint64 oldKey = f[13].toLongLong();
        const bool marked = f.size() >= kJournalFieldsWithMarks;
        const QString keptId = marked ? JournalText(f[14]) : QString();
        DropLineKey drop;
        if (marked && !f[15].isEmpty())
            drop = DropLineKey{JournalText(f[15]), f[16].toInt()};
        if (!keptId.isEmpty() && stored.contains(db::KeptMarkName(keptId, isCar))) {
            // Stored before the stop: its row is the finish table's.
            if (isCar)
                placedOrder.insert(oldKey, stored.value(db::KeptMarkName(keptId, isCar)).toInt());
            continue;
        }
        int order = f[3].toInt();
        if (order == 0)
            order = placedOrder.value(oldKey);
        FinishRow kept;
        kept.order = order;
        kept.number = JournalText(f[4]);
        kept.classDes = JournalText(f[5]);
        kept.name = JournalText(f[6]);
        kept.car = JournalText(f[7]);
        kept.memberId = JournalText(f[8]);
        if (!f[9].isEmpty())
            kept.time = kept.heldTime = RunTime::fromMs(f[9].toLongLong());
        kept.timeStamp = JournalText(f[10]);
        if (!f[11].isEmpty())
            kept.course = f[11].toInt();
        kept.penalty = JournalText(f[12]);
        kept.unsaved = !kept.time.isNone();
        // The row: the one a car or time kept before with the same key was
        // put on, the finish table's row of a listed car, or a new one at
        // the end.
        int r = 0;
        for (int i = list_.dataRowCount(); i >= 1 && !r; --i) {
            const FinishRow &row = list_.row(i);
            if ((row.keptKey && keys.value(oldKey) == row.keptKey) || (order > 0 && row.order == order))
                r = i;
        }
        Awaiting a{isCar ? Awaiting::Kind::Car : Awaiting::Kind::Time, 0, f[1] == "1", keptId, drop};
        if (r) {
            FinishRow row = list_.row(r);
            // A listed car whose time is on its finish row was stored.
            if (!isCar && order > 0 && !row.time.isNone() && !row.unsaved)
                continue;
            a.key = rowKey(row);
            if (!isCar) {
                row.time = row.heldTime = kept.time;
                row.timeStamp = kept.timeStamp;
                row.penalty = kept.penalty;
                row.unsaved = true;
                row.runId = 0;
            }
            row.keptKey = a.key;
            list_.setRow(r, row);
        } else {
            if (isCar && order > 0)
                continue; // its finish row is gone (the list emptied meanwhile)
            a.key = ++lastKey_;
            kept.keptKey = a.key;
            list_.appendRow(kept);
        }
        keys.insert(oldKey, a.key);
        if (a.keptId.isEmpty())
            a.keptId = keptItem(a.kind, a.key, a.firstOnEmptyList, a.drop).keptId;
        awaiting_ << a;
        if (!isCar)
            ++taken;
    }
    audit(QStringLiteral("KEPT     - ") + QString::number(taken) + QStringLiteral(" times taken up from ") + journal_);
    if (awaiting_.isEmpty()) {
        writeJournal();
        return true;
    }
    drained_ = 0;
    draining_ = true;
    showAway();
    drainTimer_->start();
    return true;
}

// Asks for the server on a thread of its own, with a connection of its own;
// the window's thread only looks at the answer.
void RunRecorder::probeServer()
{
    if (!away_) {
        probeTimer_->stop();
        return;
    }
    if (!busy_ && probe_.answered(conn_.server()))
        storeAwaiting();
}

// The server answers again: the kept cars and times are stored in the order
// they came, a few at a time (drainAwaiting), until one finds it away once
// more.
void RunRecorder::storeAwaiting()
{
    if (!conn_.reopen(0))
        return; // the probe goes on
    away_ = false;
    probeTimer_->stop();
    if (!draining_)
        drained_ = 0;
    draining_ = true;
    drainAwaiting();
}

// One turn of storing the kept ones: as many as fit in a short slice, then
// the window's other work; the status counts down.
void RunRecorder::drainAwaiting()
{
    if (!draining_ || away_)
        return;
    if (busy_) {
        drainTimer_->start();
        return;
    }
    busy_ = true;
    drainStep_ = true;
    QElapsedTimer slice;
    slice.start();
    while (!awaiting_.isEmpty() && !away_ && slice.elapsed() < 50) {
        // The first stays first in line until it is stored or refused.
        const Awaiting a = awaiting_.first();
        int r = 0;
        for (int i = 1; i <= list_.dataRowCount() && !r; ++i) {
            if (list_.row(i).keptKey == a.key)
                r = i;
        }
        Intake result = Intake::Ignored; // stored or removed by the operator meanwhile
        if (r && a.kind == Awaiting::Kind::Car) {
            if (list_.row(r).order == 0 && !placeKeptCar(r))
                break;
        } else if (r && list_.row(r).unsaved && !carNotPlaced(list_.row(r))) {
            const FinishRow row = list_.row(r);
            const QString text = FinishTimeText(row.time);
            result = row.order > 0 ? storeFoundRow(r, text, row.time, row.timeStamp, a.drop)
                                   : storeAppendedRow(text, row.time, row.timeStamp, a.firstOnEmptyList, r, a.drop);
        }
        if (away_)
            break;
        if (afterKeptStore_)
            afterKeptStore_();
        if (!awaiting_.isEmpty() && awaiting_.first().kind == a.kind && awaiting_.first().key == a.key)
            awaiting_.removeFirst();
        writeJournal();
        if (a.kind == Awaiting::Kind::Time && r && result != Intake::Failed && result != Intake::Ignored)
            ++drained_;
    }
    drainStep_ = false;
    if (away_ || awaiting_.isEmpty())
        draining_ = false;
    // Times that came meanwhile: kept behind the others while some wait,
    // else stored.
    while (!waiting_.isEmpty())
        intake(waiting_.takeFirst());
    busy_ = false;
    if (away_) {
        showAway();
    } else if (draining_) {
        showAway();
        drainTimer_->start();
    } else {
        hooks_->showStoreStatus(QStringLiteral("server back, %1 waiting times stored").arg(drained_));
        readAheadTimer_->start();
    }
}

QString RunRecorder::finishTable() const
{
    return GetFinishTableName(ev_, courseSelector_);
}

void RunRecorder::audit(const QString &line)
{
    if (audit_)
        audit_->WriteAuditLine(line);
}

const RunRecorder::Awaiting *RunRecorder::awaitingOf(Awaiting::Kind kind, qint64 key) const
{
    if (!key)
        return nullptr;
    for (const Awaiting &a : awaiting_)
        if (a.kind == kind && a.key == key)
            return &a;
    return nullptr;
}

RunRecorder::Awaiting RunRecorder::keptItem(Awaiting::Kind kind, qint64 key, bool firstOnEmptyList,
                                            const DropLineKey &drop)
{
    // Noted only where a journal can list it.
    if (journal_.isEmpty())
        return Awaiting{kind, key, firstOnEmptyList, QString(), drop};
    keptSessions_.insert(session_);
    return Awaiting{kind, key, firstOnEmptyList, session_ + u',' + QString::number(key), drop};
}

bool RunRecorder::writeMarks(const DropLineKey &drop, const Awaiting *kept, int order, QString *error)
{
    // The line's note counts the lines handed over: they come in order.
    if (!drop.isNull() && !doneBatches_.contains(drop.batch)
        && !db::SetHandOverMark(conn_, db::DropFileMarkName(drop.batch), QString::number(drop.line + 1), error))
        return false;
    return !kept || kept->keptId.isEmpty()
           || db::SetHandOverMark(conn_, db::KeptMarkName(kept->keptId, kept->kind == Awaiting::Kind::Car),
                                  QString::number(order), error);
}

void RunRecorder::clearMarks()
{
    if (away_ || conn_.inTransaction())
        return;
    QString error;
    for (auto it = keptSessions_.begin(); it != keptSessions_.end();) {
        if (db::ClearHandOverMarksStartingWith(conn_, db::KeptMarkPrefix(*it), &error))
            it = keptSessions_.erase(it);
        else
            ++it;
    }
    for (auto it = doneBatches_.begin(); it != doneBatches_.end();) {
        if (db::ClearHandOverMark(conn_, db::DropFileMarkName(*it), &error))
            it = doneBatches_.erase(it);
        else
            ++it;
    }
}

std::optional<int> RunRecorder::dropLinesStored(const QString &batch)
{
    // Kept in the journal: while one of its lines waits, the lines after it
    // were kept behind it (or refused), so the journal tells.
    int kept = 0;
    for (const Awaiting &a : awaiting_)
        if (a.drop.batch == batch)
            kept = std::max(kept, a.drop.line + 1);
    if (kept > 0)
        return kept;
    if (away_)
        return std::nullopt;
    QString error;
    std::optional<QString> mark;
    const TxResult tx = RunInTransaction(conn_, [&] {
        mark = db::HandOverMark(conn_, db::DropFileMarkName(batch), &error);
        return mark.has_value();
    });
    if (!tx.committed()) {
        lastError_ = tx.error.isEmpty() ? error : tx.error;
        if (!tx.outcomeUnknown && (tx.connectionLost || conn_.connectionLostSeen())) {
            goAway(tx);
            showAway();
        }
        return std::nullopt;
    }
    return mark->toInt();
}

void RunRecorder::dropFileDone(const QString &batch)
{
    doneBatches_.insert(batch);
    const bool waits = std::any_of(awaiting_.cbegin(), awaiting_.cend(),
                                   [&](const Awaiting &a) { return a.drop.batch == batch; });
    if (waits || away_ || draining_ || conn_.inTransaction())
        return; // its note (if any) goes with the journal
    QString error;
    if (db::ClearHandOverMark(conn_, db::DropFileMarkName(batch), &error))
        doneBatches_.remove(batch);
}

void RunRecorder::takeFinishedTime(const FinishedTime &time)
{
    JACTimer(time);
}

Intake RunRecorder::JACTimer(const QString &text)
{
    return JACTimer(FinishedTime{text, TimeSource::ManualBox, RunTime::fromText(text)});
}

Intake RunRecorder::JACTimer(const FinishedTime &time)
{
    if (busy_) {
        waiting_ << time;
        return Intake::Ignored;
    }
    busy_ = true;
    const Intake result = intake(time);
    while (!waiting_.isEmpty())
        intake(waiting_.takeFirst());
    busy_ = false;
    return result;
}

Intake RunRecorder::intake(const FinishedTime &time)
{
    lastError_.clear();
    recoverNotices();
    const QString text = time.text.isEmpty() ? time.time.text() : time.text;
    if (text.isEmpty() || text.toUpper() == QLatin1String("TIMER RESET"))
        return Intake::Ignored;
    // A challenge pairing's results come back from a saved round as their
    // labels show them: a coned time "47.500+1", a DNF "46.200+DNF" or
    // "DNF". The time is the leading number; a DNF is no time that could be
    // too short. The challenge panes read the rest of the text.
    const bool challenge = hooks_->challengeType() > 0;
    const bool challengeDnf = challenge && text.contains(QLatin1String("DNF"), Qt::CaseInsensitive);
    RunTime taken = time.time;
    if (taken.isNone() && challenge)
        taken = RunTime::fromText(LeadingTimeText(text));
    if (taken.isNone() && !challengeDnf) {
        audit(QStringLiteral("JAC TMR  - ") + text + QStringLiteral(" is not a time"));
        return Intake::NotATime;
    }
    const double value = taken.seconds();
    if (!challengeDnf && settings_.minRunTime > 0 && value < settings_.minRunTime) {
        audit(QStringLiteral("JAC TMR  - ") + text + QStringLiteral(" is less then MIN time of ")
              + NumberText(settings_.minRunTime) + QStringLiteral(" seconds"));
        return Intake::TooShort;
    }
    if (settings_.maxRunTime > 0 && value > settings_.maxRunTime) {
        const int r = list_.nextWaitingRow();
        if (r > 0)
            list_.setYellow(r);
    }
    if (hooks_->paused()) {
        audit(QStringLiteral("PAUSE FIN- ") + text);
        return Intake::Paused;
    }
    const QString stamp = RunKeyStamp(clock_ ? clock_() : LocalNow());
    if (hooks_->challengeType() > 0) {
        hooks_->takeChallengeTime(text);
        return Intake::Challenge;
    }
    if (list_.dataRowCount() == 0 && !customer::IsNorvaleChair(ev_.chair))
        return storeAppendedRow(text, time.time, stamp, true, 0, time.drop);
    const int row = list_.nextWaitingRow();
    if (row < 0)
        return storeAppendedRow(text, time.time, stamp, false, 0, time.drop);
    return storeFoundRow(row, text, time.time, stamp, time.drop);
}

Intake RunRecorder::storeAppendedRow(const QString &text, RunTime time, const QString &stamp, bool firstOnEmptyList,
                                     int existing, const DropLineKey &drop)
{
    const Awaiting *kept = existing ? awaitingOf(Awaiting::Kind::Time, list_.row(existing).keptKey) : nullptr;
    const QString table = finishTable();
    const double value = time.seconds();
    FinishRow row;
    row.timeStamp = stamp;
    row.time = time;
    row.heldTime = time;
    row.runNumber = 0;
    if (firstOnEmptyList) {
        row.course = 0;
        row.number = row.classDes = row.name = row.car = QStringLiteral("?");
        row.rt = row.sixtyFt = TreeTime::of(RunTime::fromMs(0));
    } else {
        row.course = 1;
    }
    if (customer::IsFellmarkChair(ev_.chair) && value > 0)
        row.penalty = FormatNumber(FellmarkFigure(value), QStringLiteral("0.000"));

    const FinishRow timed = row;
    // While the server is away nothing is tried: the time waits for it.
    // A time without a car is announced to nobody: no Announce row and no
    // notice, since there is no class or car to tell of yet (the car entered
    // on its row later is announced then).
    const TxResult tx = keepingAll() ? TxResult() : RunInTransaction(conn_, [&] {
        // Every run of the work starts from the timed row.
        row = timed;
        QString error;
        bool ok = true;
        FinishRecord rec = FinishRecordOf(row);
        rec.runNumber = 0;
        rec.rt = rec.sixtyFt = TreeTime::none();
        if (!firstOnEmptyList)
            rec.number = rec.classDes = rec.name = rec.car = QString();
        int order = 0;
        ok = db::FinishTableStore(conn_).place(table, rec, ev_.eventType() == 9, 0, &order, nullptr, &error);
        row.order = order;
        if (ok)
            ok = writeMarks(drop, kept, order, &error);
        if (!ok)
            lastError_ = error;
        return ok;
    });
    lastStoreAttempts_ = tx.attempts;
    if (!tx.committed()) {
        const qint64 key = existing ? rowKey(list_.row(existing)) : ++lastKey_;
        keepUnsaved(text, tx, Awaiting{Awaiting::Kind::Time, key, firstOnEmptyList, {}, drop});
        // The time is kept, marked unsaved; it holds no finish row yet.
        if (!existing) {
            row = timed;
            row.order = 0;
            row.unsaved = true;
            row.keptKey = key;
            list_.appendRow(row);
        }
        writeJournal();
        return Intake::Failed;
    }
    int r = existing;
    if (existing)
        list_.setRow(existing, row);
    else
        r = list_.appendRow(row);
    if (!firstOnEmptyList)
        hooks_->showLastRow();
    if (firstOnEmptyList) {
        // The first time on an empty list goes to the FELLMARK display only;
        // no slip, audit line or notice.
        if (customer::IsFellmarkChair(ev_.chair))
            hooks_->showZdxDisplay(text, QString::number(r), QString());
        return Intake::Appended;
    }
    if (customer::IsFellmarkChair(ev_.chair))
        hooks_->showZdxDisplay(text, QString::number(r), QString());
    else
        hooks_->showZdxDisplay(text, QString(), QString());
    if (settings_.printTimeSlip)
        hooks_->printFinishRowTimeSlip(r);
    audit(QStringLiteral("ASSIGN   - Run #0,  , , Time=") + FinishTimeText(row.time) + QStringLiteral(", Penalty=")
          + (row.penalty.trimmed().isEmpty() ? QStringLiteral("NONE") : row.penalty)
          + QStringLiteral(", RT=N/A, 60FT=N/A"));
    return Intake::Appended;
}

Intake RunRecorder::storeFoundRow(int r, const QString &text, RunTime time, const QString &stamp,
                                  const DropLineKey &drop)
{
    const QString table = finishTable();
    const double value = time.seconds();
    const FinishRow listed = list_.row(r);
    const Awaiting *kept = listed.keptKey ? awaitingOf(Awaiting::Kind::Time, listed.keptKey) : nullptr;
    const DropLineKey line = drop.isNull() && kept ? kept->drop : drop;
    FinishRow row;
    StagedAnnounceFile file;
    RunSaved saved;
    bool stored = false;
    bool announce = false;
    int count = 0;
    QString allRunsMessage;

    // One unit of work: the car's run number, finish row, run row, bests,
    // total and Announce row. Run again whole when another desk wins a lock.
    // While the server is away nothing is tried: the time waits for it.
    const TxResult tx = keepingAll() ? TxResult() : RunInTransaction(conn_, [&] {
        row = listed;
        row.unsaved = false;
        saved = RunSaved();
        stored = false;
        announce = false;
        allRunsMessage.clear();
        file.discard();
        QString error;
        bool ok = true;
        db::HeldEntrant entrant; // the car's Driver row as its lock read it
        db::HeldRuns ahead;      // its runs, when they were read ahead
        bool readAhead = false;
        ok = lockFoundEntrant(row, listed, &entrant, &ahead, &readAhead, &error);
        lastStoreReadAhead_ = readAhead;
        count = 0;
        if (ok)
            ok = storeFoundRun(row, time, stamp, table, entrant, readAhead ? &ahead : nullptr, &count, &saved,
                               &stored, &allRunsMessage, &error);
        // The cell as the store read it, before a chair's figure takes its place.
        const PenaltyReading reading = ReadPenaltyCell(ev_, row.penalty, row.time);
        if (ok && customer::IsFellmarkChair(ev_.chair) && value > 0) {
            row.penalty = FormatNumber(FellmarkFigure(value), QStringLiteral("0.000"));
            ok = SetFinishPenalty(conn_, table, row.order, row.penalty, &error);
        }

        // The notice. A refused run (all runs used) is stored nowhere, so it
        // is not announced either.
        announce = ok && settings_.announceRawTime && allRunsMessage.isEmpty();
        if (announce)
            ok = announceFoundRun(file, row, value, count, saved, stored, reading, &error);
        // With raw-time announcing off the run-row writer tells of the run
        // it inserted.
        if (ok && !settings_.announceRawTime && stored && saved.inserted) {
            announce = true;
            ok = announceInsertedRun(file, row, saved, &error);
        }
        if (ok)
            ok = writeMarks(line, kept, row.order, &error);
        if (!ok)
            lastError_ = error;
        return ok;
    });
    lastStoreAttempts_ = tx.attempts;
    if (!tx.committed()) {
        const qint64 key = rowKey(listed);
        keepUnsaved(text, tx, Awaiting{Awaiting::Kind::Time, key, false, {}, line});
        keepRowUnsaved(r, listed, time, stamp, key);
        writeJournal();
        return Intake::Failed;
    }
    if (announce)
        publishNotice(file, text);
    awaiting_.removeIf([&](const Awaiting &a) {
        return listed.keptKey > 0 && a.kind == Awaiting::Kind::Time && a.key == listed.keptKey;
    });
    row.runId = stored ? saved.runId : 0;
    row.synced = FinishRecordOf(row);
    lastRunId_ = row.runId;
    list_.setRow(r, row);
    showTimedRow(r, row, text, allRunsMessage);
    return allRunsMessage.isEmpty() ? Intake::Stored : Intake::AllRunsUsed;
}

// The car's entrant, inside the unit of work: first of all the car's runs
// are this transaction's to number, so no other desk counts them until it
// ends. An unregistered car (where any number is taken) is added; a car
// whose entrant moved follows it. False with *error when the time cannot be
// stored.
bool RunRecorder::lockFoundEntrant(FinishRow &row, const FinishRow &listed, db::HeldEntrant *entrant,
                                   db::HeldRuns *runs, bool *readAhead, QString *error)
{
    if (!settings_.allowOnlyValidCarNum && row.classDes.isEmpty())
        row.classDes = QStringLiteral("X");
    // Read ahead while the car was on course, and the file unchanged since:
    // its entrant and runs are what a read would give now.
    *readAhead = readAhead_->take(conn_, row.number, row.classDes, entrant, runs);
    if (*readAhead)
        return true;
    bool hasDriver = true;
    const bool unregistered = !settings_.allowOnlyValidCarNum && listed.classDes.isEmpty();
    bool ok = LockCarRuns(conn_, row.number, row.classDes, &hasDriver, error, entrant);
    if (ok && !hasDriver && !unregistered)
        ok = findMovedEntrant(row, &hasDriver, error, entrant);
    if (ok && unregistered && !hasDriver)
        ok = db::DriverStore(conn_).addUnregistered(row.classDes, row.number, error);
    else if (ok && !hasDriver) {
        // Never a run without its entrant: the time stays unsaved.
        *error = QStringLiteral("no entrant ") + row.classDes + u' ' + row.number
                 + QStringLiteral(" (its class or number was changed, or it was removed, after the car was put on"
                                  " the list); correct the car on its row to store the time");
        ok = false;
    }
    return ok;
}

// The time on the car's row, inside the unit of work: the run numbered, the
// finish row written and, where the row makes a run, its run row, bests and
// total stored (*stored). *count is the runs the car had before.
bool RunRecorder::storeFoundRun(FinishRow &row, RunTime time, const QString &stamp, const QString &table,
                                const db::HeldEntrant &entrant, db::HeldRuns *readRuns, int *count,
                                RunSaved *saved, bool *stored, QString *allRunsMessage, QString *error)
{
    int runNumber = 0;
    int runsBefore = 0;
    db::HeldRuns held; // the car's runs, read once for the count and the figures
    if (readRuns) {
        held = std::move(*readRuns);
        UpdateRunNumOfHeld(ev_, courseSelector_, held, row, &runNumber, &runsBefore);
    } else if (!UpdateRunNum(conn_, ev_, courseSelector_, row, &runNumber, error, &runsBefore, &held)) {
        return false;
    }
    *count = runNumber - 1;
    row.timeStamp = stamp;
    row.time = time;
    row.heldTime = time;
    row.runId = 0;
    const FinishUpdate w = WriteFinishRecord(conn_, ev_, table, FinishRecordOf(row), error);
    if (w == FinishUpdate::Failed)
        return false;
    if (w != FinishUpdate::Written)
        return true;
    RunInput in;
    const RowRun what = RunFromFinishRow(ev_, settings_.showPreRunNum, row, &in, allRunsMessage, runsBefore);
    if (what != RowRun::Store)
        return true;
    in.newRun = true;
    in.held = &held;
    in.entrant = &entrant;
    const bool ok = SaveCombTimesRun(conn_, ev_, in, saved, error);
    *stored = ok;
    return ok;
}

// The run's notice, inside the unit of work: its Announce row and staged
// file.
bool RunRecorder::announceFoundRun(StagedAnnounceFile &file, const FinishRow &row, double value, int count,
                                   const RunSaved &saved, bool stored, const PenaltyReading &reading,
                                   QString *error)
{
    RunNotice notice;
    bool ok = noticeOfRun(conn_, ev_, row, value, count, saved, stored, reading, &notice, error);
    if (hooks_->challengeType() > 0)
        notice.action = QStringLiteral("PrintChallenge");
    return ok && AddAnnounce(conn_, file, announceFolder_, notice, ev_.eventType() == 1, error);
}

// The notice of a run the run-row writer inserted (raw-time announcing off):
// course 1, run 1, the raw time in the course-1 best and the corrected time
// as total. An updated run is never told of here.
bool RunRecorder::announceInsertedRun(StagedAnnounceFile &file, const FinishRow &row, const RunSaved &saved,
                                      QString *error)
{
    RunNotice notice = InsertedRunNotice(row.classDes, row.number, row.timeStamp, saved, ev_.eventType() == 1);
    if (hooks_->challengeType() > 0)
        notice.action = QStringLiteral("PrintChallenge");
    return AddAnnounce(conn_, file, announceFolder_, notice, ev_.eventType() == 1, error);
}

// A time that was not stored stays on its row, marked unsaved: the next time
// goes to the next car, and nothing of this one is lost.
void RunRecorder::keepRowUnsaved(int r, const FinishRow &listed, RunTime time, const QString &stamp, qint64 key)
{
    FinishRow kept = listed;
    kept.keptKey = key;
    kept.timeStamp = stamp;
    kept.time = time;
    kept.heldTime = time;
    kept.runId = 0;
    kept.unsaved = true;
    list_.setRow(r, kept);
}

// A car whose entrant row is not found under the class and number it was put
// on the list with: its entrant, found by the member number the row keeps,
// has moved to another class or number meanwhile. The row takes the present
// class and number and that entrant's runs are locked instead.
bool RunRecorder::findMovedEntrant(FinishRow &row, bool *hasDriver, QString *error, db::HeldEntrant *entrant)
{
    *hasDriver = false;
    if (row.memberId.trimmed().isEmpty())
        return true;
    const std::optional<db::DriverRecord> now = db::DriverStore(conn_).withMember(row.memberId, error);
    if (!now)
        return error == nullptr || error->isEmpty();
    if (!LockCarRuns(conn_, now->number, now->classDes, hasDriver, error, entrant))
        return false;
    if (*hasDriver) {
        audit(QStringLiteral("MOVED    - ") + row.number + u' ' + row.classDes + QStringLiteral(" is now ") + now->number
              + u' ' + now->classDes + QStringLiteral(" (member ") + row.memberId + u')');
        row.number = now->number;
        row.classDes = now->classDes;
    }
    return true;
}

// What follows a committed time on a car's row: the operator's notices, the
// displays, the time slip and the audit line.
void RunRecorder::showTimedRow(int r, const FinishRow &row, const QString &text, const QString &allRunsMessage)
{
    if (!allRunsMessage.isEmpty()) {
        showMessage(allRunsMessage);
        audit(QStringLiteral("NO RUN   - ") + row.number + u' ' + row.classDes + QStringLiteral(", Time=") + FinishTimeText(row.time)
              + QStringLiteral(": all runs used, time ignored, not announced"));
    }

    if (customer::IsFellmarkChair(ev_.chair))
        hooks_->showZdxDisplay(text, QString::number(r), QString());
    else
        hooks_->showZdxDisplay(text, row.number, row.classDes);
    if (settings_.printTimeSlip)
        hooks_->printFinishRowTimeSlip(r);
    auto orText = [](const QString &v, const char *none) { return v.trimmed().isEmpty() ? QString::fromLatin1(none) : v; };
    audit(QStringLiteral("ASSIGN   - Run #") + FinishWholeText(row.runNumber) + QStringLiteral(", ") + row.number + u' '
          + row.classDes + QStringLiteral(", ") + row.name + QStringLiteral(", Time=") + FinishTimeText(row.time)
          + QStringLiteral(", Penalty=") + orText(row.penalty, "NONE") + QStringLiteral(", RT=") + orText(row.rt.text(), "N/A")
          + QStringLiteral(", 60FT=") + orText(row.sixtyFt.text(), "N/A"));
    if (customer::IsMirbEdition(edition_))
        hooks_->showHeatRunCount(db::DeskEventStore(conn_).storedRunCount());
    if (ev_.eventType() == 9)
        hooks_->refreshRunsRemaining();
}

int RunRecorder::addCar(const QString &number, const QString &classDes, const QString &name, const QString &car)
{
    const QString table = finishTable();
    FinishRow row;
    row.number = number;
    row.classDes = classDes;
    row.name = name;
    row.car = car;
    // While the server is away (or the kept ones go first) the car is kept
    // on the list until its finish row can be written.
    if (keepingAll())
        return keepCar(row);
    NoteRowEntrant(conn_, row);
    QString error;
    const TxResult tx = RunInTransaction(conn_, [&] {
        // The next FN_Order is taken under the lock that orders the desks.
        int order = 0;
        const bool ok = db::FinishTableStore(conn_).place(table, WaitingFinishRecord(number, classDes, name, car), ev_.eventType() == 9, 0,
                                                          &order, nullptr, &error);
        row.order = order;
        return ok;
    });
    if (!tx.committed()) {
        lastError_ = tx.error.isEmpty() ? error : tx.error;
        if (!tx.outcomeUnknown && (tx.connectionLost || conn_.connectionLostSeen())) {
            goAway(tx);
            return keepCar(row);
        }
        return 0;
    }
    return list_.appendRow(row);
}

bool RunRecorder::writeBackRow(int r, bool newRun)
{
    if (r < 1 || r > list_.dataRowCount())
        return false;
    const FinishRow row = list_.row(r);
    RunSaved saved;
    QString message;
    QString error;
    bool stored = false;
    RowRunState state = RowRunState::NotChecked;
    FinishRow shown;
    StagedAnnounceFile file;
    bool announced = false;
    const TxResult tx = RunInTransaction(conn_, [&] {
        file.discard();
        announced = false;
        saved = RunSaved();
        message.clear();
        stored = false;
        state = RowRunState::NotChecked;
        shown = row;
        bool ok = true;
        const bool timed = row.runNumber || !row.timeStamp.trimmed().isEmpty();
        // A run rewritten while another desk numbers the car's next one:
        // the car's runs are this transaction's first.
        if (timed && !row.number.trimmed().isEmpty())
            ok = LockCarRuns(conn_, row.number, row.classDes, nullptr, &error);
        // The run as it is stored now against what the row last showed: a
        // change made elsewhere since (VmAdmin's time editor) is never
        // written over from this stale row.
        db::RunRecord now;
        if (ok && timed)
            state = CheckRowRun(conn_, ev_, row, &now, &error);
        if (state == RowRunState::Removed)
            return false;
        if (state == RowRunState::Changed) {
            // The row follows the stored run; the operator's change is not made.
            static_cast<FinishRecord &>(shown) = *row.synced;
            ShowStoredRun(ev_, now, shown);
            return WriteFinishRecord(conn_, ev_, finishTable(), FinishRecordOf(shown), &error) != FinishUpdate::Failed;
        }
        const FinishUpdate w = ok ? WriteFinishRecord(conn_, ev_, finishTable(), FinishRecordOf(row), &error)
                                  : FinishUpdate::Failed;
        ok = w != FinishUpdate::Failed;
        if (ok && w == FinishUpdate::Written && timed) {
            RunInput in;
            if (RunFromFinishRow(ev_, settings_.showPreRunNum, row, &in, &message) == RowRun::Store) {
                in.newRun = newRun;
                ok = SaveCombTimesRun(conn_, ev_, in, &saved, &error);
                stored = ok;
                // With raw-time announcing off the run writer tells of a
                // run it inserted.
                if (ok && saved.inserted && !settings_.announceRawTime) {
                    announced = true;
                    ok = announceInsertedRun(file, row, saved, &error);
                }
            }
        }
        return ok;
    });
    lastStoreAttempts_ = tx.attempts;
    const QString car = row.classDes.trimmed() + u' ' + row.number.trimmed();
    if (state == RowRunState::Removed) {
        // The row shows again what it showed before the change.
        FinishRow before = row;
        static_cast<FinishRecord &>(before) = *row.synced;
        list_.setRow(r, before);
        lastError_ = QStringLiteral("the run of ") + car + QStringLiteral(" was removed elsewhere");
        showMessage(QStringLiteral("The run of ") + car
                        + QStringLiteral(" was removed in VmAdmin (or at another desk) since this list showed it. The "
                                         "change was not stored."),
                    MessageIcon::Warning);
        audit(QStringLiteral("REFUSED  - ") + car + QStringLiteral(": its run was removed elsewhere"));
        return false;
    }
    if (!tx.committed()) {
        lastError_ = tx.error.isEmpty() ? error : tx.error;
        showMessage(QStringLiteral("The row could not be stored: ") + lastError_, MessageIcon::Critical);
        return false;
    }
    if (state == RowRunState::Changed) {
        shown.synced = FinishRecordOf(shown);
        list_.setRow(r, shown);
        const QString storedText = FinishTimeText(shown.time) + (shown.penalty.isEmpty() ? QString() : u' ' + shown.penalty);
        lastError_ = QStringLiteral("the run of ") + car + QStringLiteral(" was changed elsewhere");
        showMessage(QStringLiteral("The run of ") + car
                        + QStringLiteral(" was changed in VmAdmin (or at another desk) since this list showed it; it is "
                                         "stored as ")
                        + storedText
                        + QStringLiteral(". The change was not stored: the row now shows the stored run. Make the change "
                                         "again if it still applies."),
                    MessageIcon::Warning);
        audit(QStringLiteral("REFUSED  - ") + car + QStringLiteral(": its run was changed elsewhere, now ") + storedText);
        return false;
    }
    list_.changeRow(r, [&](FinishRow &changed) {
        changed.synced = FinishRecordOf(changed);
        if (stored)
            changed.runId = saved.runId;
    });
    if (announced)
        publishNotice(file, car);
    if (!message.isEmpty())
        showMessage(message);
    return true;
}

Intake RunRecorder::storeUnsavedRow(int r)
{
    if (r < 1 || r > list_.dataRowCount() || !list_.row(r).unsaved || list_.row(r).order <= 0)
        return Intake::Ignored;
    if (busy_)
        return Intake::Ignored;
    busy_ = true;
    const FinishRow row = list_.row(r);
    lastError_.clear();
    const Intake result = storeFoundRow(r, FinishTimeText(row.time), row.time, row.timeStamp);
    while (!waiting_.isEmpty())
        intake(waiting_.takeFirst());
    busy_ = false;
    return result;
}

} // namespace vm
