// Timer messages as bytes: what each protocol takes out of the buffer, what
// it ignores and what waits for the next tick.
#include "timerlink/timerprotocol.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

using E = TimerEvent;

QList<E> parse(TimerBuffer &b, TimerType t, bool track = true, bool fixed = false)
{
    TimerParseOptions o;
    o.type = t;
    o.trackStarts = track;
    o.fixedWidth = fixed;
    return ParseTimerBuffer(b, o);
}

QByteArray jac(const char *digits) { return QByteArray("\x80") + digits + "\r\n"; }

struct Case {
    const char *name;
    TimerType type;
    QByteArray bytes;
    QList<E> events;
    QByteArray left; // what stays for the next tick
};

} // namespace

TEST(TimerProtocol, ByteStreams)
{
    const QList<Case> cases = {
        // JAC: 0x80, digits least significant first, CR LF
        {"jac 45.123", TimerType::Jac, jac("321540"), {{E::Time, "45.123"}}, ""},
        {"jac shortest text", TimerType::Jac, jac("021540"), {{E::Time, "45.12"}}, ""},
        {"jac whole seconds", TimerType::Jac, jac("000540"), {{E::Time, "45"}}, ""},
        {"jac null time", TimerType::Jac, jac("000000"), {}, ""},
        {"jac mark only", TimerType::Jac, "\x80\r\n", {{E::Time, "0"}}, ""},
        {"jac no mark", TimerType::Jac, "321540\r\n", {}, ""},
        {"jac half line waits", TimerType::Jac, "\x80" "3215", {}, "\x80" "3215"},
        {"jac line then half", TimerType::Jac, jac("321540") + "\x80" "12", {{E::Time, "45.123"}}, "\x80" "12"},
        {"jac two lines", TimerType::Jac, jac("321540") + jac("000010"), {{E::Time, "45.123"}, {E::Time, "10"}}, ""},
        {"jac tracked start", TimerType::Jac, "A\r\n", {{E::TrackStart, ""}}, ""},
        {"jac tracked stop before time", TimerType::Jac, "B\r\n" + jac("321540"),
         {{E::TrackStop, ""}, {E::Time, "45.123"}}, ""},
        {"jac start without line end", TimerType::Jac, "A", {{E::TrackStart, ""}}, ""},
        // Trigger timers: "A"/"B" + counter, CR
        {"chrono start finish crlf", TimerType::Chrono, "A001000\r\nB046123\r\n",
         {{E::LogLine, "A001000"}, {E::ALine, ""}, {E::Start, "001000"}, {E::LogLine, "B046123"}, {E::Finish, "046123"}},
         "\n"},
        {"chrono half line waits", TimerType::Chrono, "A0010", {}, "A0010"},
        {"chrono other first char", TimerType::Chrono, "C123\r", {{E::LogLine, "C123"}}, ""},
        {"ra 10 chars", TimerType::RaceAmerica, "B123456789\r",
         {{E::LogLine, "B123456789"}, {E::Finish, "123456789"}}, ""},
        {"ra 9 chars ignored", TimerType::RaceAmerica, "B12345678\r", {{E::LogLine, "B12345678"}}, ""},
        {"ra status removed", TimerType::RaceAmerica, "ZB89000007\rA000001000\r",
         {{E::LogLine, "A000001000"}, {E::ALine, ""}, {E::Start, "000001000"}}, ""},
        {"ra status 249", TimerType::RaceAmerica, "\xF9" "0\r", {}, ""},
        {"ra colon and E", TimerType::RaceAmerica, "A00000:000\rAE12345678\r",
         {{E::LogLine, "A00000:000"}, {E::LogLine, "AE12345678"}}, ""},
        {"hd start", TimerType::OneStartHd, "A1000008000\r",
         {{E::LogLine, "A1000008000"}, {E::ALine, ""}, {E::Start, "000008000"}}, ""},
        {"hd finish beginning with A", TimerType::OneStartHd, "A2000368000\r",
         {{E::LogLine, "A2000368000"}, {E::ALine, ""}, {E::Finish, "000368000"}}, ""},
        {"hd R1 status", TimerType::OneStartHd, "R1000000000\r", {{E::LogLine, "R1000000000"}}, ""},
        {"hd bad kind", TimerType::OneStartHd, "B3000000000\r", {{E::LogLine, "B3000000000"}}, ""},
        {"onestart two finishes", TimerType::OneStart, "B5\rB6\r",
         {{E::LogLine, "B5"}, {E::Finish, "5"}, {E::LogLine, "B6"}, {E::Finish, "6"}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimerBuffer b;
        b.serial = c.bytes;
        EXPECT_EQ(parse(b, c.type), c.events);
        EXPECT_EQ(b.serial, c.left);
    }
}

TEST(TimerProtocol, LineSplitAcrossTicksIsHeldForEveryType)
{
    struct Split { TimerType type; QByteArray first, second; E expected; };
    const QList<Split> splits = {
        {TimerType::Jac, "\x80" "3215", "40\r\n", {E::Time, "45.123"}},
        {TimerType::RaceAmerica, "B12345", "6789\r", {E::Finish, "123456789"}},
        {TimerType::Chrono, "B0461", "23\r", {E::Finish, "046123"}},
        {TimerType::OneStart, "B04", "6123\r", {E::Finish, "046123"}},
        {TimerType::OneStartHd, "B2000", "368000\r", {E::Finish, "000368000"}},
    };
    for (const Split &s : splits) {
        SCOPED_TRACE(int(s.type));
        TimerBuffer b;
        b.serial = s.first;
        const QList<E> firstTick = parse(b, s.type);
        EXPECT_TRUE(firstTick.isEmpty());
        b.serial += s.second;
        const QList<E> second = parse(b, s.type);
        EXPECT_TRUE(second.contains(s.expected));
        EXPECT_TRUE(b.serial.isEmpty());
    }
}

TEST(TimerProtocol, InjectedLinesNeedNoLineEndAndComeAfterPortBytes)
{
    TimerBuffer b;
    b.serial = "A001000\rB00";
    b.lines << "B046123";
    const QList<E> ev = parse(b, TimerType::Chrono);
    ASSERT_EQ(ev.size(), 5);
    EXPECT_EQ(ev[2], (E{E::Start, "001000"}));
    EXPECT_EQ(ev[4], (E{E::Finish, "046123"}));
    EXPECT_EQ(b.serial, "B00"); // the port's half line still waits
    EXPECT_TRUE(b.lines.isEmpty());
}

TEST(TimerProtocol, JacTrackedStartDoesNotSwallowTimesReceivedWithIt)
{
    TimerBuffer b;
    b.serial = "A\r\n" + jac("321540");
    const QList<E> ev = parse(b, TimerType::Jac);
    EXPECT_EQ(ev, (QList<E>{{E::TrackStart, ""}, {E::Time, "45.123"}}));
    // Without tracked starts "A" lines are ignored.
    b.serial = "A\r\n";
    EXPECT_TRUE(parse(b, TimerType::Jac, false).isEmpty());
}

TEST(TimerProtocol, FixedWidthMessages)
{
    struct FW { QByteArray bytes; QList<E> events; QByteArray left; };
    const QList<FW> cases = {
        {"1234045.123xyz", {{E::Time, "045.123"}}, ""},      // 14 chars, no L
        {"12345678901L34", {{E::Time, "4567890"}}, ""},      // L at 12: from position 4
        {"1234000.000xyz", {}, ""},                          // reads 0: nothing
        {"1234045.12", {}, "1234045.12"},                    // waits
        {"1234045.123xyzAB", {}, ""},                        // 16: dropped whole
    };
    for (const FW &c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        TimerBuffer b;
        b.serial = c.bytes;
        EXPECT_EQ(parse(b, TimerType::Jac, true, true), c.events);
        EXPECT_EQ(b.serial, c.left);
    }
}

// The faults seen on a noisy line, as bytes: only a message that matches
// its frame gives a time; what is dropped is handed back.
TEST(TimerProtocol, MessagesAreCheckedAgainstTheirFrame)
{
    struct Case {
        const char *name;
        TimerType type;
        QByteArray bytes;
        QList<E> events;
        QByteArray left;
        QList<QByteArray> dropped;
    };
    const QByteArray junk(40, 'q');
    const QList<Case> cases = {
        {"jac stray digit before", TimerType::Jac, "5" + jac("321540"), {{E::Time, "45.123"}}, "", {"5"}},
        {"jac letter among digits", TimerType::Jac, jac("3215x0"), {}, "", {"\x80" "3215x0"}},
        {"jac seven digits", TimerType::Jac, jac("3215401"), {}, "", {"\x80" "3215401"}},
        {"jac two marks", TimerType::Jac, "\x80" "12" + jac("321540"), {{E::Time, "45.123"}}, "", {"\x80" "12"}},
        {"jac long junk then message", TimerType::Jac, junk + jac("321540"), {{E::Time, "45.123"}}, "", {junk}},
        {"jac long junk waits cut back", TimerType::Jac, junk + "\x80" "32", {}, "\x80" "32", {junk}},
        {"jac lone line ends", TimerType::Jac, "\r\n\n\r" + jac("321540"), {{E::Time, "45.123"}}, "", {"\n\r"}},
        {"jac start before a time", TimerType::Jac, "A" + jac("321540"), {{E::TrackStart, ""}, {E::Time, "45.123"}}, "", {}},
        {"jac junk after A is no start", TimerType::Jac, "Axy\r\n", {}, "", {"Axy"}},
        {"ra stray digit before", TimerType::RaceAmerica, "5B123456789\r",
         {{E::LogLine, "5B123456789"}, {E::Finish, "123456789"}}, "", {"5"}},
        {"ra letter among digits", TimerType::RaceAmerica, "B1234A6789\r", {{E::LogLine, "B1234A6789"}}, "",
         {"B1234", "A6789"}},
        {"chrono letter among digits", TimerType::Chrono, "B046A23\r", {{E::LogLine, "B046A23"}}, "", {"B046A23"}},
        {"chrono junk before", TimerType::Chrono, "x?B046123\r",
         {{E::LogLine, "x?B046123"}, {E::Finish, "046123"}}, "", {"x?"}},
        {"hd letter among digits", TimerType::OneStartHd, "B20003x8000\r", {{E::LogLine, "B20003x8000"}}, "",
         {"B20003x8000"}},
        {"trigger long junk cut back", TimerType::Chrono, junk + "B04", {}, "B04", {junk}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimerBuffer b;
        b.serial = c.bytes;
        TimerParseOptions o;
        o.type = c.type;
        QList<QByteArray> dropped;
        EXPECT_EQ(ParseTimerBuffer(b, o, &dropped), c.events);
        EXPECT_EQ(b.serial, c.left);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(TimerProtocol, FixedWidthNoiseBytesEndARun)
{
    TimerBuffer b;
    b.serial = "\x01\r\n1234045.123xyz\x80" "1234000.5xyzab\x02" "12x4045.1y3xyz";
    TimerParseOptions o;
    o.fixedWidth = true;
    QList<QByteArray> dropped;
    EXPECT_EQ(ParseTimerBuffer(b, o, &dropped), (QList<E>{{E::Time, "045.123"}}));
    EXPECT_TRUE(b.serial.isEmpty());
    // "000.5xy" is no time field; "045.1y3" neither.
    EXPECT_TRUE(dropped.contains("1234000.5xyzab"));
    EXPECT_TRUE(dropped.contains("12x4045.1y3xyz"));
}

TEST(TimerProtocol, ShownBytes)
{
    EXPECT_EQ(ShownBytes("\x80" "32 x\r\n\xF9"), QStringLiteral("<80>32 x<0D><0A><F9>"));
}

TEST(TimerProtocol, DisplayMessage)
{
    EXPECT_EQ(DisplayMessage(QStringLiteral("0.456")), QByteArray("\x80" "6540\r\n"));
    EXPECT_EQ(DisplayMessage(QStringLiteral("45.123")), QByteArray("\x80" "32154\r\n"));
}
