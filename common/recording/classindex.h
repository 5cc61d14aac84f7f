#pragma once
// The class index (ZDX) factor of a class and of a car.

#include <QString>
#include <optional>

namespace vm {

class DbConnection;

// GetClassZDXIndex: 1 when the class has no Classes row; the first row's
// Class_Index otherwise (an empty index reads 0).
double GetClassZDXIndex(DbConnection &conn, const QString &classDes);

// GetRealCarClassZDXIndex: the index of the car's index class (its own class
// when DR_ClassInxDes is blank); no value when the car or the class is not
// found. A failed query, or a NULL index, gives no value rather than an error.
std::optional<double> GetRealCarClassZDXIndex(DbConnection &conn, const QString &car, const QString &classDes);

} // namespace vm
