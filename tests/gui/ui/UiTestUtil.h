#pragma once
// Helpers of the toolkit tests: a page that records the messages it receives, a recorder of the
// user messages, and synthetic mouse input delivered straight to a widget.
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/Hooks.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui::test {

struct Msg {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

// Records every UiMessageEvent delivered to the watched object.
class MsgSpy : public QObject {
  public:
    explicit MsgSpy(QObject* watched) { watched->installEventFilter(this); }
    std::vector<Msg> msgs;
    std::vector<Msg> Of(uint32_t number) const {
        std::vector<Msg> out;
        for (const auto& m : msgs)
            if (m.msg == number) out.push_back(m);
        return out;
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == UiMessageEvent::EventType()) {
            auto* m = static_cast<UiMessageEvent*>(e);
            msgs.push_back({m->Msg(), m->WParam(), m->LParam()});
        }
        return false;
    }
};

// Collects what platform::ShowMessage shows, for the lifetime of the object.
class MessageLog {
  public:
    MessageLog() {
        platform::SetMessageHook(
            [this](const std::string& t, const std::string& c) { shown.emplace_back(t, c); });
    }
    ~MessageLog() { platform::SetMessageHook(nullptr); }
    std::vector<std::pair<std::string, std::string>> shown;
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent ev(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                   type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

inline void Click(QWidget* w, QPoint local = {3, 3}) {
    SendMouse(w, QEvent::MouseButtonPress, local);
    SendMouse(w, QEvent::MouseButtonRelease, local);
}

inline void Enter(QWidget* w, QPoint local = {2, 2}) {
    QEnterEvent ev{QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local))};
    QApplication::sendEvent(w, &ev);
}

inline void Leave(QWidget* w) {
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}

inline void Pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace tarsel::gui::test
