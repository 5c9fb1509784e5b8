#pragma once
// Keyboard (KB) and pad (PAD) sections of cfg.ini. Filled once at start-up by LoadKeyboardSection
// (only when KbFw is non-zero) and LoadPadSection (only when PadFw is non-zero); every field is zero
// until then, also those whose loader default is not. The loaders leave every value inside the range
// the keyboard and pad models index with, so the models may trust these settings.
// Colours are 0x00BBGGRR (red in the low byte).
#include <cstdint>

#include "core/config/OptConfig.h"

namespace tarsel::config {

constexpr int kKbMaxEffects = 17;        // effect records of the keyboard area of a profile
constexpr int kKbLedOptRecords = 18;     // LedOpt1 ... LedOpt18
constexpr int kKbLedParamBytes = 40;     // two per effect
constexpr int kKbMaxGroups = 10;         // per-key colour groups configured (the profile has room for 15)
constexpr int kKbGroupKeyBytes = 150;    // GaoshouKey%d: key codes per group
constexpr int kKbShapePoints = 20;       // UnRectKey: polygon points kept
constexpr int kKbProfileBytes = 64;      // profile bytes of the keyboard's configuration image
constexpr int kKbProfileMarkerPos = 62;  // the last two profile bytes hold the marker 0x5A, 0xA5
constexpr int kKbMaxStep = 16;           // speed and brightness steps go to the keyboard in four bits
constexpr int kPadEffects = 11;
constexpr int kPadMaxSpeed = 3;  // the pad's speeds are 1 to 3

// What a keyboard lighting page shows for one effect (LedOpt%d): preview kind and five switches
// (speed, brightness, direction, multicolour, colour buttons; 1 = shown).
struct KbLedOpt {
    int32_t kind = 0;
    int32_t sw[5] = {};
};

struct KbConfig {
    int VID = 0;  // also filled by the mouse section when it configures an attached keyboard
    int PID = 0;
    uint32_t LedMask = 0;     // bit n set: effect n not offered
    uint32_t ShowGest = 0;    // non-zero: gesture key table loaded
    uint32_t ShowEffect = 0;  // bit n set: effect n previewed (0: never)
    app::Colour ClrKeyOv = 0;
    uint32_t SpeedNum = 0;
    uint32_t BriNum = 0;
    uint32_t FrameKey = 0;
    uint8_t RespireType = 0;
    uint8_t PaomaType = 0;
    uint8_t MinLightEffectOFF = 0;
    uint8_t KbLayout = 0;
    uint32_t KbDrawType = 0;
    int SyncKB = 0;                  // non-zero: merge the new key matrix into the one the keyboard holds
    uint8_t ColorfulEffect[4] = {};  // effect numbers + 1
    int nColorfulEffect = 0;
    uint8_t NeonSpeed[5] = {};  // preview periods in ms
    // Direct1..3 (section OPT): effect code, value for direction 1, value for direction 2.
    uint8_t Direct[3][3] = {};
    int nDirect = 0;             // entries given (the first nDirect are valid)
    uint8_t PSD[6] = {};         // identity code; the first four are sent when any of the six is non-zero
    app::Rect rcKB{};            // key view rectangle (left, top, right, bottom)
    int32_t DefLed[20] = {};     // effect, speed, brightness, direction, multicolour of a reset
    int32_t UnRectKeyIndex = 0;  // matrix index of the shaped key, 0 none
    app::Point UnRectKey[kKbShapePoints] = {};
    int nUnRectKey = 0;
    uint8_t LedModeSelectOffset = 0;  // position of the three effect-selection profile bytes (L, L+1, L+2)
    uint8_t EffectBase = 0;           // effect code = effect number + EffectBase
    uint8_t nEffectOffset = 0;        // position of the per-effect byte pairs
    uint8_t nEffectNum = 0;           // effects, at most kKbMaxEffects
    uint8_t RGBIndex[3] = {};         // positions (0..2) of red, green, blue in a device colour triple
    uint8_t LEDParam[kKbLedParamBytes] = {};
    uint8_t DefCfg = 0;
    uint8_t OurCfg = 0;
    uint8_t GaoshouIndex = 0;     // the per-key colour effect
    uint8_t StartGp = 0;          // added to the group number in the profile bytes
    uint8_t GaoshouAddr = 0;      // device address of the first per-key colour block
    uint8_t GaoshouGroupNum = 0;  // 0..kKbMaxGroups
    uint8_t CustomGp[2] = {};     // first and last group the user may paint
    app::Colour clrGaoshou = 0;
    uint8_t GaoshouKey[kKbMaxGroups][kKbGroupKeyBytes] = {};  // virtual-key codes lit by default
    int nGaoshouKey[kKbMaxGroups] = {};
    KbLedOpt LedOpt[kKbLedOptRecords] = {};
    int MaxEftKeyIndex = 0;
};

struct PadConfig {
    int VID = 0;
    int PID = 0;
    uint32_t ShowEffect = 0;
    uint32_t LedMask = 0;
    uint8_t PSD[2] = {};  // identity code; checked only when both bytes are non-zero
    app::Point ptPadDlg{};
    int32_t LedParam[20] = {};  // effect and its values 0..3 of a reset
    app::Point ptEft1{};
    app::Point ptEft2{};
    int EftGridW = 0;
};

}  // namespace tarsel::config
