#pragma once
// A car entry text (12STR, STR12, 12 STR) as typed and split into car
// number and class, the desk's class alias lists (Map, Bump) and the member
// number of an entry.

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace vm {

class DbConnection;

// A character typed into a car entry box, as the box takes it on both
// desks: letters in upper case; digits and + , - . / : as typed; none for
// any other character.
std::optional<QChar> CarEntryChar(QChar typed);

// The number and class of an entry as typed, case kept (io/comport.h's
// SplitNumberAndClass, a class's letters as the desks read them).
void SplitEntryText(const QString &text, QString *car, QString *classDes);
// SplitCarNumberClass (the two-lane desk): SplitEntryText, both upper case.
void SplitCarNumberClass(const QString &text, QString *car, QString *classDes);

// SplitCarEntry. A bare car number takes the class of the one entry that
// carries it (none or several: the class stays empty).
void SplitCarEntry(DbConnection &conn, bool lettersInCarNumbers, const QString &text, QString *car,
                   QString *classDes);

// The cars offered under a car input box as its entry is typed: the first
// ten entrants (of a class that has a Classes row) whose car number starts
// with `numberStart` (letter case ignored) and whose "number class" text
// starts with `prefix`, by the car number's value, then the class's
// Cl_Array_Position; each as "number class" as stored. The numbers' start
// is compared in SQL as a bound value; the text and the order here, as the
// engines join texts and cast numbers differently. False (and *error) when
// the entrants could not be read.
bool CarNumberTips(DbConnection &conn, const QString &numberStart, const QString &prefix, QStringList *out,
                   QString *error = nullptr);

// GetMappedClass / GetBumpedClass: the class an alias list ("SM-STR" values,
// in profile order; empty entries skipped) gives for a class; empty when none.
QString GetAliasClass(const QStringList &aliases, const QString &classDes);
inline QString GetMappedClass(const QStringList &map, const QString &c) { return GetAliasClass(map, c); }
inline QString GetBumpedClass(const QStringList &bump, const QString &c) { return GetAliasClass(bump, c); }

// The name ("first last") and car ("year make model colour", single blanks)
// the desks show for an entry: its first Driver row of that number and
// class. *found false when there is none; false (and *error) on a failed read.
bool EntryNameAndCar(DbConnection &conn, const QString &car, const QString &classDes, QString *name,
                     QString *carText, bool *found, QString *error = nullptr);

// GetDriverMemberNo: DR_ZOVA_No of the entry; empty when none or NULL.
// *found: whether the entry has a Driver row.
QString GetDriverMemberNo(DbConnection &conn, const QString &car, const QString &classDes, bool *ok = nullptr,
                          bool *found = nullptr);

// Member number given to a car that is timed without being registered:
// "UNREG-<class>-<number>", cut to the column's 15 characters. No real member
// number has this form, so a scan of a real member never finds it.
QString UnregisteredMemberNumber(const QString &classDes, const QString &number);

} // namespace vm
