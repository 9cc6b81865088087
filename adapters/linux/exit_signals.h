// SIGTERM, SIGHUP and SIGINT (a logout, kill, Ctrl+C) end the program through its own exit
// sequence: the handler only writes a byte to a pipe, which the window thread's event loop
// watches.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace zrv {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    // onSignal runs on the window thread, once per signal caught; one object per process.
    explicit ExitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    // The signals' default actions come back.
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    bool Catching() const { return notifier_ != nullptr; }

private:
    void Drain();

    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zrv
