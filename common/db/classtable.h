#pragma once
// The classes of the open event in memory, indexed by each class's place in
// the event (Cl_Array_Position), and the small accessors of entrant data the
// scoring and editing code shares.
//
// A class that is not there is always reported the same way: FindClassIndex
// gives -1 (kNoClass), also for an empty designation; classAt() of an index
// outside the table gives nullptr.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class QSqlRecord;

namespace vm {

class DbConnection;

inline constexpr int kNoClass = -1;

struct ClassRecord {
    qint16 category = 0;       // Class_Category; 5 when null
    QString designation;       // Class_Designation trimmed; empty: no class here
    qint16 scoring = 0;        // 0 normal, 1 indexed, 99 index only
    qint16 workHeat = 0;
    qint16 runHeat = 0;
    double courseBest[3] = {0, 0, 0};
    double combinedBest = 0;   // no best (stored form) after a load
    QString bestCarNumber;     // four blanks after a load

    bool isEmpty() const { return designation.isEmpty(); }
};

class ClassTable {
public:
    // The program's table (empty at start-up).
    static ClassTable &program();

    int count() const { return static_cast<int>(records_.size()); }
    // nullptr for an index outside 0 .. count() - 1.
    ClassRecord *classAt(int index);
    const ClassRecord *classAt(int index) const;
    const QVector<ClassRecord> &records() const { return records_; }

    void reset() { records_.clear(); }
    // Replaces the table (LoadClassTable).
    void setRecords(const QVector<ClassRecord> &records) { records_ = records; }

private:
    QVector<ClassRecord> records_;
};

struct ClassTableLoad {
    bool ok = false;           // false: the Classes rows could not be read
    QString error;
    QStringList skippedRows;   // designations of rows left out for a bad position
};

// Loads the classes of `conn` in position order. Rows with a blank
// designation are left out; so are rows whose position is null, negative or
// beyond the 16-bit count (listed in skippedRows; the rest still load).
// Positions no class uses hold empty records.
ClassTableLoad LoadClassTable(DbConnection &conn, ClassTable &table);
// The open event into the program's table.
bool LoadClassTable();
void ResetClassTable();

// The index of the class with that designation (both trimmed, exact case);
// kNoClass when none, or when the designation is empty.
int FindClassIndex(const ClassTable &table, const QString &designation);
int FindClassIndex(const QString &designation);

// ---- Entrant accessors ---------------------------------------------------------

// Dr_ZOVA_No of the entrant (class, car number); empty when there is no such
// entrant. *ok false when the read fails or the member number is null.
QString GetMemberId(DbConnection &conn, const QString &classDes, const QString &carNumber,
                     bool *ok = nullptr);
QString GetMemberId(const QString &classDes, const QString &carNumber, bool *ok = nullptr);

// Best raw time of the member's clean runs on a course: runs with time 0,
// status 2, 3, 4 or 8, or 100 or more in CT_Cone (missed gates) do not count;
// cones below 100 do. 10000 when no run counts (or the read fails).
double BestCleanRawTime(DbConnection &conn, const QString &memberId, int course);

// The entrant's Driver row; false when there is none. *row gets it.
bool FindDriver(DbConnection &conn, const QString &classDes, const QString &carNumber,
                QSqlRecord *row = nullptr);

// While the entrant window is filled from the master database: the master
// car being registered. Set by the registration from the master.
struct MasterRegistration {
    bool active = false;
    qint32 carKey = 0; // MCR_Key
};
MasterRegistration &masterRegistration();

// The index class of the entrant being edited: from the master car while a
// master registration is active (trimmed; empty when the car is not there),
// else Dr_ClassInxDes of the entrant's row as it stands (empty when null).
QString CurrentIndexClass(const QSqlRecord &currentDriverRow);

// Dr_Name trimmed, then a blank and Dr_LName trimmed when that is not null.
QString DriverFullName(const QSqlRecord &driverRow);
QString CurrentDriverName(const QSqlRecord &currentDriverRow);
// Car year (with the flag), make, model and colour, each trimmed and each but
// the colour followed by a blank; null columns left out.
QString GetCarDescription(const QSqlRecord &driverRow, bool includeYear);
QString CurrentDriverCarText(const QSqlRecord &currentDriverRow, bool includeYear);

// "CT_C" + course + "_R" + run.
QString RunColumnName(int course, int run);
// The text before its first NUL, trimmed of blanks.
QString TrimAtNull(const QString &text);
QString DriverClassColumn();
QString DriverTableName();

} // namespace vm
