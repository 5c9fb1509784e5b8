#pragma once
// The control channel of a running program on emulated devices: a Unix stream socket
// "control.sock" in the state folder. Only the owner can connect: the socket has mode 0600 and a
// connection from another user id is refused. A client sends one line, the arguments separated by single spaces, and reads the reply
// until the server closes: the first line is "ok" or "error", the rest is the hub's reply text.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimHub.h"

namespace tarsel::sim {

class SimControlServer {
  public:
    explicit SimControlServer(std::shared_ptr<SimHub> hub);
    ~SimControlServer();
    // Binds <state folder>/control.sock (replacing a stale socket) and starts serving. False with a
    // message when the folder is unset, the path too long or the socket cannot be bound.
    bool Start(std::string* err);
    void Stop();
    std::string SocketPath() const;

  private:
    void Serve();
    std::shared_ptr<SimHub> m_hub;
    int m_listen = -1;
    int m_stopFd = -1;
    std::thread m_thread;
};

// Sends one command to a running program. Returns false (and sets *connected false) when nothing
// listens on the socket; otherwise *reply holds the reply and the result tells "ok".
bool SendSimControl(const std::string& stateDir, const std::vector<std::string>& args, std::string* reply,
                    bool* connected);

}  // namespace tarsel::sim
