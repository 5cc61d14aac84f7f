#pragma once
// The heat plan of an event: the run order of each heat (GridHeat), the
// current heat (Event.Event_CurHeat), the class statuses (ClassStatuses and
// Classes.Class_Status), the classes' run and work heats, and the event's
// lock value (Event.Event_LicenseCode). Runs inside the caller's transaction;
// values bound. A class status row is the one ClassStatusRow of the class
// statuses' store.

#include "db/stores/classes/classstatusstore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One entry of a heat's run order.
struct HeatOrderEntry {
    QString classDes; // GH_Class
    QString group;    // GH_DrNums: "ALL", "-100" or "100+"
    int count = 0;    // GH_NumberCarsClass
};

// A class as the status dialog lists it.
struct ClassStatusEntry {
    QString designation;
    QString status;
    int runHeat = 0;
    std::optional<int> red, green, blue; // of its stored status; nullopt when none matches
};

class HeatStore {
public:
    explicit HeatStore(DbConnection &conn) : conn_(conn) {}

    // The run order of a heat, by GH_ClassRunOrder.
    bool heatOrder(const QString &heat, std::vector<HeatOrderEntry> *out, QString *error = nullptr);
    // Replaces every row of the heat by the entries, in order from 0.
    bool replaceHeatOrder(const QString &heat, const std::vector<HeatOrderEntry> &entries, QString *error = nullptr);
    // DR_Number of every entrant of the class.
    bool carNumbers(const QString &classDes, QStringList *out, QString *error = nullptr);
    bool setCurrentHeat(const QString &heat, QString *error = nullptr);

    // ClassStatuses in stored order; an event without the table gives none.
    bool classStatuses(std::vector<ClassStatusRow> *out, QString *error = nullptr);
    // Classes with a run heat above 0, by position or by heat then position.
    bool classesInRunHeats(bool byHeat, std::vector<ClassStatusEntry> *out, QString *error = nullptr);
    // Designations of the classes whose run heat is one of `heats`.
    bool designationsInHeats(const QList<int> &heats, QStringList *out, QString *error = nullptr);
    bool setStatusOfClasses(const QString &status, const QStringList &designations, QString *error = nullptr);
    bool setStatusOfAll(const QString &status, QString *error = nullptr);

    // Class_Run_Heat (work false) or Class_Work_Heat of a class.
    bool setClassHeat(bool work, const QString &designation, int heat, QString *error = nullptr);

    // Event_LicenseCode; nullopt for NULL.
    bool licenseCode(std::optional<QString> *out, QString *error = nullptr);
    bool setLicenseCode(const std::optional<QString> &code, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
