#pragma once
// core/profiles (above device): the profile record, the profile store, the family initialisers of
// new records, and the export and import of profiles and key configurations.
//
// The profile store: the list of profile records in memory (CProList) and its two files in the
// user data folder, pro.dct (12 record slots, no header) and curid.dct (the identifier of the
// profile in use, 4 bytes little-endian).
//
// Saving never leaves a half-written file: both files are replaced through a temporary file and a
// rename in the same folder, so a failed or interrupted save keeps the previous file whole.
// Loading cleans up after the past: temporary files that killed saves left behind are removed
// (those of a save running in another process are locked by it and stay), and a pro.dct of the
// wrong size (empty, cut short, grown) is renamed aside once, to pro.dct.damaged-<yyyymmdd-hhmmss>,
// so that the next save cannot destroy it. A pro.dct of the right size whose slots are neither a
// record nor all zero is copied aside the same way (once per damage) and its sound records are
// loaded. Either way the user is told through the message hook before anything can be saved. A
// FIFO, folder or device in place of a file is not read (and never waited on).
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/OptConfig.h"
#include "core/platform/SafeWrite.h"
#include "core/profiles/ProfileRecord.h"

namespace tarsel::device {
class CHidDev;
struct DevicePairs;
}  // namespace tarsel::device

namespace tarsel::profiles {

constexpr int kProfileSlots = 12;
constexpr size_t kProFileSize = kProfileSlots * kProfileRecordSize;  // 680688
constexpr const char* kProFileName = "pro.dct";
constexpr const char* kCurIdFileName = "curid.dct";
static_assert(kProfileSlots == app::kMaxStoredProfiles);

// The program's list of profile records. It owns its records (one heap record per element,
// freed when removed) and keeps them in insertion order; pointers to records stay valid until the
// record is removed.
class CProList {
  public:
    using Storage = std::list<std::unique_ptr<ProfileRecord>>;

    // Appends at the tail; returns the record now owned by the list, or nullptr when refused.
    ProfileRecord* Append(std::unique_ptr<ProfileRecord> record);
    // Removes and frees `record`; false when it is not in the list.
    bool Remove(const ProfileRecord* record);
    void Clear() { m_items.clear(); }
    ProfileRecord* First() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    // First record with that identifier, in list order.
    ProfileRecord* FindById(uint32_t id) const;
    // The record named `utf8`: the first with exactly that name, else the first whose name equals
    // it without regard to case (names are compared as the stored UTF-16 units).
    ProfileRecord* FindByName(std::string_view utf8) const;
    size_t Count() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }

    Storage::const_iterator begin() const { return m_items.begin(); }
    Storage::const_iterator end() const { return m_items.end(); }

  private:
    Storage m_items;
};

// InitProfile of each present device family, applied to new records in the order mouse,
// keyboard, pad. An empty function means the family is not configured.
struct FamilyInit {
    std::function<void(ProfileRecord&)> mouse;
    std::function<void(ProfileRecord&)> keyboard;
    std::function<void(ProfileRecord&)> pad;
};

// The one initialiser of a record's mouse area: the mouse model's InitProfile, then the current
// sensor (as a reset keeps it). Empty for a null model.
std::function<void(ProfileRecord&)> MouseProfileInit(device::CHidDev* model);
// The initialisers of the families that `pairs` holds (mouse, keyboard, pad).
FamilyInit FamilyInitOf(const device::DevicePairs& pairs);

class CProfileStore {
  public:
    // `userFolder` is the user data folder, ending with '/'.
    explicit CProfileStore(std::string userFolder, FamilyInit init = {});

    CProList& List() { return m_list; }
    const CProList& List() const { return m_list; }
    std::string ProFilePath() const { return m_folder + kProFileName; }
    std::string CurIdFilePath() const { return m_folder + kCurIdFileName; }

    // Reads pro.dct into the list; returns the number of records taken. An unreadable file
    // empties the list; a file of the wrong size leaves the list as it was.
    int Load();
    // Writes the first 12 records with a non-zero identifier, in list order, to pro.dct.
    // Returns false (and logs) when the file could not be replaced; the old file is then whole.
    bool Save();

    // 0 when curid.dct is missing or shorter than 4 bytes.
    uint32_t ReadCurId() const;
    // Stores the current record's identifier (0 without a current record).
    bool WriteCurId();

    // A new record (not in the list): zeroed, magic, a new identifier that no record of the list
    // has, each present family's InitProfile, the name cut to 19 characters.
    std::unique_ptr<ProfileRecord> NewRecord(const std::string& name) const;
    // A new time-based identifier (after its pause) that no record of the list has.
    uint32_t NewId() const;
    // Appends a heap copy of `record`; returns the copy or nullptr when the list refused it.
    ProfileRecord* Clone(const ProfileRecord& record);
    ProfileRecord* First() const { return m_list.First(); }

    // Start-up of the store: empty the list, Load, read the current id; when the id is 0 or no
    // record was loaded, append `profileNum` new records named nameBase + 1, 2, ... (with the
    // program folder's DrvSound.wav as their sound when it exists), no more than the store's free
    // slots; then choose the current record. The new records share one identifier pause. Returns
    // the number of new records appended (they are not saved).
    int StartUp(int profileNum, const std::string& nameBase, const std::string& programFolder);

    // Save, then write the current id (after an apply, on profile commands and at exit).
    bool SaveAll();

    ProfileRecord* Current() const { return m_current; }
    void SetCurrent(ProfileRecord* record) { m_current = record; }

    // Why the last Save, WriteCurId or SaveAll failed: "PATH cannot be replaced: CAUSE"; empty after
    // a success.
    const std::string& LastError() const { return m_error; }

    // Tests replace the writer to fail at a chosen step.
    void SetFileWriter(platform::FileWriter writer) { m_writer = std::move(writer); }

  private:
    std::string m_folder;
    FamilyInit m_init;
    CProList m_list;
    ProfileRecord* m_current = nullptr;
    platform::FileWriter m_writer;
    std::string m_error;

    static constexpr uint32_t kIdMask = 0xFFFFFF;

    // Renames a damaged pro.dct aside and tells the user.
    void KeepDamaged(uint64_t size);
    // Keeps a copy of a pro.dct holding damaged records (the whole image `bytes`) and tells the user.
    void KeepDamagedRecords(const void* bytes, int damaged, int taken);
    // A free "pro.dct.damaged-<local time>[-n]" path.
    std::string AsideName() const;
    // `id` when no record has it (and it is not 0), else the next identifier after it that is free.
    uint32_t FreeId(uint32_t id) const;
    std::unique_ptr<ProfileRecord> NewRecordWithId(const std::string& name, uint32_t id) const;
    std::string Failure(const std::string& path, int err);
};

}  // namespace tarsel::profiles
