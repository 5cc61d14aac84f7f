// main() of the report engine's tests: a QGuiApplication (offscreen), since
// the page document and its PDF are laid out with fonts.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
