// One running instance per user: a lock file held for the process's life, and a local
// socket over which a later instance asks the first to show its window. Both live in a
// folder only this user can write, and the socket's peer must be this user.
#pragma once

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace zrv {

inline constexpr const char* kInstanceName = "CZRV_VantixApp";

class QSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit QSingleInstance(const QString& name = QString::fromLatin1(kInstanceName), QObject* parent = nullptr);
    ~QSingleInstance() override;

    // True for the first instance, which then listens for show requests. A later
    // instance asks the first to show itself and gets false.
    bool Start();

    // $XDG_RUNTIME_DIR/<name>, or <temp>/zrv-<uid>/<name>-<uid> (the folder made 0700)
    // without a runtime folder; empty when neither folder is this user's alone.
    static QString BasePath(const QString& name);

    // What a later instance sends in place of a show request: one line, no newline.
    void SetRequest(const QByteArray& line) { request_ = line + '\n'; }

Q_SIGNALS:
    void showRequested();
    // Any other line a later instance sent.
    void requestReceived(const QByteArray& line);

private:
    void Accept();
    bool Listen();
    // Asks a running instance to show its window; true when one answered.
    bool AskToShow(QDeadlineTimer deadline);

    QString base_;
    QByteArray request_ = QByteArrayLiteral("show\n");
    int lockFd_ = -1;
    QLocalServer server_;
};

}  // namespace zrv
