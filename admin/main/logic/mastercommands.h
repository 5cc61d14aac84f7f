#pragma once
// The Master menu of VmAdmin's main window: opening the master database,
// carrying the event's entrants over into it, and what the master
// registration window works on (the master connection, the maker lists and
// the database of each maker kind). A Master command that comes later
// belongs here.

#include <QString>
#include <functional>

namespace vm {
class ClassTable;
class DbConnection;
class ManufacturerLists;
}

namespace vm::admin {

class AdminSession;

class MasterCommands {
public:
    explicit MasterCommands(AdminSession &session);

    // Master > Open: the master database, then the manufacturer lists in
    // memory ("Unable to read MFG info from master database..." when they
    // cannot be built, and the command goes on), then the Master items.
    bool openMaster();
    // Master > Update: asks "Update master database from event
    // registration?" and carries every entrant of the open event over;
    // `progress` hears each class as it is reached. Without an event:
    // "Please open an event first".
    void updateMasterFromEvent(const std::function<void(const QString &cls)> &progress);

    // ---- Master > Register/Edit ------------------------------------------------------------
    // The class table of the open event.
    static const ClassTable &classes();
    // The maker lists as the master database holds them. False when the
    // master database is not open.
    bool loadMakerLists(ManufacturerLists *makers) const;
    // Where a maker kind's list is kept: kinds 0 and 1 in the open event
    // (nullptr without one), the others in the master database.
    DbConnection *makerKindDatabase(int kind) const;
    // The registration window closed: a maker added there is in the
    // program's lists, so the next window numbers the following one after it.
    void makerListsChanged();

private:
    AdminSession &s_;
};

} // namespace vm::admin
