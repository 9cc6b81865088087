/*
 * Checks SimInputReader, which reads lines from a pipe on its own and reports each parsed command
 * through one callback and the end of input through another. Read drives it by writing pieces from
 * a thread, closing the write side, and waiting for the end callback before the reader is
 * destroyed. Lines are joined across any split of the input into chunks, and blank or unparsable
 * lines are dropped. A final line without a newline is still parsed, and an overlong line is
 * skipped without losing the lines after it. ParseSimCommand is also tested directly on KEY and
 * FILE lines.
 */
#include "sim/sim_input.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_pipe.h"

namespace zrv {
namespace {

// What the reader makes of the input, written in the given pieces.
std::vector<std::string> Read(const std::vector<std::string>& pieces) {
    // Each call gets a fresh pipe, so the cases cannot see each other's input.
    test::TestPipe pipe;
    EXPECT_TRUE(pipe.Ok());
    std::vector<std::string> seen;
    // Fulfilled by the end callback; waiting on it ensures every command before the close has been
    // delivered.
    std::promise<void> ended;
    {
        // Scoped so the reader, whose callbacks capture seen and ended by reference, is destroyed
        // before seen is returned.
        SimInputReader reader(
            pipe.Input(),
            [&](const SimCommand& c) {
                // Renders a command as its kind followed by its bytes in decimal, so the hex input
                // "06 F5" appears as "6 245".
                std::string line = c.kind == SimCommand::Kind::Unplug ? "UNPLUG" : "INPUT";
                for (uint8_t b : c.bytes) line += " " + std::to_string(b);
                seen.push_back(line);
            },
            [&] { ended.set_value(); });
        std::thread writer([&] {
            // A failed write stops writing but still falls through to CloseWrite, so the reader
            // always sees an end of input.
            for (const std::string& piece : pieces)
                if (!pipe.Write(piece)) break;
            pipe.CloseWrite();
        });
        writer.join();
        // Returns only once the reader has reported the end, which follows the close of the write
        // side.
        ended.get_future().wait();
    }
    return seen;
}

// A reader ended while its input is still open (the program's own exit) returns at once and
// does not report an end of input.
TEST(SimInput, EndedBeforeTheInputItStopsWithoutAnEnd) {
    test::TestPipe pipe;
    ASSERT_TRUE(pipe.Ok());
    std::promise<void> seen;
    bool ended = false;
    {
        SimInputReader reader(
            pipe.Input(), [&](const SimCommand&) { seen.set_value(); }, [&] { ended = true; });
        // The whole UNPLUG line is delivered at once; "UNP" leaves the reader waiting for the rest
        // of its line.
        ASSERT_TRUE(pipe.Write("UNPLUG\nUNP"));
        seen.get_future().wait();  // blocked again, on the rest of the line
    }
    // Destroying the reader while the write end was open did not call the end callback.
    EXPECT_FALSE(ended);
}

TEST(SimInput, LinesWhateverTheChunks) {
    // 3 << 20 is 3,145,728 characters.
    const std::string longLine(3u << 20, 'x');  // no command, across thousands of reads
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> seen;
    };
    // The hex bytes "06 F5" become 6 and 245; a blank line and "bad" yield nothing. A long line is
    // dropped whole and the commands after it still arrive, and if it is never ended it yields
    // nothing.
    const Case cases[] = {
        {"split inside a line", {"INP", "UT 06 F", "5\nUNP", "LUG\n"}, {"INPUT 6 245", "UNPLUG"}},
        {"many lines in one piece", {"INPUT 01\n\nbad\nINPUT 02\nINPUT 03\n"}, {"INPUT 1", "INPUT 2", "INPUT 3"}},
        {"last line without newline", {"INPUT 01\nUNPLUG"}, {"INPUT 1", "UNPLUG"}},
        {"a long line, then commands", {longLine, "\nINPUT 07\n", "UNPLUG\n"}, {"INPUT 7", "UNPLUG"}},
        {"a long line to the end", {"INPUT 01\n", longLine}, {"INPUT 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.pieces), c.seen);
    }
}

// Direction must be exactly "down" or "up", key names are case-sensitive ("a" is 65, "A" is
// rejected), runs of blanks between and around tokens are accepted, and a missing or extra token
// or a lowercase "key" rejects the line.
TEST(SimInput, KeyLines) {
    struct Case {
        const char* line;
        std::optional<CapturedKey> key;
    };
    const Case cases[] = {
        {"KEY down a", CapturedKey{65, true}},
        {"KEY up Shift_R", CapturedKey{161, false}},
        {"  KEY   down   KP_7  ", CapturedKey{103, true}},
        {"KEY up F24", CapturedKey{135, false}},
        {"KEY down A", std::nullopt},
        {"KEY down NoSuchKey", std::nullopt},
        {"KEY Down a", std::nullopt},
        {"KEY press a", std::nullopt},
        {"KEY down", std::nullopt},
        {"KEY", std::nullopt},
        {"KEY down a b", std::nullopt},
        {"key down a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = ParseSimCommand(c.line);
        // ASSERT leaves the whole test at the first mismatch, so the remaining cases are not run.
        ASSERT_EQ(command.has_value(), c.key.has_value());
        if (!command) continue;
        EXPECT_EQ(command->kind, SimCommand::Kind::Key);
        EXPECT_EQ(command->key.virtualKey, c.key->virtualKey);
        EXPECT_EQ(command->key.down, c.key->down);
    }
}

// The rest of a FILE line is the path, blanks inside it included; CANCEL cancels.
TEST(SimInput, FileLinesAnswerTheNextFileDialog) {
    struct Case {
        const char* line;
        bool parsed;
        std::optional<std::string> file;
    };
    // Blanks after FILE and trailing blanks and a carriage return are trimmed, while blanks inside
    // the path are kept. Only the exact word CANCEL cancels, so "./CANCEL" is a path. An empty
    // path and the word FILES are not FILE lines.
    const Case cases[] = {
        {"FILE /tmp/m.dat", true, "/tmp/m.dat"},
        {"FILE   /tmp/my macros.dat  \r", true, "/tmp/my macros.dat"},
        {"FILE CANCEL", true, std::nullopt},
        {"FILE ./CANCEL", true, "./CANCEL"},
        {"FILE", false, std::nullopt},
        {"FILE   ", false, std::nullopt},
        {"FILES /tmp/m.dat", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<SimCommand> command = ParseSimCommand(c.line);
        ASSERT_EQ(command.has_value(), c.parsed);
        if (!command) continue;
        EXPECT_EQ(command->kind, SimCommand::Kind::File);
        EXPECT_EQ(command->file, c.file);
    }
}

}  // namespace
}  // namespace zrv
