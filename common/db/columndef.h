#pragma once
// A column of a schema table: what the schema files declare and what each
// engine's dialect turns into a type clause.

#include <QString>

namespace vm {

enum class ColumnType { Id, Int, Real, Text, Memo };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;       // text(n)
    QString defaultValue; // SQL literal, empty when none
};

} // namespace vm
