// Entry point of the tests that need Qt's event loop but no window: the link, the transfer and
// the emulator. They link only the layers they test, without the widgets library.

// Qt
#include <QCoreApplication>

// Std
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
