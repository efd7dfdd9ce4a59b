// The AI compiler: the committed sources build "aibldreq.bin", the five
// "<letter>colval.wtf" and "aiminor.wtf", which the game's readers take;
// the sources it refuses, each with its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/ai/aiweight.h"
#include "source/ai/buildreq.h"
#include "source/system/memory.h"
#include "tools/resbuild/aicompile.h"
#include "tools/resbuild/edifcompile.h"
#include "tools/resbuild/racecompile.h"
#include "tools/resbuild/srctext.h"

namespace {

// Builds the committed AI sources with the resource compilers, reads the results back through the
// game's own readers, then feeds altered copies to the same compilers and expects a refusal.
// Committed loads a source and Replace changes a single line of it, so that a refused text differs
// from a good one in one place. The compilers take a list of members that already holds the
// structure and race records, look things up in it and add their output to it. Records builds that
// starting list once for the whole run, and the tests work on copies of it.
std::string Committed(const char *name)
{
    std::string text;
    std::vector<std::string> errors;
    EXPECT_EQ(SrcReadWhole(std::string(HV_DATA_DIR "/ai/") + name, name, &text, &errors), 1);
    return text;
}

// The structure and race records of the committed sources.
const std::vector<ResMember_t> &Records()
{
    // Initialised on the first call only, so both folders are compiled once however many cases ask
    // for them. A fault in the structure or race sources is therefore reported in whichever test
    // calls first, not in the later ones.
    static std::vector<ResMember_t> members = [] {
        std::vector<ResMember_t> m;
        std::vector<std::string> errors;
        EdifCompileFolder(HV_DATA_DIR "/structures", "data/structures", &m, &errors);
        RaceCompileFolder(HV_DATA_DIR "/races", "data/races", &m, &errors);
        for (const std::string &e : errors)
            ADD_FAILURE() << e;
        return m;
    }();
    return members;
}

// The result points into the vector passed in, so it holds only until that vector grows or goes
// away. Names are compared exactly, case included, and an absent member gives null, which the
// callers assert against before use.
const ResMember_t *Find(const std::vector<ResMember_t> &members, const std::string &name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

// The text with the first line that begins with prefix replaced (an empty
// replacement drops it; "+" in front keeps the line and adds the rest after
// it).
std::string Replace(const std::string &text, const std::string &prefix, const std::string &replacement)
{
    std::string out;
    size_t at = 0;
    bool done = false;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline ends at the end of the text. It still gets a newline in
        // the output, and at then moves past the size, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        // A line shorter than the prefix compares unequal, so blank lines need no test of their
        // own. The prefix is matched as text, not as a number: the space in "5 " is what keeps it
        // from matching a row for 50 or 57. After the first match, later lines with the same
        // prefix are copied unchanged.
        if (!done && line.compare(0, prefix.size(), prefix) == 0) {
            done = true;
            if (!replacement.empty() && replacement[0] == '+')
                out += line + "\n" + replacement.substr(1) + "\n";
            else if (!replacement.empty())
                out += replacement + "\n";
        } else {
            out += line + "\n";
        }
        at = end + 1;
    }
    // Without this a prefix that matches nothing would hand the unaltered source to the compiler,
    // and the failure would look like a fault of the compiler rather than of the case.
    EXPECT_TRUE(done) << "no line begins with " << prefix;
    return out;
}

// The signature the three text compilers share: the folder name used in messages, the source text,
// the member list that is read and added to, and the error list. It lets one table of cases drive
// all of them.
typedef int (*Compiler_t)(const std::string &, const std::string &, std::vector<ResMember_t> *,
                          std::vector<std::string> *);

TEST(AiCompile, TheCommittedSourcesBuildTablesTheGameReads)
{
    // The tables opened below are all closed again before the matching MemoryShutdown at the end
    // of the test.
    MemoryInit();
    // A copy, because the compile adds members and the shared list must stay as the other tests
    // expect it.
    std::vector<ResMember_t> members = Records();
    std::vector<std::string> errors;
    ASSERT_EQ(AiCompileFolder(HV_DATA_DIR "/ai", "data/ai", &members, &errors), 1);
    for (const std::string &e : errors)
        ADD_FAILURE() << e;

    const ResMember_t *req = Find(members, BUILDREQ_FILE);
    ASSERT_NE(req, nullptr);
    // The member is an array of fixed-size records, so a remainder would mean a record cut short
    // or stray bytes.
    EXPECT_EQ(req->data.size() % BUILDREQ_RECORD_SIZE, 0u);
    char reason[128];
    // The game's own check judges the image, and the reason it fills in becomes the failure text.
    EXPECT_EQ(BuildReqDBCheckImage(req->data.data(), (int32_t)req->data.size(), reason, sizeof(reason)), 1) << reason;
    // The first row of the source: the defence battery.
    EXPECT_EQ(LeRead16(&req->data[BUILDREQ_OFFSET_STRUCTURE]), 5);
    // The offsets are used without a record base because the first source row is the first record.
    // These raw little-endian reads check the layout itself, apart from the reader above.
    EXPECT_EQ(LeRead32(&req->data[BUILDREQ_OFFSET_MIN_POP]), 30u);
    EXPECT_EQ(LeRead32(&req->data[BUILDREQ_OFFSET_MIN_MAX_POP]), 50u);
    EXPECT_EQ(LeReadI32(&req->data[BUILDREQ_OFFSET_MIN_FILL]), 0);

    for (const char *letter : {"K", "V", "P", "D", "S"}) {
        SCOPED_TRACE(letter);
        const ResMember_t *colval = Find(members, std::string(letter) + AI_WEIGHT_COLVAL_SUFFIX);
        ASSERT_NE(colval, nullptr);
        // The table is opened from the bytes in memory under the member's name, so no file has to
        // be written. Each one is closed before the next letter opens its own.
        AIWeightTable_t *table = AIWeightTableOpenImage(colval->name.c_str(), colval->data.data(),
                                                        (int32_t)colval->data.size());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->numRows, 1);
        EXPECT_EQ(table->numCols, AI_COLVAL_COLUMNS);
        EXPECT_STREQ(table->rowNames[0], AI_WEIGHT_COLVAL_ROW);
        AIWeightTableClose(table);
    }
    const ResMember_t *minor = Find(members, AI_WEIGHT_MINOR_FILE);
    ASSERT_NE(minor, nullptr);
    AIWeightTable_t *table = AIWeightTableOpenImage(minor->name.c_str(), minor->data.data(), (int32_t)minor->data.size());
    ASSERT_NE(table, nullptr);
    // The count together with the first and last names pins the order of the rows as well as their
    // number.
    EXPECT_EQ(table->numRows, 30);
    EXPECT_STREQ(table->rowNames[0], "Tessaline");
    EXPECT_STREQ(table->rowNames[29], "Rhovanni");
    // Tessaline: personality 4, no explorer, levels 5 3 4 4 5.
    EXPECT_EQ(AIWeightTableGetValue(table, "Tessaline", AI_MINOR_PERSONALITY), 4.0);
    EXPECT_EQ(AIWeightTableGetValue(table, "Tessaline", AI_MINOR_EXPLORER), 0.0);
    // The first two of the five levels differ (5 and 3), so columns swapped or shifted by one
    // would show here.
    EXPECT_EQ(AIWeightTableGetValue(table, "Tessaline", "Korrathi_Hostility"), 5.0);
    EXPECT_EQ(AIWeightTableGetValue(table, "Tessaline", "Vessarine_Hostility"), 3.0);
    AIWeightTableClose(table);
    MemoryShutdown();
}

// One altered source and the refusal it must meet. The text is an owned string since Replace
// returns a new one, while the message needs to be only a part of the error.
struct BadSource {
    const char *what;
    Compiler_t compile;
    std::string text;
    const char *message;  // a part of the first message
};

TEST(AiCompile, SourcesBreakingTheRulesAreRefused)
{
    const std::string req = Committed(AI_SOURCE_BUILDREQ);
    const std::string colval = Committed(AI_SOURCE_COLVAL);
    const std::string minor = Committed(AI_SOURCE_MINOR);
    const BadSource cases[] = {
        {"a structure past 317", AiCompileBuildReqText, Replace(req, "5 ", "+318 0 1 0"), ":20: the structure '318'"},
        {"a repeated structure", AiCompileBuildReqText, Replace(req, "5 ", "+5 0 1 0"), "has a row already (line 19)"},
        {"a missing requirement", AiCompileBuildReqText, Replace(req, "5 ", ""), "structure 5 (Defence Battery)"},
        {"a missing worker level", AiCompileBuildReqText, Replace(req, "317 ", ""), "structure 317"},
        {"a missing training ground the wonder choice may take", AiCompileBuildReqText, Replace(req, "43 ", ""),
         "structure 43 (Vasrin Hall of Blades)"},
        {"three numbers", AiCompileBuildReqText, Replace(req, "5 ", "5 30 50"), ":19: a row holds 4 numbers"},
        {"a fill above 100", AiCompileBuildReqText, Replace(req, "5 ", "5 30 50 101"), "percentage from 0 to 100"},
        {"a negative population", AiCompileBuildReqText, Replace(req, "5 ", "5 -3 50 0"), "populations"},
        {"a maximum population of 0", AiCompileBuildReqText, Replace(req, "5 ", "5 0 0 0"), "populations"},
        {"an unknown empire", AiCompileColValText, Replace(colval, "K ", "+X 0 0 0 0 0 0 0 0 0"), "'X' is no empire letter"},
        {"a repeated empire", AiCompileColValText, Replace(colval, "K ", "+K 0 0 0 0 0 0 0 0 0"), "has a row already"},
        {"a missing empire", AiCompileColValText, Replace(colval, "S ", ""), "empire S has no row"},
        {"a weight above 1", AiCompileColValText, Replace(colval, "K ", "K 1.5 0 0 0 0 0 0 0 0"), "Virellium, '1.5'"},
        {"a weight that is no number", AiCompileColValText, Replace(colval, "K ", "K 0 0 0 0 x 0 0 0 0"), "Distance, 'x'"},
        {"eight weights", AiCompileColValText, Replace(colval, "K ", "K 0 0 0 0 0 0 0 0"), "9 weights"},
        {"a race of no such name", AiCompileMinorText, Replace(minor, "Tessaline", "+Tessalina 0 0 4 4 4 4 4"), "'Tessalina'"},
        {"a name in the wrong case", AiCompileMinorText, Replace(minor, "Tessaline", "tessaline 0 0 4 4 4 4 4"), "'tessaline'"},
        {"an empire's name", AiCompileMinorText, Replace(minor, "Tessaline", "+Kelvaar 0 0 4 4 4 4 4"), "'Kelvaar'"},
        {"a repeated race", AiCompileMinorText, Replace(minor, "Hrakki", "+Hrakki 0 0 4 4 4 4 4"), "has a row already"},
        {"a missing race", AiCompileMinorText, Replace(minor, "Rhovanni", ""), "Rhovanni has no row"},
        {"personality 5", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 5 0 4 4 4 4 4"), "Personality '5'"},
        {"explorer 2", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 0 2 4 4 4 4 4"), "Explorer '2'"},
        {"hostility 9", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 0 0 4 4 4 4 9"), "Sevrani_Hostility '9'"},
        {"a negative explorer", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 0 -1 4 4 4 4 4"), "Explorer '-1'"},
        {"a negative hostility", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 0 0 4 4 -1 4 4"),
         "Pellaquin_Hostility '-1'"},
        {"a part personality", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 2.5 0 4 4 4 4 4"), "Personality '2.5'"},
        {"four levels", AiCompileMinorText, Replace(minor, "Hrakki", "Hrakki 0 0 4 4 4 4"), "7 numbers"},
    };
    for (const BadSource &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so nothing an earlier case left behind can change
        // the outcome.
        std::vector<ResMember_t> members = Records();
        const size_t before = members.size();
        std::vector<std::string> errors;
        EXPECT_EQ(c.compile("data/ai", c.text, &members, &errors), 0);
        // A refused source must leave the list at its old length, with no partial member added.
        EXPECT_EQ(members.size(), before) << "nothing is built";
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("data/ai/"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(AiCompile, TheTablesNeedTheRecordsTheyAreCheckedAgainst)
{
    // The sources are the committed ones, which compile when the records are there, so the empty
    // list is the only reason left for a refusal.
    std::vector<ResMember_t> none;
    std::vector<std::string> errors;
    EXPECT_EQ(AiCompileBuildReqText("data/ai", Committed(AI_SOURCE_BUILDREQ), &none, &errors), 0);
    EXPECT_EQ(AiCompileMinorText("data/ai", Committed(AI_SOURCE_MINOR), &none, &errors), 0);
    // Both calls add to the same list, so two errors mean one from each, in the order of the
    // calls. The checks below rely on that order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("structure records"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("race records"), std::string::npos) << errors[1];
    EXPECT_TRUE(none.empty());
}

}  // namespace
