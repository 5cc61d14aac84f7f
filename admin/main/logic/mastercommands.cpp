#include "mastercommands.h"

#include "adminsession.h"
#include "entrants/manufacturers.h"
#include "entrants/masterrecords.h"

#include "core/messages.h"
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "db/stores/classes/classstore.h"

namespace vm::admin {

MasterCommands::MasterCommands(AdminSession &session) : s_(session) {}

bool MasterCommands::openMaster()
{
    if (!s_.masterDatabase().OpenMasterDatabase(s_.profile().text())) {
        showMessage(QStringLiteral("Unable to create or open master database for manufacturer info. You must "
                                   "correct the condition to enter manufacturer info for drivers."));
        return false;
    }
    s_.state().masterOpen = true;
    // Lists that cannot be built are said; the master database stays open.
    if (!s_.loadManufacturerLists())
        showMessage(QStringLiteral("Unable to read MFG info from master database..."));
    s_.actions().hideAndDisable(QStringLiteral("mnuMasterOpen"));
    s_.actions().enable(QStringLiteral("mnuMasterReg"), true);
    if (s_.state().eventOpen) {
        s_.actions().enable(QStringLiteral("mnuMasterUpdate"), true);
        s_.actions().enable(QStringLiteral("mnuQuickReg"), true);
    }
    return true;
}

void MasterCommands::updateMasterFromEvent(const std::function<void(const QString &)> &progress)
{
    if (s_.state().eventFile.trimmed().isEmpty()) {
        showMessage(QStringLiteral("Please open an event first"));
        return;
    }
    if (askYesNo(QStringLiteral("Update master database from event registration?")) != Answer::Yes)
        return;
    EventDatabase &ev = s_.eventDatabase();
    // Each master car records the event type as the Event row holds it, not
    // its family.
    int scoreMethod = 0, eventType = 0;
    const bool typeRead = db::ClassStore(ev.connection()).numberingRules(&scoreMethod, &eventType);
    const CarryOverResult r = typeRead ? UpdateMasterFromEvent(ev.connection(), s_.masterDatabase().connection(),
                                                               eventType, progress)
                                       : CarryOverResult{};
    if (!r.ok)
        showMessage(QStringLiteral("Unable to update master driver database"));
}

// ---- Master > Register/Edit ----------------------------------------------------------------------

const ClassTable &MasterCommands::classes() { return ClassTable::program(); }

bool MasterCommands::loadMakerLists(ManufacturerLists *makers) const
{
    MasterDatabase &master = s_.masterDatabase();
    if (!master.isOpen())
        return false;
    makers->LoadManufacturerLists(master);
    return true;
}

DbConnection *MasterCommands::makerKindDatabase(int kind) const
{
    if (kind < 2)
        return s_.eventConnection();
    return &s_.masterDatabase().connection();
}

void MasterCommands::makerListsChanged()
{
    MasterDatabase &master = s_.masterDatabase();
    if (DbConnection *event = s_.eventConnection())
        master.LoadEventManufacturerLists(*event);
    else
        for (int slot = 1; slot < MfgSlotCount; ++slot)
            master.LoadManufacturerList(slot);
}

} // namespace vm::admin
