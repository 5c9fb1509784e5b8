#pragma once
// The desktop's application entries (*.desktop files of the XDG application folders), to give a
// running application its display name and icon when the user picks one to link. Only the keys
// Name, Icon, Exec, StartupWMClass and NoDisplay of the [Desktop Entry] group are read; nothing
// named in them is ever run.
#include <string>
#include <vector>

#include "core/platform/activeapp/ActiveApp.h"

namespace tarsel::platform {

struct DesktopEntry {
    std::string id;       // file name without ".desktop" ("org.kde.konsole")
    std::string name;     // Name
    std::string icon;     // Icon: a theme icon name or an absolute path
    std::string program;  // file name of Exec's program ("konsole")
    std::string wmClass;  // StartupWMClass
};

class DesktopEntries {
  public:
    // Reads $XDG_DATA_HOME/applications and the applications folders of $XDG_DATA_DIRS (first
    // entry of an id wins, as the desktop's menus do). `folders` replaces them (tests).
    static DesktopEntries Load(const std::vector<std::string>& folders = {});

    // The entry of `app`: by window class (StartupWMClass, then the entry's id, without regard to
    // case), then by program name. Null when none.
    const DesktopEntry* Find(const ActiveApp& app) const;
    size_t Size() const { return m_entries.size(); }

  private:
    std::vector<DesktopEntry> m_entries;
};

// Parses one .desktop file's text; false when it has no [Desktop Entry] group or is hidden.
bool ParseDesktopEntry(const std::string& text, DesktopEntry& out);

}  // namespace tarsel::platform
