#pragma once
// The desktop's pointer settings (double-click time, wheel scroll lines, acceleration, pointer
// speed, pointer trails), read and written by the mouse apply and read for the "follow the
// system" defaults.
//
// Backends:
//  - GNOME: `gsettings` run with fixed arguments (no shell) on org.gnome.desktop.peripherals.mouse
//    (double-click, speed, accel-profile); GNOME has no wheel-lines or trails setting, so those two
//    are kept in the program like the fallback does.
//  - program: the values are kept in the program (they start at the built-in pointer values) and
//    every change is logged. Used where no desktop backend exists, and by tarselctl on emulated
//    devices so that a demonstration never changes the user's desktop.
// Tests install a fake with SetPointerSettings.
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace tarsel::platform {

enum class PointerParam {
    DoubleClickTime,   // ms
    WheelScrollLines,  // lines per notch
    MouseAccel,        // first threshold, second threshold, acceleration: {6, 10, 1} on, {0, 0, 0} off
    MouseSpeed,        // 1..20
    MouseTrails,       // 0 = off
};
const char* PointerParamName(PointerParam p);

// Values of a parameter: [0] for single values, all three for MouseAccel.
using PointerValue = std::array<int, 3>;

class PointerSettings {
  public:
    virtual ~PointerSettings() = default;
    // Current value; nullopt when the query failed.
    virtual std::optional<PointerValue> Get(PointerParam p) = 0;
    // Stores the value for the user and tells running programs about it; false when it failed.
    virtual bool Set(PointerParam p, const PointerValue& v) = 0;
    virtual const char* Name() const = 0;
};

// Kept in the program, starting at 550 ms, 3 lines, acceleration on, speed 10, no trails.
class ProgramPointerSettings : public PointerSettings {
  public:
    std::optional<PointerValue> Get(PointerParam p) override;
    bool Set(PointerParam p, const PointerValue& v) override;
    const char* Name() const override { return "program"; }

  private:
    std::array<PointerValue, 5> m_values{{{550, 0, 0}, {3, 0, 0}, {6, 10, 1}, {10, 0, 0}, {0, 0, 0}}};
};

// GNOME through gsettings; wheel lines and trails kept in the program.
class GnomePointerSettings final : public ProgramPointerSettings {
  public:
    std::optional<PointerValue> Get(PointerParam p) override;
    bool Set(PointerParam p, const PointerValue& v) override;
    const char* Name() const override { return "gnome"; }
    // True when a GNOME session and the gsettings program are there.
    static bool Available();
};

// The settings in use: the installed ones, else (made on first use) GNOME when available, else the
// program's own store.
PointerSettings& GetPointerSettings();
// Installs `settings` (the caller keeps ownership); nullptr goes back to the automatic choice.
void SetPointerSettings(PointerSettings* settings);
// Forces the program's own store for the rest of the run (tarselctl on emulated devices).
void UseProgramPointerSettings();

}  // namespace tarsel::platform
