#include "barcodescan.h"

#include "finishlisteditor.h"

#include "recording/finishlist.h"
#include "timerlink/desksettings.h"

#include "db/stores/driver/driverstore.h"

#include <QLocale>

namespace vm
{

BarcodeScanner::BarcodeScanner(FinishListEditor &desk, const DeskSettings &settings)
    : desk_(desk)
    , settings_(settings)
{
}

ScanResult BarcodeScanner::addBarCodeScan(QString &scan, QString *buffer)
{
    scan.remove(QStringLiteral("\r\n"));
    scan.remove(u'\r');
    scan.remove(u'\n');
    debug(QLocale::system().toString(now(), QLocale::ShortFormat) + QStringLiteral(" - inpbuff = !") + scan
        + QStringLiteral("!"));
    scan.remove(u'.');
    scan.remove(u'*');
    scan.remove(u'V'); // a lower-case v belongs to the number
    if (scan.trimmed().isEmpty())
        return ScanResult::Blank;
    debug(QStringLiteral("Looking for ZOVA #") + scan);

    QString tries[4];
    tries[0] = scan;
    tries[1] = QString(scan).replace(u'-', u'_');
    tries[2] = QString(tries[1]).replace(u'_', u'-');
    tries[3] = tries[2].contains(u'-') ? tries[2].left(tries[2].indexOf(u'-')) : tries[2];
    std::vector<db::DriverListEntry> found;
    db::DriverStore drivers(desk_.connection());
    for (const QString &t : tries) {
        if (drivers.entrantsOfMember(t, &found) && !found.empty())
            break;
        found.clear();
    }
    ScanResult result = ScanResult::NotFound;
    if (!found.empty()) {
        const QString number = found.front().number.trimmed();
        const QString cls = found.front().classDes.trimmed().toUpper();
        const QString key = number + cls;
        if (buffer)
            *buffer = key;
        const QDateTime moment = now();
        // Whole seconds crossed between the two clock times.
        const qint64 seconds
            = lastAccepted_.isValid() ? moment.toSecsSinceEpoch() - lastAccepted_.toSecsSinceEpoch() : 0;
        if (key != lastKey_ || !lastAccepted_.isValid() || seconds > 20) {
            lastKey_ = key;
            lastAccepted_ = moment;
            int position = desk_.list().dataRowCount() + 1;
            desk_.addCarToFinishListBox(number.toUpper() + u' ' + cls, position);
            QString name, car;
            desk_.driverNameAndCar(number, cls, &name, &car);
            desk_.audit().WriteAuditLine(QStringLiteral("BAR CODE - Add Car, ") + number + u' ' + cls
                + QStringLiteral(", ") + name + u' ' + car);
            if (settings_.barCodeScanBeep && beep_)
                beep_();
            result = ScanResult::Accepted;
        } else {
            result = ScanResult::Repeat;
        }
    }
    if (buffer)
        buffer->clear();
    return result;
}

} // namespace vm
