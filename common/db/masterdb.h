#pragma once
// The master database of people and cars (DRVRMAST.VMD in the data folder,
// or the file APP_SETTINGS/MasterDBPath of the profile names there) and the
// seven manufacturer lists the entrant windows offer.
//
// The master file name is always taken relative to the data folder; a name
// that would lead out of that folder is refused like a missing file.

#include "db/connection.h"
#include "db/sqlexecutor.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vm {

// One maker of a manufacturer list: its code (absent when the row has none)
// and its name, as stored.
struct ManufacturerRow {
    std::optional<int> code;
    QString desc;
};
using ManufacturerRows = std::vector<ManufacturerRow>;

// Slots of the manufacturer lists.
enum ManufacturerSlot { MfgTire = 0, MfgCar, MfgShock, MfgOil, MfgMuffler, MfgSpark, MfgWheel, MfgSlotCount };

class MasterDatabase {
public:
    static MasterDatabase &program();

    // Closes what is open, reads MasterDBPath (quotes removed, trimmed;
    // default: the current file name), opens the file and reads
    // "Master Driver", "Master Car" (each left empty when its table is
    // missing) and the manufacturer lists of slots 1 to 6. Shows
    // "Cannot open Master Database <full path>" when the file cannot be
    // opened; false then, and false (no message) when a list of slots 1 to 6
    // cannot be read.
    bool OpenMasterDatabase(const QString &profileText);
    // Closes the connection and drops every row set. Never fails.
    void CloseMasterDatabase();

    // Slot 0: nothing (the tire list comes from the event). Slots 1 to 6:
    // the slot's table from the master database. False when it cannot be read.
    bool LoadManufacturerList(int slot);
    // Opening an event: slots 0 and 1 from the event database (a slot that
    // cannot be read is left unread), then 2 to 6 from the master database in
    // order. False when one of the master's cannot be read: the slots after
    // it are not read again.
    bool LoadEventManufacturerLists(DbConnection &event);
    // Closing an event: every slot is emptied.
    void releaseManufacturerLists();

    bool isOpen() const { return conn_.isOpen(); }
    DbConnection &connection() { return conn_; }
    // Relative to the data folder; "DRVRMAST.VMD" at start-up.
    const QString &fileName() const { return fileName_; }
    void setFileName(const QString &name) { fileName_ = name; }
    // The path shown in the main window's master-database label.
    const QString &fullPath() const { return fullPath_; }

    bool hasMasterDrivers() const { return hasDrivers_; }
    bool hasMasterCars() const { return hasCars_; }
    const SqlResult &masterDrivers() const { return drivers_; }
    const SqlResult &masterCars() const { return cars_; }
    // The makers of a slot in order of code; empty when not loaded.
    const ManufacturerRows &manufacturerList(int slot) const;
    bool manufacturerListLoaded(int slot) const;

    // "Mfg_Tire", "Mfg_Car", "Mfg_Shock", "Mfg_Oil", "Mfg_Muffler",
    // "Mfg_Spark", "Mfg_Wheel"; empty for another slot.
    static QString manufacturerTable(int slot);

private:
    DbConnection conn_;
    QString fileName_ = QStringLiteral("DRVRMAST.VMD");
    QString fullPath_;
    SqlResult drivers_;
    SqlResult cars_;
    bool hasDrivers_ = false;
    bool hasCars_ = false;
    std::array<ManufacturerRows, MfgSlotCount> lists_;
    std::array<bool, MfgSlotCount> loaded_{};
};

} // namespace vm
