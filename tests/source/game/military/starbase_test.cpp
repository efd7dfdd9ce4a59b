// Starbases, the fleet queries and the fleet diagnostics, with the empire's
// fleet strength and the starbases of an eliminated empire.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/archive/crc16.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

// The class ids of the test world. They differ from the roles, so a query that mixed up the two
// would give a wrong count or pick.
enum : int16_t {
    kWarship = 1,     // role 0, cost 400
    kBigWarship = 2,  // role 1, cost 600
    kColony = 3,      // role 5, cost 900
    kTransport = 4,   // role 9, cost 900
    kOutpost = 5,     // role 6, cost 250
    kFortress = 6,    // role 7, cost 700
    kScout = 7,       // role 3
};

class StarbaseTest : public FleetWorld {
protected:
    // Supplies the ship classes of the fleet world. The costs, hulls and scan ranges here are the
    // figures that the tests below expect back, so a change to a row changes their sums.
    std::vector<FleetClass> Classes() const override
    {
        std::vector<FleetClass> list;
        const struct {
            int16_t id, role;
            uint16_t cost;
            int32_t hull;
            uint16_t scan;
        } rows[] = {{kWarship, 0, 400, 50, 2},    {kBigWarship, 1, 600, 60, 2}, {kColony, 5, 900, 10, 1},
                    {kTransport, 9, 900, 10, 1},  {kOutpost, 6, 250, 300, 4},   {kFortress, 7, 700, 900, 6},
                    {kScout, 3, 100, 20, 8}};
        for (const auto &r : rows) {
            // A new FleetClass for each row, so members that the row does not set keep their
            // defaults.
            FleetClass c;
            c.id = r.id;
            c.role = r.role;
            c.buildCost = r.cost;
            c.hull = r.hull;
            c.scanRange = r.scan;
            list.push_back(c);
        }
        return list;
    }

    // A starbase of the class for the owner at the position, entered in its
    // sector: its id.
    static int32_t NewStarbase(int32_t owner, SectorPos_t position, int32_t classId)
    {
        StarBase_t starBase;
        // Comes before the other settings, because it sets owner, position and class to their
        // empty values and would wipe them.
        ShipStarbaseInit(&starBase);
        starBase.owner = (uint16_t)owner;
        starBase.sectorPos = position;
        ShipStarbaseSetClass(&starBase, classId);
        const int32_t id = ShipStarbaseAdd(&starBase);
        // The id of a starbase is the index of its sector, so one number finds both the sector and
        // the base. Two bases in one sector would therefore share an id.
        GGalaxy.sectors[id].starBaseId = (int16_t)id;
        return id;
    }

    // The sector's own entry for its starbase, -1 when it has none; read apart from the starbase
    // list, so the tests can check that the two agree.
    static int16_t SectorBase(SectorPos_t p) { return GGalaxy.sectors[SectorIndex(p.row, p.col)].starBaseId; }
};

TEST_F(StarbaseTest, AFreshStarbaseAndItsClass)
{
    StarBase_t starBase;
    // Filled with a nonzero pattern first, so a member that the init forgets to set fails the
    // checks below.
    std::memset(&starBase, 0x33, sizeof(starBase));
    ShipStarbaseInit(&starBase);
    // The owner is unsigned, so no owner is 0xFFFF, the 16-bit form of the -1 used in the other
    // members.
    EXPECT_EQ(starBase.owner, 0xFFFF);
    EXPECT_EQ(starBase.starBaseId, -1);
    EXPECT_EQ(starBase.classId, -1);
    EXPECT_EQ(starBase.sectorPos.row, -1);
    EXPECT_EQ(starBase.sectorPos.col, -1);
    EXPECT_EQ(starBase.name[0], 0);
    EXPECT_EQ((double)starBase.built, 0.0);
    const uint8_t zeros[12] = {};
    EXPECT_EQ(std::memcmp(starBase.reserved80, zeros, sizeof(zeros)), 0);

    ShipStarbaseSetClass(&starBase, kFortress);
    EXPECT_EQ(starBase.role, 7);
    EXPECT_EQ(starBase.classId, kFortress);
    EXPECT_EQ((double)starBase.cost, 700.0);
    EXPECT_EQ(starBase.scanRange, 6);
    EXPECT_EQ(starBase.hull, 900);
    // Setting a class gives the cost but no finished work: the base still has all 700 to be built.
    EXPECT_EQ((double)starBase.built, 0.0);
}

TEST_F(StarbaseTest, ARemovedMiddleStarbaseLeavesTheOthersTheirIds)
{
    // Three bases in different sectors, with the one to be removed in the middle of the list, so
    // that a later one has to move up.
    const int32_t a = NewStarbase(0, At(1, 1), kOutpost);
    const int32_t b = NewStarbase(1, At(2, 5), kOutpost);
    const int32_t c = NewStarbase(0, At(3, 7), kFortress);
    ASSERT_EQ(a, SectorIndex(1, 1));
    ASSERT_EQ(b, SectorIndex(2, 5));
    ASSERT_EQ(ShipStarbaseCount(), 3);

    ShipStarbaseRemove(b);
    ASSERT_EQ(ShipStarbaseCount(), 2);
    // The galaxy keeps its own count, which must follow the length of the list.
    EXPECT_EQ(GGalaxy.starBaseCount, 2);
    EXPECT_EQ(ShipStarbaseAt(0)->starBaseId, a);
    // The list has closed up, so c now stands at position 1 with its id unchanged. A position is
    // thus good only until the next removal, while an id lasts.
    EXPECT_EQ(ShipStarbaseAt(1)->starBaseId, c);
    EXPECT_EQ(ShipStarbaseGet(b), nullptr);
    EXPECT_EQ(ShipStarbaseGet(c)->classId, kFortress);
    // The removal also clears the sector's entry; the entries of the other two stay.
    EXPECT_EQ(SectorBase(At(2, 5)), -1);
    EXPECT_EQ(SectorBase(At(1, 1)), a);
    EXPECT_EQ(SectorBase(At(3, 7)), c);

    // Removing an id that is no longer there changes nothing.
    ShipStarbaseRemove(b);
    EXPECT_EQ(ShipStarbaseCount(), 2);
}

TEST_F(StarbaseTest, ARefittedStarbaseIsCompleteAtOnce)
{
    const int32_t mine = NewStarbase(0, At(1, 1), kOutpost);
    const int32_t theirs = NewStarbase(1, At(1, 3), kOutpost);
    // 100 of the outpost's 250, so the base is unfinished when it is refitted.
    ShipStarbaseGet(mine)->built = 100.0;
    ShipStarbaseChangeClass(0, kOutpost, kFortress);
    const StarBase_t *refitted = ShipStarbaseGet(mine);
    EXPECT_EQ(refitted->classId, kFortress);
    EXPECT_EQ(refitted->role, 7);
    EXPECT_EQ(refitted->hull, 900);
    // Built equals the full cost of the new class, neither the old 100 nor a share of it. The
    // other owner's base of the same class keeps both its class and its 0.
    EXPECT_EQ((double)refitted->built, 700.0);
    EXPECT_EQ(ShipStarbaseGet(theirs)->classId, kOutpost);
    EXPECT_EQ((double)ShipStarbaseGet(theirs)->built, 0.0);
}

TEST_F(StarbaseTest, StarbasesByRole)
{
    // A fortress stands between the two outposts and another empire's outpost follows, so both the
    // count and the pick must sort by owner and by role.
    const int32_t a = NewStarbase(0, At(1, 1), kOutpost);
    NewStarbase(0, At(1, 2), kFortress);
    const int32_t c = NewStarbase(0, At(1, 3), kOutpost);
    NewStarbase(1, At(1, 4), kOutpost);
    EXPECT_EQ(ShipStarbaseCountOfRole(0, 6), 2);
    EXPECT_EQ(ShipStarbaseCountOfRole(0, 7), 1);
    EXPECT_EQ(ShipStarbaseCountOfRole(2, 6), 0);

    // The draw is looked at first and the generator seeded again, so the call below meets the same
    // number.
    RandomSeedGame(12345, 1);
    const int32_t draw = RANDOM_INT();
    RandomSeedGame(12345, 1);
    // The draw modulo the number of matches is an index into the matches in list order: even gives
    // a, odd gives c.
    EXPECT_EQ(ShipStarbaseRandomOfRole(0, 6), draw % 2 == 0 ? a : c);
    // With no match the answer is -1 and the generator is left alone. An extra draw here would
    // shift the random numbers that follow.
    RandomSeedGame(12345, 1);
    EXPECT_EQ(ShipStarbaseRandomOfRole(3, 6), -1);
    EXPECT_EQ(RANDOM_INT(), draw);   // no draw was taken
}

TEST_F(StarbaseTest, ARandomPickAmongThreeShipsTakesOneDraw)
{
    // The scout stands between two warships and a third warship is in another force, so an index
    // into the ships of one force, or into ships of mixed roles, would pick wrongly.
    const int32_t id = NewTaskForce(0, At(1, 1), {kWarship, kScout, kWarship});
    NewTaskForce(0, At(1, 2), {kWarship});
    // Gathered by force and then by place in the force, the order in which the pick is expected to
    // number its candidates. The loop counts on the second force having the next id.
    std::vector<int32_t> warships;
    for (int32_t t : {id, id + 1})
        for (int32_t s = 0; s < ShipTaskForceGet(t, 0)->shipCount; s++)
            if (ShipGet(ShipTaskForceGet(t, 0)->ships[s])->classId == kWarship)
                warships.push_back(ShipTaskForceGet(t, 0)->ships[s]);
    ASSERT_EQ(warships.size(), 3u);
    EXPECT_EQ(ShipCountOfRole(0, 0), 3);
    EXPECT_EQ(ShipCountOfRole(0, 3), 1);
    EXPECT_EQ(ShipCountOfRole(0, 5), 0);

    for (uint32_t seed : {1u, 99u, 4242u}) {
        RandomSeedGame(seed, 1);
        const int32_t draw = RANDOM_INT();
        RandomSeedGame(seed, 1);
        EXPECT_EQ(ShipRandomOfRole(0, 0), warships[(size_t)(draw % 3)]) << seed;
    }
    // No ship of the empire has role 9, so there is nothing to pick from.
    EXPECT_EQ(ShipRandomOfRole(0, 9), -1);
}

TEST_F(StarbaseTest, FleetStrengthCountsWarshipsOnly)
{
    NewTaskForce(0, At(1, 1), {kWarship, kColony, kBigWarship});
    NewTaskForce(0, At(1, 2), {kTransport, kScout});
    NewTaskForce(1, At(1, 3), {kWarship});
    // The 400 and 600 of the warships and the scout's 100 are summed over both forces. The colony
    // ship and the transport, 900 apiece, stay out.
    EXPECT_EQ(ShipFleetStrength(0), 400 + 600 + 100);
    EXPECT_EQ(ShipFleetStrength(1), 400);
    EXPECT_EQ(ShipFleetStrength(2), 0);

    // With 1 as the second argument the strength is stored in the empire; with 0, the projection,
    // it is not.
    EmpireTabulateResources(0, 1);
    EXPECT_EQ(GEmpires[0].fleetStrength, 1100);
    // A value that the real strength of 400 could not give, so an overwrite would show.
    GEmpires[1].fleetStrength = 5;
    EmpireTabulateResources(1, 0);
    EXPECT_EQ(GEmpires[1].fleetStrength, 5);   // the projection leaves it

    // Entering the empire among the dead is enough: nothing here removes its ships, yet the
    // queries answer as if it had none.
    RaceSetAdd(&GCurrentGame.deadRaces, 0);
    EXPECT_EQ(ShipFleetStrength(0), 0);
    EXPECT_EQ(ShipCountOfRole(0, 0), 0);
    EXPECT_EQ(ShipRandomOfRole(0, 0), -1);
}

TEST_F(StarbaseTest, StrengthClassesOfASector)
{
    struct Case {
        // The fleet strength of the whole empire, of which the ships in the sector are a share.
        int32_t total;
        std::vector<int32_t> classes;   // the owner's ships in the sector
        int32_t strengthClass;
    };
    // The share alone does not decide: 1200 of 5000 gives class 2, while 800 of 5000 stays at 1,
    // though 600 of 1000 gives 3. A total of 0 gives class 0 without dividing by it, and a colony
    // ship adds no strength.
    const Case cases[] = {
        {10000, {kWarship}, 1},                       // 4 per cent
        {1000, {kBigWarship}, 3},                     // 60 per cent of 1000
        {0, {kWarship}, 0},
        {100000, {kWarship}, 0},                      // below 1 per cent
        {5000, {kBigWarship, kBigWarship}, 2},        // 24 per cent, 1200
        {5000, {kWarship, kWarship}, 1},              // 16 per cent but 800
        {1000, {kColony}, 0},
    };
    for (const Case &c : cases) {
        // The world is built anew for each case, since ships left from the case before would add
        // to the sector.
        GameFixtureReset();
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
        FleetStartFleets();
        const SectorPos_t where = At(4, 4);
        // One force for each ship, so the strength of the sector has to be summed over several
        // forces.
        for (int32_t classId : c.classes)
            NewTaskForce(2, where, {classId});
        // Another empire's 1200 in the same sector, which must not count for empire 2.
        NewTaskForce(3, where, {kBigWarship, kBigWarship});
        // Set by hand, so the share can be chosen freely and need not match the ships that exist.
        GEmpires[2].fleetStrength = c.total;
        EXPECT_EQ(ShipSectorStrengthClass(2, where), c.strengthClass) << c.total << " " << c.classes.size();
    }
}

TEST_F(StarbaseTest, ExperienceLevels)
{
    // The points stand on both sides of each step: 699 and 700, 1499 and 1500, 4999 and 5000, 7999
    // and 8000. A step belongs to the higher level, and past 8000 the level stays 4.
    const struct {
        int32_t points, level, word;
    } cases[] = {{0, 0, 200},     {699, 0, 200},   {700, 1, 202},   {1499, 1, 202}, {1500, 2, 203},
                 {4999, 2, 203},  {5000, 3, 198},  {7999, 3, 198},  {8000, 4, 201}, {20000, 4, 201}};
    for (const auto &c : cases) {
        EXPECT_EQ(ShipExperienceLevel(c.points), c.level) << c.points;
        Ship_t ship;
        ShipInit(&ship);
        ship.experience = c.points;
        EXPECT_EQ(ShipExperienceWord(&ship), c.word) << c.points;
    }
}

TEST_F(StarbaseTest, BattleCategoriesOfTheRoles)
{
    // Roles 0 and 1 share category 0, role 3 has 1, and roles 5 and 9 share 3. The outpost's role
    // 6 has none, and neither has id 125, which is not among the classes of this world.
    const struct {
        int32_t classId, category;
    } cases[] = {{kWarship, 0}, {kBigWarship, 0}, {kScout, 1}, {kColony, 3}, {kTransport, 3}, {kOutpost, -1},
                 {125, -1}};
    for (const auto &c : cases) {
        Ship_t ship;
        ShipInit(&ship);
        ship.classId = (int16_t)c.classId;
        EXPECT_EQ(ShipBattleCategory(&ship), c.category) << c.classId;
    }
}

TEST_F(StarbaseTest, WeaponAndTacticWords)
{
    ShipClassRecord_t record;
    std::memset(&record, 0, sizeof(record));
    // One weapon of each kind, since a count of 0 gives a word of its own whatever the owner and
    // level.
    record.beamCount = 1;
    record.torpedoCount = 1;
    // The words depend on owner and level together. For owner 0 the beam word changes between
    // levels 2 and 5 but the torpedo word not until 6; for owner 3 the beam word changes with the
    // level while the torpedo word stays 952.
    const struct {
        int16_t owner;
        int32_t level, beam, torpedo;
    } cases[] = {{0, 2, 63, 935}, {0, 5, 71, 935}, {0, 6, 71, 939}, {1, 3, 68, 937}, {1, 5, 72, 941},
                 {2, 3, 82, 936}, {2, 7, 82, 943}, {3, 1, 65, 952}, {3, 3, 69, 952}, {3, 6, 75, 952},
                 {3, 4, 73, 952}, {4, 2, 66, 938}, {4, 6, 74, 944}, {4, 4, 70, 942}, {20, 4, 85, 953}};
    for (const auto &c : cases) {
        record.ownerRace = c.owner;
        EXPECT_EQ(ShipBeamWeaponWord(c.level, &record), c.beam) << c.owner << " " << c.level;
        EXPECT_EQ(ShipTorpedoWeaponWord(c.level, &record), c.torpedo) << c.owner << " " << c.level;
    }
    // For this owner the class id has a say: 118 gives both words here, while 123 below has no
    // beam word.
    record.ownerRace = 40;
    record.classId = 118;
    EXPECT_EQ(ShipBeamWeaponWord(1, &record), 79);
    EXPECT_EQ(ShipTorpedoWeaponWord(1, &record), 931);
    // The record is otherwise unchanged, so the different words come from the counts alone.
    record.beamCount = 0;
    record.torpedoCount = 0;
    EXPECT_EQ(ShipBeamWeaponWord(1, &record), 87);
    EXPECT_EQ(ShipTorpedoWeaponWord(1, &record), 955);
    record.beamCount = 1;
    record.classId = 123;
    {
        // The inner block ends this recorder before the next one is made, so each counts just its
        // own assertions.
        DbDamageRecorder assertions;
        EXPECT_EQ(ShipBeamWeaponWord(1, &record), -1);
        EXPECT_EQ(assertions.All().size(), 1u);
    }

    // Entry 0 is a filler, as tactics are numbered from 1; the loop skips it.
    const int32_t tactics[14] = {0, 46, 46, 161, 161, 364, 364, 295, 162, 974, 1055, 1055, 429, 436};
    for (int32_t t = 1; t <= 13; t++)
        EXPECT_EQ(ShipTacticWord(t), tactics[t]) << t;
    DbDamageRecorder assertions;
    // 14 is the first number past the last tactic: it gives -1 and raises one assertion.
    EXPECT_EQ(ShipTacticWord(14), -1);
    EXPECT_EQ(assertions.All().size(), 1u);
}

TEST_F(StarbaseTest, TheHeartbeatChecksIgnoreNamesAndPathWords)
{
    const int32_t id = NewTaskForce(0, At(1, 1), {kWarship, kScout});
    NewTaskForce(1, At(2, 2), {kBigWarship});
    uint32_t forces, ships, sectors;
    // The values before the changes, against which both later calls are compared.
    ShipHeartbeatCrc(&forces, &ships, &sectors);
    EXPECT_EQ(sectors, 0u);

    // A name and a path word are changed while the rest of the records stays the same, so equal
    // checks mean that these two are left out.
    std::snprintf(ShipGet(ShipTaskForceGet(id, 0)->ships[0])->name, SHIP_NAME_SIZE, "Another Name");
    ShipTaskForceGet(id, 0)->path = 1234;
    uint32_t forces2, ships2, sectors2;
    ShipHeartbeatCrc(&forces2, &ships2, &sectors2);
    EXPECT_EQ(forces2, forces);
    EXPECT_EQ(ships2, ships);

    // A mission and a hull do count, so the force check and the ship check must both change.
    ShipTaskForceGet(id, 0)->mission = 9;
    ShipGet(ShipTaskForceGet(id, 0)->ships[1])->hull = 3;
    ShipHeartbeatCrc(&forces2, &ships2, &sectors2);
    EXPECT_NE(forces2, forces);
    EXPECT_NE(ships2, ships);

    // The task-force check is the CRC of the records' file images as they
    // stand, path 0.
    std::vector<uint8_t> bytes((size_t)GHeapGetSize(GTForceList) * TASKFORCE_FILE_SIZE);
    // The records are encoded one after another in list order, so the check depends on the order
    // of the list as well as on its contents.
    for (int32_t i = 0; i < GHeapGetSize(GTForceList); i++) {
        // A copy, so that clearing the path leaves the live record with its 1234.
        TaskForce_t copy = *(const TaskForce_t *)GHeapGetElement(GTForceList, i);
        copy.path = 0;
        FieldTableEncode(&GTaskForceTable, &copy, &bytes[(size_t)i * TASKFORCE_FILE_SIZE]);
    }
    // Compared with the second value, since the records now hold the changed mission.
    EXPECT_EQ(forces2, Crc16(bytes.data(), (int32_t)bytes.size()));
}

TEST_F(StarbaseTest, AnEliminatedEmpireLosesItsStarbasesAndFleets)
{
    // The owner is set in the system and the system is entered with the empire, so both sides
    // agree before it is taken away again.
    GalaxyGetSystem(0)->owner = 2;
    EmpireAddSystem(2, 0);
    // Empire 2's bases stand at positions 1, 2 and 4 of the list. Removing b moves c into its
    // place, so a loop that stepped on after each removal would skip c.
    NewStarbase(1, At(1, 1), kOutpost);
    const int32_t b = NewStarbase(2, At(1, 2), kOutpost);
    const int32_t c = NewStarbase(2, At(1, 3), kFortress);
    NewStarbase(3, At(1, 4), kOutpost);
    const int32_t d = NewStarbase(2, At(1, 5), kOutpost);
    const int32_t tf = NewTaskForce(2, At(2, 2), {kWarship});
    // The ship's id is noted now, as the force that leads to it will be gone.
    const int32_t ship = ShipTaskForceGet(tf, 0)->ships[0];

    // Takes away the one system the test gave to empire 2, and this alone sets off the loss of its
    // bases and fleets.
    EmpireRemoveSystem(2, 0);
    EXPECT_EQ(ShipStarbaseCount(), 2);
    for (int32_t id : {b, c, d}) {
        EXPECT_EQ(ShipStarbaseGet(id), nullptr) << id;
        EXPECT_EQ(GGalaxy.sectors[id].starBaseId, -1) << id;
    }
    // The bases of the other empires remain, in their old order.
    EXPECT_EQ(ShipStarbaseAt(0)->owner, 1);
    EXPECT_EQ(ShipStarbaseAt(1)->owner, 3);
    EXPECT_EQ(ShipTaskForceFind(tf, 0), nullptr);
    // The ship goes together with its force, so no ship is left behind without one.
    EXPECT_EQ(ShipGet(ship), nullptr);
}

}  // namespace
