#include "export/csvexportpicker.h"

#include <QDir>

#include <algorithm>

namespace vm::csvexport {

QString CsvExportDisplayName(const QString &fileName)
{
    QString name = fileName;
    name.remove(QStringLiteral(".dll"), Qt::CaseInsensitive);
    name.remove(QStringLiteral("CSVOutput"), Qt::CaseInsensitive);
    if (name.isEmpty())
        return QStringLiteral("_Standard");
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

std::vector<CsvExportChoice> ListCsvExports(const QString &folder)
{
    std::vector<CsvExportChoice> out;
    const QDir dir(folder);
    // The pattern is matched without regard to case as the platform's file
    // search does.
    for (const QString &f : dir.entryList(QDir::Files)) {
        if (!f.startsWith(QLatin1String("CSVOutput"), Qt::CaseInsensitive) || !f.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
            continue;
        out.push_back(CsvExportChoice{CsvExportDisplayName(f), f});
    }
    std::stable_sort(out.begin(), out.end(), [](const CsvExportChoice &a, const CsvExportChoice &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QStringList CsvExportPicker::names() const
{
    QStringList n;
    for (const CsvExportChoice &c : choices_)
        n << c.name;
    return n;
}

bool CsvExportPicker::choose(int row, QString *message)
{
    if (row < 0 || row >= int(choices_.size())) {
        *message = QStringLiteral("Please select an export");
        return false;
    }
    name_ = choices_[size_t(row)].name;
    file_ = choices_[size_t(row)].file;
    return true;
}

void CsvExportPicker::cancel()
{
    name_.clear();
    file_.clear();
}

QString CsvExportOutputPath(const QString &eventFilePath, const QString &exportName)
{
    QString base = eventFilePath;
    if (base.endsWith(QLatin1String(".TMR"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QLatin1Char('-') + exportName + QStringLiteral(".csv");
}

} // namespace vm::csvexport
