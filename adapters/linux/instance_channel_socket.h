// One running instance per user: a lock file held for the process's life, and a local
// socket over which a later start hands its request to the first and takes the answer.
// Both live in a folder only this user can write, and the socket's peer must be this user.
// This class only moves bytes; what they mean is the caller's.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "core/product.h"
#include "ports/instance_channel.h"

class QSocketNotifier;

namespace zrv {

class InstanceChannelSocket : public QObject {
    Q_OBJECT
public:
    // What a client's bytes lead to: bytes to send back, and whether to end the connection.
    struct Reply {
        QByteArray bytes;
        bool close = false;
    };
    using Conversation = std::function<Reply(QByteArrayView received)>;

    explicit InstanceChannelSocket(const QString& name = QString::fromLatin1(kInstanceName), QObject* parent = nullptr,
                                   SingleInstanceLimits limits = {});
    ~InstanceChannelSocket() override;

    using Role = InstanceRole;
    Role Start();

    // Where the lock ("<base>.lock") and the socket ("<base>") go: $XDG_RUNTIME_DIR/<name>;
    // without a runtime folder <temp>/zrv-<uid>/<name>-<uid>, or, while another user holds
    // that folder, <cache>/zrv/<name>-<host> (the folders made 0700). Empty when no folder
    // is this user's alone.
    static QString BasePath(const QString& name);

    using Heard = InstanceHeard;
    // What a later start sends, what judges the bytes that come back, and what it sends to
    // have a taken request carried out. Without `hear` nothing is awaited.
    void SetRequest(const QByteArray& bytes, std::function<Heard(QByteArrayView)> hear = {}, const QByteArray& go = {});

    // Each new client gets a conversation of its own; without a maker clients are turned
    // away, and setting none ends the clients there are. A client over the bound gets
    // refusal and is closed.
    void SetConversations(std::function<Conversation()> make, const QByteArray& refusal = {});

    int ClientCount() const { return clients_; }

private:
    void Accept();
    void Serve(int fd);
    bool Listen();
    void ListenAgain();
    void CloseListener();
    Role AskRunning();
    enum class Asked { NotReached, Closed, Stranger, Answered, Unanswered };
    Asked Ask(QDeadlineTimer deadline);
    Asked Converse(int fd, QDeadlineTimer deadline);

    QString name_;
    QString base_;
    SingleInstanceLimits limits_;
    QByteArray request_ = QByteArrayLiteral("show\n");
    std::function<Heard(QByteArrayView)> hear_;
    QByteArray go_;
    std::function<Conversation()> makeConversation_;
    QByteArray refusal_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int clients_ = 0;
};

}  // namespace zrv
