// Placeholders until the keyboard and pad section loaders exist; each loader replaces its
// function here by a real one in its own file.
#include "core/config/SectionLoaders.h"

namespace tarsel::config {

bool LoadKeyboardSection(const platform::IniFile&) { return true; }
bool LoadPadSection(const platform::IniFile&) { return true; }

}  // namespace tarsel::config
