#pragma once
// The event as the timing desk reads it once at start-up: the scoring rules
// (penalties, style, runs per course, gates) plus the desk's own switches
// (chair editions, same course per day, letters in car numbers).

#include "results/scoringrules.h"

#include <QString>

namespace vm {

class DbConnection;

struct DeskEvent {
    ScoringRules rules;
    QString chair;    // Event_Chair: "Norvale", "FELLMARK" select editions
    QString typeName; // Event_TypeName ("Castovar Challenge")
    int numRunDays = 1;
    bool sameCoursePerDay = false;    // Event_AllRunsSameCoursePerDay = 1
    bool lettersInCarNumbers = false; // bit 4 of Event_Score_Method

    int eventType() const { return rules.eventType; }
    // Runs a car may have.
    int runsAllowed() const;
    // Runs allowed on course 1 (3 when the event sets none).
    int runsOnCourse1() const { return rules.runsPerCourse > 0 ? rules.runsPerCourse : 3; }
};

// Reads the Event row. False (and *error) when there is none.
bool ReadDeskEvent(DbConnection &conn, DeskEvent *out, QString *error = nullptr);

// The figure a FELLMARK desk shows and keeps in the Penalty cell for a time
// of `seconds` (above 0): 1.227 x 100 / t².
double FellmarkFigure(double seconds);

} // namespace vm
