#pragma once
// A message target for device and worker threads: each posted message becomes a UiMessageEvent
// queued for a Qt object on the UI thread. The receiver calls Close() before it goes away; later
// posts are dropped and IsWindow() reports false.
#include <QObject>
#include <QPointer>
#include <memory>
#include <mutex>
#include <string>

#include "core/device/MessageTarget.h"

namespace tarsel::gui {

class QtMessageTarget final : public device::IMessageTarget {
  public:
    explicit QtMessageTarget(QObject* receiver) : m_receiver(receiver) {}
    bool PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    bool IsWindow() const override;
    void Close();

  private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
};

// The program's own top-level windows that worker threads look for by title ("MyProgressDlg").
// A window registers its target while it exists; lookups are safe from any thread.
void RegisterWindowTarget(const std::string& title, std::shared_ptr<device::IMessageTarget> target);
void UnregisterWindowTarget(const std::string& title, const device::IMessageTarget* target);
std::shared_ptr<device::IMessageTarget> FindWindowTarget(const std::string& title);

}  // namespace tarsel::gui
