// Barcode check-in at the administration window.
#include "barcodecheckin.h"

#include "checkin.h"
#include "db/eventsettings.h"
#include "core/codepage.h"
#include "core/numformat.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/classes/classstore.h"
#include "io/serialport.h"
#include "db/stores/driver/drivercolumns.h"

#include <QRegularExpression>
#include <QTimer>

namespace vm::adminops {

QString CleanScanText(const QString &text)
{
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'\r');
    t.remove(u'\n');
    t.remove(u'*');
    t.replace(QStringLiteral("%0"), QStringLiteral("-"));
    t.remove(QChar(u'V'), Qt::CaseSensitive);
    return t;
}

ScanPlan PlanScanLookups(const QString &t)
{
    static const QRegularExpression dashDigit(QStringLiteral("^-[0-9]$"));
    static const QRegularExpression blankDigit(QStringLiteral("^ [0-9]$"));
    ScanPlan p;
    if (t.contains(u'-')) {
        const QString tail = t.mid(t.indexOf(u'-'));
        if (dashDigit.match(tail).hasMatch()) {
            QString a = t;
            p.lookups << a.replace(u'-', u'_');
        }
        QString b = t;
        p.lookups << b.replace(u'_', u'-');
        return p;
    }
    if (!t.contains(u' ')) {
        p.lookups << t;
        return p;
    }
    const QString tail = t.mid(t.indexOf(u' '));
    if (!blankDigit.match(tail).hasMatch()) {
        p.wait = true;
        return p;
    }
    QString c = t;
    p.lookups << c.replace(u' ', u'_');
    return p;
}

BarcodeCheckIn::BarcodeCheckIn(DbConnection &event, const QString &checkInColumn, CheckInHooks hooks,
                               std::function<checkin::CheckInDesk *()> desk)
    : conn_(event),
      column_(checkInColumn.trimmed().isEmpty() ? col::Driver::Dr_CheckIn : checkInColumn.trimmed()),
      hooks_(std::move(hooks)), deskOf_(std::move(desk))
{
}

BarcodeCheckIn::~BarcodeCheckIn() = default;

checkin::CheckInDesk *BarcodeCheckIn::desk()
{
    if (deskOf_)
        return deskOf_();
    if (!ownDesk_) {
        checkin::DeskContext ctx;
        ctx.event = &conn_;
        ctx.checkInColumn = column_;
        ctx.family = GetEventTypeFamily(conn_);
        ctx.readOnly = conn_.readOnly();
        checkin::DeskHooks h;
        h.message = hooks_.message;
        h.checkedIn = [this](const QString &classDes, const QString &number, const QString &first, const QString &last) {
            if (!hooks_.checkedIn)
                return;
            db::DriverRecord r;
            r.classDes = classDes;
            r.number = number;
            r.name = first;
            r.lastName = last;
            hooks_.checkedIn(r);
        };
        ownDesk_ = std::make_unique<checkin::CheckInDesk>(ctx, h);
    }
    return ownDesk_.get();
}

ScanOutcome BarcodeCheckIn::OnScanText(const QByteArray &received)
{
    if (received.isEmpty())
        return ScanOutcome::Empty;
    QString text = fromCp1252(received);
    while (text.startsWith(u' '))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    if (!buffer_.isEmpty() && keptUntil_.hasExpired())
        buffer_.clear();
    const bool joined = !buffer_.isEmpty();
    buffer_ = CleanScanText(buffer_ + text);
    ScanPlan plan = PlanScanLookups(buffer_);
    if (plan.wait && joined) {
        // The kept text joins one scan only: this scan starts afresh.
        buffer_ = CleanScanText(text);
        plan = PlanScanLookups(buffer_);
    }
    if (plan.wait) {
        keptUntil_.setRemainingTime(keptTimeout_);
        return ScanOutcome::Waiting;
    }
    ScanOutcome outcome = ScanOutcome::NoMatch;
    for (const QString &candidate : plan.lookups) {
        if (FindAndCheckIn(candidate, &outcome))
            break;
        if (outcome == ScanOutcome::Failed)
            break;
    }
    buffer_.clear();
    return outcome;
}

bool BarcodeCheckIn::FindAndCheckIn(const QString &text, ScanOutcome *why)
{
    auto result = [&](ScanOutcome o, bool r) {
        if (why)
            *why = o;
        return r;
    };
    error_.clear();
    checkin::CheckInDesk *d = desk();
    if (!d) {
        error_ = QStringLiteral("No event is open.");
        return result(ScanOutcome::Failed, false);
    }
    if (!d->loaded() && !d->load()) {
        error_ = d->lastError();
        return result(ScanOutcome::Failed, false);
    }
    d->setFindText(text);
    if (!d->dlgRegistrationFindClick(checkin::FindMode::Scan) || d->currentRow() < 0)
        return result(ScanOutcome::NoMatch, false);
    if (!d->updateCheckIn(d->currentRow(), checkin::CheckInValue::In)) {
        error_ = d->lastError();
        return result(ScanOutcome::Failed, false);
    }
    return result(ScanOutcome::CheckedIn, true);
}

BarcodeScannerPort::BarcodeScannerPort(SerialPort &port, BarcodeCheckIn &checkIn, int settleMs, QObject *parent)
    : QObject(parent), port_(port), checkIn_(checkIn), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(settleMs);
    connect(timer_, &QTimer::timeout, this, &BarcodeScannerPort::settle);
    connect(&port_, &SerialPort::received, this, [this](const QByteArray &) {
        if (!timer_->isActive())
            timer_->start();
    });
}

void BarcodeScannerPort::settle()
{
    const QByteArray bytes = port_.readAll();
    if (bytes.isEmpty())
        return;
    Q_EMIT scanned(checkIn_.OnScanText(bytes));
}

} // namespace vm::adminops

#include "moc_barcodecheckin.cpp"
