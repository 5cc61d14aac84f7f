#pragma once
// The challenge windows of VmAdmin. Each is opened with the open event's
// connection; the window forwards every action to its controller
// (admin/challenges) and draws it.

#include "challenges/bonuslist.h"
#include "challenges/quickregistration.h"
#include "challenges/shootoutpanel.h"
#include "challenges/tourchallenge.h"

#include <QDialog>

#include <functional>

namespace Ui {
class dlgQuickReg;
class DlgBonusChallenge;
class dlgTourChallenge;
class dlgTourChalList;
class dlgOzmShootOut;
}

namespace vm::challenges {

// "Quick Registration" (dlgQuickReg). OK copies the listed entrants and
// closes; `shown` is called for each copied entrant (the main window's
// tree).
class DlgQuickReg : public QDialog {
    Q_OBJECT
public:
    DlgQuickReg(DbConnection &target, std::function<void(const CopiedEntrant &)> shown, QWidget *parent = nullptr);
    ~DlgQuickReg() override;
    Ui::dlgQuickReg &ui() { return *ui_; }
    QuickRegistration &model() { return model_; }
    // The file pick's dialog; tests answer it.
    std::function<QString(QWidget *)> pickFile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool typed(QKeyEvent *event);
    void draw();
    void selectCurrent();

    Ui::dlgQuickReg *ui_;
    QuickRegistration model_;
    std::function<void(const CopiedEntrant &)> shown_;
};

// How the challenge windows open a window of their own modally (tests
// replace it to drive the window and close it). True when accepted.
using ChallengeModalRunner = std::function<bool(QDialog &)>;
ChallengeModalRunner &challengeModalRunner();

// The bonus challenge list, or in a match series the random pick list
// (DlgBonusChallenge). Add asks "Enter Car and Class" through `askCar`.
class DlgBonusChallenge : public QDialog {
    Q_OBJECT
public:
    explicit DlgBonusChallenge(DbConnection &conn, QWidget *parent = nullptr);
    ~DlgBonusChallenge() override;
    Ui::DlgBonusChallenge &ui() { return *ui_; }
    BonusList &model() { return model_; }
    std::function<QString(QWidget *)> askCar;

private:
    void draw();
    Ui::DlgBonusChallenge *ui_;
    BonusList model_;
};

// The tour challenge list (dlgTourChalList) over the lists of a TourChallenge.
class DlgTourChalList : public QDialog {
    Q_OBJECT
public:
    explicit DlgTourChalList(TourChallenge &model, QWidget *parent = nullptr);
    ~DlgTourChalList() override;
    Ui::dlgTourChalList &ui() { return *ui_; }

private:
    void draw();
    void showStatus();
    Ui::dlgTourChalList *ui_;
    TourChallenge &model_;
    bool drawing_ = false;
};

// The tour challenge window (dlgTourChallenge): OK fills the lists and shows
// the list window.
class DlgTourChallenge : public QDialog {
    Q_OBJECT
public:
    DlgTourChallenge(DbConnection &conn, const QString &winnersListPath, QWidget *parent = nullptr);
    ~DlgTourChallenge() override;
    Ui::dlgTourChallenge &ui() { return *ui_; }
    TourChallenge &model() { return model_; }

private:
    void ok();
    Ui::dlgTourChallenge *ui_;
    TourChallenge model_;
};

// The shootout control panel (dlgOzmShootOut). `openPickList` opens the
// random pick list; `eventName` names the open event for the audit list.
class DlgOzmShootOut : public QDialog {
    Q_OBJECT
public:
    DlgOzmShootOut(DbConnection &conn, PairingTables pairings, QString eventName, std::function<void()> openPickList,
                   QWidget *parent = nullptr);
    ~DlgOzmShootOut() override;
    Ui::dlgOzmShootOut &ui() { return *ui_; }
    ShootoutPanel &model() { return model_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void draw();
    void toggleOverride(int compType);
    Ui::dlgOzmShootOut *ui_;
    ShootoutPanel model_;
    QString eventName_;
    std::function<void()> openPickList_;
    bool drawing_ = false;
};

} // namespace vm::challenges
