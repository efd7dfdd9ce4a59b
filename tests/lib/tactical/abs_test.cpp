// The abstract resolution of battles: passes of fire without movement.
#include <gtest/gtest.h>

#include "lib/tactical/tcabs.h"
#include "tests/lib/tactical/sidefixture.h"

static const ::testing::Environment *const gAbsEnvironment =
    ::testing::AddGlobalTestEnvironment(new BattleEnvironment);

namespace {

class AbsTest : public SideTest {
protected:
    // Shields plus hit points of an entity.
    static int32_t Strength(int32_t entity)
    {
        const TcHull_t *hull = TcEntityHull(E(entity));
        return hull->shields + hull->hitPoints;
    }
    static bool Active(int32_t entity) { return (E(entity)->flags & TC_FLAG_ACTIVE) != 0; }
    static bool Escaped(int32_t entity) { return (E(entity)->flags & TC_FLAG_ESCAPED) != 0; }
    static bool Destroyed(int32_t entity) { return (E(entity)->flags & TC_FLAG_DESTROYED) != 0; }
};

// An unarmed side: its ships escape in the first pass and the armed side
// finds no target in the next, which ends the resolution.
TEST_F(AbsTest, OneSideUnarmedEndsAfterThePassWithoutTargets)
{
    Ship_t *picket = world.AddShip(0, 0, 0, kPatrolClass, 0, 150);
    Ship_t *picket2 = world.AddShip(0, 0, 0, kPatrolClass, 0, 150);
    Ship_t *lancer = world.AddShip(1, 0, 1, kWarshipClass, 2, 200);
    Start(5);
    const int32_t a = ShipEntity(picket), b = ShipEntity(picket2), w = ShipEntity(lancer);
    const int32_t lancerBefore = Strength(w);
    EXPECT_EQ(TcAbsResolveBattle(), 1);
    for (int32_t unarmed : {a, b}) {
        EXPECT_FALSE(Active(unarmed));
        EXPECT_TRUE(Escaped(unarmed) != Destroyed(unarmed));
    }
    EXPECT_TRUE(Active(w));
    EXPECT_EQ(Strength(w), lancerBefore);
    // Pass 0 fought, pass 1 found nobody: the count is lowered to 0.
    EXPECT_EQ(GTcCombatTurn, 0);
}

// A side that is predicted to lose everything retreats: its warship, which
// cannot hit the veteran cruisers, escapes in the first pass before their
// torpedoes can destroy it, and the cruisers are left without a target.
TEST_F(AbsTest, RetreatOrderEscapes)
{
    Ship_t *lancer = world.AddShip(0, 0, 0, kWarshipClass, 0, 120);
    Ship_t *cruiser = world.AddShip(1, 2, 1, kCommandClass, 4, 250);
    world.AddShip(1, 2, 1, kCommandClass, 4, 250);
    world.AddShip(1, 2, 1, kCommandClass, 4, 250);
    Start(3);
    const int32_t w = ShipEntity(lancer), base = ShipEntity(cruiser);
    EXPECT_EQ(TcAbsResolveBattle(), 1);
    EXPECT_EQ(E(w)->ship.shipData.order, TACTIC_RETREAT);
    EXPECT_TRUE(Escaped(w));
    EXPECT_FALSE(Destroyed(w));
    EXPECT_FALSE(Active(w));
    EXPECT_TRUE(Active(base));
    EXPECT_EQ(GTcCombatTurn, 0);
}

// A cloaked ship cannot be targeted in the first pass: an unarmed one that
// leaves in that pass is never touched, whatever the seed; uncloaked, the
// same ship is hit on some seeds before it is gone.
TEST_F(AbsTest, CloakedShipUntouchedInFirstPass)
{
    for (uint8_t cloak : {(uint8_t)TC_SHIP_CLOAKED, (uint8_t)0}) {
        int32_t hit = 0;
        for (int32_t seed = 1; seed <= 20; seed++) {
            world.Reset();
            Ship_t *ghost = world.AddShip(0, 1, 0, kPatrolClass, 0, 150);
            ghost->flags = cloak;
            world.AddShip(1, 0, 1, kWarshipClass, 4, 200);
            world.AddShip(1, 0, 1, kWarshipClass, 4, 200);
            world.AddShip(1, 2, 1, kCommandClass, 4, 250);
            Start(seed);
            const int32_t g = ShipEntity(ghost);
            const int32_t before = Strength(g);
            TcAbsResolveBattle();
            EXPECT_FALSE(Active(g));
            hit += Strength(g) != before;
            BattleAIFree();
            TcCleanupBattle();
            started = false;
        }
        if (cloak)
            EXPECT_EQ(hit, 0);
        else
            EXPECT_GT(hit, 0);
    }
}

// Allied empires on different sides hold their fire: nobody has a target.
TEST_F(AbsTest, AlliedEmpiresHoldFire)
{
    for (int32_t relation : {EMPIRE_RELATION_ALLIANCE, EMPIRE_RELATION_NONE}) {
        world.Reset();
        GEmpires[0].relation[1] = relation;
        GEmpires[1].relation[0] = relation;
        Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 4, 1000000);
        Ship_t *b = world.AddShip(1, 2, 1, kCommandClass, 0, 1000000);
        Start(21);
        const int32_t ea = ShipEntity(a), eb = ShipEntity(b);
        const int32_t total = Strength(ea) + Strength(eb);
        TcAbsResolveBattle();
        const bool hit = (TcEntityHull(E(eb))->hullFlags & TC_HULL_HIT) != 0;
        if (relation == EMPIRE_RELATION_ALLIANCE) {
            EXPECT_EQ(Strength(ea) + Strength(eb), total);
            EXPECT_FALSE(hit);
            EXPECT_EQ(TcEntityHull(E(ea))->hullFlags & TC_HULL_HIT, 0u);
            EXPECT_TRUE(Active(ea));
            EXPECT_TRUE(Active(eb));
            EXPECT_EQ(GTcCombatTurn, 0);
        } else {
            // Fifty passes of fire, the cruiser hit (its shields recharge).
            EXPECT_TRUE(hit);
            EXPECT_EQ(GTcCombatTurn, TC_ABS_MAX_PASSES - 2);
        }
        BattleAIFree();
        TcCleanupBattle();
        started = false;
    }
}

// Fifty passes of exchange with a starbase side whose starbase stands: the
// starbase's side keeps the field, every unit of the other sides escapes.
TEST_F(AbsTest, FiftyPassesWithLivingStarbase)
{
    world.AddStarbase(0, 0, 1000000);
    Ship_t *a = world.AddShip(1, 0, 1, kWarshipClass, 0, 1000000);
    Ship_t *b = world.AddShip(2, 2, 2, kCommandClass, 0, 1000000);
    Start(8);
    const int32_t ea = ShipEntity(a), eb = ShipEntity(b), base = StarbaseEntity();
    TcAbsResolveBattle();
    EXPECT_TRUE(Active(base));
    for (int32_t ship : {ea, eb}) {
        EXPECT_TRUE(Escaped(ship));
        EXPECT_FALSE(Active(ship));
        EXPECT_FALSE(Destroyed(ship));
    }
    // Set to 49 at the start of the last pass, lowered by one.
    EXPECT_EQ(GTcCombatTurn, TC_ABS_MAX_PASSES - 2);
}

// Without a starbase after fifty passes one side is drawn: exactly the
// units of one side remain.
TEST_F(AbsTest, FiftyPassesWithoutStarbaseDrawsASide)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 1000000);
    Ship_t *b = world.AddShip(1, 0, 1, kWarshipClass, 0, 1000000);
    Start(8);
    const int32_t ea = ShipEntity(a), eb = ShipEntity(b);
    TcAbsResolveBattle();
    EXPECT_NE(Active(ea), Active(eb));
    EXPECT_NE(Escaped(ea), Escaped(eb));
}

struct Outcome {
    std::vector<uint16_t> flags;
    std::vector<int32_t> strength;
    int32_t turn;
    bool operator==(const Outcome &o) const
    {
        return flags == o.flags && strength == o.strength && turn == o.turn;
    }
};

// The fixture battle of several sides resolved from a seed.
static Outcome Resolve(int32_t seed)
{
    BattleWorld w;
    BattleMakeWorld(&w);
    w.ships[5].bondValue = -1;
    EXPECT_EQ(TcSetupBattle(&w.oob), 1);
    BattleAICreate();
    RandomSeedCombat(seed, 1);
    TcAbsResolveBattle();
    Outcome out;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        out.flags.push_back(GTcEntity[i].flags);
        const TcHull_t *hull = TcEntityHull(&GTcEntity[i]);
        out.strength.push_back(hull != nullptr ? hull->shields * 100000 + hull->hitPoints : 0);
    }
    out.turn = GTcCombatTurn;
    BattleAIFree();
    TcCleanupBattle();
    return out;
}

TEST_F(AbsTest, SameSeedSameOutcome)
{
    for (int32_t seed : {1, 7, 4242}) {
        Outcome first = Resolve(seed);
        Outcome second = Resolve(seed);
        EXPECT_TRUE(first == second) << "seed " << seed;
    }
    bool differs = false;
    Outcome base = Resolve(1);
    for (int32_t seed = 2; seed < 12 && !differs; seed++)
        differs = !(Resolve(seed) == base);
    EXPECT_TRUE(differs);
}

}  // namespace
