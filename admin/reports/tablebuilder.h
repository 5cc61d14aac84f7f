#pragma once
// Table builders: each gives the rows of the layouts that name its source.
// The engine has its own for the entrants ("drivers"), the classes
// ("classes"), the scratch table ("crruns"), the scratch table's results
// rows with their entrants ("results") and the challenge ladder of the
// request's group ("challenge"); others plug in by source name.

#include "layout.h"
#include "printrequest.h"
#include "reporttable.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::reports {

class TableBuilder {
public:
    virtual ~TableBuilder() = default;
    // The rows of `layout` for the request, in print order. False with *error.
    virtual bool build(DbConnection &event, const ReportLayout &layout, const PrintRequest &request, ReportTable *out,
                       QString *error) = 0;
};

// The built-in builder of a source name; null for any other name.
TableBuilder *BuiltInTableBuilder(const QString &source);

// The rows sorted by the layout's order fields: two values that both read
// as numbers compare as numbers, others as text without regard to case. The
// order word "class" stands for DR_ClassDes and "number" for DR_Number.
void SortRows(ReportTable &table, const QStringList &order);

} // namespace vm::reports
