#include "gui/app/DeviceSearch.h"

#include <pthread.h>

#include "core/platform/Hooks.h"

namespace tarsel::gui {

CDeviceSearch::CDeviceSearch(QObject* receiver) : m_receiver(receiver) {}

CDeviceSearch::~CDeviceSearch() { Stop(); }

void CDeviceSearch::Run(std::function<int()> job, std::function<void(int)> done) {
    {
        std::lock_guard lock(m_mutex);
        if (m_bStop) return;
        m_jobs.push_back({std::move(job), std::move(done)});
        // The thread is made for the first search and then sleeps on the queue between searches.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    }
    ++m_nPending;
    m_cv.notify_one();
}

void CDeviceSearch::Loop() {
    pthread_setname_np(pthread_self(), "tarsel-search");
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
            if (m_bStop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        int result = 0;
        std::vector<platform::ScopedMessageCapture::Message> messages;
        {
            // A message box shown from here would wait for the UI thread, which may itself be
            // waiting for this thread: the messages go back with the result instead.
            platform::ScopedMessageCapture capture;
            result = job.run();
            messages = capture.Take();
        }
        std::weak_ptr<bool> alive = m_alive;
        QMetaObject::invokeMethod(
            m_receiver,
            [this, alive, result, messages = std::move(messages), done = std::move(job.done)] {
                if (alive.expired()) return;
                --m_nPending;
                for (const auto& m : messages) platform::ShowMessage(m.text, m.caption);
                if (!alive.expired() && done) done(result);
            },
            Qt::QueuedConnection);
    }
}

void CDeviceSearch::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_jobs.clear();
    }
    m_cv.notify_one();
    if (m_thread.joinable()) m_thread.join();
    m_alive.reset();
    m_nPending = 0;
}

}  // namespace tarsel::gui
