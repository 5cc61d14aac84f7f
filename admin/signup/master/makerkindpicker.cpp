#include "makerkindpicker.h"

#include "entrants/manufacturers.h"

namespace vm::entrymaster {

QStringList ManufacturerKindCaptions()
{
    return {QStringLiteral("Tire"), QStringLiteral("Vehicle"), QStringLiteral("Shock Absorber"), QStringLiteral("Oil"),
            QStringLiteral("Muffler"), QStringLiteral("Spark Plug"), QStringLiteral("Wheel")};
}

void ManufacturerKindPicker::open()
{
    chosen_ = 0;
    answer_ = 0;
}

void ManufacturerKindPicker::choose(int index)
{
    if (index >= 0 && index < kMakerKindChoices)
        chosen_ = index;
}

void ManufacturerKindPicker::accept()
{
    answer_ = 0;
    if (chosen_ >= 0 && chosen_ < kMakerKindChoices)
        answer_ = chosen_ + 1;
}

QString ManufacturerKindColumn(int answer)
{
    if (answer < 1 || answer > kMakerKindChoices)
        return QString();
    return QStringLiteral("Dr_Manuf_") + QString::number(answer);
}

QString ManufacturerKindTable(int answer)
{
    if (answer < 1 || answer > kMakerKindChoices)
        return QString();
    return ManufacturerTableName(answer - 1);
}

} // namespace vm::entrymaster
