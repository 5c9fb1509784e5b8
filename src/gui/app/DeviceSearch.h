#pragma once
// The window's device searches (FindDev and the first read of the device, with the pauses the
// device needs) run here, on one helper thread, so that the window keeps painting and answering
// while a device is looked for. Jobs run one after another in the order given; each one's result
// comes back on the UI thread, after the messages the job raised have been shown there.
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarsel::gui {

class CDeviceSearch {
  public:
    // `receiver` lives on the UI thread; results are delivered to it and dropped once it is gone.
    explicit CDeviceSearch(QObject* receiver);
    ~CDeviceSearch();
    CDeviceSearch(const CDeviceSearch&) = delete;
    CDeviceSearch& operator=(const CDeviceSearch&) = delete;

    // Queues `job` for the helper thread; `done` gets its result on the UI thread.
    void Run(std::function<int()> job, std::function<void(int)> done);
    // Jobs queued or running whose results have not been delivered yet.
    int Pending() const { return m_nPending; }
    // Waits for the running job, drops the queued ones, and delivers no further results.
    void Stop();

  private:
    struct Job {
        std::function<int()> run;
        std::function<void(int)> done;
    };
    void Loop();

    QObject* m_receiver;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // read on the UI thread only
    int m_nPending = 0;                                            // UI thread only
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace tarsel::gui
