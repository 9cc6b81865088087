/*
 * Keeps one process-wide log sink in an atomic pointer, so SetLogSink and Log may run on different
 * threads.
 */
#include "ports/log.h"

#include <atomic>

namespace zrv {
namespace {
std::atomic<LogSink> g_sink{nullptr};
}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink, std::memory_order_release); }

void Log(LogArea area, LogLevel level, std::string_view message) {
    if (const LogSink sink = g_sink.load(std::memory_order_acquire)) sink(area, level, message);
}

}  // namespace zrv
