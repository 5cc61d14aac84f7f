#pragma once
// The Challenge rows a bracket seat becomes: the row written into a slot
// and the row whole. Plain values: what the bracket engine hands the
// Challenge stores and what they read back.

#include <QString>

namespace vm::db {

// A Challenge row to write.
struct ChallengeRow {
    int position = 0;
    QString carNumber;
    QString classDes;
    QString name;
    double dialIn = 0;
};

// A Challenge row whole. A null text (QString()) is stored as NULL: the
// source and member number of a car not seeded from a shootout, the results
// of a pairing not yet run.
struct ChallengeEntry {
    QString type;      // ChalType, the bracket
    int position = 0;  // ChalPosition, the slot
    QString carNumber; // "BYE" for a bye
    QString classDes;
    QString name;
    double dialIn = 0;
    QString inFrom;    // ChalInFrom
    QString memberId;  // ChalMemberID
    QString time1;     // ChalTime1
    QString time2;     // ChalTime2
    bool bye() const { return carNumber.compare(QLatin1String("BYE"), Qt::CaseInsensitive) == 0; }
};

} // namespace vm::db
