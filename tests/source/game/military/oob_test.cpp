// The order of battle: who joins a sector's battle, how the parties fall
// into sides, race entries and ship groups, the sector's starbase, and the
// damage counters of the sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/military/oob.h"
#include "source/game/starbase.h"
#include "source/game/turn/results.h"
#include "source/game/military/milresult.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

// Ids used by Classes(), one for each role from 0 to 9 except 7. The grouping tests depend on this
// pairing of class and role.
enum : int16_t {
    kFighter = 1,     // role 0
    kCruiser = 2,     // role 1
    kEscort = 3,      // role 2
    kScout = 4,       // role 3
    kRaider = 5,      // role 4
    kColony = 6,      // role 5
    kOutpost = 7,     // role 6, a starbase
    kTransport = 8,   // role 9
    kBeast = 115,     // role 8, a monster
};

// Battles are built for kHere. A force placed at kElsewhere shows that a neighbouring sector's
// ships and missions have no effect.
const SectorPos_t kHere = {1, 1};
const SectorPos_t kElsewhere = {2, 2};

std::vector<std::string> gAsserts;

// Stands in for the assert handler and stores the failed condition's text. It returns instead of
// stopping, so a test can check both which condition failed and what state the code left behind.
int RecordAssert(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    gAsserts.emplace_back(text);
    return 0;
}

// Each test puts task forces and perhaps a starbase into kHere, sets relations or treaties, calls
// Build() and compares the sides through Shape() and ShipsOf(). Sides and entries have a fixed
// order that follows the task force ids, so the order in which a test creates its forces is part
// of what it expects. The fixture holds one record, which TearDown frees.
class OobTest : public FleetWorld {
protected:
    std::vector<FleetClass> Classes() const override
    {
        const struct {
            int16_t id, role;
        } rows[] = {{kFighter, 0}, {kCruiser, 1}, {kEscort, 2},  {kScout, 3},     {kRaider, 4},
                    {kColony, 5},  {kOutpost, 6}, {kTransport, 9}, {kBeast, 8}};
        std::vector<FleetClass> list;
        for (const auto &r : rows) {
            FleetClass c;
            c.id = r.id;
            c.role = r.role;
            // The same cost for each class makes 200 the point at which a starbase counts as
            // finished; the starbase tests use 199 and 200 around it.
            c.buildCost = 200;
            list.push_back(c);
        }
        return list;
    }

    // The record must be zeroed before anything else touches it, since TearDown frees it even when
    // a test has built nothing. Some tests also call TearDown and SetUp themselves to get a new
    // world for each case.
    void SetUp() override
    {
        FleetWorld::SetUp();
        std::memset(&oob, 0, sizeof(oob));
        gAsserts.clear();
        OsAssertSetHandler(RecordAssert);
    }

    // The record is freed while the world and the assert handler are still there, so a problem
    // found during the free is recorded and not raised.
    void TearDown() override
    {
        OobFree(&oob);
        for (int32_t id : treaties)
            TreatyRemove(id);
        OsAssertSetHandler(nullptr);
        FleetWorld::TearDown();
    }

    // A task force of the owner and kind with a new ship of each class and
    // the mission and cloak given, in the sector's lists.
    static int32_t Force(int32_t owner, int32_t ownerKind, int32_t mission, std::initializer_list<int32_t> classes,
                         int32_t cloaked = 0, SectorPos_t at = kHere)
    {
        // This local record is just the template for creation. Mission and cloak are therefore set
        // on the stored one, fetched by id, and the task force joins the sector's lists last, when
        // it is complete.
        TaskForce_t record;
        ShipTaskForceInit(&record);
        record.owner = (uint16_t)owner;
        record.ownerKind = ownerKind;
        record.sectorPos = at;
        const int32_t id = ShipTaskForceCreate(&record);
        for (int32_t classId : classes)
            ShipTaskForceAddShip(id, NewShip(owner, classId));
        TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
        taskForce->mission = mission;
        taskForce->cloaked = cloaked;
        ShipTaskForceAddToSector(taskForce);
        return id;
    }
    static int32_t Empire(int32_t owner, int32_t mission, std::initializer_list<int32_t> classes = {kFighter},
                          int32_t cloaked = 0)
    {
        return Force(owner, TASKFORCE_OWNER_EMPIRE, mission, classes, cloaked);
    }
    static int32_t Minor(int32_t owner, int32_t mission = TF_MISSION_STANDBY)
    {
        return Force(owner, TASKFORCE_OWNER_MINOR, mission, {kFighter});
    }
    // For monsters the owner field holds the monster's kind. The mission is 0, so a battle that a
    // monster starts does not come from its mission.
    static int32_t Monster(int32_t kind) { return Force(kind, TASKFORCE_OWNER_MONSTER, 0, {kBeast}); }

    static Sector_t *Here() { return GalaxyGetSector(kHere); }

    static StarBase_t *Starbase(int32_t owner, double built)
    {
        // The base has to be entered in two places: in the starbase store, which gives the id, and
        // in the sector, where the build looks for it.
        StarBase_t starBase;
        ShipStarbaseInit(&starBase);
        starBase.owner = (uint16_t)owner;
        starBase.sectorPos = kHere;
        ShipStarbaseSetClass(&starBase, kOutpost);
        starBase.built = built;
        const int32_t id = ShipStarbaseAdd(&starBase);
        Here()->starBaseId = (int16_t)id;
        return ShipStarbaseGet(id);
    }

    // Relations are stored once for each direction and must agree, so both are written.
    static void Relate(int32_t a, int32_t b, int32_t relation)
    {
        GEmpires[a].relation[b] = relation;
        GEmpires[b].relation[a] = relation;
    }

    void PeaceTreaty(int32_t a, int32_t b, int32_t level)
    {
        Treaty_t treaty;
        TreatyInit(&treaty);
        treaty.type = TREATY_PEACE;
        treaty.partyA = (int16_t)a;
        treaty.partyB = (int16_t)b;
        treaty.peaceLevel = level;
        // The id is kept so that TearDown can remove the treaty; treaties are not part of the
        // single record freed there.
        treaties.push_back(TreatyCreate(&treaty));
    }

    // The battle number 3 is arbitrary but checked: tests expect to find it in the record.
    void Build() { OobBuild(Here(), &oob, 3); }

    // The ids of the race entries of each side.
    std::vector<std::vector<int32_t>> Shape() const
    {
        // Reduces the record to ids, so a whole order of battle can be compared in one line: {{0,
        // 1}, {2}} means empires 0 and 1 on one side and empire 2 on the other.
        std::vector<std::vector<int32_t>> shape;
        for (uint32_t s = 0; s < oob.numberOfSides; s++) {
            std::vector<int32_t> ids;
            for (uint32_t r = 0; r < oob.side[s].numberOfRaces; r++)
                ids.push_back(oob.side[s].race[r].id);
            shape.push_back(ids);
        }
        return shape;
    }

    // The ship ids in one group, in array order.
    std::vector<int32_t> ShipsOf(uint32_t side, uint32_t race, int32_t group) const
    {
        std::vector<int32_t> ids;
        // Side, race entry and group are not checked against their counts. Tests compare the shape
        // first where a wrong index could result.
        const OobGroup_t &g = oob.side[side].race[race].group[group];
        for (uint32_t i = 0; i < g.numberOfShips; i++)
            ids.push_back(g.ship[i]->shipId);
        return ids;
    }

    static int32_t FirstShip(int32_t taskForceId) { return ShipTaskForceGet(taskForceId, 0)->ships[0]; }

    OrderOfBattle_t oob;
    std::vector<int32_t> treaties;
};

using Shape_t = std::vector<std::vector<int32_t>>;

TEST_F(OobTest, GroupsByRole)
{
    // Indexed by role. Roles 6 and 7 are starbases and belong to no ship group, and role 8, the
    // monsters, has group 4 to itself. Roles just outside 0 to 9 also give no group instead of
    // reading past a table.
    const int32_t expected[] = {0, 0, 2, 1, 2, 3, OOB_NO_GROUP, OOB_NO_GROUP, 4, 3};
    for (int32_t role = 0; role < 10; role++)
        EXPECT_EQ(OobGroupOfRole(role), expected[role]) << "role " << role;
    EXPECT_EQ(OobGroupOfRole(-1), OOB_NO_GROUP);
    EXPECT_EQ(OobGroupOfRole(10), OOB_NO_GROUP);
}

TEST_F(OobTest, OnlyAnAggressiveMissionStartsABattle)
{
    // Empire 0 is on standby in each case, so the mission of empire 1 alone decides. Being at war
    // is not enough: without an aggressive mission the result has no sides.
    const struct {
        int32_t mission;
        uint32_t sides;
    } cases[] = {{1, 0}, {TF_MISSION_RAID, 0}, {TF_MISSION_INTERCEPT, 2}, {TF_MISSION_STANDBY, 0},
                 {TF_MISSION_ENGAGE, 2}, {7, 0}, {13, 0}, {TF_MISSION_LAST, 2}};
    for (const auto &c : cases) {
        // Gives each case an empty world. The calls pair up with the framework's own, which do the
        // first SetUp and the last TearDown.
        TearDown();
        SetUp();
        Relate(0, 1, EMPIRE_RELATION_WAR);
        Empire(0, TF_MISSION_STANDBY);
        Empire(1, c.mission);
        Build();
        EXPECT_EQ(oob.numberOfSides, c.sides) << "mission " << c.mission;
        EXPECT_EQ(oob.sector, Here());
        EXPECT_EQ(oob.battleNumber, 3u);
    }
}

TEST_F(OobTest, NoAggressorLeavesTheRecordEmpty)
{
    Relate(0, 1, EMPIRE_RELATION_WAR);
    Empire(0, TF_MISSION_STANDBY);
    Empire(1, TF_MISSION_RAID);
    // This force is aggressive but stands in another sector, so it must not start a battle here.
    Force(2, TASKFORCE_OWNER_EMPIRE, TF_MISSION_ENGAGE, {kFighter}, 0, kElsewhere);
    // Fills the record with junk first, so a field that the build forgets to reset shows up in the
    // comparison.
    std::memset(&oob, 0x5A, sizeof(oob));
    Build();
    EXPECT_EQ(oob.numberOfSides, 0u);
    OrderOfBattle_t zero;
    std::memset(&zero, 0, sizeof(zero));
    // Sector and battle number are filled in even when there is no battle; all else has to be
    // zero.
    zero.sector = Here();
    zero.battleNumber = 3;
    EXPECT_EQ(std::memcmp(&oob, &zero, sizeof(oob)), 0) << "the record is zeroed";
}

TEST_F(OobTest, ThePartiesPresentMeetEvenWithoutABattle)
{
    Empire(0, TF_MISSION_STANDBY);
    Empire(2, TF_MISSION_STANDBY);
    Minor(7);
    Empire(1, TF_MISSION_STANDBY, {kFighter}, 0);
    // Empire 3 is in the next sector and must not meet the others, aggressive or not.
    ShipTaskForceGet(NewTaskForce(3, kElsewhere, {kFighter}), 0)->mission = TF_MISSION_ENGAGE;
    // Empires 0 and 2 know each other beforehand, which takes their two contacts out of the
    // expected list.
    RaceSetAdd(&GEmpires[0].racesMet, 2);
    RaceSetAdd(&GEmpires[2].racesMet, 0);
    // Drops results from the setup, so the walk below sees first contacts and nothing else.
    ResultsClear();
    Build();
    EXPECT_EQ(oob.numberOfSides, 0u);
    struct Contact {
        int32_t race, other, visible;
        bool operator==(const Contact &o) const { return race == o.race && other == o.other && visible == o.visible; }
    };
    std::vector<Contact> contacts;
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
         r = (const Result_t *)GdlListGetNext(r)) {
        ASSERT_EQ(r->resultClass, (uint32_t)RESULT_MILITARY);
        ASSERT_EQ(ResultsGetDetail(r), (uint32_t)MIL_RESULT_FIRST_CONTACT << RESULT_DETAIL_SHIFT);
        const MilitaryResult_t *payload = (const MilitaryResult_t *)r->data;
        EXPECT_EQ(payload->actor, r->race);
        EXPECT_EQ(payload->sectorPos.row, kHere.row);
        EXPECT_EQ(payload->sectorPos.col, kHere.col);
        contacts.push_back({r->race, payload->otherRace, r->visibleMask});
    }
    // The result list keeps its own order: compare by race, then race met.
    std::sort(contacts.begin(), contacts.end(),
              [](const Contact &x, const Contact &y) { return x.race != y.race ? x.race < y.race : x.other < y.other; });
    // Four parties give 4 x 3 = 12 directed meetings, less the two between empires 0 and 2 leaves
    // 10. The last number is the visibility mask, the bit of the race that made the contact: 2 for
    // empire 1, 4 for empire 2. It is 0 for race 7, a minor race.
    const std::vector<Contact> expected = {{0, 1, 1}, {0, 7, 1}, {1, 0, 2}, {1, 2, 2}, {1, 7, 2},
                                           {2, 1, 4}, {2, 7, 4}, {7, 0, 0}, {7, 1, 0}, {7, 2, 0}};
    ASSERT_EQ(contacts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_TRUE(contacts[i] == expected[i]) << i << ": " << contacts[i].race << " meets " << contacts[i].other
                                                << " seen by " << contacts[i].visible;
    EXPECT_TRUE(RaceSetHas(&GAliens[7].racesMet, 1));
    EXPECT_TRUE(RaceSetHas(&GEmpires[1].racesMet, 7));
    EXPECT_FALSE(RaceSetHas(&GEmpires[0].racesMet, 3)) << "only the sector's parties meet";

    // The meeting was stored on both sides by the first build, so building the same sector again
    // must not report it a second time.
    ResultsClear();
    Build();
    EXPECT_EQ(GdlListGetCount(ResultsGetList()), 0) << "a second meeting is no first contact";
}

TEST_F(OobTest, ShipsFallIntoTheGroupsOfTheirRoles)
{
    // The classes are listed in the order of their slots, so s[2] is the escort and s[4] the
    // raider. Those two share group 2, and the scout between them goes to group 1.
    const int32_t a = Empire(0, TF_MISSION_ENGAGE, {kFighter, kCruiser, kEscort, kScout, kRaider, kColony, kTransport});
    Empire(1, TF_MISSION_STANDBY);
    Build();
    ASSERT_EQ(Shape(), (Shape_t{{0}, {1}}));
    const int32_t *s = ShipTaskForceGet(a, 0)->ships;
    EXPECT_EQ(ShipsOf(0, 0, 0), (std::vector<int32_t>{s[0], s[1]}));
    EXPECT_EQ(ShipsOf(0, 0, 1), (std::vector<int32_t>{s[3]}));
    EXPECT_EQ(ShipsOf(0, 0, 2), (std::vector<int32_t>{s[2], s[4]}));
    EXPECT_EQ(ShipsOf(0, 0, 3), (std::vector<int32_t>{s[5], s[6]}));
    EXPECT_EQ(ShipsOf(0, 0, 4), (std::vector<int32_t>{}));
    // Just the four groups that got ships are checked for their kind. Group 4 stayed empty, and an
    // empty group has no array at all.
    for (int32_t g = 0; g < 4; g++)
        EXPECT_EQ(oob.side[0].race[0].group[g].kind, (uint32_t)g);
    EXPECT_EQ(oob.side[0].race[0].group[4].ship, nullptr);
    EXPECT_EQ(oob.side[0].race[0].group[0].ship[0], ShipGet(s[0])) << "entries point to the ship records";
    EXPECT_EQ(oob.side[0].race[0].starbase, nullptr);
}

TEST_F(OobTest, TaskForcesAreTakenInIdOrderAndGroupsGrow)
{
    Relate(0, 1, EMPIRE_RELATION_WAR);
    // Ids rise in the order of creation, so empire 0 owns the lowest and the highest, with empire
    // 1 between them.
    const int32_t first = Empire(0, TF_MISSION_STANDBY, {kFighter, kFighter});
    const int32_t second = Empire(1, TF_MISSION_ENGAGE);
    const int32_t third = Empire(0, TF_MISSION_STANDBY, {kFighter, kFighter, kFighter});
    // Reverse the sector's list: the build sorts it.
    GdlList_t *list = GGalaxy.sectors[SectorIndex(kHere.row, kHere.col)].taskForces;
    std::vector<int16_t> ids;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != nullptr;
         item = (const int16_t *)GdlListGetNext(item))
        ids.push_back(*item);
    // The ids are written back in reverse into the same list nodes, so the list keeps its length
    // and its links and just the order is wrong. The countdown tests i before lowering it, which
    // an unsigned index needs to stop at 0.
    int16_t *item = (int16_t *)GdlListGetFirst(list);
    for (size_t i = ids.size(); i-- > 0; item = (int16_t *)GdlListGetNext(item))
        *item = ids[i];
    Build();
    ASSERT_EQ(Shape(), (Shape_t{{0}, {1}})) << "empire 0's task force has the lowest id";
    // Both task forces of empire 0 go into one entry, the lower id first: 2 + 3 = 5 ships, so the
    // array has to grow without losing the ships already in it.
    std::vector<int32_t> expected;
    for (int32_t tf : {first, third})
        for (int32_t slot = 0; slot < ShipTaskForceGet(tf, 0)->shipCount; slot++)
            expected.push_back(ShipTaskForceGet(tf, 0)->ships[slot]);
    EXPECT_EQ(ShipsOf(0, 0, 0), expected);
    EXPECT_GE(oob.side[0].race[0].group[0].capacity, 5u);
    EXPECT_EQ(ShipsOf(1, 0, 0), (std::vector<int32_t>{FirstShip(second)}));
    ASSERT_EQ(GdlListGetCount(list), 3);
    // The build sorts the sector's own list, not a copy, so callers find it reordered afterwards.
    EXPECT_EQ(*(int16_t *)GdlListGetFirst(list), first) << "the sector's list is left sorted";
}

TEST_F(OobTest, CloakedTaskForcesJoinWhenDetected)
{
    // Empire 1's task force is cloaked, and the cases vary what can reveal it. A scan strength of
    // 30 is not enough and 31 is. When it stays hidden, its owner is missing from the battle, so a
    // record can even have a single side.
    const struct {
        const char *name;
        int32_t scan;       // empire 0's scanner strength in the sector
        int32_t aggressor;  // empire 0 is on an aggressive mission (else empire 2 is)
        int32_t monster;    // monster kind present, 0 none
        int32_t uncloakedToo;
        uint32_t sides;
        int32_t joins;      // empire 1 takes part
    } cases[] = {
        {"undetected", 30, 1, 0, 0, 1, 0},
        {"detected", 31, 1, 0, 0, 2, 1},
        {"a non-aggressor's scanners do not count", 90, 0, 0, 0, 2, 0},
        {"an attacking monster reveals it", 0, 1, 36, 0, 3, 1},
        {"the kind 42 monster reveals it", 0, 1, 42, 0, 3, 1},
        {"a kind 41 monster does not", 0, 1, 41, 0, 2, 0},
        {"one uncloaked task force brings the owner in", 0, 1, 0, 1, 2, 1},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        Relate(0, 1, EMPIRE_RELATION_WAR);
        Here()->scanStrength[0] = c.scan;
        // The owner's own strong scanners must not reveal its task force; a build that read the
        // wrong empire's strength would fail the first case.
        Here()->scanStrength[1] = 99;
        Empire(0, c.aggressor ? TF_MISSION_ENGAGE : TF_MISSION_STANDBY);
        const int32_t hidden = Empire(1, TF_MISSION_STANDBY, {kFighter}, 1);
        const int32_t open = c.uncloakedToo ? Empire(1, TF_MISSION_STANDBY) : -1;
        // With empire 0 on standby another aggressor is needed, or there would be no battle in
        // which its scanners could be ignored.
        if (!c.aggressor)
            Empire(2, TF_MISSION_ENGAGE);
        if (c.monster != 0)
            Monster(c.monster);
        Build();
        EXPECT_EQ(oob.numberOfSides, c.sides) << c.name;
        int32_t found = 0;
        for (uint32_t s = 0; s < oob.numberOfSides; s++)
            for (uint32_t r = 0; r < oob.side[s].numberOfRaces; r++)
                found |= oob.side[s].race[r].id == 1;
        EXPECT_EQ(found, c.joins) << c.name;
        // Being in the battle does not lift the cloak: ships of the cloaked task force carry the
        // flag, and those of an uncloaked one of the same owner do not.
        if (c.joins) {
            EXPECT_EQ(ShipGet(FirstShip(hidden))->flags & SHIP_FLAG_CLOAKED, SHIP_FLAG_CLOAKED) << c.name;
            if (open >= 0) {
                EXPECT_EQ(ShipGet(FirstShip(open))->flags & SHIP_FLAG_CLOAKED, 0) << c.name;
            }
        }
    }
}

TEST_F(OobTest, FriendsShareASide)
{
    // Two empires share a side when they are allied, or at peace with an affiliation treaty. Peace
    // by itself or a friendship treaty leaves them on separate sides.
    const struct {
        const char *name;
        int32_t relation;
        int32_t treatyLevel;  // -1 no treaty
        Shape_t shape;
    } cases[] = {
        {"allies", EMPIRE_RELATION_ALLIANCE, -1, {{0, 1}, {2}}},
        {"affiliated peace", EMPIRE_RELATION_PEACE, TREATY_PEACE_AFFILIATION, {{0, 1}, {2}}},
        {"friendship peace", EMPIRE_RELATION_PEACE, TREATY_PEACE_FRIENDSHIP, {{0}, {1}, {2}}},
        {"peace without treaty", EMPIRE_RELATION_PEACE, -1, {{0}, {1}, {2}}},
        {"no relation", EMPIRE_RELATION_NONE, -1, {{0}, {1}, {2}}},
        {"war", EMPIRE_RELATION_WAR, -1, {{0}, {1}, {2}}},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        Relate(0, 1, c.relation);
        Relate(0, 2, EMPIRE_RELATION_WAR);
        Relate(1, 2, EMPIRE_RELATION_WAR);
        if (c.treatyLevel >= 0)
            PeaceTreaty(0, 1, c.treatyLevel);
        const int32_t a = Empire(0, TF_MISSION_ENGAGE);
        const int32_t b = Empire(1, TF_MISSION_STANDBY);
        Empire(2, TF_MISSION_STANDBY);
        // Has the highest id, so it is met after the other sides are open. It must still join
        // empire 0's existing entry and not open another.
        const int32_t a2 = Empire(0, TF_MISSION_STANDBY);
        Build();
        EXPECT_EQ(Shape(), c.shape) << c.name;
        EXPECT_EQ(ShipsOf(0, 0, 0), (std::vector<int32_t>{FirstShip(a), FirstShip(a2)})) << c.name;
        // Empire 1 is the second entry of side 0 when it shares that side, and otherwise the first
        // entry of side 1.
        const uint32_t bSide = c.shape[0].size() == 2 ? 0 : 1;
        const uint32_t bRace = c.shape[0].size() == 2 ? 1 : 0;
        EXPECT_EQ(ShipsOf(bSide, bRace, 0), (std::vector<int32_t>{FirstShip(b)})) << c.name;
    }
}

TEST_F(OobTest, AFriendOfOnlyOneEntryOpensItsOwnSide)
{
    // Empire 2 is a friend of empire 1 but at war with empire 0. When its turn comes, side 0
    // already holds both, and one friend there is not enough to be let in.
    Relate(0, 1, EMPIRE_RELATION_ALLIANCE);
    Relate(1, 2, EMPIRE_RELATION_ALLIANCE);
    Relate(0, 2, EMPIRE_RELATION_WAR);
    Empire(0, TF_MISSION_ENGAGE);
    Empire(1, TF_MISSION_STANDBY);
    Empire(2, TF_MISSION_STANDBY);
    Build();
    EXPECT_EQ(Shape(), (Shape_t{{0, 1}, {2}}));
}

TEST_F(OobTest, MinorRacesShareEntry35)
{
    const int32_t empire = Empire(0, TF_MISSION_ENGAGE);
    const int32_t m1 = Minor(7);
    const int32_t m2 = Minor(9);
    Build();
    // Races 7 and 9 have no relation to each other here and are still put in one entry, whose id
    // is the shared one and not that of either race.
    ASSERT_EQ(Shape(), (Shape_t{{0}, {OOB_MINOR_RACE_ENTRY}}));
    EXPECT_EQ(ShipsOf(0, 0, 0), (std::vector<int32_t>{FirstShip(empire)}));
    EXPECT_EQ(ShipsOf(1, 0, 0), (std::vector<int32_t>{FirstShip(m1), FirstShip(m2)}));
}

TEST_F(OobTest, ABoundMinorRaceFightsBesideItsEmpire)
{
    // Just empire 1's state towards the two minor races varies. Friendship, affiliation and
    // membership put their shared entry on empire 1's side; no treaty or war gives it a side of
    // its own.
    const struct {
        int32_t state;
        Shape_t shape;
    } cases[] = {{ALIEN_TREATY_NONE, {{0}, {1}, {35}}},
                 {ALIEN_TREATY_FRIENDSHIP, {{0}, {1, 35}}},
                 {ALIEN_TREATY_AFFILIATION, {{0}, {1, 35}}},
                 {ALIEN_TREATY_MEMBERSHIP, {{0}, {1, 35}}},
                 {ALIEN_TREATY_WAR, {{0}, {1}, {35}}}};
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        Relate(0, 1, EMPIRE_RELATION_WAR);
        Empire(0, TF_MISSION_ENGAGE);
        Empire(1, TF_MISSION_STANDBY);
        std::memset(GAliens[7].treatyState, 0, sizeof(GAliens[7].treatyState));
        GAliens[7].treatyState[1] = c.state;
        // Both races get the same state, because they end up in one entry and can stand on just
        // one side.
        GAliens[8].treatyState[1] = c.state;
        const int32_t m1 = Minor(7);
        const int32_t m2 = Minor(8);
        Build();
        EXPECT_EQ(Shape(), c.shape) << "state " << c.state;
        // With two sides the minor races are the second entry of side 1; with three they are the
        // first entry of side 2.
        const uint32_t side = c.shape.size() == 2 ? 1 : 2;
        const uint32_t race = c.shape.size() == 2 ? 1 : 0;
        EXPECT_EQ(ShipsOf(side, race, 0), (std::vector<int32_t>{FirstShip(m1), FirstShip(m2)})) << c.state;
        // GAliens is global, so the states set here are put back to zero.
        GAliens[7].treatyState[1] = 0;
        GAliens[8].treatyState[1] = 0;
    }
}

TEST_F(OobTest, AnAggressiveMinorRaceStartsABattle)
{
    // The empire is on standby, so the battle can come from nothing but the minor race's intercept
    // mission.
    Empire(0, TF_MISSION_STANDBY);
    Minor(12, TF_MISSION_INTERCEPT);
    Build();
    EXPECT_EQ(Shape(), (Shape_t{{0}, {35}}));
}

TEST_F(OobTest, TheFinishedStarbaseFightsWithItsOwnerOrAFriend)
{
    // At 199 of 200 the base is left out, even with its owner's ships present. Once finished it
    // joins the owner's entry. If the owner has no ships there, it goes into a friend's entry, and
    // without a friend it opens a side that has a starbase and no ships.
    const struct {
        const char *name;
        double built;
        int32_t ownerShips;   // the owner (empire 2) has a task force there
        int32_t allied;       // empire 2 is allied with empire 0
        Shape_t shape;
        int32_t baseSide, baseRace;  // -1: not in the order of battle
    } cases[] = {
        {"unfinished", 199.0, 1, 0, {{0}, {1}, {2}}, -1, -1},
        {"finished, with its owner", 200.0, 1, 0, {{0}, {1}, {2}}, 2, 0},
        {"finished, alone", 200.0, 0, 0, {{0}, {1}, {2}}, 2, 0},
        {"finished, with a friend", 200.0, 0, 1, {{0}, {1}}, 0, 0},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        Relate(0, 1, EMPIRE_RELATION_WAR);
        Relate(0, 2, c.allied ? EMPIRE_RELATION_ALLIANCE : EMPIRE_RELATION_WAR);
        Relate(1, 2, EMPIRE_RELATION_WAR);
        Empire(0, TF_MISSION_ENGAGE);
        Empire(1, TF_MISSION_STANDBY);
        if (c.ownerShips)
            Empire(2, TF_MISSION_STANDBY);
        StarBase_t *base = Starbase(2, c.built);
        Build();
        EXPECT_EQ(Shape(), c.shape) << c.name;
        // Looks at each entry, so a base that is attached twice or to the wrong race is caught as
        // well as a missing one.
        for (uint32_t s = 0; s < oob.numberOfSides; s++)
            for (uint32_t r = 0; r < oob.side[s].numberOfRaces; r++)
                EXPECT_EQ(oob.side[s].race[r].starbase,
                          (int32_t)s == c.baseSide && (int32_t)r == c.baseRace ? base : nullptr)
                    << c.name << " side " << s << " entry " << r;
    }
}

TEST_F(OobTest, AFinishedStarbaseIsAnAggressor)
{
    const struct {
        double built;
        uint32_t sides;
    } cases[] = {{199.0, 0}, {200.0, 2}};
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        Relate(0, 1, EMPIRE_RELATION_WAR);
        // The one task force is on standby, so the finished base of empire 0 is what starts the
        // battle; at 199 there is none.
        Empire(1, TF_MISSION_STANDBY);
        Starbase(0, c.built);
        Build();
        EXPECT_EQ(oob.numberOfSides, c.sides) << c.built;
    }
}

TEST_F(OobTest, BrokenPartiesAreInternalErrors)
{
    const int32_t a = Empire(0, TF_MISSION_ENGAGE, {kFighter});
    // Puts a ship of a starbase role into a task force. That role has no group, so the build
    // asserts, skips the ship and carries on with the fighter.
    ShipTaskForceAddShip(a, NewShip(0, kOutpost));
    Empire(1, TF_MISSION_STANDBY);
    // Letting the two empires know each other beforehand keeps first contacts out of this build.
    RaceSetAdd(&GEmpires[0].racesMet, 1);
    RaceSetAdd(&GEmpires[1].racesMet, 0);
    // Cleared right before the build, so the count of exactly one assert covers the build and not
    // the setup.
    gAsserts.clear();
    Build();
    ASSERT_EQ(gAsserts.size(), 1u);
    EXPECT_EQ(gAsserts[0], "g < MAX_SHIPGROUPS");
    EXPECT_EQ(ShipsOf(0, 0, 0), (std::vector<int32_t>{FirstShip(a)})) << "the ship of a starbase role stays out";
    OobFree(&oob);

    TearDown();
    SetUp();
    Empire(1, TF_MISSION_STANDBY);
    // Race 7 is a minor race, which may not own a starbase in battle. At 1000 the base is well
    // past finished, so the owner is the reason it is refused, and with it goes the one possible
    // aggressor.
    Starbase(7, 1000.0);
    gAsserts.clear();
    Build();
    ASSERT_EQ(gAsserts.size(), 1u);
    EXPECT_EQ(gAsserts[0], "IS_MAJOR_RACE(race)");
    EXPECT_EQ(oob.numberOfSides, 0u) << "a minor race's starbase takes no part";
}

TEST_F(OobTest, EveryMonsterTaskForceIsASideOfItsOwn)
{
    Empire(0, TF_MISSION_STANDBY);
    // Two monsters of the same kind are still two sides, unlike two task forces of one empire,
    // which share an entry. With the empire on standby it is their presence that starts the
    // battle.
    const int32_t m1 = Monster(41);
    const int32_t m2 = Monster(41);
    Build();
    ASSERT_EQ(Shape(), (Shape_t{{0}, {41}, {41}}));
    EXPECT_EQ(ShipsOf(1, 0, SHIPGROUP_MONSTER), (std::vector<int32_t>{FirstShip(m1)}));
    EXPECT_EQ(ShipsOf(2, 0, SHIPGROUP_MONSTER), (std::vector<int32_t>{FirstShip(m2)}));
    EXPECT_EQ(oob.side[1].race[0].group[SHIPGROUP_MONSTER].kind, (uint32_t)SHIPGROUP_MONSTER);
}

TEST_F(OobTest, MonstersBeyondTheSeventhSideStayOut)
{
    Empire(0, TF_MISSION_STANDBY);
    std::vector<int32_t> monsters;
    // Eight monsters and one empire make nine parties for seven sides. The empire and the first
    // six monsters, kinds 36 to 41, take them; 42 and 43 are left out.
    for (int32_t i = 0; i < 8; i++)
        monsters.push_back(Monster(36 + i));
    Build();
    ASSERT_EQ(oob.numberOfSides, (uint32_t)OOB_MAX_SIDES);
    EXPECT_EQ(oob.side[0].race[0].id, 0);
    for (uint32_t s = 1; s < OOB_MAX_SIDES; s++) {
        EXPECT_EQ(oob.side[s].race[0].id, 36 + (s - 1));
        EXPECT_EQ(ShipsOf(s, 0, SHIPGROUP_MONSTER), (std::vector<int32_t>{FirstShip(monsters[s - 1])}));
    }
    // Running out of sides is an expected case and must not raise an assert.
    EXPECT_TRUE(gAsserts.empty()) << gAsserts.front();
}

TEST_F(OobTest, DamageCountersOfTheSides)
{
    Empire(0, TF_MISSION_ENGAGE);
    Monster(41);
    Monster(43);
    Build();
    ASSERT_EQ(oob.numberOfSides, 3u);
    // Side 1 takes 40 + 2 = 42. The third call adds 5 to sides 0 and 2, and the last one takes 1
    // from sides 1 and 2. That gives 5, 41 and 4; the side named in OobAddDamageToOtherSides is
    // the one left unchanged.
    OobAddSideDamage(&oob, 1, 40);
    OobAddSideDamage(&oob, 1, 2);
    OobAddDamageToOtherSides(&oob, 1, 5);
    OobAddDamageToOtherSides(&oob, 0, -1);
    EXPECT_EQ(oob.side[0].damage, 5);
    EXPECT_EQ(oob.side[1].damage, 41);
    EXPECT_EQ(oob.side[2].damage, 4);
    // Three sides are in use, so index 3 is one too many: the call asserts and leaves the counter
    // at 0.
    OobAddSideDamage(&oob, 3, 7);
    EXPECT_EQ(gAsserts.size(), 1u) << "a side not in use";
    EXPECT_EQ(oob.side[3].damage, 0);
}

TEST_F(OobTest, FreeReleasesTheShipArrays)
{
    Empire(0, TF_MISSION_ENGAGE, {kFighter, kScout});
    Monster(41);
    Build();
    OobFree(&oob);
    EXPECT_TRUE(gAsserts.empty());
    // The free keeps the number of sides, so this loop still runs. Each side has one entry here,
    // which is why race[0] covers them all.
    for (uint32_t s = 0; s < oob.numberOfSides; s++)
        for (int32_t g = 0; g < MAX_SHIPGROUPS; g++) {
            EXPECT_EQ(oob.side[s].race[0].group[g].ship, nullptr);
            EXPECT_EQ(oob.side[s].race[0].group[g].numberOfShips, 0u);
        }
    // Pointers and counts were reset by the first free, so a second one is harmless. TearDown
    // depends on this, as it frees the record once more.
    OobFree(&oob);
    EXPECT_TRUE(gAsserts.empty()) << "a second free finds nothing to release";
}

TEST_F(OobTest, FreeChecksTheRecord)
{
    // The texts are the exact conditions of the asserts in the code under test, so rewording one
    // there breaks this table.
    const struct {
        const char *name;
        uint32_t sides, races;
        const char *text;
    } cases[] = {{"too many sides", 8, 1, "orderOfBattle->numberOfSides <= MAX_EMPIRES + 2"},
                 {"a side without entries", 1, 0, "orderOfBattle->side[s].numberOfRaces > 0"},
                 {"too many entries", 1, 7, "orderOfBattle->side[s].numberOfRaces <= MAX_EMPIRES + 1"}};
    for (const auto &c : cases) {
        OrderOfBattle_t bad;
        std::memset(&bad, 0, sizeof(bad));
        bad.numberOfSides = c.sides;
        for (auto &side : bad.side)
            side.numberOfRaces = c.races;
        gAsserts.clear();
        OobFree(&bad);
        // Just the first assert is compared, because a broken record may set off more than one.
        ASSERT_FALSE(gAsserts.empty()) << c.name;
        EXPECT_EQ(gAsserts.front(), c.text) << c.name;
    }
    OrderOfBattle_t bad;
    std::memset(&bad, 0, sizeof(bad));
    bad.numberOfSides = 1;
    bad.side[0].numberOfRaces = 1;
    // One ship counted in a group whose array is null: sides and entries are in order, so the
    // mismatch in the group is the one thing left to report.
    bad.side[0].race[0].group[2].numberOfShips = 1;
    gAsserts.clear();
    OobFree(&bad);
    EXPECT_EQ(gAsserts.size(), 1u) << "ships counted without an array";
}

}  // namespace
