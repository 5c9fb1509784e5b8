#include "gui/app/FirstFrame.h"

#include <unistd.h>

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace tarsel::gui {

FirstFrameReporter::FirstFrameReporter(QWidget* window, std::function<void()> then)
    : m_window(window), m_then(std::move(then)) {
    window->installEventFilter(this);
}

bool FirstFrameReporter::eventFilter(QObject* watched, QEvent* e) {
    if (!m_bDone && watched == m_window && e->type() == QEvent::Paint) {
        m_bDone = true;
        // Reported once this paint has reached the screen: on the next turn of the event loop.
        QTimer::singleShot(0, this, [this] {
            std::printf("first frame after %.0f ms\n", MsSinceProcessStart());
            std::fflush(stdout);
            if (m_then) m_then();
        });
    }
    return false;
}

double MsSinceProcessStart() {
    // Field 22 of /proc/self/stat: start time in clock ticks after boot; CLOCK_BOOTTIME counts the same.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    for (int i = 3; i < 22 && fields >> f; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace tarsel::gui
