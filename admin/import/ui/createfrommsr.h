#pragma once
// The "Create Event  From On Line Source" window: the operator signs in to
// the registration service, fetches the organisation's calendar, picks an
// event, a segment and the event type, and creates the event with its
// entrants (admin/import's MsrEventCreation does the run).

#include "import/msrclient.h"
#include "import/msrmapping.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class CreateFromMSR;
}

namespace vm {
class DbConnection;
}

namespace vm::import {

class MsrEventCreation;

// The account as the window keeps it between uses: both values in the
// suite's owner-only secrets file, never in a profile, a log or a URL.
MsrAccount LoadMsrAccount();
bool SaveMsrCredentials(const QString &user, const QString &password, QString *error = nullptr);

class CreateFromMSR : public QDialog {
    Q_OBJECT
public:
    // Reads MSRApi.dll beside the programs; without it (or with an empty
    // one) the reason was shown and ready() is false.
    CreateFromMSR(const MsrSettings &settings, const QString &edition, QWidget *parent = nullptr);
    ~CreateFromMSR() override;
    Ui::CreateFromMSR &ui() { return *ui_; }
    bool ready() const { return ready_; }

    // What the run asks of the main window.
    std::function<void()> closeEvent;
    std::function<DbConnection *(const QString &path, int eventType, const QString &baseFile, bool create)> openEvent;
    std::function<void(const QString &path)> reopened;
    QString eventFolder; // where the event file is made
    bool keepFiles = false;

    void fetchCalendar();
    void selectEvent(int row);
    void createEvent();
    // Writes the driver grid to "MSRfg.txt" in the data folder.
    void dumpDrivers();

signals:
    void runFinished(bool created);

private:
    void LogMsrStatus(const QString &text, bool stamped);
    // A request under way: the status line, the time-out and the progress.
    void showContacting();

    Ui::CreateFromMSR *ui_;
    QString edition_;
    bool ready_ = false;
    MsrApiFile api_;
    std::unique_ptr<MsrClient> client_;
    std::unique_ptr<MsrEventCreation> run_;
    QStringList segmentIds_;
};

} // namespace vm::import
