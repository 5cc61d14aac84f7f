#include "adminsession.h"

#include "adminstartup.h"
#include "entrants/entrants.h"
#include "entrants/manufacturers.h"
#include "ops/openeventdata.h"

#include "core/customerrules.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/textutil.h"
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/stores/event/eventrow.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "ftpsettings.h"
#include "db/stores/driver/drivercolumns.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace vm::admin {
namespace {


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

} // namespace

QString EventCaption(const QString &eventName)
{
    return TrimBlanks(eventName).isEmpty() ? AdminCaption() : AdminCaption() + QStringLiteral(" - ") + eventName;
}

AdminSession::AdminSession() = default;
AdminSession::~AdminSession() = default;

QString AdminSession::notAvailableText(const QString &command)
{
    return command + QStringLiteral(" is not available yet.");
}

// ---- Start-up ------------------------------------------------------------------------------------

void AdminSession::setStartupMenus()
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

StartupEnd AdminSession::startUp(const QString &profilePath)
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
    // The two-lane class maps are empty until a two-lane event is opened.
    programKasClassMaps() = KasClassMaps();
    ResetClassTable();

    // The master database: without it the program ends.
    state_.masterOpen = masterDatabase().OpenMasterDatabase(profile_.text());
    if (!state_.masterOpen) {
        showMessage(QStringLiteral("Unable to open master database."));
        return StartupEnd::EndProgram;
    }
    actions_.hideAndDisable(QStringLiteral("mnuMasterOpen"));
    actions_.enable(QStringLiteral("mnuMasterReg"), true);
    actions_.setCaption(QStringLiteral("lbDrvrMast"), masterDatabase().fullPath());

    const QString column = profile_.iniSetting(kAppSettings, QStringLiteral("RegistrationCheckin"), QString());
    state_.checkInColumn = column.isEmpty() ? col::Driver::Dr_CheckIn : column;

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

void AdminSession::openCommandLineEvent(const QString &path)
{
    if (!OpenEvent(path) && !openFailureText(QString()).isEmpty())
        showMessage(openFailureText(QStringLiteral("Could not open event file")));
}

bool AdminSession::closeDatabases()
{
    state_.lastEventFile = state_.eventFile;
    event().setFileToRecordOnClose(state_.lastEventFile);
    if (!event().CloseEventDatabase())
        return false;
    masterDatabase().CloseMasterDatabase();
    return true;
}

// ---- The event -------------------------------------------------------------------------------------

bool AdminSession::LoadEventSettings()
{
    bool ok = false;
    const EventRowInput row = ReadEventRowInput(event().connection(), &ok);
    if (!ok)
        return false;
    eventName_ = ShownText(row.eventName);
    eventDate_ = ShownText(row.eventDates);
    return LoadOpenedEventSettings(profile_.text());
}

void AdminSession::EnableEventControls(bool open) { setEventControls(open, true); }

void AdminSession::setEventControls(bool open, bool buildTree)
{
    if (open) {
        if (buildTree)
            tree_.BuildEventTree(event().connection(), showEmptyClasses_, treeProgress_);
    } else {
        eventName_ = QStringLiteral(" ");
        eventDate_ = QStringLiteral(" ");
        tree_ = ClassDriverTree();
    }
    selectedNode_ = -1;
    for (const char *name : kEventItems)
        actions_.enable(QLatin1String(name), open);
    eventControlsSet(open);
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
    } else if (open) {
        // Another family opens the two-lane challenge windows under the
        // menu's own caption, not the control panel of an event opened before.
        actions_.setCaption(QStringLiteral("mnuPrintChallenge"), QStringLiteral("&Challenge"));
    }
    actions_.show(QStringLiteral("mnuChangeClassStatus"), open && event().hasClassStatuses());
    state_.eventOpen = open;
}

QString AdminSession::openFailureText(const QString &what) const
{
    if (openFailure_.isEmpty())
        return QString();
    return what + QStringLiteral(" \"") + openFailurePath_ + QStringLiteral("\": ") + openFailure_;
}

bool AdminSession::OpenEvent(const QString &path)
{
    openFailure_.clear();
    openFailurePath_ = path;
    if (!FolderWritable(path)) {
        const QFileInfo where(path.contains(QLatin1Char('/')) ? path : DataFolder::filePath(path));
        openFailure_ = QStringLiteral("the folder ") + QDir::toNativeSeparators(where.absolutePath())
                       + QStringLiteral(" cannot be written.");
        return false;
    }
    event().setFileToRecordOnClose(state_.lastEventFile.isEmpty() ? state_.eventFile : state_.lastEventFile);
    if (!event().OpenEventDatabase(path)) {
        // A file that is not an event: the database's message said which
        // and why, and is the only one.
        if (!event().refusedAsNotAnEvent()) {
            showMessage(QStringLiteral("Could not open ") + path);
            openFailure_ = !EventLocation::fromName(path).isServer() && !QFileInfo::exists(path)
                               ? QStringLiteral("the file does not exist.")
                               : QStringLiteral("the database did not open.");
        }
        if (event().isOpen()) {
            // The event that was open stays open, and is the one recorded
            // when it is closed.
            event().setFileToRecordOnClose(QString());
            state_.lastEventFile.clear();
            return false;
        }
        resetToNoEvent();
        return false;
    }
    state_.lastEventFile.clear();
    state_.eventFile = path;
    state_.readOnly = false;
    event().setReadOnly(false);

    // The settings, the class table, the tree and the missing totals in one
    // pass over the event; the window's name and dates from the Event row.
    DbConnection &conn = event().connection();
    adminops::OpenEventData data;
    adminops::LoadOpenEventData(conn, profile_.text(), showEmptyClasses_, &data, treeProgress_);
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
    // The manufacturer lists: tires and cars from the event, the other kinds
    // from the master database, then the lists in memory. Neither message
    // stops the open.
    MasterDatabase &master = masterDatabase();
    if (master.isOpen() && !master.LoadEventManufacturerLists(conn))
        showMessage(QStringLiteral("Cannot open master manufacturer's table"));
    if (!loadManufacturerLists())
        showMessage(QStringLiteral("Unable to read MFG info from master database..."));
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
    eventOpened();
    return true;
}

void AdminSession::resetToNoEvent()
{
    EnableEventControls(false);
    tree_ = ClassDriverTree();
    caption_ = AdminCaption();
    state_.eventOpen = false;
    eventGone();
}

bool AdminSession::CloseEvent()
{
    event().setFileToRecordOnClose(state_.lastEventFile.isEmpty() ? state_.eventFile : state_.lastEventFile);
    const bool closed = event().CloseEventDatabase();
    masterDatabase().releaseManufacturerLists();
    makers_.ClearManufacturerLists();
    addRecentEventMenus();
    if (closed)
        resetToNoEvent();
    return closed;
}

void AdminSession::addRecentEventMenus()
{
    recent_ = RecentEventMenuItems();
    for (int i = 0; i < kRecentEventsMax; ++i) {
        const QString name = QStringLiteral("mnuRecent_%1").arg(i);
        actions_.show(name, i < recent_.size());
        actions_.setCaption(name, i < recent_.size() ? recent_.at(i).caption : QStringLiteral("&%1 ").arg(i + 1));
    }
    actions_.show(QStringLiteral("mnuFileSep5"), !recent_.isEmpty());
}

// ---- Tree --------------------------------------------------------------------------------------------

void AdminSession::setShowEmptyClasses(bool on)
{
    showEmptyClasses_ = on;
    if (event().isOpen())
        EnableEventControls(true);
}

QString AdminSession::GetNodeClass(int index) const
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

QString AdminSession::GetNodeCarNumber(int index) const
{
    const QVector<TreeNode> &nodes = tree_.nodes();
    if (index < 0 || index >= nodes.size() || nodes.at(index).tag != DriverNode)
        return QString();
    const QString text = nodes.at(index).text.mid(1).trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

void AdminSession::selectNode(int index)
{
    if (index < 0 || index >= tree_.nodes().size())
        return;
    selectedNode_ = index;
    selectedClass_ = GetNodeClass(index);
    selectedCar_ = GetNodeCarNumber(index);
}

bool AdminSession::deleteSelectedDriver(bool nodeVisible)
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

void AdminSession::entrantStored(const QString &oldClass, const QString &oldNumber,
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

int AdminSession::windowForSelectedNode(bool nodeVisible)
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

void AdminSession::showReopenedEvent()
{
    if (event().isOpen()) {
        EnableEventControls(true);
        caption_ = EventCaption(eventName_);
    } else {
        resetToNoEvent();
    }
    addRecentEventMenus();
}

void AdminSession::refreshTree()
{
    if (!event().isOpen())
        return;
    tree_.BuildEventTree(event().connection(), showEmptyClasses_, treeProgress_);
    selectedNode_ = -1;
}

AdminSession::EntrantInTree AdminSession::selectEntrantInTree(const QString &carNumber, const QString &classDes)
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

void AdminSession::reconnectEvent()
{
    event().CloseEventDatabase();
    event().OpenEventDatabase(state_.eventFile);
    addRecentEventMenus();
}

EventDatabase &AdminSession::eventDatabase() const { return event(); }

MasterDatabase &AdminSession::masterDatabase() const { return MasterDatabase::program(); }

DbConnection *AdminSession::eventConnection() const
{
    return event().isOpen() ? &event().connection() : nullptr;
}

DbConnection *AdminSession::masterConnection() const
{
    MasterDatabase &master = masterDatabase();
    return master.isOpen() ? &master.connection() : nullptr;
}

int AdminSession::eventFamily() const
{
    return event().isOpen() ? GetEventTypeFamily(event().connection()) : 0;
}

QString AdminSession::appSetting(const QString &key) const
{
    return profile_.iniSetting(kAppSettings, key, QString());
}

void AdminSession::refreshTreeAtClass(const QString &designation)
{
    if (!event().isOpen())
        return;
    tree_.BuildEventTree(event().connection(), showEmptyClasses_, treeProgress_);
    selectedNode_ = tree_.classNode(designation);
}

bool AdminSession::driverNodeSelected() const
{
    const QVector<TreeNode> &nodes = tree_.nodes();
    return selectedNode_ >= 0 && selectedNode_ < nodes.size() && nodes.at(selectedNode_).tag == DriverNode;
}

bool AdminSession::selectDriverNode(const QString &classDes, const QString &carNumber)
{
    const QVector<TreeNode> &nodes = tree_.nodes();
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).tag == DriverNode && GetNodeCarNumber(i) == carNumber
            && GetNodeClass(i).compare(classDes, Qt::CaseInsensitive) == 0) {
            selectNode(i);
            return true;
        }
    return false;
}

} // namespace vm::admin
