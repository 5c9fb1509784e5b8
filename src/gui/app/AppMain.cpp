#include "gui/app/AppMain.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <thread>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/device/vesk/VeskApply.h"
#include "core/device/vesk/VeskArea.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/PointerSettings.h"
#include "core/platform/Version.h"
#include "gui/app/FirstFrame.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/SingleInstance.h"
#include "gui/app/TarselDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"
#include "sim/SimSetup.h"

namespace tarsel::gui {

namespace {
constexpr int kScreenshotDelayMs = 800;  // lets the window lay out and paint once

// SIGTERM and SIGINT (the desktop session ending, or the user stopping the program) take the
// exit path, so the profile store is saved as when the user chooses Exit. The handler only writes
// to a pipe; the UI thread does the work.
int g_signalPipe[2] = {-1, -1};
void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
}
// The desktop's font configuration is read on the first text the window draws: some ten
// milliseconds of the first frame. It is read on a helper thread at start instead, while the
// application object is built; Qt then finds it loaded. The font library is the one Qt's font
// database already brought in; where there is none, nothing is done.
class FontConfigWarmUp {
    static constexpr int kWarmUpNice = 19;  // the nice value of this thread alone on Linux

  public:
    FontConfigWarmUp() {
        void* lib = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return;
        auto* init = reinterpret_cast<int (*)()>(dlsym(lib, "FcInit"));
        if (init)
            m_thread = std::thread([init, lib] {
                // Below the window's own work and the background's decoding, which the first frame
                // waits for first: this thread takes what processor time they leave.
                setpriority(PRIO_PROCESS, 0, kWarmUpNice);
                init();
                dlclose(lib);
            });
        else
            dlclose(lib);
    }
    ~FontConfigWarmUp() {
        if (m_thread.joinable()) m_thread.join();
    }

  private:
    std::thread m_thread;
};
}  // namespace

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QString::fromLatin1(platform::kWindowClass));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(platform::ProgramVersion()));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(platform::kAppId));
}

std::string AppUsage() {
    return "Usage: tarsel [options]\n"
           "Configures the gaming mouse, keyboard and lit mouse pad that cfg.ini in the program\n"
           "folder describes: button functions, macros, DPI levels, report rate, lift-off distance,\n"
           "lighting and named profiles, written to the devices over USB.\n"
           "\n"
           "Options:\n"
           "  --sim[=DIR]          use emulated devices instead of hidraw; their state lives in DIR\n"
           "                       (default: ~/.local/state/tarsel/sim/); drive them with\n"
           "                       'tarselctl sim --sim=DIR plug|unplug|press ...'\n"
           "  --program-dir DIR    the folder holding cfg.ini, text.xml and skins/\n"
           "  --data-dir DIR       the base folder of the user data (default: $XDG_DATA_HOME)\n"
           "  --screenshot FILE    save a picture of the main window once started, then end (drawn\n"
           "                       off screen when there is no display)\n"
           "  --first-frame        print the milliseconds from start to the window's first frame\n"
           "                       on standard output, then end (start-up measurements)\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "\n"
           "Files:\n"
           "  The program folder is beside the executable, else /usr/share/tarsel. Profiles and macros\n"
           "  are kept in $XDG_DATA_HOME/APPDIR (~/.local/share/APPDIR), the language and skin choice\n"
           "  (lang.ini) in $XDG_CONFIG_HOME/tarsel/APPDIR, the debug log (Log.txt, Debug=2 in\n"
           "  cfg.ini) and the emulators' state in $XDG_STATE_HOME/tarsel; APPDIR is the appdir key\n"
           "  of cfg.ini. The texts follow LANGUAGE, LC_ALL, LC_MESSAGES and LANG when lang.ini makes\n"
           "  no choice.\n";
}

AppOptions ParseAppOptions(const std::vector<std::string>& args) {
    AppOptions o;
    auto value = [&](size_t& i, const std::string& name, std::optional<std::string>* out) {
        const std::string& a = args[i];
        if (a == name) {
            if (i + 1 >= args.size()) {
                o.error = name + " needs a value";
                return true;
            }
            *out = args[++i];
            return true;
        }
        if (a.rfind(name + "=", 0) == 0) {
            *out = a.substr(name.size() + 1);
            if (out->value().empty()) o.error = name + " needs a value";
            return true;
        }
        return false;
    };
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--first-frame")
            o.firstFrame = true;
        else if (a == "--sim" || a.rfind("--sim=", 0) == 0)
            o.transportArgs.push_back(a);
        else if (value(i, "--program-dir", &o.programDir) || value(i, "--data-dir", &o.dataDir) ||
                 value(i, "--screenshot", &o.screenshot))
            continue;
        else if (a.rfind("-", 0) == 0 && a.rfind("-platform", 0) != 0)
            o.error = "unknown option " + a;
    }
    return o;
}

int RunTarsel(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // Qt's own options (-platform offscreen and the like) are left to QApplication.
    std::vector<std::string> ours;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-platform" || args[i] == "-style" || args[i] == "-qwindowgeometry") {
            ++i;
            continue;
        }
        ours.push_back(args[i]);
    }
    const AppOptions opt = ParseAppOptions(ours);
    if (!opt.error.empty()) {
        std::fprintf(stderr, "tarsel: %s\n%s", opt.error.c_str(), AppUsage().c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("tarsel %s\n", platform::ProgramVersion());
        return 0;
    }

    FontConfigWarmUp fonts;
    // The configuration is read before the application object is built, so that the window's
    // background (the largest picture of the first frame) is decoded on a helper thread meanwhile.
    // What the loaders have to tell the user is kept and shown, in order, once dialogs can be.
    app::StartupOptions so;
    so.programDir = opt.programDir;
    so.dataDir = opt.dataDir;
    std::vector<platform::ScopedMessageCapture::Message> loaderMessages;
    app::StartupResult start;
    {
        platform::ScopedMessageCapture capture;
        start = app::RunStartup(so);
        loaderMessages = capture.Take();
    }
    if (start.ok) {
        SetProgramFolder(start.programFolder);
        PreloadPictures({GetSkinFolder() + "main_nr.png"}, true);
    }

    // A screenshot needs no screen: without a display it is drawn off screen.
    if (opt.screenshot && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    SetApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);  // a window hidden in the tray keeps running
    InstallQtTranslations(WindowLanguage());         // Qt's own dialogs in the window's language
    InstallGuiHooks();                               // the loaders' messages show as skinned boxes
    for (const auto& m : loaderMessages) platform::ShowMessage(m.text, m.caption);
    if (!start.ok) return 0;                // no program folder: silent end
    SetMenuAlign(app::gVar.opt.MenuAlign);  // the skinned menu is part of the program

    SingleInstance instance(QString::fromStdString(start.instanceName));
    bool shown = false;
    if (!instance.Acquire(QString::fromStdString(start.title), &shown)) {
        app::Log("ALREADY_EXISTS, hWnd=%x", shown ? 1u : 0u);
        return 0;
    }

    LoadAppFont();  // the log says which font is used

    sim::TransportSetup transport = sim::SetUpTransport(opt.transportArgs);
    // The mouse apply writes the desktop's pointer settings and "follow the system" defaults read
    // them; on emulated devices they are kept in the program so that a demonstration leaves the
    // user's desktop alone.
    if (transport.hub) platform::UseProgramPointerSettings();
    device::SetSystemPointerSource(
        [] { return device::QueryPointerSettings(platform::GetPointerSettings()); });
    int rc = 0;
    {
        CTarselDlg dlg(std::move(transport.hotplug));
        instance.SetRequestHandler([&dlg](const QString& title) {
            if (title != dlg.windowTitle()) return false;
            PostUiMessage(&dlg, kMsgTray, 0, kTrayLeftUp);
            return true;
        });
        QObject::connect(&qapp, &QGuiApplication::commitDataRequest, &dlg,
                         [&dlg] { dlg.OnQueryEndSession(); });
        std::unique_ptr<QSocketNotifier> terminate;
        if (pipe(g_signalPipe) == 0) {
            terminate = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
            QObject::connect(terminate.get(), &QSocketNotifier::activated, &dlg, [&dlg] {
                char buf[16];
                [[maybe_unused]] ssize_t n = read(g_signalPipe[0], buf, sizeof buf);
                app::Log("Terminate request");
                dlg.ExitProgram();
            });
            struct sigaction sa {};
            sa.sa_handler = OnTerminate;
            sigemptyset(&sa.sa_mask);
            sigaction(SIGTERM, &sa, nullptr);
            sigaction(SIGINT, &sa, nullptr);
        }
        if (opt.screenshot) {
            const QString file = QString::fromStdString(*opt.screenshot);
            QObject::connect(&dlg, &CTarselDlg::Started, &dlg, [&dlg, file](bool ok) {
                if (!ok) return;
                QTimer::singleShot(kScreenshotDelayMs, &dlg, [&dlg, file] {
                    const bool saved = dlg.Render().save(file);
                    app::Log("Screenshot %s: %s", file.toUtf8().constData(), saved ? "saved" : "failed");
                    dlg.ExitProgram();
                });
            });
        }
        std::unique_ptr<FirstFrameReporter> firstFrame;
        if (opt.firstFrame)
            firstFrame = std::make_unique<FirstFrameReporter>(&dlg, [&dlg] { dlg.ExitProgram(); });
        // The window shows at once; the devices are searched while it is on screen.
        dlg.Start();
        rc = QApplication::exec();
        instance.SetRequestHandler(nullptr);  // the window is going away
    }
    WaitPicturePreload();
    device::SetSystemPointerSource({});
    if (transport.control) transport.control->Stop();
    UnloadAppFont();
    app::LogDriverExit();
    return rc;
}

}  // namespace tarsel::gui
