#pragma once
// "Output Results": which HTML results page to make (full results, index or
// raw time) over which classes, and where to save it. The page is built by
// the caller's `build` (export/htmlresults.h over one read of the event);
// this window only asks, shows progress and saves.

#include "export/htmlresults.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class DlgOutputResults;
}

namespace vm::resultspages {

struct OutputResultsHooks {
    // Builds the page of a report type; `status` repaints the progress label.
    std::function<PageOutcome(int reportType, const ClassFilter &filter, const std::function<void(const QString &)> &status)>
        build;
    // The file to save to; empty when the user cancelled.
    std::function<QString()> askSavePath;
};

class DlgOutputResults : public QDialog {
    Q_OBJECT
public:
    DlgOutputResults(OutputResultsHooks hooks, QWidget *parent = nullptr);
    ~DlgOutputResults() override;
    Ui::DlgOutputResults &ui() { return *ui_; }

    // OKButton_Click: the page built, saved where the user says, the dialog closed.
    void ok();

private:
    void setStatus(const QString &text);
    std::unique_ptr<Ui::DlgOutputResults> ui_;
    OutputResultsHooks hooks_;
};

} // namespace vm::resultspages
