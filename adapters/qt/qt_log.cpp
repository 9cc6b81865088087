#include "adapters/qt/qt_log.h"

#include <QString>

namespace zrv {
namespace {

// Only critical messages pass by default, and the log has none: the categories stay silent
// until a rule enables them.
Q_LOGGING_CATEGORY(ConfigLog, "zrv.config", QtCriticalMsg)
Q_LOGGING_CATEGORY(MacroLog, "zrv.macro", QtCriticalMsg)
Q_LOGGING_CATEGORY(SkinLog, "zrv.skin", QtCriticalMsg)
Q_LOGGING_CATEGORY(DeviceLog, "zrv.device", QtCriticalMsg)
Q_LOGGING_CATEGORY(AppLog, "zrv.app", QtCriticalMsg)

}  // namespace

const QLoggingCategory& LogCategory(LogArea area) {
    switch (area) {
    case LogArea::Config: return ConfigLog();
    case LogArea::Macro: return MacroLog();
    case LogArea::Skin: return SkinLog();
    case LogArea::Device: return DeviceLog();
    case LogArea::App: break;
    }
    return AppLog();
}

void QtLogSink(LogArea area, LogLevel level, std::string_view message) {
    const QLoggingCategory& category = LogCategory(area);
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    // The macros test the category first: a disabled one costs no formatting.
    if (level == LogLevel::Warning) qCWarning(category).noquote() << text;
    else qCDebug(category).noquote() << text;
}

}  // namespace zrv
