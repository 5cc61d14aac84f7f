#pragma once
// What the results PDF by category reads, each table once: the categories,
// the classes, the entrants and their runs' corrected times. Read only.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct ResultsPdfCategory {
    int id = 0;       // Category_ID
    QString name;     // Category_Name
};

struct ResultsPdfClass {
    int category = 0;    // Class_Category (null 0)
    QString designation; // Class_Designation
    QString name;        // Class_Name
};

struct ResultsPdfEntrant {
    QString classDes;              // DR_ClassDes
    std::optional<double> finPos;  // Dr_Fin_Pos
    QString number;                // Dr_Number
    QString first, last;           // Dr_Name, Dr_LName
};

struct ResultsPdfRun {
    QString classDes;  // CT_ClassDes
    QString number;    // CT_DR_Number
    int order = 0;     // CT_Order (null 0)
    QString corrected; // CT_CorrectedTime
};

struct ResultsPdfSource {
    std::vector<ResultsPdfCategory> categories; // by Category_ID
    std::vector<ResultsPdfClass> classes;       // by Cl_Array_Position
    std::vector<ResultsPdfEntrant> entrants;    // by DR_ID
    std::vector<ResultsPdfRun> runs;            // by CT_ID
};

class ResultsPdfStore {
public:
    explicit ResultsPdfStore(DbConnection &conn) : conn_(conn) {}
    bool read(ResultsPdfSource *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
