#include "core/device/vesk/VeskGeneralBlock.h"

#include <algorithm>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"

namespace tarsel::device {

size_t VeskGeneralLength() { return config::ConfiguredVeskVariant().GeneralWriteSize(); }

uint8_t VeskRateCode(uint32_t rate) {
    switch (rate) {
        case 0x125:
            return 1;
        case 0x250:
            return 2;
        case 0x500:
            return 3;
        case 0x1000:
            return 4;
        default:
            return 3;
    }
}

namespace {

// Hardware code of a level's DPI. A value that is not one of the sensor's steps (a profile made for
// another mouse) is sent as the nearest step: code 0 is a real step on some sensors (400 DPI on
// 0x3606), so sending 0 for "no step" would set a DPI the user never chose. An empty level (0 DPI)
// stays 0.
uint8_t HwCode(int dpi) {
    if (dpi <= 0) return 0;
    const int sensor = config::g_nCurSensor;
    return static_cast<uint8_t>(config::SensorHwCode(sensor, config::NearestSensorStep(sensor, dpi)));
}

// Current DPI level of a mode: g_nCurDpiLevel, or the sensor's default level when negative.
int CurrentLevel(int modeNumber) {
    int c = app::g_nCurDpiLevel[modeNumber - 1];
    if (c < 0) {
        const config::SensorCfg* s = config::pSensorCfg;
        c = s ? s->DEFLEVEL : -1;
    }
    return c;
}

// Byte 3 high nibble: position of the current level among the enabled ones (from 1), counted over
// `levels`; when the current level is disabled or out of range, the count of all enabled levels.
int CurrentOrdinal(const VeskModeRecord& mode, int levels, int current) {
    int n = 0;
    for (int j = 0; j < levels; ++j) {
        if (mode.dpi[j].disabled) continue;
        ++n;
        if (j == current) break;
    }
    return n;
}

void PutRate(uint8_t* blk, const VeskModeRecord& mode) {
    blk[kGenRate] = static_cast<uint8_t>((blk[kGenRate] & 0xF0) | VeskRateCode(mode.reportRate));
}

void PutSeparateXY(uint8_t* blk, const VeskModeRecord& mode) {
    if (mode.separateXY)
        blk[kGenRate] |= kGenSeparateXY;
    else
        blk[kGenRate] &= static_cast<uint8_t>(~kGenSeparateXY);
}

}  // namespace

void EncodeRateDpi(uint8_t* blk, const VeskModeRecord& mode, int modeNumber, bool writeAllModes) {
    if (modeNumber < 1 || modeNumber > kVeskModes) return;
    blk[kGenMagic] = kGenMagicValue;
    if (writeAllModes)
        blk[config::ConfiguredVeskVariant().LowNibble() == 3 ? kGenClearAllV3 : kGenClearAll] = 0;
    PutRate(blk, mode);

    std::memset(blk + kGenDpiCodes, 0, kGenDpiCodesLen);
    uint8_t disabled = 0;
    int enabled = 0;
    size_t at = kGenDpiCodes;
    for (int j = 0; j < kGenDpiLevels; ++j) {
        const VeskDpiLevel& lv = mode.dpi[j];
        blk[at++] = HwCode(lv.x);
        if (mode.separateXY) blk[at++] = HwCode(lv.y);
        if (lv.disabled)
            disabled |= static_cast<uint8_t>(1u << j);
        else
            ++enabled;
    }
    blk[kGenDisabled] = disabled;
    const int ordinal = CurrentOrdinal(mode, kGenDpiLevels, CurrentLevel(modeNumber));
    blk[kGenLevels] = static_cast<uint8_t>((enabled & 0x0F) | (ordinal << 4));
    PutSeparateXY(blk, mode);
    for (int j = 0; j < kGenDpiLevels; ++j)
        PutColourTriple(blk + kGenDpiColours + 3 * j, mode.dpi[j].colour, app::gVar.ms.DPIRGBIndex);
}

void EncodeRateDpiType4(uint8_t* blk, const VeskModeRecord& mode, int modeNumber) {
    if (modeNumber < 1 || modeNumber > kVeskModes) return;
    blk[kGenMagic] = kGenMagicValue;
    PutRate(blk, mode);
    std::memset(blk + kGen4XLow, 0, kGen4ClearLen);
    for (int j = 0; j < kGen4DpiLevels; ++j) {
        // Codes are 16 bits on this type; the step tables hold byte codes, so the high byte is 0.
        blk[kGen4XLow + j] = HwCode(mode.dpi[j].x);
        blk[kGen4XHigh + j] = 0;
        if (mode.separateXY) {
            blk[kGen4YLow + j] = HwCode(mode.dpi[j].y);
            blk[kGen4YHigh + j] = 0;
        }
    }
    const int ordinal = CurrentOrdinal(mode, kGen4DpiLevels, CurrentLevel(modeNumber));
    blk[kGenLevels] = static_cast<uint8_t>((mode.dpiLevelCount & 0x0F) | (ordinal << 4));
    PutSeparateXY(blk, mode);
    for (int j = 0; j < kGen4DpiLevels; ++j)
        PutColourTriple(blk + kGen4DpiColours + 3 * j, mode.dpi[j].colour, app::gVar.ms.DPIRGBIndex);
}

void EncodeLiftOff(uint8_t* blk, const VeskModeRecord& mode) {
    blk[kGenLodLevels] = static_cast<uint8_t>((blk[kGenLodLevels] & 0xF0) | (mode.lodLevelCount & 0x0F));
    blk[kGenLodMask] = mode.lodDisabledMask;
    // The record holds ten values; a larger copy count would read past them.
    const size_t n = std::min<size_t>(mode.lodCopyCount, kVeskLodLevels);
    std::memcpy(blk + kGenLodValues, mode.lodValues, n);
}

void EncodeGeneralBlock(uint8_t* blk, const VeskModeRecord& mode, int modeNumber, bool writeAllModes) {
    const config::VeskVariant fw = config::ConfiguredVeskVariant();
    const VeskLightRecord light = GetLightRecord(mode);
    if (fw.IsType4()) {
        EncodeRateDpiType4(blk, mode, modeNumber);
        EncodeLightF(blk, light);
        return;
    }
    EncodeRateDpi(blk, mode, modeNumber, writeAllModes);
    if (fw.LowNibble() == 3) {
        EncodeLightE(blk, light);
    } else {
        switch (fw.LightEncoder()) {
            case 3:
                EncodeLightD(blk, light);
                break;
            case 0:
                EncodeLightA(blk, light);
                break;
            case 2:
                EncodeLightC(blk, light);
                break;
            default:
                EncodeLightB(blk, light);
                break;
        }
    }
    if (app::gVar.ms.ShowLOD) EncodeLiftOff(blk, mode);
}

}  // namespace tarsel::device
