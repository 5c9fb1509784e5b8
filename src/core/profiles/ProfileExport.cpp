/*
 * Writes and reads profile files (.bkm) and mouse key configuration files (.kyg), each carrying
 * enciphered copies of the macros their keys point to. On export, a fixed-size zeroed image
 * receives the record or key tables, then one slot per referenced macro. On import, the size,
 * magic and every derived name and path are checked before anything is written. Macros are then
 * saved as files and added to MacroList or BulletList. ImportProfile rewrites key references to
 * new macro ids and appends the record to the store. ImportKeyConfigFile pre-checks the file and
 * hands ImportKeyConfig a slot handler that stores macros in the factory folder.
 */
#include "core/profiles/ProfileExport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/config/GlobalVars.h"
#include "core/config/KeyTables.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/NameCheck.h"
#include "core/platform/Texts.h"

namespace tarsel::profiles {

namespace {

// Slot i starts at kBkmSlotsOffset + i * kSlotSize; with 1480-byte slots, slot 2 starts at 56724 +
// 2960 = 59684.
constexpr size_t kSlotSize = keys::kMacroRecordSize;
constexpr const char* kMacroFolder = "Mac";
constexpr const char* kRecoilFolder = "BMac";
constexpr const char* kFactoryFolder = keys::kFactoryMacroFolder;

// Open covers a missing path, a non-regular file, a failed stat or a failed open; Size is a wrong
// length; Read is a short read.
enum class ReadStatus { Ok, Open, Size, Read };

// Reads exactly `want` bytes. Files of another size are not read at all (`allowLonger`: the first
// `want` bytes of a longer file are read).
ReadStatus ReadSized(const std::string& path, size_t want, bool allowLonger, std::vector<uint8_t>& out) {
    std::error_code ec;
    // The error_code overloads keep filesystem failures from throwing; a directory or a missing
    // path both end here as Open.
    if (!std::filesystem::is_regular_file(path, ec)) return ReadStatus::Open;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return ReadStatus::Open;
    // With want 27748, a 30000-byte file passes only when allowLonger is set, and a 27000-byte
    // file is always Size.
    if (size < want || (!allowLonger && size != want)) return ReadStatus::Size;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadStatus::Open;
    out.assign(want, 0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(want));
    if (static_cast<size_t>(in.gcount()) != want) return ReadStatus::Read;
    return ReadStatus::Ok;
}

// The file name without folder and extension.
std::string FileTitle(const std::string& path) {
    // Only '/' counts as a separator, and only the last dot is cut: "a/b/My.set.bkm" gives
    // "My.set", and a name without a dot is kept whole.
    std::string name =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// A valid macro in a slot: deciphered (or already plain) with the macro magic.
std::optional<keys::StMacro> SlotMacro(const uint8_t* slot) {
    // A slot whose first four bytes are zero is taken as empty without deciphering it, which is
    // how the zero-filled unused slots of an image read back.
    uint32_t head = 0;
    std::memcpy(&head, slot, sizeof head);
    if (head == 0) return std::nullopt;
    keys::StMacro m = keys::DecodeMacroFileForScan(slot);
    // The magic check after deciphering is what rejects slots holding anything other than a macro.
    if (m.dwMagic != keys::kMacroMagic) return std::nullopt;
    return m;
}

// The slot image of a macro: dirty bits clear, kind byte set, enciphered.
keys::MacroFileBytes SlotImage(keys::StMacro m, uint8_t kind) {
    // The macro is taken by value, so the caller's copy keeps its dirty bits and buffer field; the
    // kind goes into Macro_Buffer_ID, the field at kSlotKindOffset.
    m.dwState &= ~keys::kMacroDirtyBits;
    m.Macro_Buffer_ID = kind;
    return keys::EncodeMacroFile(m);
}

// No bounds are checked; the loop bounds in ForEachMouseKey keep the indices in range.
keys::KeyInfo* MouseKey(ProfileRecord& r, int mode, int set, int k) {
    return &r.ms.modes[mode].keySets[set][k];
}

// Every mouse key of every mode and key set, in export order.
template <class Fn>
void ForEachMouseKey(ProfileRecord& r, Fn fn) {
    // Order is mode, then key set, then key; fn receives the mode and key index but not the set
    // index.
    for (int m = 0; m < device::kVeskModes; ++m)
        for (int s = 0; s < device::kVeskKeySets; ++s)
            for (int k = 0; k < device::kVeskKeysPerSet; ++k) fn(m, k, *MouseKey(r, m, s, k));
}

bool WriteImage(const std::string& path, const std::vector<uint8_t>& image) {
    return platform::WriteFileAtomic(path, image.data(), image.size());
}

// Logs the message and returns a result with ok false and the message in error.
TransferResult Refused(std::string error) {
    app::Log("Import refused: %s", error.c_str());
    TransferResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

// ---- profile export ---------------------------------------------------------------------------

std::vector<uint8_t> BuildProfileImage(const ProfileRecord& record, int* nSlots,
                                       const keys::CMacroList& macros, const keys::CMacroList& bullets) {
    // Zero-filling the whole image leaves unused slots all zero, which SlotMacro reads as empty.
    std::vector<uint8_t> image(kBkmSize, 0);
    std::memcpy(image.data(), &record, kProfileRecordSize);
    std::vector<uint32_t> taken;
    size_t used = 0;
    // Skips a null macro (its id is not in the list), stops once kBkmSlots are used, and skips an
    // id already taken. A macro used by three keys therefore fills one slot.
    auto take = [&](const keys::StMacro* m, uint8_t kind) {
        if (!m || used >= kBkmSlots) return;
        if (std::find(taken.begin(), taken.end(), m->dwID) != taken.end()) return;
        taken.push_back(m->dwID);
        const keys::MacroFileBytes bytes = SlotImage(*m, kind);
        std::memcpy(image.data() + kBkmSlotsOffset + used * kSlotSize, bytes.data(), kSlotSize);
        ++used;
    };
    // ForEachMouseKey takes a non-const record; the lambda only reads keys and writes nothing
    // back.
    ProfileRecord& r = const_cast<ProfileRecord&>(record);  // read only
    ForEachMouseKey(r, [&](int, int, const keys::KeyInfo& ki) {
        // The key's group chooses the list: recoil keys look in bullets, macro keys in macros.
        if (ki.Group() == keys::kGroupMacro) take(macros.FindById(ki.MacroID), kSlotKindMacro);
        if (ki.Group() == keys::kGroupRecoil) take(bullets.FindById(ki.MacroID), kSlotKindRecoil);
    });
    for (int k = 0; k < kKbKeysExported; ++k) {
        // FunID at offset 0 and MacroID at offset 24 of a keyboard key record, as in KeyInfo.
        const uint8_t* rec = record.kbArea + (kKbKeysOffset - kOffKeyboardArea) + k * kKbKeyRecordSize;
        uint32_t funId = 0, macroId = 0;
        std::memcpy(&funId, rec, sizeof funId);
        std::memcpy(&macroId, rec + offsetof(keys::KeyInfo, MacroID), sizeof macroId);
        // The group is the top byte of FunID. Keyboard keys contribute only plain macros, never
        // recoil macros.
        if ((funId >> 24) == keys::kGroupMacro) take(macros.FindById(macroId), kSlotKindMacro);
    }
    if (nSlots) *nSlots = static_cast<int>(used);
    return image;
}

TransferResult ExportProfile(const ProfileRecord& record, const std::string& path) {
    TransferResult res;
    const std::vector<uint8_t> image = BuildProfileImage(record, &res.nMacros);
    if (!WriteImage(path, image)) {
        res.error = "Create profile failed.";
        // A failed write reports no slots, even though the image held some.
        res.nMacros = 0;
        return res;
    }
    res.ok = true;
    return res;
}

// ---- profile import ---------------------------------------------------------------------------

TransferResult ImportProfile(CProfileStore& store, const std::string& path, const std::string& userFolder) {
    const std::string title = FileTitle(path);
    // The raw title is checked first, then the 19-character cut of it, since cutting can change
    // what the check sees.
    if (auto why = platform::CheckName(title, "Profile name")) return Refused(*why);
    // The profile's name (and the folder of its macros) is the title cut to 19 characters.
    ProfileRecord probe;
    probe.SetName(title);
    const std::string name = probe.Name();
    if (auto why = platform::CheckName(name, "Profile name")) return Refused(*why);
    // FindByName matches exactly first, then without case, so "game" is refused when "Game"
    // exists.
    if (store.List().FindByName(name)) return Refused(app::Text("tc_msg20"));
    if (store.List().Count() >= static_cast<size_t>(kProfileSlots))
        return Refused("The profile store is full (" + std::to_string(kProfileSlots) + " profiles)");

    std::vector<uint8_t> file;
    // Only a file of exactly kBkmSize bytes is read.
    switch (ReadSized(path, kBkmSize, false, file)) {
        case ReadStatus::Open:
            return Refused("Open profile failed");
        case ReadStatus::Size:
            return Refused("Check profile failed.");
        case ReadStatus::Read:
            return Refused("Open profile failed.");
        case ReadStatus::Ok:
            break;
    }
    auto record = std::make_unique<ProfileRecord>();
    // Only the record part is copied; the bytes after it are the slots, read straight from the
    // file buffer.
    std::memcpy(record.get(), file.data(), kProfileRecordSize);
    if (record->dwMagic != kProfileMagic || record->dwID == 0) return Refused("This is not a valid profile");

    // The macros of the slots and where they go; every name is checked before anything is written.
    struct Slot {
        keys::StMacro macro;
        uint8_t kind;
        std::string path;
    };
    std::vector<Slot> slots;
    // Empty or undecipherable slots are skipped silently. A bad macro name or path refuses the
    // whole import before any file is written.
    for (size_t i = 0; i < kBkmSlots; ++i) {
        auto m = SlotMacro(file.data() + kBkmSlotsOffset + i * kSlotSize);
        if (!m) continue;
        // The kind is taken from Macro_Buffer_ID and then cleared, so the saved macro carries 0
        // there.
        Slot s{*m, m->Macro_Buffer_ID, {}};
        s.macro.Macro_Buffer_ID = 0;
        const std::string macroName = s.macro.Name();
        if (auto why = platform::CheckName(macroName, "Macro name")) return Refused(*why);
        const bool recoil = s.kind == kSlotKindRecoil;
        // Any kind other than kSlotKindRecoil is stored as a macro:
        // userFolder/Mac/<name>/<macro>.mcf, or BMac/.../<macro>.mcb for recoil.
        auto target = keys::MacroItemPath(userFolder, recoil ? kRecoilFolder : kMacroFolder, {name},
                                          macroName, recoil ? "mcb" : "mcf");
        if (!target) return Refused("Macro name \"" + macroName + "\" makes a path that is too long");
        s.path = *target;
        slots.push_back(std::move(s));
    }

    TransferResult res;
    struct Added {
        keys::CMacroList* list;
        uint32_t id;
    };
    std::vector<Added> added;
    // Rolls back only the list entries added so far, by list and id.
    auto undoLists = [&] {
        for (const Added& a : added) a.list->Remove(a.id);
    };
    for (Slot& s : slots) {
        bool replace = true;
        // The question is asked only when the target file exists; otherwise the macro is always
        // written.
        if (platform::FileExists(s.path)) {
            const std::string text =
                app::Text("tc_macro_msg8") + "  " + s.macro.Name() + ",  " + app::Text("tc_macro_msg35");
            replace = platform::AskQuestion(text, "");
        }
        const uint32_t oldId = s.macro.dwID;
        // Every mouse key of either macro group that names the slot's old id is repointed to the
        // new id. If the user declines, the key is reset from the default table for its mode and
        // key index; the same default applies in every key set.
        const uint32_t newId = keys::NewMacroId();
        ForEachMouseKey(*record, [&](int m, int k, keys::KeyInfo& ki) {
            if ((ki.Group() != keys::kGroupMacro && ki.Group() != keys::kGroupRecoil) || ki.MacroID != oldId)
                return;
            if (replace)
                ki.MacroID = newId;
            else
                ki = app::gVar.keys.msKeys[m][k];
        });
        // A declined macro is neither saved nor added to a list; only its path is reported.
        if (!replace) {
            res.declined.push_back(s.path);
            continue;
        }
        s.macro.dwID = newId;
        if (!keys::save_macro_to_file_mcb(s.path, s.macro, s.macro.bSealed == keys::kMacroSealed)) {
            undoLists();
            return Refused("Save macro failed: " + s.path);
        }
        // The list follows the slot kind, matching the folder chosen above.
        keys::CMacroList& list = s.kind == kSlotKindRecoil ? keys::BulletList : keys::MacroList;
        list.Add(s.macro);
        added.push_back({&list, newId});
        res.files.push_back(s.path);
        ++res.nMacros;
    }

    // The file's own id is replaced, so an imported profile never collides with one already in the
    // store.
    record->dwID = store.NewId();  // never one of a profile the store has
    // The file's stored name is overwritten with the name derived from the file title.
    record->SetName(name);
    // Kept so a failed save can restore the previous current profile.
    ProfileRecord* previous = store.Current();
    ProfileRecord* placed = store.List().Append(std::move(record));
    if (!placed) {
        undoLists();
        return Refused("The profile could not be added");
    }
    store.SetCurrent(placed);
    // On a failed save, the current profile is restored, the appended record is removed (which
    // destroys it), and the list additions are undone.
    if (!store.SaveAll()) {
        store.SetCurrent(previous);
        store.List().Remove(placed);
        undoLists();
        return Refused("Save profiles failed: " + store.ProFilePath());
    }
    res.ok = true;
    // The pointer is owned by the store's list and lives as long as the record stays in it.
    res.record = placed;
    return res;
}

// ---- key configuration ------------------------------------------------------------------------

std::vector<uint8_t> BuildKeyConfigImage(const ProfileRecord& record, int* nSlots) {
    auto file = std::make_unique<config::KeyCfgFile>();
    file->magic = config::kKeyCfgMagic;
    int used = 0;
    for (int m = 0; m < config::kMsKeyTables; ++m) {
        const device::VeskModeRecord& mode = record.ms.modes[m];
        // An out-of-range active key set falls back to set 0.
        const uint32_t set = mode.activeKeySet < device::kVeskKeySets ? mode.activeKeySet : 0;
        std::copy(std::begin(mode.keySets[set]), std::end(mode.keySets[set]), file->keys[m]);
    }
    for (int m = 0; m < config::kMsKeyTables; ++m)
        for (int k = 0; k < config::kMsKeysPerTable && used < static_cast<int>(kKygSlots); ++k) {
            keys::KeyInfo& ki = file->keys[m][k];
            const bool recoil = ki.Group() == keys::kGroupRecoil;
            if (ki.Group() != keys::kGroupMacro && !recoil) continue;
            const keys::StMacro* found = (recoil ? keys::BulletList : keys::MacroList).FindById(ki.MacroID);
            if (!found) continue;
            keys::StMacro copy = *found;
            // The new id is written only into the copied key inside the file image; the record's
            // keys are left as they were.
            copy.dwID = keys::NewMacroId();
            ki.MacroID = copy.dwID;
            // The key's group value is stored as the slot kind; the importers keep only
            // kSlotKindMacro and kSlotKindRecoil.
            const keys::MacroFileBytes bytes = SlotImage(copy, ki.Group());
            std::memcpy(file->macroSlots[used++], bytes.data(), kSlotSize);
        }
    if (nSlots) *nSlots = used;
    const auto* p = reinterpret_cast<const uint8_t*>(file.get());
    // The whole struct is returned as bytes, sizeof *file long.
    return std::vector<uint8_t>(p, p + sizeof *file);
}

TransferResult ExportKeyConfig(const ProfileRecord& record, const std::string& path) {
    TransferResult res;
    const std::vector<uint8_t> image = BuildKeyConfigImage(record, &res.nMacros);
    if (!WriteImage(path, image)) {
        res.error = "Create keycfg failed.";
        res.nMacros = 0;
        return res;
    }
    res.ok = true;
    return res;
}

KeyCfgImportResult ImportKeyConfig(const std::string& path, const std::string& userDataFolder,
                                   const KeyCfgSlotHandler& slotHandler) {
    KeyCfgImportResult res;
    std::optional<std::string> data = platform::ReadFile(path);
    if (!data) {
        res.error = "Open keycfg failed";
        return res;
    }
    // A longer file is accepted; only the first kKeyCfgSize bytes are used.
    if (data->size() < config::kKeyCfgSize) {
        res.error = "Read keycfg failed.";
        return res;
    }
    auto file = std::make_unique<config::KeyCfgFile>();
    std::memcpy(file.get(), data->data(), config::kKeyCfgSize);
    if (file->magic != config::kKeyCfgMagic) {
        res.error = "This is not a valid keycfg";
        return res;
    }
    // Only the 27748 bytes of the configuration are kept, so the saved file is read at next start.
    // It is written before the macros: when it cannot be (a folder in its place, a full disk),
    // the import ends with nothing stored and the old file and tables in use.
    const std::string target = userDataFolder + "keycfg.kyg";
    if (!config::WriteKeyCfgFile(target, *file)) {
        app::Log("Write keycfg failed: %s", target.c_str());
        res.error = "Write keycfg failed: " + target;
        return res;
    }
    // A slot counts only when the handler returns true. An empty handler stores no macros, and
    // nMacros stays 0.
    if (slotHandler)
        for (const auto& slot : file->macroSlots)
            if (slotHandler(slot, sizeof slot)) ++res.nMacros;
    // The run-time tables change only after the file has been written and the slots handled.
    config::UseKeyCfg(*file);
    res.bOk = true;
    return res;
}

TransferResult ImportKeyConfigFile(CProfileStore& store, const std::string& path,
                                   const std::string& userFolder,
                                   const std::function<void(ProfileRecord&)>& mouseInit) {
    // Checked here first, reading no more than the configuration, so that a file that would be
    // refused changes nothing and a huge file is never read whole.
    std::vector<uint8_t> bytes;
    // The longer-file option keeps a large file from being read whole; only the configuration
    // bytes are loaded.
    switch (ReadSized(path, config::kKeyCfgSize, true, bytes)) {
        case ReadStatus::Open:
            return Refused("Open keycfg failed");
        case ReadStatus::Size:
        case ReadStatus::Read:
            return Refused("Read keycfg failed.");
        case ReadStatus::Ok:
            break;
    }
    auto file = std::make_unique<config::KeyCfgFile>();
    std::memcpy(file.get(), bytes.data(), config::kKeyCfgSize);
    if (file->magic != config::kKeyCfgMagic) return Refused("This is not a valid keycfg");
    // Applies the same kind filter and name rules as the handler below, so any name the handler
    // would store has already passed. The "mcf" length also stands for "mcb".
    for (const auto& slot : file->macroSlots) {
        auto m = SlotMacro(slot);
        if (!m || (m->Macro_Buffer_ID != kSlotKindMacro && m->Macro_Buffer_ID != kSlotKindRecoil)) continue;
        const std::string macroName = m->Name();
        if (auto why = platform::CheckName(macroName, "Macro name")) return Refused(*why);
        if (!keys::MacroItemPath(userFolder, kFactoryFolder, {}, macroName, "mcf"))
            return Refused("Macro name \"" + macroName + "\" makes a path that is too long");
    }

    // The import reads the exact configuration bytes from a copy when the file is longer.
    std::string source = path;
    const std::string copy = userFolder + ".keycfg-import.tmp";
    std::error_code ec;
    // A file_size error returns a value that differs from kKeyCfgSize, so such a file also goes
    // through the copy.
    if (std::filesystem::file_size(path, ec) != config::kKeyCfgSize) {
        if (!platform::WriteFileAtomic(copy, bytes.data(), bytes.size()))
            return Refused("Read keycfg failed.");
        source = copy;
    }
    TransferResult res;
    // Unlike profile import, each macro keeps its own dwID. Macros go to the factory folder with
    // no profile subfolder, and an existing file there is not asked about.
    auto handler = [&](const uint8_t* slot, size_t size) {
        if (size != kSlotSize) return false;
        auto m = SlotMacro(slot);
        if (!m) return false;
        const uint8_t kind = m->Macro_Buffer_ID;
        if (kind != kSlotKindMacro && kind != kSlotKindRecoil) return false;
        m->Macro_Buffer_ID = 0;
        m->dwState &= ~keys::kMacroDirtyBits;
        const bool recoil = kind == kSlotKindRecoil;
        auto target = keys::MacroItemPath(userFolder, kFactoryFolder, {}, m->Name(), recoil ? "mcb" : "mcf");
        if (!target || !keys::save_macro_to_file_mcb(*target, *m, m->bSealed == keys::kMacroSealed))
            return false;
        (recoil ? keys::BulletList : keys::MacroList).Add(*m);
        res.files.push_back(*target);
        return true;
    };
    // userFolder doubles as the data folder, so keycfg.kyg is written under it.
    const KeyCfgImportResult imported = ImportKeyConfig(source, userFolder, handler);
    // The temporary copy is removed whether or not the import succeeded.
    if (source == copy) std::filesystem::remove(copy, ec);
    if (!imported.bOk) return Refused(imported.error);
    res.nMacros = imported.nMacros;
    // With no current profile, nothing is re-initialised and the import still succeeds.
    if (ProfileRecord* cur = store.Current()) {
        if (mouseInit) mouseInit(*cur);
        // A failed save is returned directly, not through Refused; the configuration and macros
        // written above stay stored.
        if (!store.SaveAll()) {
            res.error = "Save profiles failed: " + store.ProFilePath();
            return res;
        }
    }
    res.ok = true;
    return res;
}

}  // namespace tarsel::profiles
