#pragma once
// Car entry at the two-lane desk (the characters an input box takes are
// both desks' one rule, recording/carentry.h's CarEntryChar): an entry
// accepted with Enter or Tab, and the look-up of a car in table
// Driver with its class fall-backs: the input boxes (and a pane's override
// box) try the class, the Map list, a bump entry by index class, the class
// "B2" and, in an event with unique car numbers, the car number alone; the
// waiting-car list tries the class, the Map list, the Bump list and "B2".
// Number and class always reach the database as bound values.

#include <QString>
#include <QStringList>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

// What a look-up leaves in the input box and its labels.
struct CarLookup {
    QString boxText;        // the box's text afterwards
    QString name, car;      // the name and car labels
    bool bye = false;       // "BYE" or "B": a lane without a car
    bool numberClassShown = false; // the pane override's number and class labels changed
    QString number, classDes;      // ... to these
};

// Enter or Tab in an input box holding `text`: "BYE" / "B" (any case) is a
// bye; otherwise the apostrophes are removed and the car looked up
// (LookupCarForInput). `map`: the Map list; `uniqueNumbers`: bit 1 of
// Event_Score_Method. False (and *error) when a query fails; the box keeps
// its text then.
bool AcceptCarEntry(DbConnection &conn, const QStringList &map, bool uniqueNumbers, const QString &text,
                    CarLookup *out, QString *error = nullptr);

// GetMapClass / GetBumpClass: the class a class is looked up as through the
// settings' Map / Bump list (the timing library's GetMappedClass and
// GetBumpedClass, under the names the two-lane desk calls them by).
QString GetMapClass(const QStringList &map, const QString &classDes);
QString GetBumpClass(const QStringList &bump, const QString &classDes);

// LookupCarForInput for a box text (split again here).
bool LookupCarForInput(DbConnection &conn, const QStringList &map, bool uniqueNumbers, const QString &boxText,
                       CarLookup *out, QString *error = nullptr);

// LookupDriverByNumberClass: name, car and key of a car put on a lane's
// waiting-car list. `key` keeps the caller's value when the car is found
// under its own class.
struct DriverLookup {
    QString name, car, key;
};
bool LookupDriverByNumberClass(DbConnection &conn, const QStringList &map, const QStringList &bump,
                               const QString &number, const QString &classDes, DriverLookup *out,
                               QString *error = nullptr);

} // namespace vm::twolane
