// main() of every non-GUI test executable: a QCoreApplication so that Qt Sql,
// timers and the data folder work as in the programs.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
