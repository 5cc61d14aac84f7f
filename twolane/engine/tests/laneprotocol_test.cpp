// The two-lane timers' bytes: a table per timer type of byte streams and the
// lane events they give (reaction time, red light, 60 ft, finish), the
// framing across reads, and the noise property: seeded noise around valid
// messages, the stream cut into reads at random points, yields exactly the
// valid messages' events, in order.
#include "qtprint.h"
#include "engine/laneprotocol.h"
#include "engine/timerinput.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

using namespace vm::twolane;

namespace {

QString secs(qint64 ms) { return QString::number(ms / 1000.0, 'f', 3); }

// One event as a line of text: per lane what it carries.
QString describe(const LaneEvent &e)
{
    QString kind;
    switch (e.kind) {
    case LaneEvent::Start: kind = QStringLiteral("start"); break;
    case LaneEvent::Finish: kind = QStringLiteral("finish"); break;
    case LaneEvent::Button: return QStringLiteral("button");
    case LaneEvent::ThirdBeam: return QStringLiteral("third beam ") + (e.lane == 0 ? u'L' : u'R');
    }
    QStringList parts;
    for (int lane = 0; lane < 2; ++lane) {
        if (e.lane != 2 && e.lane != lane)
            continue;
        QString p = kind + u' ' + (lane == 0 ? u'L' : u'R');
        if (e.et[lane])
            p += QStringLiteral(" et=") + secs(*e.et[lane]);
        if (e.rt[lane])
            p += QStringLiteral(" rt=") + secs(*e.rt[lane]) + QStringLiteral(" rl=")
                 + (IsRedLight(*e.rt[lane]) ? QStringLiteral("YES") : QStringLiteral("NO"));
        if (e.sixtyFt[lane])
            p += QStringLiteral(" 60ft=") + secs(*e.sixtyFt[lane]);
        if (e.counter)
            p += QStringLiteral(" at=") + QString::number(*e.counter);
        if (e.code700B)
            p += QStringLiteral(" 700B");
        parts << p;
    }
    return parts.join(QStringLiteral(" | "));
}

// The bytes of each read, as they come from port `port`, through the
// receiver (and the FarmTek lane letters) and the parser.
QStringList eventsOf(const QList<QByteArray> &reads, KasTimerType type, int port = 0)
{
    LaneReceiver rx;
    QStringList out;
    for (const QByteArray &read : reads) {
        rx.append(TimerPortBytes(read, port, type));
        for (const QByteArray &line : rx.takeLines())
            if (const std::optional<LaneEvent> e = ParseLaneLine(line, type))
                out << describe(*e);
    }
    return out;
}

struct Case {
    const char *name;
    KasTimerType type;
    int port;
    QList<QByteArray> reads;
    QStringList events;
};

const QByteArray kTestStart = "7" "0511" "0522" "00";
const QByteArray kTestFinish = "3" "11111" "22222" "0000000000" "0511" "0522" "02111" "02222" "000000000000";

TEST(LaneProtocol, ByteStreamsGiveLaneEvents)
{
    const QList<Case> cases = {
        // RaceAmerica: both lanes on one line, CR.
        {"RA start", KasTimerType::RaceAmerica, 0, {kTestStart + "\r"},
         {"start L rt=0.511 rl=NO | start R rt=0.522 rl=NO"}},
        {"RA red light left", KasTimerType::RaceAmerica, 0, {"7049905000\r"},
         {"start L rt=0.499 rl=YES | start R rt=0.500 rl=NO"}},
        {"RA sub zero code right", KasTimerType::RaceAmerica, 0, {"7060099990\r"},
         {"start L rt=0.600 rl=NO | start R rt=9.999 rl=YES"}},
        {"RA finish", KasTimerType::RaceAmerica, 0, {kTestFinish + "\r"},
         {"finish L et=11.111 rt=0.511 rl=NO 60ft=2.111 | finish R et=22.222 rt=0.522 rl=NO 60ft=2.222"}},
        {"RA finish split over three reads", KasTimerType::RaceAmerica, 0,
         {kTestFinish.left(7), kTestFinish.mid(7, 30), kTestFinish.mid(37) + "\r"},
         {"finish L et=11.111 rt=0.511 rl=NO 60ft=2.111 | finish R et=22.222 rt=0.522 rl=NO 60ft=2.222"}},
        {"RA 700B start", KasTimerType::RaceAmerica, 0, {"7051105220700B\r"},
         {"start L rt=0.511 rl=NO 700B | start R rt=0.522 rl=NO 700B"}},
        {"RA start button", KasTimerType::RaceAmerica, 0, {"B\r"}, {"button"}},
        {"RA finish after a status line", KasTimerType::RaceAmerica, 0, {"D\r" + kTestFinish + "\r"},
         {"finish L et=11.111 rt=0.511 rl=NO 60ft=2.111 | finish R et=22.222 rt=0.522 rl=NO 60ft=2.222"}},
        {"RA repeated line", KasTimerType::RaceAmerica, 0, {kTestStart + "\r" + kTestStart + "\r"},
         {"start L rt=0.511 rl=NO | start R rt=0.522 rl=NO", "start L rt=0.511 rl=NO | start R rt=0.522 rl=NO"}},
        {"RA short finish line is no finish", KasTimerType::RaceAmerica, 0, {"31111122222\r"}, {}},
        {"RA unfinished line waits", KasTimerType::RaceAmerica, 0, {kTestStart}, {}},
        // FarmTek: each lane on its own port; "A" start, 0x80 finish, "B".
        {"FarmTek left start", KasTimerType::FarmTek, 0, {"A\r\n"}, {"start L"}},
        {"FarmTek right start", KasTimerType::FarmTek, 1, {"A\r\n"}, {"start R"}},
        {"FarmTek left finish", KasTimerType::FarmTek, 0, {"\x80" "543210\r\n"}, {"finish L et=12.345"}},
        {"FarmTek right finish split", KasTimerType::FarmTek, 1, {"\x80" "54", "3210\r", "\n"}, {"finish R et=12.345"}},
        {"FarmTek hundreds digit not read", KasTimerType::FarmTek, 0, {"\x80" "543211\r\n"}, {"finish L et=12.345"}},
        {"FarmTek third beam", KasTimerType::FarmTek, 0, {"B\r\n"}, {"third beam L"}},
        {"FarmTek lower-case y is no finish", KasTimerType::FarmTek, 0, {"y543210\r\n"}, {}},
        // DDI and RaceBox: lane lines with the timer's millisecond counter.
        {"DDI lanes", KasTimerType::Ddi, 0, {"A1000\rC1002\rB13345\rD14002\r"},
         {"start L at=1000", "start R at=1002", "finish L at=13345", "finish R at=14002"}},
        {"DDI line end CR LF", KasTimerType::Ddi, 0, {"A1000\r\nB2000\r\n"}, {"start L at=1000", "finish L at=2000"}},
        {"DDI letter alone is nothing", KasTimerType::Ddi, 0, {"A\rB\r"}, {}},
        {"RaceBox lanes", KasTimerType::RaceBox, 0, {"A500\r\nC501\r\nD9000\r\nB9999\r\n"},
         {"start L at=500", "start R at=501", "finish R at=9000", "finish L at=9999"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eventsOf(c.reads, c.type, c.port), c.events) << c.name;
}

TEST(LaneProtocol, ReceiverKeepsTheUnfinishedLineOnly)
{
    LaneReceiver rx;
    rx.append("7051105220");
    EXPECT_TRUE(rx.takeLines().isEmpty());
    EXPECT_EQ(rx.pending(), QByteArray("7051105220"));
    rx.append("0\r3");
    EXPECT_EQ(rx.takeLines(), QList<QByteArray>{"70511052200"});
    EXPECT_EQ(rx.pending(), QByteArray("3"));
    // A tail that never ends keeps no more than the longest line.
    rx.append(QByteArray(2000, '!'));
    rx.takeLines();
    EXPECT_EQ(rx.pending().size(), LaneReceiver::kMaxLine);
}

// --- Noise -------------------------------------------------------------

// Noise bytes: neither letters, digits, line ends nor the FarmTek 0x80, so
// noise never forms a message and never hides the one after it.
QByteArray junk(QRandomGenerator &rng, int n)
{
    static const QByteArray printable = "!#%&()*,-./:;<=>?@[]^_{}|~ \"'$+`\\";
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        switch (rng.bounded(3)) {
        case 0: out += char(1 + rng.bounded(8)); break;          // 0x01-0x08
        case 1: out += char(0x81 + rng.bounded(0x7F)); break;      // high bytes
        default: out += printable[rng.bounded(int(printable.size()))]; break;
        }
    }
    return out;
}

class NoisyStream {
public:
    NoisyStream(KasTimerType type, quint32 seed) : type_(type), rng_(seed) {}

    QByteArray bytes;
    QStringList events;

    void build(int messages)
    {
        noise();
        for (int i = 0; i < messages; ++i) {
            QByteArray msg;
            QString event;
            int digitsFrom = 1, digitsTo = 0; // the message's digit fields
            message(&msg, &event, &digitsFrom, &digitsTo);
            const bool damage = rng_.bounded(5) == 0;
            if (damage) {
                static const QByteArray letters = "xQzkm";
                msg[digitsFrom + rng_.bounded(digitsTo - digitsFrom + 1)] = letters[rng_.bounded(5)];
            } else {
                events << event;
            }
            if (rng_.bounded(3) == 0) // a stray digit right before the message
                bytes += char('0' + rng_.bounded(10)) + junk(rng_, 1);
            bytes += msg + end();
            noise();
        }
    }

private:
    KasTimerType type_;
    QRandomGenerator rng_;
    qint64 counter_ = 1000;

    int bounded(int n) { return int(rng_.bounded(n)); }
    QByteArray end() { return TimerLineEnd(type_).toLatin1(); }
    QByteArray digits(qint64 v, int width) { return QByteArray::number(v).rightJustified(width, '0'); }

    void message(QByteArray *msg, QString *event, int *from, int *to)
    {
        switch (type_) {
        case KasTimerType::RaceAmerica:
            if (bounded(2)) {
                const qint64 l = bounded(10000), r = bounded(10000);
                *msg = "7" + digits(l, 4) + digits(r, 4) + "00";
                *to = 8;
                LaneEvent e;
                e.kind = LaneEvent::Start;
                e.rt = {l, r};
                *event = describe(e);
            } else {
                LaneEvent e;
                e.kind = LaneEvent::Finish;
                e.et = {bounded(100000), bounded(100000)};
                e.rt = {bounded(10000), bounded(10000)};
                e.sixtyFt = {bounded(100000), bounded(100000)};
                *msg = "3" + digits(*e.et[0], 5) + digits(*e.et[1], 5) + "0000000000" + digits(*e.rt[0], 4)
                       + digits(*e.rt[1], 4) + digits(*e.sixtyFt[0], 5) + digits(*e.sixtyFt[1], 5) + "000000000000";
                *to = int(msg->size()) - 1;
                *event = describe(e);
            }
            break;
        case KasTimerType::FarmTek: {
            // Wire bytes of the left port: a finish (0x80 and six digits).
            const qint64 v = bounded(100000);
            QByteArray d = digits(v, 6);
            std::reverse(d.begin(), d.end());
            *msg = "\x80" + d;
            *to = 6;
            LaneEvent e;
            e.kind = LaneEvent::Finish;
            e.lane = 0;
            e.et[0] = v;
            *event = describe(e);
            break;
        }
        case KasTimerType::Ddi:
        case KasTimerType::RaceBox: {
            static const char letters[] = {'A', 'B', 'C', 'D'};
            const char c = letters[bounded(4)];
            counter_ += 1 + bounded(50000);
            *msg = QByteArray(1, c) + QByteArray::number(counter_);
            *to = int(msg->size()) - 1;
            LaneEvent e;
            e.kind = (c == 'A' || c == 'C') ? LaneEvent::Start : LaneEvent::Finish;
            e.lane = (c == 'A' || c == 'B') ? 0 : 1;
            e.counter = counter_;
            *event = describe(e);
            break;
        }
        }
    }

    // Junk, lone line ends, and frame bytes with a field of the wrong size.
    void noise()
    {
        const int pieces = bounded(4);
        for (int i = 0; i < pieces; ++i) {
            switch (bounded(3)) {
            case 0: bytes += junk(rng_, 1 + bounded(20)); break;
            case 1: bytes += bounded(2) ? "\r" : "\n"; break;
            default:
                switch (type_) {
                case KasTimerType::RaceAmerica: bytes += (bounded(2) ? "7" : "3") + digits(bounded(1000), 1 + bounded(6)); break;
                case KasTimerType::FarmTek: bytes += "\x80" + digits(bounded(100), 1 + bounded(4)); break;
                default: bytes += QByteArray(1, "ABCD"[bounded(4)]) + digits(bounded(10), 14); break;
                }
                bytes += end();
                break;
            }
        }
    }
};

TEST(LaneProtocol, NoiseAroundValidMessagesLeavesExactlyTheirEvents)
{
    for (KasTimerType type : {KasTimerType::RaceAmerica, KasTimerType::FarmTek, KasTimerType::Ddi, KasTimerType::RaceBox}) {
        for (quint32 seed = 1; seed <= 200; ++seed) {
            NoisyStream s(type, seed * 7919u + quint32(type));
            s.build(12);
            QRandomGenerator cut(seed);
            QList<QByteArray> reads;
            for (qsizetype at = 0; at < s.bytes.size();) {
                const qsizetype n = 1 + cut.bounded(int(qMin<qsizetype>(40, s.bytes.size() - at)));
                reads << s.bytes.mid(at, n);
                at += n;
            }
            ASSERT_EQ(eventsOf(reads, type), s.events)
                << "timer " << int(type) << " seed " << seed << ": " << s.bytes.toPercentEncoding().constData();
        }
    }
}

} // namespace
