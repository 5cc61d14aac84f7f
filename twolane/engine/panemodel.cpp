#include "panemodel.h"

#include "core/numformat.h"
#include "results/chalms.h"
#include "results/scoringrules.h"

#include <QElapsedTimer>

#include <cmath>

namespace vm::twolane {

namespace {

const QString kBye = QStringLiteral("BYE");

// A bye's reaction time: one blank.
PaneFigure ByeRt()
{
    PaneFigure f;
    f.blank = true;
    return f;
}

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

// The plain captions by field; none for the run's figures.
QString *TextRef(PaneRecord &p, PaneField f)
{
    switch (f) {
    case PaneField::Car: return &p.car;
    case PaneField::Class: return &p.carClass;
    case PaneField::CarNo: return &p.carNo;
    case PaneField::Name: return &p.name;
    case PaneField::Info: return &p.info;
    case PaneField::TimeStamp: return &p.timeStamp;
    case PaneField::InDB: return &p.inDb;
    case PaneField::Cones: return &p.cones;
    case PaneField::DialIn: return &p.dialIn;
    case PaneField::ChalDialIn: return &p.chalDialIn;
    case PaneField::Breakout: return &p.breakout;
    case PaneField::Time:
    case PaneField::RT:
    case PaneField::RL:
    case PaneField::SixtyFt:
    case PaneField::TimeUndo:
    case PaneField::Count: break;
    }
    return nullptr;
}

// The captions of a run that clearing, copying and moving a pane share:
// car, class, number, name, information, time stamp, cones and stored-run
// mark, with the run's figures (time, RT, RL, 60 ft, undo time).
constexpr QString PaneRecord::*kRunCaptions[] = {
    &PaneRecord::car,  &PaneRecord::carClass,  &PaneRecord::carNo, &PaneRecord::name,
    &PaneRecord::info, &PaneRecord::timeStamp, &PaneRecord::cones, &PaneRecord::inDb};

void CopyRunCaptions(const PaneRecord &from, PaneRecord &to)
{
    for (QString PaneRecord::*caption : kRunCaptions)
        to.*caption = from.*caption;
    to.time = from.time;
    to.rt = from.rt;
    to.rl = from.rl;
    to.sixtyFt = from.sixtyFt;
    to.timeUndo = from.timeUndo;
}

void ClearRunCaptions(PaneRecord &p)
{
    for (QString PaneRecord::*caption : kRunCaptions)
        (p.*caption).clear();
    p.time = {};
    p.rt = {};
    p.rl = {};
    p.sixtyFt = {};
    p.timeUndo = {};
}

// The running clock or a finish over a time caption in none of the desk's
// forms, as the clock always wrote over a caption: the penalties after the
// first "+" read again; none when it leaves the caption as it is (an "oc"
// without a blank before it).
std::optional<QString> ShownOverWritten(const QString &caption, const QString &shown)
{
    const QString crlf = QStringLiteral("\r\n");
    if (!caption.contains(QLatin1Char('+')))
        return shown;
    const qsizetype plus = caption.indexOf(QLatin1Char('+'));
    const QString penalty = caption.mid(plus + 1);
    if (!caption.contains(QStringLiteral("oc")))
        return shown + crlf + QLatin1Char('+') + QString::number(qint64(Val(penalty)));
    const qsizetype blank = penalty.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::nullopt;
    const QString cones = QString::number(qint64(Val(penalty.left(blank))));
    QString oc = penalty.mid(blank + 1).trimmed();
    if (oc.startsWith(QLatin1Char('+')))
        oc.remove(0, 1);
    return shown + crlf + QLatin1Char('+') + cones + QStringLiteral(" +") + QString::number(qint64(Val(oc))) +
           QStringLiteral("oc");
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
        p.coneShown = challengeCones_;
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
    ShowPaneTime(n, timeText.isEmpty() ? std::nullopt : std::optional<qint64>(ToMs(Val(timeText) / 1000.0)));
}

void PaneModel::ShowPaneTime(int n, std::optional<qint64> ms)
{
    PaneRecord &p = at(n);
    if (p.startTime <= 1 && !ms)
        return;
    if (p.name == kBye)
        return;
    const qint64 shown = ms ? *ms : runningClock(p.startTime, now());
    if (!p.time.written.isEmpty()) {
        const std::optional<QString> caption = ShownOverWritten(p.time.written, FormatMs(shown));
        if (!caption)
            return;
        p.time = ReadPaneClock(*caption);
    } else {
        // The figure changes; the penalties, if any, go below it.
        p.time.ms = shown;
        p.time.word.clear();
        p.time.digits = PaneDigits::One;
        p.time.line = PanePenaltyLine::Below;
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
        p.rt = ByeRt();
        p.rl = {};
        p.coneEnabled = false;
        p.dnfEnabled = false;
    }
    if (PaneFigureValue(p.rt) > 3 && p.carNo.isEmpty()) {
        p.car.clear();
        p.carClass.clear();
        p.carNo.clear();
        p.name = kBye;
        p.rt = ByeRt();
        p.rl = {};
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
    p.rt = ByeRt();
    p.time = {};
    p.rl = {};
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
    PaneRecord &p = at(n);
    switch (f) {
    case PaneField::Time: p.time = ReadPaneClock(text); break;
    case PaneField::TimeUndo: p.timeUndo = ReadPaneClock(text); break;
    case PaneField::RT: p.rt = ReadPaneFigure(text); break;
    case PaneField::SixtyFt: p.sixtyFt = ReadPaneFigure(text); break;
    case PaneField::RL: p.rl = ReadPaneLight(text); break;
    default:
        if (QString *caption = TextRef(p, f))
            *caption = text;
        break;
    }
    changed(n);
}

QString PaneModel::field(int n, PaneField f) const
{
    const PaneRecord &p = pane(n);
    switch (f) {
    case PaneField::Time: return PaneClockCaption(p.time);
    case PaneField::TimeUndo: return PaneClockCaption(p.timeUndo);
    case PaneField::RT: return PaneFigureCaption(p.rt);
    case PaneField::SixtyFt: return PaneFigureCaption(p.sixtyFt);
    case PaneField::RL: return PaneLightCaption(p.rl);
    default: break;
    }
    const QString *caption = TextRef(const_cast<PaneRecord &>(p), f);
    return caption ? *caption : QString();
}

void PaneModel::setTime(int n, const PaneClock &time) { setFigure(n, &PaneRecord::time, time); }
void PaneModel::setTimeUndo(int n, const PaneClock &time) { setFigure(n, &PaneRecord::timeUndo, time); }
void PaneModel::setRt(int n, const PaneFigure &rt) { setFigure(n, &PaneRecord::rt, rt); }
void PaneModel::setSixtyFt(int n, const PaneFigure &sixtyFt) { setFigure(n, &PaneRecord::sixtyFt, sixtyFt); }
void PaneModel::setRl(int n, const PaneLight &rl) { setFigure(n, &PaneRecord::rl, rl); }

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
