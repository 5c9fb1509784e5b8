#pragma once
// Export and import of a profile (.bkm) and of the mouse key configuration (.kyg), each with the
// macros and recoil macros its keys use.
//
// .bkm (exactly 86324 bytes): the 56724-byte profile record, then 20 macro slots of 1480 bytes.
// .kyg (27748 bytes): the key configuration file (config::KeyCfgFile) with 15 macro slots.
// A slot is the enciphered image of a macro file, or all zero. In a stored slot the dirty bits are
// clear and the byte at offset 100 (the device buffer number field) holds the kind: 5 macro,
// 12 recoil macro.
//
// Imported names (the profile name taken from the file name, the macro names of the slots) become
// folder and file names: a name that is empty, ".", "..", holds '/' or a control character, or makes
// a path too long is refused with a message naming it, before anything is written. Files are read
// only when their size is right, written through a temporary file and a rename; a refused import
// leaves the store, the macro lists and the macro folders unchanged.
//
// Messages (returned in `error`; the front end shows them): "Create profile failed.", tc_msg20,
// "Open profile failed", "Check profile failed.", "Open profile failed.", "This is not a valid
// profile", "Create keycfg failed.", and those of ImportKeyConfig.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/keys/MacroList.h"
#include "core/profiles/ProfileRecord.h"
#include "core/profiles/ProfileStore.h"

namespace tarsel::profiles {

constexpr size_t kBkmSize = 86324;
constexpr size_t kBkmSlots = 20;
constexpr size_t kBkmSlotsOffset = kProfileRecordSize;
constexpr size_t kKygSlots = 15;
constexpr uint8_t kSlotKindMacro = 5;
constexpr uint8_t kSlotKindRecoil = 12;
constexpr size_t kSlotKindOffset = 100;  // StMacro::Macro_Buffer_ID
static_assert(kBkmSlotsOffset + kBkmSlots * 1480 == kBkmSize);

// Keyboard key records of the keyboard area (KeyInfo layout in their first 36 bytes).
constexpr size_t kKbKeysOffset = 624;
constexpr size_t kKbKeyRecordSize = 88;
constexpr int kKbKeysExported = 150;

struct TransferResult {
    bool ok = false;
    std::string error;                  // the message for the user when !ok
    int nMacros = 0;                    // macro slots written or stored
    ProfileRecord* record = nullptr;    // import profile: the new record (in the store)
    std::vector<std::string> files;     // macro files written
    std::vector<std::string> declined;  // macro files that existed and were kept (answered no)
};

// The file image of a profile: the record and up to 20 macros its keys use (mouse keys of every
// mode and key set, then the keyboard's macro keys), each once, in that order.
std::vector<uint8_t> BuildProfileImage(const ProfileRecord& record, int* nSlots = nullptr,
                                       const keys::CMacroList& macros = keys::MacroList,
                                       const keys::CMacroList& bullets = keys::BulletList);
TransferResult ExportProfile(const ProfileRecord& record, const std::string& path);

// Imports `path` as a new profile named after the file (without extension): its macros go to
// Mac/<name>/ and BMac/<name>/ of `userFolder`; an existing file there is replaced only when the
// question (platform::AskQuestion) is answered yes, else the keys that used it get the default
// keys. The new record becomes current and the store is saved.
TransferResult ImportProfile(CProfileStore& store, const std::string& path, const std::string& userFolder);

// The key configuration image of a profile: the active key set of each mode and up to 15 macro
// copies with new identifiers (the profile itself is not changed).
std::vector<uint8_t> BuildKeyConfigImage(const ProfileRecord& record, int* nSlots = nullptr);
TransferResult ExportKeyConfig(const ProfileRecord& record, const std::string& path);

// Import of a key configuration file (the window asks for the file and shows the texts).
struct KeyCfgImportResult {
    bool bOk = false;
    // "Open keycfg failed", "Read keycfg failed.", "This is not a valid keycfg",
    // "Write keycfg failed: <path>"
    std::string error;
    int nMacros = 0;    // macro slots handed to the slot handler that stored them
};
// Handles one macro slot (the 1480-byte macro file image); the macro module deciphers it,
// stores valid kinds under OrgMac and adds them to its lists. Returns true when it stored one.
using KeyCfgSlotHandler = std::function<bool(const uint8_t* slot, size_t size)>;
// Checks the file, writes it unchanged to userDataFolder + "keycfg.kyg" (a failure ends the import
// before anything else is stored), hands each macro slot to `slotHandler` (may be empty) and
// rebuilds the run-time mouse key tables from it. The caller
// then re-initialises the current profile, saves the profile store and refreshes the pages.
KeyCfgImportResult ImportKeyConfig(const std::string& path, const std::string& userDataFolder,
                                   const KeyCfgSlotHandler& slotHandler);

// Imports a key configuration: checks it, stores its macros under OrgMac/, saves it as keycfg.kyg,
// rebuilds the default key tables, re-initialises the current profile's mouse area with
// `mouseInit` and saves the store.
TransferResult ImportKeyConfigFile(CProfileStore& store, const std::string& path,
                                   const std::string& userFolder,
                                   const std::function<void(ProfileRecord&)>& mouseInit);

}  // namespace tarsel::profiles
