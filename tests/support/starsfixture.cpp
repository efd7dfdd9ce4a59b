/*
 * Prepares star tests: compiles the star sources once per process, packs them with a small made-up
 * dictionary into an archive, and gives each test fresh memory pools, a reset random generator and
 * a small galaxy. A test that needs the archive calls OpenArchive itself, and TearDown closes it
 * only when it was opened. The draw replay lets a test work out the expected random results first
 * and then check that the code under test left the generator in the same state.
 */
#include "tests/support/starsfixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/starname.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/starcompile.h"
#include "source/util/randomtest.h"

std::string StarsSourceText(const char *file)
{
    std::ifstream in(std::string(HV_DATA_DIR) + "/stars/" + file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

const std::vector<ResMember_t> &StarsRealMembers()
{
    static std::vector<ResMember_t> members = [] {
        std::vector<ResMember_t> out;
        std::vector<std::string> errors;
        if (!StarCompileFolder(std::string(HV_DATA_DIR) + "/stars", "data/stars", &out, &errors))
            ADD_FAILURE() << StarsJoined(errors);
        return out;
    }();
    return members;
}

std::vector<uint8_t> StarsMemberData(const char *name)
{
    for (const ResMember_t &m : StarsRealMembers())
        if (m.name == name)
            return m.data;
    ADD_FAILURE() << "no member " << name;
    return {};
}

std::string StarsWordText(int32_t n) { return "w" + std::to_string(n); }

std::string StarsJoined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

bool StarsWriteArchive(const char *path, const std::vector<ResMember_t> &members)
{
    const uint32_t words[] = {94, 1450, 801, 809, 1447, 970, 121, 1161, 357, 960, 1094};
    std::vector<LexWordDef_t> defs;
    // Word 94 gets the key WORD_T94 and the text "w94", so a test can read the word number
    // straight from a composed name.
    for (uint32_t n : words)
        defs.push_back({n, {"WORD_T" + std::to_string(n)}, StarsWordText((int32_t)n), "test", 1});
    std::vector<std::string> errors;
    if (!LexCheckWords(&defs, &errors))
        return false;
    std::vector<TestArchiveMember_t> all = {{"lexicon.dic", LexBuildDictionary(defs)}};
    all.insert(all.end(), members.begin(), members.end());
    return TestArchiveWrite(path, all) == 1;
}

StarsDrawReplay::StarsDrawReplay()
{
    RandomCopyState(&_start);
    std::memset(&_end, 0, sizeof(_end));
}

// The order is: construct, draw the expected values, Finish, run the code under test, then
// MatchesCurrent. Finish rewinds the generator, so the code meets the same numbers the test just
// drew.
void StarsDrawReplay::Finish()
{
    RandomCopyState(&_end);
    RandomRestoreState(&_start);
}

bool StarsDrawReplay::MatchesCurrent() const
{
    SeedInfo_t now;
    RandomCopyState(&now);
    return std::memcmp(&now, &_end, sizeof(now)) == 0;
}

void StarsTest::SetUp()
{
    MemoryInit();
    OsAssertSetHandler(nullptr);
    RandomReset();
    NewGalaxy(GALAXY_SIZE_SMALL);
}

void StarsTest::TearDown()
{
    StarNameRelease();
    GalaxyFree();
    if (_archiveOpen) {
        LexiconFree();
        UnzipCloseArchive();
    }
    RandomReset();
    MemoryShutdown();
}

void StarsTest::NewGalaxy(int32_t size, int32_t seed)
{
    GalaxyFree();
    GalaxyInit(seed, GALAXY_SHAPE_IRREGULAR, size);
    GalaxySetParameters(size, GALAXY_SHAPE_IRREGULAR);
    // Seeded last, so a test's draws start from the same state whatever the galaxy calls above did
    // to the generator.
    RandomSeedGame(seed, 1);
}

void StarsTest::OpenArchive()
{
    // Written once per process; a failed write stays false and fails each later call too.
    static bool written = StarsWriteArchive(STARS_TEST_ARCHIVE, StarsRealMembers());
    ASSERT_TRUE(written);
    ASSERT_EQ(UnzipOpenArchiveChecked(STARS_TEST_ARCHIVE), 0);
    // Set before the dictionary load, so TearDown closes the archive even when that load fails.
    _archiveOpen = true;
    ASSERT_EQ(LexiconLoad(), 1);
}
