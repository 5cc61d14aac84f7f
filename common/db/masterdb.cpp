// The master database connection and the manufacturer lists.
#include "db/masterdb.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {

// True when `path` (cleaned) lies inside `folder`.
bool insideFolder(const QString &path, const QString &folder)
{
    const QString f = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(f);
}

// The makers of a list's rows (Mfg_Code, Mfg_Desc); a row without a code
// keeps it absent.
ManufacturerRows manufacturerRows(const SqlResult &r)
{
    ManufacturerRows out;
    out.reserve(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        const QVariant code = r.value(i, 0);
        out.push_back({code.isNull() ? std::nullopt : std::optional<int>(code.toInt()), r.value(i, 1).toString()});
    }
    return out;
}

} // namespace

MasterDatabase &MasterDatabase::program()
{
    static MasterDatabase master;
    return master;
}

QString MasterDatabase::manufacturerTable(int slot)
{
    static const char *const names[MfgSlotCount] = {"Mfg_Tire", "Mfg_Car", "Mfg_Shock", "Mfg_Oil",
                                                    "Mfg_Muffler", "Mfg_Spark", "Mfg_Wheel"};
    return slot >= 0 && slot < MfgSlotCount ? QString::fromLatin1(names[slot]) : QString();
}

const ManufacturerRows &MasterDatabase::manufacturerList(int slot) const
{
    static const ManufacturerRows none;
    return slot >= 0 && slot < MfgSlotCount ? lists_[slot] : none;
}

bool MasterDatabase::manufacturerListLoaded(int slot) const
{
    return slot >= 0 && slot < MfgSlotCount && loaded_[slot];
}

void MasterDatabase::CloseMasterDatabase()
{
    drivers_ = SqlResult();
    cars_ = SqlResult();
    hasDrivers_ = hasCars_ = false;
    conn_.close();
}

void MasterDatabase::releaseManufacturerLists()
{
    for (int i = 0; i < MfgSlotCount; ++i) {
        lists_[i].clear();
        loaded_[i] = false;
    }
}

bool MasterDatabase::OpenMasterDatabase(const QString &profileText)
{
    CloseMasterDatabase();
    QString name = GetProfileValue(QStringLiteral("APP_SETTINGS"), QStringLiteral("MasterDBPath"), fileName_,
                                   profileText);
    name.remove(QLatin1Char('"'));
    fileName_ = TrimBlanks(name);
    const QString folder = DataFolder::path();
    fullPath_ = folder + QLatin1Char('/') + fileName_;

    if (!fileName_.isEmpty() && insideFolder(fullPath_, folder)) {
        // The master database is written to: the data folder keeps its own
        // copy, taken from the shipped file on first use.
        if (!QFileInfo::exists(fullPath_))
            DataFolder::writableCopy(fileName_);
        OpenResult opened = OpenJetConnection(QDir::cleanPath(fullPath_));
        conn_ = std::move(opened.conn);
    }
    if (!conn_.isOpen()) {
        showMessage(QStringLiteral("Cannot open Master Database ") + fullPath_);
        return false;
    }
    if (ConnectionTableExists(conn_, QStringLiteral("Master Driver"))) {
        drivers_ = ExecuteSql(conn_, QStringLiteral("SELECT * FROM \"Master Driver\""));
        hasDrivers_ = drivers_.ok();
    }
    if (ConnectionTableExists(conn_, QStringLiteral("Master Car"))) {
        cars_ = ExecuteSql(conn_, QStringLiteral("SELECT * FROM \"Master Car\""));
        hasCars_ = cars_.ok();
    }
    for (int slot = 0; slot < MfgSlotCount; ++slot)
        if (!LoadManufacturerList(slot))
            return false;
    return true;
}

bool MasterDatabase::LoadManufacturerList(int slot)
{
    if (slot == MfgTire)
        return true;
    if (slot < 0 || slot >= MfgSlotCount || !conn_.isOpen())
        return false;
    SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM ") + manufacturerTable(slot)
                                        + QStringLiteral(" ORDER BY Mfg_Code"));
    if (!r.ok())
        return false;
    lists_[slot] = manufacturerRows(r);
    loaded_[slot] = true;
    return true;
}

bool MasterDatabase::LoadEventManufacturerLists(DbConnection &event)
{
    for (int slot : {int(MfgTire), int(MfgCar)}) {
        SqlResult r = ExecuteSql(event, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM ") + manufacturerTable(slot)
                                            + QStringLiteral(" ORDER BY Mfg_Code"));
        loaded_[slot] = r.ok();
        lists_[slot] = r.ok() ? manufacturerRows(r) : ManufacturerRows();
    }
    // The master's kinds in order; the first that cannot be read ends them.
    for (int slot = MfgShock; slot < MfgSlotCount; ++slot)
        if (!LoadManufacturerList(slot))
            return false;
    return true;
}

} // namespace vm
