#pragma once
// The reads of the entrant form's checks and work buttons: which entries
// hold a car number or a member number, the event's numbering rules, a
// class's default work assignment and the entrants that have no work
// assignment at all. Only reads; every value bound; runs on the caller's
// connection (inside its transaction when it has one).

#include <QString>
#include <QVector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One entry as the checks name it (null texts read as empty).
struct EntrantHolder {
    QString classDes, number, name, lastName, memberId;
};

class EntrantCheckStore {
public:
    explicit EntrantCheckStore(DbConnection &conn) : conn_(conn) {}

    // Entries whose DR_Number equals `number` (the database's text
    // comparison), in any class / in one class, in order of DR_ID. False
    // (with *error) on a failed read.
    bool holdersOfNumber(const QString &number, QVector<EntrantHolder> *out, QString *error = nullptr);
    bool holdersOfNumberInClass(const QString &number, const QString &classDes, QVector<EntrantHolder> *out,
                                QString *error = nullptr);
    // Entries whose DR_ZOVA_No equals `memberId`, in order of DR_ID.
    bool holdersOfMember(const QString &memberId, QVector<EntrantHolder> *out, QString *error = nullptr);
    // Event_Score_Method of the first Event row; *hasRow false (method 0)
    // when the table has no row.
    bool scoreMethod(int *method, bool *hasRow, QString *error = nullptr);
    // The class's WorkClass row: *found false when there is none (or the
    // event has no WorkClass table). Null values read as empty texts.
    bool workClassDefaults(const QString &classDes, bool *found, QString *runDays, QString *workHeat,
                           QString *error = nullptr);
    // Every entrant without a WorkDriver row for its member number (a null
    // member number looked for as the empty text), by last name, then
    // DR_ID.
    bool withoutWorkAssignment(QVector<EntrantHolder> *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
