// Timer and tree bytes on a noisy line: seeded noise (stray bytes, letters
// among digits, lone line ends, frame bytes, long junk) interleaved with valid
// messages, the stream cut into reads at random points, one desk tick per
// read. Every valid message yields exactly its time, in order, and nothing
// else reaches the time intake (the one door to finish rows, runs, Announce
// rows and announce files) or a reaction-time or 60-ft cell.
//
// Noise is never a valid message itself: it holds no digits except a stray
// digit right before a message, and a message damaged by a letter among its
// digits is expected to give nothing. Two limits of the message formats are
// respected by the generator and shown by name in their own tests: a value of
// free length (Chrono, Start/Multi Finish, the tree) cannot be told from
// digits joined to its front, so noise before such a message never ends in a
// digit; and the fixed-width message has no start byte, so its noise is
// bytes that cannot stand in a message (controls, line ends, 0x80, and
// printable runs too long to be one).
#include "fakes.h"
#include "timerlink/timerprotocol.h"
#include "timerlink/timetext.h"
#include "timerlink/timerlink.h"
#include "timerlink/treeprotocol.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace vm;
using namespace vm::test;

namespace {

enum class Proto { Jac, JacTracked, RaceAmerica, Chrono, OneStart, OneStartHd, FixedWidth, Tree };

const char *protoName(Proto p)
{
    switch (p) {
    case Proto::Jac: return "JAC";
    case Proto::JacTracked: return "JAC tracked starts";
    case Proto::RaceAmerica: return "RaceAmerica";
    case Proto::Chrono: return "Chrono";
    case Proto::OneStart: return "Start/Multi Finish";
    case Proto::OneStartHd: return "Start/Multi Finish HD";
    case Proto::FixedWidth: return "fixed width";
    case Proto::Tree: return "tree";
    }
    return "";
}

const QList<Proto> kAll = {Proto::Jac,      Proto::JacTracked, Proto::RaceAmerica, Proto::Chrono,
                           Proto::OneStart, Proto::OneStartHd, Proto::FixedWidth,  Proto::Tree};

enum Kind { StrayBytes = 1, StrayDigit = 2, LetterInDigits = 4, LoneLineEnds = 8, FrameBytes = 16, LongJunk = 32 };
constexpr int kAllKinds = StrayBytes | StrayDigit | LetterInDigits | LoneLineEnds | FrameBytes | LongJunk;

bool freeLength(Proto p) { return p == Proto::Chrono || p == Proto::OneStart || p == Proto::Tree; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One message of the stream: its bytes, and what the desk must make of it
// (empty when the message was damaged).
struct Message {
    QByteArray bytes;
    QStringList times;  // times handed to the intake
    QStringList rts;    // tree: reaction time cells
    QStringList sixty;  // tree: 60-ft cells
};

class Stream {
public:
    Stream(Proto p, quint32 seed, int kinds) : p_(p), rng_(seed), kinds_(kinds) {}

    QByteArray bytes;
    QStringList times, rts, sixty;

    void build(int messages)
    {
        noise();
        if (p_ == Proto::OneStart || p_ == Proto::OneStartHd) {
            // One start; every finish is timed from it.
            first_ = counter_;
            add(beam('A', counter_), {});
        }
        for (int i = 0; i < messages; ++i) {
            Message m = next();
            if ((kinds_ & LetterInDigits) && bounded(4) == 0)
                m = damaged(m);
            if ((kinds_ & StrayDigit) && bounded(3) == 0) {
                bytes += char('0' + bounded(10));
                if (freeLength(p_))
                    bytes += 'x';
                else if (p_ == Proto::FixedWidth)
                    bytes += '\x03';
            }
            bytes += m.bytes;
            times += m.times;
            rts += m.rts;
            sixty += m.sixty;
            noise();
        }
    }

private:
    Proto p_;
    QRandomGenerator rng_;
    int kinds_;
    qint64 counter_ = 1000;
    qint64 first_ = 0;

    int bounded(int n) { return int(rng_.bounded(n)); }

    QByteArray beam(char letter, qint64 count, char hdKind = 0)
    {
        const int width = (p_ == Proto::RaceAmerica || p_ == Proto::OneStartHd) ? 9 : 6;
        QByteArray b(1, letter);
        if (p_ == Proto::OneStartHd)
            b += hdKind ? hdKind : (letter == 'A' ? '1' : '2');
        return b + QByteArray::number(count).rightJustified(width, '0') + '\r';
    }

    void add(const QByteArray &b, const QStringList &t)
    {
        bytes += b;
        times += t;
    }

    Message next()
    {
        Message m;
        switch (p_) {
        case Proto::Jac:
        case Proto::JacTracked: {
            const qint64 v = 1 + bounded(999999);
            QByteArray digits = QByteArray::number(v).rightJustified(6, '0');
            std::reverse(digits.begin(), digits.end());
            m.bytes = QByteArray("\x80") + digits + "\r\n";
            m.times << secondsText(v, 1000);
            break;
        }
        case Proto::RaceAmerica:
        case Proto::Chrono: {
            const qint64 s = counter_, f = s + 1000 + bounded(60000);
            counter_ = f + 1 + bounded(500);
            m.bytes = beam('A', s) + beam('B', f);
            m.times << secondsText(f - s, 1000);
            break;
        }
        case Proto::OneStart:
        case Proto::OneStartHd: {
            const qint64 f = counter_ + 1 + bounded(5000);
            counter_ = f;
            m.bytes = beam('B', f);
            m.times << secondsText(f - first_, p_ == Proto::OneStartHd ? 8000 : 1000);
            break;
        }
        case Proto::FixedWidth: {
            const qint64 v = 1 + bounded(999999);
            const QByteArray t = QByteArray::number(v / 1000).rightJustified(3, '0') + '.'
                                 + QByteArray::number(v % 1000).rightJustified(3, '0');
            m.bytes = "1234" + t + "xyz";
            m.times << QString::fromLatin1(t);
            break;
        }
        case Proto::Tree: {
            // A reaction time and then a 60-ft time, so each fills one row.
            const QByteArray rcode = bounded(2) ? "T1" : "A2", scode = bounded(2) ? "T2" : "A4";
            const qint64 r = bounded(1000000), s = bounded(1000000);
            const QByteArray rv = QByteArray::number(r).rightJustified(1 + bounded(6), '0').right(6);
            const QByteArray sv = QByteArray::number(s).rightJustified(1 + bounded(6), '0').right(6);
            m.bytes = rcode + rv + '\r' + scode + sv + '\r';
            m.rts << QString::number(rv.toLongLong() / 1000.0, 'f', 3);
            m.sixty << QString::number(sv.toLongLong() / 1000.0, 'f', 3);
            break;
        }
        }
        return m;
    }

    // One digit of every line of the message replaced by a letter: the
    // message gives nothing.
    Message damaged(const Message &m)
    {
        static const QByteArray common = "xQ?:z";
        QByteArray letters = common;
        switch (p_) {
        case Proto::Jac:
        case Proto::JacTracked: letters += "\x80" "AB"; break;
        case Proto::FixedWidth: break; // "L" moves the time field: it is the format's own marker
        case Proto::Tree: letters += "TAL"; break;
        default: letters += "ABZ"; break;
        }
        Message out;
        QList<QByteArray> lines = m.bytes.split('\r');
        for (QByteArray &line : lines) {
            QList<int> at;
            for (int i = 0; i < line.size(); ++i)
                if (isDigit(line[i]) && !(p_ == Proto::FixedWidth && (i < 4 || i > 10))
                    && !(p_ == Proto::Tree && i < 2) && !(p_ == Proto::OneStartHd && i == 1))
                    at << i;
            if (at.isEmpty())
                continue;
            const int i = at[bounded(int(at.size()))];
            char letter = letters[bounded(int(letters.size()))];
            // With a counter of free length a beam letter in place of the
            // first digit reads as a stray letter before a shorter message:
            // no frame can tell the two apart.
            if (freeLength(p_) && p_ != Proto::Tree && i == 1 && (letter == 'A' || letter == 'B'))
                letter = 'x';
            line[i] = letter;
        }
        out.bytes = lines.join('\r');
        return out;
    }

    QByteArray junkBytes(int n, bool printableOnly)
    {
        static const QByteArray printable = "xyzQWE?:;!@$%^&*()_+=~ ";
        QByteArray b;
        while (b.size() < n) {
            char c;
            if (printableOnly || bounded(2))
                c = printable[bounded(int(printable.size()))];
            else
                c = char(bounded(256));
            if (isDigit(c) || c == '\r' || c == '\n')
                continue;
            if (p_ == Proto::FixedWidth && !printableOnly && uchar(c) >= 0x20 && uchar(c) < 0x7F)
                continue;
            b += c;
        }
        return b;
    }

    QByteArray frameBytes()
    {
        switch (p_) {
        case Proto::Jac:
        case Proto::JacTracked: {
            static const QList<QByteArray> f = {"\x80", "\x80\x80", "A", "B", "\x80\r\n", "A\r\n"};
            return f[bounded(int(f.size()))];
        }
        case Proto::FixedWidth: {
            static const QList<QByteArray> f = {"\x80", "\r", "\r\n", "\x01"};
            return f[bounded(int(f.size()))];
        }
        case Proto::Tree: {
            static const QList<QByteArray> f = {"T1", "A2", "T2", "A4", "T", "A", "#", "L", "T1\r", "A23L7\r"};
            return f[bounded(int(f.size()))];
        }
        default: {
            static const QList<QByteArray> f = {"A", "B", "AB", "A\r", "B\r", "Z"};
            return f[bounded(int(f.size()))];
        }
        }
    }

    void noise()
    {
        QByteArray n;
        const int pieces = bounded(4);
        for (int i = 0; i < pieces; ++i) {
            const int kind = 1 << bounded(6);
            if (!(kinds_ & kind))
                continue;
            switch (kind) {
            case StrayBytes: n += junkBytes(1 + bounded(3), false); break;
            case LoneLineEnds: {
                static const QList<QByteArray> ends = {"\r", "\n", "\r\n", "\n\r"};
                n += ends[bounded(int(ends.size()))];
                break;
            }
            case FrameBytes: n += frameBytes(); break;
            case LongJunk:
                n += junkBytes(20 + bounded(180), p_ == Proto::FixedWidth ? false : bounded(2) == 0);
                if (p_ == Proto::FixedWidth && bounded(2)) // a printable run too long to be a message
                    n += QByteArray(16 + bounded(40), 'q') + '\x02';
                break;
            default: break;
            }
        }
        if (p_ == Proto::FixedWidth && (n.isEmpty() || !bytes.isEmpty()))
            n += '\x03'; // two fixed-width messages are told apart only by a byte between them
        if (freeLength(p_)) {
            QByteArray plain = n;
            plain.replace("#", "");
            if (!plain.isEmpty() && isDigit(plain.back()))
                n += 'x';
        }
        bytes += n;
    }
};

struct Outcome {
    QStringList times, rts, sixty;
    QStringList audit;
};

// The stream through a desk, cut into reads at random points.
Outcome runDesk(Proto p, const QByteArray &stream, quint32 seed)
{
    QTemporaryDir dir;
    DeskSettings settings;
    FakeHooks hooks;
    FakeAudit audit;
    FakeIntake intake;
    TimerLink desk{settings, hooks, audit, intake};
    DeskContext c;
    c.eventPath = dir.filePath("club.TMR");
    if (p == Proto::FixedWidth)
        c.eventChair = QStringLiteral("FELLMARK");
    desk.setContext(c);
    settings.trackStarts = p == Proto::JacTracked;
    switch (p) {
    case Proto::RaceAmerica: settings.timerType = 1; break;
    case Proto::Chrono: settings.timerType = 2; break;
    case Proto::OneStart: settings.timerType = 3; break;
    case Proto::OneStartHd: settings.timerType = 4; break;
    default: settings.timerType = 0; break;
    }
    const int rows = int(stream.count('\r')) + 2;
    if (p == Proto::Tree)
        for (int r = 1; r <= rows; ++r)
            hooks.addRow(QString::number(r), QStringLiteral("STR"));
    QRandomGenerator rng(seed ^ 0x5bd1e995u);
    qsizetype at = 0;
    while (at < stream.size()) {
        const qsizetype n = 1 + rng.bounded(40);
        const QByteArray read = stream.mid(at, n);
        at += n;
        if (p == Proto::Tree)
            desk.treeBuffer() += read;
        else
            desk.timerBuffer().serial += read;
        desk.tick();
    }
    desk.tick();
    Outcome o;
    o.times = intake.texts();
    o.audit = audit.lines;
    if (p == Proto::Tree) {
        for (const auto &row : hooks.rows) {
            if (!row[FinishCol::RT].isEmpty() && row[FinishCol::RT] != QLatin1String("---"))
                o.rts << row[FinishCol::RT];
            if (!row[FinishCol::SixtyFt].isEmpty())
                o.sixty << row[FinishCol::SixtyFt];
        }
    }
    return o;
}

void checkRun(Proto p, quint32 seed, int kinds, int messages = 30)
{
    Stream s(p, seed, kinds);
    s.build(messages);
    SCOPED_TRACE(std::string(protoName(p)) + ", seed " + std::to_string(seed) + ", stream "
                 + ShownBytes(s.bytes.left(4000)).toStdString());
    const Outcome o = runDesk(p, s.bytes, seed);
    const std::string dropped = o.audit.filter(QStringLiteral(" BAD ")).mid(0, 40).join(u'\n').toStdString();
    EXPECT_EQ(o.times, s.times) << dropped;
    EXPECT_EQ(o.rts, s.rts) << dropped;
    EXPECT_EQ(o.sixty, s.sixty) << dropped;
}

} // namespace

// The faults seen on a track's line, each as a named seed over every protocol.
TEST(NoiseProperty, NamedFaultKinds)
{
    struct Named { const char *name; int kinds; quint32 seed; };
    const QList<Named> named = {
        {"stray digit before a message", StrayDigit, 451237},
        {"letter among the digits", LetterInDigits, 451},
        {"long run without a line end before a message", LongJunk, 1000},
        {"line ends and frame bytes", LoneLineEnds | FrameBytes, 2024},
        {"stray bytes", StrayBytes, 77},
        {"every kind at once", kAllKinds, 17},
    };
    for (const Named &n : named) {
        SCOPED_TRACE(n.name);
        for (Proto p : kAll)
            checkRun(p, n.seed, n.kinds);
    }
}

TEST(NoiseProperty, RandomRuns)
{
    // VELMAR_NOISE_SEED repeats a failed run.
    bool fixed = false;
    const quint32 given = qEnvironmentVariable("VELMAR_NOISE_SEED").toUInt(&fixed);
    const quint32 base = fixed ? given : QRandomGenerator::global()->generate();
    SCOPED_TRACE("base seed " + std::to_string(base));
    for (quint32 i = 0; i < 12; ++i)
        for (Proto p : kAll)
            checkRun(p, base + i, kAllKinds);
}

TEST(NoiseProperty, DroppedBytesAreAuditedAsShown)
{
    const Outcome o = runDesk(Proto::Jac, QByteArray("\x80" "321x40\r\n\x01" "Q\x80" "321540\r\n"), 1);
    EXPECT_EQ(o.times, QStringList{"45.123"});
    EXPECT_TRUE(o.audit.contains(QStringLiteral("TMR BAD  - <80>321x40"))) << o.audit.join('\n').toStdString();
    EXPECT_TRUE(o.audit.contains(QStringLiteral("TMR BAD  - <01>Q"))) << o.audit.join('\n').toStdString();
}

TEST(NoiseProperty, ZeroFromTheTimerIsNeverARun)
{
    const Outcome jac = runDesk(Proto::Jac, QByteArray("\x80\r\n"), 1);
    EXPECT_TRUE(jac.times.isEmpty());
    EXPECT_TRUE(jac.audit.contains(QStringLiteral("TMR ZERO - 0 (time of zero ignored)")))
        << jac.audit.join('\n').toStdString();
    const Outcome chrono = runDesk(Proto::Chrono, "A001000\rB001000\r", 1);
    EXPECT_TRUE(chrono.times.isEmpty());
}

// Where a format cannot tell noise from a message, the message is lost,
// never misread.
TEST(NoiseProperty, AmbiguousJoinsLoseTheMessageNeverMisreadIt)
{
    EXPECT_TRUE(runDesk(Proto::Chrono, "A001000\r5B046123\r", 1).times.isEmpty());
    EXPECT_TRUE(runDesk(Proto::Chrono, "A001000\rB046A23\r", 1).times.isEmpty());
    const Outcome tree = runDesk(Proto::Tree, "T1T1456\rT14A26\r", 1);
    EXPECT_TRUE(tree.rts.isEmpty());
    EXPECT_TRUE(tree.sixty.isEmpty());
    // With a counter of fixed length the joined digit is simply dropped.
    EXPECT_EQ(runDesk(Proto::RaceAmerica, "A000001000\r5B000046123\r", 1).times, QStringList{"45.123"});
}
