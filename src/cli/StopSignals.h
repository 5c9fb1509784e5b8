#pragma once
// Ctrl-C, a kill or a hang-up end the commands that serve until interrupted (sim uhid,
// devices --watch). Made before any thread starts, it blocks those signals, so that every thread
// inherits the mask and only its descriptor takes them; the destructor takes a signal that came
// and unblocks them again.
#include <signal.h>

namespace tarsel::cli {

class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // Polls readable once a stop signal came; -1 when it could not be made.
    int Fd() const { return m_fd; }

  private:
    sigset_t m_set;
    int m_fd = -1;
};

}  // namespace tarsel::cli
