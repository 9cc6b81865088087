// The program's log on Qt's logging categories, one per area: zrv.config, zrv.macro,
// zrv.skin, zrv.device, zrv.app. All are off by default; QT_LOGGING_RULES="zrv.*=true"
// (or a rule per category and level) turns them on.
#pragma once

#include <QLoggingCategory>
#include <string_view>

#include "ports/log.h"

namespace zrv {

const QLoggingCategory& LogCategory(LogArea area);

// The sink for SetLogSink: each line goes to its area's category at its level.
void QtLogSink(LogArea area, LogLevel level, std::string_view message);

}  // namespace zrv
