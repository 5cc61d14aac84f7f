#pragma once
// VmLive's options window "Options": the publishing settings, the pending
// Announce rows and the three web-site commands. A thin window over
// LoadOptionsForm / ApplyOptionsForm, PendingUpdates and SiteCommands of the
// live core: OK (and Update ALL) copy the controls into the settings, save
// the settings file and hand the new site to the transport; Cancel and the
// close box store nothing. Rarely used controls stay hidden until the
// gestures reveal them: right click on the logo shows the upload method,
// Shift + right click on the logo widens the window to the pending updates,
// Shift + right click on the status line widens it to the right-hand column.

#include "livesettings.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class dlgOptions;
}

namespace vm {
class DbConnection;
class SettingsProfile;
}

namespace vm::live {

class LiveTransport;
class SiteCommands;
struct OptionsForm;

// What the window works on; every pointer but settings may be null (no event
// open, no site commands yet).
struct LiveOptionsContext {
    LivePublishSettings *settings = nullptr;
    SettingsProfile *profile = nullptr;  // the settings file
    LiveTransport *transport = nullptr;  // takes the saved site
    SiteCommands *site = nullptr;        // the three web-site commands
    DbConnection *conn = nullptr;        // the event's connection
    bool twoLaneFamily = false;          // event-type family 1
    bool markingMode = false;            // UseProcessedCol and AN_Processed, as found at start-up
    QString watchFolderCaption;          // the main window's label of the watched folder
    QColor onLineColour;                 // the main window's on-line indicator
    std::function<void()> stopReraTimer; // the main window's dormant timer
};

class LiveOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit LiveOptionsDialog(LiveOptionsContext context, QWidget *parent = nullptr);
    ~LiveOptionsDialog() override;

    // Copies the controls into the settings, saves them and hands the site
    // to the transport (SaveOptions).
    void saveOptions();
    // The controls as the form model.
    OptionsForm form() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ok();
    void refreshAnnounce();
    void clearPicked();
    void clearAnnounce();
    void widenTo(int twips);

    std::unique_ptr<Ui::dlgOptions> ui_;
    LiveOptionsContext ctx_;
};

} // namespace vm::live
