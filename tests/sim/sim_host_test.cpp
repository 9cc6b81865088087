#include "sim/sim_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/recording_desktop.h"

namespace zrv {
namespace {

// The Qt desktop's part: a capture that is granted or refused, and its own keys.
class CapturingDesktop : public test::RecordingDesktop {
public:
    bool Start(std::function<void(CapturedKey)> sink) override {
        sink_ = std::move(sink);
        return grants;
    }
    void Stop() override { sink_ = nullptr; }
    void Type(CapturedKey key) {
        if (sink_) sink_(key);
    }

    bool grants = false;

private:
    std::function<void(CapturedKey)> sink_;
};

std::string Text(CapturedKey key) { return std::to_string(key.virtualKey) + (key.down ? " down" : " up"); }

TEST(PrintingHostKeys, ScriptedKeysReachOnlyARunningCapture) {
    for (const bool grants : {false, true}) {
        SCOPED_TRACE(grants ? "grab granted" : "grab refused");
        std::FILE* sink = std::fopen("/dev/null", "w");
        ASSERT_NE(sink, nullptr);
        SimOutput out(sink);
        CapturingDesktop inner;
        inner.grants = grants;
        PrintingHost host(inner, out, false);
        std::vector<std::string> seen;

        host.InjectKey({65, true});
        EXPECT_EQ(host.Start([&](CapturedKey key) { seen.push_back(Text(key)); }), grants);
        host.InjectKey({161, true});
        inner.Type({66, true});
        host.InjectKey({161, false});
        host.Stop();
        host.InjectKey({65, false});
        inner.Type({66, false});

        EXPECT_EQ(seen, (std::vector<std::string>{"161 down", "66 down", "161 up"}));
        std::fclose(sink);
    }
}

TEST(PrintingHostKeys, ASinkThatStopsTheCaptureEndsIt) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    SimOutput out(sink);
    CapturingDesktop inner;
    PrintingHost host(inner, out, false);
    int calls = 0;
    host.Start([&](CapturedKey) {
        ++calls;
        host.Stop();
    });
    host.InjectKey({65, true});
    host.InjectKey({65, false});
    EXPECT_EQ(calls, 1);
    std::fclose(sink);
}

}  // namespace
}  // namespace zrv
