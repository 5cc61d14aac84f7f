#pragma once
// The desk's options dialog (dlgOptions): every desk setting shown or carried
// through, checked and applied together on OK. The dialog edits a copy:
// Cancel (or closing the window) leaves the settings exactly as they were.
// The timer type it was opened with is kept unless another type is chosen,
// so a RaceAmerica desk stays RaceAmerica. OK reopens every configured port
// (timer, barcode, tree and display) and writes the profile.

#include "timerlink/desksettings.h"

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vm {

class DbConnection;
class DeskPorts;

// What OK needs of the main window.
class DeskOptionsHooks {
public:
    virtual ~DeskOptionsHooks() = default;
    virtual QColor onlineIndicatorColor() const { return QColor(Qt::gray); } // shOnLine
    virtual void timerIntervalChanged(int) {}  // Timer1's interval
    virtual void showReRunButton(bool) {}      // cmdRRN
    virtual void showDnfTimesChanged(bool) {}  // the event's show-DNF flags
    // Ports closed and opened again with the new settings.
    virtual void reopenPorts(const DeskSettings &settings) = 0;
    // WriteTimerConfig; false when the profile could not be written.
    virtual bool saveProfile(const DeskSettings &settings) = 0;
};

// Closes the four ports and opens each configured one again: the timer
// port, then the barcode, tree and display ports when their setting names
// a port.
void ReopenDeskPorts(DeskPorts &ports, const DeskSettings &settings);

// The tree terminator as the dialog shows it ("<CR>", "<LF>", "<CR><LF>",
// "<LF><CR>", else its own characters) and as it reads it back (the four
// forms in any case; "<2><13>" gives the characters of codes 2 and 13).
QString TreeTerminatorText(const QString &terminator);
QString TreeTerminatorFromText(const QString &text);

class DlgDeskOptions : public QDialog {
    Q_OBJECT
public:
    DlgDeskOptions(DeskSettings &settings, DbConnection &conn, DeskOptionsHooks &hooks, QWidget *parent = nullptr);

    // OK: the first failed check shows its message and returns false with
    // nothing applied; otherwise applies, reopens ports, writes the profile
    // and accepts the dialog.
    bool applyOk();
    // The settings OK would apply (no check), for tests and the OK path.
    DeskSettings collect() const;
    bool showDnfTime() const;

private:
    void load();

    DeskSettings &settings_;
    DbConnection &conn_;
    DeskOptionsHooks &hooks_;
    QRadioButton *opTimerType_[5] = {};
    QMap<QString, QLineEdit *> edits_;
    QMap<QString, QCheckBox *> checks_;
};

} // namespace vm
