#pragma once
// What the results pages of VmAdmin read, read once per page: the entrants,
// the classes and the runs of the event (through the CSV export's read,
// db/stores/readmodels/csvexportstore.h), turned into plain row structs.
// The pages join, order and look up in memory.

#include "db/stores/readmodels/csvexportstore.h"
#include "results/scoringrules.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::resultspages {

struct PageDriver {
    QString memberId, classDes, classInxDes, number, name, lastName;
    QString carYear, carMake, carModel, carColor;
    QString currPos;             // DR_CurrPos as stored (empty for null)
    std::optional<double> total; // DR_Total; none for null
    std::optional<double> bestCourse1, bestCourse2;
    QString manuf1, otherDrNbr, city, state, sponsor, region, division;
};

struct PageClass {
    QString designation, name, categoryName;
    int category = 0;
    int scoring = 0;
    std::optional<double> index;      // Class_Index; none for null
    std::optional<double> adjustment; // Class_Index_Adjustment; none for null
    int arrayPosition = 0;
};

struct PageRun {
    QString memberId, classDes;
    int course = 0;
    double order = 0;
    QString time, stat, cone, correctedTime, timeStamp;
};

struct PageData {
    std::vector<PageDriver> drivers; // in the table's order
    std::vector<PageClass> classes;  // in the table's order
    std::vector<PageRun> runs;       // by CT_Order
    std::vector<std::pair<QString, QString>> tireMakers; // code text, name; by code
    bool hasEventRow = false;
    QString eventName, eventDate;

    // The class of a designation, compared as the engines join (letter case
    // and trailing blanks aside); nullptr when there is none.
    const PageClass *classOf(const QString &designation) const;
    // Built by index() after the rows are filled.
    QHash<QString, int> classByKey;
    void index();
};

// Reads the event's rows; false with *error when a read failed.
bool ReadResultsPageData(DbConnection &conn, PageData *out, QString *error);

// The same rows from a read already made.
PageData PageDataFrom(const db::CsvExportData &data);

} // namespace vm::resultspages
