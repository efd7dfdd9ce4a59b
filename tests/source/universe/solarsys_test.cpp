// The star system record and its structure table, over a small structure
// database written by the test itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/crc16.h"
#include "lib/archive/unzip.h"
#include "lib/containers/hashtab.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"
#include "tests/support/testarchive.h"

namespace {

// The structures of the test database.
enum : uint16_t {
    // An id is also an index into the 318 offsets that EdificeImage puts at the end of its image,
    // so a new one must be below 318.
    FARM = 10,        // food workers
    POWER = 11,       // energy workers
    FACTORY = 12,     // industry workers, needs energy
    LAB = 13,         // research workers
    SPY = 14,         // intelligence workers
    SHIELD = 20,      // a defence that needs energy
    SHIELD2 = 21,     // its upgrade
    HUB = 30,         // trade routes
    HUB2 = 31,        // trade routes too
    MONUMENT = 40,    // one per empire
    YARD = 50,        // shipyard
    ODDJOB = 70,      // job slots but not a worker type
    BIG = 80,         // takes much space
};

// Only the fields in which the test structures differ. EdificeImage copies each into a
// StructureDef_t, so a new field needs its own copy line there. The first five ownerValue entries
// are indexed by the owning empire; the sixth is read when no empire holds the system.
struct Def {
    uint16_t id;
    uint8_t benefitType;
    uint8_t limitKind;
    uint8_t buildType;
    uint16_t buildCost;
    uint16_t space;
    uint16_t energyCost;
    uint16_t jobSlots;
    int16_t ownerValue[6];
};

// SHIELD and SHIELD2 share benefit type 19 and build type 34 on purpose: a lookup by either number
// can find both, so table order has to decide. Their owner values differ in each column, so a sum
// shows which column was read.
const Def kDefs[] = {
    {FARM, 0, 0, 0, 40, 5, 0, 10, {1, 1, 1, 1, 1, 1}},
    {POWER, 2, 0, 12, 50, 5, 0, 10, {1, 1, 1, 1, 1, 1}},
    {FACTORY, 13, 0, 6, 60, 5, 3, 10, {1, 1, 1, 1, 1, 1}},
    {LAB, 7, 0, 24, 70, 5, 2, 10, {1, 1, 1, 1, 1, 1}},
    {SPY, 10, 0, 18, 70, 5, 2, 10, {1, 1, 1, 1, 1, 1}},
    {SHIELD, 19, 0, 34, 90, 4, 5, 0, {10, 11, 12, 13, 14, 7}},
    {SHIELD2, 19, 0, 34, 150, 4, 6, 0, {20, 21, 22, 23, 24, 9}},
    {HUB, 33, 0, 34, 100, 0, 0, 0, {2, 2, 2, 2, 2, 1}},
    {HUB2, 33, 0, 34, 120, 0, 0, 0, {3, 3, 3, 3, 3, 1}},
    {MONUMENT, 25, 2, 34, 200, 0, 0, 0, {1, 1, 1, 1, 1, 1}},
    {YARD, 18, 0, 34, 120, 6, 2, 0, {1, 1, 1, 1, 1, 1}},
    {ODDJOB, 25, 0, 34, 10, 1, 0, 10, {1, 1, 1, 1, 1, 1}},
    {BIG, 25, 0, 34, 10, 300, 0, 0, {1, 1, 1, 1, 1, 1}},
};

// Stores the low byte first: 0x1234 becomes 34 12 in hex. There is no bounds check, so the caller
// must have sized the image already.
void Put16(std::vector<uint8_t> &image, size_t at, uint16_t v)
{
    image[at] = (uint8_t)v;
    image[at + 1] = (uint8_t)(v >> 8);
}

// Low byte first as in Put16, one byte for each shift of 0, 8, 16 and 24 bits.
void Put32(std::vector<uint8_t> &image, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        image[at + i] = (uint8_t)(v >> (8 * i));
}

// An "edifice.bst" image of the records above, all in field 0 at level 0.
std::vector<uint8_t> EdificeImage()
{
    // A StructureDef_t must not be larger than recordSize, or each copy below would run into the
    // next record.
    const size_t records = 740, recordSize = 176, count = sizeof(kDefs) / sizeof(kDefs[0]);
    // The offset table follows the last record. With 13 definitions it starts at 740 + 176 * 13 =
    // 3028, and its 318 entries of 4 bytes bring the image to 4300 bytes.
    const size_t table = records + recordSize * count;
    std::vector<uint8_t> image(table + 4 * 318, 0);
    // The header points at the offset table, so this position moves with the number of
    // definitions.
    Put32(image, 4, (uint32_t)table);
    Put16(image, 8, (uint16_t)count);    // field 0
    Put16(image, 68, (uint16_t)count);   // field 0, level 0
    for (size_t n = 0; n < count; n++) {
        const Def &d = kDefs[n];
        StructureDef_t def;
        // The whole struct is copied into the image byte by byte, so padding and fields not set
        // below must be zero and not stack contents.
        memset(&def, 0, sizeof(def));
        snprintf(def.name, sizeof(def.name), "STRUCTURE %u", (unsigned)d.id);
        def.id = d.id;
        def.replaces = STRUCTURE_ID_NONE;
        def.membership = 9;
        def.requiredResource = 8;
        def.benefitType = d.benefitType;
        def.limitKind = d.limitKind;
        def.buildType = d.buildType;
        def.buildCost = d.buildCost;
        def.space = d.space;
        def.energyCost = d.energyCost;
        def.jobSlots = d.jobSlots;
        memcpy(def.ownerValue, d.ownerValue, sizeof(def.ownerValue));
        memcpy(&image[records + recordSize * n], &def, sizeof(def));
        // The entry is indexed by id, not by position in kDefs. POWER, id 11, is record 1: its
        // entry at 3028 + 44 = 3072 holds 740 + 176 = 916. Ids without a definition keep offset 0.
        Put32(image, table + 4 * d.id, (uint32_t)(records + recordSize * n));
    }
    return image;
}

// Each test starts with new memory pools, a freshly loaded structure database, three systems with
// empty structure tables and five initialised empires. System 0 is the one most tests change.
class SolarSystems : public ::testing::Test {
protected:
    // The archive is the same for all tests, so it is written once for the suite; SetUp opens it
    // again for each test.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(TestArchiveWrite("solarsys_test.res", {{"edifice.bst", EdificeImage()}, {"edifdesc.bst", {0}}}), 1);
    }

    // The order matters: the pools must exist before anything is allocated from them, the archive
    // must be open before EdificeLoad reads from it, and the galaxy needs its system count before
    // the single systems are set up.
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        GameFixtureReset();
        UnzipCloseArchive();
        ASSERT_EQ(UnzipOpenArchiveChecked("solarsys_test.res"), 0);
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
        GalaxyInit(1, 0, GALAXY_SIZE_SMALL);
        ASSERT_EQ(GalaxySetSystemCount(3), 1);
        for (int16_t id = 0; id < 3; id++) {
            SolarInit(id);
            SolarCreateStructureTable(id);
        }
        // System 0: no empire holds it, so its free space is what the test
        // gives it; energy 20 with a demand of 10.
        sys = GalaxyGetSystem(0);
        sys->owner = SOLAR_OWNER_NONE;
        sys->freeSpace = 100;
        // output[1] holds the actual figures and output[0] the projection. Power and hiring go by
        // the actual ones. With these values a SHIELD gets power, since 5 + 10 is below 20.
        sys->output[1].energy = 20;
        sys->output[1].energyDemand = 10;
        // Covers empires 0 to 4, the owners the tests hand out.
        for (int32_t e = 0; e < 5; e++)
            EmpireInit(e);
    }

    // Everything that lives in the pools is let go first and MemoryShutdown runs last, because the
    // calls before it may still touch pool memory.
    void TearDown() override
    {
        GameFixtureReset();
        // The lists a test started go with the memory pools.
        ResultsShutdown();
        OrdersShutdown();
        EdificeFree();
        UnzipCloseArchive();
        RandomReset();
        MemoryShutdown();
    }

    // The structure ids of system 0 in table order.
    static std::vector<uint16_t> TableOrder(int16_t id = 0)
    {
        // One id per table entry, not per structure: three SHIELDs share an entry with count 3 and
        // give a single id.
        std::vector<uint16_t> ids;
        HashTable_t *table = GalaxyGetSystem(id)->structures;
        for (auto *e = (SolarStructure_t *)HashTableGetFirst(table); e != nullptr;
             e = (SolarStructure_t *)HashTableGetNext(table, e))
            ids.push_back(e->structureId);
        return ids;
    }

    // Works out the bucket of an id as the tests expect the table to do it: the key is the id as
    // decimal text, hashed and reduced modulo 257 buckets. A change to the table's key, hash or
    // size must be made here too.
    static uint32_t Bucket(uint16_t id)
    {
        return HashStringElf2(std::to_string(id).c_str()) % 257;
    }

    // Set by SetUp to the galaxy's own record of system 0, not a copy, so what a test writes here
    // is what the Solar functions read.
    SolarSystem_t *sys = nullptr;
};

// Looks at system 2, which SetUp only initialises and gives a structure table, so the values seen
// are the starting ones.
TEST_F(SolarSystems, FreshRecord)
{
    const SolarSystem_t *s = GalaxyGetSystem(2);
    EXPECT_EQ(s->id, 2);
    EXPECT_EQ(s->labor.systemId, 2);
    EXPECT_STREQ(s->name, s->altName);
    EXPECT_GT(strlen(s->name), 0u);
    EXPECT_EQ(SolarNamePtr(2), GalaxyGetSystem(2)->name);
    EXPECT_EQ(s->currentBuild.type, 5);
    EXPECT_EQ(s->currentBuild.progress, 0);
    EXPECT_EQ(s->currentBuild.structureId, 0);
    EXPECT_EQ(s->heldBuild.type, 0);
    EXPECT_EQ(s->output[0].reserved0, -1);
    EXPECT_EQ(s->output[1].reserved0, -1);
    EXPECT_EQ(s->output[1].morale, 0);
    EXPECT_EQ(s->eventCooldown, 50);
    // Each category holds 0x7FFF until a worker structure of that kind is added and puts its id
    // there.
    for (int c = 0; c < SOLAR_WORKER_CATEGORIES; c++)
        EXPECT_EQ(s->workerStructure[c], 0x7FFF);
    EXPECT_EQ(s->planets, nullptr);
    EXPECT_EQ(s->planetWords, nullptr);
    EXPECT_EQ(s->extras, nullptr);
    EXPECT_EQ(s->inRoutes, nullptr);
    EXPECT_EQ(s->outRoutes, nullptr);
    EXPECT_NE(GalaxyGetSystem(2)->structures, nullptr);
    EXPECT_EQ(GalaxyGetSystem(2)->productionQueue, nullptr);   // computer or nobody: no queue
    EXPECT_EQ(HashTableGetSize(GalaxyGetSystem(2)->structures), 0);
}

// Pins the map from benefit type to the byte offset of its sum in SolarBenefitSums_t.
TEST_F(SolarSystems, BenefitSlotsAddressTheTable)
{
    // Indexed by benefit type, in bytes: type 4 goes to offset 36. Types 0 and 45 both give offset
    // 0; the other offsets occur once.
    const int32_t slots[46] = {0,   4,   8,   12,  36,  40,  44,  24,  28,  32,  56,  64,
                               68,  16,  20,  72,  88,  84,  92,  48,  52,  184, 96,  100,
                               104, 108, 112, 76,  116, 120, 176, 124, 172, 128, 60,  80,
                               140, 148, 164, 152, 136, 144, 160, 180, 188, 0};
    SolarBenefitSums_t sums;
    for (int32_t t = 0; t < 46; t++) {
        EXPECT_EQ(SolarBenefitSlot[t], slots[t]) << t;
        // Only addresses are compared and no sum is read, so sums can stay uninitialised.
        EXPECT_EQ((uint8_t *)SolarBenefitSum(&sums, t) - (uint8_t *)&sums, slots[t]) << t;
    }
    // The valid types are 0 to 45; the first value past either end must give null, not an address
    // outside the struct.
    EXPECT_EQ(SolarBenefitSum(&sums, 46), nullptr);
    EXPECT_EQ(SolarBenefitSum(&sums, -1), nullptr);
}

// An add is refused when the structure's space is greater than the free space. A refused add
// changes neither the table nor the free space.
TEST_F(SolarSystems, SpaceEqualToTheFreeSpaceFitsOneMoreUnitDoesNot)
{
    sys->freeSpace = 4;
    SolarAddStructure(0, FARM);   // space 5
    EXPECT_EQ(SolarHasStructure(0, FARM), 0);
    EXPECT_EQ(sys->freeSpace, 4);
    SolarAddStructure(0, SHIELD);   // space 4
    EXPECT_EQ(SolarGetStructureCount(0, SHIELD), 1);
    EXPECT_EQ(sys->freeSpace, 0);
    SolarAddStructure(0, YARD);   // space 6 > 0
    EXPECT_EQ(SolarHasStructure(0, YARD), 0);
    EXPECT_EQ(sys->freeSpace, 0);
}

TEST_F(SolarSystems, PowerNeedsUpkeepPlusDemandStrictlyBelowProduction)
{
    struct Case {
        int16_t energy, demand;
        // The upkeep of a SHIELD is 5. 5 + 15 = 20 is not below 20, so it stays unpowered, while
        // 20 is below 21 and gives power. With no demand, 5 fails against 5 and passes against 6.
        int32_t powered;
    } cases[] = {{20, 15, 0}, {21, 15, 1}, {0, 0, 0}, {100, 0, 1}, {5, 0, 0}, {6, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.energy << " " << c.demand);
        // Clears the SHIELD of the previous case, since powered adds up over structures of a kind.
        // The space does not come back, but six SHIELDs take only 24 of the 100.
        SolarRemoveStructures(0, SHIELD, 99);
        sys->output[1].energy = c.energy;
        sys->output[1].energyDemand = c.demand;
        SolarAddStructure(0, SHIELD);   // upkeep 5
        ASSERT_NE(SolarFindStructure(0, SHIELD), nullptr);
        EXPECT_EQ(SolarFindStructure(0, SHIELD)->powered, c.powered);
    }
    // A structure without upkeep is never counted powered; a second one of a
    // kind adds to count and powered.
    sys->output[1].energy = 100;
    sys->output[1].energyDemand = 0;
    SolarAddStructure(0, MONUMENT);
    EXPECT_EQ(SolarFindStructure(0, MONUMENT)->powered, 0);
    SolarAddStructure(0, SHIELD);
    EXPECT_EQ(SolarFindStructure(0, SHIELD)->count, 2);
    // The last case left one powered SHIELD, and this add makes it two. Another last case could
    // change this number.
    EXPECT_EQ(SolarFindStructure(0, SHIELD)->powered, 2);
}

TEST_F(SolarSystems, WorkerStructuresTakeTheirCategoryAndWorkers)
{
    sys->output[1].freePopulation = 25;
    sys->output[1].energy = 100;
    struct Case {
        uint16_t id;
        int category;
        // A member pointer, so one loop can check a different labour field for each kind.
        int32_t LaborOrder_t::*labour;
    } cases[] = {
        {FARM, SOLAR_WORKER_FOOD, &LaborOrder_t::food},
        {POWER, SOLAR_WORKER_ENERGY, &LaborOrder_t::energy},
        {FACTORY, SOLAR_WORKER_INDUSTRY, &LaborOrder_t::industry},
        {SPY, SOLAR_WORKER_INTEL, &LaborOrder_t::intel},
        {LAB, SOLAR_WORKER_RESEARCH, &LaborOrder_t::research},
    };
    // The category slots are 2 bytes wide in the saved record; this pins the research slot to file
    // offset 768.
    EXPECT_EQ(FieldTableFind(&GSolarSystemTable, "workerStructure")->fileOffset + 2 * SOLAR_WORKER_RESEARCH, 768u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Each hire takes 10 people, so the figure is set again for each kind: 25 is above the 10
        // job slots and leaves 15.
        sys->output[1].freePopulation = 25;
        int32_t before = sys->labor.*c.labour;
        SolarAddStructure(0, c.id);
        EXPECT_EQ(sys->workerStructure[c.category], c.id);
        EXPECT_EQ(sys->labor.*c.labour, before + 10);
        EXPECT_EQ(sys->output[1].freePopulation, 15);
    }
    // Free population equal to the job slots hires no one.
    sys->output[1].freePopulation = 10;
    SolarAddStructure(0, FARM);
    // Still the 10 workers of the first FARM: the second one stands but brought none.
    EXPECT_EQ(sys->labor.food, 10);
    EXPECT_EQ(sys->output[1].freePopulation, 10);
    EXPECT_EQ(SolarGetStructureCount(0, FARM), 2);

    LaborOrder_t count;
    // A nonzero fill shows up any field that SolarCountLaborStructures fails to write. It counts
    // structures, not workers, so two FARMs give 2, and the SHIELD adds to none of the fields.
    memset(&count, 0x55, sizeof(count));
    SolarAddStructure(0, SHIELD);
    SolarCountLaborStructures(0, &count);
    EXPECT_EQ(count.systemId, 0);
    EXPECT_EQ(count.food, 2);
    EXPECT_EQ(count.energy, 1);
    EXPECT_EQ(count.industry, 1);
    EXPECT_EQ(count.intel, 1);
    EXPECT_EQ(count.research, 1);
}

TEST_F(SolarSystems, AssigningWorkersToAnotherKindIsFatal)
{
    // 50 is above ODDJOB's 10 job slots, so the add goes on to hire, and benefit type 25 has no
    // worker category to put the people in. EXPECT_EXIT runs this in a child process, which leaves
    // the fixture intact.
    sys->output[1].freePopulation = 50;
    EXPECT_EXIT(SolarAddStructure(0, ODDJOB), testing::ExitedWithCode(255),
                "\\(def->benefitType == SB_FOOD_INCREMENTAL\\) \\|\\| ");
}

// Asking for more than stand removes what is there and still returns 1. Only a kind with no entry
// returns 0, and that includes an id such as 99 that has no definition.
TEST_F(SolarSystems, RemovingDownToAndPastTheCount)
{
    struct Case {
        int32_t n;
        int32_t countLeft;   // 0: the entry is gone
    } cases[] = {{1, 2}, {2, 1}, {3, 0}, {4, 0}, {100, 0}};
    sys->output[1].energy = 100;
    sys->output[1].energyDemand = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        for (int i = 0; i < 3; i++)
            SolarAddStructure(0, SHIELD);
        // Taken after the three adds, so the later comparison covers the removal alone.
        uint16_t space = sys->freeSpace;
        EXPECT_EQ(SolarRemoveStructures(0, SHIELD, c.n), 1);
        EXPECT_EQ(SolarGetStructureCount(0, SHIELD), c.countLeft);
        if (c.countLeft > 0) {
            // Never more powered than standing.
            EXPECT_EQ(SolarFindStructure(0, SHIELD)->powered, c.countLeft);
        }
        EXPECT_EQ(sys->freeSpace, space);   // removing leaves the space as it is
        // Clears what the case left over, so the next pass again builds up from nothing to a count
        // of 3.
        SolarRemoveStructures(0, SHIELD, 100);
        sys->freeSpace = 100;
    }
    EXPECT_EQ(SolarRemoveStructures(0, SHIELD, 1), 0);
    EXPECT_EQ(SolarRemoveStructures(0, 99, 1), 0);
}

TEST_F(SolarSystems, LosingOneTradeStructureDeletesEveryOutgoingRoute)
{
    SolarAddStructure(0, HUB);
    SolarAddStructure(0, HUB);
    // A trade structure has powered set to 1, not added up: two HUBs stand and it still reads 1.
    EXPECT_EQ(SolarFindStructure(0, HUB)->powered, 1);
    // A route key holds the empire from bit 16 up and the route number in the low byte, so this is
    // route 2 of empire 5.
    SolarAddOutRoute(0, (5 << 16) | 2);
    SolarAddOutRoute(0, (6 << 16) | 2);
    SolarAddOutRoute(0, (7 << 16) | 2);
    SolarAddInRoute(0, (8 << 16) | 3);
    EXPECT_EQ(SolarRemoveStructures(0, HUB, 1), 1);
    EXPECT_EQ(SolarGetStructureCount(0, HUB), 1);
    EXPECT_EQ(sys->outRouteCount, 0);
    // The array itself is released with its last route, so the pointer goes back to null.
    EXPECT_EQ(GalaxyGetSystem(0)->outRoutes, nullptr);
    EXPECT_EQ(sys->inRouteCount, 1);   // routes ending here stay
}

// Structures of an empire's system: its unique slots, its trade routes and
// its treasury follow the table.
TEST_F(SolarSystems, EmpireSystemKeepsUniqueSlotsAndTradeRoutes)
{
    // From here on an add recomputes the free space from the planets. This system has none and so
    // no free space, which is why this test builds only structures that need no space.
    sys->owner = 2;
    SolarAddStructure(0, MONUMENT);
    SolarAddStructure(0, MONUMENT);
    // SolarAddStructure does not enforce the limit of one per empire: the second MONUMENT stands
    // too. The empire's slot is kept until the last one is gone.
    EXPECT_EQ(SolarGetStructureCount(0, MONUMENT), 2);
    EXPECT_EQ(EmpireHasUniqueStructure(2, MONUMENT), 1);
    SolarRemoveStructures(0, MONUMENT, 1);
    EXPECT_EQ(EmpireHasUniqueStructure(2, MONUMENT), 1);
    SolarRemoveStructures(0, MONUMENT, 1);
    EXPECT_EQ(EmpireHasUniqueStructure(2, MONUMENT), 0);

    // Each trade structure opens as many unassigned routes as its value for
    // the owner.
    SolarAddStructure(0, HUB);
    EXPECT_EQ(EmpireGetTradeRouteCount(2), 2);
    EXPECT_EQ(sys->outRouteCount, 2);
    SolarAddStructure(0, HUB2);
    // The HUB opened 2 routes and the HUB2 adds its own 3.
    EXPECT_EQ(EmpireGetTradeRouteCount(2), 5);
    ASSERT_EQ(sys->outRouteCount, 5);
    EXPECT_EQ(SolarFindStructure(0, HUB2)->powered, 1);
    // Losing one of them closes every route that starts here.
    SolarRemoveStructures(0, HUB, 1);
    EXPECT_EQ(sys->outRouteCount, 0);
    EXPECT_EQ(EmpireGetTradeRouteCount(2), 0);
    // The HUB2 still stands but now has no routes: the loss of the HUB took all five, not just the
    // HUB's two.
    EXPECT_EQ(SolarHasStructure(0, HUB2), 1);
}

TEST_F(SolarSystems, EmpireSystemRecomputesItsFreeSpace)
{
    // Built while no empire held it; the planets offer no space at all.
    SolarAddStructure(0, SHIELD);
    EXPECT_EQ(sys->freeSpace, 96);
    // The next add recomputes the space: the planets give 0 and the SHIELD uses 4. In 16 unsigned
    // bits 0 - 4 would read 65532 and let the FARM in.
    sys->owner = 1;
    SolarAddStructure(0, FARM);
    EXPECT_EQ(SolarHasStructure(0, FARM), 0);
    // More space used than the planets give leaves nothing free (no wrap).
    EXPECT_EQ(sys->freeSpace, 0);
    SolarAddStructure(0, MONUMENT);   // needs no space
    EXPECT_EQ(SolarHasStructure(0, MONUMENT), 1);
    EXPECT_EQ(sys->freeSpace, 0);
}

TEST_F(SolarSystems, ScrappingRefundsTheRootOfTheCost)
{
    for (int i = 0; i < 3; i++)
        SolarAddStructure(0, SHIELD);   // cost 90
    // Set only after building. As an empire's system without planets it would have no free space,
    // and the SHIELDs would be refused.
    sys->owner = 4;
    // The root is taken of the total of one call, not of each structure: 2 * 90 = 180 gives 13.
    EXPECT_EQ(SolarScrapStructures(0, SHIELD, 2), 1);
    EXPECT_EQ(EmpireGetCredits(4), 13);   // trunc(sqrt(180))
    EXPECT_EQ(SolarGetStructureCount(0, SHIELD), 1);
    // Scrapping more than stand pays for those that stood.
    EXPECT_EQ(SolarScrapStructures(0, SHIELD, 10), 1);
    // One SHIELD was left, so the call for 10 pays the root of 90, cut to 9. With none left the
    // next call returns 0 and pays nothing.
    EXPECT_EQ(EmpireGetCredits(4), 13 + 9);
    EXPECT_EQ(SolarScrapStructures(0, SHIELD, 1), 0);
    EXPECT_EQ(EmpireGetCredits(4), 22);
}

TEST_F(SolarSystems, HumanSystemLosesTheUpgradeOfARemovedStructure)
{
    sys->output[1].energy = 100;
    SolarAddStructure(0, FACTORY);   // build type 6
    SolarAddStructure(0, SHIELD);    // build type 34
    // The owner is set after the adds for the sake of the free space; an empire's system without
    // planets would refuse both structures.
    sys->owner = 1;
    sys->controlKind = SOLAR_CONTROL_HUMAN;
    // One bit per empire id, so bit 1 marks empire 1 as human.
    GCurrentGame.humanMask = 1u << 1;
    // SetUp leaves a system without a queue, so the test creates the one a human system has.
    GalaxyGetSystem(0)->productionQueue = ProductionQueueCreate();
    Build_t upgrade;
    memset(&upgrade, 0, sizeof(upgrade));
    upgrade.type = 2;
    upgrade.structureId = FACTORY;
    upgrade.upgradeTo = LAB;
    ASSERT_EQ(ProductionQueueAdd(0, &upgrade), 1);
    upgrade.structureId = SHIELD;
    upgrade.upgradeTo = SHIELD2;
    ASSERT_EQ(ProductionQueueAdd(0, &upgrade), 1);
    ASSERT_EQ(ProductionQueueGetCount(0), 2);

    // Removes the only FACTORY, so its queued upgrade has nothing left to work on and is dropped.
    // The SHIELD's entry must stay, taking the queue from 2 to 1.
    SolarRemoveStructures(0, FACTORY, 1);
    EXPECT_EQ(ProductionQueueGetCount(0), 1);
    EXPECT_EQ(ProductionQueueFindUpgrade(0, FACTORY), 0);
    // A structure of build type 34 keeps its queued upgrade.
    SolarRemoveStructures(0, SHIELD, 1);
    EXPECT_EQ(ProductionQueueFindUpgrade(0, SHIELD), 1);
}

TEST_F(SolarSystems, LosingTheShipyardDropsTheShipsOfThePlayersQueue)
{
    GameFixtureStartTurnModule();
    SolarAddStructure(0, YARD);
    // As before, the owner comes after the YARD, which needs 6 units of space.
    sys->owner = 3;
    sys->controlKind = SOLAR_CONTROL_HUMAN;
    sys->population = 50;
    GCurrentGame.humanMask = 1u << 3;
    GCurrentGame.playerEmpire = 3;
    GalaxyGetSystem(0)->productionQueue = ProductionQueueCreate();
    Build_t ship, farm;
    memset(&ship, 0, sizeof(ship));
    ship.type = 3;
    ship.shipClass = 7;
    memset(&farm, 0, sizeof(farm));
    farm.type = 1;
    farm.structureId = FARM;
    ASSERT_EQ(ProductionQueueAdd(0, &ship), 1);
    ASSERT_EQ(ProductionQueueAdd(0, &farm), 1);
    // The current build mirrors the head of the queue, and the order below matches both. The test
    // sets up all three by hand, because losing the shipyard must change them together.
    sys->currentBuild = ship;
    Order_t *order = OrdersNew(ORDER_ECONOMY, 3);
    EconomySetBuildShipOrder(order, 0, 7);
    ASSERT_EQ(OrdersSubmit(order), 1);
    OrdersFree(order);

    EXPECT_EQ(SolarRemoveStructures(0, YARD, 1), 1);
    // The ship left the queue, the farm became the current build and its
    // order replaced the ship's.
    ASSERT_EQ(ProductionQueueGetCount(0), 1);
    EXPECT_EQ(ProductionQueueGet(0)->items[0].build.type, 1);
    EXPECT_EQ(sys->currentBuild.type, 1);
    EXPECT_EQ(sys->currentBuild.structureId, FARM);
    // Asks for the build orders of empire 3 in system 0. Exactly one may come back: two would mean
    // that the ship's order was still there beside the farm's.
    Order_t *query = OrdersNew(ORDER_ECONOMY, 3);
    EconomySetBuildQuery(query, 0);
    GdlList_t *orders = OrdersQuery(query);
    ASSERT_EQ(GdlListGetCount(orders), 1);
    const Order_t *left = (const Order_t *)GdlListGetFirst(orders);
    EXPECT_EQ(((const EconOrder_t *)left->data)->buildType, 1);
    OrdersFreeQuery(orders);
    OrdersFree(query);
    OrdersClear();
    // TearDown calls OrdersShutdown again, so the call has to bear being repeated.
    OrdersShutdown();
}

TEST_F(SolarSystems, ReplacingKeepsTheCountAndSetsPower)
{
    sys->output[1].energy = 100;
    sys->output[1].energyDemand = 0;
    for (int i = 0; i < 3; i++)
        SolarAddStructure(0, SHIELD);
    uint16_t space = sys->freeSpace;
    EXPECT_EQ(SolarReplaceStructure(0, SHIELD, SHIELD2), 1);
    EXPECT_EQ(SolarHasStructure(0, SHIELD), 0);
    ASSERT_NE(SolarFindStructure(0, SHIELD2), nullptr);
    EXPECT_EQ(SolarFindStructure(0, SHIELD2)->count, 3);
    // The replacement keeps the count of 3 but sets powered to 1 for the whole entry. An add, in
    // contrast, raises powered once for each structure.
    EXPECT_EQ(SolarFindStructure(0, SHIELD2)->powered, 1);
    EXPECT_EQ(sys->freeSpace, space);

    // Upkeep 6 + demand 94 is not below 100: unpowered.
    sys->output[1].energyDemand = 94;
    // Replacing a kind by itself keeps the entry and its count but decides its power anew.
    EXPECT_EQ(SolarReplaceStructure(0, SHIELD2, SHIELD2), 1);
    EXPECT_EQ(SolarFindStructure(0, SHIELD2)->powered, 0);

    // A worker structure takes its category and stays unpowered.
    sys->output[1].energyDemand = 0;
    // With no free population the FARM hires no one, so only the replacement is tested.
    sys->output[1].freePopulation = 0;
    SolarAddStructure(0, FARM);
    EXPECT_EQ(SolarReplaceStructure(0, FARM, FACTORY), 1);
    EXPECT_EQ(sys->workerStructure[SOLAR_WORKER_INDUSTRY], FACTORY);
    // Upkeep 3 with no demand is far below 100, so it is the worker kind and not a lack of energy
    // that keeps powered at 0.
    EXPECT_EQ(SolarFindStructure(0, FACTORY)->powered, 0);

    // SHIELD is no longer in the table, so the call must return 0 and leave the entry of SHIELD2
    // untouched.
    std::vector<uint16_t> before = TableOrder();
    EXPECT_EQ(SolarReplaceStructure(0, SHIELD, SHIELD2), 0);
    EXPECT_EQ(TableOrder(), before);
    EXPECT_EQ(SolarFindStructure(0, SHIELD2)->count, 3);
}

TEST_F(SolarSystems, LookupsTakeTheFirstInTableOrder)
{
    sys->output[1].energy = 100;
    SolarAddStructure(0, SHIELD);
    SolarAddStructure(0, SHIELD2);
    SolarAddStructure(0, SHIELD2);
    SolarAddStructure(0, MONUMENT);
    // The table is walked by rising bucket number, so the smaller bucket comes first; for a shared
    // bucket the next lines decide.
    uint16_t first = Bucket(SHIELD) <= Bucket(SHIELD2) ? SHIELD : SHIELD2;
    if (Bucket(SHIELD) == Bucket(SHIELD2))
        first = SHIELD2;   // the newer entry leads its bucket
    std::vector<uint16_t> order = TableOrder();
    // Four structures stand, but the two SHIELD2 share one entry.
    ASSERT_EQ(order.size(), 3u);
    for (size_t i = 1; i < order.size(); i++)
        EXPECT_LE(Bucket(order[i - 1]), Bucket(order[i]));

    SolarStructure_t out = {0, 0, 0};
    EXPECT_EQ(SolarFindStructureByBenefit(0, 19, &out), 1);
    EXPECT_EQ(out.structureId, first);
    EXPECT_EQ(SolarFindStructureIdByBenefit(0, 19), first);
    EXPECT_EQ(SolarHasStructureBenefit(0, 19), 1);
    EXPECT_EQ(SolarHasStructureBenefit(0, 18), 0);
    EXPECT_EQ(SolarFindStructureByBenefit(0, 18, &out), 0);
    EXPECT_EQ(SolarFindStructureIdByBenefit(0, 18), STRUCTURE_ID_NONE);
    // All three kinds have build type 34, so the first entry wins, whichever it is.
    EXPECT_EQ(SolarFindStructureIdByBuildType(0, 34), order[0]);
    EXPECT_EQ(SolarFindStructureIdByBuildType(0, 0), STRUCTURE_ID_NONE);
    // Per entry, not per structure: owner 35 reads the sixth value.
    EXPECT_EQ(SolarSumStructureValue(0, 19), 7 + 9);
    // Empire 3 reads the fourth value of each row, 13 and 23.
    sys->owner = 3;
    EXPECT_EQ(SolarSumStructureValue(0, 19), 13 + 23);
    EXPECT_EQ(SolarSumStructureValue(0, 33), 0);
}

TEST_F(SolarSystems, RandomStructureCountsFromTheFirstEntry)
{
    sys->output[1].energy = 100;
    for (uint16_t id : {FARM, POWER, SHIELD, HUB, MONUMENT})
        SolarAddStructure(0, id);
    std::vector<uint16_t> order = TableOrder();
    ASSERT_EQ(order.size(), 5u);
    for (int32_t seed : {1, 2, 3, 1000, 99999}) {
        RandomSeedGame(seed, 1);
        // Repeats the generator's first step after seeding, the seed times 16807 modulo 2^31 - 1.
        // The product is taken in 64 bits because it passes 32 signed bits from seed 127774 on.
        // Seed 1 draws 16807, and 16807 % 5 = 2 picks the third entry.
        int32_t draw = (int32_t)(((int64_t)seed * 16807) % 2147483647);
        SolarStructure_t *entry = SolarRandomStructure(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->structureId, order[draw % 5]) << seed;
    }
    // System 1 has an empty table: there is no entry to pick, and the destroy call reports 0.
    EXPECT_EQ(SolarRandomStructure(1), nullptr);
    EXPECT_EQ(SolarDestroyRandomStructure(1, 2), 0);
}

TEST_F(SolarSystems, DestroyingARandomStructurePostsItsResult)
{
    ResultsInit();
    sys->output[1].energy = 100;
    for (uint16_t id : {FARM, SHIELD, SHIELD, MONUMENT})
        SolarAddStructure(0, id);
    std::vector<uint16_t> order = TableOrder();
    ASSERT_EQ(order.size(), 3u);
    const int32_t seed = 4242;
    RandomSeedGame(seed, 1);
    // Foretells the pick: 4242 * 16807 = 71295294 is divisible by 3, so the first entry in table
    // order loses a structure.
    uint16_t victim = order[(int32_t)(((int64_t)seed * 16807) % 2147483647) % 3];
    // The victim may be the SHIELD entry, of which two stand, so the test expects one fewer and
    // not a missing entry.
    int32_t countBefore = SolarGetStructureCount(0, victim);

    // The second argument is the race that the result is posted for.
    EXPECT_EQ(SolarDestroyRandomStructure(0, 3), 1);
    EXPECT_EQ(SolarGetStructureCount(0, victim), countBefore - 1);
    GdlList_t *posted = ResultsQuery(RESULTS_KEY(3, 53, RESULT_ECONOMY, 0));
    ASSERT_NE(posted, nullptr);
    ASSERT_EQ(GdlListGetCount(posted), 1);
    const Result_t *result = (const Result_t *)GdlListGetFirst(posted);
    EXPECT_EQ(result->race, 3);
    EXPECT_EQ(ResultsGetDetail(result), 53u << RESULT_DETAIL_SHIFT);
    EXPECT_EQ(result->flags, 0x200000u);
    ASSERT_EQ(result->size, 16u);
    int32_t value;
    int16_t systemId;
    // The payload has the structure id as 4 bytes at offset 4 and the system id as 2 bytes at
    // offset 8. Copying them out avoids reading through a cast pointer.
    memcpy(&value, (const uint8_t *)result->data + 4, sizeof(value));
    memcpy(&systemId, (const uint8_t *)result->data + 8, sizeof(systemId));
    EXPECT_EQ(value, victim);
    EXPECT_EQ(systemId, 0);
    ResultsFreeQuery(posted);
    // Nothing is posted for another race.
    posted = ResultsQuery(RESULTS_KEY(2, 53, RESULT_ECONOMY, 0));
    EXPECT_EQ(GdlListGetCount(posted), 0);
    ResultsFreeQuery(posted);
    ResultsShutdown();
}

TEST_F(SolarSystems, FreeReleasesEverything)
{
    // Taken before the adds but after SetUp made the structure table. SolarFree releases that
    // table as well, so the count must end below this value and not merely return to it.
    uint32_t before = HeapPoolBlockCount(MemStrategicPool);
    SolarAddStructure(1, SHIELD);
    SolarAddStructure(1, FARM);
    SolarAddInRoute(1, 1);
    SolarAddOutRoute(1, 2);
    GalaxyGetSystem(1)->planetWords = (uint32_t *)MemoryAllocStrategicZeroed(8);
    // Kept in step with the two 4-byte words allocated above.
    GalaxyGetSystem(1)->planetCount = 2;
    SolarFree(1);
    EXPECT_LT(HeapPoolBlockCount(MemStrategicPool), before);
    EXPECT_EQ(GalaxyGetSystem(1)->structures, nullptr);
    EXPECT_EQ(GalaxyGetSystem(1)->planetWords, nullptr);
    EXPECT_EQ(GalaxyGetSystem(1)->inRoutes, nullptr);
    SolarFree(1);   // twice is harmless
}

TEST_F(SolarSystems, RouteKeysCompareEmpireAndRouteNumber)
{
    const int32_t a = (3 << 16) | 1, b = (4 << 16) | 1, c = (3 << 16) | 2;
    SolarAddOutRoute(0, a);
    SolarAddOutRoute(0, b);
    SolarAddOutRoute(0, c);
    // A key may be listed twice: the list is now a, b, c, a.
    SolarAddOutRoute(0, a);
    // Bits 8-15 take no part in the comparison.
    SolarRemoveOutRoute(0, a | 0x7700);
    ASSERT_EQ(sys->outRouteCount, 3);
    EXPECT_EQ(GalaxyGetSystem(0)->outRoutes[0], b);
    EXPECT_EQ(GalaxyGetSystem(0)->outRoutes[1], c);
    EXPECT_EQ(GalaxyGetSystem(0)->outRoutes[2], a);
    SolarRemoveOutRoute(0, (5 << 16) | 1);   // absent: nothing
    EXPECT_EQ(sys->outRouteCount, 3);
    SolarRemoveOutRoute(0, a);
    SolarRemoveOutRoute(0, b);
    ASSERT_EQ(sys->outRouteCount, 1);
    EXPECT_EQ(GalaxyGetSystem(0)->outRoutes[0], c);

    SolarAddInRoute(0, a);
    SolarAddInRoute(0, b);
    SolarAddInRoute(0, c);
    // Clears the incoming list only; the outgoing route c stays.
    SolarCancelIncomingTradeRoutes(0);
    EXPECT_EQ(sys->inRouteCount, 0);
    EXPECT_EQ(sys->outRouteCount, 1);
}

TEST_F(SolarSystems, CheckValueCoversTheOwnedSystemsActualOutputs)
{
    GalaxyGetSystem(0)->owner = 2;
    GalaxyGetSystem(1)->owner = SOLAR_OWNER_NONE;
    // 0 is a real empire and not a sign for no owner, so system 2 must be counted.
    GalaxyGetSystem(2)->owner = 0;
    GalaxyGetSystem(0)->output[1].industry = 17;
    GalaxyGetSystem(2)->output[1].research = 33;
    // The expected input: the raw actual outputs of systems 0 and 2, back to back in id order,
    // with nothing in place of the unowned system 1.
    uint8_t buffer[2 * sizeof(SolarOutput_t)];
    memcpy(buffer, &GalaxyGetSystem(0)->output[1], sizeof(SolarOutput_t));
    memcpy(buffer + sizeof(SolarOutput_t), &GalaxyGetSystem(2)->output[1], sizeof(SolarOutput_t));
    uint32_t expected = Crc16(buffer, sizeof(buffer));
    EXPECT_EQ(SolarComputeBuildingsCrc(), expected);
    // The unowned system and the projections do not count.
    GalaxyGetSystem(1)->output[1].industry = 5;
    GalaxyGetSystem(0)->output[0].industry = 5;
    EXPECT_EQ(SolarComputeBuildingsCrc(), expected);
    GalaxyGetSystem(2)->output[1].intel = 1;
    EXPECT_NE(SolarComputeBuildingsCrc(), expected);
}

TEST(SolarIds, WorkerTypesWeightsAndIdOrder)
{
    struct Case {
        uint8_t benefitType;
        int32_t worker, weight;
    } cases[] = {{0, 1, 100}, {13, 1, 90}, {2, 1, 80}, {10, 1, 70}, {7, 1, 60},
                 {1, 0, 50},  {18, 0, 50}, {33, 0, 50}, {44, 0, 50}};
    for (const Case &c : cases) {
        StructureDef_t def;
        // Only the benefit type is set, so both functions must decide by it alone.
        memset(&def, 0, sizeof(def));
        def.benefitType = c.benefitType;
        EXPECT_EQ(SolarIsWorkerStructure(&def), c.worker) << (int)c.benefitType;
        EXPECT_EQ(SolarWorkerTypeWeight(&def), c.weight) << (int)c.benefitType;
    }
    // Compared as signed numbers, with a result of exactly -1, 0 or 1: 200 against 3 gives 1 and
    // not the difference of 197.
    const int16_t ids[] = {-5, 0, 3, 3, 200};
    EXPECT_EQ(SolarCompareIds(&ids[0], &ids[1]), -1);
    EXPECT_EQ(SolarCompareIds(&ids[2], &ids[3]), 0);
    EXPECT_EQ(SolarCompareIds(&ids[4], &ids[2]), 1);
}

}  // namespace
