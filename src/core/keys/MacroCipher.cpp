/*
 * Enciphers and deciphers whole macro records block by block with TEA, and holds the process-wide
 * macro key. EncodeMacroFile and DecodeMacroFile copy the record into a byte array and run
 * ForEachBlock on it. ForEachBlock loads each 8-byte block as two little-endian words, applies
 * TeaEncipher or TeaDecipher, and stores them back, so the bytes on disk do not depend on host
 * byte order. LoadMacroKey parses the cfg.ini value with ParseMacroKey and installs it in g_key.
 * The default key arguments read g_key through CurrentMacroKey.
 */
#include "core/keys/MacroCipher.h"

#include <cstring>
#include <string>

#include "core/platform/Hooks.h"
#include "core/platform/IniFile.h"
#include "core/platform/Strings.h"

namespace tarsel::keys {

namespace {

constexpr uint32_t kTeaDelta = 0x9E3779B9u;
constexpr uint32_t kTeaDecipherSum = 0xC6EF3720u;  // delta * 32
constexpr int kTeaCycles = 32;
constexpr size_t kBlocks = kMacroRecordSize / 8;  // 185
static_assert(kMacroRecordSize % 8 == 0);

// Starts at the default, so coding done before LoadMacroKey uses kDefaultMacroKey.
MacroKey g_key = kDefaultMacroKey;

uint32_t LoadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void StoreLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Works in place over exactly kBlocks blocks; `bytes` must hold kMacroRecordSize bytes.
void ForEachBlock(uint8_t* bytes, const MacroKey& key, void (*op)(uint32_t*, const MacroKey&)) {
    for (size_t b = 0; b < kBlocks; ++b) {
        uint8_t* p = bytes + b * 8;
        uint32_t v[2] = {LoadLe32(p), LoadLe32(p + 4)};
        op(v, key);
        StoreLe32(p, v[0]);
        StoreLe32(p + 4, v[1]);
    }
}

// Raw copy: StMacro's memory layout is taken to be the file layout, byte for byte.
StMacro FromBytes(const uint8_t* bytes) {
    StMacro m;
    std::memcpy(&m, bytes, kMacroRecordSize);
    return m;
}

}  // namespace

// The sum grows by delta before each cycle, and the v1 update already uses the new v0.
void TeaEncipher(uint32_t v[2], const MacroKey& key) {
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    const uint32_t* k = key.k;
    for (int i = 0; i < kTeaCycles; ++i) {
        sum += kTeaDelta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}

// Runs the cycles in reverse. It starts from the sum reached after 32 cycles, undoes v1 before v0,
// and lowers the sum after each cycle.
void TeaDecipher(uint32_t v[2], const MacroKey& key) {
    uint32_t v0 = v[0], v1 = v[1], sum = kTeaDecipherSum;
    const uint32_t* k = key.k;
    for (int i = 0; i < kTeaCycles; ++i) {
        v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
        v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        sum -= kTeaDelta;
    }
    v[0] = v0;
    v[1] = v1;
}

const MacroKey& CurrentMacroKey() { return g_key; }
void SetMacroKey(const MacroKey& key) { g_key = key; }

bool ParseMacroKey(std::string_view text, MacroKey& out) {
    MacroKey key{};
    int n = 0;
    while (true) {
        size_t comma = text.find(',');
        std::string_view piece = platform::Trim(text.substr(0, comma));
        // Checked before the piece is parsed, so a fifth piece fails even when empty: four words
        // followed by a trailing comma are rejected.
        if (n == 4) return false;
        // The prefix is stripped only when digits follow it; a bare "0x" keeps its 'x' and fails
        // as a non-hex digit.
        if (piece.size() > 2 && piece[0] == '0' && (piece[1] == 'x' || piece[1] == 'X'))
            piece.remove_prefix(2);
        // At most eight digits, so shifting into `v` never loses bits. `out` stays untouched on
        // every failure because `key` is local.
        if (piece.empty() || piece.size() > 8) return false;
        uint32_t v = 0;
        for (char c : piece) {
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        key.k[n++] = v;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (n != 4) return false;
    out = key;
    return true;
}

MacroKey LoadMacroKey(const platform::IniFile& cfg) {
    MacroKey key = kDefaultMacroKey;
    // An empty value counts as missing and installs the default without a message.
    if (const std::string* v = cfg.Find("OPT", "MacroKey"); v && !v->empty()) {
        if (!ParseMacroKey(*v, key)) {
            key = kDefaultMacroKey;
            platform::ShowMessage("Wrong MacroKey value: four hexadecimal words expected", "Error");
        }
    }
    SetMacroKey(key);
    return key;
}

MacroFileBytes EncodeMacroFile(const StMacro& macro, const MacroKey& key) {
    MacroFileBytes out;
    std::memcpy(out.data(), &macro, kMacroRecordSize);
    ForEachBlock(out.data(), key, TeaEncipher);
    return out;
}

StMacro DecodeMacroFile(const uint8_t* bytes, const MacroKey& key, MacroFileForm* form) {
    // Rotating every byte left by 8 - 3 = 5 bits undoes the older left rotation by 3. Bytes that
    // start with the marker but fail the magic or identifier check fall through to TEA on the
    // original bytes.
    if (LoadLe32(bytes) == kMacroOlderMarker) {
        MacroFileBytes rotated;
        for (size_t i = 0; i < kMacroRecordSize; ++i)
            rotated[i] = RotateLeft8(bytes[i], 8 - kMacroOlderRotateBits);  // rotate right
        if (LoadLe32(rotated.data()) == kMacroMagic && LoadLe32(rotated.data() + 4) != 0) {
            if (form) *form = MacroFileForm::Older;
            return FromBytes(rotated.data());
        }
    }
    MacroFileBytes copy;
    std::memcpy(copy.data(), bytes, kMacroRecordSize);
    ForEachBlock(copy.data(), key, TeaDecipher);
    if (form) *form = MacroFileForm::Tea;
    return FromBytes(copy.data());
}

StMacro DecodeMacroFileForScan(const uint8_t* bytes, const MacroKey& key, MacroFileForm* form) {
    // Already plain: taken as is, with no deciphering.
    if (LoadLe32(bytes) == kMacroMagic) {
        if (form) *form = MacroFileForm::Plain;
        return FromBytes(bytes);
    }
    return DecodeMacroFile(bytes, key, form);
}

}  // namespace tarsel::keys
