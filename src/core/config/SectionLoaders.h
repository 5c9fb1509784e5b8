#pragma once
// Loaders of the device sections of cfg.ini that the general configuration loader and start-up
// call. Each reports its problems through the message hook and always carries on.
#include <string>

#include "core/platform/IniFile.h"

namespace tarsel::config {

// Builds the built-in sensor table. Runs once before any configuration is read.
void BuildSensorTable();

// Section MS and SENSOR_1..SENSOR_10 (when MsFw is non-zero). Returns false when something failed.
bool LoadMouseSection(const platform::IniFile& cfg);
// Section KB (when KbFw is non-zero) and section PAD (when PadFw is non-zero).
bool LoadKeyboardSection(const platform::IniFile& cfg);
bool LoadPadSection(const platform::IniFile& cfg);

}  // namespace tarsel::config
