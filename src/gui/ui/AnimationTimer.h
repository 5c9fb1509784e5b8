#pragma once
// The timer of an animation drawn in a view (the lighting previews of the mouse, keyboard and pad
// pictures). It runs only while its view can be seen: when the view is hidden (another page shown,
// or the window hidden in the tray) or its window minimized, it stops, and it starts again with the
// same period when the view can be seen again, so that an animation nobody sees never wakes the
// program.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace tarsel::gui {

class AnimationTimer : public QObject {
  public:
    AnimationTimer(QWidget* view, std::function<void()> tick);
    // Steps every `periodMs` from now on while the view is visible (at once if it is); 0 or less:
    // no animation.
    void Start(int periodMs);
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }
    int Period() const { return m_period; }  // the animation's period, also while the view is hidden

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool Seen() const;

    QWidget* m_view;
    QTimer m_timer;
    int m_period = 0;
};

}  // namespace tarsel::gui
