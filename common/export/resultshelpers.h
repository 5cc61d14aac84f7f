#pragma once
// The lookups of the CSV results export over what it read once: the car's
// finishing place in a challenge bracket, the points class of a class, and
// the tire maker's name of a tire code.

#include "db/stores/readmodels/csvexportstore.h"

#include <QHash>
#include <QString>

#include <vector>

namespace vm::csvexport {

// The finishing place of a car (car number and class, letter case aside)
// from the highest bracket slot it reached in any challenge: 63 "1", 61 or 62
// "2", 67 "3", 65 or 66 "4", 49 to 56 "5", 33 to 48 "9", any other "17";
// empty when the car has no slot.
QString GetChallengePosition(const std::vector<db::CsvChallengeSlot> &bracket, const QString &carNumber,
                             const QString &classDes);

// The points class of a class: the map's LadiesPointsClass (ladies) or
// PointsClass of the first row for that class (letter case and trailing
// blanks aside), a null column giving an empty text; the class itself when
// the map has no row for it.
class PointsClassMap {
public:
    explicit PointsClassMap(const QHash<QString, db::CsvPointsClass> &rows);
    QString GetPointsClass(const QString &classDes, bool ladies) const;
    // The map's row of the class, none when it has no row.
    const db::CsvPointsClass *find(const QString &classDes) const;

private:
    QHash<QString, db::CsvPointsClass> byKey_;
};

// The tire maker's name of a code over the maker rows (code text, name) in
// code order: the trimmed name of the last row whose code reads as that
// number; with a width of 0 or more that name left-aligned in exactly width
// characters (ten blanks when no row matches), with a negative width the
// bare name (empty when none matches).
QString GetTireMakerName(const std::vector<std::pair<QString, QString>> &makers, int code, int width);

} // namespace vm::csvexport
