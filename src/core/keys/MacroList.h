#pragma once
// The in-memory macro lists: MacroList (ordinary macros) and BulletList (recoil macros). Each
// entry is a heap copy of a 1480-byte StMacro owned by the list, kept in load order. Both live for
// the whole run and are changed only by the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "core/keys/MacroRecord.h"

namespace tarsel::keys {

class CMacroList {
  public:
    using Storage = std::list<std::unique_ptr<StMacro>>;
    // Largest number of entries; tested by the library when a macro is created or imported.
    static constexpr size_t kMaxEntries = 2000;

    // AddMacro: appends a copy; returns the list's entry (valid until it is removed).
    StMacro* Add(const StMacro& macro);
    // RemoveMacro: removes the first entry with that identifier; false when there is none.
    bool Remove(uint32_t id);
    // First entry in list order with that identifier, or nullptr.
    StMacro* FindById(uint32_t id) const;
    void Clear() { m_items.clear(); }
    size_t Count() const { return m_items.size(); }
    bool Full() const { return m_items.size() >= kMaxEntries; }

    Storage::const_iterator begin() const { return m_items.begin(); }
    Storage::const_iterator end() const { return m_items.end(); }

  private:
    Storage m_items;
};

extern CMacroList MacroList;
extern CMacroList BulletList;

// Makes the key texts (FunctionText) name macros and recoil macros by these two lists. Both front
// ends call it once at start-up.
void NameMacrosFromLists();

inline StMacro* FindMacroById(uint32_t id) { return MacroList.FindById(id); }
inline StMacro* FindBulletById(uint32_t id) { return BulletList.FindById(id); }
inline StMacro* AddMacro(const StMacro& macro) { return MacroList.Add(macro); }
inline bool RemoveMacro(uint32_t id) { return MacroList.Remove(id); }

}  // namespace tarsel::keys
