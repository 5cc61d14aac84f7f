#include "panemodel.h"

#include "core/numformat.h"

#include <QElapsedTimer>

#include <cmath>

namespace vm::twolane {

namespace {

const QString kBye = QStringLiteral("BYE");

qint64 MonotonicMilliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0 or 1: those mean "no clock" on a pane.
    return clock.elapsed() + 1000;
}

QString &FieldRef(PaneRecord &p, PaneField f)
{
    switch (f) {
    case PaneField::Car: return p.car;
    case PaneField::Class: return p.carClass;
    case PaneField::CarNo: return p.carNo;
    case PaneField::Name: return p.name;
    case PaneField::Time: return p.time;
    case PaneField::RT: return p.rt;
    case PaneField::RL: return p.rl;
    case PaneField::SixtyFt: return p.sixtyFt;
    case PaneField::Info: return p.info;
    case PaneField::TimeStamp: return p.timeStamp;
    case PaneField::InDB: return p.inDb;
    case PaneField::TimeUndo: return p.timeUndo;
    case PaneField::Cones: return p.cones;
    case PaneField::DialIn: return p.dialIn;
    case PaneField::ChalDialIn: return p.chalDialIn;
    case PaneField::Breakout:
    case PaneField::Count: break;
    }
    return p.breakout;
}

// The captions of a run that clearing, copying and moving a pane share:
// car, class, number, name, time, RT, RL, 60 ft, information, time stamp,
// undo time, cones and stored-run mark.
constexpr QString PaneRecord::*kRunCaptions[] = {
    &PaneRecord::car,     &PaneRecord::carClass, &PaneRecord::carNo,     &PaneRecord::name,     &PaneRecord::time,
    &PaneRecord::rt,      &PaneRecord::rl,       &PaneRecord::sixtyFt,   &PaneRecord::info,     &PaneRecord::timeStamp,
    &PaneRecord::timeUndo, &PaneRecord::cones,   &PaneRecord::inDb};

void CopyRunCaptions(const PaneRecord &from, PaneRecord &to)
{
    for (QString PaneRecord::*caption : kRunCaptions)
        to.*caption = from.*caption;
}

void ClearRunCaptions(PaneRecord &p)
{
    for (QString PaneRecord::*caption : kRunCaptions)
        (p.*caption).clear();
}

} // namespace

std::optional<std::array<int, 3>> PaneColorRgb(qint32 value)
{
    if (value == PaneColor::kButtonFace)
        return std::nullopt;
    const quint32 v = quint32(value);
    return std::array<int, 3>{int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
}

QString RightAlignCarNumber(const QString &carNo)
{
    return carNo.size() >= 3 ? carNo : QString(3 - carNo.size(), QLatin1Char(' ')) + carNo;
}

qint64 runningClock(qint64 startTime, qint64 now)
{
    return startTime == 0 ? 0 : now - startTime;
}

PaneModel::PaneModel(std::function<qint64()> now, QObject *parent)
    : QAbstractTableModel(parent), now_(now ? std::move(now) : std::function<qint64()>(MonotonicMilliseconds))
{
}

PaneRecord &PaneModel::at(int n)
{
    return panes_.at(std::size_t(n));
}

void PaneModel::changed(int n)
{
    Q_EMIT dataChanged(index(n, 0), index(n, int(PaneField::Count) - 1));
}

void PaneModel::ClearTimePane(int n)
{
    PaneRecord &p = at(n);
    p.backColor = PaneColor::kButtonFace;
    ClearRunCaptions(p);
    if (n < 2) {
        p.dialIn.clear();
        p.chalDialIn.clear();
        p.breakout.clear();
    }
    p.startTime = 0;
    p.coneShown = false;
    p.dnfShown = false;
    p.dnf = false;
    if (n < 2 && challenge_) {
        p.dnfShown = true;
        p.coneShown = true;
        p.ocShown = false;
    }
    p.foreColor = PaneColor::kBlack;
    p.rlForeColor = PaneColor::kBlack;
    changed(n);
}

void PaneModel::resetAll()
{
    for (int n = 0; n <= LastPaneIndex; ++n)
        ClearTimePane(n);
    ChangeFrameBackColor(0, PaneColor::kButtonFace, PaneColor::kBlack);
    ChangeFrameBackColor(1, PaneColor::kButtonFace, PaneColor::kBlack);
}

void PaneModel::CopyTimePane(int from, int to)
{
    const PaneRecord &p = pane(from);
    PaneRecord &q = at(to);
    CopyRunCaptions(p, q);
    q.breakout = p.breakout;
    q.dialIn = p.dialIn;
    q.chalDialIn = p.chalDialIn;
    q.backColor = p.backColor;
    changed(to);
}

void PaneModel::ShiftTimePaneDown(int n, bool clearSource)
{
    const int m = n + 2;
    if (m >= kPaneCount)
        return;
    const PaneRecord p = pane(n);
    PaneRecord &q = at(m);
    CopyRunCaptions(p, q);
    // The back colour goes with the information line's colour, which every
    // label then takes, the red-light mark too.
    q.backColor = p.backColor;
    q.foreColor = p.foreColor;
    q.rlForeColor = p.foreColor;
    q.startTime = p.startTime;
    if (p.dialInShown) {
        q.dialIn = p.dialIn;
        q.chalDialIn = p.chalDialIn;
        q.dialInShown = true;
    }
    if (p.coneShown)
        q.coneShown = true;
    if (p.dnfShown) {
        q.dnfShown = true;
        q.dnf = p.dnf;
        if (p.dnf) {
            q.backColor = PaneColor::kBlack;
            q.foreColor = PaneColor::kWhite;
            q.rlForeColor = PaneColor::kWhite;
        }
    }
    changed(m);
    if (clearSource) {
        PaneRecord &s = at(n);
        ClearRunCaptions(s);
        s.rlForeColor = PaneColor::kBlack;
        s.dnf = false;
        s.backColor = PaneColor::kButtonFace;
        s.foreColor = PaneColor::kBlack;
        s.dialIn.clear();
        s.chalDialIn.clear();
        s.dialInShown = true;
        changed(n);
    }
}

void PaneModel::ShowPaneTime(int n, const QString &timeText)
{
    PaneRecord &p = at(n);
    if (p.startTime <= 1 && timeText.isEmpty())
        return;
    if (p.name == kBye)
        return;
    const double t = timeText.isEmpty() ? double(runningClock(p.startTime, now())) / 1000.0 : Val(timeText) / 1000.0;
    const QString shown = FormatNumber(t, QStringLiteral("#0.000"));
    const QString crlf = QStringLiteral("\r\n");
    if (!p.time.contains(QLatin1Char('+'))) {
        p.time = shown;
    } else {
        const qsizetype plus = p.time.indexOf(QLatin1Char('+'));
        const QString penalty = p.time.mid(plus + 1);
        if (!p.time.contains(QStringLiteral("oc"))) {
            p.time = shown + crlf + QLatin1Char('+') + QString::number(qint64(Val(penalty)));
        } else {
            const qsizetype blank = penalty.indexOf(QLatin1Char(' '));
            if (blank < 0)
                return;
            const QString cones = QString::number(qint64(Val(penalty.left(blank))));
            QString oc = penalty.mid(blank + 1).trimmed();
            if (oc.startsWith(QLatin1Char('+')))
                oc.remove(0, 1);
            p.time = shown + crlf + QLatin1Char('+') + cones + QStringLiteral(" +") + QString::number(qint64(Val(oc))) +
                     QStringLiteral("oc");
        }
    }
    changed(n);
}

void PaneModel::ChangeFrameBackColor(int n, qint32 back, qint32 fore)
{
    PaneRecord &p = at(n);
    p.backColor = back;
    p.foreColor = fore;
    p.rlForeColor = fore;
    changed(n);
}

void PaneModel::StartCarOnPane(int n, const QString &carNo, const QString &carClass, const QString &boxName,
                               const QString &boxCar, double offset)
{
    PaneRecord &p = at(n);
    p.carNo = carNo;
    p.carClass = carClass.compare(kBye, Qt::CaseInsensitive) == 0 ? QString() : carClass;
    p.name = boxName;
    p.car = boxCar;
    if (p.name != kBye) {
        p.startTime = offset == 0 ? now() : now() - qint64(std::llround(offset * 1000.0));
    } else {
        p.rt = QStringLiteral(" ");
        p.rl.clear();
        p.coneEnabled = false;
        p.dnfEnabled = false;
    }
    if (Val(p.rt) > 3 && p.carNo.isEmpty()) {
        p.car.clear();
        p.carClass.clear();
        p.carNo.clear();
        p.name = kBye;
        p.rt = QStringLiteral(" ");
        p.rl.clear();
    }
    changed(n);
}

void PaneModel::overrideToBye(int n)
{
    PaneRecord &p = at(n);
    p.carClass = kBye;
    p.name.clear();
    p.car.clear();
    p.carNo.clear();
    p.rt = QStringLiteral(" ");
    p.time.clear();
    p.rl.clear();
    p.startTime = 0;
    changed(n);
}

void PaneModel::showOverrideCar(int n, const QString &carNo, const QString &carClass, const QString &name,
                                const QString &car)
{
    PaneRecord &p = at(n);
    p.name = name;
    p.car = car;
    p.carNo = RightAlignCarNumber(carNo.trimmed());
    p.carClass = carClass;
    changed(n);
}

void PaneModel::setField(int n, PaneField f, const QString &text)
{
    FieldRef(at(n), f) = text;
    changed(n);
}

QString PaneModel::field(int n, PaneField f) const
{
    return FieldRef(const_cast<PaneRecord &>(pane(n)), f);
}

void PaneModel::setStartTime(int n, qint64 startTime)
{
    at(n).startTime = startTime;
}

void PaneModel::setRedLightColor(int n, qint32 fore)
{
    at(n).rlForeColor = fore;
    changed(n);
}

void PaneModel::setDnf(int n, bool ticked)
{
    at(n).dnf = ticked;
    changed(n);
}

void PaneModel::setBackColor(int n, qint32 back)
{
    at(n).backColor = back;
    changed(n);
}

void PaneModel::setConeTag(int n, const QString &tag)
{
    at(n).coneTag = tag;
    changed(n);
}

void PaneModel::setControls(int n, bool coneShown, bool coneEnabled, bool dnfShown, bool dnfEnabled, bool ocShown)
{
    PaneRecord &p = at(n);
    p.coneShown = coneShown;
    p.coneEnabled = coneEnabled;
    p.dnfShown = dnfShown;
    p.dnfEnabled = dnfEnabled;
    p.ocShown = ocShown;
    changed(n);
}

void PaneModel::setPane(int n, const PaneRecord &record)
{
    at(n) = record;
    changed(n);
}

int PaneModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kPaneCount;
}

int PaneModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(PaneField::Count);
}

QVariant PaneModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= kPaneCount || index.column() >= int(PaneField::Count))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    return field(index.row(), PaneField(index.column()));
}

} // namespace vm::twolane

#include "moc_panemodel.cpp"
