/*
 * Tests the line protocol between a caller and a running instance. Framing escapes newlines and
 * backslashes so every message is one line. The reader cuts a byte stream into whole lines under a
 * length bound. The conversation answers each request with taken and runs it only on the following
 * go, and the caller reads taken and the first answer. A request may carry an activation token
 * after a NUL in its line, and an answer is a status digit 0 to 2, a space, and text.
 */
#include "app/channel_conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/channel_caller.h"
#include "app/channel_frames.h"
#include "app/channel_reader.h"

namespace zrv {
namespace {

using LineKind = ChannelLine::Kind;

TEST(ChannelFramesTest, NewlinesAndBackslashesStayInsideTheirLine) {
    struct Case {
        std::string text;
        std::string framed;
    };
    // Only newline and backslash are escaped, as \n and \\; NUL, CR and 0xff pass through, and the
    // one newline ends the frame.
    const Case cases[] = {
        {"profile 3", "profile 3\n"},
        {"", "\n"},
        {"export /a\nb.ini", "export /a\\nb.ini\n"},
        {"import C:\\n", "import C:\\\\n\n"},
        {std::string("a\0b\r\xff", 5), std::string("a\0b\r\xff\n", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framed);
        EXPECT_EQ(FrameRequest(c.text), c.framed);
        // Dropping the final newline and unescaping gives back the text, so framing round-trips.
        EXPECT_EQ(UnescapeLine(std::string_view(c.framed).substr(0, c.framed.size() - 1)), c.text);
    }
    EXPECT_EQ(FrameAnswer({1, "cannot write /x:\nfull"}), "1 cannot write /x:\\nfull\n");
    EXPECT_EQ(ParseAnswer("0 "), (ChannelAnswer{0, ""}));
    EXPECT_EQ(ParseAnswer("2 unknown request: x"), (ChannelAnswer{2, "unknown request: x"}));
    // An answer needs a digit 0 to 2 and then a space; the text may be empty, as in "0 ".
    for (const char* bad : {"", "0", "3 x", "-1 x", "1x", "x 1"}) EXPECT_FALSE(ParseAnswer(bad)) << bad;
    // A lone trailing backslash, or any escape other than \n and \\, is refused.
    for (const char* bad : {"\\", "a\\", "\\t", "\\x41"}) EXPECT_FALSE(UnescapeLine(bad)) << bad;
}

// The token rides in the request's own line, escaped with it; a line of an earlier version
// (no token) reads as all command, and whatever follows the first NUL is the token.
TEST(ChannelFramesTest, ARequestCarriesItsActivationTokenInItsLine) {
    using namespace std::string_literals;
    struct Case {
        ChannelRequest request;
        std::string framed;
    };
    // The token follows one NUL and is escaped in the same pass, so its newline or backslash
    // cannot end the line early.
    const Case cases[] = {
        {{"show", ""}, "show\n"},
        {{"show", "wl-token 1"}, "show\0wl-token 1\n"s},
        {{"import /a\nb", "id\\2\n"}, "import /a\\nb\0id\\\\2\\n\n"s},
        {{"", "t"}, "\0t\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.command + " / " + c.request.activationToken);
        const std::string framed = FrameRequest(c.request);
        EXPECT_EQ(framed, c.framed);
        ASSERT_EQ(std::count(framed.begin(), framed.end(), '\n'), 1);
        const auto text = UnescapeLine(std::string_view(framed).substr(0, framed.size() - 1));
        ASSERT_TRUE(text);
        EXPECT_EQ(ParseRequest(*text), c.request);
    }
    EXPECT_EQ(ParseRequest("profile 3"), (ChannelRequest{"profile 3", ""}));
    // Only the first NUL splits; later NULs belong to the token.
    EXPECT_EQ(ParseRequest("show\0a\0b"s), (ChannelRequest{"show", "a\0b"s}));
}

std::vector<ChannelLine> Lines(ChannelReader& reader, const std::vector<std::string>& writes) {
    std::vector<ChannelLine> lines;
    // One reader takes every write, so a partial line carries over between Feed calls.
    for (const std::string& bytes : writes) reader.Feed(bytes, [&](const ChannelLine& line) { lines.push_back(line); });
    return lines;
}

TEST(ChannelReaderTest, LinesComeWholeHoweverTheWritesFell) {
    const ChannelLine profile{LineKind::Text, "profile 3"};
    const ChannelLine show{LineKind::Text, "show"};
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::vector<ChannelLine> lines;
        bool overlong = false;
    };
    // The bound counts the newline: kMaxChannelLine - 1 bytes plus a newline is accepted, while
    // one byte more is overlong.
    const std::string longest(kMaxChannelLine - 1, 'x');  // with its newline just within the bound
    // Overlong is reported once and nothing after it is read, not even the next show; a bad escape
    // costs only its own line.
    const Case cases[] = {
        {"one request", {"profile 3\n"}, {profile}},
        {"several in one write", {"profile 3\nshow\nprofile 3\n"}, {profile, show, profile}},
        {"cut anywhere", {"prof", "ile 3", "\nsh", "ow\n"}, {profile, show}},
        {"cut, never ended", {"profile 3\nsho"}, {profile}},
        {"empty", {"\n", ""}, {{LineKind::Text, ""}}},
        {"binary", {std::string("\0\xff\r\n", 4)}, {{LineKind::Text, std::string("\0\xff\r", 3)}}},
        {"bad escape, then more", {"a\\q\nshow\n"}, {{LineKind::Malformed, ""}, show}},
        {"longest", {longest + "\n"}, {{LineKind::Text, longest}}},
        {"overlong in one write", {"show\n" + longest + "xy\nshow\n"}, {show, {LineKind::Overlong, ""}}, true},
        {"overlong over many writes", {longest, "x", "show\n"}, {{LineKind::Overlong, ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelReader reader;
        EXPECT_EQ(Lines(reader, c.writes), c.lines);
        EXPECT_EQ(reader.Overlong(), c.overlong);
    }
}

TEST(ChannelReaderTest, AnOverlongLineIsDroppedAsItComes) {
    ChannelReader reader(16);
    // Ten unended bytes are under the bound of 16, so no line yet.
    EXPECT_TRUE(Lines(reader, {"0123456789"}).empty());
    // Once over the bound nothing more is taken, however much follows.
    EXPECT_EQ(Lines(reader, {"0123456789", std::string(1 << 20, 'y') + "\nshow\n"}),
              (std::vector<ChannelLine>{{LineKind::Overlong, ""}}));
}

TEST(ChannelConversationTest, EachRequestIsTakenThenRunOnItsGoInOrderAndAnswered) {
    std::vector<std::string> ran;
    ChannelConversation conversation([&](const std::string& request) -> ChannelAnswer {
        ran.push_back(request);
        if (request == "export /dev/full") return {1, "cannot write /dev/full"};
        return {};
    });
    // Two requests with their gos give taken and then each result. The bad escape gets status 2,
    // and "exp" waits unended.
    const auto reply = conversation.Feed("profile 2\ngo\nexport /dev/full\ngo\nbad\\e\nexp");
    EXPECT_EQ(ran, (std::vector<std::string>{"profile 2", "export /dev/full"}));
    EXPECT_EQ(reply.bytes, "taken\n0 \ntaken\n1 cannot write /dev/full\n2 unreadable request\n");
    EXPECT_FALSE(reply.close);
    // Completes the export begun before; unescaping turns \n into a real newline in the command.
    EXPECT_EQ(conversation.Feed("ort /a\\nb\n").bytes, "taken\n");
    EXPECT_EQ(ran.size(), 2u);  // taken, but not yet run
    // A go cut in two answers nothing until its newline arrives.
    EXPECT_EQ(conversation.Feed("g").bytes, "");
    EXPECT_EQ(conversation.Feed("o\n").bytes, "0 \n");
    EXPECT_EQ(ran.back(), "export /a\nb");

    // kMaxChannelLine bytes without a newline already pass the bound, so the conversation refuses,
    // asks to close, and runs nothing.
    const auto refused = conversation.Feed(std::string(kMaxChannelLine, 'p'));
    EXPECT_TRUE(refused.close);
    EXPECT_EQ(refused.bytes, "2 request longer than 65536 bytes\n");
    EXPECT_EQ(ran.size(), 3u);
}

// Only a go runs a request, and only the one just taken: whatever else a caller sends
// (or never sends, having given up) runs nothing.
TEST(ChannelConversationTest, NothingRunsWithoutItsGo) {
    struct Case {
        const char* name;
        std::string sent;
        std::vector<std::string> ran;
        std::string answers;
    };
    // A new request replaces the taken one, and an unreadable line clears it, so the following go
    // finds nothing.
    const Case cases[] = {
        {"given up", "profile 2\n", {}, "taken\n"},
        {"a go with nothing taken", "go\n", {}, "2 no request waits for go\n"},
        {"a go used once", "profile 2\ngo\ngo\n", {"profile 2"}, "taken\n0 \n2 no request waits for go\n"},
        {"replaced before its go", "profile 2\nprofile 3\ngo\n", {"profile 3"}, "taken\ntaken\n0 \n"},
        {"an unreadable line between", "profile 2\nbad\\e\ngo\n", {}, "taken\n2 unreadable request\n2 no request waits for go\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ran;
        ChannelConversation conversation([&](const std::string& request) -> ChannelAnswer {
            ran.push_back(request);
            return {};
        });
        EXPECT_EQ(conversation.Feed(c.sent).bytes, c.answers);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST(ChannelCallerTest, HearsTakenThenTheAnswerHoweverTheBytesFall) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        bool taken;
        std::optional<ChannelAnswer> answer;
    };
    // A refusal comes without taken; only the first answer counts, and lines that are not answers
    // are ignored.
    const Case cases[] = {
        {"taken and answered", {"tak", "en\n1 no mo", "use\n"}, true, ChannelAnswer{1, "no mouse"}},
        {"answered at once (a refusal)", {"1 busy\\nnow\n"}, false, ChannelAnswer{1, "busy\nnow"}},
        {"taken, no answer yet", {"taken\n0 partial"}, true, std::nullopt},
        {"only the first answer counts", {"taken\n0 \n2 later\n"}, true, ChannelAnswer{0, ""}},
        {"no answer line", {"taken\nnonsense\n"}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelCaller caller;
        for (const std::string& chunk : c.chunks) caller.Feed(chunk);
        EXPECT_EQ(caller.Taken(), c.taken);
        EXPECT_EQ(caller.Answer(), c.answer);
        EXPECT_EQ(caller.Done(), c.answer.has_value());
    }
    // An answer too long to read ends the waiting, without an answer.
    ChannelCaller flooded;
    // One line longer than the bound ends the wait as Done with no Answer.
    flooded.Feed(std::string(kMaxChannelLine + 1, '0'));
    EXPECT_TRUE(flooded.Done());
    EXPECT_FALSE(flooded.Answer());
}

}  // namespace
}  // namespace zrv
