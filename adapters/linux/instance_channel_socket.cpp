#include "adapters/linux/instance_channel_socket.h"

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
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "adapters/linux/private_folder.h"
#include "adapters/linux/unique_fd.h"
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

// No one but this user (or root) can move a folder inside this one away and put another
// in its place: it is theirs, and shared only if sticky (as /tmp is).
bool SafeParent(const QString& parent) {
    struct stat st {};
    if (stat(QFile::encodeName(parent).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_uid == geteuid() || st.st_uid == 0) && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
}

bool OwnFolder(const QString& folder) { return SafeParent(QFileInfo(folder).path()) && OnlyThisUserWrites(folder); }

// Makes the folder (and a missing parent) for this user alone, never inside another user's
// folder; true when it is this user's alone.
bool MadeOwnFolder(const QString& folder) {
    const QString parent = QFileInfo(folder).path();
    (void)mkdir(QFile::encodeName(parent).constData(), 0700);
    if (!SafeParent(parent)) return false;
    (void)mkdir(QFile::encodeName(folder).constData(), 0700);
    return OnlyThisUserWrites(folder);
}

// Some process holds the lock at base (which is left as it is).
bool LockHeld(const QString& base) {
    const UniqueFd fd(open(QFile::encodeName(base + QStringLiteral(".lock")).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    return fd.Get() >= 0 && flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

struct Place {
    QString folder;
    QString base;
};

// Where the lock and socket may go, the most wanted first. Without a runtime folder the
// shared temporary folder comes first (local, short paths), but another user can take its
// name before us; the cache folder in the home is ours alone, and the host's name keeps
// two machines that share the home apart.
std::vector<Place> Places(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && OnlyThisUserWrites(runtime)) return {{runtime, runtime + QLatin1Char('/') + name}};
    const QString uid = QString::number(geteuid());
    const QString temp = QDir::tempPath() + QStringLiteral("/zrv-") + uid;
    std::vector<Place> places{{temp, temp + QLatin1Char('/') + name + QLatin1Char('-') + uid}};
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) {
        const QString home = qEnvironmentVariable("HOME");
        if (QDir::isAbsolutePath(home)) cache = home + QStringLiteral("/.cache");
        else cache.clear();
    }
    if (!cache.isEmpty()) {
        const QString folder = cache + QStringLiteral("/zrv");
        places.push_back({folder, folder + QLatin1Char('/') + name + QLatin1Char('-') + QSysInfo::machineHostName()});
    }
    return places;
}

int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, 60'000));
}

// Sends all of bytes before the deadline; false when the peer went or time ran out.
bool SendAll(int fd, QByteArrayView bytes, const QDeadlineTimer& deadline) {
    while (!bytes.isEmpty()) {
        const ssize_t sent = send(fd, bytes.data(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.sliced(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        pollfd writable{fd, POLLOUT, 0};
        if (deadline.hasExpired() || poll(&writable, 1, RemainingMs(deadline)) == 0) return false;
    }
    return true;
}

}  // namespace

QString InstanceChannelSocket::BasePath(const QString& name) {
    for (const Place& place : Places(name))
        if (MadeOwnFolder(place.folder)) return place.base;
    return {};
}

InstanceChannelSocket::InstanceChannelSocket(const QString& name, QObject* parent, SingleInstanceLimits limits)
    : QObject(parent), name_(name), limits_(limits) {}

InstanceChannelSocket::~InstanceChannelSocket() {
    SetConversations({});
    CloseListener();
    if (lockFd_ >= 0) close(lockFd_);
}

void InstanceChannelSocket::SetRequest(const QByteArray& bytes, std::function<Heard(QByteArrayView)> hear, const QByteArray& go) {
    request_ = bytes;
    hear_ = std::move(hear);
    go_ = go;
}

void InstanceChannelSocket::SetConversations(std::function<Conversation()> make, const QByteArray& refusal) {
    makeConversation_ = std::move(make);
    refusal_ = refusal;
    if (makeConversation_) return;
    for (QLocalSocket* client : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        client->abort();
        client->deleteLater();
    }
}

InstanceChannelSocket::Role InstanceChannelSocket::Start() {
    for (const Place& place : Places(name_)) {
        // Folders are made only until one is had; a later one is only looked into.
        if (base_.isEmpty() ? !MadeOwnFolder(place.folder) : !OwnFolder(place.folder)) continue;
        if (base_.isEmpty()) {
            base_ = place.base;
            continue;
        }
        // One started while the first place was another user's runs here.
        if (LockHeld(place.base)) {
            base_ = place.base;
            return AskRunning();
        }
    }
    if (base_.isEmpty()) {
        LogWarning(LogArea::App, "no folder of this user's own for the single-instance lock");
        return Role::NoSafePlace;
    }
    const QByteArray lockPath = QFile::encodeName(base_ + QStringLiteral(".lock"));
    lockFd_ = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        // No lock file in a folder of our own: still run, unless a first instance answers.
        switch (Ask(QDeadlineTimer(500))) {
        case Asked::Answered: return Role::HandedOver;
        case Asked::Unanswered: return Role::Unanswered;
        case Asked::NotReached:
        case Asked::Closed:
        case Asked::Stranger: break;
        }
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
    return AskRunning();
}

InstanceChannelSocket::Role InstanceChannelSocket::AskRunning() {
    // The first instance may hold the lock but not listen yet: try for a while.
    switch (Ask(QDeadlineTimer(limits_.reach))) {
    case Asked::Answered: return Role::HandedOver;
    case Asked::Unanswered: return Role::Unanswered;
    case Asked::Stranger:
        LogWarning(LogArea::App, "the single-instance socket is another user's; starting anyway");
        return Role::First;
    case Asked::NotReached:
    case Asked::Closed: break;
    }
    return Role::Unreachable;
}

bool InstanceChannelSocket::Listen() {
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
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceChannelSocket::Accept);
    return true;
}

// Until it works: a later start must always find this one.
void InstanceChannelSocket::ListenAgain() {
    if (listenFd_ >= 0 || Listen()) return;
    LogWarning(LogArea::App, "the single-instance socket cannot be had again; trying on");
    QTimer::singleShot(1000, this, &InstanceChannelSocket::ListenAgain);
}

void InstanceChannelSocket::CloseListener() {
    if (listenFd_ < 0) return;
    delete notifier_;
    notifier_ = nullptr;
    close(listenFd_);
    listenFd_ = -1;
    // The file this one bound; a later start would otherwise find it in the way.
    (void)unlink(QFile::encodeName(base_).constData());
}

void InstanceChannelSocket::Accept() {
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

void InstanceChannelSocket::Serve(int fd) {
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
    // A go that came just before the close is still carried out; the socket drops it after this.
    connect(client, &QLocalSocket::aboutToClose, client, take);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    take();
}

InstanceChannelSocket::Asked InstanceChannelSocket::Ask(QDeadlineTimer deadline) {
    const QByteArray path = QFile::encodeName(base_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return Asked::NotReached;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    do {
        // Not blocking: a full backlog says so at once instead of holding this start.
        const UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (fd.Valid() && ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // What answers there is no instance of ours unless it runs as this user.
            if (!PeerIsThisUser(fd.Get())) return Asked::Stranger;
            // Closed before it took anything (still starting, or ending): ask again.
            if (const Asked asked = Converse(fd.Get(), deadline); asked != Asked::Closed) return asked;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return Asked::NotReached;
}

InstanceChannelSocket::Asked InstanceChannelSocket::Converse(int fd, QDeadlineTimer deadline) {
    // A failed send still reads on: a refusal sent before the request was read waits here.
    const bool sent = SendAll(fd, request_, deadline);
    if (!hear_) return sent ? Asked::Answered : Asked::Closed;
    bool confirmed = false;
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        char buffer[4096];
        const ssize_t got = ready > 0 ? recv(fd, buffer, sizeof buffer, 0) : 0;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Time is up, or the instance closed: until the go, nothing was carried out.
        if (got <= 0) return confirmed ? Asked::Unanswered : ready > 0 ? Asked::Closed : Asked::NotReached;
        switch (hear_(QByteArrayView(buffer, got))) {
        case Heard::Answered: return Asked::Answered;
        case Heard::Taken:
            if (confirmed) break;
            // The go is the one point after which the request may happen: it is sent only
            // now that the instance has taken it, and the answer may then take longer.
            if (!SendAll(fd, go_, deadline)) return Asked::NotReached;
            confirmed = true;
            deadline = QDeadlineTimer(limits_.answerWait);
            break;
        case Heard::Nothing: break;
        }
    }
}

}  // namespace zrv
