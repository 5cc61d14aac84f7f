#pragma once
// The two challenge entry dialogs the timing programs share: "Edit Challenge
// Entry" (form DlgChalEdit: a car or a bye with its dial-in for one ladder
// slot) and "Manual Challenge Entry" (form DlgChalManual: dial-in, time,
// reaction time and cones of both lanes of the running pairing, decided as
// round 1 or 2). The dialogs hold no event: the car look-ups come in as
// hooks and what the operator typed goes back as plain values, which the
// program's ladder stores and decides.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class DlgChalEdit;
class DlgChalManual;
} // namespace Ui

namespace vm {

// What the edit dialog opens with and hands back.
struct ChalEditValues {
    QString carText; // "12STH", "12 STH", "BYE" or empty
    QString dialIn;  // as typed
    QString name, carDesc;
    QString seed;    // the slot, as text
};

struct ChalEditHooks {
    // The driver of a car text (number and class): name and car, empty when
    // not found.
    std::function<void(const QString &carText, QString *name, QString *car)> lookupCar;
    // The dial-in the car holds in any ladder, if any.
    std::function<std::optional<double>(const QString &carText)> dialInOf;
};

class DlgChalEdit : public QDialog {
    Q_OBJECT
public:
    DlgChalEdit(const ChalEditValues &start, ChalEditHooks hooks, QWidget *parent = nullptr);
    ~DlgChalEdit() override;

    // After OK: the car text (upper case), name, dial-in and seed; a bye as
    // "BYE" with the name "BYE" and the dial-in "0".
    ChalEditValues values() const;
    // The slot OK wrote: 1 to 71.
    int slot() const { return slot_; }

    // Enter or Tab in the car box: the driver and, when none is typed yet,
    // the car's dial-in of any ladder.
    void lookUp();
    // cmdOK: closes with the entry; a car without a dial-in, or a seed that
    // is no ladder slot, keeps the dialog open. A car typed since the last
    // look-up is looked up first, so the name handed back is its driver's.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The driver and car of the car box's text into lbName and lbCarDesc.
    void lookUpDriver();

    std::unique_ptr<Ui::DlgChalEdit> ui_;
    ChalEditHooks hooks_;
    QString lookedUp_; // the car text whose driver lbName shows
    int slot_ = 0;
};

// One lane of the manual entry dialog.
struct ChalManualLane {
    QString car, name, carDesc; // shown
    QString dialIn, time, rt, cones;
};

class DlgChalManual : public QDialog {
    Q_OBJECT
public:
    DlgChalManual(const std::array<ChalManualLane, 2> &lanes, QWidget *parent = nullptr);
    ~DlgChalManual() override;

    std::array<ChalManualLane, 2> lanes() const;
    // 2 with "Second Pairing (Round 2)" chosen, otherwise 1.
    int round() const;

private:
    std::unique_ptr<Ui::DlgChalManual> ui_;
};

} // namespace vm
