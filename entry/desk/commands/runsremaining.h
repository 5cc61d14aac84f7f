#pragma once
// The runs-remaining window of multi-course events (each course a test):
// the entrants who still have runs to make on the selected test, refreshed
// every 15 seconds, on Refresh and whenever the desk asks. A car has the
// event's runs per course on each test (2 when the event sets none).
// Also the scan test dialog, which hands a typed member number to the
// desk's barcode intake as a scan.

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vm {

class DbConnection;
struct DeskEvent;

struct RemainingRow {
    QString number, name;
    int remaining = 0;
};

// ShowRunsRemaining's list: entrants in the numeric order of their car
// numbers with fewer runs on `test` than the event allows per course.
// False (and *error) on a database error.
bool ListRunsRemaining(DbConnection &conn, const DeskEvent &ev, int test, std::vector<RemainingRow> *out,
                       QString *error = nullptr);

class DlgShowRunsRemaining : public QDialog {
    Q_OBJECT
public:
    // `test`: the desk's selected test (tbCourseNum), read on every refresh.
    DlgShowRunsRemaining(DbConnection &conn, const DeskEvent &ev, std::function<int()> test,
                         QWidget *parent = nullptr);

    // ShowRunsRemaining.
    void showRunsRemaining();
    QTimer &refreshTimer() { return timer_; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void layoutColumns();

    DbConnection &conn_;
    const DeskEvent &ev_;
    std::function<int()> test_;
    QLabel *lbTestNum_;
    QTableWidget *grid_;
    QTimer timer_;
};

class DlgBarCodeSimulate : public QDialog {
    Q_OBJECT
public:
    // `scan`: the desk's AddBarCodeScan.
    explicit DlgBarCodeSimulate(std::function<void(const QString &)> scan, QWidget *parent = nullptr);

private:
    std::function<void(const QString &)> scan_;
    QLineEdit *tbBarcode_;
};

} // namespace vm
