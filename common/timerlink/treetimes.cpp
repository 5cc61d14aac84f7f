#include "treetimes.h"

namespace vm {

ChallengePaneView FinishListTreeTimes::carOf(int row) const
{
    return {{}, {}, rows_.finishCell(row, FinishCol::Num), rows_.finishCell(row, FinishCol::Class),
            rows_.finishCell(row, FinishCol::Name)};
}

std::optional<ChallengePaneView> FinishListTreeTimes::takeReactionTime(const ReactionTime &time)
{
    int row = 0;
    for (int r = 1; r <= rows_.finishRowCount(); ++r)
        if (rows_.finishCell(r, FinishCol::RT).trimmed().isEmpty()) {
            row = r;
            break;
        }
    if (row == 0)
        return std::nullopt;
    rows_.setFinishCell(row, FinishCol::RT, time.text);
    if (time.redLight)
        rows_.setFinishCell(row, FinishCol::Penalty, QStringLiteral("RL"));
    rows_.writeBackFinishRow(row);
    const ChallengePaneView car = carOf(row);
    if (time.notStaged)
        rows_.setFinishCell(row, FinishCol::Penalty, QStringLiteral("DNF"));
    return car;
}

std::optional<ChallengePaneView> FinishListTreeTimes::takeSixtyFtTime(const SixtyFtTime &time)
{
    for (int r = 1; r <= rows_.finishRowCount(); ++r) {
        if (!rows_.finishCell(r, FinishCol::SixtyFt).trimmed().isEmpty())
            continue;
        rows_.setFinishCell(r, FinishCol::SixtyFt, time.text);
        rows_.writeBackFinishRow(r);
        const ChallengePaneView car = carOf(r);
        if (rows_.finishCell(r, FinishCol::RT).trimmed().isEmpty())
            rows_.setFinishCell(r, FinishCol::RT, QStringLiteral("---"));
        return car;
    }
    return std::nullopt;
}

} // namespace vm
