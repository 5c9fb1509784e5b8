#pragma once
// One running copy per product: a local socket named after the instance name (MUTEX_QZ_...). The
// first copy listens; a later copy connects, sends its window title and ends. The first copy shows
// itself when the title equals its own (message 0x46C with lParam 514, as a tray click does) and
// answers "1", else "0".
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, private to the user), else in
// the temporary folder with the user id in its name, so another account can neither take the name
// nor talk to this copy. Plain Unix sockets with socket notifiers: no network library to load at
// start.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tarsel::gui {

// Full socket path for an instance name.
QString InstanceSocketPath(const QString& instanceName);

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(const QString& instanceName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to become the first copy. False when another copy answers on the socket: the title
    // was sent, `*found` tells whether it showed itself (its caption equals `title`).
    bool Acquire(const QString& title, bool* found);
    // The first copy: called with the title another copy sent.
    void SetRequestHandler(std::function<bool(const QString& title)> handler) {
        m_handler = std::move(handler);
    }
    bool Listening() const { return m_fd >= 0; }

  private:
    void OnConnection();
    void OnReadable(int fd);

    QString m_path;
    int m_fd = -1;  // the listening socket
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<bool(const QString&)> m_handler;
};

}  // namespace tarsel::gui
