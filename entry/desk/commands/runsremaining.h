#pragma once
// The runs-remaining window of multi-course events (each course a test):
// the entrants who still have runs to make on the selected test, refreshed
// every 15 seconds, on Refresh and whenever the desk asks. A car has the
// event's runs per course on each test (2 when the event sets none).
// Also the scan test dialog, which hands a typed member number to the
// desk's barcode intake as a scan. The list itself is the desk logic's
// (deskcore/remainingruns.h).

#include "deskcore/remainingruns.h"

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
