#include "barcodelanes.h"

#include "carlookup.h"
#include "panelookups.h"

#include "core/codepage.h"
#include "db/stores/driver/driverstore.h"
#include "recording/carentry.h"
#include "recording/runrow.h"

#include <QRegularExpression>

namespace vm::twolane {

namespace {

constexpr int kScanWaitMs = 250;
constexpr qsizetype kScanBuffer = 1024;

QString withoutLineEnds(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

// The rest of the text from its first `mark`: exactly the mark and one digit.
bool markAndOneDigit(const QString &text, QChar mark)
{
    const QString rest = text.mid(text.indexOf(mark));
    return rest.size() == 2 && rest.at(1).isDigit() && rest.at(1).unicode() < 128;
}

} // namespace

bool IsMemberNumberEntry(const QString &answer)
{
    static const QRegularExpression member(QStringLiteral("^[0-9]{6}([-_][0-9])?$"));
    return member.match(answer).hasMatch();
}

BarcodeLanes::BarcodeLanes(DbConnection &conn, std::array<WaitingCarList, 2> &lists, QObject *parent)
    : QObject(parent), conn_(conn), lists_(lists), clock_([] { return QDateTime::currentDateTime(); })
{
    for (int s = 0; s < 2; ++s) {
        waits_[size_t(s)].setSingleShot(true);
        waits_[size_t(s)].setTimerType(Qt::PreciseTimer);
        waits_[size_t(s)].setInterval(kScanWaitMs);
        connect(&waits_[size_t(s)], &QTimer::timeout, this, [this, s] { takeScan(s); });
    }
}

void BarcodeLanes::received(int scanner, const QByteArray &bytes)
{
    if (scanner < 0 || scanner > 1 || bytes.isEmpty())
        return;
    pending_[size_t(scanner)] += bytes;
    if (!waits_[size_t(scanner)].isActive())
        waits_[size_t(scanner)].start();
}

void BarcodeLanes::takeScan(int scanner)
{
    if (scanner < 0 || scanner > 1)
        return;
    waits_[size_t(scanner)].stop();
    const QByteArray bytes = std::exchange(pending_[size_t(scanner)], QByteArray());
    if (bytes.isEmpty())
        return;
    log(QString(58, u'-'));
    log(QStringLiteral("BufferCount = ") + QString::number(bytes.size()));
    log(QStringLiteral("BufferSize = ") + QString::number(kScanBuffer));
    log(QStringLiteral("InputLen = 0"));
    const QString scan = fromCp1252(bytes).trimmed().left(kScanBuffer);
    log(QStringLiteral("recBuff = !") + scan.leftJustified(kScanBuffer, u' ') + u'!');
    scanBox_ = withoutLineEnds((scanBox_ + scan.trimmed()).trimmed());
    log(QStringLiteral("CTS BarcodeScan = [") + scanBox_ + u']');
    TryBarCodeVariants(scanner);
    Q_EMIT scanChanged();
}

bool BarcodeLanes::tryVariant(const QString &variant, int scanner)
{
    scanBox_ = variant;
    return AddBarCodeCarToList(variant, scanner);
}

void BarcodeLanes::TryBarCodeVariants(int scanner)
{
    const QString t = scanBox_;
    auto dropV = [](QString s) { return s.remove(u'V'); };
    if (t.contains(u'-')) {
        bool found = false;
        if (markAndOneDigit(t, u'-'))
            found = tryVariant(t, scanner);
        if (!found) {
            scanBox_ = t;
            found = tryVariant(dropV(QString(t).replace(u'-', u'_')), scanner);
        }
        if (!found) {
            scanBox_ = t;
            tryVariant(dropV(QString(t).replace(u'-', u' ').replace(u'_', u' ')), scanner);
        }
    } else if (t.contains(u'_')) {
        if (!tryVariant(t, scanner)) {
            scanBox_ = t;
            tryVariant(dropV(QString(t).replace(u'_', u'-')), scanner);
        }
    } else if (t.contains(u' ')) {
        if (markAndOneDigit(t, u' '))
            tryVariant(t, scanner);
    } else {
        tryVariant(t, scanner);
    }
}

bool BarcodeLanes::AddBarCodeCarToList(const QString &memberText, int scanner)
{
    QString member = withoutLineEnds(memberText);
    member.remove(u'.');
    member.remove(u'*');
    member.remove(u'V');
    if (member.trimmed().isEmpty())
        return false; // the scan box keeps its text
    QString error;
    const std::optional<db::DriverRecord> found = db::DriverStore(conn_).withMember(member, &error);
    if (!found) {
        if (!error.isEmpty())
            log(QStringLiteral("Cannot look the member number up: ") + error);
        scanBox_.clear();
        return false;
    }
    const QString key = found->number.trimmed() + u' ' + found->classDes.trimmed().toUpper();
    scanBox_ = key;
    const QDateTime now = clock_();
    const size_t s = size_t(scanner);
    const bool repeat = key == lastKey_[s] && lastAt_[s].isValid() && lastAt_[s].secsTo(now) <= 20;
    if (!repeat) {
        lastKey_[s] = key;
        lastAt_[s] = now;
        QString number, classDes;
        SplitCarNumberClass(key, &number, &classDes);
        const NameAndCar nc = GetNameAndCar(conn_, key, number, classDes);
        lists_[s].add({key, nc.name, nc.car});
    }
    scanBox_.clear();
    return true;
}

BarcodeLanes::HandEntry BarcodeLanes::addByHand(int list, const QString &typed)
{
    if (list < 0 || list > 1 || typed.isEmpty())
        return HandEntry::Nothing;
    if (typed == QLatin1String("MANUAL")) {
        Q_EMIT listHidden(list);
        return HandEntry::HideList;
    }
    QString answer = typed;
    if (IsMemberNumberEntry(answer)) {
        const std::optional<db::DriverRecord> found = db::DriverStore(conn_).withMember(answer);
        if (!found)
            return HandEntry::Nothing;
        answer = found->number.trimmed() + found->classDes.trimmed().toUpper();
    }
    QString number, classDes;
    SplitCarNumberClass(answer, &number, &classDes);
    DriverLookup car;
    car.key = answer;
    if (!LookupDriverByNumberClass(conn_, map_, bump_, number, classDes, &car))
        return HandEntry::Nothing; // the read failed: nothing added
    lists_[size_t(list)].add({car.key.toUpper(), car.name, car.car});
    return HandEntry::Added;
}

void BarcodeLanes::removeSelected(int list, int selectedRow)
{
    if (list < 0 || list > 1)
        return;
    WaitingCarList &l = lists_[size_t(list)];
    if (l.cars().empty())
        return;
    if (l.cars().size() == 1)
        l.remove(0);
    else if (selectedRow >= 0 && selectedRow < int(l.cars().size()))
        l.remove(selectedRow);
}

QStringList BarcodeLanes::FillCarNumberTips(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString start = text, prefix = text;
    double value = 0;
    if (!vm::StrictNumber(text, &value)) {
        QString number, classDes;
        SplitCarNumberClass(text, &number, &classDes);
        start = number.trimmed();
        prefix = start + u' ' + classDes.trimmed();
    }
    QStringList tips;
    if (!CarNumberTips(conn_, start, prefix, &tips))
        return {};
    return tips;
}

} // namespace vm::twolane

#include "moc_barcodelanes.cpp"
