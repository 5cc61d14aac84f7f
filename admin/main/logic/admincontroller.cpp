#include "admincontroller.h"

#include "entrantformcontroller.h"
#include "entrantpush.h"
#include "entrants/entrants.h"

#include "db/eventsettings.h"
#include "db/masterdb.h"

namespace vm::admin {

AdminController::AdminController()
    : events_(std::make_unique<EventCommands>(*this)), utilities_(std::make_unique<UtilityCommands>(*this)),
      print_(std::make_unique<PrintCommands>(*this)), registration_(std::make_unique<RegistrationCommands>(*this)),
      master_(std::make_unique<MasterCommands>(*this))
{
}

AdminController::~AdminController() = default;

bool AdminController::shutDown()
{
    if (!closeDatabases())
        return false;
    registration_->programClosing();
    return true;
}

// ---- The menu areas follow the event -----------------------------------------------------------------

void AdminController::eventOpened()
{
    print_->eventOpened();
    registration_->eventOpened();
}

void AdminController::eventControlsSet(bool open) { print_->eventControlsSet(open); }

void AdminController::eventGone() { registration_->eventGone(); }

// ---- What windows opened over the event work with ---------------------------------------------------

TimeEditContext AdminController::timeEditContext() const
{
    TimeEditContext ctx;
    ctx.conn = eventConnection();
    ctx.rules = editRules();
    ctx.eventName = state().eventFile;
    ctx.timeEntryCourse = state().firstTimeEntryCourse;
    return ctx;
}

bool AdminController::editsAllTestsInOneList() const { return eventFamily() == 9; }

ScoringRules AdminController::editRules() const
{
    ScoringRules rules;
    if (DbConnection *conn = eventConnection())
        ReadScoringRules(*conn, &rules);
    rules.readOnly = rules.readOnly || state().readOnly;
    return rules;
}

entrantform::EntrantFormSetup AdminController::entrantFormSetup()
{
    DbConnection *event = eventConnection();
    entrantform::EntrantFormSetup s;
    s.event = event;
    s.master = &masterDatabase().connection();
    if (event)
        s.settings = ReadEntrantSettings(*event, programEventSettings().autoCheckIn, state().eventFile);
    s.readOnly = state().readOnly;
    s.firstEntryPanel = state().defaultEntrantPage;
    s.tree = &tree();
    s.pushOption = vm::registration::ReadEntrantPushSettings(profile()).enabled;
    return s;
}

QString AdminController::courseName(int course) const
{
    if (DbConnection *event = eventConnection())
        return GetCourseName(*event, course);
    return QStringLiteral("Course %1").arg(course);
}

int AdminController::eventStyle() const
{
    DbConnection *event = eventConnection();
    return event ? GetEventStyle(*event) : 0;
}

} // namespace vm::admin
