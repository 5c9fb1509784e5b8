#pragma once
// tarselctl reports of the mouse configuration: the MS section, the sensor records, the current
// sensor and the three default key tables (with the display text of each key). Each function
// prints plain text ("name: value" lines) or, with `json`, one JSON value.
#include <ostream>

namespace tarsel::cli {

void PrintMouseSection(std::ostream& out, bool json);
void PrintSensorRecords(std::ostream& out, bool json);  // records with a sensor code only
void PrintCurrentSensor(std::ostream& out, bool json);
void PrintDefaultKeyTables(std::ostream& out, bool json);
// All four; JSON: {"mouse": ..., "sensors": [...], "currentSensor": ..., "keyTables": [...]}.
void PrintMouseReport(std::ostream& out, bool json);

}  // namespace tarsel::cli
