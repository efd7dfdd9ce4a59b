// Games among computer players from the build's resource archive, 200
// turns long: every computer-run system builds what the AI chooses, the
// empires' structures rise, no assertion fails on the way, and the same
// game played twice builds the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempecon.h"
#include "lib/containers/gheap.h"
#include "source/game/ship.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/milheap.h"
#include "source/ai/aiempire.h"
#include "source/ai/buildreq.h"
#include "source/game/building/edifice.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/assertlog.h"
#include "tests/support/gamefixture.h"

namespace {

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

// What the empires have built after a turn.
struct Tally {
    int32_t structures = 0;        // every structure of every empire's systems
    int32_t aiBuilds = 0;          // computer-run systems building a structure or an upgrade
    int32_t computerSystems = 0;
    uint32_t builds = 0;           // a digest of every system's current build
    bool operator==(const Tally &o) const
    {
        return structures == o.structures && aiBuilds == o.aiBuilds && computerSystems == o.computerSystems &&
               builds == o.builds;
    }
};

Tally Take()
{
    Tally t;
    for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
        const SolarSystem_t *system = GalaxyGetSystem(s);
        if (system->owner >= 5)
            continue;
        const HashTable_t *table = GalaxyGetSystem((int16_t)s)->structures;
        for (const SolarStructure_t *e = (const SolarStructure_t *)HashTableGetFirst(table); e != nullptr;
             e = (const SolarStructure_t *)HashTableGetNext(table, e))
            t.structures += e->count;
        const Build_t &b = system->currentBuild;
        t.builds = t.builds * 31u + (uint32_t)b.type * 65537u + (uint16_t)b.structureId * 7u + (uint16_t)b.upgradeTo;
        if (system->controlKind != SOLAR_CONTROL_COMPUTER)
            continue;
        t.computerSystems++;
        t.aiBuilds += b.type == 1 || b.type == 2;
    }
    return t;
}

// A new game among computer players of the seed.
void StartGame(int32_t seed)
{
    RandomReset();
    GameFixtureReset();
    AIGameFixtureSetUpGame(seed, GALAXY_SIZE_SMALL);
    EXPECT_EQ(GameNew(), 1);
    GCurrentGame.gameInProgress = 1;
}

// A new game played for turns turns: the tally of every turn.
std::vector<Tally> Play(int32_t seed, int32_t turns)
{
    StartGame(seed);
    std::vector<Tally> tallies;
    tallies.push_back(Take());
    for (int32_t n = 0; n < turns && GCurrentGame.turnState == 0; n++) {
        TurnProcess();
        tallies.push_back(Take());
    }
    GameEnd();
    RandomReset();
    return tallies;
}

TEST(AIAutoplay, ComputerRunSystemsBuildWhatTheAIChoosesFor200Turns)
{
    Asserts().clear();
    OsAssertSetHandler(RecordAssert);
    const std::vector<Tally> first = Play(7, 200);
    const std::vector<Tally> second = Play(7, 200);
    OsAssertSetHandler(nullptr);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();

    ASSERT_GE(first.size(), 101u) << "the game ended early";
    std::printf("turns %d structures %d -> %d, computer systems %d -> %d, building %d -> %d\n", (int)first.size() - 1,
                (int)first.front().structures, (int)first.back().structures, (int)first.front().computerSystems,
                (int)first.back().computerSystems, (int)first.front().aiBuilds, (int)first.back().aiBuilds);
    EXPECT_GT(first.back().structures, first.front().structures) << "structures rise";
    int32_t turnsBuilding = 0;
    for (const Tally &t : first)
        turnsBuilding += t.aiBuilds > 0;
    EXPECT_GT(turnsBuilding, (int32_t)first.size() / 2) << "computer-run systems build what the AI chooses";
    EXPECT_GT(first.front().computerSystems, 0);

    ASSERT_EQ(first.size(), second.size());
    for (size_t n = 0; n < first.size(); n++)
        EXPECT_TRUE(first[n] == second[n]) << "the same game builds differently at turn " << n;
}

// The computer empires build the ships their ship sets ask for: each
// empire's new ships hold, in the order they are launched, the roles of the
// first entries of its set (the one its economy walks in the first turn)
// that the ships a new game gives do not fill, each role built as the class
// the economy takes for it. The military's own builds (scouts, raiders and
// warships for its tasks) may come in between.
TEST(AIAutoplay, ShipsFollowTheShipSets)
{
    Asserts().clear();
    OsAssertSetHandler(RecordAssert);
    StartGame(4242);
    std::vector<int32_t> initial;
    int32_t counts[MAX_EMPIRES][10] = {};
    for (int32_t i = 0; GShipList != nullptr && i < GShipList->curSize; i++) {
        const Ship_t *ship = (const Ship_t *)GHeapGetElement(GShipList, i);
        initial.push_back(ship->shipId);
        const int32_t role = ShipClassGetRole(ship->classId);
        if (ship->owner >= 0 && ship->owner < MAX_EMPIRES && role >= 0 && role < 10)
            counts[ship->owner][role]++;
    }
    // Every ship launched, by empire, in launch order (ship ids rise), taken
    // after each turn so that ships lost later still count.
    std::vector<int32_t> seen = initial;
    std::vector<int32_t> launchedRoles[MAX_EMPIRES];
    auto takeLaunches = [&]() {
        std::vector<std::pair<int32_t, const Ship_t *>> fresh;
        for (int32_t i = 0; GShipList != nullptr && i < GShipList->curSize; i++) {
            const Ship_t *ship = (const Ship_t *)GHeapGetElement(GShipList, i);
            if (std::find(seen.begin(), seen.end(), ship->shipId) == seen.end())
                fresh.push_back({ship->shipId, ship});
        }
        std::sort(fresh.begin(), fresh.end());
        for (const auto &f : fresh) {
            seen.push_back(f.first);
            if (f.second->owner >= 0 && f.second->owner < MAX_EMPIRES)
                launchedRoles[f.second->owner].push_back(ShipClassGetRole(f.second->classId));
        }
    };
    // The sets the economy walks in the first turn (by the agenda chosen
    // in the turn of the new game).
    TurnProcess();
    takeLaunches();
    const AIShipSet_t *sets[MAX_EMPIRES] = {};
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        sets[e] = AIEconEvalGetShipSet(AIAgentGetByRace(e));
    for (int32_t n = 1; n < 90 && GCurrentGame.turnState == 0; n++) {
        TurnProcess();
        takeLaunches();
    }
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        SCOPED_TRACE(e);
        AIAgent_t *agent = AIAgentGetByRace(e);
        ASSERT_NE(agent, nullptr);
        // The roles the set wants next, as the economy's walk takes them.
        const AIShipSet_t *set = sets[e];
        ASSERT_NE(set, nullptr);
        std::vector<int32_t> wanted;
        for (int32_t i = 0; i < AIShipSetCount(set) && wanted.size() < 3; i++) {
            const int32_t role = AIShipSetGetEntry(set, i).role;
            if (AIEmpireShipClassForRole(agent, role) < 0)
                continue;
            if (counts[e][role] > 0)
                counts[e][role]--;
            else
                wanted.push_back(ShipClassGetRole(AIEmpireShipClassForRole(agent, role)));
        }
        ASSERT_EQ(wanted.size(), 3u);
        // The wanted roles, in their order, among the launches.
        const std::vector<int32_t> &launched = launchedRoles[e];
        size_t matched = 0;
        for (size_t i = 0; i < launched.size() && matched < wanted.size(); i++)
            matched += launched[i] == wanted[matched];
        EXPECT_EQ(matched, wanted.size()) << "launched " << testing::PrintToString(launched) << ", wanted "
                                          << testing::PrintToString(wanted);
    }
    GameEnd();
    RandomReset();
    OsAssertSetHandler(nullptr);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

// The upgrade test on empire 0's home system of a new game: its factories
// replaced by a count of one level, the owner's research holding only the
// next level of the track, the population below its maximum, the growth
// set, and the industry made the slot value given (no bonus, industry tech
// level 0). Track of build type 6: 88 (cost 50), 89 (75), ..., 95 (450),
// 96 (550). Payback = count x cost step / industry.
struct UpgradeCase {
    const char *what;
    uint16_t from, to;
    int32_t industry;
    int32_t count;
    int64_t payback;   // worked out by hand
    int16_t growth;
    int32_t accepted;
};

TEST(AIUpgrade, PaybackAndGrowthDecide)
{
    Asserts().clear();
    OsAssertSetHandler(RecordAssert);
    StartGame(7);
    const int16_t home = GRaceHomeSystem[0];
    ASSERT_GE(home, 0);
    SolarSystem_t *system = GalaxyGetSystem(home);
    ASSERT_GT(SolarGetMaxPopulation(home), 1u);
    system->population = 1;
    GEmpires[0].bonusWords[SOLAR_MODE_PROJECTION][EMPIRE_INDUSTRY_BONUS_WORD] = 0;
    ResearchFieldEntries(0)[2].level = 0;
    *SolarBenefitSum(&system->benefits[SOLAR_MODE_PROJECTION], SB_INDUSTRY_INCREMENTAL + 1) = 0;  // its bonus

    const UpgradeCase cases[] = {
        {"25 turns, no growth", 88, 89, 25, 25, 25, 0, 1},
        {"26 turns", 88, 89, 25, 26, 26, 0, 0},
        {"9 turns at growth 1", 88, 89, 25, 9, 9, 1, 1},
        {"10 turns at growth 1", 88, 89, 25, 10, 10, 1, 0},
        {"0 turns while shrinking", 88, 89, 50, 1, 0, -1, 1},
        {"1 turn while shrinking", 88, 89, 25, 1, 1, -1, 0},
        {"65,540 turns, 4 in 16 bits", 95, 96, 5, 3277, 65540, 0, 0},
    };
    uint32_t *available = ResearchStructureSet(0);
    ASSERT_NE(available, nullptr);
    for (const UpgradeCase &c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t id = 88; id <= 96; id++) {
            if (SolarGetStructureCount(home, id) > 0)
                SolarRemoveStructures(home, id, SolarGetStructureCount(home, id));
            RaceTechClearBit(available, id);
        }
        RaceTechSetBit(available, c.to);
        *SolarBenefitSum(&system->benefits[SOLAR_MODE_PROJECTION], SB_INDUSTRY_INCREMENTAL) = c.industry;
        ASSERT_EQ(SolarEstimateIndustry(home, SOLAR_MODE_PROJECTION), c.industry);
        StructureDef_t from, to;
        ASSERT_EQ(EdificeGet(c.from, &from), 1);
        ASSERT_EQ(EdificeGet(c.to, &to), 1);
        ASSERT_EQ((int64_t)c.count * (to.buildCost - from.buildCost) / c.industry, c.payback);
        // The count is set past the system's space: the evaluation reads it.
        SolarAddStructure(home, c.from);
        SolarStructure_t *entry = SolarFindStructure(home, c.from);
        ASSERT_NE(entry, nullptr);
        entry->count = (uint16_t)c.count;
        system->output[SOLAR_MODE_PROJECTION].growth = c.growth;
        int32_t current = 0, next = 0;
        EXPECT_EQ(AIEconEvalCanUpgrade(home, 6, AI_UPGRADE_MAX_TURNS, &current, &next), c.accepted);
        EXPECT_EQ(current, c.accepted ? c.from : STRUCTURE_ID_NONE);
        EXPECT_EQ(next, c.accepted ? c.to : STRUCTURE_ID_NONE);
    }
    // A next step beyond what the owner may build: only 89 is available.
    for (uint16_t id = 88; id <= 96; id++) {
        if (SolarGetStructureCount(home, id) > 0)
            SolarRemoveStructures(home, id, SolarGetStructureCount(home, id));
        RaceTechClearBit(available, id);
    }
    RaceTechSetBit(available, 89);
    SolarAddStructure(home, 90);
    system->output[SOLAR_MODE_PROJECTION].growth = 0;
    int32_t current = 0, next = 0;
    EXPECT_EQ(AIEconEvalCanUpgrade(home, 6, AI_UPGRADE_MAX_TURNS, &current, &next), 0);
    // With 91 available it is the upgrade.
    RaceTechClearBit(available, 89);
    RaceTechSetBit(available, 91);
    EXPECT_EQ(AIEconEvalCanUpgrade(home, 6, AI_UPGRADE_MAX_TURNS, &current, &next), 1);
    EXPECT_EQ(next, 91);
    GameEnd();
    RandomReset();
    OsAssertSetHandler(nullptr);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

}  // namespace
