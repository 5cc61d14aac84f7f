#pragma once
// The announcer's class picker: the shared picker "Enter Class to Display"
// (widgets/classpicker.h), starting with the class shown; Enter hands the
// code to the controller, which shows the class (or an index view) or
// refuses it with a beep and an empty code.

#include "widgets/classpicker.h"

namespace vm::announcer {
class AnnounceController;
}

namespace vm::announceapp {

class DlgClass : public ClassPicker {
    Q_OBJECT
public:
    DlgClass(announcer::AnnounceController &controller, QWidget *parent = nullptr);
};

} // namespace vm::announceapp
