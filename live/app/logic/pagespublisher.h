#pragma once
// The live program's publisher over the live page writers: a record's class
// is rebuilt from the event database (PublishClassResults), written into the
// data folder's web/ and queued on the program's upload queue; the second
// lane of a two-lane pair refreshes the run ticker only. Every step is a
// status line; a failure is a status line too and never stops the intake.

#include "livepublisher.h"
#include "publishresults.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vm {
class DbConnection;
class UploadQueue;
}

namespace vm::live {

struct LiveEventValues;
struct LivePublishSettings;
using LiveIntakeSettings = LivePublishSettings;

// The page writers' settings from the event values and the program's
// settings (the family is the page layout).
LiveSettings PageSettingsOf(const LiveEventValues &event, const LiveIntakeSettings &settings);

class PagesPublisher : public LivePublisher, public StatusSink {
public:
    PagesPublisher(DbConnection &conn, LiveSettings settings, const QString &dataFolder, UploadQueue *queue);
    ~PagesPublisher() override;

    void setStatus(std::function<void(const QString &)> status) { status_ = std::move(status); }
    LiveSettings &settings() { return settings_; }

    void publishClass(const RunNotice &record, const QString &mode) override;
    void publishBracket(const QString &type, int mode) override;
    void writeRunTicker(const RunNotice &record) override;
    void writeTimeslip(const QString &number, const QString &classDes, const QString &memberId) override;
    void setDayTwo(bool on) override { settings_.dayOneOnly = !on; }

    // The client deny list of the "TABLE" class pages: the list fetched
    // through `download` (name, remote folder) and the plain page of every
    // class named in Driver written and queued.
    void prepareDenyList(const std::function<void(const QString &, const QString &)> &download);

    void AddStatusLine(const QString &text) override;
    void ShowMessage(const QString &text) override;

private:
    PublishTarget target();
    // "Done" for the publish just made: at once when nothing waits to be
    // sent, else once the queue has sent everything (never while the site
    // cannot be reached; the queue's failures are status lines of their own).
    void doneWhenSent();

    DbConnection &conn_;
    LiveSettings settings_;
    QString dataFolder_, webFolder_, timeslipFolder_;
    UploadQueue *queue_;
    std::function<void(const QString &)> status_;
    std::unique_ptr<QObject> queueWatch_; // receives the queue's reports on this thread
    bool doneDue_ = false;
};

} // namespace vm::live
