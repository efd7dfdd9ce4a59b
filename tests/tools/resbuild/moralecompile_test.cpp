// The morale compiler: the committed source builds "morale.bin", and the
// sources it refuses, each with its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/economy/morale.h"
#include "tools/resbuild/moralecompile.h"
#include "tools/resbuild/srctext.h"

namespace {

// Reads the real source from HV_DATA_DIR, so the tests below work on variations of what the game
// ships. The check is EXPECT and not ASSERT because ASSERT returns without a value, which a
// function returning a string cannot do; after a failed read the caller still runs, in a test
// already marked as failed.
std::string CommittedSource()
{
    std::string text;
    std::vector<std::string> errors;
    EXPECT_EQ(SrcReadWhole(HV_DATA_DIR "/morale/morale.txt", "morale.txt", &text, &errors), 1);
    return text;
}

// The source with the row of an event replaced by row (which may be empty
// to drop it, or hold several lines).
std::string WithRow(const std::string &text, int event, const std::string &row)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline still counts as a line; it comes out with one.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // The trailing blank keeps event 2 from matching the row of event 22: "2 " differs from
        // "22" at the second character. The match is made at the start of the line, so a row must
        // not be indented.
        std::string head = std::to_string(event) + " ";
        if (line.compare(0, head.size(), head) == 0)
            out += row.empty() ? "" : row + "\n";
        else
            out += line + "\n";
        // Steps over the newline. After an unterminated last line this is size + 1, which also
        // ends the loop.
        at = end + 1;
    }
    return out;
}

// Gives the line, counted from 1 with comments and blank lines included, on which the row of an
// event starts, or 0 when there is none. It is asked about the untouched text, yet fits the text
// from WithRow too, since the lines above the replaced row keep their places.
int LineOfEvent(const std::string &text, int event)
{
    int line = 1;
    size_t at = 0;
    const std::string head = std::to_string(event) + " ";
    while (at < text.size()) {
        if (text.compare(at, head.size(), head) == 0)
            return line;
        at = text.find('\n', at);
        if (at == std::string::npos)
            break;
        at++;
        line++;
    }
    return 0;
}

// Compiles the source twice, as committed and with one row changed, so that a known value can be
// looked up at a computed offset whatever the committed numbers are.
TEST(MoraleCompile, TheCommittedSourceBuildsTheTable)
{
    const std::string text = CommittedSource();
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(MoraleCompileText("data/morale", text, &members, &errors), 1) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, MORALE_FILE);
    ASSERT_EQ(members[0].data.size(), (size_t)MORALE_FILE_SIZE);
    // A row's values land event-major: event 12 (the home system lost) of
    // empire 3 at (12 x 5 + 3) x 4, as the source gives it.
    std::vector<ResMember_t> again;
    ASSERT_EQ(MoraleCompileText("data/morale", WithRow(text, 12, "12 -1 -2 -3 -44 -5"), &again, &errors), 1);
    // Entry 12 x 5 + 3 = 63 lies at byte 252, the next empire's at 256. The first value of event
    // 13, at 260, must equal the one of the first build: the change stays within its row.
    EXPECT_EQ(LeReadI32(&again[0].data[(12 * 5 + 3) * 4]), -44);
    EXPECT_EQ(LeReadI32(&again[0].data[(12 * 5 + 4) * 4]), -5);
    EXPECT_EQ(LeReadI32(&again[0].data[(13 * 5 + 0) * 4]), LeReadI32(&members[0].data[(13 * 5 + 0) * 4]));
}

// Each case spoils one row of the good source. The two cases with a wrong number of events change
// the last row, so the events before it still run in order and only the count is at fault.
TEST(MoraleCompile, RefusesBrokenSources)
{
    const std::string text = CommittedSource();
    struct Case {
        const char *what;
        std::string source;
        int line;  // of the message; 0: the file as a whole
        const char *expect;
    } cases[] = {
        {"a value too large", WithRow(text, 4, "4 -12 -20 -101 -8 -12"), LineOfEvent(text, 4),
         "the value of empire 2, '-101', must be a whole number from -100 to 100"},
        {"not a number", WithRow(text, 7, "7 8 four 6 5 12"), LineOfEvent(text, 7), "the value of empire 1, 'four'"},
        {"a value missing", WithRow(text, 9, "9 5 3 6 4"), LineOfEvent(text, 9),
         "a row holds 6 numbers (the event and a value per empire), this one 5"},
        {"an event twice", WithRow(text, 10, "9 10 6 5 4 8"), LineOfEvent(text, 10),
         "expected the row of event 10, found event 9"},
        {"an event out of range", WithRow(text, 22, "23 8 5 6 5 10"), LineOfEvent(text, 22),
         "the event '23' must be a number from 0 to 22"},
        {"an event missing", WithRow(text, 22, ""), 0, "holds 22 events, the game has 23"},
        {"an event too many", WithRow(text, 22, "22 8 5 6 5 10\n23 1 1 1 1 1"), 0, "holds 24 events"},
    };
    for (const Case &c : cases) {
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(MoraleCompileText("data/morale", c.source, &members, &errors), 0) << c.what;
        EXPECT_TRUE(members.empty()) << c.what;
        // A message about a row carries "file:line: ", one about the whole source just "file: ".
        const std::string place =
            c.line > 0 ? "data/morale/morale.txt:" + std::to_string(c.line) + ": " : "data/morale/morale.txt: ";
        bool found = false;
        // One message with both the right place and the right words is enough; further messages do
        // not fail the case.
        for (const std::string &e : errors)
            found = found || (e.rfind(place, 0) == 0 && e.find(c.expect) != std::string::npos);
        EXPECT_TRUE(found) << c.what << ": no message \"" << place << "..." << c.expect << "\"; first: "
                           << (errors.empty() ? "(none)" : errors[0]);
    }
}

TEST(MoraleCompile, AFolderWithoutTheSourceIsRefused)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(MoraleCompileFolder("no/such/folder", "data/morale", &members, &errors), 0);
    // Must be an ASSERT, as errors[0] is read next.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("data/morale/morale.txt"), std::string::npos) << errors[0];
}

}  // namespace
