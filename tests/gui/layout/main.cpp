// The layout check's program: the offscreen platform with a desktop-sized screen (1920 x 1080 at
// 96 dpi), so that menus and dialogs are placed as on a user's desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "gui/ui/SkinPaths.h"

int main(int argc, char** argv) {
    QTemporaryFile screens;
    screens.setFileTemplate(QDir::tempPath() + "/tarsel-layout-screens-XXXXXX.json");
    if (screens.open()) {
        screens.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tarsel::gui::SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
