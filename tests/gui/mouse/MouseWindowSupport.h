#pragma once
// The window on the emulated demo mouse, driven as a user drives it: clicks go to the top-level
// window at on-screen positions and reach whatever widget lies there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"
#include "core/platform/PointerSettings.h"
#include "gui/app/TarselDlg.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiTestUtil.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"

namespace tarsel::gui::test {

class MouseWindowTest : public ::testing::Test {
  protected:
    // `product`: a folder under data/products (its cfg.ini beside the demo's skins and texts), or
    // empty for the demo product.
    void Start(const std::string& product = "") {
        ASSERT_TRUE(tmp.isValid());
        app::StartupOptions so;
        so.programDir = TARSEL_SOURCE_DIR "/data/";
        if (!product.empty()) {
            const QString prog = tmp.path() + "/prog/";
            QDir().mkpath(prog);
            ASSERT_TRUE(QFile::copy(
                QString(TARSEL_SOURCE_DIR "/data/products/%1/cfg.ini").arg(QString::fromStdString(product)),
                prog + "cfg.ini"));
            for (const char* sub : {"skins", "Text"})
                ASSERT_TRUE(QFile::link(QString(TARSEL_SOURCE_DIR "/data/") + sub, prog + sub));
            // A product without language list reads the texts beside its cfg.ini.
            ASSERT_TRUE(QFile::link(TARSEL_SOURCE_DIR "/data/Text/en/text.xml", prog + "text.xml"));
            so.programDir = prog.toStdString();
        }
        so.dataDir = tmp.path().toStdString();
        so.desktopDir = tmp.path().toStdString();
        const app::StartupResult start = app::RunStartup(so);
        ASSERT_TRUE(start.ok);
        SetProgramFolder(start.programFolder);
        SetSkinFolder("");
        app::SetupLog(0, tmp.path().toStdString() + "/");
        platform::SetPointerSettings(&pointer);
    }
    void TearDown() override {
        dlg.reset();
        scoped.reset();
        transport.reset();
        platform::SetPointerSettings(nullptr);
        SetSkinFolder("");
    }
    // Builds, initialises and shows the window on a plugged emulated mouse.
    void Make() {
        Build();
        ASSERT_TRUE(dlg->Init());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        Pump();
    }
    // Builds the window on the emulated mouse, or on every device of the product.
    void Build(bool wholeProduct = false) {
        if (wholeProduct) {
            hub = sim::CreateSimHubFromGlobals("");
        } else {
            hub = std::make_shared<sim::SimHub>("");
            hub->AddDevice(std::make_unique<sim::VeskEmulator>(sim::VeskSimConfigFromGlobals()), true);
        }
        transport = std::make_unique<device::BackendTransport>(std::make_unique<sim::SimBackend>(hub));
        scoped = std::make_unique<device::ScopedTransport>(transport.get());
        dlg = std::make_unique<CTarselDlg>(hub->CreateHotplugMonitor());
        dlg->SetQuitOnClose(false);
        dlg->Dialogs().confirm = [this](QWidget*, const QString&) { return yes; };
        dlg->Dialogs().askText = [this](QWidget*, const QString&, QString* out) {
            *out = nextName;
            return !nextName.isEmpty();
        };
    }
    CMsSettingDlg* Ms() { return dlg->MsSettings(); }
    profiles::ProfileRecord* Profile() { return dlg->CurrentProfile(); }
    // A left click at window position `at`, delivered through the window system's path.
    void ClickAt(QPoint at) {
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        Pump();
    }
    void ClickAt(QWidget* w, QPoint local) { ClickAt(w->mapTo(dlg.get(), local)); }
    // The centre of a widget in window coordinates.
    QPoint CentreOf(const QWidget* w) { return w->mapTo(dlg.get(), w->rect().center()); }
    // Runs `fn` on the emulated mouse.
    template <typename Fn>
    auto OnMouse(Fn fn) {
        return hub->WithDevice("vesk",
                               [&](sim::SimDevice* d) { return fn(*static_cast<sim::VeskEmulator*>(d)); });
    }
    void Screen(const QImage& img, const QString& name) {
        QDir().mkpath(TARSEL_BINARY_DIR "/screens");
        EXPECT_TRUE(img.save(QString(TARSEL_BINARY_DIR "/screens/mouse_%1.png").arg(name)));
    }

    QTemporaryDir tmp;
    platform::ScopedVirtualClock clock;
    platform::ProgramPointerSettings pointer;
    MessageLog messages;
    std::shared_ptr<sim::SimHub> hub;
    std::unique_ptr<device::BackendTransport> transport;
    std::unique_ptr<device::ScopedTransport> scoped;
    std::unique_ptr<CTarselDlg> dlg;
    bool yes = true;
    QString nextName;
};

}  // namespace tarsel::gui::test
