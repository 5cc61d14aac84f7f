#include "timerlink.h"

#include "core/codepage.h"
#include "core/customerrules.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "deskports.h"
#include "dropline.h"
#include "treelog.h"
#include "treeprotocol.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace vm {

namespace {

QString paneText(const ChallengePaneView &pane, const QString &value)
{
    return CarNumberField(pane.carNo, 3) + QLatin1Char(' ') + RightAlignText(pane.carClass, 5) + QStringLiteral(", ")
           + pane.name + QStringLiteral(", ") + value;
}

// The audit text of bytes dropped as noise: shown as they are (hex for
// bytes that are not printable), long runs cut short.
QString droppedText(const QByteArray &bytes)
{
    constexpr qsizetype kShown = 60;
    QString t = ShownBytes(bytes.left(kShown));
    if (bytes.size() > kShown)
        t += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return t;
}

} // namespace

TimerLink::TimerLink(DeskSettings &settings, DeskWindowHooks &hooks, AuditSink &audit, TimeIntake &intake,
                       QObject *parent)
    : QObject(parent), settings_(settings), hooks_(hooks), audit_(audit), intake_(intake),
      ports_(new DeskPorts(hooks, this)), pause_(audit, hooks)
{
    connect(ports_, &DeskPorts::timerBytes, this, [this](const QByteArray &b) { timerBuffer_.serial += b; });
    connect(ports_, &DeskPorts::treeBytes, this, [this](const QByteArray &b) { treeBuffer_ += b; });
    connect(&tick_, &QTimer::timeout, this, &TimerLink::tick);
}

TimerLink::~TimerLink() = default;

void TimerLink::startUp(const QString &portSwitch)
{
    ports_->openAtStartup(settings_, context_.eventType, portSwitch);
    startTick();
}

void TimerLink::startTick() { setTickInterval(settings_.timerInterval); }

void TimerLink::setTickInterval(int ms)
{
    tick_.start(ms > 0 ? ms : 10);
}

bool TimerLink::fixedWidth() const { return customer::IsFellmarkChair(context_.eventChair.trimmed()); }

void TimerLink::tick()
{
    if (inTick_)
        return;
    inTick_ = true;
    pairing_.setTimerType(timerType());
    pairing_.setSkipFinishes(settings_.numSkipFinishes);
    hooks_.syncFinishListFromOtherDesks();
    drawClocks();
    pollDropFile();
    runTreeBuffer();
    runTimerBuffer();
    inTick_ = false;
}

void TimerLink::drawClocks()
{
    const ClockBoard &b = pairing_.board();
    const qint64 now = pairing_.now();
    const TimerType type = timerType();
    const bool raOrChrono = type == TimerType::RaceAmerica || type == TimerType::Chrono;
    for (int slot = 0; slot < 4; ++slot) {
        if (b.starts[slot] <= 1)
            continue;
        const qint64 el = b.elapsed(slot, now);
        const QString text = FormatNumber(double(el) / 1000.0, QStringLiteral("#0.000"));
        if (slot == 0 && (type == TimerType::OneStart || type == TimerType::OneStartHd)) {
            pairing_.board().oneStartLabel = text;
            hooks_.showOneStartClock(text);
        } else if (slot <= 1 && !raOrChrono && context_.eventType == 5) {
            if (hooks_.challengePane(slot).carClass != QLatin1String("BYE"))
                hooks_.setChallengePaneTime(slot, text);
        } else if (type == TimerType::RaceAmerica) {
            pairing_.board().raLabel[size_t(slot)] = text;
            hooks_.showRaClock(slot, text);
        } else {
            hooks_.showCarOnCourseClock(slot, el);
        }
    }
}

void TimerLink::pollDropFile()
{
    const QString folder = context_.dropFolder;
    if (folder.isEmpty())
        return;
    const DropFilePoll poll = dropReader_.poll(folder, context_.eventType, context_.side);
    for (const QString &p : poll.problems) {
        qWarning().noquote() << p;
        hooks_.appendDebugText(p);
    }
    // Where the lines begin: a working file an earlier run of the desk left
    // may hold lines whose times the store already has (the desk was killed
    // after the store and before the working file said so); the store says
    // how far it got, and until it can say, the file waits.
    int from = poll.firstLine;
    if (poll.leftBefore && !poll.lines.isEmpty()) {
        const std::optional<int> stored = intake_.dropLinesStored(poll.batch);
        if (!stored) {
            dropReader_.retryLater(poll);
            return;
        }
        from = std::max(from, *stored);
    }
    for (int i = 0; i < poll.lines.size(); ++i) {
        const int place = poll.firstLine + i;
        if (place < from)
            continue;
        const QString &line = poll.lines[i];
        const DropCommand c = ParseDropLine(line, timerType());
        // A time goes to the store with its line's identity, and the store
        // notes the line with the time: the working file says so after the
        // time is taken. Every other line acts on the desk alone (its lists,
        // the timer buffer), which a kill does not keep: it is recorded as
        // taken first, so that it never runs twice.
        const bool stored = c.kind == DropCommand::Time || c.kind == DropCommand::JacTime
                            || c.kind == DropCommand::Assign;
        if (!stored && !dropReader_.keepFrom(poll, i + 1))
            return;
        carryOut(c, line, DropLineKey{poll.batch, place});
        if (stored && !dropReader_.keepFrom(poll, i + 1))
            return;
    }
    // The store's note of the file goes first: a kill in between leaves a
    // working file that holds no line, read again for nothing.
    if (!poll.batch.isEmpty())
        intake_.dropFileDone(poll.batch);
    dropReader_.finish(poll);
}

void TimerLink::processTimeSend(const QString &line)
{
    const DropCommand c = ParseDropLine(line, timerType());
    carryOut(c, line, DropLineKey());
}

void TimerLink::scrollIfRows()
{
    if (hooks_.finishRowCount() > 0)
        hooks_.scrollFinishListToEnd();
}

void TimerLink::carryOut(const DropCommand &c, const QString &line, const DropLineKey &drop)
{
    switch (c.kind) {
    case DropCommand::Rejected: {
        const QString msg = QStringLiteral("Drop file line dropped (") + c.reason + QStringLiteral("): ") + line.left(80);
        qWarning().noquote() << msg;
        hooks_.appendDebugText(msg);
        return;
    }
    case DropCommand::TriggerLine:
        // After whatever the port delivered; never in its place.
        timerBuffer_.lines << toCp1252(c.text);
        return;
    case DropCommand::Time:
    case DropCommand::JacTime:
        intake_.takeFinishedTime({c.text, TimeSource::DropFile, c.time, drop});
        return;
    case DropCommand::BarCode: {
        QString car, cls;
        hooks_.splitCarEntry(c.carEntry, car, cls);
        if (car.isEmpty() && cls.isEmpty())
            return;
        hooks_.manualGridCar(car, cls);
        scrollIfRows();
        hooks_.hiliteFinishRow();
        return;
    }
    case DropCommand::Assign: {
        QString car, cls;
        hooks_.splitCarEntry(c.carEntry, car, cls);
        if (car.isEmpty() && cls.isEmpty())
            return;
        int row = 0;
        for (int r = 1; r <= hooks_.finishRowCount(); ++r)
            if (hooks_.finishCell(r, FinishCol::Time).trimmed().isEmpty()) {
                row = r;
                break;
            }
        if (row == 0) {
            hooks_.manualGridCar(car, cls);
            scrollIfRows();
        } else if (hooks_.finishCell(row, FinishCol::Num) != car || hooks_.finishCell(row, FinishCol::Class) != cls) {
            if (hooks_.isCarOnGrid(car, cls) > 0)
                scrollIfRows();
            else
                hooks_.addCarToFinishListBox((car + cls).toUpper(), row, QStringLiteral("INSERT"));
        }
        intake_.takeFinishedTime({c.text, TimeSource::DropFile, c.time, drop});
        hooks_.hiliteFinishRow();
        return;
    }
    case DropCommand::Penalty:
    case DropCommand::AddCone:
    case DropCommand::RemoveCone: {
        int row = hooks_.isCarOnGrid(c.car, c.carClass);
        if (row == 0)
            row = hooks_.manualGridCar(c.car, c.carClass);
        if (row == 0) {
            const QString msg = QStringLiteral("Drop file line dropped (car not on the list): ") + line.left(80);
            qWarning().noquote() << msg;
            hooks_.appendDebugText(msg);
            return;
        }
        hooks_.selectFinishRow(row);
        hooks_.updateFinishCar(c.kind == DropCommand::Penalty ? c.text
                               : c.kind == DropCommand::AddCone ? QStringLiteral("+")
                                                                 : QStringLiteral("-"));
        hooks_.hiliteFinishRow();
        scrollIfRows();
        return;
    }
    case DropCommand::ScrollOnly:
        scrollIfRows();
        return;
    }
}

void TimerLink::runTreeBuffer()
{
    if (treeBuffer_.isEmpty())
        return;
    TreeCodes codes;
    codes.terminator = settings_.treeTerminator;
    codes.reactionCodes = settings_.reactionCodes;
    codes.sixtyFtCodes = settings_.sixtyFtCodes;
    QList<QByteArray> dropped;
    const QList<TreeLine> lines = ParseTreeBuffer(treeBuffer_, codes, &dropped);
    for (const QByteArray &d : dropped)
        audit_.WriteAuditLine(QStringLiteral("TREE BAD - ") + droppedText(d));
    for (const TreeLine &l : lines)
        treeLine(l);
}

void TimerLink::sendDisplay(const QString &shown)
{
    if (ports_->isOpen(DeskPort::Display))
        ports_->send(DeskPort::Display, DisplayMessage(shown));
}

void TimerLink::treeLine(const TreeLine &l)
{
    WriteTreeLog(context_.eventPath, l.raw);
    if (l.layout)
        return;
    hooks_.addTreeListLine(l.raw);
    const bool challenge = hooks_.challengeType() >= 7;
    if (!l.reaction.isEmpty()) {
        bool handled = false;
        const QString staged = l.notStaged() ? QStringLiteral(" (Not Staged)") : QString();
        if (challenge) {
            const int p = hooks_.challengePane(0).rt.isEmpty() ? 0 : 1;
            const ChallengePaneView pane = hooks_.challengePane(p);
            hooks_.setChallengePaneRT(p, l.reaction);
            audit_.WriteAuditLine(QStringLiteral("RT-CHAL  - ") + paneText(pane, l.reaction) + staged);
            pairing_.board().starts[p] = pairing_.now();
            handled = true;
        } else if (const auto car = tree_->takeReactionTime({l.reaction, l.redLight(), l.notStaged()})) {
            audit_.WriteAuditLine(QStringLiteral("RT       - ") + paneText(*car, l.reaction) + staged);
            handled = true;
        }
        if (handled && settings_.sendRtToDisplay)
            sendDisplay(l.reaction);
    }
    for (const QString &v : l.sixtyFt) {
        bool handled = false;
        if (challenge) {
            const int p = hooks_.challengePane(0).rt.isEmpty() ? 0 : 1;
            audit_.WriteAuditLine(QStringLiteral("60FT-CHAL- ") + paneText(hooks_.challengePane(p), v));
            handled = true;
        } else if (const auto car = tree_->takeSixtyFtTime({v})) {
            audit_.WriteAuditLine(QStringLiteral("60FT     - ") + paneText(*car, v));
            handled = true;
        }
        if (handled && settings_.send60FtToDisplay)
            sendDisplay(v);
    }
}

void TimerLink::jacTime(const FinishedTime &t)
{
    audit_.WriteAuditLine(QStringLiteral("JAC TMR  - ") + t.text);
    if (hooks_.challengeType() >= 7) {
        const int p = hooks_.challengePane(0).time.isEmpty() ? 0 : 1;
        audit_.WriteAuditLine(QStringLiteral("JAC-CHAL - ") + paneText(hooks_.challengePane(p), t.text));
        pairing_.board().starts[p] = 0;
    }
    handOverTime(t);
    if (settings_.finishBeep && QFile::exists(QStringLiteral("finish.wav")))
        hooks_.playSoundFile(QStringLiteral("finish.wav"));
}

void TimerLink::runTimerBuffer()
{
    if (timerBuffer_.isEmpty())
        return;
    TimerParseOptions o;
    o.type = timerType();
    o.fixedWidth = fixedWidth();
    o.trackStarts = settings_.trackStarts;
    QList<QByteArray> dropped;
    const QList<TimerEvent> events = ParseTimerBuffer(timerBuffer_, o, &dropped);
    for (const QByteArray &d : dropped)
        audit_.WriteAuditLine(QStringLiteral("TMR BAD  - ") + droppedText(d));
    // A time of zero from a timer is never a run.
    auto zero = [this](const QString &t) {
        if (!IsZeroTime(t))
            return false;
        audit_.WriteAuditLine(QStringLiteral("TMR ZERO - ") + t + QStringLiteral(" (time of zero ignored)"));
        return true;
    };
    bool boardChanged = false;
    for (const TimerEvent &e : events) {
        switch (e.kind) {
        case TimerEvent::TrackStart:
            pairing_.trackStart();
            boardChanged = true;
            break;
        case TimerEvent::TrackStop:
            pairing_.trackStop();
            boardChanged = true;
            break;
        case TimerEvent::Time:
            if (zero(e.text))
                break;
            if (o.fixedWidth)
                handOverTime({e.text, TimeSource::Timer, e.time});
            else
                jacTime({e.text, TimeSource::Timer, e.time});
            break;
        case TimerEvent::LogLine:
            WriteTreeLog(context_.eventPath, e.text);
            break;
        case TimerEvent::ALine:
            pairing_.aLine();
            boardChanged = true;
            break;
        case TimerEvent::Start:
            pairing_.start(e.text);
            boardChanged = true;
            break;
        case TimerEvent::Finish: {
            const auto r = pairing_.finish(e.text);
            if (r.outcome == StartFinishPairing::Outcome::EndIndexError) {
                showMessage(QStringLiteral("Error Getting End Index"));
                timerBuffer_.clear();
                hooks_.clockBoardChanged();
                return;
            }
            if (r.outcome == StartFinishPairing::Outcome::Time) {
                if (!zero(r.time))
                    handOverTime({r.time, TimeSource::Timer, r.runTime});
                pairing_.afterHandOver(r);
                boardChanged = true;
            }
            break;
        }
        }
    }
    if (boardChanged)
        hooks_.clockBoardChanged();
}

void TimerLink::takeTypedTime(const QString &text, TimeSource source)
{
    handOverTime({text, source, RunTime::fromText(text)});
}

void TimerLink::handOverTime(const FinishedTime &time)
{
    const QString &text = time.text;
    const bool gridDns = time.gridDns();
    if (gridDns) {
        const int row = hooks_.selectedFinishRow();
        auto cell = [&](int col) { return row > 0 ? hooks_.finishCell(row, col) : QString(); };
        audit_.WriteAuditLine(QStringLiteral("GRID DNS - ") + RightAlignText(cell(FinishCol::Course), 3) + QLatin1Char(' ')
                              + RightAlignText(cell(FinishCol::RunNum), 5) + QStringLiteral(", ")
                              + cell(FinishCol::TimeStamp));
    } else if (manualBoxVisible_) {
        audit_.WriteAuditLine(QStringLiteral("M FINISH - ") + text);
    }
    intake_.takeFinishedTime(time);
    if (!gridDns)
        jacLog_ += text + QStringLiteral("\r\n");
}

void TimerLink::takeChallengeBoxTime(const QString &text)
{
    intake_.takeFinishedTime({text, TimeSource::ChallengeBox, RunTime::fromText(text)});
}

void TimerLink::feedTestStartLine(const QString &line)
{
    timerBuffer_.lines << toCp1252(line) + '\r';
}

QStringList TimerLink::timerLinesOfLog(const QString &path)
{
    QStringList out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &l : Cp1252Lines(f.readAll())) {
        const qsizetype dash = l.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        const QString rest = l.mid(dash + 2);
        if (rest.startsWith(QLatin1Char('A')) || rest.startsWith(QLatin1Char('B')))
            out << rest;
    }
    return out;
}

void TimerLink::feedTreeTestLines(const QString &boxText)
{
    PutTreeTestLines(treeBuffer_, boxText, settings_.treeTerminator);
}

void TimerLink::feedTreeTestLine2(const QString &boxText)
{
    // Replaces a half-received line; the line ends with CR LF.
    PutTreeTestLines(treeBuffer_, QString(), settings_.treeTerminator);
    const QByteArray term = toCp1252(settings_.treeTerminator.isEmpty() ? QStringLiteral("\r") : settings_.treeTerminator);
    treeBuffer_.chop(term.size()); // the empty line just added
    treeBuffer_ += toCp1252(boxText) + "\r\n";
}

void TimerLink::resetFinish()
{
    int first = 0;
    for (int r = 1; r <= hooks_.finishRowCount(); ++r)
        if (hooks_.finishCell(r, FinishCol::Time).trimmed().isEmpty()) {
            first = r;
            break;
        }
    const int row = pairing_.resetFinish(first);
    if (row > 0)
        hooks_.clearFinishRowTime(row);
    hooks_.clockBoardChanged();
}

void TimerLink::initClear()
{
    pairing_.initClear();
    hooks_.clockBoardChanged();
}

void TimerLink::resetStart()
{
    pairing_.resetStart();
    hooks_.clockBoardChanged();
}

bool TimerLink::resetRound()
{
    if (askYesNo(QStringLiteral("Reset Round?")) != Answer::Yes)
        return false;
    pairing_.resetRound();
    hooks_.clockBoardChanged();
    return true;
}

bool TimerLink::resetTimer()
{
    const TimerType type = timerType();
    if (type != TimerType::OneStart && type != TimerType::OneStartHd)
        return false;
    if (askYesNo(QStringLiteral("Reset Timer?")) != Answer::Yes)
        return false;
    pairing_.resetTimer();
    hooks_.showOneStartClock(pairing_.board().oneStartLabel);
    hooks_.clockBoardChanged();
    return true;
}

} // namespace vm

#include "moc_timerlink.cpp"
