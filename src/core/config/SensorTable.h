#pragma once
// Built-in sensor table and the sensor records of cfg.ini (SENSOR_1 ... SENSOR_10).

namespace tarsel::config {

struct SensorCfg {
};

}  // namespace tarsel::config
