#pragma once
// Start-up measurement: when a window has painted for the first time, prints
// "first frame after N ms" (N from the start of the process) on standard output and calls `then`.
#include <QObject>
#include <functional>

class QWidget;

namespace tarsel::gui {

class FirstFrameReporter : public QObject {
  public:
    FirstFrameReporter(QWidget* window, std::function<void()> then);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QWidget* m_window;
    std::function<void()> m_then;
    bool m_bDone = false;
};

// Milliseconds since the process started (the kernel's start time of the process).
double MsSinceProcessStart();

}  // namespace tarsel::gui
