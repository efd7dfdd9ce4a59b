/*
 * Compiles the lexicon, star and race sources of the data folder into archive members, once per
 * process, and keeps them in a static list that later calls share. A test writes that list to an
 * archive and opens it, or first takes a copy with one member swapped. An opened archive stays
 * open until the close function runs, so each open is paired with a close before the next. Compile
 * errors surface as failures of the running test, with the messages joined.
 */
#include "tests/support/racefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/archive/unzip.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/racecompile.h"
#include "tools/resbuild/starcompile.h"

const std::vector<ResMember_t> &RaceFixtureMembers(void)
{
    // The dictionary, the object kinds and star names, and the race files:
    // what the race records and the placement read.
    static std::vector<ResMember_t> members;
    // Set before the compile, so a failed compile is reported once, to the test that asked first;
    // later callers get whatever members were made.
    static bool built = false;
    if (!built) {
        built = true;
        std::vector<std::string> errors;
        std::vector<std::filesystem::path> sources;
        for (const auto &entry : std::filesystem::directory_iterator(std::string(HV_DATA_DIR) + "/lexicon"))
            if (entry.path().extension() == ".txt")
                sources.push_back(entry.path());
        // A directory iterator promises no order; sorting feeds the words to the dictionary in the
        // same order on each run.
        std::sort(sources.begin(), sources.end());
        std::vector<LexWordDef_t> words;
        for (const auto &path : sources) {
            SrcFile_t file;
            EXPECT_EQ(SrcFileRead(path.string(), path.filename().string(), &file, &errors), 1);
            EXPECT_EQ(LexParseSource(file, &words, &errors), 1) << RaceFixtureJoined(errors);
        }
        EXPECT_EQ(LexCheckWords(&words, &errors), 1) << RaceFixtureJoined(errors);
        members.push_back(ResMember_t{"lexicon.dic", LexBuildDictionary(words)});
        EXPECT_EQ(StarCompileFolder(std::string(HV_DATA_DIR) + "/stars", "stars", &members, &errors), 1)
            << RaceFixtureJoined(errors);
        EXPECT_EQ(RaceCompileFolder(std::string(HV_DATA_DIR) + "/races", "races", &members, &errors), 1)
            << RaceFixtureJoined(errors);
    }
    return members;
}

void RaceFixtureOpenArchive(const std::vector<ResMember_t> &members)
{
    ASSERT_NE(TestArchiveOpen("racetest.res", members), "");
}

void RaceFixtureCloseArchive(void) { UnzipCloseArchive(); }

// Works on a copy, so the shared list stays as compiled for later tests. The name has to match
// exactly, case included.
std::vector<ResMember_t> RaceFixtureReplaced(const std::string &name, const std::vector<uint8_t> &data)
{
    std::vector<ResMember_t> members = RaceFixtureMembers();
    bool found = false;
    for (ResMember_t &m : members) {
        if (m.name == name) {
            m.data = data;
            found = true;
        }
    }
    if (!found)
        members.push_back(ResMember_t{name, data});
    return members;
}

std::string RaceFixtureReadSource(const std::string &relative)
{
    std::ifstream in(std::string(HV_DATA_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string RaceFixtureJoined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}
