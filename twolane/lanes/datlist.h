#pragma once
// The test mode's DAT list (lstDatFile): "Load DAT File" reads a plain run
// file back into RaceAmerica finish lines, one row per left and right pair,
// and the rows are replayed into the timer input through the simulated
// input (tbFakeCom and its Send), as the timer would have sent them.
//
// - Load: the open-file dialog only while the path box is empty; the list
//   is emptied, then filled from the file the box names.
// - Double click: with "Send RT Only" a fresh row puts its cars into the
//   car input boxes 0 and 1 (with Enter), waits half a second and sends the
//   start line, marking the row "**"; a marked row sends its finish line and
//   goes. Without it the row goes at once; "Send 3 and 7" first puts the
//   cars in, waits a second, sends the start line and waits 1.5 s; then the
//   finish line is sent.
// - Right button: a second's wait, the cars, another second, the start
//   line; the row stays.
// - F12: every row, in order, written whole to "kas.log" in the data folder.
// The waits are timers, so the window and the timer loop run on meanwhile.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace vm::twolane {

class KasDesk;

class DatListReplay : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit *path = nullptr;        // tbLoadDatFile
        QPushButton *load = nullptr;      // cmdLoadDATFile
        QListWidget *list = nullptr;      // lstDatFile
        QCheckBox *sendRtOnly = nullptr;  // ckSendRTOnly
        QCheckBox *sendStartAndFinish = nullptr; // ckSendRTTime
        QLineEdit *fakeCom = nullptr;     // tbFakeCom
        QPushButton *fakeSend = nullptr;  // cmdFakeCom
    };
    DatListReplay(KasDesk &desk, const Controls &controls, QWidget *window);

    // Load DAT File.
    void loadDatFile();
    // A double click on a row.
    void replayDoubleClick(QListWidgetItem *item);
    // A right-button click on a row.
    void replayRightButton(QListWidgetItem *item);
    // F12: the rows written to kas.log in the data folder; the path, or an
    // empty text (and *error) when it could not be written.
    QString saveConverted(QString *error = nullptr);
    // Where F12 writes.
    static QString convertedPath();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Step {
        int waitMs = 0;
        std::function<void()> run;
    };
    // Runs the steps in turn, each after its wait, pumping the window.
    void runSteps(std::vector<Step> steps);
    void enterCars(const QString &row);
    void send(const QString &line);
    bool inList(QListWidgetItem *item) const;

    KasDesk &desk_;
    Controls c_;
    QWidget *window_;
    // The list's viewport, kept from the start: the filter still sees its
    // events while the list is being destroyed, when the list is no longer
    // one to ask for it.
    QWidget *viewport_ = nullptr;
};

} // namespace vm::twolane
