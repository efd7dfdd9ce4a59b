// The battle AI: sides' decisions, ship and monster orders, default tactics
// and the tactic tables.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "source/game/alien.h"
#include "source/game/gameai.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/game/military/battleai.h"
#include "tests/lib/tactical/sidefixture.h"

static const ::testing::Environment *const gBattleAIEnvironment =
    ::testing::AddGlobalTestEnvironment(new BattleEnvironment);

namespace {

// A computer player of the tests: one stance and attitude level towards
// every race.
char gAgent[16];
int32_t gStance = GAMEAI_STANCE_PEACE;
int32_t gAttitude = 0;

AIAgent_t *TestAgentByRace(int32_t) { return reinterpret_cast<AIAgent_t *>(gAgent); }
int16_t TestAgentId(const AIAgent_t *agent) { return agent != nullptr ? 1 : -1; }
int32_t TestAttitude(int16_t, int32_t) { return gAttitude; }
int32_t TestStance(const AIAgent_t *, int32_t) { return gStance; }

int32_t gInterest = GAMEAI_BATTLE_INTEREST_NONE;
int16_t TestShipTask(int16_t) { return 5; }
int32_t TestInterest(int32_t, int16_t, const Sector_t *) { return gInterest; }

void InstallTestAI(int32_t stance, int32_t attitude, int32_t interest = -1)
{
    gStance = stance;
    gAttitude = attitude;
    gInterest = interest;
    GameAIHooks_t hooks;
    std::memset(&hooks, 0, sizeof(hooks));
    hooks.aiAgentGetByRace = TestAgentByRace;
    hooks.aiAgentGetId = TestAgentId;
    hooks.aiAgentGetAttitudeLevel = TestAttitude;
    hooks.aiAgentGetStance = TestStance;
    if (interest >= 0) {
        hooks.aiShipGetTask = TestShipTask;
        hooks.aiBattleEvaluateTask = TestInterest;
    }
    GameAISetHooks(&hooks);
}

class BattleAITest : public SideTest {
protected:
    static Ship_t *Record(int32_t entity) { return TcEntityShipRecord(E(entity)); }
    static bool Ordered(int32_t entity) { return (Record(entity)->flags & TC_SHIP_ORDERS_GIVEN) != 0; }
    // Gives a ship the order as its player would.
    static void Order(int32_t entity, int32_t order)
    {
        Record(entity)->order = order;
        Record(entity)->target = -1;
        Record(entity)->flags |= TC_SHIP_ORDERS_GIVEN;
    }
};

// Without an AI every entry point gives its "none" answer.
TEST(BattleAIEntryPoints, NoneAnswersWithoutAI)
{
    GameAISetHooks(nullptr);
    EXPECT_EQ(GameAIAgentGetByRace(1), nullptr);
    EXPECT_EQ(GameAIAgentGetId(nullptr), -1);
    EXPECT_EQ(GameAIAgentGetAttitudeLevel(-1, 2), 0);
    EXPECT_EQ(GameAIAgentGetStance(nullptr, 2), GAMEAI_STANCE_PEACE);
    EXPECT_EQ(GameAIShipGetTask(10), -1);
    EXPECT_EQ(GameAIBattleEvaluateTask(1, 4, nullptr), GAMEAI_BATTLE_INTEREST_NONE);
}

TEST(BattleAIHostility, Table)
{
    struct Case {
        int32_t our, their;
        uint8_t humanMask;
        int32_t relation;   // of ours towards theirs (empires)
        int32_t treaty;     // of theirs with ours (minor races)
        int32_t stance, attitude;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 38, 0, 0, 0, GAMEAI_STANCE_PEACE, 0, 0},
        {0, 42, 0, 0, 0, GAMEAI_STANCE_PEACE, 0, 0},
        {0, 36, 0, 0, 0, GAMEAI_STANCE_PEACE, 0, 4},
        {0, 44, 1, 0, 0, GAMEAI_STANCE_PEACE, 0, 4},
        {0, 1, 1, EMPIRE_RELATION_ALLIANCE, 0, GAMEAI_STANCE_PEACE, 0, 0},
        {0, 1, 1, EMPIRE_RELATION_PEACE, 0, GAMEAI_STANCE_PEACE, 0, 0},
        {0, 1, 1, EMPIRE_RELATION_WAR, 0, GAMEAI_STANCE_PEACE, 8, 4},
        {0, 12, 1, 0, ALIEN_TREATY_AFFILIATION, GAMEAI_STANCE_PEACE, 0, 0},
        {0, 12, 1, 0, ALIEN_TREATY_WAR, GAMEAI_STANCE_PEACE, 0, 4},
        {0, 12, 0, 0, ALIEN_TREATY_WAR, GAMEAI_STANCE_JIHAD, 0, 0},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_PEACE, 0, 4},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_PEACE, 2, 3},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_PEACE, 3, 2},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_PEACE, 4, 0},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_PEACE, 5, 1},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_COLDWAR, 5, 2},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_COLDWAR, 0, 4},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_WAR, 3, 4},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_WAR, 5, 3},
        {0, 1, 0, 0, 0, GAMEAI_STANCE_JIHAD, 8, 5},
    };
    for (const Case &c : cases) {
        GCurrentGame.humanMask = c.humanMask;
        GEmpires[c.our].relation[c.their < 5 ? c.their : 0] = c.relation;
        if (c.their >= 5 && c.their < 35)
            GAliens[c.their].treatyState[c.our] = c.treaty;
        InstallTestAI(c.stance, c.attitude);
        EXPECT_EQ(BattleAIHostility(c.our, c.their), c.expected)
            << c.our << " towards " << c.their << " stance " << c.stance << " attitude " << c.attitude;
    }
    GameAISetHooks(nullptr);
    GCurrentGame.humanMask = 0;
    std::memset(GEmpires[0].relation, 0, sizeof(GEmpires[0].relation));
}

// A side predicted to lose everything without enemy losses retreats: green
// warships that cannot hit veteran cruisers. The same ship against a weak
// enemy fights.
TEST_F(BattleAITest, PredictedTotalLossRetreats)
{
    Ship_t *lancer = world.AddShip(0, 0, 0, kWarshipClass, 0, 120);
    Ship_t *mate = world.AddShip(0, 0, 0, kWarshipClass, 0, 120);
    world.AddShip(1, 2, 1, kCommandClass, 4, 250);
    world.AddShip(1, 2, 1, kCommandClass, 4, 250);
    Start(4);
    const int32_t w = ShipEntity(lancer), m = ShipEntity(mate);
    BattleAIGiveOrders(w, &world.oob);
    for (int32_t ship : {w, m}) {
        EXPECT_EQ(Record(ship)->order, TACTIC_RETREAT);
        EXPECT_TRUE(Ordered(ship));
    }
    EXPECT_EQ(GROUP(E(w))->tactic, TACTIC_RETREAT);
}

TEST_F(BattleAITest, StrongSideFights)
{
    Ship_t *lancer = world.AddShip(0, 0, 0, kWarshipClass, 4, 5000);
    Ship_t *picket = world.AddShip(1, 0, 1, kPatrolClass, 0, 20);
    Start(4);
    const int32_t w = ShipEntity(lancer);
    BattleAIGiveOrders(w, &world.oob);
    EXPECT_TRUE(Ordered(w));
    const int32_t order = Record(w)->order;
    EXPECT_TRUE(order == TACTIC_CLOSE_ORBIT || order == TACTIC_CLOSE_ASSAULT || order == TACTIC_CLOSE_FLYBY ||
                order == TACTIC_EVADE)
        << order;
    EXPECT_EQ(Record(w)->target, ShipEntity(picket));
    EXPECT_NE(Record(w)->flags & TC_SHIP_TARGET_IS_ENTITY, 0);
    EXPECT_EQ(GROUP(E(w))->tactic, order);
}

// A computer side whose ships' tasks have no interest in the battle
// retreats from an enemy it is not hostile to; with interest it fights.
// (From combat turn 1 on the side does not think of hailing.)
TEST_F(BattleAITest, NoInterestRetreats)
{
    for (int32_t interest : {0, 3}) {
        world.Reset();
        // Attitude level 8 towards the enemy: hostility 0.
        InstallTestAI(GAMEAI_STANCE_PEACE, 8, interest);
        Ship_t *lancer = world.AddShip(0, 0, 0, kWarshipClass, 4, 5000);
        world.AddShip(1, 0, 1, kPatrolClass, 0, 20);
        Start(5);
        GTcCombatTurn = 1;
        const int32_t w = ShipEntity(lancer);
        BattleAIGiveOrders(w, &world.oob);
        EXPECT_TRUE(Ordered(w));
        if (interest == 0)
            EXPECT_EQ(Record(w)->order, TACTIC_RETREAT);
        else
            EXPECT_NE(Record(w)->order, TACTIC_RETREAT);
        GTcCombatTurn = 0;
        BattleAIFree();
        TcCleanupBattle();
        started = false;
    }
}

// An unarmed ship in a kind-3 group beside a fighting ship retreats, or
// rams when the side's hostility is 5.
TEST_F(BattleAITest, UnarmedKind3RetreatsOrRams)
{
    struct Case {
        int32_t stance;
        int32_t expected;
    };
    for (const Case &c : {Case{GAMEAI_STANCE_PEACE, TACTIC_RETREAT}, Case{GAMEAI_STANCE_JIHAD, TACTIC_RAM}}) {
        world.Reset();
        InstallTestAI(c.stance, 0);
        Ship_t *lancer = world.AddShip(0, 0, 0, kWarshipClass, 4, 5000);
        Ship_t *picket = world.AddShip(0, 3, 0, kPatrolClass, 0, 150);
        world.AddShip(1, 0, 1, kPatrolClass, 0, 20);
        Start(9);
        const int32_t p = ShipEntity(picket), w = ShipEntity(lancer);
        BattleAIGiveOrders(w, &world.oob);
        EXPECT_EQ(Record(p)->order, c.expected) << "stance " << c.stance;
        EXPECT_EQ(GROUP(E(p))->tactic, c.expected);
        EXPECT_EQ(Record(p)->target, -1);
        EXPECT_TRUE(Ordered(p));
        EXPECT_NE(Record(w)->order, TACTIC_RETREAT);
        BattleAIFree();
        TcCleanupBattle();
        started = false;
    }
}

// With the Thrennel in the battle every computer side hails, and the
// starbase holds its fire.
TEST_F(BattleAITest, ThrennelMakesEveryComputerSideHail)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    Ship_t *b = world.AddShip(0, 1, 0, kPatrolClass, 0, 150);
    world.AddStarbase(0, 0, 900);
    Ship_t *d = world.AddShip(1, 2, 1, kCommandClass, 0, 250);
    Ship_t *beast = world.AddShip(2, 4, 40, kMonsterClass, 0, 1100);
    beast->bondValue = -1;
    Start(2);
    BattleAIGiveOrders(ShipEntity(a), &world.oob);
    BattleAIGiveOrders(ShipEntity(d), &world.oob);
    for (const Ship_t *ship : {a, b, d}) {
        EXPECT_EQ(Record(ShipEntity(ship))->order, TACTIC_HAIL);
        EXPECT_TRUE(Ordered(ShipEntity(ship)));
    }
    const TcEntity_t *base = E(StarbaseEntity());
    EXPECT_NE(base->base.baseFlags & TC_BASE_HOLD_FIRE, 0u);
    EXPECT_NE(base->base.baseFlags & TC_BASE_ORDERS_GIVEN, 0u);
}

// A computer ally follows the human player's units of its side when they
// all hail or all retreat; with mixed orders it decides for itself.
TEST_F(BattleAITest, AllyFollowsTheHuman)
{
    struct Case {
        int32_t first, second;
        int32_t expected;   // -1: an order of its own
    };
    const Case cases[] = {
        {TACTIC_HAIL, TACTIC_HAIL, TACTIC_HAIL},
        {TACTIC_RETREAT, TACTIC_RETREAT, TACTIC_RETREAT},
        {TACTIC_HAIL, TACTIC_RAM, TACTIC_HAIL},
        {TACTIC_HAIL, TACTIC_RETREAT, -1},
    };
    for (const Case &c : cases) {
        world.Reset();
        GCurrentGame.humanMask = 1u << 0;
        Ship_t *h1 = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
        Ship_t *h2 = world.AddShip(0, 2, 0, kCommandClass, 0, 250);
        Ship_t *ally = world.AddShip(0, 0, 2, kWarshipClass, 4, 5000);
        world.AddShip(1, 0, 1, kPatrolClass, 0, 20);
        Start(6);
        Order(ShipEntity(h1), c.first);
        Order(ShipEntity(h2), c.second);
        const int32_t e = ShipEntity(ally);
        BattleAIGiveOrders(e, &world.oob);
        EXPECT_TRUE(Ordered(e));
        if (c.expected >= 0)
            EXPECT_EQ(Record(e)->order, c.expected) << c.first << "/" << c.second;
        else
            EXPECT_TRUE(Record(e)->order != TACTIC_HAIL && Record(e)->order != TACTIC_RETREAT)
                << Record(e)->order;
        // The human's own orders stand.
        EXPECT_EQ(Record(ShipEntity(h1))->order, c.first);
        BattleAIFree();
        TcCleanupBattle();
        started = false;
    }
    GCurrentGame.humanMask = 0;
}

// The Thrennel bonds to the one empire hailing it on about one draw in
// five; with two empires hailing, an attacker, or a retreat it never does,
// and it waits while a ship has no orders.
TEST_F(BattleAITest, ThrennelBond)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    Ship_t *b = world.AddShip(0, 2, 0, kCommandClass, 0, 250);
    Ship_t *d = world.AddShip(1, 2, 1, kCommandClass, 0, 250);
    Ship_t *beast = world.AddShip(2, 4, 40, kMonsterClass, 0, 1100);
    beast->bondValue = -1;
    Start(1);
    const int32_t ea = ShipEntity(a), eb = ShipEntity(b), ed = ShipEntity(d), m = MonsterEntity();
    ASSERT_GE(m, 0);
    Ship_t *monster = Record(m);
    auto reset = [&]() {
        monster->bondValue = -1;
        monster->flags = 0;
        monster->order = 0;
    };

    // Waits for every ship's orders.
    reset();
    Order(ea, TACTIC_HAIL);
    Order(eb, TACTIC_HAIL);
    BattleAIMonsterOrders(m);
    EXPECT_EQ(monster->flags & TC_SHIP_ORDERS_GIVEN, 0);

    Order(ed, TACTIC_HOLD);
    int32_t bonds = 0;
    const int32_t seeds = 2000;
    for (int32_t i = 1; i <= seeds; i++) {
        reset();
        // Seeds spread over the generator's range: the first step of a small
        // seed is a small draw.
        RandomSeedCombat((int32_t)(((uint64_t)i * 2654435761u) % 2147483646u) + 1, 1);
        BattleAIMonsterOrders(m);
        ASSERT_NE(monster->flags & TC_SHIP_ORDERS_GIVEN, 0);
        EXPECT_NE(monster->flags & TC_SHIP_OUT_OF_FIGHT, 0);
        if (monster->order == TACTIC_HAIL) {
            bonds++;
            EXPECT_NE(monster->flags & BATTLEAI_MONSTER_BOND_PENDING, 0);
            EXPECT_EQ(monster->bondValue, 0);
        } else {
            EXPECT_EQ(monster->order, TACTIC_RETREAT);
        }
    }
    EXPECT_GT(bonds, seeds / 5 - seeds / 20);
    EXPECT_LT(bonds, seeds / 5 + seeds / 20);

    struct Case {
        int32_t dOrder;
        bool lockOnMonster;
        int32_t expected;
    };
    const Case cases[] = {
        {TACTIC_HAIL, false, TACTIC_RETREAT},          // two empires hail
        {TACTIC_CLOSE_ASSAULT, true, TACTIC_HOLD},     // attacked
        {TACTIC_RETREAT, false, TACTIC_HOLD},          // somebody retreats
    };
    for (const Case &c : cases)
        for (int32_t seed = 1; seed <= 50; seed++) {
            reset();
            Order(ed, c.dOrder);
            if (c.lockOnMonster) {
                Record(ed)->target = m;
                Record(ed)->flags |= TC_SHIP_TARGET_IS_ENTITY;
            }
            RandomSeedCombat(seed, 1);
            BattleAIMonsterOrders(m);
            EXPECT_EQ(monster->order, c.expected) << "order " << c.dOrder;
            EXPECT_EQ(monster->flags & BATTLEAI_MONSTER_BOND_PENDING, 0);
        }
}

TEST_F(BattleAITest, MonsterKindOrders)
{
    struct Case {
        int16_t kind;
        int32_t order;
        bool holdFire;
    };
    const Case cases[] = {
        {36, TACTIC_HOLD, false},
        {41, TACTIC_HAIL, true},
        {43, TACTIC_CLOSE_FLYBY, false},
        {44, TACTIC_CLOSE_ASSAULT, false},
        {42, TACTIC_HOLD, false},   // no guarded home: hold, fire allowed
    };
    for (const Case &c : cases) {
        world.Reset();
        Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
        world.AddShip(1, 4, c.kind, kMonsterClass, 0, 1100);
        Start(1);
        Order(ShipEntity(a), TACTIC_CLOSE_ASSAULT);
        const int32_t m = MonsterEntity();
        BattleAIMonsterOrders(m);
        EXPECT_EQ(Record(m)->order, c.order) << "kind " << c.kind;
        EXPECT_EQ((Record(m)->flags & TC_SHIP_OUT_OF_FIGHT) != 0, c.holdFire) << "kind " << c.kind;
        EXPECT_NE(Record(m)->flags & TC_SHIP_ORDERS_GIVEN, 0);
        BattleAIFree();
        TcCleanupBattle();
        started = false;
    }
}

// The guardians of the RACE_GUARDED home: they hold their fire unless an empire
// at war with the guarded race is in the battle, somebody attacks them or
// they have been hit; they wait for every ship's orders.
TEST_F(BattleAITest, GuardianOfTheHome)
{
    SolarSystem_t home;
    std::memset(&home, 0, sizeof(home));
    const GalaxyInfo_t savedGalaxy = GGalaxy;
    const int16_t savedHome = GRaceHomeSystem[RACE_GUARDED];
    GGalaxy.systemCount = 1;
    GGalaxy.systems = &home;
    GRaceHomeSystem[RACE_GUARDED] = 0;
    struct Case {
        uint8_t owner;        // of the home system
        int32_t treaty;       // of RACE_GUARDED with empire 0
        int32_t relation;     // of empire 0 with empire 1
        bool attacked, engaged, ordered;
        bool holdFire;
    };
    const Case cases[] = {
        {35, ALIEN_TREATY_NONE, 0, false, false, true, true},
        {35, ALIEN_TREATY_WAR, 0, false, false, true, false},
        {1, ALIEN_TREATY_WAR, 0, false, false, true, true},
        {1, ALIEN_TREATY_NONE, EMPIRE_RELATION_WAR, false, false, true, false},
        {35, ALIEN_TREATY_NONE, 0, true, false, true, false},
        {35, ALIEN_TREATY_NONE, 0, false, true, true, false},
        {35, ALIEN_TREATY_NONE, 0, false, false, false, true},
    };
    for (const Case &c : cases) {
        world.Reset();
        home.owner = c.owner;
        GAliens[RACE_GUARDED].treatyState[0] = c.treaty;
        GEmpires[0].relation[1] = c.relation;
        Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
        world.AddShip(1, 4, 42, kMonsterClass, 0, 1100);
        Start(1);
        const int32_t ea = ShipEntity(a), m = MonsterEntity();
        if (c.ordered)
            Order(ea, c.attacked ? TACTIC_CLOSE_ASSAULT : TACTIC_HOLD);
        if (c.attacked) {
            Record(ea)->target = m;
            Record(ea)->flags |= TC_SHIP_TARGET_IS_ENTITY;
        }
        if (c.engaged)
            TcEntityHull(E(m))->hitPoints -= 10;
        BattleAIMonsterOrders(m);
        EXPECT_EQ((Record(m)->flags & TC_SHIP_OUT_OF_FIGHT) != 0, c.holdFire)
            << "owner " << (int)c.owner << " treaty " << c.treaty << " relation " << c.relation;
        // Only an unhit guardian waits for the ships' orders.
        EXPECT_EQ((Record(m)->flags & TC_SHIP_ORDERS_GIVEN) != 0, c.ordered || c.engaged);
        if (c.ordered) {
            EXPECT_EQ(Record(m)->order, TACTIC_HOLD);
        }
        BattleAIFree();
        TcCleanupBattle();
        started = false;
    }
    GAliens[RACE_GUARDED].treatyState[0] = 0;
    GEmpires[0].relation[1] = 0;
    GRaceHomeSystem[RACE_GUARDED] = savedHome;
    GGalaxy = savedGalaxy;
}

// The default tactics: one of three by group kind with equal chance, kind 3
// always retreats.
TEST(BattleAITactics, RandomTacticOfEachKind)
{
    const std::set<int32_t> expected[4] = {{3, 5, 1}, {4, 6, 2}, {3, 5, 1}, {10}};
    for (int32_t kind = 0; kind < 4; kind++) {
        std::map<int32_t, int32_t> seen;
        RandomSeedCombat(77 + kind, 1);
        for (int32_t i = 0; i < 3000; i++)
            seen[BattleRandomTactic(kind)]++;
        std::set<int32_t> keys;
        for (const auto &entry : seen) {
            keys.insert(entry.first);
            if (kind < 3) {
                EXPECT_GT(entry.second, 850) << "kind " << kind << " tactic " << entry.first;
                EXPECT_LT(entry.second, 1150) << "kind " << kind << " tactic " << entry.first;
            }
        }
        EXPECT_EQ(keys, expected[kind]) << "kind " << kind;
    }
}

// The tactic tables against a ship of each group kind, a monster and a
// starbase, with and without the shooter's cloak.
TEST_F(BattleAITest, TacticTables)
{
    Ship_t *t0 = world.AddShip(1, 0, 1, kWarshipClass, 0, 200);
    Ship_t *t1 = world.AddShip(1, 1, 1, kPatrolClass, 0, 150);
    Ship_t *t3 = world.AddShip(1, 3, 1, kPatrolClass, 0, 150);
    world.AddStarbase(1, 1, 900);
    world.AddShip(2, 4, 43, kMonsterClass, 0, 1100);
    world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    Start(3);
    struct Case {
        int32_t kind;
        int32_t target;
        int32_t cloaked;
        std::map<int32_t, int32_t> weights;   // percent
    };
    const int32_t e0 = ShipEntity(t0), e1 = ShipEntity(t1), e3 = ShipEntity(t3), m = MonsterEntity();
    const std::vector<Case> cases = {
        {0, e0, 0, {{3, 50}, {1, 30}, {5, 15}, {7, 5}}},
        {0, e0, 1, {{3, 50}, {1, 30}, {5, 15}}},
        {0, e1, 0, {{1, 35}, {5, 40}, {3, 25}, {7, 5}}},
        {0, e3, 0, {{3, 30}, {5, 40}, {1, 25}, {7, 5}}},
        {1, e0, 0, {{4, 45}, {2, 40}, {6, 15}}},
        {1, e1, 0, {{4, 40}, {2, 40}, {6, 20}}},
        {1, e3, 1, {{4, 35}, {2, 40}, {6, 25}}},
        {2, e0, 0, {{3, 40}, {5, 35}, {1, 25}}},
        {2, e1, 0, {{1, 60}, {5, 25}, {3, 15}}},
        {2, e3, 0, {{5, 35}, {2, 35}, {3, 30}}},
        {2, m, 0, {{3, 40}, {5, 35}, {1, 25}}},   // kinds 43 and 44 take row 0
    };
    const int32_t draws = 4000;
    for (const Case &c : cases) {
        int32_t total = 0;
        for (const auto &w : c.weights)
            total += w.second;
        std::map<int32_t, int32_t> seen;
        for (int32_t i = 0; i < draws; i++)
            seen[BattleAIChooseTactic(c.kind, c.target, c.cloaked)]++;
        for (const auto &entry : seen)
            EXPECT_TRUE(c.weights.count(entry.first)) << "kind " << c.kind << " tactic " << entry.first;
        for (const auto &w : c.weights) {
            const double share = (double)seen[w.first] / draws;
            EXPECT_NEAR(share, (double)w.second / total, 0.03) << "kind " << c.kind << " tactic " << w.first;
        }
    }
    // A starbase target and no target are fixed.
    const int32_t base = StarbaseEntity();
    EXPECT_EQ(BattleAIChooseTactic(0, base, 0), TACTIC_CLOSE_FLYBY);
    EXPECT_EQ(BattleAIChooseTactic(1, base, 1), TACTIC_STANDOFF_ASSAULT);
    EXPECT_EQ(BattleAIChooseTactic(2, base, 0), TACTIC_CLOSE_ASSAULT);
    EXPECT_EQ(BattleAIChooseTactic(0, -1, 0), TACTIC_HOLD);
}

// The default tactics of the order of battle: one per group, its leader's
// as the group's tactic; without all only holding ships change.
TEST_F(BattleAITest, SetDefaultTactics)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    Ship_t *b = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    Ship_t *c = world.AddShip(0, 1, 0, kPatrolClass, 0, 150);
    Ship_t *r = world.AddShip(1, 3, 1, kPatrolClass, 0, 150);
    Start(12);
    const int32_t ea = ShipEntity(a), eb = ShipEntity(b), ec = ShipEntity(c), er = ShipEntity(r);
    BattleSetDefaultTactics(&world.oob, 1);
    const std::set<int32_t> kind0 = {3, 5, 1}, kind1 = {4, 6, 2};
    EXPECT_TRUE(kind0.count(Record(ea)->order));
    EXPECT_EQ(Record(ea)->order, Record(eb)->order);
    EXPECT_TRUE(kind1.count(Record(ec)->order));
    EXPECT_EQ(Record(er)->order, TACTIC_RETREAT);
    for (int32_t ship : {ea, ec, er}) {
        const TcGroup_t *group = GROUP(E(ship));
        EXPECT_EQ(group->tactic, Record(group->leader)->order);
    }
    // Without all: a ship holding takes the new default, another keeps its order.
    Record(ea)->order = TACTIC_HOLD;
    Record(eb)->order = TACTIC_EVADE;
    GROUP(E(ea))->tactic = TACTIC_EVADE;
    BattleSetDefaultTactics(&world.oob, 0);
    EXPECT_TRUE(kind0.count(Record(ea)->order));
    EXPECT_EQ(Record(eb)->order, TACTIC_EVADE);
    EXPECT_EQ(GROUP(E(ea))->tactic, TACTIC_EVADE);
}

TEST_F(BattleAITest, SetSideOrderAndPlayerFriends)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    world.AddStarbase(0, 0, 900);
    Ship_t *d = world.AddShip(1, 2, 1, kCommandClass, 0, 250);
    Ship_t *minor = world.AddShip(1, 0, 12, kWarshipClass, 0, 200);
    Ship_t *e = world.AddShip(1, 0, 2, kWarshipClass, 0, 200);
    GEmpires[1].relation[0] = EMPIRE_RELATION_ALLIANCE;
    GAliens[12].treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
    Start(1);
    const int32_t ed = ShipEntity(d);
    Order(ed, TACTIC_CLOSE_ORBIT);
    BattleAISetSideOrder(0, TACTIC_HAIL, -1);
    BattleAISetSideOrder(1, TACTIC_HAIL, -1);
    EXPECT_EQ(Record(ShipEntity(a))->order, TACTIC_HAIL);
    EXPECT_EQ(GROUP(E(ShipEntity(a)))->tactic, TACTIC_HAIL);
    EXPECT_EQ(Record(ed)->order, TACTIC_CLOSE_ORBIT);   // had orders
    EXPECT_NE(E(StarbaseEntity())->base.baseFlags & TC_BASE_HOLD_FIRE, 0u);

    EXPECT_EQ(BattleAIIsPlayerFriend(ShipEntity(a)), 1);
    EXPECT_EQ(BattleAIIsPlayerFriend(StarbaseEntity()), 1);
    EXPECT_EQ(BattleAIIsPlayerFriend(ed), 1);
    EXPECT_EQ(BattleAIIsPlayerFriend(ShipEntity(minor)), 1);
    EXPECT_EQ(BattleAIIsPlayerFriend(ShipEntity(e)), 0);
    GEmpires[1].relation[0] = 0;
    GAliens[12].treatyState[0] = 0;
}

// The retreat test of an abstract battle: a monster decides at once, an
// empire at war never lets go.
TEST_F(BattleAITest, CanRetreat)
{
    world.AddShip(0, 0, 0, kWarshipClass, 0, 200);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 200);
    Start(1);
    GOrderOfBattle = &world.oob;
    GEmpires[0].relation[1] = EMPIRE_RELATION_WAR;
    EXPECT_EQ(BattleAICanRetreat(0, -1), 0);
    GEmpires[0].relation[1] = 0;
    // A computer empire of attitude level 7 towards us: g = 15 + 100 + 85.
    InstallTestAI(GAMEAI_STANCE_PEACE, 7);
    EXPECT_EQ(BattleAICanRetreat(0, 0), 1);
    // Level 0: g = 15 - 100 + 85 is not above 0.
    InstallTestAI(GAMEAI_STANCE_PEACE, 0);
    EXPECT_EQ(BattleAICanRetreat(0, -1), 0);
}

}  // namespace
