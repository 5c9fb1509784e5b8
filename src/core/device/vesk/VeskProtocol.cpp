/*
 * Builds the command and data feature reports the driver sends, and reads current levels and DPI
 * codes out of a device's general or lift-off block. Every written block goes through
 * MakeVeskBlock, which sets the code, sub-code and length byte and copies the payload from byte 7.
 * The per-kind builders derive the code from the mode, fix the length byte, and return nullopt
 * when the mode has no such block or an input pointer is null. The decoders take raw block bytes
 * and return a level index or nullopt.
 */
#include "core/device/vesk/VeskProtocol.h"

#include <algorithm>
#include <cstring>

#include "core/device/vesk/VeskProfileArea.h"

namespace tarsel::device {

VeskCmdReport MakeVeskCmdReport(const VeskCmd& cmd) {
    VeskCmdReport r{};
    r[0] = kVeskCmdReportId;
    // The five command bytes land at report bytes 1..5, after the report id.
    std::copy(cmd.begin(), cmd.end(), r.begin() + 1);
    return r;
}

VeskDataReport MakeVeskDataReport(uint8_t reportId, const VeskBlock& block) {
    // Block bytes 0..517 land at report bytes 1..518.
    VeskDataReport r{};
    r[0] = reportId;
    std::copy(block.begin(), block.end(), r.begin() + 1);  // byte 519 stays 0
    return r;
}

VeskBlock MakeVeskBlock(uint8_t code, uint8_t sub, uint8_t length, const uint8_t* payload, size_t n) {
    VeskBlock b{};
    b[kVeskBlockCode] = code;
    b[kVeskBlockSub] = sub;
    b[kVeskBlockLength] = length;
    // Payloads longer than 511 bytes are cut; header bytes 3..6 stay zero from the
    // value-initialised array.
    n = std::min(n, kVeskBlockPayloadRoom);
    if (payload && n) std::memcpy(b.data() + kVeskBlockPayload, payload, n);
    return b;
}

std::optional<VeskBlock> VeskGeneralBlock(const VeskVariant& v, int mode, const uint8_t* data, size_t len) {
    const uint8_t code = VeskGeneralCode(mode);
    // A `len` above the payload room is refused rather than cut; the length byte comes from the
    // variant, not from `len`.
    if (!code || !data || len > kVeskMaxGeneralLen) return std::nullopt;
    return MakeVeskBlock(code, 0, v.GeneralLengthByte(), data, len);
}

std::optional<VeskBlock> VeskMatrixBlock(int mode, const uint8_t* matrix) {
    const uint8_t code = VeskMatrixCode(mode);
    if (!code || !matrix) return std::nullopt;
    return MakeVeskBlock(code, 0, kVeskLenMatrix, matrix, kVeskMatrixSize);
}

std::optional<VeskBlock> VeskLodBlock(int mode, const uint8_t* lod) {
    const uint8_t code = VeskLodCode(mode);
    if (!code || !lod) return std::nullopt;
    return MakeVeskBlock(code, 0, kVeskLenLod, lod, kVeskLodBlockSize);
}

std::optional<VeskBlock> VeskMacroBlock(int index, const uint8_t* data) {
    if (index < 1 || index > 0xFF || !data) return std::nullopt;
    // The index byte plus 510 data bytes make 511 bytes, exactly the payload room.
    uint8_t payload[1 + kVeskMacroDataSize];
    payload[0] = static_cast<uint8_t>(index);
    std::memcpy(payload + 1, data, kVeskMacroDataSize);
    return MakeVeskBlock(kVeskBlkMacro, kVeskSubMacro, kVeskLenMacro, payload, sizeof payload);
}

VeskBlock VeskGunBlock(const uint8_t* gun, uint8_t gunValue) {
    uint8_t payload[kVeskGunDataSize] = {};
    // With a null `gun`, 63 zero bytes are sent except for the gun value at byte 36.
    if (gun) std::memcpy(payload, gun, kVeskGunDataSize);
    payload[kVeskGunValueByte] = gunValue;
    return MakeVeskBlock(kVeskBlkGun, 0, kVeskLenGun, payload, sizeof payload);
}

int VeskModeFromAnswer(const VeskCmd& answer) {
    const int mode = answer[1];
    // c1 counts modes from 1; any other value maps to kVeskNoMode.
    return mode >= 1 && mode <= 3 ? mode : kVeskNoMode;
}

bool VeskIdentityMatches(const uint8_t* configured, const uint8_t* device) {
    if (!configured[0] && !configured[1] && !configured[2] && !configured[3]) return true;
    return std::memcmp(configured, device, 4) == 0;
}

std::optional<int> VeskDecodeDpiLevel(const uint8_t* general, bool type4, int levelCount) {
    const int n = general[kVeskGenDpi] >> 4;
    if (type4) {
        const int count = general[kVeskGenDpi] & 0x0F;
        // The nibble may name up to 15; only the ten levels a mode keeps are usable.
        if (n >= 1 && n <= count && n <= kVeskDpiLevels) return n - 1;
        return std::nullopt;
    }
    const int count = std::clamp(levelCount, 0, kVeskDpiLevels);
    const uint8_t mask = general[kVeskGenDpiMask];
    int level = -1, seen = 0;
    for (int i = 0; i < count; ++i) {
        // With mask 0x02 and n 2, level 0 is the first enabled, level 1 is skipped, and level 2 is
        // the second enabled, so 2 is returned.
        const bool enabled = i >= 8 || !(mask >> i & 1);
        if (enabled && ++seen == n) {
            level = i;
            break;
        }
    }
    // n 0 never matches the walk, so it falls back to level 0 when levelCount is at least 1.
    if (level < 0) level = n;
    if (level >= 0 && level < count) return level;
    return std::nullopt;
}

std::optional<int> VeskDecodeLodLevelFromGeneral(const uint8_t* general) {
    const int n = general[kVeskGenLod] >> 4;
    const uint8_t mask = general[kVeskGenLodMask];
    int seen = 0;
    for (int i = 0; i < kVeskGenLodLevels; ++i)
        if (!(mask >> i & 1) && ++seen == n) return i;
    return std::nullopt;
}

std::optional<int> VeskDecodeLodLevelFromBlock(const uint8_t* lod) {
    // Positions 0 and 1 both give level 0; byte 1 = 0xB0 gives 10 and so nullopt.
    const int level = std::max((lod[kVeskLodBlockLevel] >> 4) - 1, 0);
    if (level >= kVeskLodLevels) return std::nullopt;
    return level;
}

std::vector<VeskDpiCode> VeskDpiCodesFromGeneral(const uint8_t* general, bool type4) {
    constexpr size_t kRate = 2, kCodes = 5;
    constexpr uint8_t kSeparateXY = 0x80;
    // Bit 7 of general byte 2 selects separate X/Y for both layouts.
    const bool separate = (general[kRate] & kSeparateXY) != 0;
    std::vector<VeskDpiCode> out;
    if (type4) {
        const int count = general[kVeskGenDpi] & 0x0F;
        for (int i = 0; i < kVeskDpiLevels; ++i) {
            VeskDpiCode c;
            c.enabled = i < count;
            // X of level 2, for example, is byte 7 low and byte 17 high.
            c.x = general[kCodes + i] | general[kCodes + 10 + i] << 8;
            c.y = separate ? (general[kCodes + 20 + i] | general[kCodes + 30 + i] << 8) : c.x;
            out.push_back(c);
        }
        return out;
    }
    for (int i = 0; i < 8; ++i) {
        VeskDpiCode c;
        c.enabled = !(general[kVeskGenDpiMask] >> i & 1);
        // With separate X/Y the codes are X,Y pairs, so level 3 reads bytes 11 and 12; otherwise
        // level 3 reads byte 8 alone.
        c.x = separate ? general[kCodes + 2 * i] : general[kCodes + i];
        c.y = separate ? general[kCodes + 2 * i + 1] : c.x;
        out.push_back(c);
    }
    return out;
}

}  // namespace tarsel::device
