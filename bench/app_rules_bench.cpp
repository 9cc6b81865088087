// Many application profiles: reading the rules file (each start and each change reads it),
// listing it (--app-profiles) and one more rule added through the running window, whose
// window thread waits for the read, the change and the write.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/program_controller.h"
#include "config/app_rules.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/null_desktop.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

AppRules ManyRules(int count) {
    AppRules rules;
    for (int i = 0; i < count; ++i) rules.rules.push_back({"steam_app_" + std::to_string(1000000 + i), 1 + i % 5});
    return rules;
}

// A folder of its own with the shipped data and `count` rules; gone with the benchmark.
class RulesFolder {
public:
    explicit RulesFolder(int count) : dir_(fs::temp_directory_path() / ("zrv_app_rules_bench_" + std::to_string(count))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* file : {"Macro_CN.dat", "Macro_EN.dat", "constMacro.dat", "config.ini"})
            fs::copy_file(fs::path(ZRV_SOURCE_DIR) / "data" / file, dir_ / file);
        fs::copy(fs::path(ZRV_SOURCE_DIR) / "data" / "skins", dir_ / "skins", fs::copy_options::recursive);
        written_ = WriteAppRules(RulesPath(), ManyRules(count)).ok();
    }
    ~RulesFolder() { fs::remove_all(dir_); }
    RulesFolder(const RulesFolder&) = delete;
    RulesFolder& operator=(const RulesFolder&) = delete;

    bool Written() const { return written_; }
    std::string Dir() const { return dir_.string(); }
    std::string RulesPath() const { return (dir_ / "app-profiles.ini").string(); }

private:
    fs::path dir_;
    bool written_ = false;
};

void BM_ReadAppRules(benchmark::State& state) {
    const RulesFolder folder(static_cast<int>(state.range(0)));
    if (!folder.Written()) state.SkipWithError("rules");
    for (auto _ : state) {
        Expected<AppRules> rules = ReadAppRules(folder.RulesPath());
        if (!rules || rules->rules.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("not read");
        benchmark::DoNotOptimize(rules);
    }
}

void BM_ListAppRules(benchmark::State& state) {
    const RulesFolder folder(static_cast<int>(state.range(0)));
    if (!folder.Written()) state.SkipWithError("rules");
    for (auto _ : state) {
        const Expected<AppRules> rules = ReadAppRules(folder.RulesPath());
        if (!rules) state.SkipWithError("not read");
        std::string listing = AppRulesListing(*rules);
        benchmark::DoNotOptimize(listing);
    }
}

// Each iteration adds a new rule and takes it away again, so the file keeps its size.
void BM_AddAppRuleInTheWindow(benchmark::State& state) {
    const RulesFolder folder(static_cast<int>(state.range(0)));
    if (!folder.Written()) state.SkipWithError("rules");
    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    RecordingSystemSettings os{[](const std::string&) {}};
    test::NullDesktop desktop;
    SteadyClock clock;
    MemoryAutostart autostart;
    ProgramController controller(PathsOf(folder.Dir()), hid, os, desktop.AsDesktop(), clock, autostart);
    if (!controller.Start()) state.SkipWithError("start-up failed");
    CommandLine add{CommandLine::Action::AppProfile, 3, "", "cs2"};
    CommandLine remove = add;
    remove.profile = 0;
    for (auto _ : state) {
        if (!controller.RunCommand(add)) state.SkipWithError("not added");
        state.PauseTiming();
        if (!controller.RunCommand(remove)) state.SkipWithError("not removed");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ReadAppRules)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAppRules)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAppRuleInTheWindow)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrv
