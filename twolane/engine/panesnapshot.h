#pragma once
// The pane snapshot: panes 0 to LastPaneIndex copied into table KasScreen
// after every change (cars started as well as finishes), so that a desk
// started again on the same event (after a crash or a kill as much as after
// an orderly end) shows its panes as they were, with the cars on course
// still on course, their clocks running, and takes their finishes. The
// rewrite is one unit of work: a reader, or a start after a kill in the
// middle of it, meets the old snapshot or the new one, never a part.

#include "panemodel.h"

#include "db/stores/twolane/kasscreenstore.h"
#include "timerlink/deskhooks.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

// A pane as its snapshot row, and back (the cars on course aside).
db::PaneSnapshotRow SnapshotRowOf(int n, const PaneRecord &pane);
// The row's captions, DNF mark and back colour onto the pane; its cone
// button and DNF box shown and enabled, its off-course button hidden.
void RestorePaneFrom(const db::PaneSnapshotRow &row, PaneRecord &pane);

// WriteKasScreen: the rows of panes 0 to LastPaneIndex replace the table's,
// with the cars on course. A drop-file line acted on (`drop` not null) is
// noted as handed over in the same unit of work (handovermarks.h), so a
// desk started again after a kill knows its cars are on course by that line.
bool WriteKasScreen(DbConnection &conn, const PaneModel &panes, const CarsOnCourse &onCourse = {},
                    QString *error = nullptr, const DropLineKey &drop = {});
// The same rows written inside the caller's transaction (a finish's store:
// its cars off course with their runs, never one without the other).
bool ReplaceKasScreen(DbConnection &conn, const PaneModel &panes, const CarsOnCourse &onCourse, QString *error);
// The note of a drop-file line handed over: its file's lines up to it.
bool NoteDropLine(DbConnection &conn, const DropLineKey &drop, QString *error);
// Reset All's part: the table emptied.
bool ClearKasScreen(DbConnection &conn, QString *error = nullptr);
// The start-up's restore: each row whose name is not blank goes back to the
// pane its PS_Index names (0 to LastPaneIndex); other panes are left as they
// are. *onCourse (when given) gets the cars on course, each pane's clock
// running on from its car's start.
bool RestorePanes(DbConnection &conn, PaneModel &panes, QString *error = nullptr, CarsOnCourse *onCourse = nullptr);

} // namespace vm::twolane
