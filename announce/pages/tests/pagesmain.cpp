// main() of the page tests: a QGuiApplication (offscreen), since a bracket's
// PDF is drawn with fonts.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
