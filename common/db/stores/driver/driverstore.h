#pragma once
// The event's entrants: one Driver row per car number within a class.
//
// Reads give typed records. A record read from the database carries a stamp
// of its entrant columns as they stood; update() stores a record only while
// the row still holds exactly that stamp, and otherwise reports that another
// PC changed or removed the entrant since it was read, writing nothing.
// The result columns that scoring keeps on the row (totals, bests,
// positions, points, the prize and club fields) are not part of the stamp,
// so a run timed meanwhile never makes an entrant save fail.
//
// Every value is a bound parameter. The store runs inside the caller's
// transaction: it opens none of its own.

#include "db/eventlog.h"
#include "db/stores/driver/driverfilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QSqlRecord;

namespace vm {
class DbConnection;
class SqlRowRef;
struct SqlResult;
}

namespace vm::db {


// A car's Driver row as its lock read it (DriverStore::lockEntrant): what a
// store of its new run takes from it without reading the row again.
struct HeldEntrant {
    QString classDes, carNumber; // as looked up
    bool found = false;
    QString memberId;            // DR_ZOVA_No
    // DR_Total, DR_BestCourse1, DR_BestCourse2; none when NULL or not a number.
    std::optional<double> total, course1, course2;
    // True when the row was found and holds these figures.
    bool holds(double total, double course1, double course2) const;
    // SQLite, the row found: the CT_ID the car's next new run takes (what its
    // AUTOINCREMENT gives, the file being this transaction's alone), so that
    // the run's row is inserted whole; 0 when it is known only once the row
    // is inserted (MariaDB).
    qint64 nextRunId = 0;
};

struct DriverRecord {
    qint64 id = 0; // DR_ID; 0 before the row is stored
    QString classDes;
    QString number;
    std::optional<double> numberInt;
    QString classInxDes;
    QString memberId; // DR_ZOVA_No
    QString name, lastName, address, city, state, zip, homePhone, workPhone, email;
    QString region, division, comments, sponsor;
    QString checkIn;
    QString tireSize;
    std::optional<double> tireDia;
    std::array<std::optional<int>, 7> makers{}; // DR_Manuf_1..7; -1 none
    std::optional<int> kasMember;
    QString kasExp;
    QString prizeAmount; // "ID #"
    QString workStr;
    std::optional<int> dsq, club, clinic, skipChallenge, rookie;
    std::optional<double> points;
    QString medical;
    std::optional<int> payMethod;
    std::optional<double> payAmount;
    QString payInfo, payExp, payAuth;
    std::optional<int> payPrint;
    QString carYear, carMake, carModel, carColor, carOwner;
    QString otherDriverNumber; // Dr_Other_Dr_Nbr

    // The entrant columns as they were read; empty for a new record.
    QByteArray stamp;

    // First and last name as the tree and captions show them.
    QString fullName() const;
};

// A row of the class and driver tree.
struct DriverListEntry {
    qint64 id = 0;
    QString classDes;
    QString number;
    QString name;
    QString lastName;
    bool lastNameNull = true;
    QString memberId; // DR_ZOVA_No, where a read gives it
};

// The keys of an entrant row: id, class and car number.
struct DriverKey {
    qint64 id = 0;
    QString classDes;
    QString number;
};

// What the grid orders read of an entrant row.
struct DriverGridEntry {
    qint64 id = 0;
    QString classDes;
    QString number;
    std::optional<double> total;     // DR_Total; nullopt when null
    std::optional<double> finPos;    // Dr_Fin_Pos
    std::optional<QString> otherNumber; // Dr_Other_Dr_Nbr
    std::optional<double> numberInt; // DR_Number_Int
};

// What the challenge ladder reads of an entrant row. A number column holds
// nullopt when it is null or no number.
struct DriverChallengeEntry {
    qint64 id = 0;
    QString classDes, number, name, lastName, memberId, indexClassDes;
    std::optional<double> dsq, skipChallenge, winMargin, finPos, total, best1;
    std::optional<double> club; // DR_Chal_ListPlace: the place in the bonus challenge list
    int tourChallenge = 0; // DR_Tour_Chal (null read as 0)
};

// What the check-in grid reads of an entrant row (null texts read as empty).
struct CheckInGridEntry {
    QString classDes, number, indexClass, name, lastName;
    std::optional<int> tireCode; // Dr_Manuf_1; nullopt when null
    QString carYear, carMake, carModel, carColor;
    QString checkIn; // the check-in column as text
    QString memberId, workStr, classWorkHeat;
};
// The rows of the check-in grid layout's own statement: the column names as
// the statement gives them and each row's values in that order.
struct LayoutRows {
    QStringList columns;
    std::vector<QVariantList> rows;
    // A column's value in a row, the name compared without regard to letter
    // case; null for a column the statement does not give.
    QVariant value(size_t row, const QString &column) const;
};

// One row of the check-in grid's statement (number, class, index class,
// first, last, tire code, year, make, model, colour, check-in, member,
// work text, class work heat, in that order).
CheckInGridEntry CheckInGridEntryOf(const QSqlRecord &row);
// The same row as the engine hands it over, read in place.
CheckInGridEntry CheckInGridEntryOf(const SqlRowRef &row);

enum class StoreOutcome {
    Ok,
    NotFound,  // no such row (a read, a remove)
    Changed,   // another PC changed the entrant since it was read
    Removed,   // another PC removed the entrant since it was read
    Duplicate, // the class already holds that car number
    Error,     // the engine's text in error
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Error;
    QString error;
    bool ok() const { return outcome == StoreOutcome::Ok; }
};

class DriverStore {
public:
    explicit DriverStore(DbConnection &conn) : conn_(conn) {}

    // Columns that make up an entrant (and its stamp), in writing order.
    static const QStringList &entrantColumns();

    // The entrant of a class and car number, compared as exact texts (the
    // database's own comparison ignores case; a row differing only in case is
    // not this entrant). nullopt when none; *error set on a failed read.
    std::optional<DriverRecord> FindEntrantRecord(const QString &classDes, const QString &number,
                                                  QString *error = nullptr);
    std::optional<DriverRecord> read(qint64 id, QString *error = nullptr);
    // Inside a write transaction: the row locked until the commit (MariaDB).
    std::optional<DriverRecord> readForUpdate(qint64 id, QString *error = nullptr);

    // Adds the row; rec.id and rec.stamp receive the stored values.
    StoreResult insert(DriverRecord &rec);
    // Rewrites the row rec.id when it still holds rec.stamp. columns: the
    // entrant columns to write (empty: all). With readBack rec becomes the
    // stored row (stamp renewed): read again where the engine may store a
    // value otherwise than it was given, else the locked row with the
    // written values in place. Without, the caller reads it back before the
    // record is used for another update.
    StoreResult update(DriverRecord &rec, const QStringList &columns = {}, bool readBack = true);
    // Deletes every row of the class and car number; *removed gets the count.
    StoreResult remove(const QString &classDes, const QString &number, int *removed = nullptr);

    // Rows in any class holding that member number / that car number text;
    // -1 on a failed read.
    int countWithMember(const QString &memberId);
    int countWithNumber(const QString &number);
    // Another row of the class with that car number (the database's text
    // comparison); -1 on a failed read.
    int countOthersWithNumber(const QString &classDes, const QString &number, qint64 exceptId);
    // Every DR_Number text of the event; false on a failed read.
    bool allNumbers(QStringList *out, QString *error = nullptr);
    // The rows of a class in order of DR_Number_Int (co-driver list).
    bool listClass(const QString &classDes, QVector<DriverRecord> *out, QString *error = nullptr);
    // Every row for the tree: class, then the numeric value of the number.
    bool listForTree(QVector<DriverListEntry> *out, QString *error = nullptr);
    // Every row, all entrant columns, in the tree's order.
    bool listAll(QVector<DriverRecord> *out, QString *error = nullptr);

    // Id, class and car number of every row, in order of DR_ID.
    bool listKeys(QVector<DriverKey> *out, QString *error = nullptr);
    // DR_ZOVA_No of the entrant of a class and car number (the database's
    // text comparison); empty when there is none. False on a failed read.
    bool memberOf(const QString &classDes, const QString &number, QString *memberId, QString *error = nullptr);
    // Writes the co-driver's car number (Dr_Other_Dr_Nbr) of a row.
    bool setOtherNumber(qint64 id, const QString &otherNumber, QString *error = nullptr);

    // Every row as the grid orders read it, in order of DR_ID.
    bool gridEntries(QVector<DriverGridEntry> *out, QString *error = nullptr);
    // DR_Grid_Posn: 0 for every row; one row's position.
    bool clearGridPositions(QString *error = nullptr);
    bool setGridPosition(qint64 id, int position, QString *error = nullptr);

    // Every row as the challenge ladder reads it, in order of DR_ID.
    bool challengeEntrants(QVector<DriverChallengeEntry> *out, QString *error = nullptr);
    // DR_Tour_Chal of every row of a class / of a member number.
    bool setTourChallengeOfClass(const QString &classDes, int mark, QString *error = nullptr);
    bool setTourChallengeOfMember(const QString &memberId, int mark, QString *error = nullptr);
    // DR_Grid_Posn and DR_Chal_Pos of a row.
    bool setChallengePlace(qint64 id, int gridPosition, int challengePosition, QString *error = nullptr);

    // DR_Number of every row of a class.
    bool numbersOfClass(const QString &classDes, QStringList *out, QString *error = nullptr);
    // The scoring figures of the entrant of a class and car number: the total
    // alone, or the total and both course bests. With onlyWhenChanged a row
    // that already holds them is left as it is.
    bool setTotal(const QString &classDes, const QString &number, double total, bool onlyWhenChanged = false,
                  QString *error = nullptr);
    bool setFigures(const QString &classDes, const QString &number, double total, double course1, double course2,
                    bool onlyWhenChanged = false, QString *error = nullptr);

    // Id, class and car number of the rows that satisfy the filter (every
    // row for an empty one), by class, then car number. Column names are
    // checked against the schema (a class term's against Classes) and every
    // value is bound; false (with *error) for a column its table does not
    // have or a failed read.
    bool keysMatching(const DriverFilter &filter, QVector<DriverKey> *out, QString *error = nullptr);
    // The first entrant, by class and then car number, whose member number
    // (byMember) or last name holds `text` anywhere, letter case ignored.
    // nullopt when none or for an empty text; *error set on a failed read.
    std::optional<DriverRecord> firstHolding(const QString &text, bool byMember, QString *error = nullptr);
    // Writes `value` into the check-in column `column` (a setting: it must
    // name a text column of Driver, else nothing is written and *error says
    // so) of the entrant of a class and car number. *changed gets the count
    // of the entrant's rows (also those that already held the value).
    bool setCheckIn(const QString &column, const QString &classDes, const QString &number, const QString &value,
                    int *changed = nullptr, QString *error = nullptr);
    // The first entrant, by class and then car number, whose member number is
    // exactly `memberId` (letter case and every character count; "2345" is
    // not "12345"). The record holds the id, class, car number, index class,
    // member number and names only (for a check-in, not for an update).
    // nullopt when none; *error set on a failed read.
    std::optional<DriverRecord> withMember(const QString &memberId, QString *error = nullptr);
    // Every entrant whose class has a Classes row, as the check-in grid shows
    // it, by last name, then first name. The check-in column `column` must be
    // a text column of Driver (else false with *error).
    bool checkInGrid(const QString &column, QVector<CheckInGridEntry> *out, QString *error = nullptr);
    // The rows of the check-in grid layout's own statement (installation
    // data). Only a single SELECT statement is run: anything else is refused
    // with *error, and nothing is written. sort: a column name (or names
    // joined by "+") whose order replaces the statement's ORDER BY clause, as
    // ReplaceOrderBy builds it; empty keeps the statement's own order.
    bool layoutRows(const QString &statement, const QString &sort, LayoutRows *out, QString *error = nullptr);
    // Rows whose DR_Total is 0 or empty; -1 on a failed read.
    int countWithoutTotal(QString *error = nullptr);
    // Moves the entrant row rec.id (as read, with its stamp) to another class
    // with an index class and, when newNumber is set, a new car number (text
    // and DR_Number_Int). Changed/Removed when another PC changed the row
    // since it was read; Duplicate when the class holds the number.
    StoreResult moveToClass(DriverRecord &rec, const QString &toClass, const QString &indexClass,
                            const std::optional<int> &newNumber);

    // True when the Driver table has the optional column (probed once per
    // store; a caller that already knows can say so).
    bool hasMedical();
    void setHasMedical(bool has) { hasMedical_ = has ? 1 : 0; }

    // True when an engine error means a second row with the same unique key.
    static bool isDuplicateKeyError(const QString &error);

    // The desk's look-ups. A car number alone: the classes of its rows.
    bool classesOfNumber(const QString &number, QStringList *out, QString *error = nullptr);
    // Rows of a class and car number (the database's text comparison); -1 on
    // a failed read.
    int countEntrant(const QString &classDes, const QString &number, QString *error = nullptr);
    // Every row; -1 on a failed read.
    int countAll(QString *error = nullptr);
    // The member number of the first row of a car number and class: *found
    // false when there is none. False on a failed read.
    bool findMember(const QString &number, const QString &classDes, QString *memberId, bool *found,
                    QString *error = nullptr);
    // Inside a write transaction: the entrant's row locked until the commit
    // (MariaDB); without a row the Event row is locked instead, so desks
    // numbering a car without an entry still take turns. *found (when given)
    // says whether the entrant has a row; *held (when given) gets its member
    // number and figures, read with the lock.
    bool lockEntrant(const QString &classDes, const QString &number, bool *found = nullptr, QString *error = nullptr,
                     HeldEntrant *held = nullptr);
    // Adds the entry of a car that is not registered: "Driver" "Number <n>",
    // member number UNREG-<class>-<number> (15 characters at most),
    // DR_Number_Int the number's value when it is all digits, Dr_DSQ 0. The
    // caller has made sure the class holds no such car.
    bool addUnregistered(const QString &classDes, const QString &number, QString *error = nullptr);
    static QString unregisteredMemberNumber(const QString &classDes, const QString &number);

    // Name and car texts of the rows of a car number and class.
    struct NameAndCar {
        QString name, lastName, carYear, carMake, carModel, carColor;
    };
    bool namesAndCars(const QString &number, const QString &classDes, std::vector<NameAndCar> *out,
                      QString *error = nullptr);
    // The first row of a car number whose class begins with "B" and whose
    // index class is `indexClass` (a bump entry): its class and member
    // number; *found false when there is none.
    bool bumpEntry(const QString &number, const QString &indexClass, QString *classDes, QString *memberId,
                   bool *found, QString *error = nullptr);
    // Class and index class of the rows of a class and car number.
    bool indexClasses(const QString &classDes, const QString &number, std::vector<std::pair<QString, QString>> *out,
                      QString *error = nullptr);
    // The first row's course bests, total and member number of a car number
    // and class; *found false when there is none.
    struct Standing {
        double best1 = 0, best2 = 0, total = 0;
        QString memberId;
    };
    bool standing(const QString &number, const QString &classDes, Standing *out, bool *found,
                  QString *error = nullptr);
    // Rows of a member number in order of DR_ID: car number, class, member
    // number, name and last name.
    bool entrantsOfMember(const QString &memberId, std::vector<DriverListEntry> *out, QString *error = nullptr);
    // Every row for the labels: name, last name, car number and class, by
    // class then DR_Number_Int.
    bool labelList(std::vector<DriverListEntry> *out, QString *error = nullptr);
    // Car numbers whose start (letter case ignored) is `start`, with their
    // class and the class's Cl_Array_Position; only entrants of a class.
    struct NumberMatch {
        QString number, classDes;
        int classPosition = 0;
    };
    bool numbersStartingWith(const QString &start, std::vector<NumberMatch> *out, QString *error = nullptr);

    // ---- Imports ---------------------------------------------------------------------------
    // A column and its value of an imported row.
    using ColumnValue = std::pair<QString, QVariant>;
    // Adds a row made of named columns (an import's record). Every name must
    // be a column of the Driver schema other than the key DR_ID (letter case
    // ignored; the schema's spelling is written); a later value of the same
    // column replaces an earlier one. Duplicate when the class already holds
    // the car number; Error (nothing stored) for an unknown column.
    StoreResult insertColumns(const QVector<ColumnValue> &values);
    // Deletes every row; *removed gets the count.
    bool removeAll(int *removed = nullptr, QString *error = nullptr);
    // DR_Comments of the first row of a first and last name (*found false
    // when none), and the same comment written to every row of the name.
    bool commentsOfName(const QString &name, const QString &lastName, QString *comments, bool *found,
                        QString *error = nullptr);
    bool setCommentsOfName(const QString &name, const QString &lastName, const QString &comments,
                           QString *error = nullptr);

    // ---- Whole-event edits (statements of the caller's unit of work) ----------------------
    // A class's new designation on its entrants (DR_ClassDes) and on the rows
    // indexed by it (DR_ClassInxDes); *moved gets the entrants moved.
    bool renameClass(const QString &oldDes, const QString &newDes, int *moved = nullptr, QString *error = nullptr);
    // Every entrant's bests, totals, positions and run counts emptied.
    bool clearResults(QString *error = nullptr);
    // Car years holding a comma lose every comma; *fixed counts the rows.
    bool fixCarYears(int *fixed = nullptr, QString *error = nullptr);
    // Removes the entrants of the listed classes (designations compared
    // trimmed on both sides).
    bool removeOfClasses(const QStringList &classes, QString *error = nullptr);
    // Adds a row copied from another event: `columns` are names the table
    // holds (as the event's own table lists them), `values` theirs in order.
    bool insertCopied(const QStringList &columns, const QVariantList &values, QString *error = nullptr);

private:
    std::optional<DriverRecord> readWhere(const QString &where, const QVariantList &binds, bool lock,
                                          QString *error);
    // True when the engine stores every one of these bound values exactly as
    // given, so that a read would give them back unchanged.
    bool keepsValuesAsBound(const QVariantList &binds) const;
    DbConnection &conn_;
    int hasMedical_ = -1;
};

// The stamp of a record's entrant columns (as a read gives it): bytes that
// are equal exactly when the stamped values are.
QByteArray DriverStamp(const DriverRecord &rec);
// The statement with its ORDER BY clause rewritten for a sort by `sort`
// (columns joined by "+" become a list; DR_Number, or a column the caller
// knows to be numeric, sorts by its value; DR_Name or DR_LName sorts by
// last, then first name). A statement without ORDER BY, or a sort that is not
// plain column names (letters, digits and underscores), comes back unchanged:
// nothing but a checked column name is ever put into the statement.
QString ReplaceOrderBy(const QString &statement, const QString &sort, bool numericColumn = false);
// The record as named fields: DR_ID and the entrant columns in writing
// order, each with its value (null where the record holds none).
std::vector<std::pair<QString, QVariant>> DriverFields(const DriverRecord &rec);
// The fields the entrant audit log shows of the record.
EntrantLogFields DriverLogFields(const DriverRecord &rec);

} // namespace vm::db

// An entry moves as its bytes (its texts are QStrings): a list of them grows in place.
Q_DECLARE_TYPEINFO(vm::db::DriverListEntry, Q_RELOCATABLE_TYPE);
