// The AI's economic evaluation over a small structure database: the order
// of the build choice, the shares with and without a shipyard, the upgrade
// refusals, the build requirements and the system flags they test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/ai/aieconeval.h"
#include "source/ai/buildreq.h"
#include "source/game/building/edifice.h"
#include "source/game/planval.h"
#include "tests/support/economyworld.h"
#include "tests/support/testarchive.h"

namespace {

// Ids on the tracks of empire 0: farms from 98, factories from 88,
// intelligence from 107, power plants from 116, research from 125.
constexpr uint16_t kFarm = 98;
constexpr uint16_t kFactory = 88;
constexpr uint16_t kFactory1 = 89;
constexpr uint16_t kFactory2 = 90;
// The factory track ends here, so a system holding this one has no next step to upgrade to.
constexpr uint16_t kFactoryLast = 96;
constexpr uint16_t kIntel = 107;
constexpr uint16_t kPower = 116;
constexpr uint16_t kResearch = 125;
constexpr uint16_t kShipyard = 21;

// Every structure made here passes 10 as the last fixture argument, which the tests see as ten
// jobs: three factories give 30 factory workers. The build type is what the upgrade search goes
// by, and the cost decides whether a next step counts as cheaper.
EconFixtureStructure Worker(uint16_t id, uint8_t benefit, uint8_t buildType, int16_t value, uint16_t cost,
                            uint8_t level = 0)
{
    EconFixtureStructure s = EconStructure(id, benefit, value, 0, 0, 10);
    s.buildType = buildType;
    s.buildCost = cost;
    s.techLevel = level;
    return s;
}

// Structures of the requirement table, with the fields the fixture does not
// set patched into their records.
struct Patch {
    uint16_t id;
    uint8_t membership;
    uint8_t requiredResource;
    uint8_t limitKind;
    int32_t onlyRace;  // -1: every race
};

// Lays out one requirement record as the loader reads it: the structure, the least population, the
// least maximum population and the least fill in percent. The little-endian writers fix the byte
// order whatever the host uses.
std::vector<uint8_t> Record(uint16_t id, uint32_t pop, uint32_t maxPop, int32_t fill)
{
    std::vector<uint8_t> r(BUILDREQ_RECORD_SIZE, 0xEE);  // the unread bytes hold anything
    LeWrite16(&r[BUILDREQ_OFFSET_STRUCTURE], id);
    LeWrite32(&r[BUILDREQ_OFFSET_MIN_POP], pop);
    LeWrite32(&r[BUILDREQ_OFFSET_MIN_MAX_POP], maxPop);
    LeWrite32(&r[BUILDREQ_OFFSET_MIN_FILL], (uint32_t)fill);
    return r;
}

// The assert handler captures nothing, so it needs a list it can reach without the test object.
// The list lives as long as the program, which is why a test clears it before relying on its
// contents.
std::vector<std::string> &Raised()
{
    static std::vector<std::string> said;
    return said;
}

// Each test starts with empire 0 holding system 1 at population 400. OpenRequirements replaces the
// archive with one made from the same structure list, so a requirement test differs from the
// others only in the patched fields and the records it passes.
class AIEconEval : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        std::vector<EconFixtureStructure> list = {
            Worker(kFarm, SB_FOOD_INCREMENTAL, 0, 100, 40),
            Worker(kFactory, SB_INDUSTRY_INCREMENTAL, 6, 5, 50),
            Worker(kFactory1, SB_INDUSTRY_INCREMENTAL, 6, 6, 75, 1),
            Worker(kFactory2, SB_INDUSTRY_INCREMENTAL, 6, 7, 60, 2),
            Worker(kFactoryLast, SB_INDUSTRY_INCREMENTAL, 6, 16, 550, 8),
            Worker(kIntel, SB_INTEL_STRENGTH_INCREMENTAL, 18, 5, 60),
            Worker(kPower, SB_ENERGY_INCREMENTAL, 12, 10, 40),
            Worker(kResearch, SB_GEN_RESEARCH_INCREMENTAL, 24, 5, 60),
            EconStructure(kShipyard, SB_SHIPYARD, 1),
        };
        // Plain structures for the requirement tests, told apart by a patch, a record or both.
        // Structure 8 gets neither, so its refusal can only come from the absent record.
        for (uint16_t id : {2, 3, 4, 5, 7, 8, 9, 20})
            list.push_back(EconStructure(id, 37, 1));
        return list;
    }

    static constexpr int16_t kSystem = 1;

    void SetUp() override
    {
        // The base builds the world first; the population and the room are then put into a system
        // that exists.
        EconomyWorld::SetUp();
        Give(0, kSystem, 400);
        Room(kSystem);
    }

    void TearDown() override
    {
        // Runs for every test, including those that never loaded the requirement table, and before
        // the base takes the world down.
        BuildReqDBFree();
        EconomyWorld::TearDown();
    }

    // The database again with the requirement fields patched, and the
    // build-requirement records.
    void OpenRequirements(const std::vector<Patch> &patches, const std::vector<std::vector<uint8_t>> &records)
    {
        std::vector<uint8_t> edifice = EconFixtureEdifice(Structures());
        // Walks whole records only; a tail shorter than one record is left alone.
        for (size_t at = EDIF_RECORDS; at + EDIF_RECORD_SIZE <= edifice.size(); at += EDIF_RECORD_SIZE)
            for (const Patch &p : patches) {
                // The field offsets of StructureDef_t are used directly on the file bytes, so this
                // helper depends on the file record and the struct having the same layout.
                if (LeRead16(&edifice[at + offsetof(StructureDef_t, id)]) != p.id)
                    continue;
                edifice[at + offsetof(StructureDef_t, membership)] = p.membership;
                edifice[at + offsetof(StructureDef_t, requiredResource)] = p.requiredResource;
                edifice[at + offsetof(StructureDef_t, limitKind)] = p.limitKind;
                // Replaces the whole race set with a single race. Structure 7 is patched to race 1
                // this way, which makes it foreign to empire 0. The copy goes through memcpy
                // because the record is only a run of bytes.
                if (p.onlyRace >= 0) {
                    RaceSet only;
                    RaceSetClear(&only);
                    RaceSetAdd(&only, p.onlyRace);
                    std::memcpy(&edifice[at + offsetof(StructureDef_t, races)], &only, sizeof(only));
                }
            }
        // The requirement file is the records end to end, with no header before them.
        std::vector<uint8_t> db;
        for (const std::vector<uint8_t> &r : records)
            db.insert(db.end(), r.begin(), r.end());
        // The archive that SetUp opened has to go before the patched one takes its place; the
        // tables are then loaded again from the new members.
        EconFixtureCloseDatabase();
        ASSERT_NE(TestArchiveOpen("aiecon.res", std::vector<TestArchiveMember_t>{
                                                    TestArchiveMember_t("edifice.bst", edifice),
                                                    TestArchiveMember_t("edifdesc.bst", std::vector<uint8_t>{0}),
                                                    TestArchiveMember_t("planspac.bin", EconFixtureSpaceTable()),
                                                    TestArchiveMember_t("aibldreq.bin", db)}),
                  "");
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
        ASSERT_EQ(PlanetSpaceLoad("planspac.bin"), 1);
        // The loader answers with the number of records, and a second record for the same
        // structure counts too: the requirement table below passes eight records for seven
        // structures.
        ASSERT_EQ(BuildReqDBLoad("aibldreq.bin"), (int32_t)records.size());
    }
};

// Each case: the structures standing, whether a shipyard does, and the
// choice. Population 400 of 1,000: five farms (100 food each) cover 1.25 x
// 400, and the farm workers they need (50) leave 350 spare workers.
struct ChoiceCase {
    const char *what;
    int32_t farms, factories, research, intel;
    bool shipyard;
    // 1 when something is to be built, 0 when no need is left.
    int32_t result;
    int32_t type;
    int32_t structure;
};

TEST_F(AIEconEval, BuildChoiceTakesTheFirstNeedInItsOrder)
{
    // Every structure holds ten jobs and the shares are taken of 350 spare workers. Without a
    // shipyard 11 factories give 110 against 0.3 x 350 = 105, and 14 research structures give 140
    // against 0.4 x 350 = 140, so reaching a share exactly is enough. With a shipyard 0.6 asks for
    // 210 factory jobs, which 22 factories cover. Each share is tested on its own: the last row
    // has 580 jobs for 350 people and still counts as met.
    const ChoiceCase cases[] = {
        {"no farm: food first", 0, 0, 0, 0, false, 1, 1, kFarm},
        {"four farms of five", 4, 0, 0, 0, false, 1, 1, kFarm},
        {"fed: factories below 0.3 of the spare", 5, 0, 0, 0, false, 1, 1, kFactory},
        {"factories at 110 of 105: research below 0.4", 5, 11, 0, 0, false, 1, 1, kResearch},
        {"research at 140 of 140: intelligence below 0.3", 5, 11, 14, 0, false, 1, 1, kIntel},
        {"no upgrade open: research below 0.7", 5, 11, 14, 11, false, 1, 1, kResearch},
        {"a shipyard asks 0.6 of factories first", 5, 11, 14, 11, true, 1, 1, kFactory},
        {"with a shipyard research 0.2 is met: intelligence below 0.2", 5, 22, 14, 0, true, 1, 1, kIntel},
        {"everything staffed: nothing", 5, 11, 25, 25, false, 0, 1, STRUCTURE_ID_NONE},
        {"with a shipyard, factories at 0.7: nothing", 5, 25, 18, 15, true, 0, 1, STRUCTURE_ID_NONE},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Structures would pile up from row to row, so each row gets a fresh world. Tearing down
        // first fits the framework's own calls: its SetUp has already run, and the world of the
        // last row is left for its TearDown.
        TearDown();
        SetUp();
        const struct {
            uint16_t id;
            int32_t n;
        } stands[] = {{kFarm, c.farms}, {kFactory, c.factories}, {kResearch, c.research}, {kIntel, c.intel},
                      {kShipyard, c.shipyard ? 1 : 0}};
        for (const auto &s : stands)
            if (s.n > 0)
                Build(kSystem, s.id, s.n);
        Build_t build;
        // A filler that matches none of the expected values, so a field the call forgets to write
        // fails the row.
        std::memset(&build, 0x55, sizeof(build));
        EXPECT_EQ(AIEconEvalChooseBuild(kSystem, &build), c.result);
        // The type is written as 1 even when nothing was chosen; only the result and the structure
        // id tell the two outcomes apart.
        EXPECT_EQ(build.type, c.type);
        EXPECT_EQ(build.structureId, c.structure);
        EXPECT_EQ(build.shipClass, -1);
        EXPECT_EQ(build.upgradeDetail, AI_ECON_ANY_STRUCTURE_TYPE);
        EXPECT_EQ(build.progress, 0);
        EXPECT_EQ(build.upgradeCost, 0);
    }
}

TEST_F(AIEconEval, SpareWorkersAndStaffedWorkers)
{
    Build(kSystem, kFarm, 5);
    Build(kSystem, kFactory, 3);
    // 400 people need 500 food, which is five farms at 100 each and so 50 workers.
    EXPECT_EQ(AIEconEvalFarmWorkersNeeded(kSystem, 1), 50);
    // The three factories take nothing off this number: spare means the population less the farm
    // workers needed, 400 - 50.
    EXPECT_EQ(AIEconEvalSpareWorkers(kSystem), 350);
    EXPECT_EQ(AIEconEvalFactoryWorkers(kSystem), 30);
    EXPECT_EQ(AIEconEvalResearchWorkers(kSystem), 0);
    // A crowd of farm workers leaves nobody spare, never a negative number.
    GalaxyGetSystem(kSystem)->population = 10;
    EXPECT_EQ(AIEconEvalSpareWorkers(kSystem), 0);
}

TEST_F(AIEconEval, SystemsOfNoEmpireGetNoChoice)
{
    SolarSystem_t *system = GalaxyGetSystem(2);
    system->owner = SOLAR_OWNER_NONE;
    system->population = 400;
    // Left unset, so the check on the structure id shows that a refusal writes it too.
    Build_t build;
    EXPECT_EQ(AIEconEvalChooseBuild(2, &build), 0);
    EXPECT_EQ(build.structureId, STRUCTURE_ID_NONE);
}

struct UpgradeCase {
    const char *what;
    uint16_t standing;  // 0: nothing of build type 6
};

TEST_F(AIEconEval, UpgradesAreRefused)
{
    // Build type 6 is the factory track. Factory 89 costs 75 and its successor 60, so the step is
    // refused as cheaper. From 88 the step goes from 50 up to 75 and passes that test, but the
    // owner has no research that would let it build anything.
    const UpgradeCase cases[] = {
        {"nothing of the build type", 0},
        {"the last level of the track", kFactoryLast},
        {"a cheaper next step", kFactory1},
        {"a track the owner may build nothing of", kFactory},
    };
    for (const UpgradeCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.standing != 0)
            Build(kSystem, c.standing, 2);
        // Both start as a value other than STRUCTURE_ID_NONE, to prove that a refusal overwrites
        // them.
        int32_t from = 1;
        int32_t to = 1;
        EXPECT_EQ(AIEconEvalCanUpgrade(kSystem, 6, AI_UPGRADE_MAX_TURNS, &from, &to), 0);
        EXPECT_EQ(from, STRUCTURE_ID_NONE);
        EXPECT_EQ(to, STRUCTURE_ID_NONE);
    }
}

TEST_F(AIEconEval, RescaleAndTheShipSetsOfEmpiresOnly)
{
    // The value moves in proportion, 550 / 1100 x 100, and a negative one passes through without
    // being cut off at 0.
    EXPECT_DOUBLE_EQ(AIEconEvalRescale(550.0, 1100.0, 100.0), 50.0);
    EXPECT_DOUBLE_EQ(AIEconEvalRescale(-5.0, 25.0, 100.0), -20.0);
    OsAssertSetHandler([](const char *, int, const char *text) {
        Raised().push_back(text);
        return 0;
    });
    Raised().clear();
    // An old range of 0 cannot be divided by: it raises the assert and answers 0.
    EXPECT_DOUBLE_EQ(AIEconEvalRescale(1.0, 0.0, 100.0), 0.0);
    AIAgent_t minor;
    std::memset(&minor, 0, sizeof(minor));
    // Race 5 lies just past the empires 0 to 4. The call raises its assert and falls back to the
    // crisis ship set.
    minor.raceId = 5;
    EXPECT_EQ(AIEconEvalGetShipSet(&minor), AIShipSetCrisis());
    // The handler is global, so it is taken off before the last check and later tests do not write
    // into this list.
    OsAssertSetHandler(nullptr);
    EXPECT_EQ(Raised(), (std::vector<std::string>{"oldRangeMax != 0", "Invalid empire"}));
}

TEST(AIEconEvalFlags, SystemFlagNumbers)
{
    MemoryInit();
    GameFixtureReset();
    ASSERT_EQ(GameFixtureMakeSystemRow(1), 1);
    SolarSystem_t *system = GalaxyGetSystem(0);
    // Bits 0 and 31 are set on purpose. A shift count that wrapped at 32 would read flag 32 as bit
    // 0 and flag -1 as bit 31, and both would wrongly answer 1.
    system->flags = (1u << 11) | (1u << 31) | (1u << 0);
    const struct {
        int32_t flag;
        int32_t set;
    } cases[] = {{0, 1}, {1, 0}, {8, 1}, {11, 1}, {12, 0}, {31, 1}, {32, 0}, {40, 0}, {-1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SolarSysTestSystemFlag(0, c.flag), c.set) << "flag " << c.flag;
    system->flags = 0;
    EXPECT_EQ(SolarSysTestSystemFlag(0, 8), 1) << "flag 8 needs nothing";
    GameFixtureReset();
    MemoryShutdown();
}

// The requirement table: every test of AIEconEvalMeetsRequirements on its
// own. Population 400 of a maximum of 1,000 (40 percent).
struct RequirementCase {
    const char *what;
    uint16_t structure;
    uint32_t population;
    uint8_t status;
    uint32_t flags;
    bool standing;     // one of it already stands
    bool noPlanets;    // maximum population 0
    int32_t expected;
};

TEST_F(AIEconEval, RequirementTable)
{
    // The required resource is a system flag number: structure 2 asks for 11, which the rows below
    // supply as 1u << 11.
    const std::vector<Patch> patches = {
        {2, STRUCTURE_MEMBERSHIP_ANY, 11, STRUCTURE_LIMIT_NONE, -1},
        {3, SOLAR_STATUS_COLONY, STRUCTURE_RESOURCE_ANY, STRUCTURE_LIMIT_NONE, -1},
        {4, SOLAR_STATUS_CONQUERED, STRUCTURE_RESOURCE_ANY, STRUCTURE_LIMIT_NONE, -1},
        {7, STRUCTURE_MEMBERSHIP_ANY, STRUCTURE_RESOURCE_ANY, STRUCTURE_LIMIT_NONE, 1},
        {20, STRUCTURE_MEMBERSHIP_ANY, STRUCTURE_RESOURCE_ANY, STRUCTURE_LIMIT_SYSTEM, -1},
        {5, STRUCTURE_MEMBERSHIP_ANY, STRUCTURE_RESOURCE_ANY, STRUCTURE_LIMIT_NONE, -1},
    };
    // Structure 5 has two records. No row could meet the second one, so the row where all is met
    // shows that the first record found decides.
    const std::vector<std::vector<uint8_t>> records = {
        Record(5, 30, 50, 0), Record(9, 0, 1, 50), Record(2, 0, 1, 0),  Record(3, 0, 1, 0),
        Record(4, 0, 1, 0),   Record(7, 0, 1, 0),  Record(20, 0, 1, 0), Record(5, 999, 999, 99),
    };
    // The limits are inclusive: population 30 meets a minimum of 30, and 500 of 1,000 meets a fill
    // of 50. A colony requirement also accepts a home system but not a conquered one, while the
    // conquered requirement accepts nothing but its own status.
    const RequirementCase cases[] = {
        {"all met", 5, 400, SOLAR_STATUS_COLONY, 0, false, false, 1},
        {"population below the record", 5, 20, SOLAR_STATUS_COLONY, 0, false, false, 0},
        {"population at the record", 5, 30, SOLAR_STATUS_COLONY, 0, false, false, 1},
        {"maximum population 0", 5, 400, SOLAR_STATUS_COLONY, 0, false, true, 0},
        {"40 percent full of 50", 9, 400, SOLAR_STATUS_COLONY, 0, false, false, 0},
        {"50 percent full of 50", 9, 500, SOLAR_STATUS_COLONY, 0, false, false, 1},
        {"a second unique one", 20, 400, SOLAR_STATUS_COLONY, 0, true, false, 0},
        {"the first unique one", 20, 400, SOLAR_STATUS_COLONY, 0, false, false, 1},
        {"its flag missing", 2, 400, SOLAR_STATUS_COLONY, 0, false, false, 0},
        {"its flag set", 2, 400, SOLAR_STATUS_COLONY, 1u << 11, false, false, 1},
        {"colony status in a colony", 3, 400, SOLAR_STATUS_COLONY, 0, false, false, 1},
        {"colony status in a home system", 3, 400, SOLAR_STATUS_HOME, 0, false, false, 1},
        {"colony status in a conquered system", 3, 400, SOLAR_STATUS_CONQUERED, 0, false, false, 0},
        {"conquered status in a conquered system", 4, 400, SOLAR_STATUS_CONQUERED, 0, false, false, 1},
        {"conquered status in a home system", 4, 400, SOLAR_STATUS_HOME, 0, false, false, 0},
        {"another race's structure", 7, 400, SOLAR_STATUS_COLONY, 0, false, false, 0},
        {"no record", 8, 400, SOLAR_STATUS_COLONY, 0, false, false, 0},
    };
    for (const RequirementCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Has to follow SetUp, which opens the plain archive again for every row.
        OpenRequirements(patches, records);
        SolarSystem_t *system = GalaxyGetSystem(kSystem);
        system->population = c.population;
        system->status = c.status;
        system->flags = c.flags;
        if (c.noPlanets)
            system->planetCount = 0;
        if (c.standing)
            Build(kSystem, c.structure, 1);
        EXPECT_EQ(AIEconEvalMeetsRequirements(kSystem, c.structure), c.expected);
    }
}

TEST_F(AIEconEval, CanBuildNeedsTheRacesResearch)
{
    OpenRequirements({}, {Record(5, 0, 1, 0)});
    // The requirements are met here, so the refusals below come from the research side alone.
    EXPECT_EQ(AIEconEvalMeetsRequirements(kSystem, 5), 1);
    // Without research state the race has nothing available.
    AIAgent_t agent;
    // A zeroed agent is race 0, the owner of the system, but holds no research state.
    std::memset(&agent, 0, sizeof(agent));
    EXPECT_EQ(AIEconEvalCanBuild(&agent, kSystem, 5), 0);
    EXPECT_EQ(AIEconEvalCanBuild(nullptr, kSystem, 5), 0);
}

}  // namespace
