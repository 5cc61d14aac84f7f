#pragma once
// The choice of a CSV export layout before the export runs: the control
// files "CSVOutput*.dll" of the program folder, each listed under its
// display name (the file name without "CSVOutput" and ".dll", letter case
// aside; "_Standard" when nothing remains; a leading "-" dropped), sorted by
// that name with each name kept beside its file.

#include <QString>
#include <QStringList>

#include <vector>

namespace vm::csvexport {

struct CsvExportChoice {
    QString name; // display name
    QString file; // control-file name, without folder
};

// The layouts in `folder`, sorted by display name.
std::vector<CsvExportChoice> ListCsvExports(const QString &folder);

// The display name of a control file's name.
QString CsvExportDisplayName(const QString &fileName);

// What the picker dialog keeps: the choices and, after OK or Cancel, the
// chosen name and file (both empty after Cancel).
class CsvExportPicker {
public:
    explicit CsvExportPicker(std::vector<CsvExportChoice> choices) : choices_(std::move(choices)) {}
    const std::vector<CsvExportChoice> &choices() const { return choices_; }
    QStringList names() const;
    // OK (or a double click) with row `row` selected (-1: none). False with
    // the message to show when nothing is selected: the dialog stays.
    bool choose(int row, QString *message);
    void cancel();
    const QString &csvExportName() const { return name_; }
    const QString &csvExportFile() const { return file_; }

private:
    std::vector<CsvExportChoice> choices_;
    QString name_;
    QString file_;
};

// The output file of a chosen layout: the event file's path without a
// trailing ".TMR" (any case), "-", the display name and ".csv".
QString CsvExportOutputPath(const QString &eventFilePath, const QString &exportName);

} // namespace vm::csvexport
