#include "xlconnect.h"

#include "ui_xlconnect.h"

namespace vm::twolane {

XLConnect::XLConnect(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::XLConnect>())
{
    ui_->setupUi(this);
}

XLConnect::~XLConnect() = default;

} // namespace vm::twolane
