#pragma once
// Running-instance markers. A running program holds the file
// VmMon/<address>-<computer>-<program> in the data folder open and locked;
// another program asks it to end by creating the same name followed by
// "-sdn". The address is the machine's first non-loopback IPv4 address in
// ascending order ("" when it has none, so the name then begins with "-").
//
// The lock is an exclusive flock(): a second instance of the same program on
// the same machine cannot take it. A shutdown request is honoured only when
// its file is a regular file of the user the program runs as; a request left
// by any other user is ignored and left in place.
//
// Nothing here changes a permission or follows a link: the marker is held
// only when the name gives a regular file of this user with one name, and
// names are removed, never written through. Anything else at the marker's
// name (a link, a pipe, an empty folder, another user's file, a file with a
// second name) is not a running instance: CreateInstanceMarker removes the
// name (never what a link leads to) and makes its marker anew.

#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

namespace vm
{

// The marker folder: <data folder>/VmMon.
QString MarkerFolder();

// The machine's IPv4 addresses, dotted, sorted ascending by value.
QStringList LocalIpAddresses();

// The machine's computer name; "" when it cannot be read.
QString ComputerName();

// The marker name from the sorted address list, the computer name and the
// program name: the first address other than a loopback one, "-", computer,
// "-", program.
QString BuildMarkerName(const QStringList &sortedAddresses, const QString &computer, const QString &program);

// Creates the marker folder when missing, builds the marker name, deletes a
// pending shutdown request of that name, opens and locks the marker file and
// keeps it open (replacing a name that is not a marker, see above). False on
// any failure (a second instance included).
bool CreateInstanceMarker(const QString &programName);

// Closes the marker file and deletes its name while it still leads to the
// file held; errors are ignored.
void RemoveInstanceMarker();

// The marker name of this program; "" until CreateInstanceMarker ran.
QString InstanceMarkerName();

// The shutdown-request file of this program: marker folder, marker name, "-sdn".
QString ShutdownRequestPath();

// The shutdown watch of a main window. On each tick of its timer: when the
// request file exists and belongs to this user, it deletes the request and
// the marker, emits shuttingDown("Shutting\r\nDown..."), waits the notice
// time (5 s), removes the marker again and emits endProgram(); then, unless
// told otherwise, it quits the application.
class ShutdownWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownWatcher(QObject *parent = nullptr);

    void start(int intervalMs = 1000);
    void stop();
    // One tick; true when a request was accepted.
    bool checkOnce();

    void setNoticeDelay(int ms) { noticeDelayMs_ = ms; }
    void setQuitApplication(bool on) { quitApplication_ = on; }
    // The owner a request must have (default: the user the program runs as).
    void setExpectedOwner(uint uid) { expectedOwner_ = uid; }

Q_SIGNALS:
    void shuttingDown(const QString &notice);
    void endProgram();

private:
    void finish();

    QTimer *timer_;
    int noticeDelayMs_ = 5000;
    bool quitApplication_ = true;
    bool ending_ = false;
    uint expectedOwner_;
};

} // namespace vm
