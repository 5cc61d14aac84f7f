#include "admincontroller.h"

#include "adminstartup.h"
#include "entrants/entrants.h"
#include "scoring/bests.h"
#include "scoring/scoringrules.h"

#include "core/customerrules.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/eventfile.h"
#include "db/eventrow.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"
#include "db/stores/announcestore.h"
#include "db/stores/classstatusstore.h"
#include "db/stores/driverstore.h"
#include "db/stores/eventrepairstore.h"
#include "db/stores/eventrowstore.h"
#include "db/stores/runstore.h"
#include "ftpsettings.h"
#include "net/ftpworker.h"
#include "ops/openeventdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vm::admin {
namespace {

const QString kAppSettings = QStringLiteral("APP_SETTINGS");

EventDatabase &event() { return EventDatabase::current(); }

bool shippedFileExists(const QString &name) { return QFileInfo::exists(DataFolder::shippedFilePath(name)); }

// The folder of an event path can be written: a file made there under a
// name of its own can be written and removed again. A name without a
// folder part is tested in the data folder.
bool FolderWritable(const QString &eventPath)
{
    const int slash = std::max(eventPath.lastIndexOf(QLatin1Char('/')), eventPath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = slash < 0 ? DataFolder::path() : eventPath.left(slash + 1);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("test.XXXXXX.tmx")));
    if (!probe.open())
        return false;
    if (probe.write("TEST\r\n") != 6 || !probe.flush())
        return false;
    probe.close();
    return probe.remove();
}

// Menu items the start-up hides for the whole run.
const char *const kHiddenForTheRun[] = {
    "mnuFileNew_1", "mnuFileNew_2", "mnuFileNew_3", "mnuSplitTMR", "mnuFileRebuild", "mnuFileBackup",
    "mnuCreateFromMSR", "mnuCoDrv", "mnuPrintImpound", "mnuPrintContingency", "mnuBarCodeLabels",
    "mnuWebResults", "mnuTourReports", "mnuKasReports", "mnuSingleKasReports", "mnuNewReports",
    "mnuGoRuvHero", "mnuTrophyCount", "mnuDetailTrophyList", "mnuMembershipNumberReport",
    "mnuMissingMembershipNumber", "mnuRegistrationMissing", "mnuPrintSep0", "mnuPrintSep1", "mnuPrintSep2",
    "mnuContingencyCheckList", "mnuCloseRegistration", "mnuBonusChallenge", "mnuQuickReg",
    "mnuKastrelPoints", "mnuFixCarYear", "mnuFixClassOrder", "mnuLockEventFile", "lbDrvrMastInfo",
    "lbDrvrMast", "ckLogSql", "spLogApi", "shOnLine",
};

// Available exactly while an event is open.
const char *const kEventItems[] = {
    "fraEvent", "fraPrint", "pnlClassDriver", "mnuFixCarYear", "mnuFixClassOrder", "mnuPrint", "mnuCheckList",
    "mnuCoDrv", "mnuFileTransfer", "mnuSplitTMR", "mnuFileBackup", "mnuHeat", "mnuWebResults", "mnuUtils",
    "cmdEvent", "cmdLName", "cmdSelect", "optCatPrint_0", "optCatPrint_1", "mnuCompact",
};

// The window's caption: the program's, then " - " and the event's name when
// it has one.
QString EventCaption(const QString &eventName)
{
    return TrimBlanks(eventName).isEmpty() ? AdminCaption() : AdminCaption() + QStringLiteral(" - ") + eventName;
}

} // namespace

AdminController::AdminController() = default;
AdminController::~AdminController() = default;

QString AdminController::notAvailableText(const QString &command)
{
    return command + QStringLiteral(" is not available yet.");
}

// ---- Start-up ------------------------------------------------------------------------------------

void AdminController::setStartupMenus()
{
    actions_.enable(QStringLiteral("mnuFileOpen"), false);
    actions_.show(QStringLiteral("mnuMasterSep1"), true);
    actions_.show(QStringLiteral("mnuModifyClassTemplates"), true);
    actions_.enable(QStringLiteral("mnuModifyClassTemplates"), true);
    for (const char *name : kHiddenForTheRun)
        actions_.show(QLatin1String(name), false);
    actions_.enable(QStringLiteral("mnuFileNew_2"), false);
    actions_.show(QStringLiteral("mnuPrintChallenge"), customer::IsMirbEdition(state_.edition));
    const bool points = shippedFileExists(QStringLiteral("Points.dll"));
    actions_.show(QStringLiteral("mnuSeasonPoints"), points);
    actions_.enable(QStringLiteral("mnuSeasonPoints"), points);
    actions_.show(QStringLiteral("mnuHTMLResults"), shippedFileExists(QStringLiteral("FullHtmlResults.dll"))
                                                        || shippedFileExists(QStringLiteral("FullHtmlResults.html")));
    actions_.show(QStringLiteral("lbBarcodeInfo"), true);
    actions_.show(QStringLiteral("lbBarcodePort"), true);
    actions_.show(QStringLiteral("mnuCheckForUpdate"), shippedFileExists(QStringLiteral("VmUpdate.exe")));
    actions_.show(QStringLiteral("mnuComputeBestTimes"), true);
    actions_.show(QStringLiteral("mnuRecalcAllTimes"), true);
    actions_.show(QStringLiteral("mnuChangeClassStatus"), false);
    for (const char *name : kEventItems)
        actions_.enable(QLatin1String(name), false);
}

StartupEnd AdminController::startUp(const QString &profilePath)
{
    actions_.enable(QStringLiteral("mnuFile"), false);
    actions_.enable(QStringLiteral("mnuMaster"), false);
    caption_ = AdminCaption();
    state_ = AdminState();

    profile_.setPath(profilePath);
    profile_.load();
    // A password an older VmAdmin.ECF holds goes into the secrets file.
    config::MoveFtpPasswordOutOfProfile(profile_);
    state_.edition = profile_.iniSetting(kAppSettings, QStringLiteral("Edition"), QString());
    setStartupMenus();
    ResetEventSettings(profile_.text());
    ResetClassTable();

    // The master database: without it the program ends.
    state_.masterOpen = MasterDatabase::program().OpenMasterDatabase(profile_.text());
    if (!state_.masterOpen) {
        showMessage(QStringLiteral("Unable to open master database."));
        return StartupEnd::EndProgram;
    }
    actions_.hideAndDisable(QStringLiteral("mnuMasterOpen"));
    actions_.enable(QStringLiteral("mnuMasterReg"), true);
    actions_.setCaption(QStringLiteral("lbDrvrMast"), MasterDatabase::program().fullPath());

    const QString column = profile_.iniSetting(kAppSettings, QStringLiteral("RegistrationCheckin"), QString());
    state_.checkInColumn = column.isEmpty() ? QStringLiteral("Dr_CheckIn") : column;

    switch (EventTypeTable::program().load()) {
    case EventTypesLoad::Empty:
        return StartupEnd::StoppedEarly;
    case EventTypesLoad::BadLine:
        return StartupEnd::EndProgram;
    default:
        break;
    }

    actions_.enable(QStringLiteral("mnuFileOpen"), true);
    addRecentEventMenus();
    actions_.enable(QStringLiteral("mnuFile"), true);
    actions_.enable(QStringLiteral("mnuMaster"), true);
    return StartupEnd::Ready;
}

void AdminController::openCommandLineEvent(const QString &path)
{
    if (!OpenEvent(path))
        showMessage(QStringLiteral("Could not open event file \"") + path + QLatin1Char('"'));
}

bool AdminController::shutDown()
{
    state_.lastEventFile = state_.eventFile;
    event().setFileToRecordOnClose(state_.lastEventFile);
    if (!event().CloseEventDatabase())
        return false;
    MasterDatabase::program().CloseMasterDatabase();
    inboxInterval_ = 0;
    return true;
}

// ---- The event -------------------------------------------------------------------------------------

bool AdminController::LoadEventSettings()
{
    bool ok = false;
    const EventRowInput row = ReadEventRowInput(event().connection(), &ok);
    if (!ok)
        return false;
    eventName_ = ShownText(row.eventName);
    eventDate_ = ShownText(row.eventDates);
    return LoadOpenedEventSettings(profile_.text());
}

void AdminController::EnableEventControls(bool open) { setEventControls(open, true); }

void AdminController::setEventControls(bool open, bool buildTree)
{
    if (open) {
        if (buildTree)
            tree_.BuildEventTree(event().connection(), showEmptyClasses_);
    } else {
        eventName_ = QStringLiteral(" ");
        eventDate_ = QStringLiteral(" ");
        tree_ = ClassDriverTree();
    }
    selectedNode_ = -1;
    for (const char *name : kEventItems)
        actions_.enable(QLatin1String(name), open);
    printOptionsEnabled_ = open;
    const bool withMaster = open && state_.masterOpen;
    actions_.enable(QStringLiteral("mnuMasterUpdate"), withMaster);
    actions_.enable(QStringLiteral("mnuQuickReg"), withMaster);

    DbConnection &conn = event().connection();
    const int style = open ? GetEventStyle(conn) : -1;
    const int family = open ? GetEventTypeFamily(conn) : 0;
    auto reports = [&](bool single, bool kas, bool tour, bool bonus) {
        actions_.enable(QStringLiteral("mnuSingleKasReports"), single);
        actions_.enable(QStringLiteral("mnuKasReports"), kas);
        actions_.enable(QStringLiteral("mnuTourReports"), tour);
        actions_.enable(QStringLiteral("mnuBonusChallenge"), bonus);
    };
    if (style == 0 && family == 1)
        reports(true, false, false, true);
    else if (style == 1 && family == 1)
        reports(false, true, false, true);
    else if (style == 1 && family == 0)
        reports(false, false, true, false);
    if (open && family == 5) {
        QString text;
        if (ReadEventTypeName(conn) == QLatin1String("Castovar Challenge"))
            text = QStringLiteral("Castovar Challenge Control Panel");
        else if (customer::IsMirbEdition(state_.edition))
            text = QStringLiteral("Vantrel Bracket Control Panel");
        else
            text = QStringLiteral("Brenmark Control Panel");
        actions_.setCaption(QStringLiteral("mnuPrintChallenge"), text);
    }
    actions_.show(QStringLiteral("mnuChangeClassStatus"), open && event().hasClassStatuses());
    state_.eventOpen = open;
}

bool AdminController::OpenEvent(const QString &path)
{
    if (!FolderWritable(path))
        return false;
    event().setFileToRecordOnClose(state_.lastEventFile.isEmpty() ? state_.eventFile : state_.lastEventFile);
    if (!event().OpenEventDatabase(path)) {
        showMessage(QStringLiteral("Could not open ") + path);
        resetToNoEvent();
        return false;
    }
    state_.lastEventFile.clear();
    state_.eventFile = path;
    state_.readOnly = false;
    event().setReadOnly(false);
    printList_.clear();
    printHintVisible_ = false;
    if (!inboxRunning_)
        inbox_.reset();

    // The settings, the class table, the tree and the missing totals in one
    // pass over the event; the window's name and dates from the Event row.
    DbConnection &conn = event().connection();
    adminops::OpenEventData data;
    adminops::LoadOpenEventData(conn, profile_.text(), showEmptyClasses_, &data);
    bool rowRead = false;
    const EventRowInput row = ReadEventRowInput(conn, &rowRead);
    if (rowRead) {
        eventName_ = ShownText(row.eventName);
        eventDate_ = ShownText(row.eventDates);
    }
    if (data.settingsLoaded)
        programEventSettings() = data.settings;
    if (data.classesLoaded)
        ClassTable::program() = data.classes;
    // What the settings, class and tree loads reported (the notes starting
    // "the " were never shown).
    for (const QString &problem : std::as_const(data.problems))
        if (!problem.startsWith(QLatin1String("the ")))
            showMessage(problem, MessageIcon::Critical);
    const bool settingsLoaded = rowRead && data.settingsLoaded && data.classesLoaded;
    LoadKasClassMapsForOpenedEvent(profile_.text());
    MasterDatabase &master = MasterDatabase::program();
    if (master.isOpen() && !master.LoadEventManufacturerLists(conn))
        showMessage(QStringLiteral("Cannot open master manufacturer's table"));
    if (settingsLoaded) {
        tree_ = std::move(data.tree);
        setEventControls(true, !data.treeBuilt);
    }

    const int family = GetEventTypeFamily(conn);
    switch (family) {
    case 3:
        state_.maxRunIndex = 2;
        state_.maxCourseIndex = 2;
        break;
    case 4:
        state_.maxRunIndex = 8;
        state_.maxCourseIndex = 1;
        break;
    default:
        state_.maxRunIndex = 6;
        state_.maxCourseIndex = 1;
        break;
    }
    // Recalculating and computing bests apply to events scored by courses;
    // a Motorkhana event keeps its own totals per test.
    const bool byCourses = family != 9;
    for (const QString &name : {QStringLiteral("mnuComputeBestTimes"), QStringLiteral("mnuRecalcAllTimes")}) {
        actions_.show(name, byCourses);
        actions_.enable(name, byCourses);
    }

    caption_ = EventCaption(eventName_);

    const QString minutes = TrimBlanks(profile_.value(kAppSettings, QStringLiteral("LoadFTPEntrantsMins")));
    bool isNumber = false;
    const double m = minutes.toDouble(&isNumber);
    if (isNumber && std::isfinite(m)) {
        inboxMinutes_ = m >= 1 && m < 1e6 ? static_cast<int>(m) : 0;
        if (m <= 0)
            inboxInterval_ = 0;
        else if (m < 1)
            inboxInterval_ = static_cast<int>(std::lround(m * 60000));
        else
            inboxInterval_ = 60000;
    }
    return true;
}

void AdminController::resetToNoEvent()
{
    if (!inboxRunning_)
        inbox_.reset();
    EnableEventControls(false);
    tree_ = ClassDriverTree();
    caption_ = AdminCaption();
    state_.eventOpen = false;
    unloadCheckInDesk();
}

bool AdminController::CloseEvent()
{
    event().setFileToRecordOnClose(state_.lastEventFile.isEmpty() ? state_.eventFile : state_.lastEventFile);
    const bool closed = event().CloseEventDatabase();
    MasterDatabase::program().releaseManufacturerLists();
    addRecentEventMenus();
    if (closed)
        resetToNoEvent();
    return closed;
}

bool AdminController::openFromMenu(const QString &path)
{
    state_.lastEventFile = state_.eventFile;
    if (!OpenEvent(path)) {
        showMessage(QStringLiteral("Could not open event"));
        addRecentEventMenus();
        return false;
    }
    addRecentEventMenus();
    return true;
}

bool AdminController::openRecent(int item)
{
    if (item < 0 || item >= recent_.size())
        return false;
    const QString path = recent_.at(item).path;
    state_.lastEventFile = state_.eventFile;
    const bool ok = OpenEvent(path);
    addRecentEventMenus();
    if (!ok)
        showMessage(QStringLiteral("Could not open event file \"") + path + QLatin1Char('"'));
    return ok;
}

void AdminController::addRecentEventMenus()
{
    recent_ = RecentEventMenuItems();
    for (int i = 0; i < kRecentEventsMax; ++i) {
        const QString name = QStringLiteral("mnuRecent_%1").arg(i);
        actions_.show(name, i < recent_.size());
        actions_.setCaption(name, i < recent_.size() ? recent_.at(i).caption : QStringLiteral("&%1 ").arg(i + 1));
    }
    actions_.show(QStringLiteral("mnuFileSep5"), !recent_.isEmpty());
}

// ---- New event -----------------------------------------------------------------------------------

void AdminController::beginNewEvent()
{
    state_.lastEventFile = state_.eventFile;
    CloseEvent();
}

std::optional<NewEventType> AdminController::parseNewEventData(const QString &answer) const
{
    if (answer.trimmed().isEmpty())
        return std::nullopt;
    const QStringList fields = answer.split(QLatin1Char(','));
    bool isNumber = false;
    const int code = fields.size() == 3 ? fields.at(0).trimmed().toInt(&isNumber) : 0;
    if (fields.size() != 3 || !isNumber) {
        showMessage(QStringLiteral("Error creating event, invalid event data.  Please call support."));
        return std::nullopt;
    }
    return NewEventType{code, fields.at(1), fields.at(2)};
}

NewEventType AdminController::builtInNewEventType(int item)
{
    switch (item) {
    case 1:
        return {1, QString(), QStringLiteral("Kastrel")};
    case 2:
        return {2, QString(), QStringLiteral("RallyCross")};
    case 3:
        return {5, QString(), QStringLiteral("Brenmark")};
    default:
        return {0, QString(), QStringLiteral("Autocross")};
    }
}

bool AdminController::createNewEvent(const QString &path, const NewEventType &type)
{
    state_.eventFile = path;
    const bool made = CreateEventDatabase(path, type.code, type.baseFile,
                                          [this](const QString &p) { return OpenEvent(p); });
    if (!made || !event().isOpen())
        return false;
    WriteEventTypeName(event().connection(), type.typeName);
    return true;
}

void AdminController::finishNewEvent(const QString &configTag)
{
    if (configTag != QLatin1String("2")) {
        const QString path = state_.eventFile;
        EnableEventControls(LoadEventSettings());
        state_.lastEventFile.clear();
        OpenEvent(path);
        addRecentEventMenus();
        return;
    }
    if (state_.lastEventFile.isEmpty())
        return; // the new event stays open
    cancelNewEvent();
}

void AdminController::cancelNewEvent()
{
    state_.eventFile.clear();
    const QString last = state_.lastEventFile;
    if (!last.isEmpty()) {
        state_.lastEventFile.clear();
        OpenEvent(last);
    } else {
        resetToNoEvent();
    }
    addRecentEventMenus();
}

// ---- Tree --------------------------------------------------------------------------------------------

void AdminController::setShowEmptyClasses(bool on)
{
    showEmptyClasses_ = on;
    if (event().isOpen())
        EnableEventControls(true);
}

QString AdminController::GetNodeClass(int index) const
{
    const QVector<TreeNode> &nodes = tree_.nodes();
    if (index < 0 || index >= nodes.size())
        return QString();
    const TreeNode &n = nodes.at(index);
    if (n.tag == ClassNode)
        return n.designation.isEmpty() ? ClassDriverTree::DesignationOfText(n.text) : n.designation;
    if (n.tag == DriverNode && n.parent >= 0)
        return GetNodeClass(n.parent);
    return QString();
}

QString AdminController::GetNodeCarNumber(int index) const
{
    const QVector<TreeNode> &nodes = tree_.nodes();
    if (index < 0 || index >= nodes.size() || nodes.at(index).tag != DriverNode)
        return QString();
    const QString text = nodes.at(index).text.mid(1).trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

void AdminController::selectNode(int index)
{
    if (index < 0 || index >= tree_.nodes().size())
        return;
    selectedNode_ = index;
    selectedClass_ = GetNodeClass(index);
    selectedCar_ = GetNodeCarNumber(index);
}

bool AdminController::deleteSelectedDriver(bool nodeVisible)
{
    if (state_.readOnly) {
        showMessage(QStringLiteral("Event is Readonly.  Cannot delete driver"));
        return false;
    }
    const QVector<TreeNode> &nodes = tree_.nodes();
    if (selectedNode_ < 0 || selectedNode_ >= nodes.size() || nodes.at(selectedNode_).tag != DriverNode
        || !nodeVisible)
        return false;
    const QString text = nodes.at(selectedNode_).text;
    if (askYesNo(QStringLiteral("Delete ") + text + QLatin1Char('?'), QStringLiteral("Are you sure?"))
        != Answer::Yes)
        return false;
    selectNode(selectedNode_);
    const QString cls = selectedClass_;
    const QString number = selectedCar_;
    EntrantRecords records(event().connection(),
                           ReadEntrantSettings(event().connection(), programEventSettings().autoCheckIn,
                                               state_.eventFile));
    if (!records.DeleteEntrant(cls, number).ok)
        return false;
    tree_.RemoveDriverNode(cls, number);
    selectedNode_ = -1;
    return true;
}

void AdminController::entrantStored(const QString &oldClass, const QString &oldNumber,
                                    const db::DriverRecord &stored)
{
    const QString cls = stored.classDes.trimmed();
    const QString number = stored.number.trimmed();
    const bool isNew = oldClass.trimmed().isEmpty() && oldNumber.trimmed().isEmpty();
    if (!isNew && oldClass.trimmed() == cls && oldNumber.trimmed() == number) {
        if (!tree_.RefreshDriverNode(cls, number, stored.fullName()))
            tree_.AddDriverNode(cls, number, stored.fullName(), stored.id);
        return;
    }
    if (!isNew)
        tree_.RemoveDriverNode(oldClass, oldNumber);
    tree_.AddDriverNode(cls, number, stored.fullName(), stored.id);
    selectedNode_ = -1;
}

int AdminController::windowForSelectedNode(bool nodeVisible)
{
    const QVector<TreeNode> &nodes = tree_.nodes();
    if (selectedNode_ < 0 || selectedNode_ >= nodes.size() || !nodeVisible)
        return 0;
    const int tag = nodes.at(selectedNode_).tag;
    selectNode(selectedNode_);
    if (tag == ClassNode)
        return 1; // a class opens the entrant window for a new entrant
    if (tag != DriverNode)
        return 0;
    if (state_.defaultDisplayForm == 2)
        return 2;
    EntrantRecords records(event().connection(),
                           ReadEntrantSettings(event().connection(), programEventSettings().autoCheckIn,
                                               state_.eventFile));
    QString cls = selectedClass_;
    EntrantForm form;
    EntrantContext ctx;
    if (!records.LoadEntrantForm(cls, selectedCar_, &form, &ctx)) {
        showMessage(QStringLiteral("Cannot Read Driver from Table"));
        return 0;
    }
    return 1;
}

namespace {

QString classOfNodeText(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

} // namespace

QVector<StatusMenuItem> AdminController::PickClassStatus(int node)
{
    QVector<StatusMenuItem> items;
    if (!event().isOpen() || node < 0 || node >= tree_.nodes().size())
        return items;
    db::ClassStatusStore store(event().connection());
    if (!store.available())
        return items;
    const QString designation = classOfNodeText(tree_.nodes().at(node).text);
    const std::optional<QString> current = store.classStatus(designation);
    if (!current)
        return items;
    QVector<db::ClassStatusRow> rows;
    if (!store.statuses(&rows))
        return items;
    const bool withoutStatus = current->trimmed().isEmpty();
    for (int k = 0; k < rows.size(); ++k) {
        const db::ClassStatusRow &r = rows.at(k);
        const bool same = r.text.compare(*current, Qt::CaseInsensitive) == 0;
        items.append({k + 1, r.text, same || (withoutStatus && r.isDefault)});
    }
    return items;
}

bool AdminController::chooseClassStatus(int node, int number)
{
    if (number <= 0 || !event().isOpen() || node < 0 || node >= tree_.nodes().size())
        return false;
    DbConnection &conn = event().connection();
    const QString designation = classOfNodeText(tree_.nodes().at(node).text);
    QString error;
    bool found = false;
    const TxResult tx = RunInTransaction(conn, [&] {
        db::ClassStatusStore store(conn);
        const std::optional<db::ClassStatusRow> row = store.statusByOrder(number, &error);
        found = row.has_value();
        if (!row)
            return true;
        return store.setClassStatus(designation, row->text, &error)
               && db::AnnounceStore(conn).addUpdate(designation.trimmed(), QString(), &error);
    });
    if (!tx.committed() || !found)
        return false;
    selectNode(node);
    tree_.BuildEventTree(conn, showEmptyClasses_);
    selectedNode_ = tree_.classNode(designation);
    return true;
}

// ---- Print list --------------------------------------------------------------------------------------

bool AdminController::dropOnPrintList(const QString &key)
{
    const int index = tree_.find(key);
    if (index < 0 || tree_.nodes().at(index).tag != ClassNode)
        return false;
    QString text = tree_.nodes().at(index).text;
    if (text.contains(QLatin1Char('(')))
        text = text.left(text.indexOf(QLatin1Char('('))).trimmed();
    if (text.contains(QLatin1Char('[')))
        text = text.left(text.indexOf(QLatin1Char('['))).trimmed();
    text = text.trimmed();
    if (printList_.contains(text))
        return false;
    printList_ << text;
    printOptionsEnabled_ = true;
    printHintVisible_ = true;
    return true;
}

void AdminController::removePrintListEntry(int row)
{
    if (row < 0 || row >= printList_.size())
        return;
    printList_.removeAt(row);
    if (printList_.isEmpty())
        printHintVisible_ = false;
}

void AdminController::clearPrintList()
{
    printList_.clear();
    printOptionsEnabled_ = false;
}

void AdminController::printMenuOpened()
{
    state_.printScope = 0;
    const bool twoLane = event().isOpen() && GetEventTypeFamily(event().connection()) == 1;
    actions_.enable(QStringLiteral("mnuPrintChallenge"), twoLane || customer::IsMirbEdition(state_.edition));
}

// ---- Commands ------------------------------------------------------------------------------------------

bool AdminController::computeBestTimes()
{
    if (!event().isOpen())
        return false;
    ScoringRules rules;
    QString error;
    if (!ReadScoringRules(event().connection(), &rules, &error))
        return false;
    return UpdateAllBestTimes(event().connection(), rules, true);
}

bool AdminController::clearAllRunTimes(const QString &typed)
{
    if (!event().isOpen() || typed != QLatin1String("YES"))
        return false;
    if (askYesNo(QStringLiteral("Confirm DELETING ALL RUN TIMES")) != Answer::Yes)
        return false;
    DbConnection &conn = event().connection();
    QString error;
    const TxResult tx = RunInTransaction(conn, [&] { return db::EventRepairStore(conn).clearAllRunTimes(&error); });
    if (!tx.committed()) {
        showMessage(tx.describe(error));
        return false;
    }
    showMessage(QStringLiteral("ALL RUN TIMES DELETED"));
    return true;
}

bool AdminController::recalculateAllTimes()
{
    if (!event().isOpen())
        return false;
    DbConnection &conn = event().connection();
    db::EventScoringValues values;
    db::EventRowStore(conn).scoringValues(&values);
    if (values.numCourses && Val(*values.numCourses) > 1) {
        const int runs = static_cast<int>(Val(values.runsPerCourse.value_or(QString())));
        QString error;
        const TxResult tx = RunInTransaction(conn, [&] { return db::EventRepairStore(conn).moveRunsToCourseTwo(runs, nullptr, &error); });
        if (!tx.committed()) {
            showMessage(tx.describe(error));
            return false;
        }
    }
    ScoringRules rules;
    if (!ReadScoringRules(conn, &rules))
        return false;
    QVector<db::DriverKey> keys;
    if (!db::DriverStore(conn).listKeys(&keys))
        return false;
    bool ok = true;
    for (const db::DriverKey &k : keys) {
        EntrantFigures f;
        if (!RecomputeEntrantTimes(conn, rules, k.number, k.classDes, &f)
            || !WriteEntrantFigures(conn, rules, k.classDes, k.number, f))
            ok = false;
    }
    showMessage(QStringLiteral("Updated Best Times Complete"));
    return ok;
}

bool AdminController::fixCarYears()
{
    if (!event().isOpen())
        return false;
    DbConnection &conn = event().connection();
    QString error;
    const TxResult tx = RunInTransaction(conn, [&] { return db::EventRepairStore(conn).fixCarYears(nullptr, &error); });
    if (!tx.committed()) {
        showMessage(tx.describe(error));
        return false;
    }
    showMessage(QStringLiteral("Fixed all Year fields"));
    return true;
}

bool AdminController::importAllowed()
{
    if (!event().isOpen()) {
        showMessage(QStringLiteral("Error showing Import Form."));
        return false;
    }
    QVector<db::DriverKey> keys;
    const int entrants = db::DriverStore(event().connection()).listKeys(&keys) ? static_cast<int>(keys.size()) : -1;
    if (entrants < 0) {
        showMessage(QStringLiteral("Error showing Import Form"));
        return false;
    }
    if (entrants > 0) {
        showMessage(QStringLiteral("Cannot import driver list into an event that already has driver data.  "
                                   "Create a new event, then import data."));
        return false;
    }
    return true;
}

bool AdminController::openMaster()
{
    if (!MasterDatabase::program().OpenMasterDatabase(profile_.text())) {
        showMessage(QStringLiteral("Unable to create or open master database for manufacturer info. You must "
                                   "correct the condition to enter manufacturer info for drivers."));
        return false;
    }
    state_.masterOpen = true;
    actions_.hideAndDisable(QStringLiteral("mnuMasterOpen"));
    actions_.enable(QStringLiteral("mnuMasterReg"), true);
    if (state_.eventOpen) {
        actions_.enable(QStringLiteral("mnuMasterUpdate"), true);
        actions_.enable(QStringLiteral("mnuQuickReg"), true);
    }
    return true;
}

void AdminController::setSqlLog(bool on)
{
    state_.sqlLogOn = on;
    setSqlLogging(on);
}

// ---- Event file compaction and backup ------------------------------------------------------------

void AdminController::showReopenedEvent()
{
    if (event().isOpen()) {
        EnableEventControls(true);
        caption_ = EventCaption(eventName_);
    } else {
        resetToNoEvent();
    }
    addRecentEventMenus();
}

adminops::CompactOutcome AdminController::compactEventFile()
{
    if (!event().isOpen())
        return adminops::CompactOutcome::NotClosed;
    adminops::CompactHooks hooks;
    hooks.ask = [](const QString &text, const QString &title, adminops::QuestionButtons buttons) {
        if (askYesNo(text, title) == Answer::Yes)
            return adminops::QuestionAnswer::Yes;
        return buttons == adminops::QuestionButtons::YesNoCancel ? adminops::QuestionAnswer::Cancel
                                                                   : adminops::QuestionAnswer::No;
    };
    hooks.message = [](const QString &text) { showMessage(text); };
    event().setFileToRecordOnClose(state_.eventFile);
    const adminops::CompactOutcome outcome = adminops::CompactEventFile(event(), hooks);
    if (outcome == adminops::CompactOutcome::NotAFile)
        showMessage(QStringLiteral("An event on the database server is not a file: it is not compacted here."));
    showReopenedEvent();
    return outcome;
}

bool AdminController::backupEventFile(const QString &target)
{
    const QString dest = target.trimmed();
    if (dest == state_.eventFile.trimmed()) {
        showMessage(QStringLiteral("Cannot backup on top of current event"));
        return false;
    }
    auto notCompleted = [] {
        showMessage(QStringLiteral("Backup NOT completed!"));
        return false;
    };
    if (!event().isOpen() || dest.isEmpty())
        return notCompleted();
    if (event().location().isServer()) {
        showMessage(QStringLiteral("An event on the database server is not a file: it is not backed up here."));
        return notCompleted();
    }
    const QString source = event().currentEventFile();
    if (dest.compare(state_.eventFile.trimmed(), Qt::CaseInsensitive) == 0
        || QFileInfo(dest).absoluteFilePath().compare(QFileInfo(source).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        showMessage(QStringLiteral("You are attempting to back up on top of your original database"));
        return notCompleted();
    }
    if (QFileInfo::exists(dest)
        && askYesNo(QStringLiteral("Backup already exists. Overwrite?"), QStringLiteral("Attention!")) != Answer::Yes)
        return notCompleted();
    event().setFileToRecordOnClose(state_.eventFile);
    if (!event().CloseEventDatabase())
        return notCompleted();

    // The copy is written under a name of its own beside the target and takes
    // the target's name in one rename once it is complete: an existing backup
    // is replaced only by a whole new one.
    const QString scratch = dest + QStringLiteral(".part");
    QFile::remove(scratch);
    bool written = CompactJetDatabase(source, scratch);
    if (!written) {
        showMessage(QStringLiteral("An error occurred while attempt to backing up database "));
    } else if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(dest).constData()) != 0) {
        const int err = errno;
        showMessage(QStringLiteral("Cannot Backup Database: ") + QString::fromLocal8Bit(std::strerror(err))
                    + QStringLiteral("( ") + QString::number(err) + QStringLiteral(")"));
        written = false;
    }
    QFile::remove(scratch);

    if (!event().OpenEventDatabase(source)) {
        showMessage(QStringLiteral("Cannot reopen current database after backup. Reopen database from menu."));
        state_.eventFile.clear();
    }
    showReopenedEvent();
    return written ? true : notCompleted();
}

void AdminController::eventLockChanged(bool locked)
{
    if (!event().isOpen())
        return;
    const QString path = event().currentEventFile();
    event().setFileToRecordOnClose(state_.eventFile);
    if (event().CloseEventDatabase() && !event().OpenEventDatabase(path))
        showMessage(QStringLiteral("Could not open ") + path);
    state_.readOnly = locked;
    event().setReadOnly(locked);
    showReopenedEvent();
}

void AdminController::refreshTree()
{
    if (!event().isOpen())
        return;
    tree_.BuildEventTree(event().connection(), showEmptyClasses_);
    selectedNode_ = -1;
}

// ---- Close registration ----------------------------------------------------------------------------

adminops::CloseRegistrationResult AdminController::closeRegistration()
{
    if (!event().isOpen())
        return {};
    DbConnection &conn = event().connection();
    adminops::CloseRegistrationHooks hooks;
    hooks.confirm = [](const QString &question) { return askYesNo(question) == Answer::Yes; };
    hooks.message = [](const QString &text) { showMessage(text); };
    const int scoreMethod = ReadEntrantSettings(conn, programEventSettings().autoCheckIn, state_.eventFile).scoreMethod;
    const adminops::CloseRegistrationResult result =
        adminops::CloseRegistration(conn, LoadKasClassMaps(profile_.text()).bumpMap, scoreMethod, hooks);
    if (result.ran) {
        tree_.BuildEventTree(conn, showEmptyClasses_);
        selectedNode_ = -1;
    }
    return result;
}

// ---- Entrant inbox -------------------------------------------------------------------------------

void AdminController::setInboxTimer(int intervalMs, std::optional<int> minutes)
{
    inboxInterval_ = intervalMs;
    if (minutes)
        inboxMinutes_ = *minutes;
}

bool AdminController::inboxTick()
{
    if (!event().isOpen() || inboxRunning_ || !inboxInterval_ || *inboxInterval_ <= 0)
        return false;
    DbConnection &conn = event().connection();
    if (!inbox_) {
        if (!ftp_)
            ftp_ = std::make_unique<FtpWorker>();
        inbox_ = std::make_unique<adminops::EntrantInbox>(
            conn, *ftp_, ReadEntrantSettings(conn, programEventSettings().autoCheckIn, state_.eventFile));
    }
    if (!inbox_->TickDue(*inboxInterval_, inboxMinutes_))
        return false;
    auto tell = [this](bool running) {
        if (inboxListener_)
            inboxListener_(running);
    };
    adminops::InboxHooks hooks;
    hooks.status = [this, tell](const QString &text) {
        status_.AddTolstStatus(text);
        tell(true);
    };
    hooks.entrantAdded = [this](const db::DriverRecord &stored) {
        tree_.AddDriverNode(stored.classDes.trimmed(), stored.number.trimmed(), stored.fullName(), stored.id);
    };
    hooks.busy = [this, tell](bool running) {
        inboxRunning_ = running;
        tell(running);
    };
    hooks.finished = [this](const adminops::InboxPassResult &) {
        inboxRunning_ = false;
        // The event closed meanwhile: its inbox goes with this pass (the
        // inbox calls this hook last).
        if (!event().isOpen())
            inbox_.reset();
    };
    inboxRunning_ = true;
    if (inbox_->DownloadFTPEntrants(adminops::InboxSettingsFromProfile(profile_.text()), hooks)
        != adminops::InboxPass::Started) {
        inboxRunning_ = false;
        return false;
    }
    return true;
}

// ---- Barcode check-in ------------------------------------------------------------------------------

adminops::BarcodeCheckIn &AdminController::barcodeCheckIn()
{
    if (!checkIn_) {
        adminops::CheckInHooks hooks;
        hooks.message = [](const QString &text) { showMessage(text); };
        hooks.checkedIn = [this](const db::DriverRecord &r) {
            status_.AddTolstStatus(QStringLiteral("Checked in ") + r.fullName().trimmed() + QStringLiteral(" #")
                                   + r.number.trimmed() + QLatin1Char(' ') + r.classDes.trimmed());
            checkedInClass_ = r.classDes.trimmed();
            checkedInNumber_ = r.number.trimmed();
        };
        checkIn_ = std::make_unique<adminops::BarcodeCheckIn>(event().connection(), state_.checkInColumn, hooks,
                                                              [this] { return checkInDesk(); });
    }
    return *checkIn_;
}

checkin::CheckInDesk *AdminController::checkInDesk()
{
    if (desk_)
        return desk_.get();
    if (!event().isOpen())
        return nullptr;
    checkin::DeskContext ctx;
    ctx.event = &event().connection();
    ctx.checkInColumn = state_.checkInColumn;
    ctx.family = GetEventTypeFamily(event().connection());
    ctx.readOnly = state_.readOnly;
    ctx.layoutFolder = QFileInfo(DataFolder::shippedFilePath(QStringLiteral("Checkin.dll"))).absolutePath();
    ctx.readSetting = [this](const QString &key) { return profile_.iniSetting(kAppSettings, key, QString()); };
    ctx.saveSetting = [this](const QString &key, const QString &value) { profile_.putValue(kAppSettings, key, value); };
    checkin::DeskHooks hooks;
    hooks.message = [](const QString &text) { showMessage(text); };
    hooks.checkedIn = [this](const QString &classDes, const QString &number, const QString &first, const QString &last) {
        status_.AddTolstStatus(QStringLiteral("Checked in ") + (first.trimmed() + u' ' + last.trimmed()).trimmed()
                               + QStringLiteral(" #") + number.trimmed() + QLatin1Char(' ') + classDes.trimmed());
        checkedInClass_ = classDes.trimmed();
        checkedInNumber_ = number.trimmed();
    };
    if (deskHooks_)
        deskHooks_(hooks);
    desk_ = std::make_unique<checkin::CheckInDesk>(ctx, hooks);
    if (!desk_->load()) {
        showMessage(desk_->lastError());
        desk_.reset();
        return nullptr;
    }
    return desk_.get();
}

void AdminController::unloadCheckInDesk()
{
    if (!desk_)
        return;
    if (deskUnloading_)
        deskUnloading_();
    desk_.reset();
}

AdminController::EntrantInTree AdminController::selectEntrantInTree(const QString &carNumber, const QString &classDes)
{
    const QString car = carNumber.trimmed(), cls = classDes.trimmed();
    if (car.isEmpty() || cls.isEmpty())
        return EntrantInTree::Nothing;
    const QVector<TreeNode> &nodes = tree_.nodes();
    int classNode = -1;
    for (int i = 0; i < nodes.size() && classNode < 0; ++i)
        if (nodes.at(i).tag == ClassNode && GetNodeClass(i).compare(cls, Qt::CaseInsensitive) == 0)
            classNode = i;
    if (classNode < 0)
        return EntrantInTree::NoClass;
    selectNode(classNode);
    for (int child : nodes.at(classNode).children) {
        if (nodes.at(child).tag != DriverNode)
            break;
        if (GetNodeCarNumber(child).trimmed() == car) {
            selectNode(child);
            return EntrantInTree::Found;
        }
    }
    return EntrantInTree::NotFound;
}

void AdminController::scanHandled(adminops::ScanOutcome outcome)
{
    if (outcome != adminops::ScanOutcome::CheckedIn || !event().isOpen())
        return;
    // The tree shows the entrant just checked in.
    const QVector<TreeNode> &nodes = tree_.nodes();
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).tag == DriverNode && GetNodeCarNumber(i) == checkedInNumber_
            && GetNodeClass(i).compare(checkedInClass_, Qt::CaseInsensitive) == 0) {
            selectNode(i);
            break;
        }
}

// ---- Update check ----------------------------------------------------------------------------------

void AdminController::checkForUpdate(const adminops::UpdateCheckHooks &hooks,
                                     std::function<void(adminops::UpdateCheckOutcome)> done)
{
    auto finish = [done](adminops::UpdateCheckOutcome outcome) {
        if (done)
            done(outcome);
    };
    if (updateCheckRunning_)
        return;
    adminops::UpdateCheckSettings s;
    s.online = state_.online;
    s.baseUrl = TrimBlanks(profile_.value(kAppSettings, QStringLiteral("UpdateSite")));
    if (!s.online)
        return finish(adminops::UpdateCheckOutcome::Offline);
    if (s.baseUrl.isEmpty())
        return finish(adminops::UpdateCheckOutcome::NoList);
    s.edition = state_.edition;
    s.programFolder = QCoreApplication::applicationDirPath();
    s.updateFolder = DataFolder::filePath(QStringLiteral("Update"));
    s.installed = adminops::InstalledProgramVersions(s.programFolder);
    adminops::UpdateCheckHooks h = hooks;
    if (!h.ask)
        h.ask = [](const QString &question) { return askYesNo(question) == Answer::Yes; };
    updateCheckRunning_ = true;
    // An answer that comes after the controller went is dropped: nothing is
    // asked or started then.
    const std::weak_ptr<int> alive = lifetime_;
    h.ask = [alive, ask = h.ask](const QString &question) { return !alive.expired() && ask(question); };
    if (h.startUpdater)
        h.startUpdater = [alive, start = h.startUpdater](const QString &program, const QStringList &arguments,
                                                         const QString &folder) {
            return !alive.expired() && start(program, arguments, folder);
        };
    adminops::CheckForUpdate(s, h, [this, alive, finish](adminops::UpdateCheckOutcome outcome, const adminops::UpdateOffer &) {
        if (alive.expired())
            return;
        updateCheckRunning_ = false;
        finish(outcome);
    });
}

// ---- Report selection ------------------------------------------------------------------------------

db::DriverFilter AdminController::reportFilter() const
{
    return adminops::ReportFilter(state_.printScope, printList_, selectedClass_,
                                  driverSelection_ ? driverSelection_->filter : db::DriverFilter());
}

QString AdminController::classSelectionFormula() const
{
    return adminops::BuildClassSelectionFormula(state_.printScope, printList_, selectedClass_);
}

bool AdminController::setDriverSelection(const adminops::DriverFilterInput &input, const QString &sqlBox,
                                         QString *error)
{
    std::optional<adminops::DriverSelection> selection = adminops::AcceptDriverSelection(input, sqlBox, error);
    if (!selection)
        return false;
    driverSelection_ = std::move(selection);
    return true;
}

} // namespace vm::admin
