#pragma once
// The report scratch table crRuns: the rows of one report at a time, written
// by whoever prepares that report (the report fillers, the grid run order,
// the shootouts' final positions) and read back by the report renderer in
// the order they were written (CR_ID). Every writer empties the table first.
// Runs inside the caller's transaction; every value bound, stored as given.
//
// Also the optional table ReportList, which names another layout for a
// numbered report.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// The number of text columns col01..col50.
inline constexpr int kCrRunsColumns = 50;

struct CrRunsRow {
    QString memberId; // CR_MemberID
    QString number;   // CR_Dr_Number
    QString classDes; // CR_ClassDes
    // cols[0] is col01, cols[49] col50; missing entries are left without value.
    QStringList cols;
};

class CrRunsStore {
public:
    explicit CrRunsStore(DbConnection &conn) : conn_(conn) {}

    // Every row deleted.
    bool clear(QString *error = nullptr);
    // Rows appended in order. A row of more than kCrRunsColumns columns is
    // refused (nothing of it written) with the reason in *error.
    bool append(const std::vector<CrRunsRow> &rows, QString *error = nullptr);
    // The table emptied, then the rows appended.
    bool replace(const std::vector<CrRunsRow> &rows, QString *error = nullptr);
    // Every row in the order written; cols always holds kCrRunsColumns texts
    // (a column without value reads as empty text).
    bool rows(std::vector<CrRunsRow> *out, QString *error = nullptr);

    // ReportList's layout for a report number of a type (Report_CrystalName,
    // a null value read as empty text); nullopt when the event has no such
    // table or the table no such row.
    std::optional<QString> reportListName(int number, const QString &type, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
