#pragma once
// Work assignments of an event: WorkDriver (one row per member) and the
// class defaults (Classes.Class_Work_Heat, WorkClass.WorkClass_RunDays).
// Runs inside the caller's transaction; values bound.

#include <QHash>
#include <QString>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {


struct WorkAssignment {
    QString position;
    QString heats;
    QString days; // TEWW, TWWE, HEFW, HWFE or ALL
    QString assigned;
};

class WorkStore {
public:
    explicit WorkStore(DbConnection &conn) : conn_(conn) {}

    // The event has a WorkDriver table.
    bool present();
    // Rows of the member; -1 on a failed read.
    int countForMember(const QString &memberId);
    // Holds the event's row until the transaction ends (MariaDB; an SQLite
    // write transaction holds the whole file already), so two PCs cannot both
    // find a member without a row and both insert the member's first one.
    bool lockMembers(QString *error = nullptr);
    // The member's first row; nullopt when none (or on a failed read: *error).
    std::optional<WorkAssignment> forMember(const QString &memberId, QString *error = nullptr);
    // The first row of every member, by member number (one read of the
    // table); false on a failed read.
    bool firstRows(QHash<QString, WorkAssignment> *out, QString *error = nullptr);
    bool insert(const QString &memberId, const WorkAssignment &w, bool listed, QString *error = nullptr);
    // Every row of the member; Work_Assigned only when listed.
    bool update(const QString &memberId, const WorkAssignment &w, bool listed, QString *error = nullptr);
    // Every assignment of a member number moves to the new number; *changed
    // (may be null) gets the count.
    bool renameMember(const QString &oldMember, const QString &newMember, int *changed = nullptr,
                      QString *error = nullptr);
    // Class defaults: the class's work heat and work-day code as texts
    // (empty when the row or value is missing); false on a failed read.
    bool classDefaults(const QString &classDes, QString *heat, QString *days, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
