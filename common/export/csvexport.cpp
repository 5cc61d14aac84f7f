#include "export/csvexport.h"

#include "core/csvtext.h"
#include "core/datafile.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "core/textcipher.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/driver/resultcolumnstore.h"
#include "points/eventpoints.h"
#include "points/pointstable.h"
#include "export/resultshelpers.h"
#include "results/bests.h"
#include "results/positions.h"
#include "results/texthelpers.h"
#include "results/winmargin.h"
#include "db/stores/classes/classescolumns.h"
#include "db/stores/driver/drivercolumns.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace vm::csvexport {

namespace {

// An optional number in SQL's order: a null before every number.
struct SortNumber {
    bool null = true;
    double value = 0;
};
int compareAscending(const SortNumber &a, const SortNumber &b)
{
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? -1 : 1);
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}
SortNumber sortNumber(const QString &text)
{
    if (text.isNull())
        return {};
    return {false, Val(text)};
}
int compareText(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

QString stripStars(QString s)
{
    return s.remove(QLatin1Char('*'));
}

QString runStatusText(const QString &stat, bool twoLane, bool *ok)
{
    bool whole = false;
    const int code = stat.trimmed().toInt(&whole);
    if (!whole) {
        const double d = stat.trimmed().toDouble(&whole);
        if (whole && d == std::floor(d))
            return standings::GetRunStatusText(int(d), twoLane);
        *ok = false;
        return QString();
    }
    return standings::GetRunStatusText(code, twoLane);
}

class Engine {
public:
    Engine(db::CsvExportData &data, const CsvLayout &layout, const EngineSettings &settings)
        : d_(data), layout_(layout), settings_(settings)
    {
        const db::TextTable &t = d_.drivers;
        iId_ = t.column(col::Driver::DR_ID);
        iClass_ = t.column(col::Driver::DR_ClassDes);
        iNumber_ = t.column(col::Driver::DR_Number);
        iIndexClass_ = t.column(col::Driver::DR_ClassInxDes);
        iMember_ = t.column(col::Driver::DR_ZOVA_No);
        iPrize_ = t.column(col::Driver::Dr_Prize_Amount);
        iTotal_ = t.column(col::Driver::DR_Total);
        iMargin_ = t.column(QStringLiteral("DR_Win_Margin"));
        iRunToUp_ = t.column(col::Driver::DR_RunToUp);
        iRookie_ = t.column(col::Driver::DR_Rookie);
        iPoints_ = t.column(col::Driver::DR_Points);
        iManuf1_ = t.column(col::Driver::DR_Manuf_1);
        iCarMake_ = t.column(col::Driver::DR_Car_Make);
        iFinPos_ = t.column(QStringLiteral("DR_Fin_Pos"));
        iSkip_ = t.column(col::Driver::Dr_Skip_Challenge);
        iChalPos_ = t.column(col::Driver::DR_Chal_Pos);
        iNumberInt_ = t.column(col::Driver::DR_Number_Int);
        cDes_ = d_.classes.column(col::Classes::Class_Designation);
        cIndex_ = d_.classes.column(col::Classes::Class_Index);
        cOrder_ = d_.classes.column(col::Classes::Cl_Array_Position);
        for (int c = 0; c < int(d_.classes.rows.size()); ++c) {
            const QString k = DesignationKey(d_.classes.rows[size_t(c)][cDes_]);
            if (!classRow_.contains(k))
                classRow_.insert(k, c);
        }
        const int n = int(t.rows.size());
        for (int r = 0; r < n; ++r) {
            memberRows_[at(r, iMember_)].push_back(r);
            classMembers_[DesignationKey(at(r, iClass_))].push_back(r);
        }
        for (int i = 0; i < int(d_.runs.size()); ++i)
            runsOf_[d_.runs[size_t(i)].memberId].push_back(i);
        zdxPoints_.assign(size_t(n), QString());
        zdxPlace_.assign(size_t(n), 0);
        classPlace_.assign(size_t(n), 0);
        separatorChar_ = layout_.separator.isEmpty() ? QLatin1Char(',') : layout_.separator.front();
    }

    bool zdxPrePass(const std::optional<std::vector<QString>> &file, const std::optional<QSet<qint64>> &selected,
                    QString *error);
    bool classPrePass(const std::vector<QString> &table, const std::optional<QSet<qint64>> &selected,
                      std::vector<StoredPoints> *stored, QString *error);
    bool mainRows(const std::optional<QSet<qint64>> &selected, QString *body, QString *error);
    bool qualifierRows(QString *body, QString *error);

private:
    db::CsvExportData &d_;
    const CsvLayout &layout_;
    EngineSettings settings_;
    int iId_, iClass_, iNumber_, iIndexClass_, iMember_, iPrize_, iTotal_, iMargin_, iRunToUp_, iRookie_, iPoints_,
        iManuf1_, iCarMake_, iFinPos_, iSkip_, iChalPos_, iNumberInt_;
    int cDes_, cIndex_, cOrder_;
    QHash<QString, int> classRow_;
    QHash<QString, std::vector<int>> memberRows_;
    QHash<QString, std::vector<int>> classMembers_;
    QHash<QString, std::vector<int>> runsOf_;
    std::vector<QString> zdxPoints_;
    std::vector<int> zdxPlace_, classPlace_;
    bool classPrePassRan_ = false;
    QChar separatorChar_;
    // The class members by win margin, largest first (built once per class).
    QHash<QString, std::vector<int>> byMargin_;

    // The row being written: its lines, the current one last.
    QStringList line_;
    QString *body_ = nullptr;

    QString at(int row, int column) const
    {
        return column < 0 ? QString() : d_.drivers.rows[size_t(row)][column];
    }
    QString classAt(int classRow, int column) const
    {
        return classRow < 0 || column < 0 ? QString() : d_.classes.rows[size_t(classRow)][column];
    }
    int classOf(const QString &des) const { return classRow_.value(DesignationKey(des), -1); }
    qint64 idOf(int row) const { return at(row, iId_).toLongLong(); }
    bool noTime(int row) const { return Val(at(row, iTotal_)) >= kVoidTime; }

    // The index factor of the entrant's ZDX time: its index class's when one
    // is set (not blank), else its own class's; none when that class is
    // missing or has no factor.
    std::optional<double> zdxIndex(int row) const
    {
        const QString inx = at(row, iIndexClass_);
        const int c = classOf(inx.trimmed().isEmpty() ? at(row, iClass_) : inx);
        if (c < 0 || classAt(c, cIndex_).isNull())
            return std::nullopt;
        return Val(classAt(c, cIndex_));
    }
    std::optional<double> zdxTime(int row) const
    {
        const std::optional<double> f = zdxIndex(row);
        if (!f || at(row, iTotal_).isNull())
            return std::nullopt;
        return *f * Val(at(row, iTotal_));
    }

    QString pointsClass(const QString &cls, bool ladies) const { return classMap_.GetPointsClass(cls, ladies); }
    PointsClassMap classMap_{d_.classMap};

    QString kasRealClass(int row) const
    {
        const QString des = at(row, iClass_);
        const QString inx = at(row, iIndexClass_).trimmed();
        if (des.startsWith(QLatin1Char('L')) && Val(des.mid(1)) > 0)
            return pointsClass(inx, true);
        return pointsClass(inx.isEmpty() ? des.trimmed() : inx, false);
    }

    bool tireName(int row, QString *out, QString *error) const
    {
        const QString code = at(row, iManuf1_).trimmed();
        if (code.isEmpty()) {
            out->clear();
            return true;
        }
        bool ok = false;
        const int value = code.toInt(&ok);
        if (!ok || value < -32768 || value > 32767) {
            *error = QStringLiteral("The tire code \"%1\" is not a number").arg(code);
            return false;
        }
        if (!d_.hasTireMakers) {
            *error = QStringLiteral("The event has no tire maker list");
            return false;
        }
        *out = GetTireMakerName(d_.tireMakers, value, -1).trimmed();
        return true;
    }

    QString winMargin(int row) const
    {
        if (noTime(row))
            return QStringLiteral("999");
        const QString m = FormatNumber(Val(at(row, iMargin_).trimmed()), QStringLiteral("##0.000"));
        if (settings_.family == 1)
            return NumberText(-Val(m), true);
        return m;
    }

    void cell(const QString &text) { line_ << CsvCell(text, CsvQuoting::Always, separatorChar_); }
    void endLine()
    {
        *body_ += line_.join(layout_.separator) + QStringLiteral("\r\n");
        line_.clear();
    }
    void endRow()
    {
        if (!line_.isEmpty())
            endLine();
    }

    bool runs(int row, const CsvField &f, QString *error);
    bool runStatus(const db::CsvRun &run, QString *text, QString *error) const;
    bool runLines(int row, const CsvField &f, const std::vector<int> &all, QString *error);
    bool countedRuns(const RunExpansion &x, const std::vector<int> &all, QString *error);
    bool courseRuns(const RunExpansion &x, const std::vector<int> &all, QString *error);
    bool placeholder(int row, const CsvField &f, QString *error);
    int kasClassPlace(int row);
    QString overallZdxTimeText(int row, bool nt) const;
    QString totalConesText(int row);
    void selectRows(const std::optional<QSet<qint64>> &selected, std::vector<int> *rows, std::vector<int> *classOfRow,
                    std::vector<QString> *pointsKasClass) const;
    void sortRows(std::vector<int> &rows, const std::vector<int> &classOfRow,
                  const std::vector<QString> &pointsKasClass, bool withCondition) const;
    void placeInClassOrder(const std::vector<int> &rows);
    bool writeRow(int r, const std::vector<int> &classOfRow, const std::vector<QString> &pointsKasClass,
                  QString *error);
    const std::vector<int> &membersByMargin(const QString &cls);
    std::vector<points::PassEntrant> passEntrants(const std::vector<int> &rows,
                                                 const std::function<QString(int)> &group) const;
    void applyByKey(int row, const std::function<void(int)> &apply) const;
};

// The rows an entrant's results go to: every row of its member number (and
// ID number, when set); without a member number only its own row.
void Engine::applyByKey(int row, const std::function<void(int)> &apply) const
{
    const QString member = at(row, iMember_);
    if (member.isEmpty()) {
        apply(row);
        return;
    }
    const QString prize = at(row, iPrize_);
    for (int r : memberRows_.value(member))
        if (prize.isEmpty() || at(r, iPrize_) == prize)
            apply(r);
}

// The pass's view of the rows: their ZDX times and totals, grouped by
// `group` when one is given.
std::vector<points::PassEntrant> Engine::passEntrants(const std::vector<int> &rows,
                                                      const std::function<QString(int)> &group) const
{
    std::vector<points::PassEntrant> out;
    out.reserve(rows.size());
    for (int r : rows) {
        points::PassEntrant e;
        if (group)
            e.group = group(r);
        e.zdxTime = zdxTime(r);
        e.totalText = at(r, iTotal_);
        e.total = Val(e.totalText);
        e.winnerTime = e.total;
        out.push_back(std::move(e));
    }
    return out;
}

bool Engine::zdxPrePass(const std::optional<std::vector<QString>> &file, const std::optional<QSet<qint64>> &selected,
                        QString *error)
{
    const std::vector<QString> table = file ? *file : std::vector<QString>(points::kZdxPointsSlots);
    std::vector<int> rows;
    for (int r = 0; r < int(d_.drivers.rows.size()); ++r)
        if (classOf(at(r, iClass_)) >= 0 && (!selected || selected->contains(idOf(r))))
            rows.push_back(r);
    const std::vector<points::PassEntrant> entrants = passEntrants(rows, {});
    const points::PassResult pass = points::ScorePlaces(entrants, table, points::PassOptions{});
    if (!pass.ok) {
        *error = pass.error;
        return false;
    }
    for (int i : pass.order) {
        const int r = rows[size_t(i)];
        const QString pointsText = NumberText(pass.points[size_t(i)], true);
        const int thisPlace = pass.place[size_t(i)];
        applyByKey(r, [&](int target) {
            zdxPoints_[size_t(target)] = pointsText;
            zdxPlace_[size_t(target)] = thisPlace;
        });
    }
    return true;
}

bool Engine::classPrePass(const std::vector<QString> &table, const std::optional<QSet<qint64>> &selected,
                          std::vector<StoredPoints> *stored, QString *error)
{
    classPrePassRan_ = true;
    const bool cam = layout_.camPoints;
    const int groupColumn = cam && settings_.family == 1 ? iIndexClass_ : iClass_;
    std::vector<int> rows;
    for (int r = 0; r < int(d_.drivers.rows.size()); ++r)
        if (classOf(at(r, iClass_)) >= 0 && (!cam || !selected || selected->contains(idOf(r))))
            rows.push_back(r);
    points::PassOptions options;
    options.byGroup = true;
    options.classPlaceRules = true;
    options.replaceWinner = true;
    options.replaceZdxWords = false;
    const points::PassResult pass =
        points::ScorePlaces(passEntrants(rows, [&](int r) { return at(r, groupColumn); }), table, options);
    if (!pass.ok) {
        *error = pass.error;
        return false;
    }
    QHash<int, double> points;
    for (int i : pass.order) {
        const int r = rows[size_t(i)];
        const double value = pass.points[size_t(i)];
        stored->push_back(StoredPoints{at(r, iMember_), at(r, iPrize_), at(r, iClass_), at(r, iNumber_), value});
        classPlace_[size_t(r)] = pass.place[size_t(i)];
        applyByKey(r, [&](int target) { points.insert(target, value); });
    }
    // What the store now holds: 0 for every row, then the points written.
    for (int r = 0; r < int(d_.drivers.rows.size()); ++r)
        if (iPoints_ >= 0)
            d_.drivers.rows[size_t(r)][iPoints_] = NumberText(points.value(r, 0), true);
    return true;
}

const std::vector<int> &Engine::membersByMargin(const QString &cls)
{
    const QString key = DesignationKey(cls);
    auto it = byMargin_.find(key);
    if (it == byMargin_.end()) {
        std::vector<int> rows = classMembers_.value(key);
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return compareAscending(sortNumber(at(b, iMargin_)), sortNumber(at(a, iMargin_))) < 0;
        });
        it = byMargin_.insert(key, rows);
    }
    return *it;
}

// A run's time: "0" without one, else the stored or the corrected time.
QString runTimeText(const db::CsvRun &run, bool corrected)
{
    if (run.time.trimmed().isEmpty())
        return QStringLiteral("0");
    return corrected ? NumberText(Val(run.correctedTime), false) : run.time;
}

QString runConeText(const db::CsvRun &run)
{
    return run.cone.trimmed().isEmpty() ? QStringLiteral("0") : run.cone;
}

// The run's status text; false with *error for a run without one.
bool Engine::runStatus(const db::CsvRun &run, QString *text, QString *error) const
{
    bool ok = true;
    *text = runStatusText(run.stat, settings_.family == 1, &ok);
    if (!ok)
        *error = QStringLiteral("A run of member %1 has no status").arg(run.memberId);
    return ok;
}

bool Engine::runs(int row, const CsvField &f, QString *error)
{
    const std::vector<int> &all = runsOf_[at(row, iMember_)];
    if (f.kind == FieldKind::TimeStamp || f.kind == FieldKind::CombTimes)
        return runLines(row, f, all, error);
    const RunExpansion &x = f.runs;
    if (x.count > 0)
        return countedRuns(x, all, error);
    return courseRuns(x, all, error);
}

// A line for each run of the entrant: its time stamp lines as stored, or
// its full lines (CombTimes) by time stamp.
bool Engine::runLines(int row, const CsvField &f, const std::vector<int> &all, QString *error)
{
    std::vector<int> order = all;
    if (f.kind == FieldKind::CombTimes)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compareText(d_.runs[size_t(a)].timeStamp, d_.runs[size_t(b)].timeStamp) < 0;
        });
    for (int i : order) {
        const db::CsvRun &run = d_.runs[size_t(i)];
        QString s;
        if (!runStatus(run, &s, error))
            return false;
        if (f.kind == FieldKind::TimeStamp) {
            cell(run.timeStamp.trimmed());
            cell(at(row, iNumber_).trimmed());
            cell(run.time.trimmed());
            cell(s);
        } else {
            cell(run.timeStamp.trimmed());
            cell(run.memberId.trimmed());
            cell(at(row, iNumber_).trimmed());
            cell(run.classDes.trimmed());
            cell(run.time.trimmed());
            cell(s);
            cell(run.cone.trimmed());
            cell(run.runNumber.trimmed());
            cell(run.courseNum.trimmed());
        }
        endLine();
    }
    return true;
}

// A fixed count of runs, each time, cones and status; the runs not made
// as zeros.
bool Engine::countedRuns(const RunExpansion &x, const std::vector<int> &all, QString *error)
{
    for (int j = 0; j < x.count; ++j) {
        if (j >= int(all.size())) {
            cell(QStringLiteral("0"));
            cell(QStringLiteral("0"));
            cell(QString());
            continue;
        }
        const db::CsvRun &run = d_.runs[size_t(all[size_t(j)])];
        QString s;
        if (!runStatus(run, &s, error))
            return false;
        cell(runTimeText(run, x.corrected));
        cell(runConeText(run));
        cell(s.trimmed());
    }
    return true;
}

// Every run made (of the course, when one is named) in the expansion's form.
bool Engine::courseRuns(const RunExpansion &x, const std::vector<int> &all, QString *error)
{
    for (int i : all) {
        const db::CsvRun &run = d_.runs[size_t(i)];
        if (x.course != 0 && Val(run.courseNum) != x.course)
            continue;
        QString s;
        if (!runStatus(run, &s, error))
            return false;
        const bool rerunDnf = s == QLatin1String("RRN") && run.correctedTime == QLatin1String("DNF");
        switch (x.form) {
        case RunExpansion::PlusCone: {
            static const QStringList unclean{QStringLiteral("DNS"), QStringLiteral("DNF"), QStringLiteral("DSQ"),
                                             QStringLiteral("RRN")};
            if (!unclean.contains(s)) {
                QString text = run.time.trimmed().isEmpty() ? QStringLiteral("0") : run.time;
                const QString cone = run.cone.trimmed();
                if (!cone.isEmpty() && cone != QLatin1String("0"))
                    text += QLatin1Char('+') + run.cone;
                cell(text);
            } else {
                cell(rerunDnf ? QStringLiteral("DNF") : s);
            }
            break;
        }
        case RunExpansion::Penalty:
            cell(run.time.trimmed().isEmpty() ? QStringLiteral("0") : run.time);
            cell(!s.isEmpty() ? s : runConeText(run));
            break;
        case RunExpansion::Plain:
            cell(runTimeText(run, x.corrected));
            cell(runConeText(run));
            cell(rerunDnf ? QStringLiteral("DNF") : s.trimmed());
            break;
        }
    }
    return true;
}

// The two-lane class place: one more than the members of the row's class
// ahead of it by margin whose points class is its own.
int Engine::kasClassPlace(int row)
{
    const QString des = at(row, iClass_).trimmed();
    const bool ladies = des.startsWith(QLatin1Char('L'));
    const QString inx = at(row, iIndexClass_).trimmed();
    const QString p = pointsClass(inx.isEmpty() ? des : inx, ladies);
    const QString member = at(row, iMember_);
    int place = 1;
    for (int r : membersByMargin(at(row, iClass_))) {
        if (at(r, iMember_) == member)
            break;
        const QString rInx = at(r, iIndexClass_).trimmed();
        const db::CsvPointsClass *mapped = classMap_.find(rInx.isEmpty() ? at(r, iClass_) : at(r, iIndexClass_));
        const QString real = mapped ? (ladies ? mapped->ladiesPointsClass : mapped->pointsClass) : QString();
        if (real == p)
            ++place;
    }
    return place;
}

// The ZDX time of the member's first entry whose class is in the event.
QString Engine::overallZdxTimeText(int row, bool nt) const
{
    std::optional<double> z;
    bool found = false;
    for (int r : memberRows_.value(at(row, iMember_))) {
        if (classOf(at(r, iClass_)) >= 0) {
            found = true;
            z = zdxTime(r);
            break;
        }
    }
    if (!found || (!nt && !z))
        return QString();
    return nt ? QStringLiteral("999") : FormatNumber(*z, QStringLiteral("###.000"));
}

// The cones of all the entrant's runs (without the off-course counts where
// the event counts them).
QString Engine::totalConesText(int row)
{
    double cones = 0;
    for (int i : runsOf_[at(row, iMember_)]) {
        const double field = Val(d_.runs[size_t(i)].cone);
        cones += settings_.gatesCounted ? std::fmod(field, 100.0) : field;
    }
    return NumberText(cones, false).isEmpty() ? QStringLiteral("0") : NumberText(cones, true);
}

bool Engine::placeholder(int row, const CsvField &f, QString *error)
{
    const bool nt = noTime(row);
    switch (f.placeholder) {
    case Placeholder::DiffFromUp:
        cell(nt ? QStringLiteral(" - ") : NumberText(Val(at(row, iTotal_)) - Val(at(row, iRunToUp_)), false));
        break;
    case Placeholder::ClassPos:
        cell(classPlace_[size_t(row)] > 0 ? QString::number(classPlace_[size_t(row)]) : QString());
        break;
    case Placeholder::KasClassPos:
        cell(QString::number(kasClassPlace(row)));
        break;
    case Placeholder::KasRealClass:
        cell(kasRealClass(row));
        break;
    case Placeholder::WinMargin:
        cell(winMargin(row));
        break;
    case Placeholder::Total:
        cell(nt ? QStringLiteral("DNF") : at(row, iTotal_).trimmed());
        break;
    case Placeholder::Runs:
        for (int i : runsOf_[at(row, iMember_)])
            cell(d_.runs[size_t(i)].correctedTime);
        break;
    case Placeholder::ClassIndex: {
        const QString inx = at(row, iIndexClass_).trimmed();
        if (inx.isEmpty()) {
            cell(QString());
        } else {
            const int c = classOf(at(row, iIndexClass_));
            cell(NumberText(c < 0 ? 0 : Val(classAt(c, cIndex_)), true));
        }
        break;
    }
    case Placeholder::ZdxPlace:
        cell(zdxPlace_[size_t(row)] > 0 ? QString::number(zdxPlace_[size_t(row)]) : QStringLiteral("999"));
        break;
    case Placeholder::ZdxClass:
        cell(at(row, iIndexClass_).trimmed().isEmpty() ? at(row, iClass_) : at(row, iIndexClass_));
        break;
    case Placeholder::ZdxIndex: {
        const QString inx = at(row, iIndexClass_);
        const int c = classOf(inx.trimmed().isEmpty() ? at(row, iClass_) : inx);
        cell(c < 0 ? QString() : classAt(c, cIndex_));
        break;
    }
    case Placeholder::Rookie:
        cell(Val(at(row, iRookie_)) == 1 ? QStringLiteral("N") : QString());
        break;
    case Placeholder::OverallZdxPoints:
        cell(nt ? QStringLiteral("1") : zdxPoints_[size_t(row)]);
        break;
    case Placeholder::OverallZdxPointsMin:
        cell(zdxPoints_[size_t(row)]);
        break;
    case Placeholder::OverallZdxTime:
        cell(overallZdxTimeText(row, nt));
        break;
    case Placeholder::ClassPoints:
        cell(nt ? QStringLiteral("1") : at(row, iPoints_));
        break;
    case Placeholder::ClassPointsNoDnf:
        cell(at(row, iPoints_));
        break;
    case Placeholder::CamPoints:
        cell(FormatNumber(Val(at(row, iPoints_)), QStringLiteral("###")));
        break;
    case Placeholder::Tires:
    case Placeholder::CleanTires: {
        QString name;
        if (!tireName(row, &name, error))
            return false;
        cell(f.placeholder == Placeholder::CleanTires ? stripStars(name) : name);
        break;
    }
    case Placeholder::CleanCarMake: {
        const QString make = at(row, iCarMake_).trimmed();
        cell(make.isEmpty() ? QString() : stripStars(make));
        break;
    }
    case Placeholder::EventName:
        cell(d_.hasEventRow ? d_.eventName : QString());
        break;
    case Placeholder::EventDate:
        cell(d_.hasEventRow ? d_.eventDate : QString());
        break;
    case Placeholder::EventNameDate:
        cell(d_.hasEventRow ? d_.eventName : QString());
        cell(d_.hasEventRow ? d_.eventDate : QString());
        break;
    case Placeholder::TotalCones:
        cell(totalConesText(row));
        break;
    case Placeholder::Blank:
        // Not a quoted cell: two double quotes with the blank after them,
        // outside the quotes, as the control files have it.
        line_ << QStringLiteral("\"\" ");
        break;
    case Placeholder::Y:
        cell(QStringLiteral("Y"));
        break;
    case Placeholder::StoredChalPos:
        cell(nt ? QStringLiteral("1") : at(row, iChalPos_));
        break;
    case Placeholder::ChalQualPos:
    case Placeholder::ChalFinishPos:
    case Placeholder::Empty:
        cell(QString());
        break;
    }
    return true;
}

// The rows to write (the selected ones; in results order only those of a
// class of the event, but at a two-lane event every one), with each row's
// class and, at a two-lane event, its points class.
void Engine::selectRows(const std::optional<QSet<qint64>> &selected, std::vector<int> *rows,
                        std::vector<int> *classOfRow, std::vector<QString> *pointsKasClass) const
{
    const bool twoLane = settings_.family == 1;
    for (int r = 0; r < int(d_.drivers.rows.size()); ++r) {
        const int c = classOf(at(r, iClass_));
        (*classOfRow)[size_t(r)] = c;
        if (twoLane) {
            const QString des = at(r, iClass_);
            (*pointsKasClass)[size_t(r)] = des.startsWith(QLatin1Char('B')) && Val(des.mid(1, 1)) > 0 ? at(r, iIndexClass_) : des;
        } else if (c < 0 && settings_.order == EngineSettings::Order::Results) {
            continue;
        }
        if (!selected || selected->contains(idOf(r)))
            rows->push_back(r);
    }
}

// The rows by car number, or in results order: by class and total, at a
// two-lane event by points class, finishing position (or by index class and
// points when rows were selected), margin and total.
void Engine::sortRows(std::vector<int> &rows, const std::vector<int> &classOfRow,
                      const std::vector<QString> &pointsKasClass, bool withCondition) const
{
    const bool twoLane = settings_.family == 1;
    if (settings_.order == EngineSettings::Order::CarNumber) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            int c = compareAscending(sortNumber(at(a, iNumberInt_)), sortNumber(at(b, iNumberInt_)));
            if (c == 0)
                c = compareAscending(sortNumber(at(a, iId_)), sortNumber(at(b, iId_)));
            return c < 0;
        });
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        auto num = [&](int r, int col) { return sortNumber(at(r, col)); };
        int c = 0;
        if (!twoLane) {
            c = compareAscending(sortNumber(classAt(classOfRow[size_t(a)], cOrder_)),
                                 sortNumber(classAt(classOfRow[size_t(b)], cOrder_)));
            if (c == 0)
                c = compareAscending(num(a, iTotal_), num(b, iTotal_));
            return c < 0;
        }
        const QString &pa = pointsKasClass[size_t(a)], &pb = pointsKasClass[size_t(b)];
        if (!withCondition) {
            c = compareText(pa, pb);
            if (c == 0)
                c = compareAscending(num(a, iFinPos_), num(b, iFinPos_));
        } else {
            c = compareText(at(a, iIndexClass_), at(b, iIndexClass_));
            if (c == 0)
                c = compareAscending(num(b, iPoints_), num(a, iPoints_));
            if (c == 0)
                c = compareText(pa, pb);
        }
        if (c == 0)
            c = compareAscending(num(b, iMargin_), num(a, iMargin_));
        if (c == 0)
            c = compareAscending(num(a, iTotal_), num(b, iTotal_));
        return c < 0;
    });
}

// Without the class points pass each row's place is its place in its class
// in this order.
void Engine::placeInClassOrder(const std::vector<int> &rows)
{
    QString previous;
    int place = 0;
    bool first = true;
    for (int r : rows) {
        const QString k = DesignationKey(at(r, iClass_));
        place = first || k != previous ? 1 : place + 1;
        first = false;
        previous = k;
        classPlace_[size_t(r)] = place;
    }
}

// The row's fields as the layout lists them.
bool Engine::writeRow(int r, const std::vector<int> &classOfRow, const std::vector<QString> &pointsKasClass,
                      QString *error)
{
    const bool twoLane = settings_.family == 1;
    for (const CsvField &f : layout_.fields) {
        switch (f.kind) {
        case FieldKind::Column: {
            const int i = d_.drivers.column(f.column);
            if (i >= 0)
                cell(at(r, i).trimmed());
            else if (f.column.compare(QLatin1String("PointsKasClass"), Qt::CaseInsensitive) == 0 && twoLane)
                cell(pointsKasClass[size_t(r)].trimmed());
            else
                cell(classAt(classOfRow[size_t(r)], d_.classes.column(f.column)).trimmed());
            break;
        }
        case FieldKind::ExpandRuns:
        case FieldKind::TimeStamp:
        case FieldKind::CombTimes:
            if (!runs(r, f, error))
                return false;
            break;
        case FieldKind::Cat: {
            QString joined;
            for (const QString &part : f.catParts) {
                if (part.isEmpty()) {
                    joined += QLatin1Char(',');
                    continue;
                }
                const int i = d_.drivers.column(part);
                joined += (i >= 0 ? at(r, i)
                                  : (part.compare(QLatin1String("PointsKasClass"), Qt::CaseInsensitive) == 0 && twoLane
                                         ? pointsKasClass[size_t(r)]
                                         : classAt(classOfRow[size_t(r)], d_.classes.column(part))))
                    + QLatin1Char(' ');
            }
            cell(joined);
            break;
        }
        case FieldKind::Placeholder:
            if (!placeholder(r, f, error))
                return false;
            break;
        }
    }
    endRow();
    return true;
}

bool Engine::mainRows(const std::optional<QSet<qint64>> &selected, QString *body, QString *error)
{
    body_ = body;
    std::vector<int> rows;
    std::vector<int> classOfRow(d_.drivers.rows.size(), -1);
    std::vector<QString> pointsKasClass;
    if (settings_.family == 1)
        pointsKasClass.resize(d_.drivers.rows.size());
    selectRows(selected, &rows, &classOfRow, &pointsKasClass);
    sortRows(rows, classOfRow, pointsKasClass, selected.has_value());
    if (!classPrePassRan_)
        placeInClassOrder(rows);
    for (int r : rows)
        if (!writeRow(r, classOfRow, pointsKasClass, error))
            return false;
    return true;
}

bool Engine::qualifierRows(QString *body, QString *error)
{
    body_ = body;
    const QString type = layout_.ladiesChallenge ? QStringLiteral("LADIES") : QStringLiteral("SUPER");
    QSet<QString> taken;
    for (const db::CsvChallengeSlot &s : d_.challenge)
        if (s.type.compare(type, Qt::CaseInsensitive) == 0)
            taken.insert(DesignationKey(s.carNumber) + QLatin1Char('\x1f') + DesignationKey(s.classDes));
    // One row per entrant (the fourteen columns), a missing skip flag
    // qualifies; largest margin first.
    std::vector<int> rows;
    QSet<QString> seen;
    for (int r = 0; r < int(d_.drivers.rows.size()); ++r) {
        if (Val(at(r, iSkip_)) == 1 && !at(r, iSkip_).isNull())
            continue;
        if (!taken.contains(DesignationKey(at(r, iNumber_)) + QLatin1Char('\x1f') + DesignationKey(at(r, iClass_))))
            continue;
        QStringList distinct;
        for (const QString &c : QualifierColumns())
            distinct << at(r, d_.drivers.column(c));
        const QString key = distinct.join(QLatin1Char('\x1f'));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return compareAscending(sortNumber(at(b, iMargin_)), sortNumber(at(a, iMargin_))) < 0;
    });
    int counter = 1;
    for (int r : rows) {
        for (const CsvField &f : layout_.fields) {
            if (f.kind == FieldKind::Column) {
                cell(at(r, d_.drivers.column(f.column)).trimmed());
                continue;
            }
            switch (f.placeholder) {
            case Placeholder::Empty:
                // Nothing, not even a separator: the later cells move left.
                break;
            case Placeholder::ChalQualPos:
                cell(QString::number(counter));
                break;
            case Placeholder::ChalFinishPos:
                cell(GetChallengePosition(d_.challenge, at(r, iNumber_), at(r, iClass_)));
                break;
            default:
                if (!placeholder(r, f, error))
                    return false;
                break;
            }
        }
        endRow();
        ++counter;
    }
    return true;
}

} // namespace

LayoutColumns ColumnsFor(const db::CsvExportData &data, int family)
{
    LayoutColumns c;
    c.main = data.drivers.columns;
    if (family == 1)
        c.main << QStringLiteral("PointsKasClass");
    else
        c.main << data.classes.columns;
    for (const QString &q : QualifierColumns())
        if (data.drivers.column(q) >= 0)
            c.qualifiers << q;
    return c;
}

QString HeaderLine(const CsvLayout &layout)
{
    const QChar sep = layout.separator.isEmpty() ? QLatin1Char(',') : layout.separator.front();
    QStringList titles;
    for (const QString &h : layout.headers)
        titles << CsvCell(h, CsvQuoting::WhenNeeded, sep);
    return titles.join(layout.separator);
}

BuildResult BuildCsvRows(db::CsvExportData &data, const CsvLayout &layout, const EngineSettings &settings,
                         const std::optional<QSet<qint64>> &selected, const PointsTables &tables,
                         const std::function<bool(const std::vector<StoredPoints> &, QString *)> &storeClassPoints)
{
    BuildResult out;
    Engine engine(data, layout, settings);
    if (layout.mode == CsvMode::ChallengeQualifiers) {
        out.ok = engine.qualifierRows(&out.body, &out.error);
        return out;
    }
    if (layout.zdxPrePass) {
        if (!tables.zdx)
            out.message = QStringLiteral("Missing Zdx Points DLL");
        if (!engine.zdxPrePass(tables.zdx, selected, &out.error))
            return out;
    }
    if (layout.classPrePass) {
        std::vector<StoredPoints> stored;
        if (!engine.classPrePass(tables.classPoints, selected, &stored, &out.error))
            return out;
        if (storeClassPoints && !storeClassPoints(stored, &out.error))
            return out;
    }
    out.ok = engine.mainRows(selected, &out.body, &out.error);
    return out;
}

QString DefaultCsvPath(const QString &eventFilePath)
{
    const QFileInfo info(eventFilePath);
    const QString suffix = info.suffix();
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return eventFilePath + QStringLiteral(".csv");
    return eventFilePath.left(eventFilePath.size() - suffix.size()) + QStringLiteral("csv");
}

namespace {

// Sets the reason of a failed step: false, for the step's return.
bool failed(QString *error, const QString &text)
{
    *error = text;
    return false;
}

// The scoring columns made fresh: best times, the win margins (but in
// two-lane events) and the finishing positions.
bool refreshScoring(DbConnection &conn, const CsvExportRequest &request, const CsvExportHooks &hooks, QString *error)
{
    if (!UpdateAllBestTimes(conn, request.rules, false, error))
        return failed(error, error->isEmpty() ? QStringLiteral("The best times could not be updated") : *error);
    if (request.rules.family != 1 && !ComputeCumulativeWinMargin(conn, QString(), error))
        return false;
    FinishOptions finish;
    finish.progress = hooks.status;
    if (!ComputeFinishPositions(conn, request.rules, finish))
        return failed(error, QStringLiteral("The finishing positions could not be computed"));
    return true;
}

// The selection: the directive's, else the caller's; none selects every
// entrant.
bool selectEntrants(DbConnection &conn, const CsvLayout &layout, const CsvExportRequest &request,
                    std::optional<QSet<qint64>> *selected, QString *error)
{
    std::optional<db::DriverFilter> filter;
    if (layout.hasDirective) {
        if (layout.hasSelect)
            filter = layout.select;
    } else if (!request.selection.isEmpty()) {
        filter = request.selection;
    }
    if (filter) {
        QVector<db::DriverKey> keys;
        if (!db::DriverStore(conn).keysMatching(*filter, &keys, error))
            return false;
        selected->emplace();
        for (const db::DriverKey &k : keys)
            (*selected)->insert(k.id);
    }
    return true;
}

// The points tables of the main layout's pre-passes: the ZDX points and the
// class points (the built-in table without a Points file).
bool readPointsTables(const CsvLayout &layout, const QString &programFolder, PointsTables *tables, QString *error)
{
    if (layout.mode == CsvMode::Main && layout.zdxPrePass) {
        std::vector<QString> zdx = points::EmptyPointsTable(points::kZdxPointsSlots);
        const points::PointsFileResult r =
            points::ReadPointsControlFile(programFolder + QStringLiteral("/ZdxPoints.dll"), zdx);
        if (r.status == points::PointsFileStatus::Error)
            return failed(error, r.error);
        if (r.status == points::PointsFileStatus::Read)
            tables->zdx = std::move(zdx);
    }
    if (layout.mode == CsvMode::Main && layout.classPrePass) {
        tables->classPoints = points::EmptyPointsTable(points::kClassPointsSlots);
        const points::PointsFileResult r =
            points::ReadPointsControlFile(programFolder + QStringLiteral("/Points.dll"), tables->classPoints);
        if (r.status == points::PointsFileStatus::Error)
            return failed(error, r.error);
        if (r.status == points::PointsFileStatus::Missing)
            tables->classPoints = points::DefaultClassPointsTable();
    }
    return true;
}

// The class points of the pre-pass stored in one unit of work.
bool storeClassPoints(DbConnection &conn, const std::vector<StoredPoints> &points, QString *storeError)
{
    QString workError;
    const TxResult tx = RunInTransaction(conn, [&]() -> bool {
        if (!db::ResetClassPoints(conn, &workError))
            return false;
        for (const StoredPoints &p : points)
            if (!db::SetClassPoints(conn, db::EntrantRowsKey{p.memberId, p.prizeAmount, p.classDes, p.number}, p.points,
                                    &workError))
                return false;
        return true;
    });
    if (!tx.committed())
        *storeError = tx.describe(workError);
    return tx.committed();
}

} // namespace

CsvExportOutcome ExportCsvResults(DbConnection &conn, const CsvExportRequest &request, const CsvExportHooks &hooks)
{
    CsvExportOutcome outcome;
    auto fail = [&](const QString &error) {
        outcome.end = CsvExportOutcome::Failed;
        outcome.error = error;
        return outcome;
    };
    auto say = [&](const QString &text) {
        if (hooks.message)
            hooks.message(text);
    };

    // The scoring columns, fresh.
    QString error;
    if (request.refreshScoring && !refreshScoring(conn, request, hooks, &error))
        return fail(error);

    // The layout.
    ReadStatus status = ReadStatus::Ok;
    const QString stored = ReadDataFile(request.controlFile, &status, &error);
    if (status == ReadStatus::Missing) {
        say(kControlFileMissingMessage);
        return outcome;
    }
    CipherError cipherError;
    const QString text = status == ReadStatus::Ok ? DecipherText(stored, BlankText::GivesEmpty, &cipherError) : QString();
    if (status != ReadStatus::Ok || cipherError) {
        say(kControlFileErrorMessage);
        return outcome;
    }
    db::CsvExportData data;
    if (!db::ReadCsvExportData(conn, &data, &error))
        return fail(error);
    const LayoutParse parse = ParseCsvLayout(text, ColumnsFor(data, request.rules.family));
    if (!parse.ok) {
        if (parse.message == kControlFileErrorMessage || parse.message == kFormatErrorMessage) {
            say(parse.message);
            return outcome;
        }
        return fail(parse.message);
    }
    const CsvLayout &layout = parse.layout;

    // The selection: the directive's, else the caller's.
    std::optional<QSet<qint64>> selected;
    if (!selectEntrants(conn, layout, request, &selected, &error))
        return fail(error);

    // The points tables.
    PointsTables tables;
    if (!readPointsTables(layout, request.programFolder, &tables, &error))
        return fail(error);

    const EngineSettings settings{request.rules.family, request.rules.gatesCounted()};
    const BuildResult built = BuildCsvRows(data, layout, settings, selected, tables,
                                           [&](const std::vector<StoredPoints> &points, QString *storeError) {
        return storeClassPoints(conn, points, storeError);
    });
    if (!built.message.isEmpty())
        say(built.message);
    if (!built.ok)
        return fail(built.error);

    // The file.
    const QString path = request.outputFile.isEmpty() ? DefaultCsvPath(request.eventFilePath) : request.outputFile;
    if (QFileInfo::exists(path)) {
        if (!hooks.askYesNo || !hooks.askYesNo(path + QStringLiteral(" already exists.  Overwrite?")))
            return outcome;
    }
    const QString file = HeaderLine(layout) + QStringLiteral("\r\n") + built.body + QStringLiteral("\r\n");
    if (!WriteWholeFile(file, path, &error))
        return fail(error.isEmpty() ? QStringLiteral("Cannot write ") + path : error);
    outcome.end = CsvExportOutcome::Written;
    outcome.path = path;
    say(QStringLiteral("Results file generated to ") + path);
    return outcome;
}

} // namespace vm::csvexport
