#pragma once
// One result pane drawn from its record (engine/panemodel.h): the captions,
// the back colour with the labels' colour, and the cone, off-course and DNF
// controls as the record shows them. The hidden time stamp and undo time are
// kept on labels the operator never sees.

#include "engine/panemodel.h"

#include <QFrame>

#include <memory>

namespace Ui
{
class ResultsPane;
}

namespace vm::twolane {

class ResultsPane : public QFrame {
    Q_OBJECT
public:
    explicit ResultsPane(int index, QWidget *parent = nullptr);
    ~ResultsPane() override;

    void draw(const PaneRecord &pane);
    // Labels the desk never uses: without database updates the cone count,
    // stored-run mark and DNF box of the panes that take finishes; without
    // tree times (RaceBox) the RT and 60-ft labels.
    void setUnused(bool hideStoredMarks, bool hideTreeTimes);
    int index() const { return index_; }

private:
    std::unique_ptr<Ui::ResultsPane> ui_;
    int index_;
    bool storedMarks_ = true;
    bool treeTimes_ = true;
};

} // namespace vm::twolane
