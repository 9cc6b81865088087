// Macro timing with the system's real clock: a macro whose pauses ask for 1, 5, 10, 15, 20
// and 50 ms (played as at least 15) is played by the button-action thread to a recording
// mouse, and each gap between consecutive reports is compared with its pause. A plain
// program, so that it builds for Windows too, where there is no Google Benchmark.
//
//   macro_gaps [--clock steady|win32|win32-fallback] [--rounds N]
//
// steady is ports/clock.h's SteadyClock (the only one on Linux); win32 is the Windows clock
// on the system's high-resolution timer, win32-fallback the same without it (1 ms period).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/device_threads.h"
#include "device/discovery.h"
#include "macro/macro_table.h"
#include "sim/recording_hid.h"
#include "tests/support/null_desktop.h"
#ifdef _WIN32
#include "adapters/win32/win32_clock.h"
#endif

namespace zrv {
namespace {

using namespace std::chrono_literals;

constexpr int kDelays[] = {1, 5, 10, 15, 20, 50};
constexpr int kEvents = 240;  // a macro holds at most 255

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Errors {
    std::vector<double> absolute;
    double sum = 0;

    void Add(double error) {
        absolute.push_back(std::abs(error));
        sum += std::abs(error);
    }
    void Print(const std::string& label) {
        std::sort(absolute.begin(), absolute.end());
        const size_t n = absolute.size();
        const size_t p99 = static_cast<size_t>(std::ceil(static_cast<double>(n) * 0.99)) - 1;
        const auto over1 = std::count_if(absolute.begin(), absolute.end(), [](double e) { return e > 1.0; });
        std::printf("%-10s %6zu %10.3f %10.3f %10.3f %8ld\n", label.c_str(), n, sum / static_cast<double>(n), absolute[p99],
                    absolute.back(), static_cast<long>(over1));
    }
};

std::unique_ptr<Clock> MakeClock(const std::string& name) {
    if (name == "steady") return std::make_unique<SteadyClock>();
#ifdef _WIN32
    if (name == "win32") return std::make_unique<Win32Clock>();
    if (name == "win32-fallback") {
        Win32ClockApi api;
        api.createWaitableTimerExW = [](LPSECURITY_ATTRIBUTES attributes, LPCWSTR timerName, DWORD flags,
                                        DWORD access) -> HANDLE {
            if (flags & 0x2) return nullptr;  // as a system without high-resolution timers
            return CreateWaitableTimerExW(attributes, timerName, flags, access);
        };
        return std::make_unique<Win32Clock>(api);
    }
#endif
    return nullptr;
}

int Run(int argc, char** argv) {
#ifdef _WIN32
    std::string clockName = "win32";
#else
    std::string clockName = "steady";
#endif
    int rounds = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--clock") == 0) clockName = argv[i + 1];
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::unique_ptr<Clock> clock = MakeClock(clockName);
    if (!clock) {
        std::fprintf(stderr, "no clock %s here\n", clockName.c_str());
        return 2;
    }
    std::string clockLabel = clockName;
#ifdef _WIN32
    if (const auto* win32 = dynamic_cast<const Win32Clock*>(clock.get()))
        clockLabel += win32->HighResolution() ? " (high-resolution timer)" : " (1 ms period)";
#endif

    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    DeviceLink link;
    Discover(link, hid);
    AppliedState applied;
    LiveProfile profile;
    ProfileSettings settings = FactoryProfile;
    settings.K[0] = 41;  // UI button 0 plays macro 0 (event code 0xF1)
    profile.Set(settings);
    HandOver handOver;
    test::NullDesktop desktop;
    std::atomic<int32_t> curConfig{1};
    const std::string configPath = (std::filesystem::temp_directory_path() / "zrv_macro_gaps.ini").string();

    // Keys down and up in turn; each event sends one report.
    MacroTable macros;
    Macro& macro = macros.slot[0];
    macro.eventCount = kEvents;
    for (int e = 0; e < kEvents; ++e) {
        const auto delay = static_cast<uint16_t>(kDelays[e % std::size(kDelays)]);
        SetEvent(macro, e, {static_cast<uint8_t>(4 + (e / 2) % 26), static_cast<uint8_t>(e % 2 + 1), delay});
    }

    std::map<int, Errors> byDelay;
    Errors all;
    double wholeError = 0;
    {
        DeviceThreads threads(
            DeviceThreadContext{link, applied, profile, handOver, *clock, desktop, desktop, configPath, curConfig, &macros});
        for (int round = 0; round < rounds; ++round) {
            const size_t before = hid.Reports().size();
            hid.PushInput({0x06, 0xF1, 0x01});
            // The events, then the two release reports.
            if (!hid.WaitForReports(before + kEvents + 2, 60s)) {
                std::fprintf(stderr, "the macro did not finish\n");
                return 1;
            }
            const auto reports = hid.Reports();
            double sumOfPauses = 0;
            for (int e = 0; e + 1 < kEvents; ++e) {
                const int delay = kDelays[e % std::size(kDelays)];
                const double pause = std::max(delay, 15);
                const double gap = Ms(reports[before + e + 1].time - reports[before + e].time);
                byDelay[delay].Add(gap - pause);
                all.Add(gap - pause);
                sumOfPauses += pause;
            }
            // The last pause ends where the release's first 10 ms wait begins.
            sumOfPauses += std::max(kDelays[(kEvents - 1) % std::size(kDelays)], 15) + 10;
            wholeError += Ms(reports[before + kEvents].time - reports[before].time) - sumOfPauses;
            while (handOver.actionPending) std::this_thread::sleep_for(1ms);
        }
    }
    std::filesystem::remove(configPath);

    std::printf("clock: %s, %d rounds of %d events\n", clockLabel.c_str(), rounds, kEvents);
    std::printf("%-10s %6s %10s %10s %10s %8s\n", "delay", "gaps", "mean_ms", "p99_ms", "max_ms", "over_1ms");
    for (auto& [delay, errors] : byDelay) errors.Print(std::to_string(delay) + " ms");
    all.Print("all");
    std::printf("whole macro, mean error per round: %.3f ms\n", wholeError / rounds);
    return 0;
}

}  // namespace
}  // namespace zrv

int main(int argc, char** argv) { return zrv::Run(argc, argv); }
