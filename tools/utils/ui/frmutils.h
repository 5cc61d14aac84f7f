#pragma once
// VmUtils's window: the form (frmutils.ui) over eventutils. The event is
// typed or chosen; the target box offers the default backup or export name
// for it. Each command's outcome goes to the status list; the compaction's
// questions are asked with message boxes (`ask` and `message` can be
// replaced, as the tests do).

#include "eventutils.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class frmUtils;
}

namespace vm::utilsapp {

class FrmUtils : public QWidget {
    Q_OBJECT
public:
    explicit FrmUtils(QWidget *parent = nullptr);
    ~FrmUtils() override;

    adminops::CompactHooks &hooks() { return hooks_; }

private:
    void browse();
    void compact();
    void backup();
    void exportEvent();
    void report(const tools::UtilsResult &r);

    std::unique_ptr<Ui::frmUtils> ui_;
    adminops::CompactHooks hooks_;
};

} // namespace vm::utilsapp
