#pragma once
// Where device threads send their notices: the stand-in for posting a window message to the main
// window. The GUI implements it by turning each message into a Qt event on the UI thread; tarselctl
// and the tests use MessageQueue. Message numbers, wParam and lParam are those of the window messages.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace tarsel::device {

constexpr uint32_t kMsgDeviceBehavior = 0x7EB;  // Vesk listener: wParam = four report bytes (packed)
constexpr uint32_t kMsgKeySetSwitch = 0x59B;    // keyboard monitor: wParam = key set 0..2
constexpr uint32_t kMsgMonitorNotify = 0x7EE;   // handled by the window, posted by nothing

class IMessageTarget {
  public:
    virtual ~IMessageTarget() = default;
    // Queues the message for the receiver's thread and returns at once. Safe from any thread.
    // Returns false when the receiver is gone (the message is dropped).
    virtual bool PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
    // "The window still exists": false once the receiver is closing; senders then drop their notices.
    virtual bool IsWindow() const = 0;
};

struct PostedMessage {
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// A thread-safe queue of posted messages.
class MessageQueue final : public IMessageTarget {
  public:
    bool PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed) return false;
            m_queue.push_back({msg, wParam, lParam});
        }
        m_cv.notify_all();
        return true;
    }
    bool IsWindow() const override {
        std::lock_guard lock(m_mutex);
        return !m_closed;
    }
    // Marks the receiver gone: later posts are dropped.
    void Close() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    bool TryPop(PostedMessage* out) {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) return false;
        *out = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    // Waits until a message is queued (no time limit: the caller knows one is coming) and pops it.
    PostedMessage WaitPop() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return !m_queue.empty(); });
        PostedMessage m = m_queue.front();
        m_queue.pop_front();
        return m;
    }
    size_t Size() const {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<PostedMessage> m_queue;
    bool m_closed = false;
};

}  // namespace tarsel::device
