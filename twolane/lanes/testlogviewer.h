#pragma once
// The test mode's log viewer (the example box tbExample): a right click on
// the box asks for the name of a .LOG file and shows its lines in the box;
// an empty answer or a name that matches no file leaves the box as it was.

class QPlainTextEdit;
class QWidget;

namespace vm::twolane {

// Wires the viewer into `box`; the question carries `window`'s title.
void WireLogViewer(QPlainTextEdit *box, QWidget *window);

} // namespace vm::twolane
