#include "resultsfill.h"

namespace vm::printing {

decltype(reports::ReportEnvironment::fillResults) ResultsFiller(DbConnection &event, int family,
                                                                std::shared_ptr<ResultsTables> tables)
{
    DbConnection *conn = &event;
    return [conn, family, tables = std::move(tables)](reports::ResultsFill fill, int columns, const QString &layout,
                                                      const reports::PrintRequest &request, QString *error) {
        const ResultsTableContext context{family, layout};
        switch (fill) {
        case reports::ResultsFill::Rows:
            return tables->fillRows(*conn, context, columns, request, error);
        case reports::ResultsFill::Multiline:
            return tables->fillMultiline(*conn, context, columns, request, error);
        case reports::ResultsFill::Column:
            return tables->fillColumns(*conn, context, request, error);
        case reports::ResultsFill::None:
            break;
        }
        return true;
    };
}

} // namespace vm::printing
