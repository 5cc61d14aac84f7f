#pragma once
// The rows of one report as a table builder gives them: named fields and
// rows of texts, in the order they print. The renderer turns them into the
// page document and every disk file.

#include <QString>
#include <QStringList>
#include <QVector>

namespace vm::reports {

struct ReportTable {
    QStringList fields;
    QVector<QStringList> rows;

    // The index of a field, letter case ignored; -1 when the table has none.
    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

} // namespace vm::reports
