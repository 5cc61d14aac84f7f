#pragma once
// Barcode check-in at the administration window: text from the scanner's
// serial port is cleaned and handed to the check-in desk, which finds the
// entrant's row (by member number, or by last name) and checks it in — the
// check-in column of its Driver row set to "R" and an Announce row "Update"
// added, together in one unit of work, then the row ticked. A desk that is
// not loaded is loaded, without a window, for the scan.
//
// Guarantees:
// - Scanner text is data: it only ever reaches the database as a bound
//   value, and the check-in column (a setting) must be a text column of
//   Driver, else nothing is written.
// - A member number (a number, or letters followed by digits as generated
//   member numbers are) checks in only the entrant whose member number is
//   exactly that text, never one that merely contains it.
// - The hooks hear of a check-in only after it was stored; a refused write
//   (a read-only event) is reported as Failed.
// - A code that matches nobody writes nothing. A scan that ends in a blank
//   not followed by one digit is kept and joined to the next scan's text,
//   once: when the joined text would be kept again, the kept text is dropped
//   and the new scan is taken alone; kept text older than the time-out
//   (kKeptScanTimeout) is dropped before the next scan. One odd scan never
//   holds up the scans after it.
// - The port waits 500 ms after the first byte of a scan before reading it
//   whole, on a timer: the window thread never sleeps.

#include "checkindesk.h"
#include "db/stores/driver/driverstore.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace vm {
class DbConnection;
class SerialPort;
}

namespace vm::adminops {

// Step 4 of a scan: CR LF pairs, then CR, then LF removed; "*" removed;
// "%0" becomes "-"; upper-case "V" removed (all case-sensitive).
QString CleanScanText(const QString &text);

// The texts a scan is looked up as, in order (a later one only when the one
// before found nobody); empty with `wait` set when the text is kept for the
// next scan.
struct ScanPlan {
    QStringList lookups;
    bool wait = false;
};
ScanPlan PlanScanLookups(const QString &cleaned);

struct CheckInHooks {
    // Messages with an OK button ("<first> <last> does not have an index
    // class assigned, please update").
    std::function<void(const QString &)> message;
    // An entrant was checked in (the check-in window ticks its row).
    std::function<void(const db::DriverRecord &)> checkedIn;
};

enum class ScanOutcome { Empty, CheckedIn, NoMatch, Waiting, Failed };

// How long text kept from one scan waits for the next.
inline constexpr std::chrono::milliseconds kKeptScanTimeout{2000};

class BarcodeCheckIn {
public:
    // checkInColumn: the setting RegistrationCheckin ("Dr_CheckIn" when empty).
    // desk: the program's check-in desk, which the scans drive (the hooks'
    // checkedIn is then the desk's business); without one the check-in keeps
    // a desk of its own over `event`, in the standard layout.
    BarcodeCheckIn(DbConnection &event, const QString &checkInColumn, CheckInHooks hooks,
                   std::function<checkin::CheckInDesk *()> desk = {});
    ~BarcodeCheckIn();

    // One read of the port (steps 3 to 8): the bytes, trimmed of blanks,
    // are appended to the scan buffer (text kept from the scan before, unless
    // it timed out), cleaned and looked up; see the guarantees above.
    ScanOutcome OnScanText(const QByteArray &received);

    // How long kept text waits for the next scan (kKeptScanTimeout).
    void setKeptTextTimeout(std::chrono::milliseconds timeout) { keptTimeout_ = timeout; }

    // The desk's find (as a scan) and UpdateCheckIn "R" for one text: "%O"
    // becomes "-"; a member number must equal the entrant's exactly, any
    // other text is looked for in the last names. False when nobody matched
    // or the check-in could not be stored.
    bool FindAndCheckIn(const QString &text, ScanOutcome *why = nullptr);

    const QString &buffer() const { return buffer_; }
    const QString &lastError() const { return error_; }

private:
    checkin::CheckInDesk *desk();

    DbConnection &conn_;
    QString column_;
    CheckInHooks hooks_;
    std::function<checkin::CheckInDesk *()> deskOf_;
    std::unique_ptr<checkin::CheckInDesk> ownDesk_;
    QString buffer_; // tbFindBarcode
    QDeadlineTimer keptUntil_;
    std::chrono::milliseconds keptTimeout_ = kKeptScanTimeout;
    QString error_;
};

// The scanner port (MSComBarCode): after the first bytes of a scan it waits
// settleMs and then hands everything received to the check-in.
class BarcodeScannerPort : public QObject {
    Q_OBJECT
public:
    BarcodeScannerPort(SerialPort &port, BarcodeCheckIn &checkIn, int settleMs = 500, QObject *parent = nullptr);

Q_SIGNALS:
    void scanned(vm::adminops::ScanOutcome outcome);

private:
    void settle();
    SerialPort &port_;
    BarcodeCheckIn &checkIn_;
    QTimer *timer_;
};

} // namespace vm::adminops
