// The star compiler: the real sources build both files; broken sources are
// refused with a message that names the fault.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/os/osbytes.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "tests/support/starsfixture.h"
#include "tools/resbuild/starcompile.h"

namespace {

// Checks the star compiler from two sides: the bytes that the real sources give, and the refusal
// of sources with a fault. The byte checks fetch a finished member by its file name and walk its
// fixed-size records. The fault checks take the real source texts, alter one of them as a table
// row says and compile both, so the row's change is the only difference from a good build. A
// refusal means a return of 0, an empty member list and messages that name the source file. The
// last tests cover the least number of names and a folder that does not exist.
TEST(StarCompile, RealSourcesBuildTheKindTableAndTheNames)
{
    std::vector<uint8_t> kinds = StarsMemberData(STELLAR_TABLE_FILE_NAME);
    ASSERT_EQ(kinds.size(), 2u + 12u * 24u);
    EXPECT_EQ(LeRead16(kinds.data()), 12u);
    const char *expected[12] = {"Black Hole", "Flare Star", "Nebula",      "Neutron Star", "Blue Star", "White Star",
                                "Yellow Star", "Orange Star", "Red Dwarf", "Red Giant",    "Wormhole",  "Pulsar"};
    float total = 0.0f;
    for (int i = 0; i < 12; i++) {
        const uint8_t *rec = kinds.data() + 2 + 24 * i;
        EXPECT_EQ((int16_t)LeRead16(rec), i);
        EXPECT_EQ(LeRead16(rec + 2), 0u) << "padding";
        float w;
        // The weight is copied out, not read through a float pointer, because it is not aligned:
        // record 0 has it at byte 2 + 4 = 6, and steps of 24 never bring it to a multiple of 4.
        std::memcpy(&w, rec + 4, 4);
        EXPECT_GT(w, 0.0f) << i;
        total += w;
        EXPECT_STREQ((const char *)rec + 8, expected[i]);
    }
    EXPECT_NEAR(total, 1.0f, 0.001f);

    std::vector<uint8_t> names = StarsMemberData(STARNAME_FILE_NAME);
    ASSERT_GE(names.size(), 4u);
    const uint32_t count = LeRead32(names.data());
    // Ties the count to the file size, 4 bytes and then 24 per name, so the loop below cannot run
    // past the buffer.
    ASSERT_EQ(names.size(), 4u + 24u * count);
    EXPECT_GE(count, 300u);
    std::set<std::string> seen;
    bool haveSol = false;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *entry = names.data() + 4 + 24 * i;
        // Needs a zero byte within the 20-byte name field before a string is made from it; without
        // one the string would run on into the number behind the name.
        ASSERT_NE(std::memchr(entry, 0, 20), nullptr) << i;
        std::string name((const char *)entry);
        std::string upper = name;
        for (char &c : upper)
            c = (char)toupper((unsigned char)c);
        // The set holds upper-cased names, so two names that differ only in case count as one and
        // the second insert reports false.
        EXPECT_TRUE(seen.insert(upper).second) << name;
        EXPECT_EQ(LeRead32(entry + 20), 1u) << name;
        haveSol = haveSol || name == "Sol";
    }
    EXPECT_TRUE(haveSol);
}

// One change to a source and a part of the message it must give.
enum { KINDS, NAMES };
// The prefix needs its comma for the kinds: "1," finds the row of kind 1, while a bare "1" could
// also find rows 10 and 11.
struct BrokenCase {
    const char *what;
    int source;
    const char *linePrefix;   // the first line that begins so is changed
    const char *replacement;  // its new text ("" drops it)
    const char *expected;
    int dropRest = 0;         // 1: the lines after it are dropped too
};

// Several rows sit just past a limit: "Neutron Star" has the 12 characters allowed and "Neutron
// Starlet" has 15, and "Adrivel of the Marsh" has 20 where 19 are allowed. The two rows with
// dropRest bring all twelve kinds themselves, so the old rows must go. Their weights still add up
// to 1 (0.3 + 0.3 + 0.2 + 0.2, and 0.5 + 0.5), which keeps the sum check from being the reason for
// the refusal.
const BrokenCase kBroken[] = {
    {"a kind missing", KINDS, "11,", "", "11 kinds; the game knows exactly 12"},
    {"a kind too many", KINDS, "11,", "11,0.020,Pulsar\n12,0.0,Comet", "13 kinds"},
    {"kinds out of order", KINDS, "1,", "2,0.045,Flare Star\n1,0.050,Nebula", "kind 2 stands in place 1"},
    {"a negative weight", KINDS, "3,", "3,-0.035,Neutron Star", "must be a number not below 0"},
    {"a weight that is no number", KINDS, "3,", "3,lots,Neutron Star", "the weight 'lots'"},
    {"weights not adding up to 1", KINDS, "6,", "6,0.290,Yellow Star", "they must add up to 1"},
    {"a kind name too long for a system", KINDS, "3,", "3,0.035,Neutron Starlet", "1 to 12 characters"},
    {"an empty kind name", KINDS, "3,", "3,0.035,", "1 to 12 characters"},
    {"a kind name twice", KINDS, "5,", "5,0.110,yellow star", "is the name of kind"},
    {"a bad header", KINDS, "id,", "id,name,weight", "the header must be 'id,weight,name'"},
    {"a row of two cells", KINDS, "4,", "4,0.060", "a kind has 3 cells"},
    {"no star kind weighted", KINDS, "0,",
     "0,0.3,Black Hole\n1,0.3,Flare Star\n2,0.2,Nebula\n3,0.2,Neutron Star\n4,0,Blue Star\n5,0,White Star\n"
     "6,0,Yellow Star\n7,0,Orange Star\n8,0,Red Dwarf\n9,0,Red Giant\n10,0,Wormhole\n11,0,Pulsar",
     "no star kind (4 to 9)", 1},
    {"no object kind weighted", KINDS, "0,",
     "0,0,Black Hole\n1,0,Flare Star\n2,0,Nebula\n3,0,Neutron Star\n4,0.5,Blue Star\n5,0.5,White Star\n"
     "6,0,Yellow Star\n7,0,Orange Star\n8,0,Red Dwarf\n9,0,Red Giant\n10,0,Wormhole\n11,0,Pulsar",
     "no stellar object kind", 1},
    {"Sol missing", NAMES, "Sol", "", "the star name 'Sol' is missing"},
    {"a name twice by case", NAMES, "Adrivel", "Adrivel\nADRIVEL", "stands already on line"},
    {"a name of 20 characters", NAMES, "Adrivel", "Adrivel of the Marsh", "longer than 19 characters"},
    {"a name with two blanks", NAMES, "Adrivel", "Adri  vel", "two blanks in a row"},
    {"a character the code page lacks", NAMES, "Adrivel", "Adri\xe2\x98\x85vel", "starname.txt:"},
};

// Copies the text line by line and swaps the first line that begins with the prefix. A replacement
// may hold several lines, and each line written ends in a newline even if the last one of the
// source had none.
std::string Changed(const std::string &text, const char *prefix, const char *replacement, int dropRest)
{
    std::string out;
    bool done = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (done && dropRest)
            continue;
        if (!done && line.rfind(prefix, 0) == 0) {
            done = true;
            if (*replacement != 0)
                out += std::string(replacement) + "\n";
            continue;
        }
        out += line + "\n";
    }
    // If the real source no longer has the line, nothing was changed and the case would test a
    // good source; this reports that cause by itself.
    EXPECT_TRUE(done) << "no line begins with " << prefix;
    return out;
}

TEST(StarCompile, BrokenSourcesAreRefused)
{
    const std::string kinds = StarsSourceText(STARCOMPILE_SOURCE_KINDS);
    const std::string names = StarsSourceText(STARCOMPILE_SOURCE_NAMES);
    for (const BrokenCase &c : kBroken) {
        SCOPED_TRACE(c.what);
        // Only the source named by the case is altered; the other goes in as it is, so it adds no
        // message of its own.
        std::string k = c.source == KINDS ? Changed(kinds, c.linePrefix, c.replacement, c.dropRest) : kinds;
        std::string n = c.source == NAMES ? Changed(names, c.linePrefix, c.replacement, c.dropRest) : names;
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(StarCompileTexts("data/stars", k, n, &members, &errors), 0);
        EXPECT_TRUE(members.empty());
        ASSERT_FALSE(errors.empty());
        const std::string all = StarsJoined(errors);
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
        EXPECT_NE(all.find(c.source == KINDS ? "objstruc.csv" : "starname.txt"), std::string::npos) << all;
    }
}

TEST(StarCompile, TooFewNamesAreRefused)
{
    std::string names = "Sol\n";
    // "Sol" and MIN - 2 numbered names make MIN - 1, one short of the minimum. "Lastname" then
    // brings the count to exactly the minimum.
    for (int i = 0; i < STARCOMPILE_MIN_NAMES - 2; i++)
        names += "Name" + std::to_string(i) + "\n";
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(StarCompileTexts("data/stars", StarsSourceText(STARCOMPILE_SOURCE_KINDS), names, &members, &errors), 0);
    EXPECT_NE(StarsJoined(errors).find("a large galaxy needs at least"), std::string::npos) << StarsJoined(errors);
    // One more name is enough.
    names += "Lastname\n";
    // Drops the messages of the refused run, so a failure below prints only those of the second
    // one.
    errors.clear();
    EXPECT_EQ(StarCompileTexts("data/stars", StarsSourceText(STARCOMPILE_SOURCE_KINDS), names, &members, &errors), 1)
        << StarsJoined(errors);
}

TEST(StarCompile, AMissingFolderFileIsNamed)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // The first path is the one opened and the second is the one shown in messages. Both files
    // must be reported in one run, so the compiler may not stop at the first missing one.
    EXPECT_EQ(StarCompileFolder("/nonexistent-stars-folder", "data/stars", &members, &errors), 0);
    const std::string all = StarsJoined(errors);
    EXPECT_NE(all.find("data/stars/objstruc.csv: missing"), std::string::npos) << all;
    EXPECT_NE(all.find("data/stars/starname.txt: missing"), std::string::npos) << all;
}

}  // namespace
