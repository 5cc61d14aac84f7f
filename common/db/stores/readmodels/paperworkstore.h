#pragma once
// What the paperwork workbooks and the label document read: classes in
// class order, entrants of a class or of run heats, member numbers, the
// category names and the tire makers. Every value is a bound parameter
// (designations, heat numbers); the check-in column, which comes from a
// setting, enters a statement only as a text column the Driver schema has.
// Texts are trimmed and a null reads as the empty text, unless a field says
// otherwise. Runs inside the caller's transaction, when there is one.

#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct PaperClass {
    QString designation;      // as stored, untrimmed
    QString name;             // Class_Name, trimmed
    bool nameNull = true;     // Class_Name is null
    QString category;         // Class_Category as text, "" when null
    std::optional<int> runHeat; // Class_Run_Heat
};

struct PaperEntrant {
    QString number, classDes, name, lastName, memberId;
    std::optional<int> tireMaker; // DR_Manuf_1
    QString carYear, carMake, carModel, carColor;
    QString region, division, workStr, city, state, sponsor, comments, otherDriver;
    QString checkIn;
    QString address, zip;
    std::optional<int> gridPosition, finishPosition; // DR_Grid_Posn, DR_Fin_Pos
    std::optional<double> total;                    // DR_Total
    std::optional<int> runHeat; // the run heat of the entrant's class, where joined
    // The person's columns as stored, blanks kept (the sign-up list writes
    // them so); a null reads as the empty text.
    struct AsStored {
        QString name, lastName, memberId, address, city, state, zip;
    } stored;
};

// A member number pair of the duplicate pass, in member-number order.
struct PaperMemberRow {
    std::optional<QString> memberId; // trimmed; none when DR_ZOVA_No is null or blank
    QString number, classDes;
};

// GridPosition and FinishPosition: by DR_Grid_Posn or DR_Fin_Pos, then car
// number (a null position first, as the engines order it).
enum class EntrantOrder {
    Stored,
    CarNumberValue,
    ClassThenNumber,
    LastName,
    LastThenFirst,
    CarNumberText,
    GridPosition,
    FinishPosition
};

class PaperworkStore {
public:
    explicit PaperworkStore(DbConnection &conn) : conn_(conn) {}

    // Every class in CL_ARRAY_POSITION order.
    bool classes(std::vector<PaperClass> *out, QString *error = nullptr);
    // The classes whose run heat is one of `heats`, in CL_ARRAY_POSITION order.
    bool classesOfHeats(const QVector<int> &heats, std::vector<PaperClass> *out, QString *error = nullptr);
    // The highest run heat (0 when no class has one).
    bool maxRunHeat(int *out, QString *error = nullptr);
    // The entrants of a class (every Driver row of that designation).
    bool entrantCount(const QString &designation, int *out, QString *error = nullptr);
    // Category_Name of a category id, untrimmed; *found false when none.
    bool categoryName(const QString &categoryId, QString *out, bool *found, QString *error = nullptr);
    // The tire makers: code -> trimmed name (the last row of a code wins).
    bool tireMakers(std::map<int, QString> *out, QString *error = nullptr);

    // Entrants of a class in the given order (Stored: as entered).
    bool entrantsOfClass(const QString &designation, EntrantOrder order, std::vector<PaperEntrant> *out,
                         QString *error = nullptr);
    // The cars of a class as the check sheets list them, by car number:
    // number, class, first and last name, make, model and tire maker only.
    bool checkSheetCars(const QString &designation, std::vector<PaperEntrant> *out, QString *error = nullptr);
    // Entrants of the classes of the run heats, paired with their own class,
    // by last name (ties as entered).
    bool entrantsOfHeats(const QVector<int> &heats, std::vector<PaperEntrant> *out, QString *error = nullptr);
    // Every entrant in the order.
    bool entrants(EntrantOrder order, std::vector<PaperEntrant> *out, QString *error = nullptr);
    // Entrants without a member number (null or empty), by class then car
    // number as text.
    bool entrantsWithoutMember(std::vector<PaperEntrant> *out, QString *error = nullptr);
    // Entrants by class then car number as text, with the check-in column's
    // value; onlyNotCheckedIn keeps those whose column holds "P", "" or null.
    // Refused (false, *error) when the column is not a text column of Driver.
    bool entrantsForCheckIn(const QString &checkInColumn, bool onlyNotCheckedIn, std::vector<PaperEntrant> *out,
                            QString *error = nullptr);
    // Entrants with a member number (not null, not empty), and the distinct
    // member numbers among them.
    bool memberCounts(int *withMember, int *distinct, QString *error = nullptr);
    // Every entrant's member number, car number and class, by member number.
    bool memberRows(std::vector<PaperMemberRow> *out, QString *error = nullptr);
    // The car numbers of a class, as stored.
    bool carNumbersOfClass(const QString &designation, QStringList *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
