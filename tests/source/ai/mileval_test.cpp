// The military evaluation: ship flags, fleets, strength ratios and their
// clamps, home security, reach and threat walks, crisis, and the avoidance
// masks of paths.
#include "source/ai/aimileval.h"

#include "source/game/alien.h"
#include "source/game/map/pathlist.h"
#include "tests/source/ai/evalworld.h"

namespace {

// Checks the military evaluation through tables of cases that run against one shared galaxy. A
// typical row clears the global ship and task force lists, places forces, sets relations and
// statistics, calls the evaluation and compares the result. Whatever a row changes and does not
// reset carries over to the next, so the resets at the top of each loop and the order of the rows
// are part of the tests. The ship classes are numbered so that a class id is also the strength the
// ship counts with: class 30 against class 12 gives 30 / 12 = 2.5.
class MilEvalTest : public EvalWorld {};

TEST_F(MilEvalTest, ShipFlagsFollowTheClass)
{
    struct Case {
        int16_t classId;
        uint16_t flags;
        bool invalid;
    };
    // The flags are bits that add up. Weapons add 0x0800, so a transport goes from 0x0004 to
    // 0x0804 and a colony ship from 0x0001 to 0x0801, and cloaking turns 0x0812 into 0x0892.
    const Case cases[] = {
        {10, 0x0812, false},  // role 0
        {12, 0x0812, false},  // role 2
        {18, 0x0812, false},  // role 8
        {15, 0x0001, false},  // colony ship without weapons
        {25, 0x0801, false},  // armed colony ship
        {19, 0x0004, false},  // transport without weapons
        {29, 0x0804, false},  // armed transport
        {31, 0x0892, false},  // cloaking warship: special
        {16, 0x0000, true},   // an outpost is no ship
        {17, 0x0000, true},   // nor a starbase
    };
    for (const Case &c : cases) {
        // Assertions are recorded rather than fatal, so the record is emptied or the message of
        // one row would count for the next.
        EvalAsserts().clear();
        ShipClassRecord_t record;
        ASSERT_EQ(ShipClassGet(c.classId, &record), 1);
        EXPECT_EQ(AIMilEvalShipFlags(0, &record), c.flags) << c.classId;
        // Outposts and starbases must both return no flags and raise the assertion, while real
        // ships must not raise it.
        EXPECT_EQ(Asserted("Invalid ship type encountered"), c.invalid) << c.classId;
    }
}

TEST_F(MilEvalTest, AFleetNeedsSixFightingShips)
{
    struct Case {
        int32_t warships;
        int16_t extraClass;  // -1 none
        int32_t fleet;
    };
    const Case cases[] = {
        {5, -1, 0}, {6, -1, 1}, {5, 15, 0},  // an unarmed colony ship does not fight
        {5, 19, 1},                          // a transport does
        {5, 25, 1},                          // an armed colony ship does
    };
    for (const Case &c : cases) {
        // Ships of the previous row would otherwise push the count over six.
        GHeapClear(GShipList);
        Fleet(1, c.warships, 100);
        if (c.extraClass >= 0)
            Ship(200, c.extraClass, 1);
        // Nine ships are a fleet by themselves, so the rows with five fighting ships would fail if
        // owners were mixed up.
        Fleet(2, 9, 300);  // another race's ships count for it alone
        EXPECT_EQ(AIMilEvalHasFleet(1), c.fleet) << c.warships << " " << c.extraClass;
    }
}

TEST_F(MilEvalTest, SystemStrengthRatio)
{
    // System 2 stands at row 9, column 4.
    struct Case {
        const char *name;
        int32_t owner;            // of system 2
        int32_t inhabitants;
        std::vector<int16_t> attack;   // empire 0's ships at column 0
        int32_t defender;         // race of the defending task force
        int32_t defenceCol;       // its column in row 9
        std::vector<int16_t> defence;
        bool attackOutOfRange;
        bool ownerDead;
        double ratio;
    };
    // A defender at column 5 is one sector away and counts, while one at column 8 is four away and
    // does not. For a system owned by 35, the race living there defends, so class 20 of that race
    // gives 30 / 20 = 1.5, and with no inhabitants the same ships do not count.
    const Case cases[] = {
        {"nobody", 1, 1, {}, 1, 5, {}, false, false, 0.0},
        {"attack alone", 1, 1, {30}, 1, 5, {}, false, false, 4.0},
        {"attack over defence", 1, 1, {30}, 1, 5, {12}, false, false, 2.5},
        {"two defenders", 1, 1, {30, 20}, 1, 3, {12, 13}, false, false, 2.0},
        {"defender too far", 1, 1, {30}, 1, 8, {12}, false, false, 4.0},
        {"colony ship no defender", 1, 1, {30}, 1, 5, {15}, false, false, 4.0},
        {"transport defends", 1, 1, {30}, 1, 5, {19}, false, false, 30.0 / 19.0},
        {"attack out of range", 1, 1, {30}, 1, 5, {12}, true, false, 0.0},
        {"minor inhabitants", 35, ALIENS_MINOR_A, {30}, ALIENS_MINOR_A, 5, {20}, false, false, 1.5},
        {"no inhabitants", 35, SOLAR_INHABITANTS_NONE, {30}, ALIENS_MINOR_A, 5, {20}, false, false, 4.0},
        {"dead owner", 1, 1, {30}, 1, 5, {12}, false, true, 4.0},
        {"attacker ships of others", 1, 1, {}, 3, 4, {22}, false, false, 0.0},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        // The dead owner of one row must be alive again in the next, so the set is emptied each
        // time.
        GCurrentGame.deadRaces = RaceSet{};
        // The whole grid goes back to short range because one row below marks the target cell as
        // long, which puts it beyond the attacker and gives 0.
        GridMapFill(PathFindGetRangeGrid(0), PATHFIND_CELL_SHORT);
        GAliens[ALIENS_MINOR_A].treatyState[1] = ALIEN_TREATY_AFFILIATION;   // moves in empire 1's zones
        SolarSystem_t *system = GalaxyGetSystem(2);
        system->owner = (uint8_t)c.owner;
        system->inhabitants = (uint16_t)c.inhabitants;
        if (!c.attack.empty())
            Force(1, 0, At(9, 0), c.attack, 10);
        if (!c.defence.empty())
            Force(2, c.defender, At(9, c.defenceCol), c.defence, 20);
        if (c.attackOutOfRange)
            GridMapSetClipped(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 9, 4);
        if (c.ownerDead)
            Kill(c.owner);
        EXPECT_DOUBLE_EQ(AIMilEvalSystemStrengthRatio(0, 2), c.ratio) << c.name;
    }
    // No row may assert, not even the one with a dead owner. Only a dead attacker breaks the
    // function's precondition.
    EXPECT_TRUE(EvalAsserts().empty());
}

// A dead attacking race raises the assertion and still returns 0.0, so the caller gets a usable
// number.
TEST_F(MilEvalTest, ADeadAttackerIsAnInvariant)
{
    Kill(3);
    EXPECT_EQ(AIMilEvalSystemStrengthRatio(3, 2), 0.0);
    EXPECT_TRUE(Asserted("alien!=NULL"));
}

// Systems 1 and 2 tie at 3.0 and the earlier one is kept, so a later system must be strictly
// better to replace it.
TEST_F(MilEvalTest, BestTargetIsTheFirstLargestRatio)
{
    for (int16_t id : {1, 2, 3})
        Own(1, id);
    Force(1, 0, At(9, 4), {30}, 10);          // over systems 1-3
    Force(2, 1, At(9, 2), {10}, 20);          // defends systems 1 and 2 (distance 0 and 1)
    // Distance 3 still counts as defending, which together with the four sectors in the ratio test
    // fixes the limit at three.
    Force(3, 1, At(9, 9), {20}, 30);          // defends system 3 alone (distance 3)
    // The start value -2 is no possible answer, so the checks show that the function writes the id
    // itself, including -1 when empire 2 has no system.
    int16_t best = -2;
    // System 1: 30 / 10; system 2: 30 / 10; system 3 (column 6): 30 / 20.
    EXPECT_DOUBLE_EQ(AIMilEvalBestTargetSystem(0, 1, &best), 3.0);
    EXPECT_EQ(best, 1);
    EXPECT_DOUBLE_EQ(AIMilEvalBestTargetSystem(0, 2, &best), 0.0);
    EXPECT_EQ(best, -1);
}

// Own strength is scaled by how the average own ship compares with the average hostile one. The
// factor stays between 0.6 and 2: two ships of 10 against one of 90 give 20 x 0.6 = 12, and one of
// 90 against one of 10 gives 90 x 2 = 180.
TEST_F(MilEvalTest, EffectiveStrengthScalesWithinItsClamps)
{
    struct Case {
        const char *name;
        std::vector<int16_t> own;
        std::vector<std::pair<int16_t, int32_t>> hostile;  // class, experience level
        int32_t base;   // -1 none, 0 complete, 1 unfinished
        int32_t strength;
    };
    // With nobody against it the strength stays unscaled, 10 + 20 = 30. The veteran raises its 10
    // by a fifth to 12, and against it 20 becomes 25.
    const Case cases[] = {
        {"no own ships", {}, {{20, 0}}, -1, 0},
        {"nobody against", {10, 20}, {}, -1, 30},
        {"nine times stronger foe", {10, 10}, {{90, 0}}, -1, 12},
        {"nine times weaker foe", {90}, {{10, 0}}, -1, 180},
        {"veteran foe", {20}, {{10, 4}}, -1, 25},
        {"experience on the running sum", {40}, {{10, 2}, {10, 0}}, -1, 80},
        {"complete base", {68}, {}, 0, 136},
        {"unfinished base counts no strength", {68}, {}, 1, 68},
        // Each veteran raises the running sum by a fifth: 120 of them pass
        // any 32-bit figure, where the sum stops (own average 10 against a
        // foe that strong: the factor's lower clamp).
        {"a sum past 32 bits", {10}, std::vector<std::pair<int16_t, int32_t>>(120, {90, 4}), -1, 6},
    };
    // Both heaps are the AI's shared scratch heaps and not the test's own, so they are emptied
    // before each row.
    GHeap_t *own = AIIdHeapA();
    GHeap_t *hostile = AIIdHeapB();
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(own);
        GHeapClear(hostile);
        // One counter runs through both loops, so own and hostile ships never share an id.
        int16_t id = 1;
        for (int16_t cls : c.own) {
            Ship(id, cls, 0);
            GHeapInsert(own, &id);
            id++;
        }
        for (const auto &h : c.hostile) {
            Ship(id, h.first, 1, h.second);
            GHeapInsert(hostile, &id);
            id++;
        }
        // The id -1 stands for no base.
        int32_t baseId = -1;
        if (c.base >= 0) {
            // The base counts as complete at 10.0 of 10.0 and unfinished at 5.0. The complete one
            // faces the own ships as an opponent and 68 becomes 136, while the unfinished one
            // leaves 68 as if nobody were there.
            Starbases({{1, 7, At(3, 3), 10.0, c.base == 0 ? 10.0 : 5.0}});
            ShipStarbaseAt(0)->classId = 17;
            baseId = ShipStarbaseAt(0)->starBaseId;
        }
        EXPECT_EQ(AIMilEvalEffectiveStrength(own, hostile, baseId), c.strength) << c.name;
    }
}

// Both ratios are 1.0 until at least one side has a fleet. After that they are plain quotients,
// and a divisor of 0 is taken as 1, so 300 against 0 gives 300.
TEST_F(MilEvalTest, PowerAndScoreRatios)
{
    struct Case {
        const char *name;
        bool fleetA, fleetB;
        int32_t statA, statB;
        int32_t industryA, industryPctA;
        int32_t scoreA, scoreB;
        double power, score;
    };
    // Working industry joins the power figure, (300 + 50) / 100 = 3.5, and with a percentage of 0
    // it adds nothing. The score ratio stays at 40 / 20 = 2.0 either way.
    const Case cases[] = {
        {"no fleets", false, false, 300, 100, 0, 0, 40, 20, 1.0, 1.0},
        {"statistics", true, false, 300, 100, 0, 0, 40, 20, 3.0, 2.0},
        {"empty divisor", false, true, 300, 0, 0, 0, 40, 0, 300.0, 40.0},
        {"divisor of one", true, true, 300, 1, 0, 0, 40, 1, 300.0, 40.0},
        {"industry at work", true, false, 300, 100, 50, 10, 40, 20, 3.5, 2.0},
        {"industry without workers", true, false, 300, 100, 50, 0, 40, 20, 3.0, 2.0},
    };
    // The industry is set on system 0, so empire 0 must own it for the output to count.
    Own(0, 0);
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        if (c.fleetA)
            Fleet(0, 6, 100);
        if (c.fleetB)
            Fleet(1, 6, 200);
        GCurrentGame.stats.power1[0] = (uint16_t)c.statA;
        GCurrentGame.stats.power1[1] = (uint16_t)c.statB;
        GCurrentGame.stats.lastScoreGain[0] = (uint16_t)c.scoreA;
        GCurrentGame.stats.lastScoreGain[1] = (uint16_t)c.scoreB;
        GalaxyGetSystem(0)->output[1].industry = c.industryA;
        GalaxyGetSystem(0)->output[1].industryPct = (uint16_t)c.industryPctA;
        EXPECT_DOUBLE_EQ(AIMilEvalPowerRatio(0, 1), c.power) << c.name;
        EXPECT_DOUBLE_EQ(AIMilEvalScoreRatio(0, 1), c.score) << c.name;
    }
}

TEST_F(MilEvalTest, ScoreGainLeadingIsWithinTwiceTheTop)
{
    // The top is 100. Twice 50 reaches it and still leads, while twice 49 is 98 and falls short.
    const uint16_t gains[5] = {100, 50, 49, 0, 0};
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        GCurrentGame.stats.lastScoreGain[e] = gains[e];
    const int32_t expected[5] = {1, 1, 0, 0, 0};
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EXPECT_EQ(AIMilEvalScoreGainLeading(e), expected[e]) << e;
}

TEST_F(MilEvalTest, HomeSecurityAgainstMetRivals)
{
    // Empire 1 holds system 1 (row 9, column 2); empire 0's range map
    // stages towards it from system 0.
    Own(0, 0);
    Own(1, 1);
    struct Case {
        const char *name;
        int32_t own, rival;
        bool reach, fleet, trusted, dead, met;
        int32_t secure;
    };
    // A rival at 160 against 100 is tolerated and one at 170 is not. Each later row keeps the 170
    // and takes away one condition for the danger, so the home must be secure again.
    const Case cases[] = {
        {"rival within bounds", 100, 160, true, true, false, false, true, 1},
        {"rival too strong", 100, 170, true, true, false, false, true, 0},
        {"out of reach", 100, 170, false, true, false, false, true, 1},
        {"no fleets anywhere", 100, 170, true, false, false, false, true, 1},
        {"trusted partner", 100, 170, true, true, true, false, true, 1},
        {"dead rival", 100, 170, true, true, false, true, true, 1},
        {"never met", 100, 170, true, true, false, false, false, 1},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GCurrentGame.deadRaces = RaceSet{};
        GEmpires[0].racesMet = RaceSet{};
        // Relation and contact are cleared before the row sets its own, or the alliance of the
        // trusted row would protect the rows after it.
        Relation(0, 1, EMPIRE_RELATION_NONE);
        if (c.met)
            Meet(0, 1);
        GCurrentGame.stats.power1[0] = (uint16_t)c.own;
        GCurrentGame.stats.power1[1] = (uint16_t)c.rival;
        // Six ships are the smallest fleet. Without them the power ratio falls back to 1.0 and the
        // statistics do not matter.
        if (c.fleet)
            Fleet(1, 6, 100);
        if (c.trusted)
            Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
        if (c.dead)
            Kill(1);
        // The map is read before the cell is written, because its first read computes the grid and
        // would overwrite a value set earlier.
        GridMap_t *range = AIMapGetGrid(AIRangeMap(0));
        ASSERT_NE(range, nullptr);
        // The cell of empire 1's system holds the sector index of the staging base at (9, 0), and
        // the far marker means that no base reaches it.
        GridMapSetClipped(range, c.reach ? (double)SectorIndex(9, 0) : AI_MAP_RANGE_FAR, 9, 2);
        // Nor does empire 1 reach system 0 from its own system then.
        if (!c.reach)
            GridMapSetClipped(AIMapGetGrid(AIRangeMap(1)), AI_MAP_RANGE_FAR, 9, 0);
        EXPECT_EQ(AIMilEvalHomeSecure(agent), c.secure) << c.name;
    }
}

TEST_F(MilEvalTest, ReachOfRaces)
{
    Own(1, 1);
    // Minor races never reach each other; a living minor race stages at its
    // home; a dead one is out of reach.
    EXPECT_EQ(AIMilEvalCanReach(ALIENS_MINOR_A, ALIENS_MINOR_SHIPS), 0);
    EXPECT_EQ(AIMilEvalCanReach(ALIENS_MINOR_A, 1), 1);   // a minor race stages from its home
    // Empire 0 reaches a target when its range map names a staging base for that sector, so one
    // cell is enough.
    GridMapSetClipped(AIMapGetGrid(AIRangeMap(0)), (double)SectorIndex(9, 0), 9, 10);
    EXPECT_EQ(AIMilEvalCanReach(0, ALIENS_MINOR_A), 1);    // home system 5 at column 10
    Kill(ALIENS_MINOR_A);
    // The cell written above still names a base, so the answer turns to 0 only because the target
    // race is dead.
    EXPECT_EQ(AIMilEvalCanReach(0, ALIENS_MINOR_A), 0);
    // The sector asked about is (0, 0), but a minor race always stages at its home, here (9, 10).
    const SectorPos_t staging = AIMilEvalStagingPos(ALIENS_MINOR_SHIPS, At(0, 0));
    EXPECT_EQ(staging.row, 9);
    EXPECT_EQ(staging.col, 10);
    // No race has no staging position, shown by row -1, and therefore reaches nobody.
    EXPECT_EQ(AIMilEvalStagingPos(RACE_NONE, At(0, 0)).row, -1);
    EXPECT_EQ(AIMilEvalCanReach(0, RACE_NONE), 0);
}

TEST_F(MilEvalTest, AvoidanceMasks)
{
    Meet(0, 1);
    Meet(0, 2);
    Meet(0, 3);
    Relation(0, 2, EMPIRE_RELATION_WAR);
    Relation(0, 3, EMPIRE_RELATION_PEACE);
    // Empires 1 (no relation) and 2 (war) are avoided; 3 is at peace and 4
    // never met.
    struct Case {
        uint32_t flags;
        uint32_t mask;
    };
    // Each kind of object has its own group of bits with one bit per empire: territory at bit e,
    // task forces at 5 + e, starbases at 10 + e and systems at 15 + e. For empires 1 and 2 the
    // starbases give bits 11 and 12, which is 0x1800. Hazards are one bit, 21, and 0x1F asks for
    // all five kinds at once.
    const Case cases[] = {
        {AI_AVOID_TERRITORY, 0x6},         {AI_AVOID_TASKFORCES, 0xC0},    {AI_AVOID_STARBASES, 0x1800},
        {AI_AVOID_SYSTEMS, 0x30000},       {AI_AVOID_HAZARDS, 0x200000},   {0x1F, 0x2318C6},
        {0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIMilEvalAvoidMask(agent, c.flags), c.mask) << c.flags;
    Kill(2);
    // The dead empire 2 drops out, so 0x6 shrinks to 0x2.
    EXPECT_EQ(AIMilEvalAvoidMask(agent, AI_AVOID_TERRITORY), 0x2u);
    AIAgent_t *minor = AIGetOrCreateRaceAgent(ALIENS_MINOR_A);
    ASSERT_NE(minor, nullptr);
    // A minor race avoids nothing but hazards, even when all five kinds are asked for.
    EXPECT_EQ(AIMilEvalAvoidMask(minor, 0x1F), 0x200000u);
}

// The search tries to respect each kind to avoid. A kind that leaves no route is dropped again
// unless it is also required, and then the search fails.
TEST_F(MilEvalTest, APathThroughAHostileBaseKeepsThatBitOut)
{
    Meet(0, 1);
    Relation(0, 1, EMPIRE_RELATION_WAR);
    // This sector lies outside the open rows and serves as a probe for the territory bit, checked
    // after each search.
    GalaxyGetSector(At(0, 0))->territoryMask = 0x2;   // empire 1's territory, off the route
    Starbases({{1, 7, At(4, 3), 10.0, 10.0}});
    struct Case {
        const char *name;
        int32_t firstRow, lastRow;   // the rows open to empire 0 (columns 0-6)
        uint32_t required;
        bool found, throughBase;
    };
    // The base stands at (4, 3). With only row 4 open the path must cross it, and with rows 3 to 5
    // open it can pass beside it.
    const Case cases[] = {
        {"narrow corridor", 4, 4, 0, true, true},
        {"room to go around", 3, 5, 0, true, false},
        {"base required out", 4, 4, AI_AVOID_STARBASES, false, false},
    };
    for (const Case &c : cases) {
        GridMap_t *grid = PathFindGetRangeGrid(0);
        // Everything is closed first, so the opened rows are the only way from column 0 to column
        // 6.
        GridMapFill(grid, PATHFIND_CELL_OUT);
        for (int32_t r = c.firstRow; r <= c.lastRow; r++)
            for (int32_t col = 0; col <= 6; col++)
                GridMapSetClipped(grid, PATHFIND_CELL_SHORT, r, col);
        const int32_t before = PathListGetCount(0);
        // An id of 0 means that no path was found. A found path is added to empire 0's list, and a
        // failed search must leave nothing there.
        const int32_t id =
            AIMilEvalFindPath(agent, At(4, 0), At(4, 6), 0, AI_AVOID_STARBASES | AI_AVOID_TERRITORY, c.required);
        EXPECT_EQ(id != 0, c.found) << c.name;
        EXPECT_EQ(PathListGetCount(0), before + (c.found ? 1 : 0)) << c.name;
        if (!c.found)
            continue;
        bool through = false;
        for (const auto &p : Positions(PathListGet(0, id)))
            through = through || (p.first == 4 && p.second == 3);
        EXPECT_EQ(through, c.throughBase) << c.name;
        // The territory bit came in after the starbase bit was refused.
        EXPECT_NE(PathFindGetObjectMask(At(0, 0)) & 0x2u, 0u) << c.name;
        // Bit 0x800 is the starbase bit of empire 1, 10 + 1 = 11. It stays in the mask when the
        // path goes around the base and is missing when it goes through.
        EXPECT_EQ((PathFindGetObjectMask(At(4, 3)) & 0x800u) != 0, !c.throughBase) << c.name;
        // The path now belongs to the caller, so it is removed before the next row counts the list
        // again.
        PathListRemove(0, id);
    }
}

// Two questions are asked of the same force. The strength sums up weapons and follows the filter,
// while the reach test takes no filter and only says whether an enemy can arrive in time.
TEST_F(MilEvalTest, ThreatsThatReachASector)
{
    // The sector of system 2: row 9, column 4.
    Meet(0, 1);
    Meet(0, 3);
    struct Case {
        const char *name;
        int32_t owner;
        int32_t col;
        double speed;
        int16_t cls;
        int32_t turns;
        int32_t filter;
        int32_t strength;
        int32_t reaches;
    };
    // At speed 1.0 three sectors take three turns, so two are too few, but at speed 2.0 two turns
    // cover four. Monsters add strength only in the sector itself and never count as reaching it.
    // A filter of 3 counts empire 3 although it is neutral and leaves out empire 1.
    const Case cases[] = {
        {"enemy in the sector", 1, 4, 1.0, 12, 0, -1, 12, 1},
        {"enemy three sectors out", 1, 7, 1.0, 12, 2, -1, 0, 0},
        {"enemy in three turns", 1, 7, 1.0, 12, 3, -1, 12, 1},
        {"fast enemy", 1, 7, 2.0, 12, 2, -1, 12, 1},
        {"enemy without weapons", 1, 4, 1.0, 15, 0, -1, 0, 0},
        {"transport reaches, adds nothing", 1, 4, 1.0, 19, 0, -1, 0, 1},
        {"monster in the sector", 36, 4, 1.0, 18, 0, -1, 18, 0},
        {"monster next door", 36, 5, 1.0, 18, 5, -1, 0, 0},
        {"tame monster", 40, 4, 1.0, 18, 0, -1, 0, 0},
        {"minor race at home", ALIENS_MINOR_A, 6, 1.0, 20, 5, -1, 20, 1},
        {"neutral empire by the filter", 3, 4, 1.0, 13, 0, 3, 13, 0},
        {"enemy beside the filter", 1, 4, 1.0, 12, 0, 3, 0, 1},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        Relation(0, 1, EMPIRE_RELATION_WAR);
        // War with empire 0 is what makes the minor race a threat.
        GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_WAR;
        GAliens[ALIENS_MINOR_A].treatyState[1] = ALIEN_TREATY_AFFILIATION;   // moves in empire 1's zones
        GalaxyGetSystem(2)->inhabitants = ALIENS_MINOR_A;
        Force(1, c.owner, At(9, c.col), {c.cls}, 10, c.speed);
        // The walks may search paths for the force's owner, so the size of the list is noted to
        // prove that none stays behind.
        const int32_t paths = PathListGetCount(c.owner);
        EXPECT_EQ(AIMilEvalThreatStrength(agent, At(9, 4), c.filter, c.turns), c.strength) << c.name;
        EXPECT_EQ(AIMilEvalThreatReaches(agent, At(9, 4), c.turns), c.reaches) << c.name;
        EXPECT_EQ(PathListGetCount(c.owner), paths) << c.name;
    }
    // A hostile base counts in the strength of its sector.
    GHeapClear(GTForceList);
    Starbases({{1, 7, At(9, 4), 10.0, 10.0}});
    ShipStarbaseAt(0)->classId = 27;
    EXPECT_EQ(AIMilEvalThreatStrength(agent, At(9, 4), -1, 0), 27);
    int32_t strength = -1;
    // The base adds its 27 to the strength, but the return value stays 0. It reports ships, and
    // here there are none.
    EXPECT_EQ(AIMilEvalHostileStrengthAt(agent, At(9, 4), &strength), 0);
    EXPECT_EQ(strength, 27);
    // The base alone is enough for a hostile presence.
    EXPECT_EQ(AIMilEvalHostilePresenceAt(agent, At(9, 4)), 1);
}

TEST_F(MilEvalTest, ExplorersAreNoHostilePresence)
{
    Meet(0, 1);
    Relation(0, 1, EMPIRE_RELATION_WAR);
    Force(1, 1, At(9, 4), {12}, 10);
    // This first check shows that the force counts as hostile, so the later 0 can only come from
    // the task.
    EXPECT_EQ(AIMilEvalHostilePresenceAt(agent, At(9, 4)), 1);
    AIAgent_t *rival = AIGetOrCreateRaceAgent(1);
    ASSERT_NE(rival, nullptr);
    AITask_t *explore = AITaskCreate(rival, AI_TASK_EXPLORE, 0, NULL, NULL);
    ASSERT_NE(explore, nullptr);
    AIShipUnit_t *unit = AIUnitCreateShipUnit(10);
    ASSERT_NE(unit, nullptr);
    // The unit of ship 10 ties the force to the explore task through the task's id.
    unit->taskId = explore->id;
    EXPECT_EQ(AIMilEvalTaskForceExploring(1, 0), 1);
    EXPECT_EQ(AIMilEvalHostilePresenceAt(agent, At(9, 4)), 0);
    // The collecting call accepts NULL in place of a heap.
    EXPECT_EQ(AIMilEvalCollectHostileShips(agent, At(9, 4), NULL), 0);
}

// Own and allied armed ships add up to 12 + 20 = 32. The unarmed colony ships, the enemy's 22 and
// the force one column away stay out.
TEST_F(MilEvalTest, FriendlyArmedShipsAtASector)
{
    Meet(0, 1);
    Meet(0, 2);
    Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
    Relation(0, 2, EMPIRE_RELATION_WAR);
    Force(1, 0, At(3, 3), {12, 15}, 10);   // armed 12 and an unarmed colony ship
    Force(2, 1, At(3, 3), {20}, 20);       // the ally's
    Force(3, 2, At(3, 3), {22}, 30);       // the enemy's
    Force(4, 0, At(3, 3), {15}, 40);       // unarmed alone
    Force(5, 0, At(3, 4), {24}, 50);       // elsewhere
    int32_t sum = -1;
    EXPECT_EQ(AIMilEvalFriendlyArmedAt(agent, At(3, 3), &sum), 1);
    EXPECT_EQ(sum, 32);
    // The sum is optional and may be NULL.
    EXPECT_EQ(AIMilEvalFriendlyArmedAt(agent, At(3, 3), NULL), 1);
    EXPECT_EQ(AIMilEvalFriendlyArmedAt(agent, At(5, 5), &sum), 0);
    // The sum is written even when nobody is there, so the old 32 does not survive.
    EXPECT_EQ(sum, 0);
    int32_t hostile = -1;
    EXPECT_EQ(AIMilEvalHostileStrengthAt(agent, At(3, 3), &hostile), 1);
    EXPECT_EQ(hostile, 22);
}

// The result is the distance to the closest staging base of an empire that is both met and at war,
// or -1 without one. From (5, 5) the bases are 3, 2 and 1 sectors away for empires 1, 2 and 3.
TEST_F(MilEvalTest, NearestWarBase)
{
    // Staging positions towards (5, 5): empire 1 from (5, 8), empire 2 from
    // (7, 5), empire 3 from (5, 6).
    const SectorPos_t bases[] = {At(5, 8), At(7, 5), At(5, 6)};
    for (int32_t e = 1; e <= 3; e++)
        GridMapSetClipped(AIMapGetGrid(AIRangeMap(e)), (double)SectorIndex(bases[e - 1].row, bases[e - 1].col), 5, 5);
    struct Case {
        const char *name;
        std::vector<int32_t> met, atWar;
        int32_t distance;
    };
    // Empire 3 has the closest base, so it would win each row with a war if it were counted. In
    // the last row it is at war but was never met, and the answer stays at 3.
    const Case cases[] = {
        {"no war", {1, 2, 3}, {}, -1},
        {"one enemy", {1, 2, 3}, {1}, 3},
        {"the nearer of two", {1, 2, 3}, {1, 2}, 2},
        {"an enemy never met", {1}, {1, 3}, 3},
    };
    for (const Case &c : cases) {
        // Contacts and relations build up from row to row unless both are cleared here.
        GEmpires[0].racesMet = RaceSet{};
        for (int32_t e = 1; e < MAX_EMPIRES; e++)
            Relation(0, e, EMPIRE_RELATION_NONE);
        for (int32_t e : c.met)
            Meet(0, e);
        for (int32_t e : c.atWar)
            Relation(0, e, EMPIRE_RELATION_WAR);
        EXPECT_EQ(AIMilEvalNearestWarBase(agent, At(5, 5)), c.distance) << c.name;
    }
}

TEST_F(MilEvalTest, SystemsThreatenedByAStrongerNeighbour)
{
    Own(0, 0);   // row 9, column 0
    Meet(0, 1);
    struct Case {
        const char *name;
        double zoneOfRival;
        int16_t defence;   // class of empire 0's defender, -1 none
        int32_t threatened;
    };
    // The rival's 30 stands one sector away. A defence of 30 equals it and holds, while 29 is too
    // weak. A long range zone keeps the rival's force from threatening the system at all.
    const Case cases[] = {
        {"short range, undefended", PATHFIND_CELL_SHORT, -1, 1},
        {"medium range", PATHFIND_CELL_MEDIUM, -1, 1},
        {"long range", PATHFIND_CELL_LONG, -1, 0},
        {"matched defence", PATHFIND_CELL_SHORT, 30, 0},
        {"weaker defence", PATHFIND_CELL_SHORT, 29, 1},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        GridMapFill(PathFindGetRangeGrid(1), c.zoneOfRival);
        Force(1, 1, At(9, 1), {30}, 10, 1.0, 1.0);   // medium range class
        if (c.defence >= 0)
            Force(2, 0, At(9, 0), {c.defence}, 20);
        EXPECT_EQ(AIMilEvalSystemsThreatened(agent), c.threatened) << c.name;
    }
    // The count is kept for empires, and a minor race gets 0.
    EXPECT_EQ(AIMilEvalSystemsThreatened(AIGetOrCreateRaceAgent(ALIENS_MINOR_A)), 0);
}

TEST_F(MilEvalTest, GoingOnTheOffensive)
{
    // Empire 1 holds system 1 (row 9, column 2), in its territory; empire
    // 0's force of 30 stands over it unopposed (ratio 4).
    Own(1, 1);
    GalaxyGetSector(At(9, 2))->territoryMask = 0x2;
    Meet(0, 1);
    struct Case {
        const char *name;
        int32_t stance;
        bool invasion;
        int32_t own, rival;
        bool reach;
        bool menace;
        int32_t offensive;
    };
    // The offensive needs a war stance, an invasion under way and no monster menace. At 70 against
    // 200 the empire is weak, which is accepted only while its home is secure, here because the
    // rival is out of reach.
    const Case cases[] = {
        {"strong invader", AI_STANCE_WAR, true, 100, 100, true, false, 1},
        {"no invasion", AI_STANCE_WAR, false, 100, 100, true, false, 0},
        {"no war stance", AI_STANCE_COLDWAR, true, 100, 100, true, false, 0},
        {"weak invader, insecure home", AI_STANCE_WAR, true, 70, 200, true, false, 0},
        {"weak invader, rival out of reach", AI_STANCE_WAR, true, 70, 200, false, false, 1},
        {"monsters at home", AI_STANCE_WAR, true, 100, 100, true, true, 0},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        // The ids are copied first, so destroying a task cannot disturb the walk over the agent's
        // own list.
        AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
        for (int32_t i = 0; i < tasks.count; i++)
            AITaskDestroy(tasks.ids[i]);
        AIIdSnapshotFree(&tasks);
        GdlListDestroy(GGalaxy.monsters);
        GGalaxy.monsters = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        Rel(agent, 1)->stance = c.stance;
        Force(1, 0, At(9, 2), {30}, 10);
        // The rival's six ships make a fleet, without which the power figures below would be
        // ignored.
        Fleet(1, 6, 100);
        GCurrentGame.stats.power1[0] = (uint16_t)c.own;
        GCurrentGame.stats.power1[1] = (uint16_t)c.rival;
        GridMapSetClipped(AIMapGetGrid(AIRangeMap(0)), c.reach ? (double)SectorIndex(9, 0) : AI_MAP_RANGE_FAR, 9, 2);
        if (c.invasion) {
            AITask_t *invade = AITaskCreate(agent, AI_TASK_INVADE, 0, NULL, NULL);
            ASSERT_NE(invade, nullptr);
            // The invasion has to point at the sector of system 1 to be weighed against its
            // defence.
            invade->destination = At(9, 2);
        }
        if (c.menace) {
            // Nothing takes this territory bit back, so the row with the menace stands last.
            GalaxyGetSector(At(9, 0))->territoryMask = 0x1;
            Force(9, 38, At(9, 0), {115}, 200);
            int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
            *item = 9;
            GdlListAppend(GGalaxy.monsters, item);
        }
        EXPECT_EQ(AIMilEvalWarOffensive(agent), c.offensive) << c.name;
    }
}

TEST_F(MilEvalTest, CrisisOfAnEmpire)
{
    Own(0, 0);
    Meet(0, 1);
    struct Case {
        const char *name;
        int32_t virellium;
        bool shipyard;
        int32_t hostileOwner;   // -1 none
        int32_t crisis;
    };
    // An empire is in crisis without Virellium or without a shipyard that is free of enemies. The
    // first row must stay first, because the shipyard is built once and never removed.
    const Case cases[] = {
        {"no shipyard at all", 5, false, -1, 1},
        {"no Virellium", 0, true, -1, 1},
        {"free shipyard", 5, true, -1, 0},
        {"besieged shipyard", 5, true, 1, 1},
        {"tame monster at the yard", 5, true, 40, 0},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        Relation(0, 1, EMPIRE_RELATION_WAR);
        // The structure is looked up first so that the later rows do not build a second yard.
        if (c.shipyard && SolarFindStructure(0, MAP_SHIPYARD) == nullptr)
            Shipyard(0);
        agent->treasury.virellium = c.virellium;
        if (c.hostileOwner >= 0)
            Force(1, c.hostileOwner, At(9, 0), {12}, 10);
        EXPECT_EQ(AIMilEvalEmpireInCrisis(agent), c.crisis) << c.name;
    }
    AIAgent_t *minor = AIGetOrCreateRaceAgent(ALIENS_MINOR_A);
    // A minor race is never in crisis, although it has no yard or treasury set up here.
    EXPECT_EQ(AIMilEvalEmpireInCrisis(minor), 0);
}

TEST_F(MilEvalTest, MonsterMenace)
{
    GalaxyGetSector(At(2, 2))->territoryMask = 0x1;
    struct Case {
        const char *name;
        std::vector<SectorPos_t> menaces;
        int16_t cls;
        int32_t menace;
    };
    // Only class 115 counts as a menace. One in the empire's territory is enough, one outside is
    // not, and three count wherever they are, while class 114 is ignored even inside the
    // territory.
    const Case cases[] = {
        {"none", {}, 115, 0},
        {"one outside", {At(5, 5)}, 115, 0},
        {"one in the territory", {At(2, 2)}, 115, 1},
        {"three anywhere", {At(5, 5), At(6, 6), At(7, 7)}, 115, 1},
        {"other monsters", {At(2, 2), At(6, 6), At(7, 7)}, 114, 0},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        GdlListDestroy(GGalaxy.monsters);
        // The monster list is rebuilt for each row because it holds task force ids, which would
        // point to forces just cleared.
        GGalaxy.monsters = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        int16_t id = 1;
        for (const SectorPos_t &at : c.menaces) {
            // Ship ids run in tens (10, 20, 30), so each force gets ships of its own.
            Force(id, 38, at, {c.cls}, (int16_t)(10 * id));
            int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
            *item = id;
            GdlListAppend(GGalaxy.monsters, item);
            id++;
        }
        EXPECT_EQ(AIMilEvalMonsterMenace(0), c.menace) << c.name;
    }
}

// The square of radius 1 has nine sectors. Row -1 and column 13 lie off the grid, so four remain,
// listed row by row in the shared position heap.
TEST_F(MilEvalTest, CollectSquareClipsToTheGrid)
{
    AIMilEvalCollectSquare(At(0, 12), 1);
    GHeap_t *heap = AIPosHeap();
    std::vector<std::pair<int32_t, int32_t>> got;
    for (int32_t i = 0; i < GHeapGetSize(heap); i++) {
        const SectorPos_t *p = (const SectorPos_t *)GHeapGetElement(heap, i);
        got.push_back({p->row, p->col});
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 11}, {0, 12}, {1, 11}, {1, 12}};
    EXPECT_EQ(got, expected);
}

// The mask has one bit for each empire that shares the highest value: 5 and 5 give bits 0 and 1,
// 0x03. The highest value must be above 0, so an empty sector belongs to nobody.
TEST_F(MilEvalTest, InfluenceOwnersShareTheHighestValue)
{
    struct Case {
        double values[5];
        uint8_t mask;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 0x00},
        {{3, 5, 0, 0, 0}, 0x02},
        {{5, 5, 0, 2, 0}, 0x03},
        {{-1, 0, 0, 0, 0}, 0x00},
    };
    for (const Case &c : cases) {
        // The owners are read from the previous influence maps, so the values go there and not
        // into the current ones.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GridMapSetClipped(AIMapGetGrid(AIInfluencePrev(e)), c.values[e], 3, 4);
        EXPECT_EQ(AIMilEvalInfluenceOwners(3, 4), c.mask);
    }
}

}  // namespace
