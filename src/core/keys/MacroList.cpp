#include "core/keys/MacroList.h"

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

}  // namespace tarsel::keys
