#pragma once
// The time editors: frmTime2 (one entrant's runs, one list per course) and
// FrmTimeMulti (a Motorkhana entrant's runs over all tests in one list).
// Each is opened with the open event's context and the entrant to edit; the
// window forwards every action to its TimeEditSession, which stores and
// writes the time log.

#include "timeeditsession.h"

#include <QDialog>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace Ui {
class frmTime2;
class FrmTimeMulti;
}

namespace vm {

class TimeEditorBase : public QDialog {
    Q_OBJECT
public:
    ~TimeEditorBase() override;
    TimeEditSession &session() { return session_; }
    // Loads the entrant again (the window reloads on every activation).
    void LoadEntrantRuns();
    // The caption "<class> #<car number>" and the driver line below it.
    void ShowEntrantCaption();

signals:
    // The print buttons: the opener shows its print windows for the class.
    void printEntrantsRequested(const QString &classDes);
    void printResultsRequested(const QString &classDes);
    // Previous or next loaded another entrant of the class: the opener moves
    // its tree selection along.
    void entrantMoved(const QString &classDes, const QString &carNumber);

protected:
    struct Course {
        QGroupBox *frame = nullptr;
        QTableView *grid = nullptr;
        QLineEdit *box = nullptr;
        QLabel *runLabel = nullptr;
        QLabel *instructions = nullptr;
        QPushButton *add = nullptr;
    };
    TimeEditorBase(const TimeEditContext &context, TimeEditSession::Mode mode, QWidget *parent);
    // Called by the form classes once their forms are set up.
    void wire(const std::vector<Course> &courses, QLabel *driver, QPushButton *reverse, QPushButton *forward,
              QPushButton *save, QPushButton *cancel, QPushButton *printEnt, QPushButton *printResults);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;
    QLineEdit *box(int course) const;
    void markTyped() { typed_ = true; }
    // The course whose typing box has the focus: its frame's caption at 12
    // points, the other course's at 8.75 (with two courses).
    void HighlightCourseFrame(int course);

private:
    void rowChanged(int course, int row);
    void editRow(int course);
    void commitBox(int course);
    void insertRun(int course);
    void deleteRun(int course);
    void addRun(int course);
    void saveReturn();
    void cancelReturn();
    void move(int step);
    void refreshMoves();
    bool boxKey(int course, QKeyEvent *key);
    bool moveKey(QKeyEvent *key);

    TimeEditSession session_;
    std::vector<Course> courses_; // index 0 is course 1
    QLabel *driver_ = nullptr;
    QPushButton *reverse_ = nullptr;
    QPushButton *forward_ = nullptr;
    QPushButton *save_ = nullptr;
    bool typed_ = false;
    int lastBox_ = 0;
    int mouseRow_ = -1;
    bool closing_ = false;
    bool moved_ = false;
};

class FrmTime2 : public TimeEditorBase {
    Q_OBJECT
public:
    FrmTime2(const TimeEditContext &context, const QString &classDes, const QString &carNumber,
             QWidget *parent = nullptr);
    ~FrmTime2() override;
    Ui::frmTime2 &ui() { return *ui_; }

private:
    Ui::frmTime2 *ui_;
};

class FrmTimeMulti : public TimeEditorBase {
    Q_OBJECT
public:
    FrmTimeMulti(const TimeEditContext &context, const QString &classDes, const QString &carNumber,
                 QWidget *parent = nullptr);
    ~FrmTimeMulti() override;
    Ui::FrmTimeMulti &ui() { return *ui_; }
    QMenu *penaltyMenu() const { return penaltyMenu_; }

private:
    Ui::FrmTimeMulti *ui_;
    QMenu *penaltyMenu_ = nullptr;
};

} // namespace vm
