// The entry defaults window without its window.
#include "entrydefaults.h"

namespace vm::entrantform {

QStringList EntryPanelCaptions()
{
    return {QStringLiteral("Personal Information"),     QStringLiteral("Car Information"),
            QStringLiteral("Payment Information"),      QStringLiteral("Manufacturer Information"),
            QStringLiteral("ZOVA Information"),         QStringLiteral("Run Information")};
}

void EntryDefaultsModel::activate(const EntryDefaults &current, const QString &course1, const QString &course2,
                                  int eventStyle)
{
    courses_ = {course1, course2};
    courseIndex_ = eventStyle == 1 && current.firstTimeEntryCourse == 1 ? 1 : 0;
    driverEntry_ = current.driverDisplayMode == 1;
    panel_ = current.firstEntryPanel >= 0 && current.firstEntryPanel <= 5 ? current.firstEntryPanel : 0;
}

EntryDefaults EntryDefaultsModel::ok() const
{
    EntryDefaults d;
    d.firstTimeEntryCourse = courseIndex_ == 1 ? 1 : 0;
    d.driverDisplayMode = driverEntry_ ? 1 : 2;
    d.firstEntryPanel = panel_;
    return d;
}

} // namespace vm::entrantform
