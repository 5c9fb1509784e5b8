// Tests of the button page in the real window: one QApplication on the offscreen platform.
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
