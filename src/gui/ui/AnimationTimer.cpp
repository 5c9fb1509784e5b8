/*
 * Starts and stops the QTimer by visibility: the constructor filters the view's Show and Hide and
 * its window's state changes, Start stores the period and runs the timer only while Seen holds,
 * and the filter restarts a stopped timer with the stored m_period, so Stop must zero m_period to
 * keep the timer off.
 */
#include "gui/ui/AnimationTimer.h"

#include <QEvent>
#include <QWidget>

namespace tarsel::gui {

AnimationTimer::AnimationTimer(QWidget* view, std::function<void()> tick) : QObject(view), m_view(view) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, std::move(tick));
    view->installEventFilter(this);
    // The top-level window is watched as well, because minimizing it changes only the window's
    // state, which the view's own Show and Hide do not report.
    if (view->window() != view) view->window()->installEventFilter(this);
}

bool AnimationTimer::Seen() const { return m_view->isVisible() && !m_view->window()->isMinimized(); }

void AnimationTimer::Start(int periodMs) {
    m_timer.stop();
    // A negative period is stored as 0, which means no animation.
    m_period = periodMs > 0 ? periodMs : 0;
    if (m_period > 0 && Seen()) m_timer.start(m_period);
}

void AnimationTimer::Stop() {
    m_timer.stop();
    m_period = 0;
}

bool AnimationTimer::eventFilter(QObject* watched, QEvent* e) {
    const bool view = watched == m_view && (e->type() == QEvent::Hide || e->type() == QEvent::Show);
    const bool window = watched == m_view->window() && e->type() == QEvent::WindowStateChange;
    if (view || window) {
        if (!Seen())
            m_timer.stop();
        else if (m_period > 0 && !m_timer.isActive())
            m_timer.start(m_period);
    }
    // Returning false lets the view and the window handle every event as usual; the filter only
    // reacts.
    return false;
}

}  // namespace tarsel::gui
