// Two administration PCs saving entrants into one event at the same time:
// overlapping car numbers are saved by exactly one of them and reported as
// taken to the other; edits of the same entrants are never lost.
#include "entranttestutil.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

using namespace vm;
using vm::test::addEntrant;
using vm::test::rows;

namespace {

class TwoPcs : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Tour"); }
};

TEST_P(TwoPcs, TwoHundredEntrantsEachLoseNoneAndDoubleNone)
{
    for (int n = 1; n <= 10; ++n)
        addEntrant(db(), "T2", QString::number(n), QStringLiteral("E%1").arg(n), "Shared");
    const QString writer = QCoreApplication::applicationDirPath() + "/velmar_test_entrantwriter";
    QProcess a, b;
    // A saves cars 1..200, B cars 101..300: 100 numbers are raced for.
    a.start(writer, {event().name(), "A", "1", "200", "40"});
    b.start(writer, {event().name(), "B", "101", "200", "40"});
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    const QString outA = QString::fromLocal8Bit(a.readAllStandardOutput());
    const QString outB = QString::fromLocal8Bit(b.readAllStandardOutput());
    EXPECT_EQ(a.exitCode(), 0) << outA.toStdString() << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << outB.toStdString() << b.readAllStandardError().toStdString();

    auto saved = [](const QString &out) {
        QSet<int> s;
        for (const QString &l : out.split('\n'))
            if (l.startsWith("saved "))
                s.insert(l.mid(6).toInt());
        return s;
    };
    const QSet<int> savedA = saved(outA), savedB = saved(outB);
    EXPECT_TRUE((savedA & savedB).isEmpty());
    EXPECT_EQ((savedA | savedB).size(), 300);
    EXPECT_EQ(savedA.size() + savedB.size(), 300);
    // Every saved entrant is there once, with the member of the PC that saved it.
    EXPECT_EQ(rows(db(), "SELECT COUNT(*), COUNT(DISTINCT DR_Number) FROM Driver WHERE DR_ClassDes = 'T1'"),
              QStringList({"300 | 300"}));
    for (const QString &line : rows(db(), "SELECT DR_Number, DR_ZOVA_No FROM Driver WHERE DR_ClassDes = 'T1'")) {
        const QStringList p = line.split(" | ");
        const int car = p[0].toInt();
        const bool byA = savedA.contains(car);
        EXPECT_EQ(p[1], (byA ? "A" : "B") + p[0]) << line.toStdString();
    }
    // 80 edits of the ten shared entrants: each adds 1, none is lost.
    EXPECT_TRUE(outA.contains("edits 40"));
    EXPECT_TRUE(outB.contains("edits 40"));
    EXPECT_EQ(rows(db(), "SELECT SUM(Dr_Pay_Amt) FROM Driver WHERE DR_ClassDes = 'T2'"), QStringList({"80"}));
    std::cout << "  A saved " << savedA.size() << ", B saved " << savedB.size() << " of 400 tries; T1 rows "
              << rows(db(), "SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'T1'").value(0).toStdString()
              << "; T2 pay total " << rows(db(), "SELECT SUM(Dr_Pay_Amt) FROM Driver WHERE DR_ClassDes = 'T2'").value(0).toStdString()
              << "\n";
}

VM_INSTANTIATE_ENGINES(TwoPcs);

} // namespace
