#pragma once
// VmKas's main window (XLConnect): the two lanes' result panes over the
// headless pane model; the window forwards the operator's actions to the
// engine and draws what its models hold.

#include <QMainWindow>

#include <memory>

namespace Ui
{
class XLConnect;
}

namespace vm::twolane {

class XLConnect : public QMainWindow {
    Q_OBJECT
public:
    explicit XLConnect(QWidget *parent = nullptr);
    ~XLConnect() override;

private:
    std::unique_ptr<Ui::XLConnect> ui_;
};

} // namespace vm::twolane
