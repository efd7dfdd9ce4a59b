// Deployment: the sides' bearings and facing, a monster side at the centre,
// the places of a race's groups and of its starbase, the forward push of
// marked groups, the formation's combat draws and the opening event list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lib/tactical/tcturn.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "tests/lib/tactical/fleetfixture.h"

namespace {

const double kPi = 3.14159265358979323846;

class TacticalDeploy : public FleetTest {
protected:
    BattleWorld world;

    // The fixture battle of battlefixture.h, set up with its radii and
    // deployed.
    void DeployWorld(void)
    {
        BattleMakeWorld(&world);
        RandomSeedCombat(5, 1);
        ASSERT_EQ(TcSetupBattle(&world.oob), 1);
        FleetGiveRadii();
        TcDeploy();
    }
};

// The leaders of single-ship groups, one per side.
std::vector<int32_t> SideLeaders(void)
{
    std::vector<int32_t> leaders;
    for (int32_t g = 0; g < GTcGroupCount; g++)
        leaders.push_back(GTcGroup[g].leader);
    return leaders;
}

void ExpectAt(const TcEntity_t *entity, double x, double y, double z)
{
    EXPECT_NEAR(Value(entity->pfs.position.x), x, 1e-9);
    EXPECT_NEAR(Value(entity->pfs.position.y), y, 1e-9);
    EXPECT_NEAR(Value(entity->pfs.position.z), z, 1e-9);
}

// The heading compared through its sine and cosine (2 pi and 0 are one).
void ExpectHeading(const TcEntity_t *entity, double heading)
{
    EXPECT_NEAR(std::cos(Value(entity->pfs.angles.heading)), std::cos(heading), 1e-12);
    EXPECT_NEAR(std::sin(Value(entity->pfs.angles.heading)), std::sin(heading), 1e-12);
    EXPECT_NEAR(Value(entity->headingTrig.cosine), std::cos(heading), 1e-12);
}

void ExpectStatesKept(const TcEntity_t *entity)
{
    EXPECT_EQ(std::memcmp(&entity->pfs, &entity->planState, sizeof(TCPfs_t)), 0);
    EXPECT_EQ(std::memcmp(&entity->pfs, &entity->turnStartState, sizeof(TCPfs_t)), 0);
}

struct SidesCase {
    int32_t sides;
    std::vector<double> bearings;
};

TEST_F(TacticalDeploy, SidesFaceTheCentreAtTheirBearings)
{
    const std::vector<SidesCase> cases = {
        {2, {0.0, kPi}},
        {3, {0.0, 2.0 * kPi / 3.0, 4.0 * kPi / 3.0}},
    };
    for (const SidesCase &c : cases) {
        SCOPED_TRACE(c.sides);
        std::vector<FleetGroup> groups;
        for (int32_t s = 0; s < c.sides; s++)
            groups.push_back({s, 0, s, 0, kWarshipClass, 1, 0});
        Build(groups);
        Start(77);
        const int32_t seed = RandomGetCombatSeed();
        TcDeploy();
        std::vector<int32_t> leaders = SideLeaders();
        ASSERT_EQ(leaders.size(), (size_t)c.sides);
        for (int32_t s = 0; s < c.sides; s++) {
            const TcEntity_t *leader = E(leaders[(size_t)s]);
            const double b = c.bearings[(size_t)s];
            ExpectAt(leader, 450.0 * std::cos(b), 450.0 * std::sin(b), 0.0);
            ExpectHeading(leader, b + kPi);
            EXPECT_EQ(Value(leader->pfs.speed), 0.0);
            EXPECT_NEAR(Value(GTcGroup[s].bearing), b, 1e-12);
            ExpectStatesKept(leader);
        }
        EXPECT_EQ(RandomGetCombatSeed(), seed) << "single-ship groups draw nothing";
        EXPECT_EQ(Value(GTcHalfUnitDistance), 10.0);
        TcCleanupBattle();
        std::memset(&oob, 0, sizeof(oob));
        groupShips.clear();
        ships.clear();
    }
}

// The fixture battle of battlefixture.h: side 0 with the groups A-B and C
// and the starbase, side 1 with D-E, the monster's side at the centre.
TEST_F(TacticalDeploy, MonsterSideAtTheCentreAndTheOthersRoundIt)
{
    DeployWorld();

    const double d = 30.0 + 450.0;   // the monster's radius + 450
    const int32_t leaderAB = GTcGroup[kGroupAB].leader;
    ExpectAt(E(leaderAB), d, 0.0, 0.0);
    ExpectHeading(E(leaderAB), kPi);
    // Group C takes the second offset of the race: e is its formation of one
    // (2 x 12) + 20, the larger of the two groups'.
    const double e = 44.0;
    ExpectAt(E(kShipC), d + 1.5 * e * 0.817 * 1.5, 1.5 * e * 0.5 * 1.5, 1.5 * e * -0.289 * 1.5);
    EXPECT_EQ(E(kShipC)->pfs.cloaked, 1);
    // The starbase widens e to its radius + 20.
    const double base = 60.0;
    ExpectAt(E(kStarbase), d + 1.634 * base * 1.5, 0.0, 0.0);
    ExpectHeading(E(kStarbase), kPi);
    EXPECT_EQ(Value(GTcStarbasePosition.x), Value(E(kStarbase)->pfs.position.x));
    ExpectStatesKept(E(kStarbase));
    // The other side at the opposite bearing, the monster at the centre
    // facing along the bearing its side was given.
    const int32_t leaderDE = GTcGroup[kGroupDE].leader;
    ExpectAt(E(leaderDE), -d, d * std::sin(kPi), 0.0);
    ExpectHeading(E(leaderDE), 0.0);
    ExpectAt(E(kMonster), 0.0, 0.0, 0.0);
    ExpectHeading(E(kMonster), 2.0 * kPi);
    EXPECT_EQ(E(kMonster)->pfs.cloaked, 0);
    EXPECT_EQ(Value(GTcHalfUnitDistance), (20.0 + 30.0) * 1.0);
    EXPECT_EQ(GTcCombatTurn, 0);
}

TEST_F(TacticalDeploy, MarkedGroupsDeployForward)
{
    Build({{0, 0, 0, 0, kWarshipClass, 1, 0}, {1, 0, 1, 0, kWarshipClass, 1, 0}});
    Start(3);
    const int32_t marked = GTcGroup[0].leader;
    E(marked)->ship.shipFlags |= TC_SHIPFLAG_FORWARD;
    TcDeploy();
    // 1.5 x 300 towards the centre, which it faces.
    ExpectAt(E(marked), 0.0, 0.0, 0.0);
    ExpectStatesKept(E(marked));
    ExpectAt(E(GTcGroup[1].leader), -450.0, 450.0 * std::sin(kPi), 0.0);
}

// A group of n ships draws 3 (n - 1) combat numbers; the same seed lays the
// same formation out twice, another seed another one.
TEST_F(TacticalDeploy, FormationDrawsThreeNumbersPerMember)
{
    for (int32_t n : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(n);
        std::vector<std::vector<TcVector_t>> runs;
        for (int32_t seed : {901, 901, 902}) {
            std::memset(&oob, 0, sizeof(oob));
            groupShips.clear();
            ships.clear();
            Build({{0, 0, 0, 0, kWarshipClass, n, 0}, {1, 0, 1, 0, kWarshipClass, 1, 0}});
            Start(seed);
            TcDeploy();
            const int32_t after = RandomGetCombatSeed();
            RandomSeedCombat(seed, 1);
            for (int32_t i = 0; i < 3 * (n - 1); i++)
                RandomCombatInt("test", 1);
            EXPECT_EQ(after, RandomGetCombatSeed());

            const TcGroup_t *group = &GTcGroup[0];
            const TcEntity_t *leader = E(group->leader);
            EXPECT_EQ(Value(leader->ship.formationOffset.x), 0.0);
            std::vector<TcVector_t> places;
            int32_t index = group->leader;
            do {
                const TcEntity_t *member = E(index);
                const TcVector_t offset = member->ship.formationOffset;
                ExpectAt(member, Value(leader->pfs.position.x) + offset.x, Value(leader->pfs.position.y) + offset.y,
                         Value(leader->pfs.position.z) + offset.z);
                EXPECT_EQ(Value(member->pfs.angles.heading), Value(leader->pfs.angles.heading));
                ExpectStatesKept(member);
                for (const TcVector_t &other : places) {
                    TcVector_t p = member->pfs.position;
                    EXPECT_GT(std::hypot(p.x - other.x, p.y - other.y, p.z - other.z), 1.0);
                }
                places.push_back(member->pfs.position);
                index = member->next;
            } while (index != group->leader);
            EXPECT_EQ(places.size(), (size_t)n);
            runs.push_back(places);
            TcCleanupBattle();
        }
        for (size_t i = 0; i < (size_t)n; i++) {
            EXPECT_EQ(runs[0][i].x, runs[1][i].x);
            EXPECT_EQ(runs[0][i].z, runs[1][i].z);
            if (i > 0) {
                EXPECT_NE(runs[0][i].x, runs[2][i].x);
            }
        }
    }
}

// Every ship, starbase and monster gets PFS, IS IN COMBAT and SHIP STATUS in
// index order, missile slots nothing, then TURNINITEND and END OF TURN, at
// the consecutive ticks from 0.
TEST_F(TacticalDeploy, OpeningEventsAtConsecutiveTicks)
{
    DeployWorld();

    const std::vector<int32_t> units = {kShipA, kShipB, kShipC, kStarbase, kShipD, kShipE, kMonster};
    ASSERT_EQ(GEventIndex, (uint32_t)(3 * units.size() + 2));
    uint32_t i = 0;
    for (int32_t unit : units) {
        const uint32_t codes[3] = {TC_EVENT_PFS, TC_EVENT_IS_IN_COMBAT, TC_EVENT_SHIP_STATUS};
        for (uint32_t code : codes) {
            TcEvent_t event;
            const uint8_t *payload = nullptr;
            TcEventGet(i, &event, &payload);
            EXPECT_EQ(event.type, code) << i;
            EXPECT_EQ(event.time, i);
            int32_t entity = -1;
            std::memcpy(&entity, payload, 4);
            EXPECT_EQ(entity, unit) << i;
            if (code == TC_EVENT_SHIP_STATUS) {
                int32_t hitPoints = 0;
                std::memcpy(&hitPoints, payload + 8, 4);
                EXPECT_EQ(hitPoints, TcEntityHull(E(unit))->hitPoints);
            }
            i++;
        }
    }
    TcEvent_t event;
    const uint8_t *payload = nullptr;
    TcEventGet(i, &event, &payload);
    EXPECT_EQ(event.type, (uint32_t)TC_EVENT_TURNINITEND);
    EXPECT_EQ(Value(GTcTurnStart), i / 65536.0);
    TcEventGet(i + 1, &event, &payload);
    EXPECT_EQ(event.type, (uint32_t)TC_EVENT_END_OF_TURN);
    EXPECT_EQ(Value(GTcTurnEnd), (i + 1) / 65536.0);
}

}  // namespace
