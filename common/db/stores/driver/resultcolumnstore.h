#pragma once
// The result columns of Driver that the CSV results export rewrites: the
// class points of its points pre-pass (DR_Points) and the win margins of
// every class (Dr_Win_Margin). The caller runs each set of writes as one
// unit of work (RunInTransaction); every value is bound.

#include <QString>

#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// Which Driver rows an entrant's points go to: the rows of its member
// number (and of its ID number, Dr_Prize_Amount, when that is set); an
// entrant without a member number updates only its own row (class and car
// number).
struct EntrantRowsKey {
    QString memberId;
    QString prizeAmount;
    QString classDes;
    QString number;
};

// DR_Points of every row to 0.
bool ResetClassPoints(DbConnection &conn, QString *error = nullptr);
bool SetClassPoints(DbConnection &conn, const EntrantRowsKey &key, double points, QString *error = nullptr);

struct TotalRow {
    QString classDes;
    QString number;
    double total = 0; // a null total reads 0
};
// Every entrant's class, car number and total, by class and then total
// (smallest first; equal totals in the engine's order, then by car number).
bool ReadTotalsByClass(DbConnection &conn, std::vector<TotalRow> *out, QString *error = nullptr);
// Dr_Win_Margin of every row to 0.
bool ResetWinMargins(DbConnection &conn, QString *error = nullptr);
// Dr_Win_Margin of the entrant of a class and car number.
bool SetWinMargin(DbConnection &conn, const QString &classDes, const QString &number, double margin,
                  QString *error = nullptr);

} // namespace vm::db
