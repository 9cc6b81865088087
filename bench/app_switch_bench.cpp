// An application profile's switch: from the moment the window in front has stayed long enough
// (the designed 250 ms settle is left out) to the first feature report of the new profile at
// the simulated mouse, the rule's profile and the user's in turn. Median and p99 as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/program_controller.h"
#include "config/app_rules.h"
#include "config/settings.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/null_desktop.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The desktop of the benchmark: a settle timer is kept until the benchmark lets it run.
class BenchDesktop final : public test::NullDesktop {
public:
    void PostToWindowThreadAfter(std::chrono::milliseconds, std::function<void()> fn) override { pending = std::move(fn); }
    std::function<void()> pending;
};

void BM_AppProfileSwitch(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "zrv_app_switch_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* file : {"Macro_CN.dat", "Macro_EN.dat", "constMacro.dat"})
        fs::copy_file(fs::path(ZRV_SOURCE_DIR) / "data" / file, dir / file);
    fs::copy(fs::path(ZRV_SOURCE_DIR) / "data" / "skins", dir / "skins", fs::copy_options::recursive);
    fs::copy_file(fs::path(ZRV_SOURCE_DIR) / "data" / "config.ini", dir / "config.ini");
    if (!WriteAppRules((dir / "app-profiles.ini").string(), {{{"steam_app_1172470", 3}}, false})) state.SkipWithError("rules");

    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    std::optional<Clock::time_point> firstReport;
    hid.SetObserver([&](const std::string&) {
        if (!firstReport) firstReport = Clock::now();
    });
    RecordingSystemSettings os{[](const std::string&) {}};
    BenchDesktop desktop;
    SteadyClock clock;
    MemoryAutostart autostart;
    ProgramPaths paths = PathsOf(dir.string());
    ProgramController controller(paths, hid, os, desktop.AsDesktop(), clock, autostart);
    if (!controller.Start()) state.SkipWithError("start-up failed");

    const ActiveProgram game{"", "steam_app_1172470", "steam_app_1172470", "", false};
    const ActiveProgram editor{"gedit", "gedit", "Gedit", "", false};
    std::vector<double> micros;
    bool toGame = true;
    for (auto _ : state) {
        controller.OnActiveProgram(toGame ? game : editor);
        toGame = !toGame;
        firstReport.reset();
        const Clock::time_point settled = Clock::now();
        std::exchange(desktop.pending, nullptr)();
        if (!firstReport) state.SkipWithError("nothing reached the mouse");
        micros.push_back(std::chrono::duration<double, std::micro>(*firstReport - settled).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_AppProfileSwitch)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zrv
