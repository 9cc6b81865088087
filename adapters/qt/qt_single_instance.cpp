#include "adapters/qt/qt_single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include "ports/log.h"

namespace zrv {
namespace {

constexpr char kShowRequest[] = "show\n";

// Owned by this user, a folder (not a link to one), and writable by no one else: nobody
// else can put a lock or a socket there first.
bool OnlyThisUserWrites(const QString& folder) {
    struct stat st {};
    if (lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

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

QSingleInstance::QSingleInstance(const QString& name, QObject* parent) : QObject(parent), base_(BasePath(name)) {
    connect(&server_, &QLocalServer::newConnection, this, &QSingleInstance::Accept);
}

QSingleInstance::~QSingleInstance() {
    server_.close();
    if (lockFd_ >= 0) close(lockFd_);
}

bool QSingleInstance::Start() {
    if (base_.isEmpty()) {
        LogWarning(LogArea::App, "no folder of this user's own for the single-instance lock; starting without it");
        return true;
    }
    const QByteArray lockPath = QFile::encodeName(base_ + QStringLiteral(".lock"));
    lockFd_ = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        // No lock file: still run, unless a first instance answers.
        if (AskToShow(QDeadlineTimer(500))) return false;
        if (!Listen()) LogWarning(LogArea::App, "neither the single-instance lock nor its socket can be had; starting anyway");
        return true;
    }
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        // The lock proves any socket file left behind belongs to an instance that is gone.
        QLocalServer::removeServer(base_);
        if (!Listen())
            LogWarning(LogArea::App, "the single-instance socket cannot be had; a second start will not show this one");
        return true;
    }
    close(lockFd_);
    lockFd_ = -1;
    // The first instance may hold the lock but not listen yet: try for a while.
    if (AskToShow(QDeadlineTimer(3000))) return false;
    LogWarning(LogArea::App, "the single-instance lock is held but no instance of this user answers; starting anyway");
    return true;
}

bool QSingleInstance::Listen() {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(base_);
}

bool QSingleInstance::AskToShow(QDeadlineTimer deadline) {
    do {
        QLocalSocket socket;
        socket.connectToServer(base_);
        if (socket.waitForConnected(500)) {
            // What answers there is no instance of ours unless it runs as this user.
            if (!PeerIsThisUser(socket.socketDescriptor())) return false;
            socket.write(request_);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void QSingleInstance::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto check = [this, socket] {
            if (!socket->canReadLine()) return;
            const QByteArray line = socket->readLine();
            if (line == kShowRequest) Q_EMIT showRequested();
            else Q_EMIT requestReceived(line.chopped(1));
        };
        connect(socket, &QLocalSocket::readyRead, this, check);
        check();
    }
}

}  // namespace zrv
