/*
 * Defines the two global macro lists and the lookups that let key texts find a macro's name by its
 * identifier. Each list owns its entries, and pointers that Add returns stay valid only until that
 * entry is removed or the list is cleared.
 */
#include "core/keys/MacroList.h"

#include "core/keys/KeyCatalogue.h"

namespace tarsel::keys {

CMacroList MacroList;
CMacroList BulletList;

StMacro* CMacroList::Add(const StMacro& macro) {
    m_items.push_back(std::make_unique<StMacro>(macro));
    return m_items.back().get();
}

bool CMacroList::Remove(uint32_t id) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->dwID == id) {
            // Erasing destroys the owned StMacro, so any pointer previously returned by Add or
            // FindById for it dangles.
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

StMacro* CMacroList::FindById(uint32_t id) const {
    for (const auto& m : m_items)
        if (m->dwID == id) return m.get();
    return nullptr;
}

void NameMacrosFromLists() {
    // The returned lookup holds a reference to the list; that is sound here only because both
    // lists are globals that outlive every lookup.
    auto byList = [](const CMacroList& list) {
        return [&list](uint32_t id) -> std::optional<std::string> {
            if (const StMacro* m = list.FindById(id)) return m->Name();
            return std::nullopt;
        };
    };
    SetMacroNameLookups(byList(MacroList), byList(BulletList));
}

}  // namespace tarsel::keys
