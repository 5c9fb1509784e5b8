/*
 * Registers one custom event type shared by every UiMessageEvent. Posting queues a heap event that
 * Qt owns and deletes; sending delivers a stack event at once.
 */
#include "gui/ui/UiMessage.h"

#include <QCoreApplication>

namespace tarsel::gui {

QEvent::Type UiMessageEvent::EventType() {
    // The function-local static registers the type once, on first use.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostUiMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (target) QCoreApplication::postEvent(target, new UiMessageEvent(msg, wParam, lParam));
}

bool SendUiMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (!target) return false;
    UiMessageEvent ev(msg, wParam, lParam);
    return QCoreApplication::sendEvent(target, &ev);
}

}  // namespace tarsel::gui
