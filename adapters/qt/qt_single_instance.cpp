#include "adapters/qt/qt_single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "adapters/linux/private_folder.h"
#include "ports/log.h"

namespace zrv {
namespace {

// Bytes taken from a client at a time; also the most a client's socket buffers.
constexpr qint64 kChunk = qint64{64} * 1024;

bool OnlyThisUserWrites(const QString& folder) { return zrv::OnlyThisUserWrites(QFile::encodeName(folder).toStdString()); }

// The other end of a local socket runs as this user.
bool PeerIsThisUser(qintptr socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return socket >= 0 && getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
}

}  // namespace

QString QSingleInstance::BasePath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && OnlyThisUserWrites(runtime)) return runtime + QLatin1Char('/') + name;
    const QString uid = QString::number(geteuid());
    const QString folder = QDir::tempPath() + QStringLiteral("/zrv-") + uid;
    (void)mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!OnlyThisUserWrites(folder)) return {};
    return folder + QLatin1Char('/') + name + QLatin1Char('-') + uid;
}

QSingleInstance::QSingleInstance(const QString& name, QObject* parent, SingleInstanceLimits limits)
    : QObject(parent), base_(BasePath(name)), limits_(limits) {}

QSingleInstance::~QSingleInstance() {
    SetConversations({});
    CloseListener();
    if (lockFd_ >= 0) close(lockFd_);
}

void QSingleInstance::SetRequest(const QByteArray& bytes, std::function<bool(QByteArrayView)> answered) {
    request_ = bytes;
    answered_ = std::move(answered);
}

void QSingleInstance::SetConversations(std::function<Conversation()> make, const QByteArray& refusal) {
    makeConversation_ = std::move(make);
    refusal_ = refusal;
    if (makeConversation_) return;
    for (QLocalSocket* client : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        client->abort();
        client->deleteLater();
    }
}

QSingleInstance::Role QSingleInstance::Start() {
    if (base_.isEmpty()) {
        LogWarning(LogArea::App, "no folder of this user's own for the single-instance lock; starting without it");
        return Role::First;
    }
    const QByteArray lockPath = QFile::encodeName(base_ + QStringLiteral(".lock"));
    lockFd_ = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        // No lock file: still run, unless a first instance answers.
        if (Ask(QDeadlineTimer(500)) == Asked::Done) return Role::HandedOver;
        if (!Listen()) LogWarning(LogArea::App, "neither the single-instance lock nor its socket can be had; starting anyway");
        return Role::First;
    }
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        // The lock proves any socket file left behind belongs to an instance that is gone.
        (void)unlink(QFile::encodeName(base_).constData());
        if (!Listen())
            LogWarning(LogArea::App, "the single-instance socket cannot be had; a second start will not show this one");
        return Role::First;
    }
    close(lockFd_);
    lockFd_ = -1;
    // The first instance may hold the lock but not listen yet: try for a while.
    switch (Ask(QDeadlineTimer(limits_.reach))) {
    case Asked::Done: return Role::HandedOver;
    case Asked::Stranger:
        LogWarning(LogArea::App, "the single-instance socket is another user's; starting anyway");
        return Role::First;
    case Asked::NotReached: break;
    }
    return Role::Unreachable;
}

bool QSingleInstance::Listen() {
    const QByteArray path = QFile::encodeName(base_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Only this user may connect, whatever the umask.
    if (fchmod(fd, 0600) != 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.constData(), 0600) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return false;
    }
    listenFd_ = fd;
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QSingleInstance::Accept);
    return true;
}

// Until it works: a later start must always find this one.
void QSingleInstance::ListenAgain() {
    if (listenFd_ >= 0 || Listen()) return;
    LogWarning(LogArea::App, "the single-instance socket cannot be had again; trying on");
    QTimer::singleShot(1000, this, &QSingleInstance::ListenAgain);
}

void QSingleInstance::CloseListener() {
    if (listenFd_ < 0) return;
    delete notifier_;
    notifier_ = nullptr;
    close(listenFd_);
    listenFd_ = -1;
    // The file this one bound; a later start would otherwise find it in the way.
    (void)unlink(QFile::encodeName(base_).constData());
}

void QSingleInstance::Accept() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            Serve(fd);
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) return;
        if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
            // No descriptor for now: the waiting client stays queued; look again shortly
            // rather than spin on a socket that stays readable.
            LogWarning(LogArea::App, std::string("single-instance accept: ") + std::strerror(error));
            notifier_->setEnabled(false);
            QTimer::singleShot(100, notifier_, [notifier = notifier_] { notifier->setEnabled(true); });
            return;
        }
        // The listening socket itself failed: listen anew on the same name.
        LogWarning(LogArea::App, std::string("single-instance socket failed, listening again: ") + std::strerror(error));
        notifier_->deleteLater();
        notifier_ = nullptr;
        close(listenFd_);
        listenFd_ = -1;
        (void)unlink(QFile::encodeName(base_).constData());
        ListenAgain();
        return;
    }
}

void QSingleInstance::Serve(int fd) {
    if (!PeerIsThisUser(fd) || !makeConversation_) {
        close(fd);
        return;
    }
    if (clients_ >= limits_.clients) {
        // Said without waiting. What the client sent first is read away: closing on unread
        // bytes would reset the connection and drop the refusal before it is read.
        char discard[4096];
        for (int i = 0; i < 16 && recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {}
        if (!refusal_.isEmpty())
            (void)!send(fd, refusal_.constData(), static_cast<size_t>(refusal_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        close(fd);
        return;
    }
    auto* client = new QLocalSocket(this);
    if (!client->setSocketDescriptor(fd)) {
        close(fd);
        delete client;
        return;
    }
    ++clients_;
    connect(client, &QObject::destroyed, this, [this] { --clients_; });
    client->setReadBufferSize(kChunk);
    auto conversation = std::make_shared<Conversation>(makeConversation_());
    auto ended = std::make_shared<bool>(false);

    // A client that says nothing for a while goes; each answer gives it the time again.
    auto* silence = new QTimer(client);
    silence->setSingleShot(true);
    silence->setInterval(limits_.silence);
    silence->start();
    connect(silence, &QTimer::timeout, client, [client, silence, ended] {
        // Time spent while another client's request held the event loop is not this one's
        // silence: what it sent meanwhile is read first.
        pollfd waiting{static_cast<int>(client->socketDescriptor()), POLLIN, 0};
        if (client->bytesAvailable() > 0 || poll(&waiting, 1, 0) == 1) return silence->start();
        *ended = true;
        client->abort();
        client->deleteLater();
    });

    auto busy = std::make_shared<bool>(false);
    auto take = [this, client, conversation, silence, ended, busy] {
        // A request that runs an event loop of its own must not see the next one start
        // inside it: the answers would come out of order. The outer loop takes the rest.
        if (*busy) return;
        const QPointer<QLocalSocket> alive(client);
        // Without conversations the program that answers is going away.
        while (!*ended && makeConversation_ && client->bytesAvailable() > 0) {
            const QByteArray chunk = client->read(kChunk);
            *busy = true;
            const Reply reply = (*conversation)(chunk);
            *busy = false;
            // Running the request may have let the event loop end this client.
            if (!alive) return;
            if (!reply.bytes.isEmpty() && client->isOpen()) {
                client->write(reply.bytes);
                client->flush();
                silence->start();
            }
            if (reply.close) {
                *ended = true;
                client->disconnectFromServer();
            }
        }
    };
    connect(client, &QLocalSocket::readyRead, client, take);
    // What came just before the close is still carried out; the socket drops it after this.
    connect(client, &QLocalSocket::aboutToClose, client, take);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    take();
}

QSingleInstance::Asked QSingleInstance::Ask(QDeadlineTimer deadline) {
    do {
        QLocalSocket socket;
        socket.connectToServer(base_);
        if (socket.waitForConnected(500)) {
            // What answers there is no instance of ours unless it runs as this user.
            if (!PeerIsThisUser(socket.socketDescriptor())) return Asked::Stranger;
            socket.write(request_);
            socket.waitForBytesWritten(1000);
            if (answered_) {
                QDeadlineTimer answerDeadline(limits_.answerWait);
                for (;;) {
                    if (socket.bytesAvailable() > 0) {
                        if (answered_(socket.readAll())) break;
                        continue;
                    }
                    if (socket.state() != QLocalSocket::ConnectedState || answerDeadline.hasExpired()) break;
                    socket.waitForReadyRead(static_cast<int>(std::min<qint64>(answerDeadline.remainingTime(), 1000)));
                }
            }
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
            return Asked::Done;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return Asked::NotReached;
}

}  // namespace zrv
