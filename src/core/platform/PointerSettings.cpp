/*
 * Reads and writes the pointer settings through one of two stores: values held in memory, or
 * GNOME's mouse schema accessed by running gsettings. RunGsettings spawns gsettings without a
 * shell and collects its standard output through a pipe. GnomeGet and GnomeSet wrap it for one key
 * of the schema. The GNOME store handles double-click, speed and acceleration itself and passes
 * the other parameters to the in-memory store it derives from. GetPointerSettings chooses the
 * active store under one mutex: an installed store comes first, then an automatic store that is
 * created once on first use.
 */
#include "core/platform/PointerSettings.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/platform/Log.h"

extern char** environ;

namespace tarsel::platform {

namespace {

constexpr const char* kGnomeMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr int kSpeedMin = 1, kSpeedMax = 20, kSpeedMiddle = 10;

// The enum's order must match the order of m_values, because Get and Set use this index directly.
size_t Index(PointerParam p) { return static_cast<size_t>(p); }

// Runs gsettings with exactly these arguments (no shell); `out` receives its standard output.
// True when it ran and ended with status 0.
bool RunGsettings(const std::vector<std::string>& args, std::string* out) {
    std::vector<char*> argv;
    std::string program = "gsettings";
    argv.push_back(program.data());
    // The argv entries must be non-const char*, so the strings are copied into vectors the child
    // can point into.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    // The child's error output is discarded, so failures show only as a non-zero exit status.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "gsettings", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    std::string text;
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    }
    ::close(pipeFd[0]);
    // When the spawn fails there is no child, so the wait is skipped.
    if (rc != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    if (out) *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> GnomeGet(const char* key) {
    std::string out;
    if (!RunGsettings({"get", kGnomeMouseSchema, key}, &out)) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // Typed output such as "uint32 400": the value is the last word.
    const size_t blank = out.rfind(' ');
    if (blank != std::string::npos) out = out.substr(blank + 1);
    return out;
}

bool GnomeSet(const char* key, const std::string& value) {
    const bool ok = RunGsettings({"set", kGnomeMouseSchema, key, value}, nullptr);
    app::Log("PointerSettings: gsettings set %s %s %s%s", kGnomeMouseSchema, key, value.c_str(),
             ok ? "" : " failed");
    return ok;
}

std::mutex g_mutex;
PointerSettings* g_installed = nullptr;
std::unique_ptr<PointerSettings> g_automatic;

}  // namespace

const char* PointerParamName(PointerParam p) {
    switch (p) {
        case PointerParam::DoubleClickTime:
            return "double-click time";
        case PointerParam::WheelScrollLines:
            return "wheel scroll lines";
        case PointerParam::MouseAccel:
            return "mouse acceleration";
        case PointerParam::MouseSpeed:
            return "mouse speed";
        case PointerParam::MouseTrails:
            return "mouse trails";
    }
    // This is reached only for a value outside the enum's named members.
    return "?";
}

std::optional<PointerValue> ProgramPointerSettings::Get(PointerParam p) {
    if (Index(p) >= m_values.size()) return std::nullopt;
    return m_values[Index(p)];
}

bool ProgramPointerSettings::Set(PointerParam p, const PointerValue& v) {
    if (Index(p) >= m_values.size()) return false;
    m_values[Index(p)] = v;
    app::Log("PointerSettings: %s = %d, %d, %d (kept in the program)", PointerParamName(p), v[0], v[1], v[2]);
    return true;
}

bool GnomePointerSettings::Available() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // XDG_CURRENT_DESKTOP may list several desktops, such as "ubuntu:GNOME", so a substring match
    // is used. A trial read of one key then confirms that gsettings and the schema answer.
    if (!desktop || !bus || !*bus || !std::strstr(desktop, "GNOME")) return false;
    return RunGsettings({"get", kGnomeMouseSchema, "double-click"}, nullptr);
}

std::optional<PointerValue> GnomePointerSettings::Get(PointerParam p) {
    switch (p) {
        case PointerParam::DoubleClickTime: {
            auto v = GnomeGet("double-click");
            if (!v) return std::nullopt;
            return PointerValue{std::atoi(v->c_str()), 0, 0};
        }
        case PointerParam::MouseSpeed: {
            auto v = GnomeGet("speed");
            if (!v) return std::nullopt;
            // GNOME speed -1..1 (0 the middle) <-> 1..20 (10 the middle).
            const double g = std::clamp(std::strtod(v->c_str(), nullptr), -1.0, 1.0);
            // lround rounds halves away from zero. For example, 0.25 gives 12.5, which rounds to
            // 13, and -1 gives 0, which the clamp below raises to 1.
            const int speed = static_cast<int>(std::lround(g * kSpeedMiddle + kSpeedMiddle));
            return PointerValue{std::clamp(speed, kSpeedMin, kSpeedMax), 0, 0};
        }
        case PointerParam::MouseAccel: {
            auto v = GnomeGet("accel-profile");
            if (!v) return std::nullopt;
            // gsettings prints enum values in quotes, such as 'flat', so a substring search is
            // used. Any other profile counts as acceleration on.
            if (v->find("flat") != std::string::npos) return PointerValue{0, 0, 0};
            return PointerValue{6, 10, 1};
        }
        default:
            return ProgramPointerSettings::Get(p);
    }
}

bool GnomePointerSettings::Set(PointerParam p, const PointerValue& v) {
    char text[32];
    switch (p) {
        case PointerParam::DoubleClickTime:
            // A negative time is written as 0.
            std::snprintf(text, sizeof text, "%d", std::max(v[0], 0));
            return GnomeSet("double-click", text);
        case PointerParam::MouseSpeed:
            std::snprintf(
                text, sizeof text, "%.2f",
                (std::clamp(v[0], kSpeedMin, kSpeedMax) - kSpeedMiddle) / static_cast<double>(kSpeedMiddle));
            return GnomeSet("speed", text);
        case PointerParam::MouseAccel:
            // Acceleration counts as on only when both the first threshold and the acceleration
            // value are non-zero.
            return GnomeSet("accel-profile", v[0] != 0 && v[2] != 0 ? "adaptive" : "flat");
        default:
            return ProgramPointerSettings::Set(p, v);
    }
}

PointerSettings& GetPointerSettings() {
    std::lock_guard lock(g_mutex);
    if (g_installed) return *g_installed;
    if (!g_automatic) {
        // Available runs gsettings while the mutex is held, so a concurrent first call waits for
        // this probe.
        if (GnomePointerSettings::Available())
            g_automatic = std::make_unique<GnomePointerSettings>();
        else
            g_automatic = std::make_unique<ProgramPointerSettings>();
        app::Log("PointerSettings: %s", g_automatic->Name());
    }
    return *g_automatic;
}

void SetPointerSettings(PointerSettings* settings) {
    std::lock_guard lock(g_mutex);
    g_installed = settings;
}

// This replaces only the automatic choice. A store installed with SetPointerSettings still takes
// precedence.
void UseProgramPointerSettings() {
    std::lock_guard lock(g_mutex);
    g_automatic = std::make_unique<ProgramPointerSettings>();
}

}  // namespace tarsel::platform
