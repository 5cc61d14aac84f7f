#pragma once
// One result pane drawn from its record (engine/panemodel.h): the captions,
// the back colour with the labels' colour, and the cone, off-course and DNF
// controls as the record shows them. The hidden time stamp and undo time are
// kept on labels the operator never sees.

#include "engine/panemodel.h"

#include <QFrame>
#include <QRect>

class QLineEdit;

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

    // The override box (tbCarOverride) shown at a place inside the pane,
    // in twips from the pane's corner, and given the focus; its text kept.
    void showOverrideBox(int leftTwips, int topTwips, int widthTwips);
    // Where the time label stands, in twips inside the pane.
    QRect timeTwips() const;
    QLineEdit *overrideBox() const;

Q_SIGNALS:
    // cmdCone MouseUp: 1 left, 2 right, 4 middle.
    void coneReleased(int pane, int button);
    // cmdOC released over the button: 1 left, 2 right, 4 middle.
    void offCourseReleased(int pane, int button);
    // ckDNF Click by the operator, with the box's new value.
    void dnfClicked(int pane, bool ticked);
    void timeDoubleClicked(int pane);
    // lbCar Click / lbCarNo Click (carNumber), lbCarNo / lbClass DblClick.
    void carLabelClicked(int pane, bool carNumber);
    void carLabelDoubleClicked(int pane, bool carNumber);
    void nameDoubleClicked(int pane);
    // tbCarOverride: Enter or Tab (escape false) or Esc with the box's text.
    void overrideKey(int pane, const QString &text, bool escape);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::ResultsPane> ui_;
    int index_;
    bool storedMarks_ = true;
    bool treeTimes_ = true;
};

} // namespace vm::twolane
