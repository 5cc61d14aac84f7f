// The event configuration window's logic.
#include "eventconfig.h"

#include "core/customerrules.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/profile.h"
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"

#include <QDir>
#include <QRandomGenerator>

namespace vm::config {

namespace {

QString formatIndex(const QVariant &v)
{
    return FormatNumber(Val(v.toString()), QStringLiteral("0.000"));
}

} // namespace

ClassGridRow MakeClassGridRow(const db::ClassRow &row, bool runsColumn)
{
    ClassGridRow g;
    g.position = QString::number(row.position);
    g.category = row.category.isNull() ? QString() : QString::number(RoundToInteger(Val(row.category.toString())));
    g.designation = row.designation;
    g.name = row.name;
    g.indexed = row.scoring == 0 ? QStringLiteral("No") : row.scoring == 99 ? QStringLiteral("Index Only") : QStringLiteral("Yes");
    g.index = g.indexed == QLatin1String("Yes") ? QStringLiteral("-") : formatIndex(row.index);
    if (runsColumn) {
        const double runs = Val(row.maxRunsToCount.toString());
        g.runsCount = runs <= 0 ? QStringLiteral("All") : NumberText(runs);
    }
    return g;
}

QString CheckClassDialog(const ClassDialogValues &values)
{
    if (values.indexed.toUpper() != QLatin1String("YES") && !(Val(values.index) > 0))
        return QStringLiteral("Please specify an index");
    return {};
}

EventConfigController::EventConfigController(EventDatabase &event, SettingsProfile *profile, QString webFolder)
    : event_(event), profile_(profile), webFolder_(std::move(webFolder))
{
}

void EventConfigController::activate()
{
    const bool open = event_.isOpen();
    DbConnection &conn = event_.connection();
    types_ = EventTypesFilePresent() ? EventTypeTable::program().entries() : QVector<EventTypeEntry>{BuiltInEventTypes().front()};
    row_ = open ? ReadEventRowInput(conn) : EventRowInput{};
    family_ = open ? GetEventTypeFamily(conn) : 0;

    const QString typeName = open ? ReadEventTypeName(conn) : QString();
    showShootout_ = family_ == 5 && typeName != QLatin1String("Castovar Challenge");
    selectedType_ = -1;
    if (!TrimBlanks(typeName).isEmpty()) {
        for (int i = 0; i < types_.size(); ++i)
            if (types_[i].name.compare(TrimBlanks(typeName), Qt::CaseInsensitive) == 0) {
                selectedType_ = i;
                break;
            }
    } else {
        for (int i = 0; i < types_.size(); ++i)
            if (types_[i].code == family_) {
                selectedType_ = i;
                break;
            }
    }

    categories_ = {};
    categoryList_.clear();
    classRows_.clear();
    runsColumn_ = false;
    if (open) {
        db::CategoryStore cats(conn);
        categories_ = cats.grid();
        categoryList_ = cats.categories();
        db::ClassStore classes(conn);
        runsColumn_ = classes.hasMaxRunsColumn();
        for (const db::ClassRow &c : classes.classes())
            classRows_.push_back(MakeClassGridRow(c, runsColumn_));
        heats_.fill(heatClasses());
    } else {
        heats_.fill({});
    }
    ftpLoaded_ = LoadFtpSettingsForm(profile_ ? profile_->text() : QString());
}

bool EventConfigController::mirbEdition() const
{
    return profile_
           && customer::IsMirbEdition(
               profile_->iniSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("Edition"), QString()));
}

QString EventConfigController::caption() const
{
    const QString path = event_.currentEventFile();
    return QStringLiteral("Event Information (") + (path.isEmpty() ? QStringLiteral("Untitled") : path) + QLatin1Char(')');
}

std::vector<HeatClass> EventConfigController::heatClasses()
{
    if (!event_.isOpen())
        return {};
    db::ClassStore store(event_.connection());
    return ReadHeatClasses(store);
}

bool EventConfigController::renameCategory(int row, const QString &name)
{
    if (row < 0 || row >= static_cast<int>(categories_.rows.size()) || categories_.rows[row].isEmpty())
        return false;
    const int id = static_cast<int>(RoundToInteger(Val(categories_.rows[row].value(0))));
    db::CategoryStore store(event_.connection());
    QString error;
    if (!store.rename(id, name, &error)) {
        showMessage(QStringLiteral("Error renaming category ") + error);
        return false;
    }
    if (categories_.rows[row].size() > 1)
        categories_.rows[row][1] = name;
    for (db::CategoryRow &c : categoryList_)
        if (c.id == id)
            c.name = name;
    return true;
}

bool EventConfigController::editClass(int row, const ClassDialogValues &values)
{
    if (row < 0 || row >= static_cast<int>(classRows_.size()))
        return false;
    ClassGridRow &g = classRows_[row];
    db::ClassEdit edit;
    edit.position = static_cast<int>(RoundToInteger(Val(g.position)));
    const QString indexed = values.indexed.toUpper();
    edit.scoring = indexed == QLatin1String("YES") ? 1 : indexed == QLatin1String("NO") ? 0 : 99;
    const QString indexText = TrimBlanks(values.index);
    edit.index = (edit.scoring == 1 && (indexText == QLatin1String("-") || Val(values.index) == 0)) ? 1.0 : Val(values.index);
    edit.category = values.category ? *values.category : static_cast<int>(RoundToInteger(Val(g.category)));
    edit.designation = values.designation;
    edit.name = values.name;
    std::optional<int> runs;
    if (runsColumn_) {
        runs = static_cast<int>(RoundToInteger(Val(values.runsCount)));
        edit.maxRunsToCount = runs;
    }
    db::ClassStore store(event_.connection());
    const db::ClassEditResult r = store.updateClass(edit);
    switch (r.outcome) {
    case db::ClassEditOutcome::Stored:
        break;
    case db::ClassEditOutcome::DesignationEmpty:
        showMessage(QStringLiteral("Class Designation is required"));
        return false;
    case db::ClassEditOutcome::DesignationInUse:
        showMessage(QStringLiteral("Class name already in use"));
        return false;
    case db::ClassEditOutcome::NoSuchClass:
        showMessage(QStringLiteral("Error updating class: the class is no longer in the event"));
        return false;
    case db::ClassEditOutcome::Failed:
        showMessage(QStringLiteral("Error updating class ") + r.error);
        return false;
    }
    LoadClassTable(); // the program's class table follows the stored class
    g.category = QString::number(edit.category);
    g.designation = values.designation;
    g.name = values.name;
    g.indexed = values.indexed;
    g.index = values.index;
    if (runsColumn_)
        g.runsCount = *runs < 1 ? QStringLiteral("All") : QString::number(*runs);
    return true;
}

bool EventConfigController::resetHeats()
{
    if (askYesNo(QStringLiteral("This will reset all Run/Work heat assignments.  Continue?")) != Answer::Yes)
        return false;
    heats_.resetAll(heatClasses());
    return true;
}

bool EventConfigController::autoRunOrder(const QString &heatsText)
{
    const qint64 n = ValWhole(heatsText);
    if (n <= 0) {
        showMessage(QStringLiteral("You must specify the number of heats"));
        return false;
    }
    if (n > kMaxHeats) {
        showMessage(QStringLiteral("Number of heats must be between 1 and %1").arg(kMaxHeats));
        return false;
    }
    if (askYesNo(QStringLiteral("This will RESET all Run and Work Order assignments.  Do you want to continue?")) != Answer::Yes)
        return false;
    const std::vector<HeatClass> classes = heatClasses();
    const int heats = static_cast<int>(n);
    heats_.resetAll(classes);
    const int start = chooseStart_ ? chooseStart_(heats) : static_cast<int>(QRandomGenerator::global()->bounded(heats)) + 1;
    DealRunHeats(heats_, classes, heats, qBound(1, start, heats));
    WorkHeatsFromRunHeats(heats_, classes, heats);
    return true;
}

bool EventConfigController::workFromRunOrder(const QString &heatsText)
{
    const double v = Val(heatsText);
    if (v <= 0 || v > kMaxHeats) {
        showMessage(QStringLiteral("Number of heats must be between 1 and %1").arg(kMaxHeats));
        return false;
    }
    WorkHeatsFromRunHeats(heats_, heatClasses(), static_cast<int>(RoundToInteger(v)));
    return true;
}

RunOrderResult EventConfigController::publishRunOrder(const PageUploader &upload)
{
    RunOrderResult r = PublishRunOrder(event_.connection(), webFolder_, upload);
    showMessage(RunOrderMessage(r));
    return r;
}

RunOrderResult EventConfigController::publishRunOrder()
{
    return publishRunOrder(ResultsSiteUploader(profile_ ? profile_->text() : QString()));
}

int EventConfigController::SaveEventConfig(const EventRowInput &input)
{
    if (TrimBlanks(event_.currentEventFile()).isEmpty()) {
        const QString path = chooseFile_ ? chooseFile_() : QString();
        if (path.isEmpty())
            return -2;
        event_.setCurrentEventFile(path);
        if (!CreateEventDatabase(path, 0, QStringLiteral("VmBaseTour.add"),
                                 [this](const QString &p) { return event_.OpenEventDatabase(p); })) {
            event_.setCurrentEventFile(QString());
            return -2;
        }
    }
    DbConnection &conn = event_.connection();
    if (!WriteEventRecord(conn, input, programEventSettings(), profile_) || !RequeryCategories() || !RequeryClasses())
        return -2;
    db::ClassStore store(conn);
    const TxResult heats = store.writeHeats(heats_.assignments());
    if (!heats.committed()) {
        showMessage(QStringLiteral("Error writing the heats ") + heats.error);
        return -2;
    }
    // Each run heat gets a run order to grid from: the classes set on the
    // Heats tab that its stored order does not name yet are appended whole.
    QString orderError;
    const TxResult order = RunInTransaction(conn, [&] { return AddMissingRunOrder(conn, heats_, &orderError); });
    if (!order.committed()) {
        showMessage(QStringLiteral("Error writing the heats' run order ")
                    + (orderError.isEmpty() ? order.error : orderError));
        return -2;
    }
    const QString path = event_.currentEventFile();
    if (!event_.CloseEventDatabase()) {
        showMessage(QStringLiteral("Could not close new event to flush cache!"));
        return -2;
    }
    if (!event_.OpenEventDatabase(path)) {
        showMessage(QStringLiteral("Could not re-open event after creating!"));
        return -2;
    }
    // The program's class table follows the stored heats.
    LoadClassTable();
    return -1;
}

bool EventConfigController::storeFtpFields(const FtpSettingsForm &ftp)
{
    if (!profile_)
        return true;
    QString why;
    switch (SaveFtpSettings(*profile_, ftp, ftpLoaded_, &why)) {
    case FtpSaveOutcome::MissingLogin:
        showMessage(MissingLoginMessage());
        return false;
    case FtpSaveOutcome::PasswordNotStored:
        showMessage(QStringLiteral("The FTP password could not be stored: ") + why, MessageIcon::Warning);
        break;
    case FtpSaveOutcome::ProfileNotSaved:
        showMessage(why, MessageIcon::Warning);
        break;
    case FtpSaveOutcome::Saved:
        ftpLoaded_ = ftp;
        break;
    case FtpSaveOutcome::Unchanged:
        break;
    }
    return true;
}

QString EventConfigController::profileText() const { return profile_ ? profile_->text() : QString(); }

bool EventConfigController::ok(const EventRowInput &input, const FtpSettingsForm &ftp, InboxTimerSetting *timer)
{
    // The web-site settings are checked first, so a refusal stores nothing.
    if (CheckFtpSettings(ftp, ftpLoaded_) == FtpSaveOutcome::MissingLogin) {
        showMessage(MissingLoginMessage());
        return false;
    }
    if (SaveEventConfig(input) != -1) {
        showMessage(QStringLiteral("Could not save event!"), MessageIcon::Warning, QStringLiteral("Event Save Failed"));
        return false;
    }
    QString why;
    const FtpSaveOutcome saved = profile_ ? SaveFtpSettings(*profile_, ftp, ftpLoaded_, &why) : FtpSaveOutcome::Unchanged;
    if (saved == FtpSaveOutcome::PasswordNotStored)
        showMessage(QStringLiteral("The FTP password could not be stored: ") + why, MessageIcon::Warning);
    else if (saved == FtpSaveOutcome::ProfileNotSaved)
        showMessage(why, MessageIcon::Warning);
    if (timer)
        *timer = InboxTimerFor(ftp.entriesMins);
    return true;
}

DbConnection &EventConfigController::eventConnection() { return event_.connection(); }

std::vector<db::CourseNameRow> ReadCourseNames(DbConnection &conn) { return db::CategoryStore(conn).courseNames(); }

TxResult StoreCourseNames(DbConnection &conn, const std::vector<db::CourseNameRow> &rows)
{
    return db::CategoryStore(conn).storeCourseNames(rows);
}

} // namespace vm::config
