// The program's log: what went wrong that the user need not act on. Off by default;
// the Qt adapter maps each area to a logging category (QT_LOGGING_RULES turns them on).
#pragma once

#include <string_view>

namespace zrv {

enum class LogArea { Config, Macro, Skin, Device, App };
enum class LogLevel { Debug, Warning };

// Thread-safe. A sink installed with SetLogSink receives every line; without one, lines
// are dropped.
using LogSink = void (*)(LogArea area, LogLevel level, std::string_view message);
void SetLogSink(LogSink sink);

void Log(LogArea area, LogLevel level, std::string_view message);
inline void LogWarning(LogArea area, std::string_view message) { Log(area, LogLevel::Warning, message); }
inline void LogDebug(LogArea area, std::string_view message) { Log(area, LogLevel::Debug, message); }

}  // namespace zrv
