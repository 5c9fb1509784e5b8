// End-to-end tests: they run the built tarsel binary on the offscreen platform with emulated
// devices and drive it from outside through the emulator's control channel.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
