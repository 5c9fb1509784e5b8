#pragma once
// Messages between skinned widgets and their owners. Every notification of the toolkit travels as
// a UiMessageEvent carrying the message number and the wParam/lParam pair the windows of this
// program have always exchanged, so pages keep one dispatch on numbers. Posted messages are queued
// (QCoreApplication::postEvent), sent ones are delivered at once (sendEvent).
#include <QEvent>
#include <QObject>
#include <cstdint>

namespace tarsel::gui {

// Message numbers used by the toolkit.
constexpr uint32_t kMsgCommand = 0x0111;     // button click: wParam = control id (0), lParam = sender
constexpr uint32_t kMsgMenuChoice = 0x0477;  // skinned menu -> owner: wParam = chosen item id
constexpr uint32_t kMsgSliderSet = 0x0800;   // slider -> page: wParam = value, lParam = slider id
constexpr uint32_t kMsgSliderMove = 0x0801;  // slider -> page while dragging: same arguments
constexpr uint32_t kMsgKeyEvent = 0x040A;    // key event to the key-capture box: wParam = virtual key,
                                             // lParam bit 7 = released
constexpr uint32_t kMsgProgress = 0x042B;    // apply -> progress window: wParam = percent

class UiMessageEvent : public QEvent {
  public:
    UiMessageEvent(uint32_t msg, uintptr_t wParam, intptr_t lParam)
        : QEvent(EventType()), m_msg(msg), m_wParam(wParam), m_lParam(lParam) {}
    static QEvent::Type EventType();
    uint32_t Msg() const { return m_msg; }
    uintptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

  private:
    uint32_t m_msg;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};

// Queues the message for `target` (nothing when target is null).
void PostUiMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Delivers the message to `target` at once; returns whether the target handled it.
bool SendUiMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// lParam of a click notification: the sending widget.
inline intptr_t SenderParam(const QObject* sender) { return reinterpret_cast<intptr_t>(sender); }

}  // namespace tarsel::gui
