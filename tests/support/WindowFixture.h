#pragma once
// The main window on emulated devices, built the way the window tests build it: start-up on a
// product with the user data and the desktop in a temporary folder, the window on a hub of
// emulators behind the sim transport, clicks at window positions delivered through the window, and
// screenshots into build/screens.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "core/app/Startup.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Clock.h"
#include "gui/app/TarselDlg.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiTestUtil.h"
#include "gui/ui/WindowInput.h"  // ProductFolder
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"

namespace tarsel::gui::test {

class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // The window goes before the transport it uses, the sim transport before the one it replaced.
    void TearDown() override {
        dlg.reset();
        scoped.reset();
        transport.reset();
        SetSkinFolder("");
    }

    // Start-up on the program folder `programDir` with the user data in `dataDir` and the desktop
    // in the temporary folder.
    app::StartupResult StartProgram(const std::string& programDir, const std::string& dataDir) {
        app::StartupOptions so;
        so.programDir = programDir;
        so.dataDir = dataDir;
        so.logDir = tmp.path().toStdString();
        return app::RunStartup(so);
    }

    // A hub holding the emulated mouse of the configuration just loaded; its memory is kept in
    // `stateDir` ("" keeps it in memory only).
    static std::shared_ptr<sim::SimHub> MouseHub(const std::string& stateDir, bool plugged = true) {
        auto hub = std::make_shared<sim::SimHub>(stateDir);
        hub->AddDevice(std::make_unique<sim::VeskEmulator>(sim::VeskSimConfigFromGlobals()), plugged);
        return hub;
    }

    // Builds the window (not yet initialised) on the devices of `devices`, through the sim
    // transport; closing it does not end the program. A window built before goes first.
    void MakeWindow(std::shared_ptr<sim::SimHub> devices) {
        dlg.reset();
        scoped.reset();
        transport.reset();
        hub = std::move(devices);
        transport = std::make_unique<device::BackendTransport>(std::make_unique<sim::SimBackend>(hub));
        scoped = std::make_unique<device::ScopedTransport>(transport.get());
        dlg = std::make_unique<CTarselDlg>(hub->CreateHotplugMonitor());
        dlg->SetQuitOnClose(false);
    }

    // Start-up on a product under data/products ("" = the demo product) with the user data in
    // tmp/data; `tweak` then changes the configuration; the window, without a tray, is built and
    // initialised on the product's emulated mouse (its memory in tmp/sim).
    void StartOnMouse(const char* product, const std::function<void()>& tweak) {
        const std::string prog = ProductFolder(tmp.path(), product);
        ASSERT_TRUE(StartProgram(prog, tmp.path().toStdString() + "/data").ok);
        SetProgramFolder(prog);
        SetSkinFolder("");
        if (tweak) tweak();
        MakeWindow(MouseHub(tmp.path().toStdString() + "/sim"));
        dlg->Dialogs().trayAvailable = [] { return false; };
        ASSERT_TRUE(dlg->Init());
        Pump();
    }

    // A left click at window position `at`, delivered through the window system's path.
    void ClickAt(QPoint at) {
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        Pump();
    }
    void ClickAt(QWidget* w, QPoint local) { ClickAt(w->mapTo(dlg.get(), local)); }
    // The centre of a widget in window coordinates.
    QPoint CentreOf(const QWidget* w) const { return w->mapTo(dlg.get(), w->rect().center()); }

    // Saves `img` (the whole window when null) as build/screens/<name>.png.
    void SaveScreen(const QString& name, QImage img = {}) {
        QDir().mkpath(TARSEL_BINARY_DIR "/screens");
        if (img.isNull()) img = dlg->Render();
        EXPECT_TRUE(img.save(QString(TARSEL_BINARY_DIR "/screens/%1.png").arg(name)));
    }

    QTemporaryDir tmp;
    platform::ScopedVirtualClock clock;
    MessageLog messages;
    std::shared_ptr<sim::SimHub> hub;
    std::unique_ptr<device::BackendTransport> transport;
    std::unique_ptr<device::ScopedTransport> scoped;
    std::unique_ptr<CTarselDlg> dlg;
};

}  // namespace tarsel::gui::test
