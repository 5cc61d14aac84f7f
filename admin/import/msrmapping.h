#pragma once
// The registration service's field mapping: the mapping control file
// MSRApi.dll (event types, and which JSON key or registration question fills
// which entrant column) and the mapping of one JSON object of the service's
// replies into mapped values. Mapped values are records (label, target,
// key, value): a value keeps every character it has, commas included.

#include "io/jsonreader.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace vm::import {

struct MsrEventType {
    int number = 0;
    QString name;
    QString organization;
};

struct MsrMapping {
    QString target;   // a Driver column, or "!" + a service identifier
    QString source;   // "attendees", "assignments" or "member" (exact)
    QString key;      // a JSON key (letter case ignored)
    QString question; // a registration question's text (letter case ignored); may be empty
};

struct MsrApiFile {
    QVector<MsrEventType> eventTypes;
    QVector<MsrMapping> mappings;
    // The targets not beginning with "!", in file order, repeats kept.
    QStringList columns() const;
};

// The deciphered text of MSRApi.dll. False with "Error in MSRApi File" for
// an empty text; an event-type line whose number is not a whole number, or
// that lacks a field, is left out.
bool LoadMsrApiFile(const QString &plain, MsrApiFile *out, QString *error);

// The service's identifiers of one attendee or assignment.
struct MsrVar {
    QString memberUri, memberId, assignmentId, attendStatus, attendeeId, profileUri, classId, groupId, segmentUri,
        vehicleUri;
    // Stores a value by its field name (exact); false for another name.
    bool SetMsrVar(const QString &name, const QString &value);
};

struct MappedValue {
    QString label;  // "q.k", "q.k.i", "k", "k.i", "q.n" (status), "27" (wait-list note)
    QString target; // "<" + target + ">"
    QString key;    // the JSON key, the question's text, or the status
    QString value;
};

struct MappedFields {
    QVector<MappedValue> values;
    bool cancelled = false;
    QString names; // each first and last name followed by a blank
    QString status;
    // The value of the first record of a target ("<DR_Number>"; letter case
    // ignored); empty when none.
    QString GetMsrMappedValue(const QString &target) const;
    // Sets the value of the first record of a target; false when none.
    bool SetMsrMappedValue(const QString &target, const QString &value);
    void append(const MappedFields &more) { values += more.values; }
};

// The mapped values of one attendee or assignment (position: its place in
// the reply's array, from 1), with the names and the status line.
// Identifiers a "!" target names go to *var; a name that is no identifier is
// reported in *messages ("Cannot find MSRVar: <name>").
MappedFields MapAttendeeFields(const JsonValue &object, const QString &source, int position,
                               const QVector<MsrMapping> &mappings, MsrVar *var, QStringList *messages);
// The mapped values of a member profile: labels without a position, every
// question mapping of the source tried, "!" targets stored nowhere, no
// names and no status line.
MappedFields MapMemberFields(const JsonValue &object, const QString &source, const QVector<MsrMapping> &mappings);

} // namespace vm::import
