#pragma once
// The run import list of the desk's test tools: the runs of one heat, run
// number and day of another event file, one line per car, sent into the live
// finish list one by one. Car numbers and classes are padded to their width
// but never cut, so a four-digit car number reaches the finish list whole.

#include <QString>
#include <QStringList>

namespace vm {

struct ImportLine {
    QString car, classDes, time, cones, status;
    int run = 0;
};

// "car(3),class(5),time 00.000,cones,status,run", padded on the left.
QString ImportLineText(const ImportLine &line);
// The fields of a list line; false when it has fewer than six.
bool ParseImportLine(const QString &text, ImportLine *out);

// Reads the lines of another event (its name as the programs take it): the
// runs with that run number on course 1 (day 1) or 2 (any other day) of the
// classes that run in that heat. False (and *error) when the event cannot be
// opened or read.
bool ReadImportLines(const QString &eventName, int heat, int run, int day, QStringList *lines,
                     QString *error = nullptr);

} // namespace vm
