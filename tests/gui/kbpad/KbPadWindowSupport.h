#pragma once
// The main window on the desk set (mouse, Tolm keyboard, pad and the Pirn key-switch keyboard), all
// emulated, for the keyboard and pad window and page tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"
#include "gui/app/TarselDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"
#include "gui/ui/UiTestUtil.h"
#include "sim/PadEmulator.h"
#include "sim/PirnEmulator.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/TolmEmulator.h"
#include "support/WindowFixture.h"

namespace tarsel::gui::test {

// The demo program folder with the desk set's cfg.ini.
inline QString MakeProgramFolder(const QString& root) {
    const QString dst = root + "/prog";
    const QString src = QStringLiteral(TARSEL_SOURCE_DIR "/data");
    QStringList subs{QString(), QString("/skins"), QString("/skins/mouse")};
    for (const QString& lang : QDir(src + "/Text").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        subs << "/Text/" + lang;
    for (const QString& sub : subs) {
        QDir().mkpath(dst + sub);
        for (const QString& f : QDir(src + sub).entryList(QDir::Files))
            QFile::copy(src + sub + "/" + f, dst + sub + "/" + f);
    }
    QFile::remove(dst + "/cfg.ini");
    QFile::copy(QStringLiteral(TARSEL_SOURCE_DIR "/data/products/desk-combo/cfg.ini"), dst + "/cfg.ini");
    // The product shows no language list: its texts stand beside cfg.ini.
    QFile::copy(src + "/Text/en/text.xml", dst + "/text.xml");
    return dst + "/";
}

class KbPadWindowTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        const QString prog = MakeProgramFolder(tmp.path());
        TweakConfig(prog + "cfg.ini");
        start = StartProgram(prog.toStdString(), tmp.path().toStdString());
        ASSERT_TRUE(start.ok);
        SetProgramFolder(start.programFolder);
        SetSkinFolder("");
        app::SetupLog(0, tmp.path().toStdString() + "/");
        app::SetLogObserver([this](const std::string& l) {
            std::lock_guard lock(mutex);
            log.push_back(l);
        });
        MakeWindow(sim::CreateSimHubFromGlobals((tmp.path() + "/sim/").toStdString()));
        dlg->Dialogs().confirm = [](QWidget*, const QString&) { return true; };
    }
    void TearDown() override {
        app::gVar.opt.ApplyNow = 0;
        WindowFixture::TearDown();
        app::SetLogObserver(nullptr);
        SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
    }
    // Changes the product's cfg.ini (at `path`) before the program starts on it.
    virtual void TweakConfig(const QString& path) { (void)path; }
    // Replaces the first line of `path` starting with `from` by `to` (an empty `to` drops it).
    static void ReplaceLine(const QString& path, const QString& from, const QString& to) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        f.close();
        bool done = false;
        for (int i = 0; i < lines.size() && !done; ++i)
            if (lines[i].startsWith(from)) {
                if (to.isEmpty())
                    lines.removeAt(i);
                else
                    lines[i] = to;
                done = true;
            }
        ASSERT_TRUE(done) << from.toStdString();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        f.write(lines.join('\n').toUtf8());
    }
    bool Logged(const std::string& prefix) {
        std::lock_guard lock(mutex);
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    template <class T>
    T& Emu(const char* id) {
        return *hub->WithDevice(id, [](sim::SimDevice* d) { return static_cast<T*>(d); });
    }
    std::vector<uint8_t> PirnEntry(int p) {
        const auto& m = Emu<sim::PirnEmulator>("pirn").Matrix();
        return {m.begin() + 4 * p, m.begin() + 4 * p + 4};
    }
    // The window shown with ApplyNow on (every change sent at once), then the tab `tab` clicked.
    void ShowTab(int tab) {
        app::gVar.opt.ApplyNow = 1;
        ASSERT_TRUE(dlg->Init());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        ClickOn(dlg->TabButton(tab));
    }
    // A left click at the centre of `w`, delivered to the window where the user would click.
    void ClickOn(QWidget* w) { ClickAt(CentreOf(w)); }
    void Screen(const char* name) { SaveScreen(QString("kbpad_%1").arg(name)); }

    app::StartupResult start;
    std::mutex mutex;
    std::vector<std::string> log;
};

}  // namespace tarsel::gui::test
