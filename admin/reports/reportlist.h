#pragma once
// The report lists of the print windows: which numbered reports a window of
// a report kind offers for the open event. Entries with a layout condition
// follow the presence of the layout files beside the executables, so a
// layout copied there is offered from the next fill on, and one removed is
// no longer offered.

#include "printrequest.h"

#include <QString>
#include <QVector>

namespace vm::reports {

struct ReportListEntry {
    QString text;
    int number = 0;
};

struct ReportList {
    QVector<ReportListEntry> entries;
    int selected = -1; // the entry shown chosen; -1 when the list is empty
};

// FillReportList: the entries of `kind` for an event of `family` whose
// Event_TypeName is `eventTypeName`, the entry of `lastReportNumber`
// selected (else the first).
ReportList FillReportList(ReportKind kind, int family, const QString &eventTypeName, int lastReportNumber);

} // namespace vm::reports
