#pragma once
// What the announcer's web pages read beyond the standings: the challenge
// qualifier lists, the Driver columns a class CSV control line names, a
// member's runs as stored texts, and the reaction and 60-ft times of one
// run. Every value is bound; column names from a control file are checked
// against the event's own Driver columns first.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A Driver row of a challenge qualifier list.
struct QualifierRow {
    QString classDes, number, finPos, name, lastName, carYear, carMake, carModel;
    std::optional<double> winMargin; // nullopt: empty
};
// Drivers eligible for the ladies list (class starting with "L", letter case
// compared) or the super list (every other class), leaving out classes
// starting with "J" and drivers whose Dr_Skip_Challenge is not 0 (or empty),
// by Dr_Win_Margin descending (empty margins last, then stored order).
bool ReadChallengeQualifiers(DbConnection &conn, bool ladies, std::vector<QualifierRow> *out,
                             QString *error = nullptr);

// The Driver rows of a class by DR_Number_Int (then stored order), each as
// column name (upper case) -> value text ("" for null). `columns` are looked
// up in the event's Driver table without regard to case; a name that is not
// a Driver column is left out of the statement and reads as "" (its name is
// added to *unknown). DR_ZOVA_No and DR_Total are always read.
bool ReadClassDriverColumns(DbConnection &conn, const QString &classDes, const QStringList &columns,
                            std::vector<QHash<QString, QString>> *out, QStringList *unknown = nullptr,
                            QString *error = nullptr);

// CT_RT and CT_60FT of the run with this time stamp, class and car number;
// *found false when there is no such row or either value is empty.
bool ReadRunReaction(DbConnection &conn, const QString &timeStamp, const QString &classDes, const QString &number,
                     double *rt, double *sixtyFt, bool *found, QString *error = nullptr);

} // namespace vm::db
