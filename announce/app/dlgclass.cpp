#include "dlgclass.h"

#include "announcecontroller.h"

namespace vm::announceapp {

DlgClass::DlgClass(announcer::AnnounceController &controller, QWidget *parent)
    : ClassPicker(
          [&controller](const QString &code) {
              return controller.classPickerEnter(code) == announcer::PickerAction::Close;
          },
          QStringLiteral("%"), parent)
{
    setCode(controller.currentClass());
}

} // namespace vm::announceapp

#include "moc_dlgclass.cpp"
