#include "redlight.h"

#include "core/numformat.h"

namespace vm::twolane {

bool MarkRedLightOnPane(PaneModel &panes, int i, const QString &subZeroRT)
{
    const PaneRecord &p = panes.pane(i);
    if (p.name == QStringLiteral("BYE"))
        return false;
    const double rt = PaneFigureValue(p.rt);
    const bool subZero = !subZeroRT.isEmpty() && rt == Val(subZeroRT) / 1000.0;
    if (rt >= 0.5 && !subZero) {
        panes.setRl(i, PaneLightOf(false));
        panes.setRedLightColor(i, PaneColor::kBlack);
        return false;
    }
    panes.setRl(i, PaneLightOf(true));
    panes.ChangeFrameBackColor(i, PaneColor::kRed, PaneColor::kWhite);
    return true;
}

} // namespace vm::twolane
