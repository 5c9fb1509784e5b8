// The start of every window test program: one QApplication on the offscreen platform for the whole
// program, the demo product's folder for the pictures, and closing a test's last window does not
// end the application.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/ui/SkinPaths.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tarsel::gui::SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
