#pragma once
// A barcode scan at the timing desk (AddBarCodeScan): the scanned member
// number is cleaned, looked up in Driver (also with "-" and "_" exchanged,
// and cut at its first "-"), and the car joins the end of the finish list.
// A scanner often repeats itself, so the car accepted last is ignored for 20
// seconds.

#include <QDateTime>
#include <QString>
#include <functional>

namespace vm
{

class FinishListEditor;
struct DeskSettings;

enum class ScanResult {
    Blank, // nothing left after cleaning
    NotFound, // no entrant has that member number
    Repeat, // the car accepted last, within 20 seconds: ignored
    Accepted,
};

class BarcodeScanner
{
public:
    BarcodeScanner(FinishListEditor &desk, const DeskSettings &settings);

    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // Where the debug lines go (AppendDebugText) and the system beep.
    void setDebugSink(std::function<void(const QString &)> sink) { debug_ = std::move(sink); }
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

    // AddBarCodeScan. `scan` gets the cleaned text. `buffer` is the hidden
    // box tbBarcodeInput: it holds the scan key while the scan works and is
    // emptied afterwards (not for a blank scan).
    ScanResult addBarCodeScan(QString &scan, QString *buffer = nullptr);

    const QString &lastKey() const { return lastKey_; }

private:
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void debug(const QString &line) const
    {
        if (debug_)
            debug_(line);
    }

    FinishListEditor &desk_;
    const DeskSettings &settings_;
    std::function<QDateTime()> clock_;
    std::function<void(const QString &)> debug_;
    std::function<void()> beep_;
    QString lastKey_;
    QDateTime lastAccepted_;
};

} // namespace vm
