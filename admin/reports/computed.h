#pragma once
// The report preparations that compute what their layout prints: the best
// index time (over all entrants or the ladies classes), the Kas display
// audit extract, the start of the start-time audit, the shootout index
// layout by method and the CSV export's file choices.

#include "export/csvexportpicker.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::reports {

// The best index time written into DR_Kas_Exp of every entrant. Ladies
// only: DR_Kas_Exp first "0" everywhere, and only the classes whose
// designation begins with "L" (family 1) or ends with "L" (other families)
// count. *best gets the text written (9999 when nobody is below it).
bool WriteBestIndexTime(DbConnection &event, bool ladiesOnly, int family, QString *best = nullptr,
                        QString *error = nullptr);

// The class-position override of the Ladies challenge: DR_Conf_Print 99 for
// every entrant of L1 to L4, then their challenge positions by margin, an
// entrant who finished its class ahead of the one before it swapping places
// with that one (one pass). The swap messages, in order, in *swaps.
bool ApplyLadiesPositionOverride(DbConnection &event, QStringList *swaps, QString *error = nullptr);

// The date of the display log: the typed date, or today as MM-DD-YYYY.
QString DisplayAuditDate(const QString &typed, const QDate &today);
// The two-lane program's display log of a date, in the data folder.
QString DisplayAuditLogPath(const QString &date);
// The last 5 x cars lines (and one more) of the log, each with CR LF; the
// whole log when it is shorter. `carsTyped` empty: 30 cars.
QString DisplayAuditExtract(const QString &log, const QString &carsTyped);

// The start of the start-time audit from the typed answer: an answer with
// "/" stays as it is, any other becomes today's date, a blank and the time
// as "hh:mm:ss AM/PM". An empty answer takes the earliest time stamp less
// one hour; nullopt when there is none that reads as a date and time.
std::optional<QString> AuditStart(const QString &answer, const QStringList &timeStamps, const QDate &today);

// The index layout of a shootout competition (2 last chance, 1 super
// shootout, 3 ladies) by its method; empty for another method.
QString ShootoutIndexLayout(int compType, const QString &method);

// A CSV output control file's name as the export dialog lists it, and the
// CSV file of an export: the CSV export's own (export/csvexportpicker.h).
using csvexport::CsvExportDisplayName;
using csvexport::CsvExportOutputPath;

} // namespace vm::reports
