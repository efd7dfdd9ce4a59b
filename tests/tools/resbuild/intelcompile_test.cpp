// The intelligence compiler: the committed table and texts build, the key
// lists of the text sources, and the sources it refuses: a table that
// breaks its shape, text databases that lack a text the game asks for, and
// structure families that do not repeat 46 ids apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/intelapi/intelkeys.h"
#include "tools/resbuild/intelcompile.h"
#include "tools/resbuild/srctext.h"

namespace {

// Runs the compiler's table, text, picture and structure checks, first on input they must accept
// and then on variants with one thing wrong. Good input comes from the committed data folder
// through Committed and CommittedTexts, or is built in memory. Refusal tests expect a result of 0
// and search the collected error strings with AnyMentions, so extra errors or another order do not
// fail them. Error lists are appended to by the calls and reused between cases, so a loop that
// shares one must clear it before each case, or an old message could satisfy a later search.
std::string Committed(const std::string &path)
{
    std::string text;
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function returning void.
    // After a failed read the test is marked failed but carries on with whatever text holds.
    EXPECT_EQ(SrcReadWhole(std::string(HV_DATA_DIR) + "/" + path, path, &text, &errors), 1);
    return text;
}

// The six committed text sources, parsed.
void CommittedTexts(std::vector<TdbEntryDef_t> (&entries)[INTEL_TEXT_SOURCES])
{
    for (int c = 0; c < INTEL_TEXT_SOURCES; c++) {
        const std::string name = std::string("text/") + GIntelTextStems[c] + ".txt";
        SrcFile_t file;
        std::vector<std::string> errors;
        // ASSERT leaves this helper, not the test that called it, so after a failure the caller
        // goes on with the remaining lists unfilled. The helper has to stay void for ASSERT to
        // compile here.
        ASSERT_EQ(SrcFileFromText(name, Committed(name), &file, &errors), 1);
        ASSERT_EQ(IntelParseTextSource(file, &entries[c], &errors), 1) << (errors.empty() ? "" : errors[0]);
    }
}

bool AnyMentions(const std::vector<std::string> &errors, const std::string &what)
{
    for (const std::string &e : errors)
        if (e.find(what) != std::string::npos)
            return true;
    return false;
}

TEST(IntelCompile, TheCommittedDataBuilds)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(IntelCompileData(HV_DATA_DIR, "data", &members, &errors), 1) << (errors.empty() ? "" : errors[0]);
    std::vector<std::string> names;
    for (const ResMember_t &m : members)
        names.push_back(m.name);
    for (const char *name : {"intel.bin", "inttext0.tdb", "inttext1.tdb", "inttext2.tdb", "inttext3.tdb",
                             "inttext4.tdb", "intqueue.tdb"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The table must come first, not merely be present, because the reads below take members[0].
    ASSERT_EQ(members[0].name, "intel.bin");
    // 5 empires of 24 four-byte values: 5 * 24 * 4 = 480. Checked fatally so that the reads below
    // stay inside the data.
    ASSERT_EQ(members[0].data.size(), 480u);
    EXPECT_EQ(LeReadI32(members[0].data.data()), 120) << "the Concord's espionage base cost";
    // Rows lie one after another by empire, 24 values each. Empire 2, value 1 is index 2 * 24 + 1
    // = 49, at byte 196.
    EXPECT_EQ(LeReadI32(members[0].data.data() + 4 * (2 * 24 + 1)), 175) << "the Syndicate's sabotage base cost";
}

TEST(IntelCompile, TableRefusals)
{
    const std::string good = Committed("intel/intel.txt");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // The unchanged table has to pass first; otherwise the refusals below could come from
    // something other than the fault each case puts in.
    ASSERT_EQ(IntelCompileTableText("data/intel", good, &members, &errors), 1);
    struct Case {
        const char *name;
        std::string text;
        const char *message;
    };
    // One valid row of 24 values without its empire number. The cases edit its ends: substr(3)
    // drops the first 100 so that a 0 takes its place (value L0), and cutting the last three
    // characters lets 1001 replace the final 100 (value L23).
    const std::string row = "100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100";
    const Case cases[] = {
        {"four empires", "0 " + row + "\n1 " + row + "\n2 " + row + "\n3 " + row + "\n", "holds 4 empires"},
        {"out of order", "0 " + row + "\n2 " + row + "\n1 " + row + "\n3 " + row + "\n4 " + row + "\n",
         "expected the row of empire 1"},
        {"a value short", "0 " + row + "\n1 " + row + "\n2 " + row + "\n3 " + row + "\n4 100\n", "24 values"},
        {"a zero cost", "0 0" + row.substr(3) + "\n1 " + row + "\n2 " + row + "\n3 " + row + "\n4 " + row + "\n",
         "value L0"},
        {"a percentage past 1000",
         "0 " + row + "\n1 " + row + "\n2 " + row + "\n3 " + row + "\n4 " + row.substr(0, row.size() - 3) + "1001\n",
         "value L23"},
    };
    for (const Case &c : cases) {
        // The good table filled members, so without this the emptiness check below would fail.
        // That check holds the compiler to adding no output for a refused table.
        members.clear();
        errors.clear();
        EXPECT_EQ(IntelCompileTableText("data/intel", c.text, &members, &errors), 0) << c.name;
        EXPECT_TRUE(members.empty()) << c.name;
        EXPECT_TRUE(AnyMentions(errors, c.message)) << c.name << ": " << (errors.empty() ? "" : errors[0]);
    }
}

TEST(IntelCompile, KeyListsExpandAndAlternativesAreNumbered)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    ASSERT_EQ(SrcFileFromText("t.txt",
                              "side=1 kind=1 party=6-7 event=5 detail=20,22 outcome=2 number=1: First.\n"
                              "side=1 kind=1 party=6 event=5 detail=20 outcome=2 number=1 | 0x10: Second.\n",
                              &file, &errors),
              1);
    std::vector<TdbEntryDef_t> entries;
    ASSERT_EQ(IntelParseTextSource(file, &entries, &errors), 1);
    // The first line expands to 2 parties * 2 details = 4 entries, and the second gives one entry
    // for each side of its bar, 6 in all.
    ASSERT_EQ(entries.size(), 6u);
    const uint32_t k = IntelTextKeyMake(1, 1, 6, 5, 20, 2, 1);
    EXPECT_EQ(entries[0].key, k);
    EXPECT_EQ(entries[0].text, "First.");
    // The last of the four combinations: party 7 with detail 22. The order of the two between it
    // and entry 0 is not checked.
    EXPECT_EQ(entries[3].key, IntelTextKeyMake(1, 1, 7, 5, 22, 2, 1));
    // The second line repeats party 6, detail 20 from the first. A repeated key is no error: the
    // alternative number goes in from bit 27 up, which keeps the two keys distinct.
    EXPECT_EQ(entries[4].key, k | 1u << 27) << "the second text on a key is its alternative 1";
    EXPECT_EQ(entries[4].text, "Second.");
    EXPECT_EQ(entries[5].key, 0x10u);
    struct Bad {
        const char *text, *message;
    };
    // One fault each: an unknown field, a value past its field's range, a field given twice, a
    // range running backwards (reported as a range error), and a malformed raw key.
    const Bad bad[] = {{"colour=3: x\n", "is not a key field"},
                       {"side=4: x\n", "numbers from 0 to 3"},
                       {"kind=2 kind=3: x\n", "once"},
                       {"event=9-3: x\n", "numbers from 0 to 63"},
                       {"0x1z: x\n", "is not a key"}};
    for (const Bad &b : bad) {
        errors.clear();
        entries.clear();
        // Splitting the file must still succeed, which places the refusal in the key parser.
        ASSERT_EQ(SrcFileFromText("t.txt", b.text, &file, &errors), 1);
        EXPECT_EQ(IntelParseTextSource(file, &entries, &errors), 0) << b.text;
        EXPECT_TRUE(AnyMentions(errors, b.message)) << b.text << (errors.empty() ? "" : errors[0]);
    }
}

TEST(IntelCompile, EveryKeyTheRulesFormHasItsText)
{
    std::vector<TdbEntryDef_t> entries[INTEL_TEXT_SOURCES];
    CommittedTexts(entries);
    std::vector<std::string> errors;
    EXPECT_EQ(IntelCheckTextKeys(entries, "data/text", &errors), 1) << (errors.empty() ? "" : errors[0]);
}

// Texts taken out of the committed databases, each refused with the
// database named.
TEST(IntelCompile, AMissingTextIsRefused)
{
    // The category is the index of the source the text is taken from, and file is the name the
    // error must give for it.
    struct Case {
        const char *name;
        int category;
        uint32_t key;        // every entry matching it goes
        const char *file;
    };
    const Case cases[] = {
        {"the intro of a clean espionage success", 2, IntelTextKeyMake(0, 6, 22, 47, 17, 2, 1), "inttext2.txt"},
        {"the intro of agents caught", 2, IntelTextKeyMake(1, 6, 25, 35, 24, 1, 1), "inttext2.txt"},
        {"the blame of an attempt pinned on the Chorus", 0, IntelTextKeyMake(0, 5, 2, 41, 34, 2, 1),
         "inttext0.txt"},
        {"the victim's blame naming the Syndicate", 0, IntelTextKeyMake(1, 1, 19, 3, 20, 2, 1), "inttext0.txt"},
        {"the body of a stolen ship report", 3, IntelRoleCode(1) | INTEL_KEY_STEAL_SHIP, "inttext3.txt"},
        {"the victim's blame naming the Hierarchy's caught agents", 0, IntelTextKeyMake(1, 1, 6, 4, 24, 1, 1),
         "inttext0.txt"},
        {"the summary of a failure", 5, IntelFailureKeyOf(1, 9) + 1, "intqueue.txt"},
    };
    for (const Case &c : cases) {
        // Loaded afresh for each case, so that one case's removal cannot cause the next one's
        // refusal.
        std::vector<TdbEntryDef_t> entries[INTEL_TEXT_SOURCES];
        CommittedTexts(entries);
        std::vector<TdbEntryDef_t> &list = entries[c.category];
        const size_t before = list.size();
        // Uses the key matcher instead of plain equality because one key can have several numbered
        // alternatives, and one left behind could still satisfy the check.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&c](const TdbEntryDef_t &e) { return IntelTextKeysMatch(e.key, c.key); }),
                   list.end());
        // Proves that something was removed. If the committed texts change and a key here no
        // longer matches, this points at the stale case rather than at the check.
        ASSERT_LT(list.size(), before) << c.name << ": the committed text is there";
        std::vector<std::string> errors;
        EXPECT_EQ(IntelCheckTextKeys(entries, "data/text", &errors), 0) << c.name;
        char hex[16];
        // Errors are expected to show the key masked, as 0x and eight capital hex digits, so the
        // search string is built the same way.
        std::snprintf(hex, sizeof(hex), "0x%08X", (unsigned)(c.key & INTEL_KEY_MATCH_MASK));
        EXPECT_TRUE(AnyMentions(errors, hex)) << c.name;
        EXPECT_TRUE(AnyMentions(errors, c.file)) << c.name;
    }
}

// A tagline and a blame text of an attempt not framed are not required.
TEST(IntelCompile, OptionalTextsMayBeMissing)
{
    std::vector<TdbEntryDef_t> entries[INTEL_TEXT_SOURCES];
    CommittedTexts(entries);
    // Emptying both sources whole, rather than dropping single texts, shows that the check demands
    // no key from either.
    entries[4].clear();
    entries[1].clear();
    std::vector<std::string> errors;
    EXPECT_EQ(IntelCheckTextKeys(entries, "data/text", &errors), 1) << (errors.empty() ? "" : errors[0]);
}

TEST(IntelCompile, TheEventReportPicturesMustExist)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // With no pictures at all the check passes; the refusal below comes once some of the five
    // event pictures are there and one is not.
    EXPECT_EQ(IntelCheckPictures(members, "data/pictures", &errors), 1) << "a folder without pictures";
    members.push_back(ResMember_t{"other.tga", {}});
    // Mixed case on purpose: names are compared without regard to case, as the lower-case
    // ev_spys.tga added later also shows.
    for (const char *name : {"ev_spyK.tga", "EV_SPYV.TGA", "ev_spyp.tga", "ev_spyd.tga"})
        members.push_back(ResMember_t{name, {}});
    EXPECT_EQ(IntelCheckPictures(members, "data/pictures", &errors), 0);
    // The list is not cleared after the first call, so exactly one error also means that the
    // passing call added none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ev_spyS.tga"), std::string::npos) << errors[0];
    members.push_back(ResMember_t{"ev_spys.tga", {}});
    errors.clear();
    EXPECT_EQ(IntelCheckPictures(members, "data/pictures", &errors), 1);
}

TEST(IntelCompile, StructureFamiliesRepeatFortySixApart)
{
    // A table of the ids 0 to 317 where family members carry their
    // empire's build type (farms 0 + e) and the others are listed as
    // themselves.
    auto table = []() {
        // Rows are added in id order from 0, so a row's position equals its id; the cases below
        // index and erase by id relying on this.
        EdifSource_t source;
        source.tableName = "edifice.csv";
        for (int id = 0; id < 318; id++) {
            EdifRowDef_t row;
            row.def.id = (uint16_t)id;
            row.line = id + 2;
            // Five families of 46 ids fill 88 to 317; id 150 gives 62 / 46 = 1, empire 1. The test
            // for 88 is needed because division truncates toward zero: ids 43 to 87 would
            // otherwise count as empire 0.
            const int e = id >= 88 ? (id - 88) / 46 : -1;
            row.def.buildType = e >= 0 && e < 5 ? (uint8_t)e : (uint8_t)34;
            source.rows.push_back(row);
        }
        return source;
    };
    std::vector<std::string> errors;
    EXPECT_EQ(IntelCheckStructureRuns(table(), &errors), 1) << (errors.empty() ? "" : errors[0]);
    struct Case {
        int id;
        int buildType;   // -1: the row is dropped
        const char *message;
    };
    // A family member with the general type 34, one with another empire's type (210 belongs to 122
    // / 46 = 2), and two dropped rows.
    const Case cases[] = {{150, 34, "structure 150 must be empire 1's"},
                          {210, 1, "structure 210 must be empire 2's"},
                          {300, -1, "structure 300 must be empire 4's"},
                          {100, -1, "structure 100 is missing"}};
    for (const Case &c : cases) {
        // A new table each time, since erasing a row shifts the later ones and would break
        // indexing by id.
        EdifSource_t source = table();
        if (c.buildType < 0)
            source.rows.erase(source.rows.begin() + c.id);
        else
            source.rows[(size_t)c.id].def.buildType = (uint8_t)c.buildType;
        errors.clear();
        EXPECT_EQ(IntelCheckStructureRuns(source, &errors), 0) << c.message;
        EXPECT_TRUE(AnyMentions(errors, c.message)) << c.message << ": " << (errors.empty() ? "" : errors[0]);
    }
}

}  // namespace
