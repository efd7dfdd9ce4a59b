// The combat turn and the navigation among the turns fought: cloaking and
// decloaking, order 11 retreating, the opening of a turn, the fixture
// battle of two small fleets fought ten turns with the event list's check
// values as the battle heartbeat computes them, the same with every order
// code at once, and going back to a turn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "lib/archive/crc16.h"
#include "lib/tactical/tcturn.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "tests/lib/tactical/fleetfixture.h"

namespace {

class TacticalCombatTurn : public FleetTest {
protected:
    // One ship on each of two sides, the first cloaked when asked; both
    // groups on the given tactics; deployed.
    void Duel(int32_t cloaked, int32_t tactic0, int32_t tactic1)
    {
        Build({{0, 0, 0, 0, kWarshipClass, 1, 0}, {1, 0, 1, 0, kWarshipClass, 1, 0}});
        if (cloaked)
            ships[0].flags |= TC_SHIP_CLOAKED;
        Start(4242);
        FleetGiveOrders(0, tactic0);
        FleetGiveOrders(1, tactic1);
        TcDeploy();
    }
};

struct Found {
    uint32_t count = 0;
    uint32_t tick = 0;   // the latest one's
    int32_t value = 0;   // the latest one's second word
};

// The events of a code naming the entity (or group) in their first word.
Found FindEvents(uint32_t code, int32_t entity)
{
    Found found;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        const uint8_t *payload = nullptr;
        TcEventGet(i, &event, &payload);
        if (event.type != code)
            continue;
        int32_t words[2] = {0, 0};
        std::memcpy(words, payload, code == TC_EVENT_RETREATS ? 4 : 8);
        if (words[0] != entity)
            continue;
        found.count++;
        found.tick = event.time;
        found.value = words[1];
    }
    return found;
}

// The two check values of the battle heartbeat: the payloads in use and the
// headers in use.
std::pair<uint32_t, uint32_t> ListCheckValues(void)
{
    return {Crc16(GEventList, (int32_t)GEventData),
            Crc16(GEventList + GEventMax - 12 * GEventIndex, (int32_t)(12 * GEventIndex))};
}

struct CloakCase {
    const char *name;
    int32_t cloaked;
    int32_t order;
    int32_t decloaks;        // CLOAK 0 at the turn's start
    int32_t cloaks;          // CLOAK 1 at the turn's end
    int32_t outOfFight;
    int32_t cloakState;
};

TEST_F(TacticalCombatTurn, CloakingByOrder)
{
    const std::vector<CloakCase> cases = {
        {"cloaked, attacking", 1, TACTIC_CLOSE_ASSAULT, 1, 0, 0, TC_CLOAK_DECLOAKING},
        {"cloaked, not attacking", 1, TACTIC_DRIFT, 0, 0, 1, TC_CLOAK_CLOAKED},
        // Its evasion takes it out of the fight with its shields down.
        {"visible, evading cloaked", 0, TACTIC_EVADE_CLOAKED, 0, 1, 1, TC_CLOAK_CLOAKING},
        {"visible, attacking", 0, TACTIC_CLOSE_ASSAULT, 0, 0, 0, TC_CLOAK_NONE},
    };
    for (const CloakCase &c : cases) {
        SCOPED_TRACE(c.name);
        Duel(c.cloaked, c.order, TACTIC_CLOSE_ASSAULT);
        const int32_t ship = GTcGroup[0].leader;
        ASSERT_EQ(TcCombatTurn(), 1);
        const TcHull_t *hull = TcEntityHull(E(ship));
        Found decloak = FindEvents(TC_EVENT_CLOAK, ship);
        EXPECT_EQ(decloak.count, (uint32_t)(c.decloaks + c.cloaks));
        if (c.decloaks) {
            EXPECT_EQ(decloak.value, 0);
            EXPECT_LT(decloak.tick, TC_TURN_TICKS);
            EXPECT_EQ(Value(hull->cloakTime), decloak.tick / 65536.0);
        }
        if (c.cloaks) {
            EXPECT_EQ(decloak.value, 1);
            EXPECT_GE(decloak.tick, TC_TURN_TICKS);
            EXPECT_EQ(Value(hull->cloakTime), decloak.tick / 65536.0);
        }
        EXPECT_EQ(hull->cloakState, c.cloakState);
        EXPECT_EQ((E(ship)->flags & TC_FLAG_CLOAKED_THIS_TURN) != 0, c.cloaked != 0);
        EXPECT_EQ((TcEntityShipRecord(E(ship))->flags & TC_SHIP_OUT_OF_FIGHT) != 0, c.outOfFight != 0);
        TcCleanupBattle();
        std::memset(&oob, 0, sizeof(oob));
        groupShips.clear();
        ships.clear();
    }
}

TEST_F(TacticalCombatTurn, DriftBecomesRetreat)
{
    Duel(0, TACTIC_DRIFT, TACTIC_CLOSE_ASSAULT);
    const int32_t ship = GTcGroup[0].leader;
    ASSERT_EQ(TcCombatTurn(), 1);
    EXPECT_EQ(TcEntityShipRecord(E(ship))->order, TACTIC_RETREAT);
    Found tactic = FindEvents(TC_EVENT_TACTIC, ship);
    EXPECT_EQ(tactic.count, 1u);
    EXPECT_EQ(tactic.value, TACTIC_RETREAT);
    Found retreats = FindEvents(TC_EVENT_RETREATS, ship);
    EXPECT_EQ(retreats.count, 1u);
    EXPECT_GE(retreats.tick, TC_TURN_TICKS);
    // The other ship follows its group's tactic: no order of its own.
    EXPECT_EQ(FindEvents(TC_EVENT_TACTIC, GTcGroup[1].leader).count, 0u);
    EXPECT_EQ(FindEvents(TC_EVENT_RETREATS, GTcGroup[1].leader).count, 0u);
}

// The opening of a turn: leaders and tactics, the turn-start events of every
// unit and the missile slots out of combat, the turn start after them.
TEST_F(TacticalCombatTurn, TurnOpensWithTheStartStates)
{
    Duel(0, TACTIC_CLOSE_ASSAULT, TACTIC_STANDOFF_ASSAULT);
    ASSERT_EQ(TcCombatTurn(), 1);
    EXPECT_EQ(GTcCombatTurn, 1);
    EXPECT_EQ(GTcViewTurn, 1);
    EXPECT_EQ(Value(GTcViewTime), -1.0);
    for (int32_t g = 0; g < 2; g++) {
        Found leader = FindEvents(TC_EVENT_GROUP_LEADER, g);
        EXPECT_EQ(leader.count, 1u);
        EXPECT_EQ(leader.value, GTcGroup[g].leader);
        EXPECT_EQ(FindEvents(TC_EVENT_GROUP_TACTIC, g).value, g == 0 ? 1 : 2);
    }
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        Found inCombat = FindEvents(TC_EVENT_IS_IN_COMBAT, i);
        EXPECT_GE(inCombat.count, 1u) << i;
        if (E(i)->type == TC_ENTITY_MISSILE)
            EXPECT_EQ(FindEvents(TC_EVENT_PFS, i).count, 0u) << i;
        else
            EXPECT_EQ(FindEvents(TC_EVENT_NILPATH, i).count, 1u) << i;
    }
    TcEvent_t last;
    const uint8_t *payload = nullptr;
    TcEventGet(GEventIndex - 1, &last, &payload);
    EXPECT_EQ(last.type, (uint32_t)TC_EVENT_END_OF_TURN);
    EXPECT_GE(last.time, TC_TURN_TICKS);
    EXPECT_EQ(Value(GTcTurnEnd), last.time / 65536.0);

    // Every ship ends the turn on its path's end state, the next turn's
    // start, which that turn's PFS event records.
    std::vector<TCPfs_t> ends;
    for (int32_t g = 0; g < 2; g++) {
        const TcEntity_t *ship = E(GTcGroup[g].leader);
        EXPECT_EQ(std::memcmp(&ship->pfs, &ship->turnStartState, sizeof(TCPfs_t)), 0);
        EXPECT_EQ(Value(ship->stateTime), Value(GTcTurnEnd));
        ends.push_back(ship->turnStartState);
    }
    ASSERT_EQ(TcCombatTurn(), 1);
    for (int32_t g = 0; g < 2; g++) {
        const int32_t ship = GTcGroup[g].leader;
        bool found = false;
        for (uint32_t i = 0; i < GEventIndex && !found; i++) {
            TcEvent_t event;
            const uint8_t *payload = nullptr;
            TcEventGet(i, &event, &payload);
            int32_t entity = -1;
            if (event.type == TC_EVENT_PFS)
                std::memcpy(&entity, payload, 4);
            if (entity == ship) {
                found = true;
                EXPECT_EQ(std::memcmp(payload + 4, &ends[(size_t)g], sizeof(TCPfs_t)), 0);
            }
        }
        EXPECT_TRUE(found) << ship;
    }
}

TEST_F(TacticalCombatTurn, NextOnTheLastTurnChangesNothing)
{
    Duel(0, TACTIC_CLOSE_ASSAULT, TACTIC_CLOSE_ASSAULT);
    for (int32_t turn = 0; turn < 3; turn++)
        ASSERT_EQ(TcCombatTurn(), 1);
    const std::vector<uint8_t> block(GEventList, GEventList + GEventMax);
    const std::vector<TcEntity_t> entities(GTcEntity, GTcEntity + GTcEntityCount);
    const double end = GTcTurnEnd;
    EXPECT_EQ(TcNextCombatTurn(), (uint32_t)(end * 65536.0 + 0.5));
    EXPECT_EQ(GTcViewTurn, 3);
    EXPECT_EQ(std::memcmp(block.data(), GEventList, GEventMax), 0);
    EXPECT_EQ(std::memcmp(entities.data(), GTcEntity, sizeof(TcEntity_t) * (size_t)GTcEntityCount), 0);
}

TEST_F(TacticalCombatTurn, NavigationAmongTheTurns)
{
    Duel(0, TACTIC_CLOSE_ASSAULT, TACTIC_CLOSE_ASSAULT);
    std::vector<std::pair<uint32_t, uint32_t>> lists;
    for (int32_t turn = 0; turn < 3; turn++) {
        ASSERT_EQ(TcCombatTurn(), 1);
        lists.push_back(ListCheckValues());
    }

    ASSERT_NE(lists[0], lists[1]);
    ASSERT_NE(lists[1], lists[2]);
    const uint32_t first = TcGotoCombatTurn(0);
    EXPECT_EQ(GTcViewTurn, 1);
    EXPECT_EQ(ListCheckValues(), lists[0]) << "turn 1's list";
    uint32_t turnInit = 0;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        const uint8_t *payload = nullptr;
        TcEventGet(i, &event, &payload);
        if (event.type == TC_EVENT_TURNINITEND)
            turnInit = event.time;
    }
    EXPECT_EQ(first, turnInit);
    EXPECT_EQ(Value(GTcTurnStart), turnInit / 65536.0);

    EXPECT_EQ(TcGotoCombatTurn(1), first) << "the viewed turn again";
    EXPECT_EQ(GTcViewTurn, 1);
    TcNextCombatTurn();
    EXPECT_EQ(GTcViewTurn, 2);
    EXPECT_EQ(ListCheckValues(), lists[1]);
    TcGotoCombatTurn(99);
    EXPECT_EQ(GTcViewTurn, 3);
    EXPECT_EQ(ListCheckValues(), lists[2]);
    TcPreviousCombatTurn();
    EXPECT_EQ(GTcViewTurn, 2);
    EXPECT_EQ(ListCheckValues(), lists[1]);
    EXPECT_EQ(Value(GTcViewTime), Value(GTcTurnStart));
}

// The fixture battle: three warships on close assault against two command
// ships on stand-off assault, their classes given the accuracy to hit each
// other and lighter shields.
std::vector<ShipClassRecord_t> FixtureBattleClasses(void)
{
    std::vector<ShipClassRecord_t> classes = BattleClasses();
    for (int32_t id : {(int32_t)kWarshipClass, (int32_t)kCommandClass}) {
        ShipClassRecord_t *c = &classes[(size_t)id];
        c->beamBase += 40, c->thirdBase += 40, c->torpedoBase += 40;
        c->classValue = 40;
    }
    return classes;
}

class TacticalFixtureBattle : public FleetTest {
protected:
    struct Hulls {
        std::vector<int32_t> shields, hitPoints;
        bool operator==(const Hulls &) const = default;
    };
    std::vector<std::pair<uint32_t, uint32_t>> checks;
    std::vector<Hulls> ends;

    static Hulls Take(void)
    {
        Hulls h;
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            const TcHull_t *hull = TcEntityHull(E(i));
            if (hull == nullptr)
                continue;
            h.shields.push_back(hull->shields);
            h.hitPoints.push_back(hull->hitPoints);
        }
        return h;
    }

    // The fleets of the groups fought ten combat turns from the seed, the
    // orders given by giveOrders after the set-up.
    void FightFleets(const std::vector<FleetGroup> &groups, int32_t seed, const std::function<void()> &giveOrders)
    {
        std::memset(&oob, 0, sizeof(oob));
        groupShips.clear();
        ships.clear();
        checks.clear();
        ends.clear();
        BattleOpenClasses(FixtureBattleClasses());
        Build(groups);
        for (Ship_t &ship : ships)
            ship.hull = 160;
        Start(seed);
        giveOrders();
        TcDeploy();
        for (int32_t turn = 1; turn <= 10; turn++) {
            ASSERT_EQ(TcCombatTurn(), 1);
            checks.push_back(ListCheckValues());
            ends.push_back(Take());
        }
    }

    void Fight(void)
    {
        FightFleets({{0, 0, 0, 0, kWarshipClass, 3, 1}, {1, 0, 1, 2, kCommandClass, 2, 2}}, 1234, [] {
            FleetGiveOrders(0, TACTIC_CLOSE_ASSAULT);
            FleetGiveOrders(1, TACTIC_STANDOFF_ASSAULT);
        });
    }

    // Fought twice, the battle gives the same check values and hulls, and the
    // check values pinned.
    void ExpectRepeatableAndPinned(const std::function<void()> &fight,
                                   const std::vector<std::pair<uint32_t, uint32_t>> &pinned)
    {
        fight();
        const std::vector<std::pair<uint32_t, uint32_t>> first = checks;
        const std::vector<Hulls> firstEnds = ends;
        TcCleanupBattle();
        fight();
        EXPECT_EQ(checks, first) << "two runs from one seed";
        EXPECT_TRUE(ends == firstEnds);
        EXPECT_EQ(checks, pinned);
    }
};

TEST_F(TacticalFixtureBattle, TenTurnsWithPinnedCheckValues)
{
    const std::vector<std::pair<uint32_t, uint32_t>> pinned = {
        {0x75F2, 0xC6EA}, {0x9297, 0x5668}, {0xBF3C, 0x74A5}, {0x3DE7, 0x5818}, {0x7B59, 0x8F8E},
        {0xE5A9, 0x2F38}, {0xE6B2, 0x2E3B}, {0x97DA, 0x3F32}, {0x26BE, 0x3F32}, {0xC180, 0x3F32},
    };
    ExpectRepeatableAndPinned([this] { Fight(); }, pinned);
    // Each turn's file holds the list the heartbeat checked.
    for (int32_t turn = 10; turn >= 1; turn--) {
        TcGotoCombatTurn(turn);
        EXPECT_EQ(ListCheckValues(), checks[(size_t)turn - 1]) << turn;
    }
}

TEST_F(TacticalFixtureBattle, BackToTurnThreeShowsItsHitPoints)
{
    Fight();
    ASSERT_NE(ends[1].hitPoints, ends[2].hitPoints) << "the third turn does damage";
    TcGotoCombatTurn(3);
    EXPECT_EQ(GTcViewTurn, 3);
    EXPECT_TRUE(Take() == ends[1]) << "turn 3 starts with the hulls turn 2 ended with";
    TcEventListPlayTo(GTcTurnEnd, nullptr, nullptr);
    EXPECT_TRUE(Take() == ends[2]) << "and ends with its own";
    // Forward from there to the last turn and back again.
    TcGotoCombatTurn(10);
    TcEventListPlayTo(GTcTurnEnd, nullptr, nullptr);
    EXPECT_TRUE(Take() == ends[9]);
}

// The fixture battle with every order code at once: each of the thirteen
// ships of two fleets of seven and six follows its own order (1 to 13 in
// entity order), fought
// ten turns from one seed twice, the heartbeat's check values pinned.
class TacticalEveryOrderBattle : public TacticalFixtureBattle {
protected:
    void FightEveryOrder(void)
    {
        FightFleets({{0, 0, 0, 0, kWarshipClass, 5, 1},
                     {0, 0, 0, 2, kCommandClass, 2, 3},
                     {1, 0, 1, 0, kWarshipClass, 4, 2},
                     {1, 0, 1, 2, kCommandClass, 2, 0}},
                    977, [] {
                        for (int32_t g = 0; g < GTcGroupCount; g++)
                            FleetGiveOrders(g, TACTIC_CLOSE_ASSAULT);
                        int32_t order = TACTIC_CLOSE_ASSAULT;
                        for (int32_t i = 0; i < GTcEntityCount; i++) {
                            if (E(i)->type != TC_ENTITY_SHIP)
                                continue;
                            TcEntityShipRecord(E(i))->order = order;
                            order = order == TACTIC_HOLD ? TACTIC_CLOSE_ASSAULT : order + 1;
                        }
                    });
    }
};

TEST_F(TacticalEveryOrderBattle, TenTurnsWithPinnedCheckValues)
{
    const std::vector<std::pair<uint32_t, uint32_t>> pinned = {
        {0x7A10, 0x8AD9}, {0xB2BD, 0xEF3F}, {0x4F61, 0x5A69}, {0x4A9C, 0x97E4}, {0x5E07, 0x45A3},
        {0xEB3F, 0x75C0}, {0x3841, 0xD19F}, {0x2C27, 0xC9BD}, {0xAD09, 0xDF20}, {0x679C, 0xA3D7},
    };
    ExpectRepeatableAndPinned([this] { FightEveryOrder(); }, pinned);
}

}  // namespace
