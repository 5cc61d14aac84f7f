#pragma once
// VmKas's start tree: Start Tree, Clear Tree, the light primitive and the
// options dialog's wiring check.
//
// A RaceAmerica timer runs its own tree: Start Tree only sends it the start
// command ("21" and both dial-ins in a ladder, else the StartSeq setting)
// while "Send Tree Commands" is ticked, and Clear Tree sends "4". For the
// FarmTek and DDI types, and RaceBox outside a ladder, the desk runs a tree
// of its own: three ambers 500 ms apart on both lanes, then green, left lit
// until the next Clear Tree. The lamps are always drawn on the on-screen tree
// (lamps()); with the DDI type they are also written to a parallel port
// (LPT1 or LPT2 of the settings) as whole bytes, the data register and the
// control register:
//   data bit 0..4  left amber 1, 2, 3, green, red
//   data bit 5..7  right amber 1, 2, 3
//   control 3 right green and red off, 2 green on, 1 red on, 0 both on
//
// The waits between lights never block the window: every step is scheduled
// (TreeScheduler) and the timer loop, the buttons and Clear Tree stay live.
// Clear Tree stops a running sequence: the lamp of the step under way still
// goes dark at its time, and nothing after it is lit, so a cleared tree
// never turns green. Start Tree clears the tree first, so a second Start Tree
// replaces the running sequence rather than interleaving with it.

#include "kassettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>

namespace vm::twolane {

// Light numbers and sides of SetTreeLight.
enum TreeLight { kLightAmber1 = 2, kLightAmber2 = 3, kLightAmber3 = 4, kLightGreen = 5, kLightRed = 6 };
enum TreeSide { kLeftSide = 0, kRightSide = 1, kBothSides = 2 };

// The lamps wired to a parallel port: two byte registers.
class TreePort {
public:
    virtual ~TreePort() = default;
    virtual bool writeData(quint8 value) = 0;
    virtual bool writeControl(quint8 value) = 0;
};

// A parallel port through Linux's ppdev (/dev/parportN, claimed while open).
// It needs a port with real registers: a USB printer adapter has none and
// cannot drive the tree.
class PpdevTreePort : public TreePort {
public:
    ~PpdevTreePort() override;
    // Null (and *error) when the device cannot be opened or claimed.
    static std::unique_ptr<PpdevTreePort> open(const QString &device, QString *error = nullptr);
    bool writeData(quint8 value) override;
    bool writeControl(quint8 value) override;

private:
    explicit PpdevTreePort(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The device of a DDIPort choice: LPT1 /dev/parport0, LPT2 /dev/parport1;
// the other choices have no port (empty).
QString TreePortDevice(int ddiPort);

// The start command a RaceAmerica timer gets: in a ladder "21" and each
// lane's dial-in in thousandths as five digits (left, right); else StartSeq.
QString RaceAmericaStartCommand(bool ladder, const QString &leftDialIn, const QString &rightDialIn,
                                const QString &startSeq);

// One step of the options dialog's Test Tree: -1 leaves a register as it was.
struct TreeTestStep {
    int data, control;
};
// The 25 steps, 500 ms apart.
const std::array<TreeTestStep, 25> &TreeTestSteps();

// Runs `step` after `ms` milliseconds on the window thread.
using TreeScheduler = std::function<void(int ms, std::function<void()> step)>;

// What the tree asks of the desk around it. Defaults: nothing.
struct TreeHooks {
    std::function<void(const QString &)> logTree;       // LogTree
    std::function<void(const QString &)> serialLog;     // XLConnect.log
    std::function<bool(const QByteArray &)> sendTimer;  // the timer port; false when it is not open
    std::function<void(const QString &)> feedSimulated; // cmdFakeCom with a text (it replaces the buffer)
    std::function<void(int)> highlight;                 // HighlightCarInput
    std::function<bool()> testMode;
    std::function<bool()> ladderLoaded;
    std::function<std::array<QString, 2>()> dialIns;     // lbChalDialin of panes 0 and 1
    std::function<void(const QString &)> portProblem;   // the parallel port cannot be used
};

class StartTree : public QObject {
    Q_OBJECT
public:
    // A lamp of the on-screen tree.
    enum class Lamp { Lit, Dark };
    using PortFactory = std::function<std::unique_ptr<TreePort>(const QString &device, QString *error)>;

    explicit StartTree(const KasSettings &settings, TreeHooks hooks = {}, QObject *parent = nullptr);
    ~StartTree() override;

    // Tests: a scheduler of their own, a port of their own.
    void setScheduler(TreeScheduler scheduler) { scheduler_ = std::move(scheduler); }
    void setPortFactory(PortFactory factory);

    // "Send Tree Commands" (ckSendTree): ticked at start-up.
    void setSendTreeCommands(bool on) { sendTree_ = on; }
    bool sendTreeCommands() const { return sendTree_; }

    // cmdStartTree_Click.
    void cmdStartTree();
    // cmdClearTree_Click: every lamp dark (or "4" to a RaceAmerica timer),
    // the running sequence stopped, the highlight on box 0.
    void cmdClearTree();
    // The tree stop flag of the simulated lane starts.
    void stop() { stopped_ = true; }
    bool running() const { return running_; }

    // SetTreeLight: the lamp lit (and written to the port), then after
    // waitMs switched off when asked; `then` runs after that.
    void SetTreeLight(int light, int side, int waitMs, bool switchOff, std::function<void()> then = {});

    // cmdTestTree_Click of the options dialog, with the port of the settings
    // in force.
    void TestTree();

    // The on-screen lamp of a lane (0 left, 1 right) and light (2 to 6).
    Lamp lamp(int lane, int light) const { return lamps_.at(std::size_t(lane)).at(std::size_t(light - kLightAmber1)); }

Q_SIGNALS:
    void lampsChanged();
    void sequenceEnded();

private:
    void clearTree(bool highlight);
    void localStep(int id, int light);
    void staggered(int id);
    void finish(int id);
    bool alive(int id) const { return id == sequence_ && !stopped_; }
    void setLamp(int lane, int light, Lamp state);
    void switchOff(int side);
    TreePort *port(bool anyType);
    void later(int ms, std::function<void()> step);
    void writeData(TreePort *p, int value);
    void writeControl(TreePort *p, int value);

    const KasSettings &settings_;
    TreeHooks hooks_;
    TreeScheduler scheduler_;
    PortFactory factory_;
    std::unique_ptr<TreePort> port_;
    QString portDevice_;
    bool portFailed_ = false;
    bool sendTree_ = true;
    bool stopped_ = false;
    bool running_ = false;
    int sequence_ = 0;
    std::array<std::array<Lamp, 5>, 2> lamps_{};
};

} // namespace vm::twolane
