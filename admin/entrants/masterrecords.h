#pragma once
// The master database of people and cars carried from event to event:
// search, registration of a master driver and car into the event (filling
// the entrant form), the master entry form, removal, and the carry-over of
// an event's entrants into the master database.
//
// Guarantees:
// - Each write (a master entry save, a removal, one entrant's carry-over) is
//   one unit of work: its driver row and car row change together or not at
//   all.
// - An entrant without a member number is never carried over: the member
//   number is the only key of a master driver, and entrants without one
//   would otherwise all be written over one shared master driver.
// - Search text reaches the database as a bound LIKE pattern whose own
//   wildcard characters match themselves.

#include "entrants/entrantform.h"
#include "db/stores/master/masterstore.h"

#include <QString>
#include <QVector>
#include <functional>

namespace vm {

class ClassTable;
class DbConnection;

// One line of the search result list.
struct MasterResultLine {
    QString text;
    int itemValue = 0; // length of the key text at the end of the line
};

// The result lines (at most 100 pairs, then "* * * <n> matching records * * *").
// A blank search text gives no line at all. A failed query shows
// "Cannot execute query, <error>" and keeps the lines made so far.
QVector<MasterResultLine> SearchMasterDatabase(DbConnection &master, bool byLastName, const QString &text);
// The driver and car keys at the end of a result line; both 0 when the line
// carries none.
void ParseMasterResultKeys(const MasterResultLine &line, qint64 *driverKey, qint64 *carKey);

// What the master entry window holds.
struct MasterEntryForm {
    qint64 driverKey = 0;
    qint64 carKey = 0;
    QString number, classDes, indexClass;
    QString name, lastName, address, city, state, zip, homePhone, workPhone, email;
    QString tireSize, tireDiameter;
    QString carYear, carMake, carModel, carColor, carOwner, sponsor;
    QString region, division, memberId, kasExpDate;
    int kasMember = 0;
    std::array<MakerSelection, kMakerKinds> makers{};
};

// Fills the entrant form from a master driver and car (the columns the
// master holds; everything else in the form stays).
void FillFormFromMaster(const db::MasterDriverRecord &driver, const db::MasterCarRecord &car, EntrantForm *form);
void FillFormFromMaster(const db::MasterDriverRecord &driver, const db::MasterCarRecord &car, MasterEntryForm *form);

// Loads a driver and car for the master entry window. False (no message)
// for a key below 1; "Cannot locate driver in master database" /
// "Cannot locate driver's car in master database" when a row is missing.
bool EditMasterRecord(DbConnection &master, qint64 driverKey, qint64 carKey, MasterEntryForm *form);
// Writes the window back over the two rows it was loaded from. False after
// a message; nothing is stored then.
bool SaveMasterEntry(DbConnection &master, const MasterEntryForm &form);
// Removes the car and, when it was the driver's last, the driver.
bool DeleteMasterRecord(DbConnection &master, qint64 driverKey, qint64 carKey);
// The driver has a car in the class whose description (with the year)
// equals `description` exactly.
bool MasterCarExists(DbConnection &master, qint64 driverKey, const QString &classDes, const QString &description,
                     QString *error = nullptr);

// Registration of a master driver and car into the open event: prepares the
// entrant form and context for a new entrant (asking through the message
// sink about a class the event lacks and a car number already in use). The
// caller shows the entrant window and then calls FinishMasterRegistration.
bool RegisterFromMaster(DbConnection &master, DbConnection &event, const ClassTable &classes, qint64 driverKey,
                        qint64 carKey, EntrantForm *form, EntrantContext *ctx);
void FinishMasterRegistration(EntrantContext *ctx);

struct CarryOverResult {
    bool ok = false;
    int carried = 0;
    int withoutMember = 0; // entrants left out: no member number
    int driversAdded = 0, carsAdded = 0;
};

// Carries one entrant over (one unit of work): its master driver found by
// member number (the first of several; added when none), its master car by
// class and description (added when none). False after a message; an
// entrant without a member number is refused without one.
bool UpdateMasterEntrant(DbConnection &master, const db::DriverRecord &entrant, int eventType, bool *addedDriver = nullptr,
                         bool *addedCar = nullptr);

// Carries every entrant of the event into the master database, in the
// tree's order; progress(class) at each change of class. Stops at the first
// failure (with its message); entrants carried before it stay carried.
CarryOverResult UpdateMasterFromEvent(DbConnection &event, DbConnection &master, int eventType,
                                      const std::function<void(const QString &)> &progress = {});

} // namespace vm
