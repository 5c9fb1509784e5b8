/*
 * Keeps a process-wide registry of message targets keyed by window title, and turns posted
 * messages into queued Qt events for one receiver. Each QtMessageTarget guards its receiver
 * pointer with its own mutex; once Close() clears it, PostMessage returns false and IsWindow
 * reports false. The registry is a multimap under a separate mutex, so several targets may share a
 * title; lookups return the first one registered under it.
 */
#include "gui/app/QtMessageTarget.h"

#include <QCoreApplication>
#include <map>

#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

bool QtMessageTarget::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(m_mutex);
    if (!m_receiver) return false;
    // postEvent is safe from any thread; the receiver cannot go away while the lock is held,
    // because it closes this target (under the lock) before it is destroyed.
    QCoreApplication::postEvent(m_receiver, new UiMessageEvent(msg, wParam, lParam));
    return true;
}

bool QtMessageTarget::IsWindow() const {
    std::lock_guard lock(m_mutex);
    return m_receiver != nullptr;
}

void QtMessageTarget::Close() {
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
}

namespace {
std::mutex g_windowsMutex;
// The function-local static builds the map on first use, independent of the order in which other
// files' statics are initialised.
std::multimap<std::string, std::shared_ptr<device::IMessageTarget>>& Windows() {
    static std::multimap<std::string, std::shared_ptr<device::IMessageTarget>> windows;
    return windows;
}
}  // namespace

void RegisterWindowTarget(const std::string& title, std::shared_ptr<device::IMessageTarget> target) {
    std::lock_guard lock(g_windowsMutex);
    Windows().emplace(title, std::move(target));
}

void UnregisterWindowTarget(const std::string& title, const device::IMessageTarget* target) {
    std::lock_guard lock(g_windowsMutex);
    auto [b, e] = Windows().equal_range(title);
    // Matches by pointer, so only this target's entry goes even when others share the title; an
    // unknown title or pointer changes nothing.
    for (auto it = b; it != e; ++it)
        if (it->second.get() == target) {
            Windows().erase(it);
            return;
        }
}

std::shared_ptr<device::IMessageTarget> FindWindowTarget(const std::string& title) {
    std::lock_guard lock(g_windowsMutex);
    auto it = Windows().find(title);
    return it == Windows().end() ? nullptr : it->second;
}

}  // namespace tarsel::gui
