/*
 * Implements the shared session of the mouse commands. Open runs start-up loading, and Init builds
 * the profile store and macro libraries, plus the Vesk driver and model pair when a mouse is
 * configured. The transport is installed lazily, on the first InstallTransportOnly or FindMouse
 * call, and the destructor removes it only if this session installed it. ApplyProfile runs the
 * model's Apply with a ProgressLine as its message target, then finishes through FinishApply and
 * reports a failed save. The free parse helpers turn command arguments into numbers, colours and
 * switches.
 */
#include "cli/MouseSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/ConfigReport.h"
#include "core/app/AfterApply.h"
#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/device/pad/PadModel.h"
#include "core/device/tolm/TolmModel.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/device/vesk/VeskApply.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroList.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/PointerSettings.h"
#include "core/platform/Texts.h"
#include "sim/SimSetup.h"

namespace tarsel::cli {

namespace {

// The progress window of the command line: one line on a terminal, redrawn for each percentage.
class ProgressLine final : public device::IMessageTarget {
  public:
    // Progress is drawn only when stderr is a terminal, but the percentages are recorded in every
    // case for Values.
    explicit ProgressLine(std::string title)
        : m_title(std::move(title)), m_tty(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() override {
        // Ends the redrawn line with a newline, but only if something was drawn on a terminal.
        if (m_tty && !m_values.empty()) std::fputc('\n', stderr);
    }
    bool PostMessage(uint32_t msg, uintptr_t wParam, intptr_t) override {
        // Messages other than the Vesk progress message are accepted and ignored.
        if (msg != device::kMsgApplyProgressVesk) return true;
        const int percent = static_cast<int>(wParam);
        m_values.push_back(percent);
        if (m_tty) {
            // The bar is twenty characters wide with one '#' per 5%: 45 gives 9 marks. Values
            // above 100 draw an empty bar.
            const int bar = percent > 100 ? 0 : percent / 5;
            std::fprintf(stderr, "\r%s [%-20s] %3d%%", m_title.c_str(),
                         std::string(static_cast<size_t>(bar), '#').c_str(), percent);
            std::fflush(stderr);
        }
        return true;
    }
    bool IsWindow() const override { return true; }
    const std::vector<int>& Values() const { return m_values; }

  private:
    std::string m_title;
    bool m_tty;
    std::vector<int> m_values;
};

}  // namespace

// The driver is stopped before the pair is released, and the raw pointers are cleared first
// because they point at the pair's objects.
MouseSession::~MouseSession() {
    if (drv) drv->Exit();
    dev = nullptr;
    drv = nullptr;
    mouse.dev.reset();
    mouse.drv.reset();
    // Only a transport that this session installed is removed.
    if (m_transport) device::SetTransport(nullptr);
}

bool MouseSession::Open(const CommonOptions& options, std::string& error, bool needMouse) {
    app::StartupResult loaded;
    if (!RunStartupForCommand(options, loaded, error)) return false;
    return Init(options, loaded, error, needMouse);
}

bool MouseSession::Init(const CommonOptions& options, const app::StartupResult& loaded, std::string& error,
                        bool needMouse) {
    m_options = options;
    startup = loaded;
    profiles::FamilyInit init;
    // New profiles get the keyboard and pad defaults of the configured families too.
    if (app::gVar.opt.KbFw == device::kKbFwTolm)
        init.keyboard = [](profiles::ProfileRecord& r) {
            device::tolm::InitProfile(reinterpret_cast<uint8_t*>(&r));
        };
    if (app::gVar.opt.PadFw == device::kPadFwPad)
        init.pad = [](profiles::ProfileRecord& r) {
            device::pad::InitProfile(reinterpret_cast<uint8_t*>(&r));
        };
    // A product without a mouse (MsFw 0) opens with only the store and macro libraries, and only
    // when the caller does not need the mouse. With needMouse set, the same case is an error.
    if (app::gVar.opt.MsFw == 0 && !needMouse) {
        store = std::make_unique<profiles::CProfileStore>(startup.userDataFolder, init);
        // tc_proname is the base of default profile names. "Profile" is used when that text is
        // empty.
        std::string nameBase = app::Text("tc_proname");
        store->StartUp(app::gVar.opt.ProfileNum, nameBase.empty() ? "Profile" : nameBase,
                       startup.programFolder);
        keys::LoadMacroLibraries(startup.userDataFolder, app::gVar.opt.MacroDir, app::gVar.opt.MacroHasMsKey);
        return true;
    }
    if (app::gVar.opt.MsFw == 0) {
        error = "no Vesk mouse is configured (MsFw is 0 in " + startup.cfgPath + ")";
        return false;
    }
    // On emulated devices the desktop's pointer settings are left alone.
    if (options.sim) platform::UseProgramPointerSettings();
    // "Follow the system" defaults (MsParamLinkSys) read the same settings the apply writes.
    device::SetSystemPointerSource(
        [] { return device::QueryPointerSettings(platform::GetPointerSettings()); });
    mouse = device::MakeDevicePair(app::gVar, device::PairSlot::kMouse);
    // drv and dev are typed views of the pair's objects, and the pair keeps ownership.
    drv = static_cast<device::CDrvVesk*>(mouse.drv.get());
    dev = static_cast<device::CDevVesk*>(mouse.dev.get());
    drv->SetListenerEnabled(false);  // commands read no notifications
    // init.mouse is filled before the store is made from init, so new profiles get the model's
    // mouse defaults.
    init.mouse = profiles::MouseProfileInit(dev);
    store = std::make_unique<profiles::CProfileStore>(startup.userDataFolder, init);
    std::string nameBase = app::Text("tc_proname");
    if (nameBase.empty()) nameBase = "Profile";
    store->StartUp(app::gVar.opt.ProfileNum, nameBase, startup.programFolder);
    keys::LoadMacroLibraries(startup.userDataFolder, app::gVar.opt.MacroDir, app::gVar.opt.MacroHasMsKey);
    return true;
}

std::unique_ptr<device::HidBackend> MakeBackend(const CommonOptions& options,
                                                std::shared_ptr<sim::SimHub>& hub, std::string& where,
                                                std::string& error) {
    if (!options.sim) {
        where = "hidraw";
        return std::make_unique<device::HidrawBackend>();
    }
    // A given folder gets a trailing slash through WithSlash. Without one, the default emulator
    // folder is used.
    const std::string dir =
        options.simDir.empty() ? sim::DefaultSimDir() : platform::WithSlash(options.simDir);
    if (!platform::CreateFolderChain(dir)) {
        error = "cannot create the emulator folder '" + dir + "'";
        return nullptr;
    }
    // The hub goes back to the caller through `hub` and is also handed to the backend.
    hub = sim::CreateSimHubFromGlobals(dir);
    where = "emulated, " + dir;
    return std::make_unique<sim::SimBackend>(hub);
}

bool InstallTransport(const CommonOptions& options, std::shared_ptr<sim::SimHub>& hub, std::string& where,
                      std::string& error) {
    std::unique_ptr<device::HidBackend> backend = MakeBackend(options, hub, where, error);
    if (!backend) return false;
    device::SetTransport(std::make_unique<device::BackendTransport>(std::move(backend)));
    return true;
}

bool MouseSession::InstallTransportOnly(std::string& error) {
    // Repeated calls keep the transport already installed.
    if (m_transport) return true;
    if (!InstallTransport(m_options, hub, where, error)) return false;
    m_transport = true;
    return true;
}

bool MouseSession::FindMouse(std::string& error) {
    if (!InstallTransportOnly(error)) return false;
    // Init runs before FindDev on every call.
    drv->Init(nullptr);
    // Device messages during FindDev are held back. They are printed on success and appended to
    // the error otherwise.
    HeldMessages held;
    findResult = drv->FindDev();
    if (findResult == 1) {
        held.Print();
        return true;
    }
    // A not-found result with a recorded access denial reports that denial in place of the generic
    // message.
    if (findResult == 0 && !device::LastAccessDenied().empty()) {
        error = device::AccessDeniedMessage(device::LastAccessDenied());
        return false;
    }
    // -1 means the mouse was found but rejected. Any other failing result is reported as not found
    // or unreadable.
    error = findResult == -1 ? "the mouse was found but rejected (" + where + ")"
                             : "the mouse was not found, or reading it failed (" + where + ")";
    if (!held.Text().empty()) error += ": " + held.Text();
    return false;
}

profiles::ProfileRecord* MouseSession::Profile(const std::string& name, std::string& error) {
    if (name.empty()) {
        // The error is set only when there is no current profile, and the null return then signals
        // the failure.
        if (!store->Current()) error = "there is no current profile";
        return store->Current();
    }
    if (profiles::ProfileRecord* r = store->List().FindByName(name)) return r;
    error = "no profile named \"" + name + "\"";
    return nullptr;
}

int MouseSession::ApplyProfile(profiles::ProfileRecord& record, uint32_t flags, bool allModes,
                               std::vector<int>* progress, std::string* cause) {
    ProgressLine line("Applying \"" + record.Name() + "\"");
    // allModes sets the model's flag to write every mode. false leaves the flag as it is.
    if (allModes) dev->m_bWriteAllModes = 1;
    int result = 0;
    {
        HeldMessages held;
        result = dev->Apply(reinterpret_cast<uint8_t*>(&record), &line, device::kMsgApplyProgressVesk, flags);
        // Apply returns 0 on failure. When cause is given, the held messages become the cause;
        // otherwise they are printed.
        if (result == 0 && cause)
            *cause = held.Text();
        else
            held.Print();
    }
    if (progress) *progress = line.Values();
    // Without cause, a failure is also reported through ShowMessage.
    if (result == 0 && !cause) platform::ShowMessage("   Update settings failed!      ", "Error");
    // A failed apply leaves the profile's mode as it was.
    const app::AfterApplyResult done = app::FinishApply(result ? &record : nullptr, drv, *store);
    // A failed save is written to stderr but does not change the returned Apply result.
    if (!done.saved) std::fprintf(stderr, "tarselctl: %s\n", store->LastError().c_str());
    return result;
}

bool ParseNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Only a 0x or 0X prefix with at least one character after it selects base 16. "0x" alone is
    // parsed as decimal and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    out = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // Out-of-range values set errno and fail. Trailing characters also fail, e.g. "12a".
    return errno == 0 && end && *end == '\0';
}

bool ParseHex(const std::string& text, uint32_t& out) {
    std::string t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    // At most eight hex digits may follow the optional prefix, so every accepted value fits
    // uint32_t.
    if (t.empty() || t.size() > 8) return false;
    char* end = nullptr;
    out = static_cast<uint32_t>(std::strtoul(t.c_str(), &end, 16));
    return end && *end == '\0';
}

bool ParseColour(const std::string& text, uint32_t& out) {
    std::string t = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    uint32_t rgb = 0;
    if (t.size() != 6 || !ParseHex(t, rgb)) return false;
    // Swaps red and blue: "#FF8000" parses to 0xFF8000 and is stored as 0x0080FF.
    out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

bool ParseSwitch(const std::string& text, bool& out) {
    // "yes" and "no" are accepted too. The comma expression sets out and then returns true.
    if (text == "on" || text == "1" || text == "yes") return out = true, true;
    if (text == "off" || text == "0" || text == "no") return out = false, true;
    return false;
}

}  // namespace tarsel::cli
