// The co-driver swap window's state.
#include "codriverswap.h"

#include "db/classtable.h"

namespace vm::registration {

CoDriverSwapModel::CoDriverSwapModel(DbConnection &event, const ClassTable &classes) : event_(event)
{
    for (const ClassRecord &c : classes.records())
        if (!c.isEmpty())
            classes_ << c.designation;
    if (!classes_.isEmpty())
        chooseClass(classes_.first());
}

void CoDriverSwapModel::chooseClass(const QString &classDes)
{
    class_ = classDes.trimmed();
    lines_ = LoadCoDriverList(event_, class_);
    selected_ = -1;
    swapEnabled_ = false;
}

void CoDriverSwapModel::select(int row)
{
    selected_ = row >= 0 && row < lines_.size() ? row : -1;
    swapEnabled_ = selected_ >= 0;
}

bool CoDriverSwapModel::swap()
{
    swapEnabled_ = false;
    if (class_.isEmpty() || selected_ < 0 || selected_ >= lines_.size())
        return false;
    const CoDriverLine line = lines_.at(selected_);
    const QString first = line.text.section(u' ', 0, 0);
    const SwapResult r = SwapCoDriverNumbers(event_, class_, first, QString::number(line.itemData));
    chooseClass(class_);
    return r.ok;
}

} // namespace vm::registration
