#include "kasdesk.h"

#include "barcodelanes.h"
#include "carlookup.h"
#include "lanedisplay.h"
#include "laneslip.h"
#include "livetiming.h"
#include "paneoverride.h"
#include "panelookups.h"
#include "panesnapshot.h"

#include "core/announcerecord.h"

#include "core/datafolder.h"
#include "core/localclock.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/handovermarks.h"
#include "io/comport.h"
#include "io/serialport.h"
#include "recording/carentry.h"
#include "timerlink/dropline.h"

#include <QDateTime>
#include <QFileInfo>

#include <utility>

namespace vm::twolane {

KasDesk::KasDesk(QString settingsPath, std::function<qint64()> clock, QObject *parent)
    : QObject(parent), profile_(std::move(settingsPath)), panes_(std::move(clock)),
      input_(settings_, treeLog_, serialLog_), ladder_(panes_, settings_, &ladderShell_),
      loop_(panes_, settings_, &loopShell_)
{
    loopTimer_.setInterval(3);
    connect(&loopTimer_, &QTimer::timeout, this, [this] {
        loop_.port(0).append(input_.takeAll());
        if (!dropFed_.isNull())
            loop_.holdDropLine(std::exchange(dropFed_, DropLineKey()));
        loop_.tick();
    });
    connect(&ports_, &KasPorts::timerBytes, this, [this](int lane, const QByteArray &bytes) {
        input_.received(lane, bytes);
        Q_EMIT shellChanged();
    });
    connect(&ports_, &KasPorts::barcodeBytes, &barcodes_, &BarcodeLanes::received);
    readFileTimer_.setInterval(100);
    connect(&readFileTimer_, &QTimer::timeout, this, &KasDesk::readDropFile);
    startButton_ = new SerialPort(this);
    startButtonPoll_.setInterval(10);
    connect(&startButtonPoll_, &QTimer::timeout, this, [this] { startButtonLine(startButton_->carrierDetect()); });
    startButtonTimer_.setInterval(3000);
    connect(&startButtonTimer_, &QTimer::timeout, this, &KasDesk::startButtonTick);
    startButtonTimer_.start();

    TreeHooks tree;
    tree.logTree = [this](const QString &text) { treeLog_.LogTree(text); };
    tree.serialLog = [this](const QString &text) {
        serialLog_.log(text);
        Q_EMIT shellChanged();
    };
    tree.sendTimer = [this](const QByteArray &bytes) {
        return ports_.isOpen(KasPort::Timer0) && ports_.write(KasPort::Timer0, bytes);
    };
    // Each simulated line of the tree goes through Send: it replaces what
    // the loop has not taken yet.
    tree.feedSimulated = [this](const QString &line) { sendSimulated(line); };
    tree.highlight = [this](int box) { HighlightCarInput(box); };
    tree.testMode = [this] { return testMode_; };
    tree.ladderLoaded = [this] { return panes_.challengeLoaded(); };
    tree.dialIns = [this] {
        return std::array<QString, 2>{panes_.pane(0).chalDialIn, panes_.pane(1).chalDialIn};
    };
    tree.portProblem = [this](const QString &text) {
        treeLog_.LogTree(text);
        serialLog_.log(text);
        Q_EMIT shellChanged();
    };
    tree_ = std::make_unique<StartTree>(settings_, std::move(tree), this);

    PaneActionHooks hooks;
    hooks.logTree = [this](const QString &text) { treeLog_.LogTree(text); };
    hooks.writeKasScreen = [this] { writeSnapshot(); };
    hooks.focusInput = [this](int box) { Q_EMIT carInputHighlighted(box); };
    hooks.highlight = [this](int box) {
        Q_EMIT carInputsChanged();
        HighlightCarInput(box);
    };
    hooks.ask = [this](const QString &text) {
        bool yes = true;
        Q_EMIT question(text, &yes);
        return yes;
    };
    hooks.windowShown = [this] { return started_; };
    hooks.sendTimer = [this](const QByteArray &bytes) {
        return ports_.isOpen(KasPort::Timer0) && ports_.write(KasPort::Timer0, bytes);
    };
    hooks.timerPortShown = [this] { return portState_.portLabel != QStringLiteral("Port"); };
    hooks.serialLog = [this](const QString &text) {
        serialLog_.log(text);
        Q_EMIT shellChanged();
    };
    hooks.feedSimulated = [this](const QString &line) {
        input_.appendLine(line);
        Q_EMIT shellChanged();
    };
    hooks.showOverrideBox = [this](int pane) { Q_EMIT overrideBoxRequested(pane); };
    actions_ = std::make_unique<PaneActions>(panes_, settings_, loop_, std::move(hooks));
    actions_->setLadder(&ladderMarks_);
    actions_->setSendTreeCommands([this] { return tree_->sendTreeCommands(); });
}

KasDesk::~KasDesk()
{
    ports_.closeAll();
    startButton_->close();
}

void KasDesk::readSettings()
{
    profile_.read(settings_);
}

KasStartOutcome KasDesk::startUp(const QString &eventPath)
{
    const EventLocation where = EventLocation::fromName(eventPath);
    if (eventPath.isEmpty() || (!where.isServer() && !QFileInfo(eventPath).isFile()))
        return KasStartOutcome::NoEvent;
    OpenResult opened = OpenEventConnection(where);
    if (opened.notAnEvent) {
        showMessage(QStringLiteral("Cannot open event ") + eventPath + QStringLiteral(": ") + opened.error,
                    MessageIcon::Critical);
        return KasStartOutcome::CannotConnect;
    }
    if (!opened.conn.isOpen()) {
        showMessage(QStringLiteral("Cannot connect to Database"), MessageIcon::Critical);
        return KasStartOutcome::CannotConnect;
    }
    conn_ = std::move(opened.conn);
    // A finish never waits for a lost server: its runs are kept until the
    // server is back (TimerLoop).
    conn_.setWaitForLostServer(false);
    QString error;
    if (!ReadKasEvent(conn_, eventPath, settings_.plainRunFile(), &event_, &error)) {
        showMessage(QStringLiteral("Cannot read the event: ") + error, MessageIcon::Critical);
        conn_.close();
        return KasStartOutcome::NoEventRow;
    }
    treeLog_.setPath(event_.treeLogPath);
    for (int n = 0; n <= LastPaneIndex; ++n)
        panes_.ClearTimePane(n);
    portState_ = ports_.openAtStartup(settings_);
    treeButtons_ = settings_.timerType == KasTimerType::FarmTek;
    // The cars a killed desk left on course are on course again: their
    // finishes are taken.
    CarsOnCourse onCourse;
    if (RestorePanes(conn_, panes_, &error, &onCourse))
        loop_.setCarsOnCourse(onCourse);
    else
        showMessage(QStringLiteral("The result panes could not be restored: ") + error, MessageIcon::Warning);
    // Without missed gates no pane offers its off-course button.
    if (!event_.showMissedGates) {
        for (int n = 0; n <= LastPaneIndex; ++n) {
            const PaneRecord &p = panes_.pane(n);
            panes_.setControls(n, p.coneShown, p.coneEnabled, p.dnfShown, p.dnfEnabled, false);
        }
    }
    // The timer loop stores each finish through the desk's run storage.
    if (ReadDeskEvent(conn_, &deskEvent_, &error)) {
        LaneStorageSettings storing;
        storing.minRunTime = settings_.minRunTime;
        storing.maxRuns = settings_.maxRuns;
        storing.announceFolder = AnnounceFolder();
        storage_ = std::make_unique<LaneRunStorage>(conn_, deskEvent_, storing);
        storage_->recoverNotices();
        loop_.setStorage(storage_.get());
        actions_->setStorage(storage_.get());
    } else {
        showMessage(QStringLiteral("Runs will not be stored: ") + error, MessageIcon::Warning);
    }
    loop_.setEvent(&conn_);
    actions_->setConePenalty(event_.conePenalty);
    ladder_.setEvent(&conn_, event_.conePenalty, AnnounceFolder());
    barcodes_.setClassLists(settings_.map, settings_.bump);
    loop_.setRunFile(event_.runFilePath, settings_.plainRunFile());
    loop_.setProgramFolder(DataFolder::path());
    loopTimer_.start();
    started_ = true;
    Q_EMIT shellChanged();
    return KasStartOutcome::Started;
}

void KasDesk::shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    loopTimer_.stop();
    ports_.closeAll();
    if (started_)
        profile_.save(settings_);
}

void KasDesk::optionsConfirmed(const KasSettings &before)
{
    profile_.save(settings_);
    if (started_)
        ports_.reopenChanged(before, settings_, portState_);
    Q_EMIT shellChanged();
}

void KasDesk::resetAll(bool shift)
{
    treeLog_.LogTree(QStringLiteral("cmdResetAll"));
    switch (settings_.timerType) {
    case KasTimerType::RaceAmerica:
        if (tree_->sendTreeCommands()) {
            if (ports_.isOpen(KasPort::Timer0))
                ports_.write(KasPort::Timer0, QByteArrayLiteral("D\rC\r4\r"));
            serialLog_.log(QStringLiteral("4"));
        }
        break;
    case KasTimerType::FarmTek:
    case KasTimerType::RaceBox:
        tree_->cmdClearTree();
        break;
    case KasTimerType::Ddi:
        break;
    }
    input_.clear();
    loop_.port(0).clear();
    loop_.port(1).clear();
    if (!shift) {
        for (int box = 0; box < 4; ++box)
            loop_.input(box) = CarInput();
        // No car on course, and no start counter of one left to time the
        // next car's finish from.
        loop_.setCarsOnCourse({});
        panes_.resetAll();
        if (conn_.isOpen()) {
            QString error;
            if (!ClearKasScreen(conn_, &error))
                showMessage(QStringLiteral("The result panes' copy could not be emptied: ") + error,
                            MessageIcon::Warning);
        }
    }
    if (!shift)
        HighlightCarInput(0);
    Q_EMIT resetAllDone(shift);
    Q_EMIT shellChanged();
}

void KasDesk::findTree(bool rightButton)
{
    int result = 0;
    if (rightButton) {
        findTreeCaption_ = NextFindTreeCaption(findTreeCaption_);
    } else {
        const QString port = FindTreePort(settings_, findTreeCaption_);
        if (ports_.OpenCommPort(0, port, portState_.portLabel)) {
            result = comPortNumber(port) > 0 ? comPortNumber(port) : 1;
            treeButtons_ = true;
            portState_.findTreeEnabled = false;
            HighlightCarInput(0);
        } else {
            result = -1;
        }
    }
    treeLog_.LogTree(QStringLiteral("Find Tree, port =") + QString::number(result));
    Q_EMIT shellChanged();
}

bool KasDesk::sendToCom(const QString &text)
{
    if (text.isEmpty() || !ports_.isOpen(KasPort::Timer0))
        return false;
    ports_.write(KasPort::Timer0, text.toLatin1());
    serialLog_.log(text);
    Q_EMIT shellChanged();
    return true;
}

void KasDesk::sendSimulated(const QString &text)
{
    input_.feedLine(text);
    Q_EMIT shellChanged();
}

void KasDesk::ddiTestLine(bool start, int lane)
{
    if (start)
        tree_->stop();
    const char *letters = start ? "AC" : "BD";
    sendSimulated(QString(QLatin1Char(letters[lane == 0 ? 0 : 1])) + QString::number(panes_.now()));
}

bool KasDesk::writeSnapshot()
{
    if (!conn_.isOpen())
        return false;
    return WriteKasScreen(conn_, panes_, loop_.carsOnCourse(), nullptr, loop_.dropLineInHand());
}

QString KasDesk::caption() const
{
    return KasWindowCaption(event_);
}

} // namespace vm::twolane

namespace vm::twolane {

void KasDesk::HighlightCarInput(int box)
{
    if (panes_.challengeLoaded() || box < 0 || box > 3)
        return;
    highlighted_ = box;
    Q_EMIT carInputHighlighted(box);
}

void KasDesk::HighlightNextInput(int box)
{
    if (box >= 0 && box <= 3)
        HighlightCarInput((box + 1) % 4);
}

void KasDesk::setCarInputText(int box, const QString &text)
{
    if (box >= 0 && box < 4)
        loop_.input(box).text = text;
}

void KasDesk::acceptCarEntry(int box)
{
    if (box < 0 || box > 3)
        return;
    CarInput &in = loop_.input(box);
    CarLookup found;
    QString error;
    if (!conn_.isOpen()
        || !AcceptCarEntry(conn_, settings_.map, event_.uniqueCarNumbers, in.text, &found, &error)) {
        if (!error.isEmpty())
            showMessage(QStringLiteral("Cannot look the car up: ") + error, MessageIcon::Warning);
    } else {
        in = {found.boxText, found.name, found.car};
    }
    Q_EMIT carInputsChanged();
    HighlightNextInput(box);
}

void KasDesk::clearCarInput(int box)
{
    if (box < 0 || box > 3)
        return;
    loop_.input(box) = CarInput();
    Q_EMIT carInputsChanged();
}

void KasDesk::overrideEntered(int pane, const QString &text, bool escape)
{
    const PaneRecord &p = panes_.pane(pane);
    treeLog_.LogTree(QStringLiteral("tbCarOverride_Keypress(") + QString::number(pane)
                     + (escape ? QStringLiteral(") [ESC] - ") : QStringLiteral(") [ENTER] - ")) + p.carNo + u' '
                     + p.carClass + u' ' + p.car + QStringLiteral(", new car = ") + text);
    if (!escape && conn_.isOpen()) {
        ChangeRunningCarClass(conn_, panes_, pane, text, settings_, event_.uniqueCarNumbers, storage_.get());
    }
    Q_EMIT carInputHighlighted(0);
}

CarInput KasDesk::TakeCarFromGridList(int lane)
{
    const std::optional<WaitingCar> first = waiting_[std::size_t(lane)].takeFirst();
    if (!first)
        return {};
    CarLookup found;
    if (!conn_.isOpen() || !AcceptCarEntry(conn_, settings_.map, event_.uniqueCarNumbers, first->key, &found))
        return {first->key, QString(), QString()};
    return {found.boxText, found.name, found.car};
}

void KasDesk::LoopShell::sendToDisplay(int lane, const QByteArray &message)
{
    desk_.ports_.write(lane == 0 ? KasPort::Display0 : KasPort::Display1, message);
}

void KasDesk::LadderShell::message(const QString &text)
{
    showMessage(text);
}

bool KasDesk::LadderShell::confirm(const QString &text)
{
    return askYesNo(text) == Answer::Yes;
}

void KasDesk::LadderShell::enterCarBox(int box, const QString &text, QString *name, QString *car)
{
    desk_.setCarInputText(box, text);
    desk_.loop_.input(box).name.clear();
    desk_.loop_.input(box).car.clear();
    desk_.acceptCarEntry(box);
    *name = desk_.loop_.input(box).name;
    *car = desk_.loop_.input(box).car;
}

void KasDesk::LadderShell::nameAndCar(const QString &entry, QString *name, QString *car)
{
    QString number, classDes;
    SplitCarNumberClass(entry, &number, &classDes);
    const NameAndCar found = desk_.conn_.isOpen() ? GetNameAndCar(desk_.conn_, entry, number, classDes) : NameAndCar();
    *name = found.name;
    *car = found.car;
}

QString KasDesk::LadderShell::timeStamp()
{
    return TimerLoop::RunTimeStamp(LocalNow());
}

void KasDesk::LoopShell::runFileProblem(const QString &error)
{
    desk_.treeLog_.LogTree(error);
    showMessage(error, MessageIcon::Warning);
}

bool KasDesk::postTimeSlip(int first, int second)
{
    QString error;
    if (PrintTimeSlipToFile(conn_, panes_, first, second, DataFolder::filePath(QStringLiteral("timeslip")),
                            event_.eventName, event_.eventDate, &error))
        return true;
    const QString text = QStringLiteral("Live timing page not written: ") + error;
    treeLog_.LogTree(text);
    serialLog_.log(text);
    Q_EMIT shellChanged();
    return false;
}

QString KasDesk::timeSlipText(int first, int second, const QDateTime &now) const
{
    return LaneSlipText(panes_.pane(first), panes_.pane(second), event_.eventName, event_.eventDate, now,
                        settings_.timeSlipWebAddress);
}

void KasDesk::SendToTimerDisplay(int lane, const QString &text)
{
    const DisplayFormat format{settings_.displayPrefix, settings_.displayPostfix, settings_.displayTerminator,
                               settings_.displayReverse};
    ports_.write(lane == 0 ? KasPort::Display0 : KasPort::Display1, DisplayMessageFor(format, text));
}

void KasDesk::setTestMode(bool on)
{
    testMode_ = on;
    dropFileReader_ = on;
    if (on)
        readFileTimer_.start();
    else
        readFileTimer_.stop();
    Q_EMIT shellChanged();
}

void KasDesk::startDropFileReader()
{
    dropFileReader_ = true;
    readFileTimer_.start();
}

void KasDesk::readDropFile()
{
    if (!dropFileReader_)
        return;
    QString error;
    for (auto it = dropMarksLeft_.begin(); it != dropMarksLeft_.end();) {
        if (conn_.isOpen() && db::ClearHandOverMark(conn_, db::DropFileMarkName(*it), &error))
            it = dropMarksLeft_.erase(it);
        else
            ++it;
    }
    // One line at a time: a newer drop file waits until the line in hand is
    // acted on.
    if (dropInHand_)
        return;
    // Only the plain drop file: the two-lane desk has no sides.
    const DropFilePoll poll = dropFile_.poll(DataFolder::path(), 0, QString());
    for (const QString &problem : poll.problems)
        serialLog_.log(problem);
    // Nothing to read, or a working file whose line is recorded as taken.
    if (poll.lines.isEmpty() || poll.firstLine > 0) {
        dropFileDone(poll);
        if (!poll.problems.isEmpty())
            Q_EMIT shellChanged();
        return;
    }
    // A working file a killed desk left: its line may have started or
    // stored its cars before the kill, and the event says so; until it can
    // say, the file waits.
    if (poll.leftBefore) {
        const std::optional<int> noted = dropLinesNoted(poll.batch);
        if (!noted) {
            dropFile_.retryLater(poll);
            return;
        }
        if (*noted > poll.firstLine) {
            dropFileDone(poll);
            return;
        }
    }
    const std::optional<CarsDropLine> line = ParseCarsDropLine(poll.lines.first());
    if (!line) {
        dropFileDone(poll);
        serialLog_.log(QStringLiteral("Drop file line without two cars: ") + poll.lines.first());
        Q_EMIT shellChanged();
        return;
    }
    // Only the first line counts; the working file stays until the loop has
    // acted on it.
    dropInHand_ = poll;
    const DropLineKey drop{poll.batch, poll.firstLine};
    if (!line->cars) {
        feedDropLine(line->timerLine, drop);
        return;
    }
    Q_EMIT dropCars((*line->cars)[0], (*line->cars)[1]);
    const QString timerLine = line->timerLine;
    QTimer::singleShot(500, this, [this, timerLine, drop] { feedDropLine(timerLine, drop); });
}

void KasDesk::feedDropLine(const QString &timerLine, const DropLineKey &drop)
{
    // A line fed before this one and not yet taken by the loop changed
    // nothing: it is done with.
    if (!dropFed_.isNull() && !(dropFed_ == drop))
        dropLineActed(dropFed_, false);
    sendSimulated(timerLine);
    dropFed_ = drop;
}

void KasDesk::dropLineActed(const DropLineKey &drop, bool waitsForServer)
{
    if (!dropInHand_ || dropInHand_->batch != drop.batch || dropInHand_->firstLine != drop.line)
        return;
    // Its runs wait for the server: so does the file, and the ones after it.
    if (waitsForServer)
        return;
    const DropFilePoll poll = *dropInHand_;
    dropInHand_.reset();
    dropFileDone(poll);
}

void KasDesk::dropFileDone(const DropFilePoll &poll)
{
    if (poll.workPath.isEmpty())
        return;
    // A kill after this record finds the line taken whatever the event says.
    if (poll.firstLine == 0 && !poll.lines.isEmpty() && !dropFile_.keepFrom(poll, 1))
        return;
    QString error;
    if (!poll.batch.isEmpty()
        && !(conn_.isOpen() && db::ClearHandOverMark(conn_, db::DropFileMarkName(poll.batch), &error)))
        dropMarksLeft_.insert(poll.batch);
    dropFile_.finish(poll);
}

std::optional<int> KasDesk::dropLinesNoted(const QString &batch)
{
    if (!conn_.isOpen())
        return std::nullopt;
    QString error;
    std::optional<QString> mark;
    const TxResult tx = RunInTransaction(conn_, [&] {
        mark = db::HandOverMark(conn_, db::DropFileMarkName(batch), &error);
        return mark.has_value();
    });
    if (!tx.committed() || !mark)
        return std::nullopt;
    return mark->toInt();
}

} // namespace vm::twolane

namespace vm::twolane {

bool KasDesk::openStartButton(const QString &caption)
{
    const qsizetype com = caption.indexOf(QLatin1String("COM"));
    QString port = com < 0 ? QString() : caption.mid(com + 3).trimmed();
    if (comPortNumber(port) == 0 && comPortNumber(QStringLiteral("COM") + port) > 0)
        port = QStringLiteral("COM") + port;
    if (port.isEmpty() || !startButton_->open(port, QStringLiteral("9600,N,8,1"))) {
        showMessage(QStringLiteral("Error opening COM Port ") + (port.isEmpty() ? caption : port),
                    MessageIcon::Critical);
        return false;
    }
    lockout_.tick();
    carrier_ = startButton_->carrierDetect();
    startButtonCaption_ = QStringLiteral("SB->") + ComPortNumberText(port);
    startButtonPoll_.start();
    Q_EMIT shellChanged();
    return true;
}

bool KasDesk::startButtonOpen() const
{
    return startButton_->isOpen();
}

void KasDesk::startButtonLine(bool carrier)
{
    if (carrier == carrier_)
        return;
    carrier_ = carrier;
    if (!lockout_.press())
        return;
    Q_EMIT startTreeRequested();
}

} // namespace vm::twolane

#include "moc_kasdesk.cpp"
