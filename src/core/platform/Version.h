#pragma once
// The program's version and its names on the desktop.

namespace tarsel::platform {

const char* ProgramVersion();

// The program's name on the desktop: the base name of its desktop entry, metainfo and icon, and the
// application id the window announces (Wayland app id; docks group the window under the entry).
constexpr const char* kAppId = "org.example.tarsel";
// The window's class on X11 (WM_CLASS): the program's name, StartupWMClass of the desktop entry.
constexpr const char* kWindowClass = "tarsel";

}  // namespace tarsel::platform
