#pragma once
// The red-light mark of a result pane, decided from its reaction time.

#include "panemodel.h"

#include <QString>

namespace vm::twolane {

// Below 0.5 s (0.5 itself is no red light), or the RaceAmerica sub-zero
// code (thousandths, empty for none): "YES" in the red-light colours; else
// "NO" with black text. A bye pane keeps its mark. True when the pane
// red-lit.
bool MarkRedLightOnPane(PaneModel &panes, int pane, const QString &subZeroRT);

} // namespace vm::twolane
