// Desktop notices through the freedesktop notification service on the session bus. Calls
// are asynchronous: a missing or slow service never holds up the window thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

#include "ports/notices.h"

namespace zrv {

class QtNotices : public QObject, public Notices {
    Q_OBJECT
public:
    // How long a notice stays, as the service counts it.
    static constexpr int kExpireMs = 2000;

    explicit QtNotices(QObject* parent = nullptr);
    // Replaces the notice shown before. While the service has not answered the previous
    // call (and so given the id to replace), only the newest notice waits for that answer.
    void ShowNotice(const Notice& notice) override;
    // A desktop shows nothing of it.
    void ProfileInEffect(int /*profile*/, const std::string& /*program*/) override {}

private:
    void Send(const Notice& notice);

    uint32_t shownId_ = 0;  // the service's id of the last notice; 0: none
    bool waitingForAnswer_ = false;
    std::optional<Notice> next_;
};

}  // namespace zrv
