// VmTimer's drop file: only lines the readers' grammar takes are written,
// noise around a valid entry leaves no second line or field, and whatever
// stands at the drop file's name that is not a plain file of this user (a
// link, a file with a second name, a folder) is refused and left as it was.
// The drop file of each form is compared whole with its golden file.
#include "dropsend.h"
#include "golden.h"
#include "timersender.h"
#include "noise.h"

#include "core/codepage.h"
#include "timerlink/dropline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vm::tools {
namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(DropLines, OnlyWhatTheReadersTakeIsWritten)
{
    struct Case {
        DropForm form;
        QString text, left, right;
        const char *line; // nullptr: refused
    } cases[] = {
        {DropForm::Time, QStringLiteral("45.123"), {}, {}, "45.123"},
        {DropForm::Time, QStringLiteral(" 45.1 "), {}, {}, "45.1"},
        {DropForm::Time, QStringLiteral(".5"), {}, {}, ".5"},
        {DropForm::Time, QStringLiteral("45,123"), {}, {}, nullptr},
        {DropForm::Time, QStringLiteral("4x"), {}, {}, nullptr},
        {DropForm::Time, QString(), {}, {}, nullptr},
        {DropForm::Time, QStringLiteral("-45.1"), {}, {}, nullptr},
        {DropForm::Time, QStringLiteral("45.1\r\n46.2"), {}, {}, nullptr},
        {DropForm::Time, QStringLiteral("A001000"), {}, {}, nullptr},
        {DropForm::TimerLine, QStringLiteral("A001000"), {}, {}, "A001000"},
        {DropForm::TimerLine, QStringLiteral("B046123"), {}, {}, "B046123"},
        {DropForm::TimerLine, QStringLiteral("a001000"), {}, {}, nullptr},
        {DropForm::TimerLine, QStringLiteral("45.123"), {}, {}, nullptr},
        {DropForm::TimerLine, QStringLiteral("B046123\rA1"), {}, {}, nullptr},
        {DropForm::TimerLine, QStringLiteral("A") + QString(60, QLatin1Char('1')), {}, {}, nullptr},
        {DropForm::TwoCars, QStringLiteral("300500 00600"), QStringLiteral(" 12STS "), QStringLiteral("7GS"),
         "12STS,7GS|300500 00600"},
        {DropForm::TwoCars, QStringLiteral("Y 12.345"), QStringLiteral("12"), QStringLiteral("7"), "12,7|Y 12.345"},
        {DropForm::TwoCars, QStringLiteral("3005"), QStringLiteral("12,STS"), QStringLiteral("7GS"), nullptr},
        {DropForm::TwoCars, QStringLiteral("3005"), QStringLiteral("12|STS"), QStringLiteral("7GS"), nullptr},
        {DropForm::TwoCars, QStringLiteral("3005"), QString(), QStringLiteral("7GS"), nullptr},
        {DropForm::TwoCars, QStringLiteral("3005|7"), QStringLiteral("12"), QStringLiteral("7"), nullptr},
        {DropForm::TwoCars, QStringLiteral("Q3005"), QStringLiteral("12"), QStringLiteral("7"), nullptr},
        {DropForm::TwoCars, QStringLiteral("3005\r\n"), QStringLiteral("12"), QStringLiteral("7"), nullptr},
    };
    QTemporaryDir dir;
    const TimerSender sender(dir.path());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("timeSend.xxx"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.left.toStdString());
        QFile::remove(path);
        const TimerSendResult r = sender.send({c.form, c.text, c.left, c.right, {}});
        EXPECT_EQ(r.sent, c.line != nullptr) << r.status.toStdString();
        if (c.line) {
            EXPECT_EQ(readAll(path), QByteArray(c.line) + "\r\n");
            EXPECT_EQ(r.status, QStringLiteral("Sent: ") + QLatin1String(c.line));
        } else {
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_FALSE(r.status.isEmpty());
        }
    }
}

// Each form's drop file as VmTimer writes it: a typed time at the default
// name, a timer line at a side's name, and the two-car form (the cars
// trimmed, "<left>,<right>|<timer line>"); one line ended by CR LF.
TEST(GoldenDropFiles, EachFormAsWritten)
{
    const struct {
        TimerEntry entry;
        const char *file, *golden;
    } forms[] = {
        {{DropForm::Time, QStringLiteral(" 45.123 "), {}, {}, {}}, "timeSend.xxx", "timer/drop-time.xxx"},
        {{DropForm::TimerLine, QStringLiteral("B046123"), {}, {}, QStringLiteral("2")}, "timeSend2.xxx",
         "timer/drop-timer-line.xxx"},
        {{DropForm::TwoCars, QStringLiteral("300500 00600"), QStringLiteral(" 12STS "), QStringLiteral("7GS"), {}},
         "timeSend.xxx", "timer/drop-two-cars.xxx"},
    };
    QTemporaryDir dir;
    const TimerSender sender(dir.path());
    for (const auto &f : forms) {
        SCOPED_TRACE(f.golden);
        QFile::remove(QDir(dir.path()).filePath(QLatin1String(f.file)));
        ASSERT_TRUE(sender.send(f.entry).sent);
        vm::test::ExpectGolden(QLatin1String(f.golden), readAll(QDir(dir.path()).filePath(QLatin1String(f.file))));
    }
}

TEST(DropLines, NoiseAroundAValidEntryNeverMakesASecondLineOrField)
{
    // What is still written is one line that the desk's reader takes as the
    // same kind (the two-car form: kasreader_test.cpp, through VmKas's reader).
    for (int i = 0; i < 3000; ++i) {
        const QString time = test::WithNoise(QStringLiteral("45.123"));
        const DropLine t = TimeDropLine(time);
        if (t.ok) {
            EXPECT_EQ(ParseDropLine(t.line, TimerType::Jac).kind, DropCommand::Time) << t.line.toStdString();
            EXPECT_EQ(t.line, time.trimmed());
        }
        const QString raw = test::WithNoise(QStringLiteral("B046123"));
        const DropLine r = TimerDropLine(raw);
        if (r.ok) {
            EXPECT_EQ(ParseDropLine(r.line, TimerType::RaceAmerica).kind, DropCommand::TriggerLine);
            EXPECT_EQ(r.line, raw);
        }
    }
}

TEST(DropFile, WhatIsNotAPlainFileOfThisUserAtTheNameIsLeftAlone)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString path = d.filePath(QStringLiteral("timeSend.xxx"));
    const QString other = d.filePath(QStringLiteral("VmEntry.ECF"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept\r\n");
    }
    const TimerSender sender(dir.path());
    const TimerEntry entry{DropForm::Time, QStringLiteral("45.123"), {}, {}, {}};

    // A link: neither followed nor replaced.
    ASSERT_TRUE(QFile::link(other, path));
    EXPECT_FALSE(sender.send(entry).sent);
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), other);
    EXPECT_EQ(readAll(other), QByteArray("kept\r\n"));
    ASSERT_TRUE(QFile::remove(path));

    // A second name of another file.
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_FALSE(sender.send(entry).sent);
    EXPECT_EQ(readAll(other), QByteArray("kept\r\n"));
    ASSERT_TRUE(QFile::remove(path));

    // A folder.
    ASSERT_TRUE(d.mkdir(QStringLiteral("timeSend.xxx")));
    EXPECT_FALSE(sender.send(entry).sent);
    EXPECT_TRUE(QFileInfo(path).isDir());
    ASSERT_TRUE(d.rmdir(QStringLiteral("timeSend.xxx")));

    // A plain file of this user is replaced whole; nothing else is left in
    // the folder (the temporary file became the drop file).
    EXPECT_TRUE(sender.send(entry).sent);
    EXPECT_TRUE(sender.send({DropForm::Time, QStringLiteral("46.5"), {}, {}, {}}).sent);
    EXPECT_EQ(readAll(path), QByteArray("46.5\r\n"));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

    // The desk side names its own file; a side that would leave the folder
    // names none.
    EXPECT_TRUE(sender.send({DropForm::Time, QStringLiteral("47"), {}, {}, QStringLiteral("2")}).sent);
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("timeSend2.xxx"))), QByteArray("47\r\n"));
    for (const char *side : {"../x", "/", "a b", "123456789"})
        EXPECT_FALSE(sender.send({DropForm::Time, QStringLiteral("47"), {}, {}, QString::fromLatin1(side)}).sent)
            << side;
}

} // namespace
} // namespace vm::tools

namespace vm::tools {
namespace {

// The temporary files a VmTimer killed while sending left beside the drop
// file names (".timeSend<side>.xxx.part<16 hex digits>") go at its next
// start; a link or folder under such a name, a shorter name and the drop
// file itself stay.
TEST(DropTemporaries, LeftoversOfAKilledSendGoAtTheNextStart)
{
    QTemporaryDir dir;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    struct Entry {
        const char *name;
        enum { File, Link, Folder } kind;
        bool goes;
    } entries[] = {
        {".timeSend.xxx.part0123456789abcdef", Entry::File, true},
        {".timeSend2.xxx.partfedcba9876543210", Entry::File, true},
        {".timeSendLEFT.xxx.part00000000000000aa", Entry::File, true},
        {".timeSend.xxx.part1111111111111111", Entry::Link, false},
        {".timeSend.xxx.part2222222222222222", Entry::Folder, false},
        {".timeSend.xxx.part0123", Entry::File, false},
        {"timeSend.xxx", Entry::File, false},
        {".other.part0123456789abcdef", Entry::File, false},
    };
    write(QStringLiteral("target"), "kept");
    for (const Entry &e : entries) {
        const QString name = QString::fromLatin1(e.name);
        if (e.kind == Entry::File)
            write(name, "45.123\r\n");
        else if (e.kind == Entry::Link)
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target")), dir.filePath(name)));
        else
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    }
    QStringList expected;
    for (const Entry &e : entries)
        if (e.goes)
            expected << QString::fromLatin1(e.name);
    expected.sort();
    QStringList removed = RemoveDropFileTemporaries(dir.path());
    removed.sort();
    EXPECT_EQ(removed, expected);
    for (const Entry &e : entries) {
        const QString name = QString::fromLatin1(e.name);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(), !e.goes);
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("target"))), QByteArray("kept"));
    // A send afterwards writes its file whole and leaves no temporary name.
    TimerEntry entry;
    entry.text = QStringLiteral("45.5");
    EXPECT_TRUE(TimerSender(dir.path()).send(entry).sent);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("timeSend.xxx"))), QByteArray("45.5\r\n"));
    EXPECT_TRUE(RemoveDropFileTemporaries(dir.path()).isEmpty());
}

} // namespace
} // namespace vm::tools
