// The desk's Print button without its window: the size rule, and the loaded
// bracket's rows read from the event (letter case of the name not compared)
// into a workbook whose cells are read back, on both engines.
#include "bracket/challengeprint.h"

#include "db/stores/challenge/challengestore.h"

#include "fixtures.h"
#include "golden.h"
#include "workbookreader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vm::pages {
namespace {

TEST(ChallengePrint, SizeByRowsEventAndType)
{
    struct Case {
        int rows, smallest, eventType, type, size;
    };
    const Case cases[] = {
        {0, 0, 0, 4, 8},   {0, 0, 5, 6, 8},   {4, 33, 5, 6, 16}, {4, 1, 5, 4, 8},   {4, 1, 0, 4, 32},
        {4, 33, 0, 4, 16}, {4, 49, 0, 7, 8},  {4, 57, 0, 4, 4},  {4, 61, 0, 4, 2},  {4, 17, 0, 4, 0},
        {4, 50, 0, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChallengePrintSize(c.rows, c.smallest, c.eventType, c.type), c.size)
            << c.rows << " rows from " << c.smallest << ", event " << c.eventType << ", type " << c.type;
}

TEST(ChallengePrint, NewFileForEachPress)
{
    QTemporaryDir dir;
    const QDateTime at(QDate(2026, 4, 5), QTime(9, 30, 15));
    const QString first = ChallengeWorkbookFilePath(dir.path(), QStringLiteral("SUPER3/../x"), at);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("SUPER3x Bracket 2026-04-05 093015.xlsx"));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(dir.path()).absolutePath());
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(QFileInfo(ChallengeWorkbookFilePath(dir.path(), QStringLiteral("SUPER3/../x"), at)).fileName(),
              QStringLiteral("SUPER3x Bracket 2026-04-05 093015 (2).xlsx"));
}

class ChallengePrintEvent : public test::EventTest {};

TEST_P(ChallengePrintEvent, GoldenLoadedBracketWrittenWithItsTimes)
{
    db::ChallengeStore store(db());
    // A 16-car bracket of "Ladies" (stored as LADIES): the first pairing run,
    // the winner advanced.
    auto add = [&](int slot, const QString &car, const QString &name, double dialIn, const QString &t1,
                   const QString &t2) {
        db::ChallengeEntry e;
        e.type = QStringLiteral("LADIES");
        e.position = slot;
        e.carNumber = car;
        e.classDes = QStringLiteral("STS");
        e.name = name;
        e.dialIn = dialIn;
        e.time1 = t1;
        e.time2 = t2;
        QString error;
        ASSERT_TRUE(store.insert(e, &error)) << error.toStdString();
    };
    add(33, QStringLiteral("12"), QStringLiteral("Ann O'Neil"), 45.1, QStringLiteral("45.300"), QString());
    add(34, QStringLiteral("57"), QStringLiteral("Bea Long"), 44.6, QStringLiteral("RL"), QString());
    add(49, QStringLiteral("12"), QStringLiteral("Ann O'Neil"), 45.1, QString(), QString());

    ChallengeSheetInput in;
    in.challengeType = 7;
    in.challengeName = QStringLiteral("Ladies"); // the second ladies button's spelling
    in.eventName = QStringLiteral("Spring");
    in.eventDate = QStringLiteral("4/5/2026");
    in.captions[33] = QStringLiteral("12STS Ann O'Neil 45.100");
    in.captions[34] = QStringLiteral("57STS Bea Long 44.600");
    in.captions[49] = QStringLiteral("12STS Ann O'Neil 45.100");
    in.splitCarEntry = [](const QString &entry, QString *car, QString *cls) {
        *car = entry.left(2);
        *cls = entry.mid(2);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ladies.xlsx"));
    int size = 0;
    QString error;
    ASSERT_TRUE(WriteChallengeWorkbook(db(), in, path, &size, &error)) << error.toStdString();
    EXPECT_EQ(size, 16);

    const test::ReadBook read = test::ReadWorkbook(path);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // The title word, a blank and " SHOOTOUT": two blanks between the words.
    EXPECT_EQ(read.sheetName(1), QStringLiteral("LADIES  SHOOTOUT Heat s"));
    EXPECT_EQ(read.sheetCount(), 1); // the bracket alone, no empty sheets
    EXPECT_EQ(read.text(1, QStringLiteral("A2")), QStringLiteral("Spring 4/5/2026"));
    // Slot 33 at C5/C6 with its stored times in D; slot 34 below it.
    EXPECT_EQ(read.text(1, QStringLiteral("C5")), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(read.text(1, QStringLiteral("C6")), QStringLiteral("12STS (45.100)"));
    EXPECT_EQ(read.text(1, QStringLiteral("D5")), QStringLiteral("45.300"));
    EXPECT_EQ(read.text(1, QStringLiteral("C9")), QStringLiteral("Bea Long"));
    EXPECT_EQ(read.text(1, QStringLiteral("D9")), QStringLiteral("RL"));
    // The winner's slot 49 at E7, no time yet.
    EXPECT_EQ(read.text(1, QStringLiteral("E7")), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(read.text(1, QStringLiteral("F7")), QString());
    // The 16-car block's connectors, none left of column C.
    EXPECT_EQ(read.cell(1, QStringLiteral("E6")).value(QStringLiteral("left")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(read.cell(1, QStringLiteral("C5")).value(QStringLiteral("left")).toString(), QString());
    EXPECT_EQ(read.text(1, QStringLiteral("I65")), QStringLiteral("3rd PLACE RUNOFF"));
    // The whole sheet as a spreadsheet program reads it back.
    test::ExpectGolden(QStringLiteral("bracket/ladies-bracket.json"), QJsonDocument(read.json).toJson());

    // A bracket without rows asks for the 8-car drawing.
    in.challengeName = QStringLiteral("CLUB4");
    ASSERT_TRUE(WriteChallengeWorkbook(db(), in, dir.filePath(QStringLiteral("club.xlsx")), &size, &error));
    EXPECT_EQ(size, 8);
}

VM_INSTANTIATE_ENGINES(ChallengePrintEvent);

} // namespace
} // namespace vm::pages
