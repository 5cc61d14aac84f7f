#pragma once
// The rows of the text reports, written into the report scratch table
// crRuns before their layout prints it: the lines of comma-separated fields
// of InsertCrRunsRows, the Kas display audit, the trophy count, the
// membership number and missing registration lists and the missing member
// number list. Each filler empties the table first and writes its rows as
// one unit of work; a failure leaves the table as it was and is returned
// as text.

#include "db/stores/reports/crrunsstore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::reports {

// The text split into crRuns rows: lines at CR LF (a final CR LF gives an
// empty last line), fields at every comma. A line of two or more fields is a
// row (`leading` in col01 when not empty, the fields from col02); any other
// line a spacer (col02 a single blank). A line of more than 49 fields is
// refused, naming the line, and nothing is written.
bool CrRunsRowsOfText(const QString &text, const QString &leading, std::vector<db::CrRunsRow> *out,
                      QString *error = nullptr);

// One data row of fields given whole: a comma inside a field (a last name
// such as "O'Cole, Jr") stays in its column. `leading` goes into col01
// when not empty. More than 49 fields are refused.
bool CrRunsRowOfFields(const QStringList &fields, const QString &leading, db::CrRunsRow *out,
                       QString *error = nullptr);

// InsertCrRunsRows: the rows of the text appended (the table is not emptied).
bool InsertCrRunsRows(DbConnection &event, const QString &text, const QString &leading, QString *error = nullptr);

// The display audit: the title row "Kas Display Audit", then each line of
// the text whole in col02.
bool FillKasDisplayAudit(DbConnection &event, const QString &lines, QString *error = nullptr);

// The trophy count: one row per class with entrants (class, entrants,
// trophies), "Total Trophy Count", and the trophies needed for each place,
// 18 places at least and as many as the largest class needs.
bool FillTrophyCount(DbConnection &event, QString *error = nullptr);

// The membership number list (membership mode) or the missing registration
// list. `makerName` gives a tire maker's name by its code (empty for none).
bool FillMembershipNumberReport(DbConnection &event, bool membershipMode, const QString &checkInColumn,
                                const std::function<QString(int)> &makerName, QString *error = nullptr);

// The entrants without a member number. When everyone has one the table is
// left empty, *noneMissing is set and the caller shows
// "All competitors have valid a ZOVA membership number".
bool FillMissingMemberNumbers(DbConnection &event, bool *noneMissing, QString *error = nullptr);

} // namespace vm::reports
