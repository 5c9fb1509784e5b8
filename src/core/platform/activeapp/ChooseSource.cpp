// Which source tells what is in use on this desktop, chosen when the program starts.
#include <cstdlib>

#include "core/platform/Log.h"
#include "core/platform/Strings.h"
#include "core/platform/activeapp/ActiveApp.h"

namespace tarsel::platform {

// Names the app by executable name, else by argv[0] name, else by window class. It then appends
// the command name in brackets if it differs, the class in parentheses, and the title. Example:
// exeName wine64-preloader, commandName Game.exe and class game.exe give "wine64-preloader
// [Game.exe] (game.exe)".
std::string ActiveApp::Describe() const {
    std::string s = !exeName.empty() ? exeName : (!commandName.empty() ? commandName : windowClass);
    if (!commandName.empty() && commandName != exeName) s += " [" + commandName + "]";
    // The class is compared with the whole line built so far, so it is left out only when that
    // line equals it exactly.
    if (!windowClass.empty() && windowClass != s) s += " (" + windowClass + ")";
    if (!title.empty()) s += " - " + title;
    // An app with every shown field empty is described as "(nothing)" rather than as a blank line.
    return s.empty() ? std::string("(nothing)") : s;
}

// Unset variables become empty strings. I3SOCK is used only when SWAYSOCK is unset or empty.
// `forced` is taken only from TARSEL_FOLLOW_SOURCE here.
SourceEnvironment SourceEnvironment::FromProcess() {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    SourceEnvironment e;
    e.display = env("DISPLAY");
    e.waylandDisplay = env("WAYLAND_DISPLAY");
    e.swaySocket = env("SWAYSOCK");
    if (e.swaySocket.empty()) e.swaySocket = env("I3SOCK");
    e.desktop = env("XDG_CURRENT_DESKTOP");
    e.sessionBus = env("DBUS_SESSION_BUS_ADDRESS");
    e.runtimeDir = env("XDG_RUNTIME_DIR");
    e.forced = env("TARSEL_FOLLOW_SOURCE");
    return e;
}

// A forced name tries that one backend alone. Otherwise the order is: sway on Wayland whenever its
// socket is set, then KWin on Wayland with KDE in the desktop name, then X11 when there is no
// Wayland display but DISPLAY is set. Each failure or unknown forced name is logged and appended
// to notes, separated by "; ".
std::unique_ptr<ActiveAppSource> ChooseActiveAppSource(const SourceEnvironment& env, std::string* notes) {
    std::string why;
    auto note = [&](const std::string& n) {
        app::Log("Follow: %s", n.c_str());
        if (notes) *notes += (notes->empty() ? "" : "; ") + n;
    };
    // The forced name is lowered, so KDE, Kde and kde all select KWin.
    const std::string forced = AsciiLower(env.forced);
    const bool kde = FindNoCase(env.desktop, "KDE") != std::string::npos;
    const bool wayland = !env.waylandDisplay.empty();
    // The three helpers share `why`, which the failing backend fills before note reports it.
    auto tryKWin = [&]() -> std::unique_ptr<ActiveAppSource> {
        if (auto s = MakeKWinSource(env.sessionBus, env.runtimeDir, &why)) return s;
        note("KDE Plasma: " + why);
        return nullptr;
    };
    auto trySway = [&]() -> std::unique_ptr<ActiveAppSource> {
        if (auto s = MakeSwaySource(env.swaySocket, &why)) return s;
        note("sway: " + why);
        return nullptr;
    };
    auto tryX11 = [&]() -> std::unique_ptr<ActiveAppSource> {
        if (auto s = MakeX11Source(env.display, &why)) return s;
        note("X11: " + why);
        return nullptr;
    };
    std::unique_ptr<ActiveAppSource> s;
    // Forcing processes skips every desktop backend and adds no note.
    if (forced == "processes") return MakeProcessSource();
    if (forced == "kde" || forced == "kwin")
        s = tryKWin();
    else if (forced == "sway" || forced == "i3")
        s = trySway();
    else if (forced == "x11")
        s = tryX11();
    else if (!forced.empty())
        note("unknown source \"" + env.forced + "\" (x11, sway, kde or processes)");
    else if (wayland && !env.swaySocket.empty())
        s = trySway();
    else if (wayland && kde)
        s = tryKWin();
    else if (!wayland && !env.display.empty())
        s = tryX11();
    else if (wayland)
        note("this Wayland desktop does not tell which window is active; the running programs are followed");
    // Reached after a failed or unknown forced backend, after a backend that did not start, or
    // when no branch fits, such as no Wayland display and no DISPLAY.
    if (!s) s = MakeProcessSource();
    return s;
}

}  // namespace tarsel::platform
