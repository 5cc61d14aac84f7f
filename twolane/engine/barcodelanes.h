#pragma once
// Car entry by barcode and the waiting-car lists of the two lanes: the two
// scanners (0 left, 1 right) read members' cards into their lane's list,
// cars are added to a list by hand (a car entry or a member number) and
// removed with Delete, and a typed car number offers the matching cars
// (FillCarNumberTips).
//
// A scan is whatever a scanner has sent within 250 ms of its first byte
// (no terminator, no fixed length); it is cut to 1024 characters. The
// member number is tried as read and in the variants scanners produce
// ("-" for "_", a blank for either, "V" dropped); a car found is added to
// the end of its scanner's list, unless it is the car that scanner accepted
// last, less than 21 seconds ago. Every scan leaves a trace in the scan log
// (shown in the test mode). Member numbers and car entries reach the
// database as bound values only.

#include "waitingcars.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

class BarcodeLanes : public QObject {
    Q_OBJECT
public:
    BarcodeLanes(DbConnection &conn, std::array<WaitingCarList, 2> &lists, QObject *parent = nullptr);

    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // The class lists of the hand entry's look-up (Map, Bump).
    void setClassLists(const QStringList &map, const QStringList &bump)
    {
        map_ = map;
        bump_ = bump;
    }

    // MSComBarCode OnComm: bytes from a scanner. The first byte of a scan
    // starts its 250 ms; what arrives meanwhile joins it.
    void received(int scanner, const QByteArray &bytes);
    // The scan's 250 ms are over: its bytes are matched (the timer calls
    // it; tests may call it at once).
    void takeScan(int scanner);

    // TryBarCodeVariants: the text of the scan box tried as read and in its
    // variants, for the scanner's list.
    void TryBarCodeVariants(int scanner);
    // AddBarCodeCarToList: true when a member with that number exists
    // (whether or not a row was added).
    bool AddBarCodeCarToList(const QString &memberText, int scanner);

    // gridList DblClick: the answer to "Enter Car/Class" for list `list`.
    enum class HandEntry { Nothing, HideList, Added };
    HandEntry addByHand(int list, const QString &answer);
    // gridList KeyUp with Delete: the selected row removed (an empty list:
    // nothing).
    void removeSelected(int list, int selectedRow);

    // FillCarNumberTips' list: up to ten "number class" items for a box's
    // text (none for an empty one or a failed read).
    QStringList FillCarNumberTips(const QString &text);

    const QString &scanBox() const { return scanBox_; }  // tbBarcodeInput
    const QString &scanLog() const { return scanLog_; }  // barcodeLog

Q_SIGNALS:
    // "MANUAL": the list is to be hidden.
    void listHidden(int list);
    // The scan box or the scan log changed.
    void scanChanged();

private:
    void log(const QString &line) { scanLog_ += line + QStringLiteral("\r\n"); }
    bool tryVariant(const QString &variant, int scanner);

    DbConnection &conn_;
    std::array<WaitingCarList, 2> &lists_;
    std::function<QDateTime()> clock_;
    QStringList map_, bump_;
    std::array<QByteArray, 2> pending_;
    std::array<QTimer, 2> waits_;
    QString scanBox_;
    QString scanLog_;
    // The last accepted scan of each scanner.
    std::array<QString, 2> lastKey_;
    std::array<QDateTime, 2> lastAt_;
};

// Whether a hand entry is a member number: six digits, optionally "-" or
// "_" and one more digit.
bool IsMemberNumberEntry(const QString &answer);

} // namespace vm::twolane
