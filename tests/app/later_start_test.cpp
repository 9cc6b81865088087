/*
 * Tests how a later start of the program turns what the already running instance answered into an
 * exit status and printed text, and that only the first start goes on running. A status of 0 sends
 * the text to output with exactly one trailing newline. Any other status sends it to the error
 * text behind the "zrv: " prefix. An unreadable answer ends with status 1 and a fixed message.
 */
#include "app/later_start.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(LaterStartTest, TheAnswerGoesToOutputOrErrorByItsStatusWithOneNewline) {
    struct Case {
        const char* what;
        std::optional<ChannelAnswer> answer;
        LaterStartEnd end;
    };
    const Case cases[] = {
        {"done, nothing to say", ChannelAnswer{0, ""}, {0, "", ""}},
        {"done, a table", ChannelAnswer{0, "1: 800\n2: 1600"}, {0, "1: 800\n2: 1600\n", ""}},
        {"done, its own newline", ChannelAnswer{0, "ok\n"}, {0, "ok\n", ""}},
        {"failed", ChannelAnswer{1, "cannot read p.ini"}, {1, "", "zrv: cannot read p.ini\n"}},
        {"wrong command", ChannelAnswer{2, "unknown request: x"}, {2, "", "zrv: unknown request: x\n"}},
        {"unreadable", std::nullopt, {1, "", "zrv: the running program answered with nothing this version can read\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EndOfAnswer(c.answer, "zrv"), c.end);
        // A HandedOver start must end exactly as EndOfAnswer does for the same answer, so both are
        // checked against one expected value.
        EXPECT_EQ(EndOfLaterStart(InstanceRole::HandedOver, c.answer, "zrv"), c.end);
    }
}

TEST(LaterStartTest, OnlyTheFirstStartGoesOnAndEveryOtherFailureEndsWithOne) {
    EXPECT_EQ(EndOfLaterStart(InstanceRole::First, std::nullopt, "zrv"), std::nullopt);
    for (const InstanceRole role : {InstanceRole::Unreachable, InstanceRole::Unanswered, InstanceRole::NoSafePlace}) {
        const auto end = EndOfLaterStart(role, std::nullopt, "zrv");
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 1);
        EXPECT_TRUE(end->out.empty());
        // Unreachable and Unanswered both blame the running program, while NoSafePlace gets a
        // message with a different start.
        EXPECT_EQ(end->err.rfind("zrv: the running program", 0) == 0, role != InstanceRole::NoSafePlace) << end->err;
    }
}

}  // namespace
}  // namespace zrv
