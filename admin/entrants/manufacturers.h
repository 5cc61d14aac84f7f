#pragma once
// The seven maker lists the entrant windows offer (tires, car, shocks,
// oil, mufflers, spark plugs, wheels), in memory: a maker's code is its
// position in its kind's list, codes run from 0 without gaps, at most 76
// names of 25 characters.
//
// Kinds 0 and 1 live in the event database, 2 to 6 in the master database
// (MasterDatabase::manufacturerTable names them). Adding a maker reads its
// kind's table again under a lock and writes the new name at the first code
// after the stored list, so a list loaded before another PC added a maker
// never hands out (or overwrites) that maker's code. The list in memory
// changes only once the new row is committed.

#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <utility>

namespace vm {

class DbConnection;
class MasterDatabase;

inline constexpr int kMakerSlots = 76;   // names a list can hold
inline constexpr int kMakerAddLimit = 75; // names the add command allows

class ManufacturerLists {
public:
    // Every list empty.
    void ClearManufacturerLists();
    // Reloads all seven lists: each from code 0 up to the first code without
    // a row, with a blank name or a name starting with a control character.
    // A kind whose database is not given stays empty. A read error shows
    // "Error reading manufacturer, <error>" and ends that kind's list.
    bool LoadManufacturerLists(DbConnection *event, DbConnection *master);
    // The same from the rows MasterDatabase loaded; a kind whose rows it
    // has not read stays empty and makes the result false.
    bool LoadManufacturerLists(const MasterDatabase &master);

    int count(int kind) const;
    // The trimmed name of a code; empty outside the list.
    QString GetManufacturerName(int kind, int code) const;
    // The first code whose trimmed name equals the trimmed name, ignoring
    // case; -1 when none.
    int FindManufacturerIndex(const QString &name, int kind) const;
    // The slot text (25 characters) of a code.
    QString slot(int kind, int code) const;

    enum class AddOutcome { Added, Blank, Full, Failed };
    // The add command: below the limit, appends the trimmed name at the
    // first free code of the stored list (the list is brought up to date
    // with the table first); *code gets the new code. Full shows "Maximum of
    // 75 reached."; a failed write shows "Unable to save new manufacturer to
    // disk", stores nothing and leaves the list as it was.
    AddOutcome AddManufacturer(DbConnection &kindDatabase, int kind, const QString &name, int *code = nullptr);

    // Test seam: called at named steps inside the add's unit of work;
    // returning true fails the work there, as an engine error would.
    std::function<bool(const QString &step)> faultAt;

private:
    void fromRows(int kind, const QVector<std::pair<int, QString>> &rows);
    struct List {
        int count = 0;
        std::array<QString, kMakerSlots> names;
    };
    std::array<List, 7> lists_;
};

// "Mfg_Tire" ... "Mfg_Wheel"; empty for another kind.
QString ManufacturerTableName(int kind);
// The word of the add prompt: "Tire ", "Car ", "Shock ", "Oil ", "Muffler ",
// "Spark Plug ", "Wheel "; and the prompt "Enter new <word>manufacturer".
QString ManufacturerKindWord(int kind);
// The name of a code as stored; an empty text when the code has no row, one
// blank when the kind has no table (or its read failed, after the message).
QString ReadManufacturerDescription(DbConnection &kindDatabase, int kind, int code);
// Writes one code's name, adding its row when needed. False without a
// message for a kind outside 0..6; "Error updating manufacturer, <error>"
// on a failure.
bool UpdateManufacturer(DbConnection &kindDatabase, int kind, int code, const QString &name);

} // namespace vm
