// Target selection and group leaders over the fixture battle: the candidate
// order, hostility, group targets resolved to the least attacked ship, the
// re-election of a lost leader with the retargeting of its attackers, and
// the guardians of race 42.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/tactical/ai/aitarget.h"
#include "lib/tactical/tcmodel.h"
#include "source/game/empire.h"
#include "source/game/monster.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "tests/lib/tactical/battlefixture.h"

// The static initializer registers the environment before main runs the tests. googletest takes
// ownership of the object, so nothing here may delete it; the pointer exists only to give the call
// a place at namespace scope.
static const ::testing::Environment *const gBattleEnvironment =
    ::testing::AddGlobalTestEnvironment(new BattleEnvironment);

// A ship's target field holds either a group index or an entity index, and
// TC_SHIP_TARGET_IS_ENTITY tells which. The two aiming helpers set the field and the flag
// together, because an index read under the wrong flag would name something else.
class TargetTest : public BattleTest {
protected:
    std::vector<int32_t> Candidates(int32_t skipHidden)
    {
        // The sort writes through a raw pointer, so the buffer gets a slot for each entity before
        // the call and is cut to the returned count afterwards. Tests can then compare the whole
        // list, its length included.
        std::vector<int32_t> list((size_t)GTcEntityCount, -1);
        list.resize((size_t)AiutilSortTargets(list.data(), skipHidden));
        return list;
    }

    // A ship's group target (targetIsEntity clear).
    static void AimAtGroup(int32_t ship, int32_t group)
    {
        S(ship)->target = group;
        S(ship)->flags &= (uint8_t)~TC_SHIP_TARGET_IS_ENTITY;
    }

    static void AimAtEntity(int32_t ship, int32_t target)
    {
        // Neither helper touches TC_SHIPFLAG_HAS_TARGET. A test that wants the aim to count as
        // already chosen must set that flag itself.
        S(ship)->target = target;
        S(ship)->flags |= TC_SHIP_TARGET_IS_ENTITY;
    }
};

// Ships of equal strength have a fixed order too: D comes before E at 250, and A before B at 200.
// C is the cloaked ship, so it is the one entry that differs between the two rows.
TEST_F(TargetTest, CandidatesMonstersFirstThenStarbasesThenShipsByStrength)
{
    struct Case {
        const char *what;
        int32_t skipHidden;
        std::vector<int32_t> expected;
    };
    // hitPointMax: D and E 250, A and B 200, C 150.
    const Case cases[] = {
        {"every active unit", 0, {kMonster, kStarbase, kShipD, kShipE, kShipA, kShipB, kShipC}},
        {"the cloaked ship hidden", 1, {kMonster, kStarbase, kShipD, kShipE, kShipA, kShipB}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Candidates(c.skipHidden), c.expected) << c.what;

    // Cloaked this turn hides too; an inactive unit is never listed.
    E(kShipD)->flags |= TC_FLAG_CLOAKED_THIS_TURN;
    // With skipHidden at 1 both C and the newly cloaked D drop out. With 0 they return, but the
    // starbase stays out, since being inactive does not depend on that argument.
    E(kStarbase)->flags &= (uint16_t)~TC_FLAG_ACTIVE;
    EXPECT_EQ(Candidates(1), (std::vector<int32_t>{kMonster, kShipE, kShipA, kShipB}));
    EXPECT_EQ(Candidates(0), (std::vector<int32_t>{kMonster, kShipD, kShipE, kShipA, kShipB, kShipC}));
}

TEST_F(TargetTest, WithoutMonstersAndStarbasesShipsComeInFallingStrength)
{
    // Clearing the flags removes TC_FLAG_ACTIVE, which takes the unit out of the list without
    // touching the entity array or its indices.
    E(kMonster)->flags = 0;
    E(kStarbase)->flags = 0;
    E(kShipA)->ship.hull.hitPointMax = 300;
    E(kShipC)->ship.hull.hitPointMax = 900;
    // The falling order is C 900, A 300, D and E 250, B 200. Changing hitPointMax alone is enough,
    // because the list is built anew on each call.
    EXPECT_EQ(Candidates(0), (std::vector<int32_t>{kShipC, kShipA, kShipD, kShipE, kShipB}));
}

TEST_F(TargetTest, MonstersListInReverseIndexOrder)
{
    // Turn the starbase into a second monster for the list alone.
    E(kStarbase)->type = TC_ENTITY_MONSTER;
    std::vector<int32_t> list = Candidates(0);
    // The assertion ends the test here if the list is too short, so the two reads below cannot run
    // past its end.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], kMonster);
    EXPECT_EQ(list[1], kStarbase);
    E(kStarbase)->type = TC_ENTITY_STARBASE;
}

TEST_F(TargetTest, EachTypeTakesTheFirstHostileCandidate)
{
    // The list is the monster, the starbase, D, E, A, B. Each chooser walks it from the front, so
    // the order of the list decides between several hostile units.
    std::vector<int32_t> list = Candidates(1);
    const int32_t n = (int32_t)list.size();
    EXPECT_EQ(AiutilShipTarget(E(kShipA), list.data(), n), kMonster);
    EXPECT_EQ(AiutilStarbaseTarget(E(kStarbase), list.data(), n), kMonster);
    EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), n), kStarbase) << "the first that is not a monster";
    // Without the monster: ships of the other side, never the own side.
    E(kMonster)->flags = 0;
    // The list is a snapshot, so it must be rebuilt after a unit's flags change; the old one would
    // still name the monster.
    list = Candidates(1);
    EXPECT_EQ(AiutilShipTarget(E(kShipA), list.data(), (int32_t)list.size()), kShipD);
    // D meets the starbase before A and B, so it takes that. For A the same starbase is on its own
    // side and is passed over, which leads to D.
    EXPECT_EQ(AiutilShipTarget(E(kShipD), list.data(), (int32_t)list.size()), kStarbase);
    EXPECT_EQ(AiutilStarbaseTarget(E(kStarbase), list.data(), (int32_t)list.size()), kShipD);
    // Nobody hostile is left: none.
    E(kShipD)->flags = 0;
    E(kShipE)->flags = 0;
    list = Candidates(1);
    // Only the starbase, A and B remain, all on one side, so the walk ends without a match and
    // gives -1.
    EXPECT_EQ(AiutilShipTarget(E(kShipA), list.data(), (int32_t)list.size()), -1);
    EXPECT_EQ(AiutilStarbaseTarget(E(kStarbase), list.data(), (int32_t)list.size()), -1);
}

TEST_F(TargetTest, AGroupTargetGoesToTheLeastAttackedShip)
{
    AimAtGroup(kShipA, kGroupDE);
    AimAtEntity(kShipB, kShipD);
    // This flag marks B's aim as settled, so choosing leaves it alone and counts it: D has one
    // attacker, E none. A lacks the flag, and its group target is resolved to E.
    E(kShipB)->ship.shipFlags |= TC_SHIPFLAG_HAS_TARGET;
    AiutilChooseTargets();
    EXPECT_EQ(S(kShipA)->target, kShipE) << "D has B on it already";
    EXPECT_NE(S(kShipA)->flags & TC_SHIP_TARGET_IS_ENTITY, 0);
    EXPECT_NE(E(kShipA)->ship.shipFlags & TC_SHIPFLAG_HAS_TARGET, 0u);
    EXPECT_EQ(S(kShipB)->target, kShipD) << "a chosen target is kept";
}

TEST_F(TargetTest, EqualAttackersGoToTheFirstShipOfTheRing)
{
    AimAtGroup(kShipA, kGroupDE);
    // The group is passed in directly, and the result is stored in the ship as an entity target.
    // With no attackers on either ship the count is a tie, and D comes first.
    ASSERT_EQ(AiutilTargetInGroup(E(kShipA), &GTcGroup[kGroupDE]), 1);
    EXPECT_EQ(S(kShipA)->target, kShipD);
    // A hidden ship of the group is passed over.
    E(kShipD)->flags |= TC_FLAG_CLOAKED_THIS_TURN;
    ASSERT_EQ(AiutilTargetInGroup(E(kShipA), &GTcGroup[kGroupDE]), 1);
    EXPECT_EQ(S(kShipA)->target, kShipE);
}

TEST_F(TargetTest, AGroupOfOnlyCloakedShipsLosesTheTarget)
{
    E(kShipD)->pfs.cloaked = 1;
    E(kShipE)->pfs.cloaked = 1;
    // A return of 0 means that no visible ship was found in the group. Here pfs.cloaked hides the
    // ships, whereas the test above uses the cloaked-this-turn flag; either one is enough.
    EXPECT_EQ(AiutilTargetInGroup(E(kShipA), &GTcGroup[kGroupDE]), 0);
    AimAtGroup(kShipA, kGroupDE);
    AiutilChooseTargets();
    EXPECT_EQ(S(kShipA)->target, kMonster) << "the first hostile candidate instead";
    EXPECT_NE(S(kShipA)->flags & TC_SHIP_TARGET_IS_ENTITY, 0);
}

TEST_F(TargetTest, AMonsterGroupTargetIsItsLeader)
{
    EXPECT_EQ(AiutilTargetInGroup(E(kShipD), &GTcGroup[kGroupMonster]), 1);
    EXPECT_EQ(S(kShipD)->target, kMonster);
    EXPECT_NE(S(kShipD)->flags & TC_SHIP_TARGET_IS_ENTITY, 0);
}

TEST_F(TargetTest, ChoosingTargetsForStarbasesAndMonsters)
{
    // A starbase has no separate flag for a chosen target: an index in base.target is kept, and
    // -1, set further down, asks for a new choice.
    E(kStarbase)->base.target = kShipE;
    AiutilChooseTargets();
    EXPECT_EQ(E(kStarbase)->base.target, kShipE) << "a starbase with a target keeps it";
    // The monster's choice is stored twice, in monster.targetSlot and in the ship data's target
    // with the entity flag. Both must agree.
    EXPECT_EQ(E(kMonster)->monster.targetSlot, kStarbase);
    EXPECT_EQ(S(kMonster)->target, kStarbase);
    EXPECT_NE(S(kMonster)->flags & TC_SHIP_TARGET_IS_ENTITY, 0);
    EXPECT_EQ(S(kShipD)->target, kMonster);
    EXPECT_EQ(S(kShipC)->target, kMonster) << "a cloaked ship still chooses";
    E(kStarbase)->base.target = -1;
    E(kMonster)->flags = 0;
    AiutilChooseTargets();
    EXPECT_EQ(E(kStarbase)->base.target, kShipD);
}

TEST_F(TargetTest, ALeaderLostByAReplayedEventIsReplacedAndItsAttackersRetarget)
{
    // The test depends on B leading at the start; if A led, losing B would cause no election.
    ASSERT_EQ(GTcGroup[kGroupAB].leader, kShipB);
    AimAtEntity(kShipD, kShipB);
    AimAtEntity(kShipE, kShipB);
    E(kStarbase)->base.target = kShipD;
    GTcTurnStart = 0.0;
    GTcTurnEnd = GTcTurnLength;
    GTcViewTime = -1.0;
    GTcCombatTurn = 1;
    TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);
    TCBeamFired_t beam;
    // Zeroing the record first leaves the fields not set below at zero instead of at stack
    // garbage.
    std::memset(&beam, 0, sizeof(beam));
    beam.firer = kShipD;
    beam.target = kShipB;
    beam.hits = 2;
    beam.damage = 400;
    beam.flags = TC_BEAM_DESTROYED | TC_BEAM_SHIELDS_DOWN;
    beam.outcome.finalState.position = {3.0, 4.0, 5.0};
    TcEventArgs_t args = {0, 0, 0, &beam};
    // The event time lies between the two play calls below: the beam has no effect at 0.5 and has
    // been applied by 2.0.
    TcEventRecordAt(65536, TC_EVENT_BEAM_FIRED, &args);

    ASSERT_EQ(TcEventListPlayTo(0.5, nullptr, nullptr), 1);
    EXPECT_EQ(E(kShipB)->flags, TC_FLAG_ACTIVE) << "not yet at half a second";
    ASSERT_EQ(TcEventListPlayTo(2.0, nullptr, nullptr), 1);
    // The comparison is with the whole flag word, so it also proves that the active flag was
    // cleared. The election relies on that to pass over B.
    EXPECT_EQ(E(kShipB)->flags, TC_FLAG_DESTROYED);
    EXPECT_EQ(E(kShipB)->destroyedBy, kShipD);
    EXPECT_EQ(E(kShipB)->destroyedTurn, 1);
    // The position comes from the final state carried in the beam's outcome, whose y is 4.0.
    EXPECT_EQ(Value(E(kShipB)->pfs.position.y), 4.0);
    EXPECT_EQ(E(kShipB)->ship.hull.hitPoints, 0);
    EXPECT_EQ(GTcGroup[kGroupAB].leader, kShipA) << "re-elected";
    // Its attackers go to the least attacked ship of its group, A.
    EXPECT_EQ(S(kShipD)->target, kShipA);
    // D and E both end on A although that gives A two attackers, because A is the only active ship
    // left in the group.
    EXPECT_EQ(S(kShipE)->target, kShipA);
    EXPECT_NE(E(kShipD)->ship.shipFlags & TC_SHIPFLAG_HAS_TARGET, 0u);
    EXPECT_EQ(E(kStarbase)->base.target, kShipD) << "not aiming at the lost ship";
}

TEST_F(TargetTest, AttackersOfALostMonsterFindAnotherOrKeepIt)
{
    AimAtEntity(kShipD, kMonster);
    E(kStarbase)->base.target = kMonster;
    // The loss is written straight into the flags here, so no event calls the retargeting and the
    // test does it by hand. The flags must change first, or the monster would still be a
    // candidate.
    E(kMonster)->flags = TC_FLAG_DESTROYED;
    AiutilRetarget(kMonster);
    EXPECT_EQ(S(kShipD)->target, kStarbase) << "the first hostile candidate";
    EXPECT_EQ(E(kStarbase)->base.target, kShipD);
    // With nothing hostile left the lost monster stays the target.
    AimAtEntity(kShipD, kMonster);
    E(kStarbase)->flags = 0;
    E(kShipA)->flags = 0;
    E(kShipB)->flags = 0;
    E(kShipC)->flags = 0;
    // D and E are the only active units left, both on one side. The search finds nothing, and the
    // old index stays in place instead of becoming -1.
    AiutilRetarget(kMonster);
    EXPECT_EQ(S(kShipD)->target, kMonster);
}

TEST_F(TargetTest, CloakingRetargetsThoseAimingAtTheShip)
{
    AimAtEntity(kShipD, kShipA);
    GTcTurnStart = 0.0;
    GTcTurnEnd = GTcTurnLength;
    GTcViewTime = -1.0;
    TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);
    TcEventArgs_t args = {kShipA, 1, 0, nullptr};
    TcEventRecordAt(100, TC_EVENT_CLOAK, &args);
    ASSERT_EQ(TcEventListPlayTo(1.0, nullptr, nullptr), 1);
    EXPECT_EQ(E(kShipA)->pfs.cloaked, 1);
    // The lost target's group is searched before the general list. The list would have given the
    // monster, its first hostile entry.
    EXPECT_EQ(S(kShipD)->target, kShipB) << "the visible ship of A's group";
}

TEST_F(TargetTest, LeaderElection)
{
    struct Case {
        const char *what;
        int32_t levelA, levelB;
        int32_t valueA, valueB;
        uint16_t flagsA, flagsB;
        int32_t leader;
    };
    // Each row sets level, class value and flags for both ships, so nothing carries over from the
    // row before. B replaces A only with a higher level and a class value that is not lower: level
    // 3 against 1 wins at 300 to 300, but not at 200 to 300.
    const Case cases[] = {
        {"the higher crew level", 1, 3, 300, 300, TC_FLAG_ACTIVE, TC_FLAG_ACTIVE, kShipB},
        {"equal levels: the first", 2, 2, 300, 300, TC_FLAG_ACTIVE, TC_FLAG_ACTIVE, kShipA},
        {"a lower class value does not lead", 1, 3, 300, 200, TC_FLAG_ACTIVE, TC_FLAG_ACTIVE, kShipA},
        {"a higher class value with a higher level", 1, 3, 300, 400, TC_FLAG_ACTIVE, TC_FLAG_ACTIVE, kShipB},
        {"an inactive ship is passed over", 1, 3, 300, 300, TC_FLAG_ACTIVE, TC_FLAG_DESTROYED, kShipA},
        {"nobody active", 1, 3, 300, 300, TC_FLAG_ESCAPED, 0, -1},
    };
    for (const Case &c : cases) {
        S(kShipA)->experienceLevel = c.levelA;
        S(kShipB)->experienceLevel = c.levelB;
        E(kShipA)->ship.hull.classValue = c.valueA;
        E(kShipB)->ship.hull.classValue = c.valueB;
        E(kShipA)->flags = c.flagsA;
        E(kShipB)->flags = c.flagsB;
        // The election both returns the leader and stores it in the group, with -1 for no active
        // member, so both are checked.
        EXPECT_EQ(AiutilElectLeader(&GTcGroup[kGroupAB]), c.leader) << c.what;
        EXPECT_EQ(GTcGroup[kGroupAB].leader, c.leader) << c.what;
    }
    EXPECT_EQ(AiutilElectLeader(&GTcGroup[kGroupMonster]), kMonster);
    E(kMonster)->flags = 0;
    EXPECT_EQ(AiutilElectLeader(&GTcGroup[kGroupMonster]), -1);
}

TEST_F(TargetTest, ALostShipThatDidNotLeadKeepsTheLeader)
{
    E(kShipA)->flags = TC_FLAG_DESTROYED;
    // The flags must be cleared of active before this call, because the election judges ships by
    // them. Losing A changes nothing as B leads; losing B then leaves nobody, and the leader
    // becomes -1.
    AiutilEntityLost(kShipA);
    EXPECT_EQ(GTcGroup[kGroupAB].leader, kShipB);
    E(kShipB)->flags = TC_FLAG_DESTROYED;
    AiutilEntityLost(kShipB);
    EXPECT_EQ(GTcGroup[kGroupAB].leader, -1);
}

// ---------------------------------------------------------------------------
// The guardians of race 42

class Race42Test : public TargetTest {
protected:
    SolarSystem_t home;

    void SetUp() override
    {
        // The base set-up must run first, since the monster's entity has to exist before its owner
        // can be changed.
        TargetTest::SetUp();
        // The monster becomes a guardian of race 42, whose home is system 0.
        S(kMonster)->owner = MONSTER_RACE_GUARDIANS;
        std::memset(&home, 0, sizeof(home));
        // Zero is a valid empire index, so the zeroed owner would mean empire 0. RACE_NONE has to
        // be written explicitly to make the home unowned.
        home.owner = RACE_NONE;
        GGalaxy.systems = &home;
        GGalaxy.systemCount = 1;
        std::memset(&GMonsterRace42, 0, sizeof(GMonsterRace42));
        GMonsterRace42.homeSystem = 0;
        std::memset(GEmpires, 0, sizeof(GEmpires));
        RaceSetClear(&GCurrentGame.deadRaces);
    }

    void TearDown() override
    {
        // The galaxy points at a member of this fixture, which is destroyed after the test. The
        // pointer and count must be reset so that no later code follows them into freed memory.
        GGalaxy.systems = nullptr;
        GGalaxy.systemCount = 0;
        std::memset(GEmpires, 0, sizeof(GEmpires));
        TargetTest::TearDown();
    }
};

TEST_F(Race42Test, HostilityFollowsTheRecord)
{
    struct Case {
        const char *what;
        int32_t dead;              // the race-42 record absent
        int32_t homeOwner;         // RACE_NONE or an empire
        int32_t relationTo0;       // the owner's relation toward race 0
        int32_t treatyTo1;         // race 42's treaty state toward race 1
        int32_t hostileTo0, hostileTo1;
    };
    // An owned home makes the owner's relation decide, and an unowned one the guardians' own
    // treaty state. The third row sets a war that is ignored for lack of an owner; the fourth sets
    // a hostile treaty that is ignored because empire 2 owns the home.
    const Case cases[] = {
        {"no record: hostile to everyone", 1, RACE_NONE, 0, 0, 1, 1},
        {"unowned home, treaty state 4 toward race 1", 0, RACE_NONE, 0, MONSTER_RACE42_HOSTILE, 0, 1},
        {"unowned home, no hostile treaty", 0, RACE_NONE, EMPIRE_RELATION_WAR, 3, 0, 0},
        {"home owned by empire 2, at war with race 0", 0, 2, EMPIRE_RELATION_WAR, MONSTER_RACE42_HOSTILE, 1, 0},
        {"home owned by empire 2, at peace", 0, 2, EMPIRE_RELATION_PEACE, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RaceSetClear(&GCurrentGame.deadRaces);
        if (c.dead)
            RaceSetAdd(&GCurrentGame.deadRaces, MONSTER_RACE_GUARDIANS);
        home.owner = (uint8_t)c.homeOwner;
        std::memset(GEmpires, 0, sizeof(GEmpires));
        GEmpires[2].relation[0] = c.relationTo0;
        GMonsterRace42.treatyState[1] = c.treatyTo1;
        EXPECT_EQ(MonsterRace42Present(), !c.dead);
        EXPECT_EQ(AiutilIsHostile(E(kShipA), E(kMonster)), c.hostileTo0);
        EXPECT_EQ(AiutilIsHostile(E(kShipD), E(kMonster)), c.hostileTo1);
        // The ship's choice must follow the same answer. When the guardian is not hostile, A
        // passes over it and its own starbase and takes D.
        std::vector<int32_t> list = Candidates(1);
        EXPECT_EQ(AiutilShipTarget(E(kShipA), list.data(), (int32_t)list.size()),
                  c.hostileTo0 ? kMonster : kShipD);
    }
}

// The engine asks the model through the table the model installs; without
// one it knows no guardians' record, so the guardians fight everyone, as
// the model's answer is without the record.
TEST_F(Race42Test, WithoutTheModelsTableTheGuardiansFightEveryone)
{
    GMonsterRace42.treatyState[1] = 0;   // the model: hostile to neither race
    ASSERT_EQ(AiutilIsHostile(E(kShipA), E(kMonster)), 0);
    ASSERT_EQ(AiutilIsHostile(E(kShipD), E(kMonster)), 0);
    TcModelSetHooks(nullptr);
    EXPECT_EQ(TcModelGuardiansPresent(), 0);
    EXPECT_EQ(AiutilIsHostile(E(kShipA), E(kMonster)), 1);
    EXPECT_EQ(AiutilIsHostile(E(kShipD), E(kMonster)), 1);
    std::vector<int32_t> list = Candidates(1);
    EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), (int32_t)list.size()), kStarbase)
        << "the first that is not a monster";
    // Nor does it know the game record, the empires or the races.
    GEmpires[0].relation[1] = EMPIRE_RELATION_ALLIANCE;
    EXPECT_EQ(TcModelPlayerLetter(), EMPIRE_LETTERS[0]);
    EXPECT_EQ(TcModelGameTurn(), 0);
    EXPECT_EQ(TcModelEmpiresAllied(0, 1), 0);
    EXPECT_EQ(TcModelRaceName(MONSTER_RACE_THRENNEL), nullptr);
    // Installing the table again brings back the model's answers without any change to the
    // records, so the earlier results came from the missing table alone.
    BattleAIInstallHooks();
    EXPECT_EQ(AiutilIsHostile(E(kShipA), E(kMonster)), 0);
    EXPECT_EQ(TcModelGameTurn(), GCurrentGame.turn);
    EXPECT_EQ(TcModelEmpiresAllied(0, 1), 1);
    // The alliance is read in one direction, from the first empire's relation toward the second.
    // Only empire 0's entry was set, so the reverse question gives 0.
    EXPECT_EQ(TcModelEmpiresAllied(1, 0), 0);
}

TEST_F(Race42Test, WithoutItsRecordTheGuardianTakesTheFirstNonMonster)
{
    RaceSetAdd(&GCurrentGame.deadRaces, MONSTER_RACE_GUARDIANS);
    std::vector<int32_t> list = Candidates(1);
    RandomSeedCombat(77, 1);
    // The combat seed is saved because an unchanged seed proves that the choice used no random
    // number, which a matching target alone would not show.
    int32_t seed = RandomGetCombatSeed();
    EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), (int32_t)list.size()), kStarbase);
    EXPECT_EQ(RandomGetCombatSeed(), seed) << "no draw";
}

TEST_F(Race42Test, TheGuardianDrawsFromItsAttackersAndTheRacesItFights)
{
    // Race 1 (D, E) is fought; D aims at the guardian, and so does the
    // starbase of race 0, which is not fought.
    GMonsterRace42.treatyState[1] = MONSTER_RACE42_HOSTILE;
    AimAtEntity(kShipD, kMonster);
    E(kStarbase)->base.target = kMonster;
    std::vector<int32_t> list = Candidates(1);
    // D is both fought and aiming but stands in the pool once. A and B are missing because race 0
    // is not fought and neither aims at the guardian.
    const std::vector<int32_t> pool = {kStarbase, kShipD, kShipE};   // in list order
    for (int32_t seedValue : {1, 5, 1234, 99999}) {
        RandomSeedCombat(seedValue, 1);
        uint32_t draw = (uint32_t)RandomCombatInt("target_test", 0) & 0x7FFFFFFFu;
        // The 31-bit draw is scaled to the pool: a draw of 0x40000000, half the range, gives 3 *
        // 2^30 >> 31 = 1, which is D. The 64-bit product cannot overflow, and the index stays
        // below the pool's size.
        int32_t expected = pool[(size_t)(((uint64_t)draw * pool.size()) >> 31)];
        // Computing the expected value used up a draw, so the seed is set again to give the
        // guardian the same one.
        RandomSeedCombat(seedValue, 1);
        EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), (int32_t)list.size()), expected) << seedValue;
    }
    // A starbase that holds fire does not count as aiming at it.
    E(kStarbase)->base.baseFlags |= TC_BASE_HOLD_FIRE;
    // Each reason for being in the pool is now taken away: the starbase holds fire, D aims
    // elsewhere and race 1 is no longer fought.
    AimAtEntity(kShipD, kShipA);
    GMonsterRace42.treatyState[1] = 0;
    RandomSeedCombat(3, 1);
    EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), (int32_t)list.size()), -1) << "an empty pool";
    // A group target of the guardian's group counts as aiming at it.
    AimAtGroup(kShipE, kGroupMonster);
    RandomSeedCombat(3, 1);
    // E is the only entry, so the result is the same whatever number is drawn.
    EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), (int32_t)list.size()), kShipE);
}

TEST_F(Race42Test, AMinorRaceShipIsNotDrawn)
{
    S(kShipD)->owner = 12;
    S(kShipE)->owner = 12;
    // The hostile treaty is set for owner 12 itself, so the empty result comes from the owner
    // being a minor race and not from a peaceful state. Nobody aims at the guardian here either,
    // which would be another way into the pool.
    GMonsterRace42.treatyState[12] = MONSTER_RACE42_HOSTILE;
    std::vector<int32_t> list = Candidates(1);
    RandomSeedCombat(9, 1);
    EXPECT_EQ(AiutilMonsterTarget(E(kMonster), list.data(), (int32_t)list.size()), -1);
}
