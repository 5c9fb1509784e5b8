#pragma once
// Encipherment of macro files (.mcf, .mcb). A file is the 1480-byte StMacro with each of its 185
// 8-byte blocks enciphered with TEA (32 cycles, delta 0x9E3779B9) under the macro key; the two
// halves of a block are the little-endian words at its offsets 0 and 4. No header.
//
// The macro key is a setting of the product: cfg.ini section OPT, key MacroKey, four 32-bit words
// in hexadecimal separated by commas (an optional 0x prefix each), k0 first:
//     MacroKey=8D1F3A27,4B96C0E5,E27A5D13,1C3B79A8
// Without the key the default below is used; files written under one key read only under it.
//
// Older files: an earlier form scrambled the record by rotating every byte left by
// kMacroOlderRotateBits bits. It is only read, never written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/keys/MacroRecord.h"

namespace tarsel::platform {
class IniFile;
}

namespace tarsel::keys {

struct MacroKey {
    uint32_t k[4];
    bool operator==(const MacroKey&) const = default;
};

constexpr MacroKey kDefaultMacroKey{{0x8D1F3A27u, 0x4B96C0E5u, 0xE27A5D13u, 0x1C3B79A8u}};

constexpr unsigned kMacroOlderRotateBits = 3;
constexpr uint8_t RotateLeft8(uint8_t b, unsigned n) {
    return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}
// The magic as it reads after the older scrambling: 0xD7DF4405.
constexpr uint32_t kMacroOlderMarker =
    static_cast<uint32_t>(RotateLeft8(0xA0, kMacroOlderRotateBits)) |
    (static_cast<uint32_t>(RotateLeft8(0x88, kMacroOlderRotateBits)) << 8) |
    (static_cast<uint32_t>(RotateLeft8(0xFB, kMacroOlderRotateBits)) << 16) |
    (static_cast<uint32_t>(RotateLeft8(0xFA, kMacroOlderRotateBits)) << 24);
static_assert(kMacroOlderMarker == 0xD7DF4405u);

using MacroFileBytes = std::array<uint8_t, kMacroRecordSize>;

// TEA on one block: v[0], v[1] are the two 32-bit halves.
void TeaEncipher(uint32_t v[2], const MacroKey& key);
void TeaDecipher(uint32_t v[2], const MacroKey& key);

// The key in use (default kDefaultMacroKey). Set once at start-up, before any macro is read.
const MacroKey& CurrentMacroKey();
void SetMacroKey(const MacroKey& key);

// Parses "w0,w1,w2,w3" (hexadecimal words, optional 0x, blanks allowed around each); false when
// the text is not exactly four such words.
bool ParseMacroKey(std::string_view text, MacroKey& out);
// Reads OPT/MacroKey from cfg.ini and installs it. A missing key installs the default; a malformed
// one shows "Wrong MacroKey value: four hexadecimal words expected" (caption "Error") and installs
// the default. Returns the key installed.
MacroKey LoadMacroKey(const platform::IniFile& cfg);

// The record's 1480 file bytes, enciphered (EncodeMacroFile).
MacroFileBytes EncodeMacroFile(const StMacro& macro, const MacroKey& key = CurrentMacroKey());

enum class MacroFileForm {
    Plain,  // the bytes already start with the magic (taken unchanged by the folder scan)
    Older,  // the older rotated form
    Tea,    // TEA-enciphered (or not a macro file at all: check the magic)
};

// Deciphers 1480 file bytes (DecodeMacroFile): the older form when the bytes start with its marker
// and rotating back gives the magic and a non-zero identifier, else TEA. The result is not checked
// for the magic; `form` tells which way was taken.
StMacro DecodeMacroFile(const uint8_t* bytes, const MacroKey& key = CurrentMacroKey(),
                        MacroFileForm* form = nullptr);
// As the folder scan reads a file: a file that already starts with the magic is taken unchanged.
StMacro DecodeMacroFileForScan(const uint8_t* bytes, const MacroKey& key = CurrentMacroKey(),
                               MacroFileForm* form = nullptr);

}  // namespace tarsel::keys
