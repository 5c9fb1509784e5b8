#pragma once
// The window on the emulated demo mouse, driven as a user drives it: clicks go to the top-level
// window at on-screen positions and reach whatever widget lies there.
#include <gtest/gtest.h>

#include <QFile>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"
#include "core/platform/PointerSettings.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/ui/WindowInput.h"
#include "support/WindowFixture.h"

namespace tarsel::gui::test {

class MouseWindowTest : public WindowFixture {
  protected:
    // `product`: a folder under data/products (its cfg.ini beside the demo's skins and texts), or
    // empty for the demo product.
    void Start(const std::string& product = "") {
        const std::string prog = ProductFolder(tmp.path(), product.c_str());  // with the language folders
        const app::StartupResult start = StartProgram(prog, tmp.path().toStdString());
        ASSERT_TRUE(start.ok);
        SetProgramFolder(start.programFolder);
        SetSkinFolder("");
        app::SetupLog(0, tmp.path().toStdString() + "/");
        platform::SetPointerSettings(&pointer);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        platform::SetPointerSettings(nullptr);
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
        MakeWindow(wholeProduct ? sim::CreateSimHubFromGlobals("") : MouseHub(""));
        dlg->Dialogs().confirm = [this](QWidget*, const QString&) { return yes; };
        dlg->Dialogs().askText = [this](QWidget*, const QString&, QString* out) {
            *out = nextName;
            return !nextName.isEmpty();
        };
    }
    CMsSettingDlg* Ms() { return dlg->MsSettings(); }
    profiles::ProfileRecord* Profile() { return dlg->CurrentProfile(); }
    // Runs `fn` on the emulated mouse.
    template <typename Fn>
    auto OnMouse(Fn fn) {
        return hub->WithDevice("vesk",
                               [&](sim::SimDevice* d) { return fn(*static_cast<sim::VeskEmulator*>(d)); });
    }
    void Screen(const QImage& img, const QString& name) { SaveScreen("mouse_" + name, img); }

    platform::ProgramPointerSettings pointer;
    bool yes = true;
    QString nextName;
};

}  // namespace tarsel::gui::test
