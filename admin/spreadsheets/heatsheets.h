#pragma once
// The grid heats' classes as the per-heat check sheets list them.

#include <QString>
#include <vector>

namespace vm::db {
struct GridHeatRow;
}

namespace vm::spreadsheets {

// One class under the heat whose sheet lists it.
struct HeatClass {
    QString heat;     // the heat text, trimmed
    int position = 0; // the heat's number: the worksheet it writes to
    QString classDes; // trimmed
};

// The grid rows by heat number, then run order; a class standing in several
// heats (first and second drivers apart) is listed once, under its first
// heat. Rows of a heat without a number of 1 or more are left out.
std::vector<HeatClass> HeatClassList(const std::vector<db::GridHeatRow> &rows);

} // namespace vm::spreadsheets
