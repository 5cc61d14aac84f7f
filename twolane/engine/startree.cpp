#include "startree.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <linux/parport.h>
#include <linux/ppdev.h>

namespace vm::twolane {

// --- the parallel port -------------------------------------------------------

PpdevTreePort::~PpdevTreePort()
{
    if (fd_ >= 0) {
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
}

std::unique_ptr<PpdevTreePort> PpdevTreePort::open(const QString &device, QString *error)
{
    const QByteArray path = device.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<PpdevTreePort>(new PpdevTreePort(fd));
}

bool PpdevTreePort::writeData(quint8 value)
{
    unsigned char v = value;
    return ::ioctl(fd_, PPWDATA, &v) == 0;
}

bool PpdevTreePort::writeControl(quint8 value)
{
    unsigned char v = value;
    return ::ioctl(fd_, PPWCONTROL, &v) == 0;
}

QString TreePortDevice(int ddiPort)
{
    if (ddiPort == 0)
        return QStringLiteral("/dev/parport0");
    if (ddiPort == 1)
        return QStringLiteral("/dev/parport1");
    return {};
}

// --- commands and tables -----------------------------------------------------

namespace {

double Number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QString Thousandths(const QString &dialIn)
{
    return QStringLiteral("%1").arg(qRound64(Number(dialIn) * 1000.0), 5, 10, QLatin1Char('0'));
}

// The left lane's data bit of a light (2 to 6), the right lane's for the ambers.
int LeftBit(int light) { return 1 << (light - kLightAmber1); }
int RightAmberBit(int light) { return 32 << (light - kLightAmber1); }

} // namespace

QString RaceAmericaStartCommand(bool ladder, const QString &leftDialIn, const QString &rightDialIn,
                                const QString &startSeq)
{
    if (ladder)
        return QStringLiteral("21") + Thousandths(leftDialIn) + Thousandths(rightDialIn);
    return startSeq.isEmpty() ? QStringLiteral("211111111111") : startSeq;
}

const std::array<TreeTestStep, 25> &TreeTestSteps()
{
    static const std::array<TreeTestStep, 25> steps{{
        {0, 3},   {1, -1},  {2, -1},  {4, -1},  {8, -1}, {16, -1}, {32, -1},  {64, -1}, {128, -1},
        {0, 2},   {-1, 1},  {0, 3},   {33, -1}, {66, -1}, {132, -1}, {8, 2},  {16, 1},  {0, 3},
        {31, -1}, {224, 0}, {0, 3},   {255, 0}, {0, 3},   {255, 0}, {0, 3},
    }};
    return steps;
}

// --- the tree ----------------------------------------------------------------

StartTree::StartTree(const KasSettings &settings, TreeHooks hooks, QObject *parent)
    : QObject(parent), settings_(settings), hooks_(std::move(hooks))
{
    for (auto &lane : lamps_)
        lane.fill(Lamp::Lit); // before the first switch-off every lamp shows lit
    QPointer<StartTree> self(this);
    scheduler_ = [self](int ms, std::function<void()> step) {
        QTimer::singleShot(ms, self.data(), [self, step = std::move(step)] {
            if (self)
                step();
        });
    };
    factory_ = [](const QString &device, QString *error) -> std::unique_ptr<TreePort> {
        return PpdevTreePort::open(device, error);
    };
}

StartTree::~StartTree() = default;

void StartTree::setPortFactory(PortFactory factory)
{
    factory_ = std::move(factory);
    port_.reset();
    portDevice_.clear();
    portFailed_ = false;
}

void StartTree::later(int ms, std::function<void()> step) { scheduler_(ms, std::move(step)); }

TreePort *StartTree::port(bool anyType)
{
    if (!anyType && settings_.timerType != KasTimerType::Ddi)
        return nullptr;
    const QString device = TreePortDevice(settings_.ddiPort);
    if (device.isEmpty())
        return nullptr;
    if (device != portDevice_) {
        port_.reset();
        portDevice_ = device;
        portFailed_ = false;
    }
    if (!port_ && !portFailed_) {
        QString error;
        port_ = factory_(device, &error);
        if (!port_) {
            // Reported once per device; the on-screen tree goes on.
            portFailed_ = true;
            if (hooks_.portProblem)
                hooks_.portProblem(QStringLiteral("Cannot use the tree port ") + device + QStringLiteral(": ") + error);
        }
    }
    return port_.get();
}

void StartTree::writeData(TreePort *p, int value)
{
    if (p && value >= 0)
        p->writeData(quint8(value));
}

void StartTree::writeControl(TreePort *p, int value)
{
    if (p && value >= 0)
        p->writeControl(quint8(value));
}

void StartTree::setLamp(int lane, int light, Lamp state)
{
    lamps_[std::size_t(lane)][std::size_t(light - kLightAmber1)] = state;
}

void StartTree::SetTreeLight(int light, int side, int waitMs, bool switchOff, std::function<void()> then)
{
    if (light < kLightAmber1 || light > kLightRed)
        return;
    int data = 0;
    int control = 0;
    if (side == kLeftSide || side == kBothSides) {
        setLamp(0, light, Lamp::Lit);
        data = LeftBit(light);
        control = 3;
    }
    if (side == kRightSide || side == kBothSides) {
        setLamp(1, light, Lamp::Lit);
        if (light <= kLightAmber3) {
            data += RightAmberBit(light);
            control = 3;
        } else {
            control = light == kLightGreen ? 2 : 1;
        }
    }
    TreePort *p = port(false);
    writeData(p, data);
    writeControl(p, control);
    Q_EMIT lampsChanged();
    auto rest = [this, light, side, switchOff, then = std::move(then)] {
        if (switchOff) {
            if (side == kLeftSide || side == kBothSides) {
                setLamp(0, light, Lamp::Dark);
                writeData(port(false), 0);
            }
            if (side == kRightSide || side == kBothSides) {
                setLamp(1, light, Lamp::Dark);
                TreePort *q = port(false);
                writeData(q, 0);
                writeControl(q, 3);
            }
            Q_EMIT lampsChanged();
        }
        if (then)
            then();
    };
    if (waitMs > 0)
        later(waitMs, std::move(rest));
    else
        rest();
}

void StartTree::clearTree(bool highlight)
{
    stopped_ = true; // a running sequence lights nothing more
    if (settings_.timerType == KasTimerType::RaceAmerica) {
        if (sendTree_) {
            if (hooks_.sendTimer)
                hooks_.sendTimer(QByteArrayLiteral("4\r"));
            if (hooks_.serialLog)
                hooks_.serialLog(QStringLiteral("4"));
        }
    } else {
        for (int light = kLightAmber1; light <= kLightRed; ++light) {
            SetTreeLight(light, kLeftSide, 0, true);
            SetTreeLight(light, kRightSide, 0, true);
        }
    }
    if (highlight && hooks_.highlight)
        hooks_.highlight(0);
    if (hooks_.logTree)
        hooks_.logTree(QStringLiteral("cmdClearTree"));
    if (running_) {
        running_ = false;
        Q_EMIT sequenceEnded();
    }
}

void StartTree::cmdClearTree() { clearTree(true); }

void StartTree::cmdStartTree()
{
    if (hooks_.logTree)
        hooks_.logTree(QStringLiteral("cmdStartTree"));
    const bool ladder = hooks_.ladderLoaded && hooks_.ladderLoaded();
    const bool test = hooks_.testMode && hooks_.testMode();
    auto feed = [this](const QString &line) {
        if (hooks_.feedSimulated)
            hooks_.feedSimulated(line);
    };
    switch (settings_.timerType) {
    case KasTimerType::RaceAmerica: {
        if (sendTree_) {
            const std::array<QString, 2> dial = hooks_.dialIns ? hooks_.dialIns() : std::array<QString, 2>{};
            const QString command = RaceAmericaStartCommand(ladder, dial[0], dial[1], settings_.startSeq);
            if (hooks_.sendTimer)
                hooks_.sendTimer(command.toLatin1() + '\r');
            if (hooks_.serialLog)
                hooks_.serialLog(command);
            if (hooks_.logTree)
                hooks_.logTree(command);
        }
        if (hooks_.highlight)
            hooks_.highlight(0);
        return;
    }
    case KasTimerType::FarmTek:
    case KasTimerType::Ddi:
    case KasTimerType::RaceBox:
        break;
    }
    clearTree(false);
    stopped_ = false;
    const int id = ++sequence_;
    running_ = true;
    const KasTimerType type = settings_.timerType;
    // The pause after clearing; the simulated lines and the lights follow it.
    later(500, [this, id, type, ladder, test, feed] {
        if (!alive(id))
            return;
        if (test) {
            if (type == KasTimerType::FarmTek) {
                for (int k = 0; k < 4; ++k)
                    feed(QStringLiteral("A000000"));
            } else if (type == KasTimerType::Ddi) {
                const QString now = QString::number(QDateTime::currentMSecsSinceEpoch() % 86400000);
                for (int k = 0; k < 4; ++k)
                    feed(QStringLiteral("A") + now);
            } else if (!ladder) {
                // Both lanes' starts in one Send, so neither replaces the other.
                feed(QStringLiteral("A000000") + settings_.lineEnd + QStringLiteral("C000000"));
            }
        }
        if (type == KasTimerType::RaceBox && ladder) {
            if (test)
                staggered(id);
            else
                finish(id);
            return;
        }
        localStep(id, kLightAmber1);
    });
}

void StartTree::localStep(int id, int light)
{
    if (!alive(id))
        return;
    if (light == kLightGreen) {
        SetTreeLight(kLightGreen, kBothSides, 0, false);
        finish(id);
        return;
    }
    SetTreeLight(light, kBothSides, 500, true, [this, id, light] {
        // One more turn of the window's events before the next light.
        later(0, [this, id, light] { localStep(id, light + 1); });
    });
}

void StartTree::staggered(int id)
{
    // RaceBox in a ladder, test mode: the lane of the larger dial-in starts
    // first, the other d later, each lane stepping every 500 ms.
    const std::array<QString, 2> dial = hooks_.dialIns ? hooks_.dialIns() : std::array<QString, 2>{};
    auto feed = [this](const QString &line) {
        if (hooks_.feedSimulated)
            hooks_.feedSimulated(line);
    };
    const bool leftFirst = dial[0] > dial[1];
    const double d = leftFirst ? Number(dial[0]) - Number(dial[1]) : Number(dial[1]) - Number(dial[0]);
    const int dMs = int(qRound64(d * 1000.0));
    const int first = leftFirst ? 0 : 1;
    feed(first == 0 ? QStringLiteral("A000000") : QStringLiteral("C000000"));
    // Each lane's four steps (amber 1 on, amber 1 off + amber 2 on, ...).
    struct Step {
        int at, lane, light;
    };
    std::vector<Step> steps;
    for (int k = 0; k < 4; ++k) {
        steps.push_back({k * 500, first, kLightAmber1 + k});
        steps.push_back({dMs + k * 500, 1 - first, kLightAmber1 + k});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.at < b.at; });
    const QString second = (first == 0 ? QStringLiteral("C") : QStringLiteral("A")) + QString::number(d);
    auto lightStep = [this](int lane, int light) {
        if (light > kLightAmber1)
            setLamp(lane, light - 1, Lamp::Dark);
        setLamp(lane, light, Lamp::Lit);
        Q_EMIT lampsChanged();
    };
    // Only the lamps the simulation draws: no port is written.
    for (const Step &s : steps) {
        const bool secondStart = s.lane != first && s.light == kLightAmber1;
        later(s.at, [this, id, s, lightStep, secondStart, second, feed] {
            if (id != sequence_)
                return;
            lightStep(s.lane, s.light);
            if (secondStart)
                feed(second);
        });
    }
    later(steps.back().at, [this, id] { finish(id); });
}

void StartTree::finish(int id)
{
    if (id != sequence_)
        return;
    running_ = false;
    if (hooks_.highlight)
        hooks_.highlight(0);
    Q_EMIT sequenceEnded();
}

void StartTree::TestTree()
{
    int at = 0;
    for (const TreeTestStep &s : TreeTestSteps()) {
        later(at, [this, s] {
            TreePort *q = port(true);
            writeData(q, s.data);
            writeControl(q, s.control);
        });
        at += 500;
    }
}

} // namespace vm::twolane

#include "moc_startree.cpp"
