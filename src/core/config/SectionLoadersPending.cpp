// Placeholders until the mouse, keyboard and pad section loaders exist; each loader replaces its
// function here by a real one in its own file.
#include "core/config/SectionLoaders.h"

namespace tarsel::config {

void BuildSensorTable() {}
bool LoadMouseSection(const platform::IniFile&) { return true; }
bool LoadKeyboardSection(const platform::IniFile&) { return true; }
bool LoadPadSection(const platform::IniFile&) { return true; }
void LoadDeviceKeyTables(const platform::IniFile&, const std::string&) {}

}  // namespace tarsel::config
