/*
 * Keeps the profiles in memory as a list of owned records and mirrors them to a fixed-size profile
 * file plus a four-byte current-id file. Load checks the file's size, then each slot, setting
 * aside a wrongly sized file or keeping a copy of one with damaged records. StartUp runs Load and
 * reads the current id. When either yields nothing, it makes default profiles through the family
 * initialisers and then picks the current record. Save and WriteCurId write through the
 * replaceable m_writer and record their failure text in m_error, which SaveAll reports for the
 * profile file first.
 */
#include "core/profiles/ProfileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/TimeId.h"
#include "core/platform/WideText.h"

namespace tarsel::profiles {

// ---- CProList ----

ProfileRecord* CProList::Append(std::unique_ptr<ProfileRecord> record) {
    // A null record is not stored and gives nullptr, which callers treat as a failure.
    if (!record) return nullptr;
    m_items.push_back(std::move(record));
    return m_items.back().get();
}

// The match is by pointer; erasing destroys the record, so any pointer to it is dangling
// afterwards.
bool CProList::Remove(const ProfileRecord* record) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == record) {
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

ProfileRecord* CProList::FindById(uint32_t id) const {
    for (const auto& r : m_items)
        if (r->dwID == id) return r.get();
    return nullptr;
}

// An exact match wins over a case-insensitive one, so "Game" is found before "game" when both
// exist.
ProfileRecord* CProList::FindByName(std::string_view utf8) const {
    const std::u16string wanted = Utf8ToUtf16(utf8);
    for (const auto& r : m_items)
        if (GetWideUnits(r->szName, kProfileNameChars) == wanted) return r.get();
    for (const auto& r : m_items)
        if (EqualsNoCase(GetWideUnits(r->szName, kProfileNameChars), wanted)) return r.get();
    return nullptr;
}

// ---- family initialisers ----

namespace {

std::function<void(ProfileRecord&)> ModelInit(device::CHidDev* model) {
    if (!model) return {};
    // The device gets the start of the whole record, not just its own area.
    return [model](ProfileRecord& r) { model->InitProfile(reinterpret_cast<uint8_t*>(&r)); };
}

}  // namespace

std::function<void(ProfileRecord&)> MouseProfileInit(device::CHidDev* model) {
    if (!model) return {};
    return [model](ProfileRecord& r) {
        model->InitProfile(reinterpret_cast<uint8_t*>(&r));
        // The sensor id is set after InitProfile, so it overrides whatever the model wrote there.
        r.ms.sensorId = static_cast<uint32_t>(config::g_nCurSensor.load());
    };
}

// A missing device gives an empty function, which NewRecordWithId skips.
FamilyInit FamilyInitOf(const device::DevicePairs& pairs) {
    FamilyInit init;
    init.mouse = MouseProfileInit(pairs.ms.dev.get());
    init.keyboard = ModelInit(pairs.kb.dev.get());
    init.pad = ModelInit(pairs.pad.dev.get());
    return init;
}

// ---- CProfileStore ----

namespace {

// Reads exactly `size` bytes from an open descriptor; false on a short read or an error.
bool ReadAll(int fd, void* buf, size_t size) {
    char* p = static_cast<char*>(buf);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        // Interrupted reads are retried; a return of 0 (end of file) counts as a short read.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CProfileStore::CProfileStore(std::string userFolder, FamilyInit init)
    : m_folder(platform::WithSlash(std::move(userFolder))), m_init(std::move(init)) {
    m_writer = [](const std::string& path, const void* data, size_t size) {
        return platform::WriteReplacing(path, data, size);
    };
}

std::string CProfileStore::AsideName() const { return platform::AsideName(ProFilePath(), "damaged"); }

void CProfileStore::KeepDamaged(uint64_t size) {
    const std::string aside = AsideName();
    // Renaming moves the file out of the way so the next load starts empty; if the rename fails,
    // the file stays and is only logged.
    if (rename(ProFilePath().c_str(), aside.c_str()) != 0) {
        app::Log("Damaged %s not kept aside: err=%d", ProFilePath().c_str(), errno);
        return;
    }
    app::Log("Damaged %s kept as %s", ProFilePath().c_str(), aside.c_str());
    platform::ShowMessage("The profile store " + ProFilePath() + " was damaged (" + std::to_string(size) +
                              " bytes); it was kept as " + aside + " and default profiles are used.",
                          "Error");
}

namespace {

// A kept copy of exactly these bytes beside `proFile` ("pro.dct.damaged-..."), or "".
std::string SameKeptCopy(const std::string& proFile, const void* bytes) {
    // With no slash, rfind gives npos and npos + 1 is 0, so dir is empty, the whole path is the
    // prefix base, and "." is scanned.
    const size_t slash = proFile.rfind('/');
    const std::string dir = proFile.substr(0, slash + 1);
    const std::string prefix = proFile.substr(slash + 1) + ".damaged-";
    std::string found;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return found;
    std::vector<char> other(kProFileSize);
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const int fd = platform::OpenRegularFile(dir + name);
        if (fd < 0) continue;
        struct stat st {};
        // A candidate must match both the store's size and every byte.
        const bool same = fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == kProFileSize &&
                          ReadAll(fd, other.data(), other.size()) &&
                          std::memcmp(other.data(), bytes, kProFileSize) == 0;
        close(fd);
        if (same) {
            found = dir + name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

void CProfileStore::KeepDamagedRecords(const void* bytes, int damaged, int taken) {
    // The file stays in place (the sound records are still in it) and a copy is kept, once per
    // damage: later loads of the same file find that copy. The next save then writes the sound
    // records only, after the user has been told.
    std::string aside = SameKeptCopy(ProFilePath(), bytes);
    std::string kept;
    if (aside.empty()) {
        aside = AsideName();
        // First a copy is written; if that fails, the original is renamed aside; if that also
        // fails, the message gives the writer's error.
        const platform::WriteResult res = m_writer(aside, bytes, kProFileSize);
        if (res.ok()) {
            app::Log("Damaged records of %s kept in %s", ProFilePath().c_str(), aside.c_str());
        } else if (rename(ProFilePath().c_str(), aside.c_str()) == 0) {
            app::Log("Damaged %s kept as %s (no copy: err=%d)", ProFilePath().c_str(), aside.c_str(),
                     res.err);
        } else {
            app::Log("Damaged %s not kept aside: err=%d", ProFilePath().c_str(), errno);
            kept = "it could not be kept aside (" + std::string(std::strerror(res.err)) + ")";
        }
    }
    if (kept.empty()) kept = "the file as it was is kept as " + aside;
    platform::ShowMessage("The profile store " + ProFilePath() + " holds " + std::to_string(damaged) +
                              " damaged profile record(s); they were left out and " + std::to_string(taken) +
                              " profile(s) were read; " + kept + ".",
                          "Error");
}

std::string CProfileStore::Failure(const std::string& path, int err) {
    return path + " cannot be replaced: " + std::strerror(err);
}

int CProfileStore::Load() {
    // Leftovers of interrupted saves are cleared before either file is read.
    for (const std::string& p : {ProFilePath(), CurIdFilePath()})
        if (int n = platform::RemoveStaleTemporaries(p))
            app::Log("Removed %d temporary file(s) of interrupted saves of %s", n, p.c_str());
    int fd = platform::OpenRegularFile(ProFilePath());
    // A missing or unopenable file gives an empty store and 0.
    if (fd < 0) {
        app::Log("Open pro file err=%d", errno);
        m_list.Clear();
        m_current = nullptr;
        return 0;
    }
    struct stat st {};
    // If fstat fails, st stays zeroed and the damage message reports 0 bytes.
    if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != kProFileSize) {
        app::Log("Profile has wrong size");
        close(fd);
        KeepDamaged(static_cast<uint64_t>(st.st_size));
        return 0;
    }
    std::vector<ProfileRecord> image(kProfileSlots);
    bool ok = ReadAll(fd, image.data(), kProFileSize);
    close(fd);
    if (!ok) {
        // The size was right but the bytes could not be read: treat it like a damaged file.
        app::Log("Profile has wrong size");
        return 0;
    }
    m_list.Clear();
    m_current = nullptr;
    int taken = 0, damaged = 0;
    // Empty slots are all zero; an invalid slot with any non-zero byte is counted as damaged.
    for (const ProfileRecord& r : image) {
        if (!r.IsValid()) {
            // A slot is a record or all zero: anything else is a record that does not check out.
            const auto* b = reinterpret_cast<const uint8_t*>(&r);
            if (std::any_of(b, b + sizeof r, [](uint8_t v) { return v != 0; })) ++damaged;
            continue;
        }
        if (m_list.Append(std::make_unique<ProfileRecord>(r))) ++taken;
    }
    if (damaged) {
        app::Log("Profile store: %d damaged record(s)", damaged);
        KeepDamagedRecords(image.data(), damaged, taken);
    }
    return taken;
}

bool CProfileStore::Save() {
    // Records are packed to the front in list order, records with id 0 are dropped, and at most
    // kProfileSlots are written. Three records, one with id 0, fill slots 0 and 1.
    std::vector<ProfileRecord> image(kProfileSlots);  // zeroed slots
    size_t n = 0;
    for (const auto& r : m_list) {
        if (n == kProfileSlots) break;
        if (r->dwID != 0) image[n++] = *r;
    }
    platform::WriteResult res = m_writer(ProFilePath(), image.data(), kProFileSize);
    m_error.clear();
    if (res.ok()) return true;
    m_error = Failure(ProFilePath(), res.err);
    // The writer's step tells whether creating or writing the file failed.
    if (res.step == platform::WriteStep::Create)
        app::Log("Save pro: CreateFile err=%d", res.err);
    else
        app::Log("Save pro: WriteFile err=%d", res.err);
    app::Log("Save pro: %s kept unchanged", ProFilePath().c_str());
    return false;
}

uint32_t CProfileStore::ReadCurId() const {
    int fd = platform::OpenRegularFile(CurIdFilePath());
    if (fd < 0) return 0;
    uint8_t b[4] = {};
    bool ok = ReadAll(fd, b, sizeof b);
    close(fd);
    if (!ok) return 0;
    // Little-endian: bytes 01 02 00 00 give 0x201, that is 513. A short or missing file gives 0.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

bool CProfileStore::WriteCurId() {
    // With no current profile, 0 is written, which StartUp treats as no stored choice.
    uint32_t id = m_current ? m_current->dwID : 0;
    uint8_t b[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
                    static_cast<uint8_t>(id >> 24)};
    platform::WriteResult res = m_writer(CurIdFilePath(), b, sizeof b);
    m_error.clear();
    if (!res.ok()) {
        app::Log("Save curid: err=%d", res.err);
        m_error = Failure(CurIdFilePath(), res.err);
    }
    return res.ok();
}

uint32_t CProfileStore::FreeId(uint32_t id) const {
    // Identifiers keep their 24 significant bits; the list never holds anything near 2^24 records.
    id &= kIdMask;
    for (size_t tries = 0; (id == 0 || m_list.FindById(id)) && tries <= m_list.Count(); ++tries)
        id = (id + 1) & kIdMask;
    return id;
}

uint32_t CProfileStore::NewId() const { return FreeId(NewTimeId()); }

std::unique_ptr<ProfileRecord> CProfileStore::NewRecord(const std::string& name) const {
    return NewRecordWithId(name, NewId());
}

std::unique_ptr<ProfileRecord> CProfileStore::NewRecordWithId(const std::string& name, uint32_t id) const {
    auto r = std::make_unique<ProfileRecord>();
    r->dwMagic = kProfileMagic;
    r->dwID = id;
    // Magic and id are set before the initialisers run, and the name is set after them, so the
    // requested name is what remains.
    if (m_init.mouse) m_init.mouse(*r);
    if (m_init.keyboard) m_init.keyboard(*r);
    if (m_init.pad) m_init.pad(*r);
    r->SetName(name);
    return r;
}

ProfileRecord* CProfileStore::Clone(const ProfileRecord& record) {
    // The copy keeps the source's dwID and name unchanged.
    return m_list.Append(std::make_unique<ProfileRecord>(record));
}

int CProfileStore::StartUp(int profileNum, const std::string& nameBase, const std::string& programFolder) {
    m_list.Clear();
    m_current = nullptr;
    int loaded = Load();
    uint32_t curId = ReadCurId();
    int added = 0;
    // Default profiles are made when no current id was stored or no record was loaded.
    if (curId == 0 || loaded == 0) {
        std::string sound;
        if (!programFolder.empty()) {
            std::string wav = platform::FindFileNoCase(platform::WithSlash(programFolder), "DrvSound.wav");
            // A path that does not fit the record's field would name another file: leave it out.
            if (platform::FileExists(wav) && Utf8ToUtf16(wav).size() < kProfileSoundChars) sound = wav;
        }
        // Only as many as the store can keep: a profile beyond its slots would vanish at the next save.
        const int room = std::max(0, kProfileSlots - static_cast<int>(m_list.Count()));
        // profileNum 5 with room for 3 makes 3 profiles; a negative count makes none.
        const int make = std::clamp(profileNum, 0, room);
        if (make < profileNum)
            app::Log("Profiles: %d made of %d, the store holds %d", make, profileNum, kProfileSlots);
        // One time-based identifier (and its pause) for the first, the next free ones for the others.
        uint32_t id = 0;
        for (int i = 1; i <= make; ++i) {
            // The first record gets a time-based free id, and each later one the next free id
            // after it, for example 40, 41, 42.
            id = i == 1 ? FreeId(NewTimeId()) : FreeId(id + 1);
            auto r = NewRecordWithId(nameBase + std::to_string(i), id);
            if (!sound.empty()) r->SetSoundPath(sound);
            if (m_list.Append(std::move(r))) ++added;
        }
    }
    m_current = m_list.FindById(curId);
    // An unknown or zero current id falls back to the first record, or to null when the list is
    // empty.
    if (!m_current) m_current = m_list.First();
    return added;
}

bool CProfileStore::SaveAll() {
    const bool ok = Save();
    const std::string first = m_error;
    // WriteCurId clears m_error, so Save's message is saved first and restored after it.
    const bool idOk = WriteCurId();
    if (!ok) m_error = first;  // the store's failure is the one to tell
    return ok && idOk;
}

}  // namespace tarsel::profiles
