#pragma once
// Mouse section MS of cfg.ini: identifiers, page switches, lift-off tables, lighting option
// records, colour tables and the device identity code. Filled once at start-up by
// LoadMouseSection (only when MsFw is non-zero) and read everywhere afterwards.
// Colours are 0x00BBGGRR (red in the low byte). Rates are written so that their hexadecimal
// digits read as reports per second (0x500 = 500).
#include <cstdint>

#include "core/config/OptConfig.h"

namespace tarsel::config {

// Family codes of a keyboard attached to the mouse configuration (key KbIC). Any two distinct
// non-zero values do; the Tolm code is the default.
constexpr int kKbIcTolm = 1;
constexpr int kKbIcPirn = 2;

// One lighting effect's option record (keys LedOpt1 ... LedOpt15).
struct LedOptRecord {
    int bGiven = 0;            // 1: the record is in use (key present or variant default)
    int nOpt[5] = {};          // speed, brightness, direction, option switch, colour capacity
    app::Colour clr[10] = {};  // the effect's colours
};

// One entry of the colour picker's palette (key PickColor).
struct PickColorEntry {
    app::Colour clr = 0;
    int nIndex = 0;
};

struct MsConfig {
    int VID = 0x258A;  // USB vendor identifier of the mouse
    int PID = 0;       // USB product identifier of the mouse; also names the instance mutex
    int Pop = 0;       // low 16 bits; non-zero: DPI reports from the device show the popup
    int LedMask = 0;   // bit n set: lighting effect n is not offered
    int ShowEffect = 0;
    int DpiRGB = 1;
    int ShowDpiColor = 1;
    int ShowXY = 1;
    int LedOffVal = 3;
    int RgbSW = 0;
    int ShowReportSw = 0;
    int HideDpiSw = 0;
    int ShowLOD = 0;
    int ShowDebounce = 0;  // also the default debounce value
    uint8_t DebounceVal[12] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    int nDebounceVal = 10;
    int ShowReaction = 0;
    int ShowOneStream = 0;
    int ShowPUBGMenu = 1;
    int ModeSp = 0;
    int ShowLED = 255;
    int AutoSw = 0;  // non-zero: follow the sensor that the device reports
    int PopByte1 = 0;
    int ShowOnlyModeString = 0;
    int SyncModeAfterApply = 0;
    int ShowKeySnip = 0;
    int MsMoveSpeed = 0;
    int MsDbClickSpeed = 0;
    int MsParamLinkSys = 0;
    int DpiUILevels = 0;
    // Packed lift-off settings: bits 0-7 number of levels, 8-15 default level, 16-23 bar offset.
    int LOD = 0xA0206;
    uint8_t LODSet[16] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    int nLODSet = 16;
    uint8_t LODHw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int nLODHw = 16;
    uint8_t LODVal[16] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    int nLODVal = 16;
    int LODBar = 0;
    uint8_t ShowFixLine[3] = {};
    int nShowFixLine = 0;
    app::Point ptSensitivity{150, 60};
    app::Point ptScrollLine{150, 131};
    app::Point ptDBClickSpeed{648, 60};
    app::Point ptUsbRate{648, 131};
    app::Point ptDebounce{648, 156};
    // Order of the red, green, blue bytes sent for colours; every entry is below 3.
    uint8_t RGBIndex[3] = {0, 1, 2};
    uint8_t DPIRGBIndex[3] = {0, 1, 2};
    int ShootSpeed = 1;
    int ShootFudu = 1;
    app::Colour clrEffectTail[7] = {255, 16711680, 16777215, 65280, 16711808, 6947834, 247546};
    int nClrEffectTail = 7;
    uint8_t KeySwVk[3] = {};  // keys switching to an attached keyboard; byte 0 non-zero: keyboard attached
    int nKeySwVk = 0;         // count read
    uint8_t KeySwVkMatrix[3] = {};
    int nKeySwVkMatrix = 0;
    int KbIC = kKbIcTolm;  // family code of the attached keyboard (kKbIcTolm or kKbIcPirn)
    int KbVID = 0;         // section KB, read only with an attached keyboard
    int KbPID = 0;
    app::Colour clrChijiBkg = 10316292;
    app::Colour clrDpiMark = 255;
    int ShowEx = 0x10101;
    int ExKey[6] = {};  // ExKey1 ... ExKey6
    LedOptRecord LedOpt[15];
    uint32_t LedParam[20] = {};
    int nLedParam = 0;
    uint32_t LedParam2[20] = {};
    int nLedParam2 = 0;
    uint8_t DpiSW[3] = {1, 2, 0};  // read only when MsFw has bits above bit 7
    int nDpiSW = 2;
    uint8_t DpiSW2[3] = {1, 2, 0};
    int nDpiSW2 = 2;
    // Byte 0: DPI lock menu on; byte 1: number of lock menu entries (at most 15); then the entries.
    uint8_t SnipMenu[28] = {};
    int nSnipMenu = 0;
    uint8_t PSD[4] = {};  // device identity code
    PickColorEntry PickColor[15] = {{255, 1},   {65280, 2},    {16711680, 3}, {16776960, 4},
                                    {65535, 5}, {16711935, 6}, {16777215, 7}};
    int nPickColor = 7;
    app::Colour GunColor[10] = {255, 16711680, 65280, 16776960, 16711935, 65535, 16777215};
    int nGunColor = 7;
    uint8_t GunValue[21] = {13, 40, 10, 11, 45, 10, 11, 41, 10, 11, 0, 10, 12, 44, 10, 12, 0, 10, 8, 0, 8};
    uint32_t ShowUsbRateForPUBG[4] = {};
    int nShowUsbRateForPUBG = 0;
    int Sensor = 0x3050;  // the configured sensor code
};

}  // namespace tarsel::config
