// The edit session of the time editors.
#include "timeeditsession.h"

#include "core/auditlog.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/eventlog.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "runtext.h"
#include "results/correctedtime.h"
#include "results/penalty.h"
#include "results/runsave.h"

namespace vm {

namespace {

const QString kLogSource = QStringLiteral("TIME EDIT");
const QString kZeroTime = QStringLiteral("Cannot Save Times if any runs have 0 Time");

// Make, model and colour, each trimmed, each but the colour followed by a
// blank; empty parts left out.
QString carTextOf(const db::DriverRecord &d)
{
    QString text;
    for (const QString &part : {d.carMake, d.carModel}) {
        if (!part.isNull())
            text += part.trimmed() + QLatin1Char(' ');
    }
    if (!d.carColor.isNull())
        text += d.carColor.trimmed();
    return text;
}

bool isZeroText(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("0.000");
}

} // namespace

TimeEditSession::TimeEditSession(const TimeEditContext &context, Mode mode)
    : ctx_(context), mode_(mode)
{
    const auto layout = mode == Mode::MultiTest ? RunsGridModel::Layout::MultiTest : RunsGridModel::Layout::Course;
    for (auto &g : grids_)
        g = std::make_unique<RunsGridModel>(layout);
}

RunsGridModel &TimeEditSession::grid(int course)
{
    return *grids_[size_t(mode_ == Mode::MultiTest ? 1 : qBound(1, course, 2))];
}

bool TimeEditSession::showsSecondCourse() const
{
    if (mode_ == Mode::MultiTest)
        return false;
    const int f = ctx_.rules.family;
    if (f == 1 || f == 2 || f == 3 || f == 5)
        return true;
    return !(ctx_.rules.numCourses == 1 || ctx_.rules.style == 0);
}

QString TimeEditSession::caption() const { return classDes_ + QStringLiteral(" #") + carNumber_; }

QString TimeEditSession::logPath() const { return EventLogPath(ctx_.eventName, kTimeLog); }

void TimeEditSession::audit(const QString &text) const { AppendLogLine(logPath(), kLogSource, text); }

bool TimeEditSession::load(const QString &classDes, const QString &carNumber)
{
    classDes_ = classDes;
    carNumber_ = carNumber;
    memberId_.clear();
    driverName_.clear();
    carText_.clear();
    driverLine_.clear();
    classCars_.clear();
    for (auto &g : grids_)
        g->clearRuns();
    if (!ctx_.conn || classDes.trimmed().isEmpty() || carNumber.trimmed().isEmpty())
        return false;
    DbConnection &conn = *ctx_.conn;
    db::DriverStore drivers(conn);
    if (const std::optional<db::DriverRecord> d = drivers.FindEntrantRecord(classDes, carNumber)) {
        memberId_ = d->memberId;
        driverName_ = d->fullName();
        carText_ = carTextOf(*d);
        driverLine_ = caption() + QStringLiteral(" - ") + driverName_ + QLatin1Char(' ') + carText_;
    }
    QVector<db::DriverRecord> cars;
    if (drivers.listClass(classDes, &cars)) {
        for (const db::DriverRecord &c : std::as_const(cars))
            classCars_ << c.number;
    }
    if (mode_ == Mode::Courses)
        return FillRunsGrid(conn, ctx_.rules, classDes, carNumber,
                            {nullptr, grids_[1].get(), grids_[2].get()}, true);
    return GetMultiCombTimeData(conn, classDes, carNumber);
}

bool TimeEditSession::GetMultiCombTimeData(DbConnection &conn, const QString &classDes, const QString &carNumber)
{
    std::vector<db::RunRecord> runs;
    if (!db::RunStore(conn).entrantRuns(classDes, carNumber, &runs))
        return false;
    RunsGridModel &g = *grids_[1];
    QSet<qint64> loaded;
    const PenaltyOwner owner{memberId_, classDes, carNumber};
    for (const db::RunRecord &run : runs) {
        loaded.insert(run.id);
        const int row = g.appendRow();
        g.setCell(row, RunsGridModel::ColId, QString::number(run.id));
        g.setCell(row, RunsGridModel::ColOrder, run.orderNull ? QString() : QString::number(run.order));
        const QStringList values = StoredRunValueCells(ctx_.rules, RunsGridModel::Layout::MultiTest, run);
        g.setValueCells(row, values);
        g.setShownValues(run.id, values);
        const QString penalty = values.at(1);
        g.setCell(row, g.stampColumn(), run.timeStamp);
        bool readable = true;
        const double corrected =
            ComputePenaltyTime(conn, ctx_.rules, owner, run.time, penalty, run.effectiveCourse(), &readable);
        g.setCell(row, RunsGridModel::ColCorrected, NumberText(readable ? corrected : run.time));
    }
    g.setCurrentRow(-1);
    g.setStoredRuns(loaded);
    return true;
}

void TimeEditSession::activated()
{
    audit(QStringLiteral("Load driver ") + caption() + QStringLiteral(" - ") + driverName_ + QLatin1Char(' ')
          + carText_);
}

int TimeEditSession::testOfRow(int row) const
{
    const RunsGridModel &g = *grids_[1];
    if (row < 0 || row >= g.runCount())
        return 1;
    const int test = int(ValWhole(g.cell(row, g.testColumn())));
    return test > 0 ? test : 1;
}

QString TimeEditSession::courseText(int course, int row) const
{
    return QString::number(mode_ == Mode::MultiTest ? testOfRow(row) : course);
}

QString TimeEditSession::rowText(int course, int row) const
{
    const RunsGridModel &g = *grids_[size_t(mode_ == Mode::MultiTest ? 1 : qBound(1, course, 2))];
    return g.cell(row, RunsGridModel::ColTime) + g.cell(row, RunsGridModel::ColPenalty);
}

bool TimeEditSession::rowShowsRun(int course, int row) const
{
    const RunsGridModel &g = *grids_[size_t(mode_ == Mode::MultiTest ? 1 : qBound(1, course, 2))];
    if (row < 0 || row >= g.runCount())
        return false;
    return mode_ != Mode::MultiTest || !g.cell(row, RunsGridModel::ColId).trimmed().isEmpty();
}

QString TimeEditSession::selectRow(int course, int row, QString *boxText)
{
    RunsGridModel &g = grid(course);
    if (row < 0 || row >= g.runCount())
        return QString();
    g.setCurrentRow(row);
    if (!rowShowsRun(course, row))
        return QString();
    if (boxText)
        *boxText = RunBoxText(g, row);
    QString label = QStringLiteral("Run # ") + QString::number(row + 1);
    if (mode_ == Mode::MultiTest) {
        label = QStringLiteral("Run #") + QString::number(row + 1);
        std::vector<db::RunRecord> runs;
        const qint64 id = g.cell(row, RunsGridModel::ColId).toLongLong();
        if (ctx_.conn && id > 0 && db::RunStore(*ctx_.conn).entrantRuns(classDes_, carNumber_, &runs)) {
            for (const db::RunRecord &r : runs) {
                if (r.id == id)
                    label = QStringLiteral("Run #") + QString::number(r.runNumber);
            }
        }
    }
    audit(QStringLiteral("Click/Modify Time, Course = ") + courseText(course, row) + QStringLiteral(", Run = ")
          + QString::number(row + 1) + QStringLiteral(",Time = ") + rowText(course, row));
    return label;
}

void TimeEditSession::editRow(int course)
{
    audit(QStringLiteral("Double Clicked to Edit Time, Course = ") + courseText(course, grid(course).currentRow()));
}

bool TimeEditSession::StoreEditedRuns(int course, int test)
{
    RunsGridModel &g = grid(course);
    bool ok;
    if (mode_ == Mode::MultiTest) {
        if (test <= 0)
            test = testOfRow(g.currentRow());
        ok = SaveCombTimesWithPenalty(*ctx_.conn, ctx_.rules, classDes_, carNumber_, g, test);
    } else {
        ok = SaveCombTimesData(*ctx_.conn, ctx_.rules, classDes_, carNumber_, g, course);
    }
    if (!ok) {
        showMessage(QStringLiteral("Can't save times!!!"));
        return false;
    }
    runsChanged_ = false;
    return true;
}

bool TimeEditSession::commitBox(int course, const QString &boxText, bool typed)
{
    const int row = grid(course).currentRow();
    const bool stored = commitAndStore(course, boxText, typed);
    audit(QStringLiteral("Save Time, Course = ") + courseText(course, row) + QStringLiteral(",Run = ")
          + QString::number(row + 1) + QStringLiteral(", Time = ") + boxText);
    return stored;
}

bool TimeEditSession::commitAndStore(int course, const QString &boxText, bool typed)
{
    RunsGridModel &g = grid(course);
    const int row = g.currentRow();
    if (typed) {
        runsChanged_ = true;
        if (mode_ == Mode::MultiTest && ctx_.conn) {
            DbConnection &conn = *ctx_.conn;
            const ScoringRules rules = ctx_.rules;
            const PenaltyOwner owner{memberId_, classDes_, carNumber_};
            CommitTypedRun(ctx_.rules, g, row, boxText,
                           [&conn, rules, owner](const QString &, double raw, const QString &penalty, int test) {
                               return ComputePenaltyTime(conn, rules, owner, raw, penalty, test);
                           });
        } else {
            CommitTypedRun(ctx_.rules, g, row, boxText);
        }
    }
    return StoreEditedRuns(course);
}

bool TimeEditSession::insertRun(int course, const QString &boxText, int mouseRow)
{
    if (ctx_.rules.readOnly)
        return false;
    // The typed text is read before a row exists: an unreadable text never
    // reaches the event as a run.
    if (!IsStorableTypedRun(ctx_.rules, boxText)) {
        showMessage(QStringLiteral("Invalid Time"));
        return false;
    }
    RunsGridModel &g = grid(course);
    const int test = mode_ == Mode::MultiTest ? testOfRow(g.currentRow()) : course;
    const int row = InsertRunRow(g, boxText, mouseRow < 0);
    if (mode_ == Mode::MultiTest)
        g.setCell(row, g.testColumn(), QString::number(test));
    audit(QStringLiteral("Insert Time, Course = ") + QString::number(test) + QStringLiteral(", Time = ") + boxText
          + QStringLiteral(", Row = ") + QString::number(mouseRow < 0 ? -1 : mouseRow + 1));
    return commitAndStore(course, boxText, true);
}

bool TimeEditSession::deleteRun(int course)
{
    if (ctx_.rules.readOnly)
        return false;
    RunsGridModel &g = grid(course);
    const int row = g.currentRow();
    if (row < 0 || row >= g.runCount())
        return false;
    if (askYesNo(DeleteRunQuestion(g, row), kDeleteRunTitle, Answer::No) != Answer::Yes)
        return false;
    const QString test = courseText(course, row);
    const QString text = rowText(course, row);
    g.removeRunRow(row);
    if (mode_ == Mode::MultiTest) {
        // The store is made for the test of the run removed.
        g.setCurrentRow(-1);
    }
    runsChanged_ = true;
    const bool stored = StoreEditedRuns(course, mode_ == Mode::MultiTest ? test.toInt() : 0);
    audit(QStringLiteral("Delete Time, Course = ") + test + QStringLiteral(", Run = ") + QString::number(row + 1)
          + QStringLiteral(",Time = ") + text);
    return stored;
}

QString TimeEditSession::addPrompt() const
{
    QString text = QStringLiteral("Enter Time \r\nD - DNF\r\nS - DNS\r\nQ - DSQ");
    if (ctx_.rules.family == 1)
        text += QStringLiteral("\r\nR - RL");
    return text;
}

bool TimeEditSession::addRun(int course, const QString &answer, bool *invalid)
{
    if (invalid)
        *invalid = false;
    if (ctx_.rules.readOnly || answer.isEmpty())
        return false;
    QString text = answer.toUpper();
    if (text == QLatin1String("D"))
        text = QStringLiteral("DNF");
    else if (text == QLatin1String("S"))
        text = QStringLiteral("DNS");
    else if (text == QLatin1String("R"))
        text = ctx_.rules.family == 1 ? QStringLiteral("RL") : QStringLiteral("RRN");
    else if (text == QLatin1String("Q"))
        text = QStringLiteral("DSQ");
    if (!IsStorableTypedRun(ctx_.rules, text)) {
        showMessage(QStringLiteral("Invalid Time"));
        if (invalid)
            *invalid = true;
        return false;
    }
    RunsGridModel &g = grid(course);
    const int row = InsertRunRow(g, text, true);
    if (mode_ == Mode::MultiTest)
        g.setCell(row, g.testColumn(), QString::number(course));
    g.setCurrentRow(row);
    return commitAndStore(course, text, true);
}

QString TimeEditSession::ReplacePenaltyFromTxtTimeBox(const QString &boxText, const QString &tag)
{
    return ReplacePenaltyCode(boxText, tag);
}

TimeEditSession::SaveOutcome TimeEditSession::saveReturn(int lastBoxCourse, const QString &boxText,
                                                         int *badCourse, int *badRow, const QStringList &boxTexts)
{
    if (lastBoxCourse > 0 && !boxText.isEmpty()) {
        if (boxText == QLatin1String("0.000") || boxText == QLatin1String("0")) {
            showMessage(kZeroTime);
            if (badCourse)
                *badCourse = lastBoxCourse;
            if (badRow)
                *badRow = grid(lastBoxCourse).currentRow();
            return SaveOutcome::ZeroTime;
        }
        RunsGridModel &g = grid(lastBoxCourse);
        const int row = g.currentRow();
        if (row >= 0 && RunBoxText(g, row) != boxText.trimmed()) {
            runsChanged_ = true;
            CommitTypedRun(ctx_.rules, g, row, boxText);
        }
        audit(QStringLiteral("Save/Return Click, Course = ") + courseText(lastBoxCourse, row)
              + QStringLiteral(", Run = ") + QString::number(row + 1) + QStringLiteral(",Time = ") + boxText);
    } else {
        audit(QStringLiteral("Save/Return Click driver ") + caption() + QStringLiteral(" - ") + driverName_
              + QLatin1Char(' ') + carText_);
    }
    const int courses = mode_ == Mode::MultiTest ? 1 : 2;
    // Every typing box is committed before the zero test, so a zero typed in
    // the other course's box is refused like one in its list.
    for (int c = 1; c <= courses && c <= boxTexts.size(); ++c) {
        RunsGridModel &g = grid(c);
        const QString text = boxTexts.at(c - 1).trimmed();
        const int row = g.currentRow();
        if (text.isEmpty() || row < 0 || row >= g.runCount() || RunBoxText(g, row) == text)
            continue;
        runsChanged_ = true;
        CommitTypedRun(ctx_.rules, g, row, text);
    }
    for (int c = 1; c <= courses; ++c) {
        RunsGridModel &g = grid(c);
        for (int r = 0; r < g.runCount(); ++r) {
            if (isZeroText(g.cell(r, RunsGridModel::ColCorrected))) {
                showMessage(kZeroTime);
                g.setCurrentRow(r);
                if (badCourse)
                    *badCourse = c;
                if (badRow)
                    *badRow = r;
                return SaveOutcome::ZeroTime;
            }
        }
    }
    for (int c = 1; c <= courses; ++c) {
        RunsGridModel &g = grid(c);
        if (g.runCount() == 0)
            continue;
        if (mode_ == Mode::MultiTest && g.currentRow() < 0)
            g.setCurrentRow(0);
        if (!StoreEditedRuns(c))
            return SaveOutcome::Failed;
    }
    return SaveOutcome::Closed;
}

int TimeEditSession::firstFocusCourse() const
{
    return mode_ == Mode::Courses && ctx_.rules.style == 1 && ctx_.timeEntryCourse == 1 ? 2 : 1;
}

bool TimeEditSession::cancelReturn()
{
    audit(QStringLiteral("Cancel/Return Click driver ") + caption() + QStringLiteral(" - ") + driverName_
          + QLatin1Char(' ') + carText_);
    return runsChanged_;
}

bool TimeEditSession::hasPrevious() const { return classCars_.indexOf(carNumber_) > 0; }

bool TimeEditSession::hasNext() const
{
    const qsizetype at = classCars_.indexOf(carNumber_);
    return at >= 0 && at + 1 < classCars_.size();
}

bool TimeEditSession::move(int step)
{
    const qsizetype at = classCars_.indexOf(carNumber_);
    if (at < 0 || at + step < 0 || at + step >= classCars_.size())
        return false;
    const QStringList cars = classCars_;
    return load(classDes_, cars.at(at + step));
}

} // namespace vm
