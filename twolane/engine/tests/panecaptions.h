#pragma once
// A pane's run figures compared with, and printed as, the captions they
// show: the tests state what a pane shows as its labels' texts.
#include "engine/panetime.h"

#include <QString>

#include <ostream>

namespace vm::twolane {

inline bool operator==(const PaneClock &clock, const QString &caption) { return PaneClockCaption(clock) == caption; }
inline bool operator==(const PaneFigure &figure, const QString &caption) { return PaneFigureCaption(figure) == caption; }
inline bool operator==(const PaneLight &light, const QString &caption) { return PaneLightCaption(light) == caption; }

inline void PrintTo(const PaneClock &clock, std::ostream *os) { *os << '"' << PaneClockCaption(clock).toStdString() << '"'; }
inline void PrintTo(const PaneFigure &figure, std::ostream *os)
{
    *os << '"' << PaneFigureCaption(figure).toStdString() << '"';
}
inline void PrintTo(const PaneLight &light, std::ostream *os) { *os << '"' << PaneLightCaption(light).toStdString() << '"'; }

} // namespace vm::twolane
