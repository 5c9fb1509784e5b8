#pragma once
// Helpers of the profile store tests: records, pro.dct images made of them, and the names a list
// holds.
#include <cstring>
#include <string>
#include <vector>

#include "core/profiles/ProfileStore.h"

namespace tarsel::profiles::test {

// A record with the magic, an identifier and a name.
inline ProfileRecord Rec(uint32_t id, const char* name) {
    ProfileRecord r;
    r.dwMagic = kProfileMagic;
    r.dwID = id;
    r.SetName(name);
    return r;
}

// A pro.dct image: the records in its first slots, the rest zero.
inline std::string Image(const std::vector<ProfileRecord>& slots) {
    std::string img(kProFileSize, '\0');
    for (size_t i = 0; i < slots.size() && i < static_cast<size_t>(kProfileSlots); ++i)
        std::memcpy(img.data() + i * kProfileRecordSize, &slots[i], kProfileRecordSize);
    return img;
}

inline std::vector<std::string> Names(const CProList& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r->Name());
    return out;
}

}  // namespace tarsel::profiles::test
