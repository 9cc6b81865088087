#include "adapters/sway/sway_active_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace zrv {
namespace {

using namespace i3ipc;

TEST(SwayIpcTest, FramesAreTakenWholeAndAStrangerIsBroken) {
    std::string buffer = Message(kWindowEvent, R"({"change":"focus"})") + Message(kGetTree, "{}");
    const std::string whole = buffer;
    // Byte by byte, each frame comes out once it is complete.
    std::string fed;
    int frames = 0;
    for (char c : whole) {
        fed.push_back(c);
        for (Taken t = TakeFrame(fed); t.frame; t = TakeFrame(fed)) {
            ++frames;
            EXPECT_EQ(t.frame->type, frames == 1 ? kWindowEvent : kGetTree);
            EXPECT_EQ(t.frame->payload, frames == 1 ? R"({"change":"focus"})" : "{}");
        }
    }
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(fed.empty());

    for (std::string broken : {std::string("i3-ipX"), std::string("HTTP/1.1 200 OK\r\n"),
                               Message(kWindowEvent, "").replace(6, 4, std::string("\xff\xff\xff\x7f", 4))}) {
        EXPECT_TRUE(TakeFrame(broken).broken);
    }
    std::string start = "i3-";
    EXPECT_FALSE(TakeFrame(start).broken);
    EXPECT_FALSE(TakeFrame(start).frame);
}

TEST(SwayIpcTest, AFocusEventNamesTheProgramInEachForm) {
    const int own = getpid();
    struct Case {
        const char* name;
        std::string json;
        std::optional<ActiveProgram> expected;
    };
    const Case cases[] = {
        {"a Wayland window", R"({"change":"focus","container":{"app_id":"org.mozilla.firefox","pid":0}})",
         ActiveProgram{"", "", "", "org.mozilla.firefox", false}},
        {"an XWayland window",
         R"({"change":"focus","container":{"app_id":null,"window_properties":{"class":"Steam","instance":"steamwebhelper"}}})",
         ActiveProgram{"", "steamwebhelper", "Steam", "", false}},
        {"our own window", R"({"change":"focus","container":{"app_id":"x","pid":)" + std::to_string(own) + "}}",
         ActiveProgram{"zrv_adapters_sway_tests", "", "", "x", true}},
        {"a title change", R"({"change":"title","container":{"app_id":"cs2"}})", std::nullopt},
        {"no container", R"({"change":"focus"})", std::nullopt},
        {"not JSON", "focus", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FocusedProgramOfEvent(c.json, own), c.expected);
    }
}

TEST(SwayIpcTest, TheTreeTellsTheFocusedWindowOrAnEmptyWorkspace) {
    const std::string window = R"({"type":"root","focused":false,"nodes":[{"type":"output","nodes":[
        {"type":"workspace","focused":false,"nodes":[{"type":"con","app_id":"a","focused":false}],
         "floating_nodes":[{"type":"floating_con","app_id":"org.gnome.Calculator","focused":true}]}]}]})";
    EXPECT_EQ(FocusedProgramOfTree(window, getpid()), (ActiveProgram{"", "", "", "org.gnome.Calculator", false}));
    const std::string workspace = R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","focused":true}]}]})";
    EXPECT_EQ(FocusedProgramOfTree(workspace, getpid()), ActiveProgram{});
    EXPECT_EQ(FocusedProgramOfTree(R"({"type":"root","nodes":[]})", getpid()), std::nullopt);
}

TEST(SwayIpcTest, WithoutACompositorItSaysSo) {
    SwayActiveWindow none("/nonexistent/sway-ipc.sock");
    EXPECT_FALSE(none.Start([](const ActiveProgram&) {}));
    SwayActiveWindow empty("");
    EXPECT_FALSE(empty.Start([](const ActiveProgram&) {}));
}

}  // namespace
}  // namespace zrv
