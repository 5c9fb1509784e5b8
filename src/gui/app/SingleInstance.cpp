#include "gui/app/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>

#include "core/platform/Log.h"

namespace tarsel::gui {

namespace {
constexpr int kConnectWaitMs = 500;  // a live first copy accepts at once
constexpr int kAnswerWaitMs = 2000;  // it answers after handling the request on its UI thread
constexpr qint64 kMaxTitleBytes = 1024;
}  // namespace

QString InstanceSocketPath(const QString& instanceName) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime) + "/tarsel-" + instanceName;
    return QDir::tempPath() +
           QString("/tarsel-%1-%2").arg(instanceName).arg(static_cast<qulonglong>(getuid()));
}

SingleInstance::SingleInstance(const QString& instanceName, QObject* parent)
    : QObject(parent), m_path(InstanceSocketPath(instanceName)) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

bool SingleInstance::Acquire(const QString& title, bool* found) {
    *found = false;
    {
        QLocalSocket sock;
        sock.connectToServer(m_path);
        if (sock.waitForConnected(kConnectWaitMs)) {
            sock.write(title.toUtf8() + '\n');
            sock.flush();
            sock.waitForBytesWritten(kConnectWaitMs);
            if (sock.waitForReadyRead(kAnswerWaitMs)) *found = sock.readAll().startsWith('1');
            sock.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket file left by a copy that ended abnormally is replaced.
    QLocalServer::removeServer(m_path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        app::Log("SingleInstance: listen %s failed: %s", m_path.toUtf8().constData(),
                 m_server->errorString().toUtf8().constData());
        return true;  // run anyway: a copy that cannot listen must still work
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* sock = m_server->nextPendingConnection()) {
        connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
        connect(sock, &QLocalSocket::readyRead, sock, [this, sock] {
            if (!sock->canReadLine() && sock->bytesAvailable() < kMaxTitleBytes) return;
            const QString title = QString::fromUtf8(sock->readLine(kMaxTitleBytes)).trimmed();
            const bool shown = m_handler && m_handler(title);
            sock->write(shown ? "1" : "0");
            sock->flush();
            sock->disconnectFromServer();
        });
    }
}

}  // namespace tarsel::gui
