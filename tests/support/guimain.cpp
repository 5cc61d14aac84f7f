// main() of test executables that build windows: a QApplication (on the
// offscreen platform the tests are run with) instead of a QCoreApplication.
// A test target lists this file among its sources; the plain main of the test
// support library is then not linked.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
