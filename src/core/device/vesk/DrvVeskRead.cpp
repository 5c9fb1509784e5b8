// FindDev's second part: the first read of a found Vesk mouse (identity, mode, debounce, general
// blocks, sensor, DPI and lift-off levels), with the checks that reject a device.
#include <cstdio>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {
constexpr const char* kWarning = "Warning";
constexpr size_t kGeneralDumpBytes = 80;
}  // namespace

void CDrvVesk::ReadDpiLevel(int mode, const uint8_t* general) {
    const config::SensorCfg* sensor = config::pSensorCfg.load();
    const int count = sensor ? sensor->DM : 0;
    if (auto level = VeskDecodeDpiLevel(general, m_variant.IsType4(), count))
        app::g_nCurDpiLevel[mode - 1] = *level;
    else if (m_variant.IsType4())
        app::Log("Get wrong curdpi");
}

void CDrvVesk::ReadLodLevel(int mode, const uint8_t* general) {
    const auto& ms = app::gVar.ms;
    if (!ms.ShowLOD) return;
    // Mode 3 has no lift-off block: its level always comes from the general block.
    if (m_variant.IsType4() && mode <= 2) {
        if (ms.LODBar) return;  // the bar variant keeps the level the program chose
        StepDelay();
        uint8_t* lod = m_state.lod[mode - 1].data();
        if (!GetLOD(mode, lod)) {
            app::Log("GetLOD %d, Err=%d", mode, m_nLastError);
            return;
        }
        m_state.lodRead[mode - 1] = true;
        if (auto level = VeskDecodeLodLevelFromBlock(lod)) app::g_nCurLODLevel[mode - 1] = *level;
        return;
    }
    if (auto level = VeskDecodeLodLevelFromGeneral(general)) app::g_nCurLODLevel[mode - 1] = *level;
}

int CDrvVesk::ReadDeviceState() {
    const auto& ms = app::gVar.ms;
    m_state = VeskDeviceState{};
    m_state.opened = true;

    // 1. Identity code; a failed read alone does not reject the device.
    StepDelay();
    uint8_t psd[4] = {};
    if (GetPsd(psd)) {
        m_state.identityRead = true;
    } else {
        app::Log("FindDev: GetPsd, err=0x%x", static_cast<unsigned>(m_nLastError));
        platform::ShowMessage("GetPsd Err", kWarning);
    }
    std::copy(psd, psd + 4, m_state.identity.begin());

    // 2. Identity check against the configured code (all zero accepts any device).
    if (!VeskIdentityMatches(ms.PSD, psd)) {
        app::Log("Psd unmatched: dev=%02x,%02x,%02x,%02x", psd[0], psd[1], psd[2], psd[3]);
        platform::ShowMessage("Psd Unmatch", kWarning);
        ClearHandle();
        return -1;
    }

    // 3. Active mode.
    StepDelay();
    m_nMode = GetMode();
    m_state.mode = m_nMode;
    app::g_nCurMode = m_nMode;
    app::Log("FindDev: GetMode= %d", m_nMode);

    // 4. Debounce; an answer below the smallest offered value means the device has none set.
    if (ms.ShowDebounce) {
        StepDelay();
        int debounce = GetDebounce();
        m_state.debounceRead = true;
        m_state.debounce = debounce;
        app::Log("GetDebounce: %d", debounce);
        if (debounce < ms.DebounceVal[0]) debounce = ms.ShowDebounce;
        app::g_nCurDebounce = debounce;
    }

    // 5. General block of mode 1.
    StepDelay();
    uint8_t* g1 = m_state.general[0].data();
    if (!GetGeneralData(1, g1)) {
        app::Log("FindDev: Get general data error, err=0x%x", static_cast<unsigned>(m_nLastError));
        ClearHandle();
        return 0;
    }
    m_state.generalRead[0] = true;
    app::Log("GetProfile");
    app::HexDump(g1, kGeneralDumpBytes, 16, nullptr);

    // 6. Sensor.
    m_state.sensorType = VeskSensorType(g1);
    const int sensor = config::GetSenosr(m_state.sensorType);
    m_state.sensorId = sensor;
    app::Log("nMsSensor=0x%x, bAutoSwitch=%x", static_cast<unsigned>(sensor),
             static_cast<unsigned>(ms.AutoSw));
    if (sensor == 0) {
        platform::ShowMessage("     Senr error    ", kWarning);
        ClearHandle();
        return -1;
    }
    if (ms.AutoSw) {
        if (!config::FindSensorCfg(sensor)) {
            char text[64];
            std::snprintf(text, sizeof text, "Sensor %04x is not supported", static_cast<unsigned>(sensor));
            platform::ShowMessage(text, kWarning);
            ClearHandle();
            return 0;
        }
        config::set_cur_sensor(sensor);
    } else if (sensor != config::g_nCurSensor.load()) {
        char text[80];
        std::snprintf(text, sizeof text, "Sensor unmatch: dev=0x%04x, cfg=0x%04x",
                      static_cast<unsigned>(sensor), static_cast<unsigned>(config::g_nCurSensor.load()));
        app::Log("%s", text);
        platform::ShowMessage(text, kWarning);
        ClearHandle();
        return -1;
    }

    // 7, 8. Lift-off and DPI level of mode 1.
    ReadLodLevel(1, g1);
    ReadDpiLevel(1, g1);

    // 9. Modes 2 and 3 as the sensor configuration has them; a failed read keeps their levels.
    const config::SensorCfg* cfg = config::pSensorCfg.load();
    const int modes = cfg ? cfg->nModes : 1;
    for (int mode = 2; mode <= 3 && mode <= modes; ++mode) {
        StepDelay();
        uint8_t* g = m_state.general[mode - 1].data();
        if (!GetGeneralData(mode, g)) continue;
        m_state.generalRead[mode - 1] = true;
        ReadDpiLevel(mode, g);
        ReadLodLevel(mode, g);
    }

    // 10.
    app::Log("g_nCurDpiLevel = %d, %d, %d", app::g_nCurDpiLevel[0].load(), app::g_nCurDpiLevel[1].load(),
             app::g_nCurDpiLevel[2].load());
    if (ms.ShowLOD)
        app::Log("g_nCurLODLevel = %d, %d, %d", app::g_nCurLODLevel[0].load(), app::g_nCurLODLevel[1].load(),
                 app::g_nCurLODLevel[2].load());
    return 1;
}

}  // namespace tarsel::device
