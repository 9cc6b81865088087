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

class QSocketNotifier;

namespace zrv {

inline constexpr const char* kInstanceName = "CZRV_VantixApp";

// How much the first instance gives its clients, and how long a later start waits.
struct SingleInstanceLimits {
    int clients = 16;                         // connections served at once
    std::chrono::milliseconds silence{5000};  // a client's time to its next request
    std::chrono::milliseconds answerWait{std::chrono::minutes(2)};
    std::chrono::milliseconds reach{3000};  // a later start's tries while the lock is held
};

class QSingleInstance : public QObject {
    Q_OBJECT
public:
    // What a client's bytes lead to: bytes to send back, and whether to end the connection.
    struct Reply {
        QByteArray bytes;
        bool close = false;
    };
    using Conversation = std::function<Reply(QByteArrayView received)>;

    explicit QSingleInstance(const QString& name = QString::fromLatin1(kInstanceName), QObject* parent = nullptr,
                             SingleInstanceLimits limits = {});
    ~QSingleInstance() override;

    enum class Role {
        First,        // this one runs, and listens for later starts
        HandedOver,   // a running instance took the request
        Unreachable,  // the lock says one runs, but it cannot be reached
    };
    Role Start();

    // $XDG_RUNTIME_DIR/<name>, or <temp>/zrv-<uid>/<name>-<uid> (the folder made 0700)
    // without a runtime folder; empty when neither folder is this user's alone.
    static QString BasePath(const QString& name);

    // What a later start sends, and what takes the bytes that come back until it returns
    // true (has its answer). Without one nothing is awaited.
    void SetRequest(const QByteArray& bytes, std::function<bool(QByteArrayView)> answered = {});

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
    enum class Asked { NotReached, Stranger, Done };
    Asked Ask(QDeadlineTimer deadline);

    QString base_;
    SingleInstanceLimits limits_;
    QByteArray request_ = QByteArrayLiteral("show\n");
    std::function<bool(QByteArrayView)> answered_;
    std::function<Conversation()> makeConversation_;
    QByteArray refusal_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int clients_ = 0;
};

}  // namespace zrv
