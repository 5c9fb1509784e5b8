#pragma once
// What the user has in use: the application whose window has the focus (X11, sway, KDE Plasma),
// or, where the desktop does not tell, the newest running process the links care about.
//
// Every source works the same way for its host: it has one descriptor to wait on for reading
// (Fd), work to do when that is readable (Dispatch), and optionally a deadline on the program's
// clock (NextDeadlineMs / OnTimer). A source never polls on its own: when nothing happens on the
// desktop, nothing wakes the program. Sources run on the host's thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarsel::platform {

constexpr uint64_t kNoDeadline = std::numeric_limits<uint64_t>::max();

// One application as a source sees it. Any field may be empty: a Wayland window without a known
// process has no executable, a process has no window class or title.
struct ActiveApp {
    int pid = 0;
    std::string exe;          // full path of the executable (/proc/PID/exe), "" when unknown
    std::string exeName;      // its file name ("firefox-esr")
    std::string commandName;  // file name of argv[0], '\' and '/' both separating ("Game.exe" under Wine)
    std::string windowClass;  // WM_CLASS class, Wayland app_id, KWin resource class
    std::string instance;     // WM_CLASS instance / KWin resource name
    std::string title;        // window title

    bool Empty() const { return pid == 0 && exe.empty() && windowClass.empty() && title.empty(); }
    // Whether `other` is the same application (title changes within one window do not count).
    bool SameApplication(const ActiveApp& other) const {
        return pid == other.pid && exe == other.exe && windowClass == other.windowClass &&
               instance == other.instance;
    }
    bool operator==(const ActiveApp& o) const {
        return SameApplication(o) && title == o.title && exeName == o.exeName && commandName == o.commandName;
    }
    // One line for the window and the log: "firefox-esr (Navigator) - Mozilla Firefox".
    std::string Describe() const;
};

enum class SourceKind { kX11, kSway, kKWin, kProcesses };

class ActiveAppSource {
  public:
    virtual ~ActiveAppSource() = default;

    virtual SourceKind Kind() const = 0;
    // "X11", "sway", "KDE Plasma", "processes".
    virtual std::string Name() const = 0;
    // Descriptor to wait on for reading; -1 when the source has nothing to wait on.
    virtual int Fd() const = 0;
    // Handles what is ready on Fd (never blocks for long). Returns true when Current changed.
    virtual bool Dispatch() = 0;
    // Deadline on the program's clock (platform::GetClock) when the source wants OnTimer.
    virtual uint64_t NextDeadlineMs() const { return kNoDeadline; }
    virtual bool OnTimer(uint64_t /*nowMs*/) { return false; }

    // The application in use now (empty when none).
    virtual ActiveApp Current() const = 0;
    // The applications running now, for choosing one to link: windows where the desktop tells,
    // else the user's processes. May take a few milliseconds.
    virtual std::vector<ActiveApp> Running() = 0;
    // Whether the source follows the focus (true) or only running processes (false): a process
    // source sees no window class or title.
    virtual bool FollowsFocus() const { return true; }
    // The process source follows only processes this says are of interest (the links' programs);
    // with none, it rests completely. Focus sources ignore it.
    virtual void SetInterest(std::function<bool(const ActiveApp&)> /*interesting*/, bool /*any*/) {}
    // A line about the source's health, empty when all is well.
    virtual std::string Problem() const { return {}; }
    // True once the source can tell nothing any more (the X server, compositor or bus went away):
    // its descriptor must no longer be waited on.
    virtual bool Lost() const { return false; }
};

// Where the sources find the desktop. Defaults come from the environment.
struct SourceEnvironment {
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string swaySocket;      // SWAYSOCK (or I3SOCK)
    std::string desktop;         // XDG_CURRENT_DESKTOP
    std::string sessionBus;      // DBUS_SESSION_BUS_ADDRESS
    std::string runtimeDir;      // XDG_RUNTIME_DIR
    std::string forced;          // TARSEL_FOLLOW_SOURCE or --source: x11, sway, kde, processes
    static SourceEnvironment FromProcess();
};

// The source for this desktop: KDE Plasma on Wayland through a KWin script, sway through its IPC
// socket, X11 through the X server, else the processes. A backend that cannot start falls back to
// the processes; `notes` (when given) receives why.
std::unique_ptr<ActiveAppSource> ChooseActiveAppSource(const SourceEnvironment& env,
                                                       std::string* notes = nullptr);

// The single backends (tests and `forced` use them). Null with the reason in `why`.
std::unique_ptr<ActiveAppSource> MakeX11Source(const std::string& display, std::string* why);
std::unique_ptr<ActiveAppSource> MakeSwaySource(const std::string& socketPath, std::string* why);
std::unique_ptr<ActiveAppSource> MakeKWinSource(const std::string& busAddress, const std::string& runtimeDir,
                                                std::string* why);
struct ProcessSourceOptions {
    bool useConnector = true;        // try the kernel's process events first (needs privileges)
    uint32_t scanIntervalMs = 2000;  // at most one scan of /proc in this time
};
std::unique_ptr<ActiveAppSource> MakeProcessSource(const ProcessSourceOptions& options = {});

}  // namespace tarsel::platform
