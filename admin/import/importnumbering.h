#pragma once
// Numbers and look-ups of one registration import run: session numbers,
// the time-slot list and its car-number pool, the split of a category class
// and the tire makers' codes. Each works on tables the run reads once; none
// reads or writes the database itself. Every draw ends: when no number is
// left it says so instead of drawing again.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <utility>

namespace vm::import {

// Session numbers 1 to 250 handed out in this run.
class SessionNumbers {
public:
    // The first number from `first` up to 250 not yet handed out, now taken;
    // -1 when every one is taken or `first` lies outside 1 to 250.
    int TakeFreeSessionNumber(int first);

private:
    QSet<int> taken_;
};

struct TimeSlot {
    QString name;     // as the list writes it
    int number = 0;   // 0 to 25
    QString classDes;
    int capacity = 0;
};

// The time-slot list (FarholtTimeSlot.crl) and the car-number pool
// (FarholtCarNumbers.crl) of a time-slot import, with the numbers drawn so
// far for each class.
class TimeSlots {
public:
    // The lists' texts. False with *error (the message to show) when a line
    // breaks the list's form.
    bool loadSlots(const QString &text, QString *error);
    bool loadPool(const QString &text, QString *error);

    // The first slot of that name (letter case ignored) whose class still
    // has room: fewer numbers drawn for it than the slot's capacity.
    std::optional<TimeSlot> FindTimeSlot(const QString &name) const;
    // A number of the pool not yet drawn for the class, at random, now
    // recorded as drawn; nullopt when the pool holds none (empty, or all
    // drawn for the class).
    std::optional<int> DrawSlotCarNumber(const QString &classDes);
    // Numbers drawn so far for the class (compared exactly).
    int CountClassCarNumbers(const QString &classDes) const;

    const QVector<TimeSlot> &slotList() const { return slots_; }
    const QVector<int> &pool() const { return pool_; }

private:
    QVector<TimeSlot> slots_;
    QVector<int> pool_;
    QHash<QString, QSet<int>> drawn_;
};

// A class text split into its leading index class (or "OPEN") and the rest.
// indexClasses: the designations whose Class_Scoring is 1, in table order;
// classes: every designation (compared as written).
struct CategorySplit {
    QString category;
    QString rest;
};
CategorySplit SplitCategoryClass(const QString &text, const QStringList &indexClasses, const QSet<QString> &classes);

// The code of a tire maker by name (trimmed, letter case ignored; the list's
// names as stored), -1 when the list lacks it. makers: (code, name) in code
// order.
int LookupTireMakerCode(const QString &name, const QVector<std::pair<int, QString>> &makers);

} // namespace vm::import
