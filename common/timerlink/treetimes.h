#pragma once
// The start tree's times on the finish list: a reaction time goes to the
// first row that has none (a red light makes the row's penalty "RL", a car
// that was not staged "DNF"), a 60-ft time to the first row that has none
// (its reaction time, when still empty, becomes "---"). The row is written
// back to the finish table and its run re-stored through the finish rows'
// owner.

#include "deskhooks.h"

namespace vm {

class FinishListTreeTimes : public TreeTimeIntake {
public:
    explicit FinishListTreeTimes(DeskWindowHooks &rows) : rows_(rows) {}

    std::optional<ChallengePaneView> takeReactionTime(const ReactionTime &time) override;
    std::optional<ChallengePaneView> takeSixtyFtTime(const SixtyFtTime &time) override;

private:
    ChallengePaneView carOf(int row) const;

    DeskWindowHooks &rows_;
};

} // namespace vm
