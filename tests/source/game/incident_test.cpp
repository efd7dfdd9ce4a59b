// Random events: when they start, each system, empire and galaxy event by
// its cases, the cap of six events per empire and turn, the pending stops
// with their timers across a save and load, the monsters they send, the
// report chain, and the draw state kept in the generator block's tail.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "lib/containers/gdllist.h"
#include "source/archive/seedtail.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/morale.h"
#include "source/game/gamestat.h"
#include "source/game/incident.h"
#include "source/game/incidenttest.h"
#include "source/game/view.h"
#include "source/game/monster.h"
#include "source/game/planval.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/turn/turntimer.h"
#include "source/lexicon/lexicon.h"
#include "source/system/tmr.h"
#include "source/universe/planets.h"
#include "source/universe/sysquery.h"
#include "tests/source/game/military/fleetworld.h"
#include "tests/support/fieldtabtest.h"

namespace {

// Ids of the three structures that Structures() puts into the test tables. Whether kPlant stands
// in a system decides what the grid event R = 13 does, so tests that need an undamaged count build
// just farms and mines.
constexpr uint16_t kPlant = 10;   // an energy structure
constexpr uint16_t kFarm = 11;
constexpr uint16_t kMine = 12;

// One dialog as the view hook received it. Title and picture are held as strings of their own, so
// a test can read them after the caller's buffers have changed or gone.
struct Shown {
    std::string picture;
    std::string title;
};
// Filled by RecordDialog in call order and emptied in SetUp, which is why tests can check absolute
// sizes. It is global because the view hooks are plain function pointers with no user data.
std::vector<Shown> gShown;

// Not reset by SetUp, so a test that checks absolute values must zero it first.
int gAnnounced;
void Announce(void) { gAnnounced++; }

// Stands in for the real dialog: it returns at once instead of waiting for a player, so the report
// chain moves on when the test calls IncidentReportNext. A null picture or title is kept as an
// empty string.
void RecordDialog(const Result_t *result, const char *picture, const char *title, const char *text)
{
    (void)result;
    (void)text;
    gShown.push_back({picture != nullptr ? picture : "", title != nullptr ? title : ""});
}

// Every test starts at turn 50 with difficulty 3, whose events begin at turn 30, so events are
// already running. Tests then force one outcome in one of three ways: by calling the Apply
// functions with a fixed event number, by setting the divisor to 1, or by seeding the generator
// for a wanted draw. Results are read back from the result store through Flagged and Payload.
class IncidentWorld : public FleetWorld {
protected:
    // Class 1 with role 0 is the ordinary warship of the fleet tests; the others share role 8 and
    // have to exist before a monster can be sent. The 400 hull points belong with the 80 that
    // AFleetIsBattered expects to be left.
    std::vector<FleetClass> Classes() const override
    {
        std::vector<FleetClass> classes;
        for (int16_t id : {1, 115, 116, 117, 118, 119, 120, 121, 122, 124}) {
            FleetClass c;
            c.id = id;
            c.role = id == 1 ? 0 : 8;
            c.hull = 400;
            c.buildCost = 1000;
            classes.push_back(c);
        }
        return classes;
    }

    std::vector<EconFixtureStructure> Structures() const override
    {
        return {EconStructure(kPlant, SB_ENERGY_INCREMENTAL, 5), EconStructure(kFarm, SB_FOOD_INCREMENTAL, 5),
                EconStructure(kMine, SB_INDUSTRY_INCREMENTAL, 5)};
    }

    // The base world comes first because everything after it writes into that world. The timer
    // queue is made before IncidentInit, and TearDown takes the parts down in the reverse order.
    void SetUp() override
    {
        FleetWorld::SetUp();
        TurnTimerCreateQueue();
        GCurrentGame.difficulty = 3;
        GCurrentGame.turn = 50;
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.humanMask = 1;
        IncidentInit();
        MonsterIndexCreate();
        IncidentTestSetDivisor(0);
        // Empire 0's home, which stands whatever befalls its other systems.
        Give(0, 0, 100)->status = SOLAR_STATUS_HOME;
        // A fixed seed makes the draws the same on each run. Tests that loop over seeds or search
        // for a draw replace it.
        RandomSeedGame(4242, 1);
        gShown.clear();
    }

    // The view services are unset first, because tests register a ViewServices_t from their own
    // stack and that object has gone by now. The divisor goes back to 0 so that a test with
    // divisor 1 does not leak into the next.
    void TearDown() override
    {
        ViewSetServices(nullptr);
        IncidentTestSetDivisor(0);
        IncidentFree();
        MonsterIndexFree();
        TurnTimerDestroyQueue();
        FleetWorld::TearDown();
    }

    // Empire 0's system with the population and one planet of the climate
    // (size class 0, no terraforming needed), not its home.
    static SolarSystem_t *Colony(int16_t id, uint32_t population, uint8_t climate = 0)
    {
        // Room runs before planets[0] is touched, and the climate is written last so that it holds
        // whatever Room sets up. Neither flags nor incidentFlags are cleared here, so a loop that
        // reuses a system has to reset them itself.
        SolarSystem_t *system = Give(0, id, population);
        system->status = SOLAR_STATUS_COLONY;
        Room(id);
        GalaxyGetSystem(id)->planets[0].climate = climate;
        return system;
    }

    // The stored economy results with these flags, in id order.
    static std::vector<const Result_t *> Flagged(uint32_t flags)
    {
        // The flags are compared for equality, not as a mask: a result carrying a further bit is
        // not returned. The pointers refer to stored results, so tests ask again after each
        // ResultsClear.
        std::vector<const Result_t *> out;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            if (r->flags == flags)
                out.push_back(r);
        return out;
    }

    // The cast holds for economy results, the one class that Flagged collects.
    static const EconResult_t *Payload(const Result_t *r) { return (const EconResult_t *)r->data; }

    // Seeds the game generator so that its next draw modulo m is want.
    static void SeedNextDraw(int32_t m, int32_t want)
    {
        // Tries seeds 1 to 99999 until one fits. With m = 10 and want = 1, a first draw of 21 is
        // accepted and one of 20 is not. FAIL ends just this helper, so the calling test would
        // still run on after a failed search.
        for (int32_t seed = 1; seed < 100000; seed++) {
            RandomSeedGame(seed, 1);
            SeedInfo_t state;
            // The draw is a peek: the state is saved before it and put back afterwards, so the
            // generator is left standing in front of the wanted value. Without the restore the
            // code under test would get the following draw.
            RandomCopyState(&state);
            const int32_t draw = RANDOM_INT();
            RandomRestoreState(&state);
            if (draw % m == want)
                return;
        }
        FAIL() << "no seed gives " << want << " mod " << m;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// When events start

TEST_F(IncidentWorld, GalaxyEventsStartAtTheTurnOfTheDifficulty)
{
    // Pairs of difficulty and first event turn. Difficulties 0 and 7 lie outside 1 to 5 and get
    // turn 30, the same as difficulty 3.
    const int32_t cases[][2] = {{1, 45}, {2, 35}, {3, 30}, {4, 20}, {5, 10}, {0, 30}, {7, 30}};
    for (const auto &c : cases) {
        GCurrentGame.difficulty = (int16_t)c[0];
        EXPECT_EQ(IncidentStartTurn(), c[1]) << c[0];
        // The monster countdown only runs from that turn on.
        IncidentSetMonsterCountdown(60);
        // The turn just before the start and the start turn itself pin the comparison down: with
        // difficulty 1 the countdown stays at 60 on turn 44 and drops to 59 on turn 45. Starting
        // from 60 keeps it far from zero, so no monster is due.
        GCurrentGame.turn = c[1] - 1;
        IncidentProcessTurn();
        EXPECT_EQ(IncidentGetMonsterCountdown(), 60) << c[0];
        GCurrentGame.turn = c[1];
        IncidentProcessTurn();
        EXPECT_EQ(IncidentGetMonsterCountdown(), 59) << c[0];
    }
}

TEST_F(IncidentWorld, BeforeTheStartOnlyUnrestCanRaiseARebellion)
{
    // Difficulty 5, turn 9: every draw would be an event (divisor 1), yet
    // none is drawn.
    GCurrentGame.difficulty = 5;
    GCurrentGame.turn = 9;
    IncidentTestSetDivisor(1);
    // The colony has no unrest set, so the rebellion check has nothing to act on and both turns
    // differ in the turn number alone. 0x200000 is the mark that event R = 0 leaves.
    SolarSystem_t *system = Colony(1, 100);
    IncidentProcessTurn();
    EXPECT_EQ(system->incidentFlags, 0);
    GCurrentGame.turn = 10;
    IncidentProcessTurn();
    EXPECT_EQ(system->incidentFlags, 0x200000);
}

TEST_F(IncidentWorld, TheSeventhEventOfAnEmpireIsNeverDrawn)
{
    // Divisor 1: every draw is R = 0, an event that only marks the system.
    IncidentTestSetDivisor(1);
    for (int16_t id = 1; id < kSystems; id++)
        Colony(id, 100);
    // The home, three colonies of the row and five more made beside them.
    ASSERT_EQ(GalaxySetSystemCount(9), 1);
    // The extra ids lie past the fixture's own systems, so each is initialised and given a
    // structure table before Colony uses it. The system count has to be raised first for these ids
    // to be valid.
    for (int16_t id = kSystems; id < 9; id++) {
        SolarInit(id);
        SolarCreateStructureTable(id);
        Colony(id, 100);
    }
    IncidentProcessTurn();
    int32_t marked = 0;
    for (int16_t id = 0; id < 9; id++) {
        const int32_t flags = GalaxyGetSystem(id)->incidentFlags;
        // Systems are handled in id order, so ids 0 to 5 use up the six events and 6, 7 and 8 stay
        // unmarked. The home counts as one of the six, since this mark does not spare it.
        EXPECT_EQ(flags, id < INCIDENT_EMPIRE_EVENT_LIMIT ? 0x200000 : 0) << id;
        marked += flags != 0;
    }
    EXPECT_EQ(marked, INCIDENT_EMPIRE_EVENT_LIMIT);
}

// ---------------------------------------------------------------------------
// System events

TEST_F(IncidentWorld, ARebellionAtLevelMinusFourNeedsASecondSystem)
{
    GCurrentGame.turn = 1;   // before the events: only this check runs
    // Empire 1 owns only the unruly system; empire 0 owns it and its home.
    for (int32_t empire : {1, 0}) {
        // Empire 1 goes first and has no other system, so nothing may happen. Empire 0 then takes
        // over the same system and has its home besides, which meets the condition.
        SolarSystem_t *system = Give(empire, 1, 100);
        system->status = SOLAR_STATUS_COLONY;
        system->output[1].moraleLevel = -4;
        system->output[1].morale = 5;   // M = 10
        system->incidentFlags = 0;
        ResultsClear();
        // Seeding comes last before the turn is processed, because a draw in between would use up
        // the wanted value. Remainder 1 of the modulus 10 is the draw on which the rebellion
        // breaks out.
        SeedNextDraw(10, 1);
        IncidentProcessTurn();
        const int32_t rebels = empire == 0;
        EXPECT_EQ(Flagged(INCIDENT_REBELLION).size(), (size_t)rebels) << empire;
        EXPECT_EQ((system->incidentFlags & (int32_t)INCIDENT_REBELLION) != 0, rebels == 1) << empire;
        EXPECT_EQ(system->owner == empire, rebels == 0) << empire;
        // A system that did not rebel is still owned, so it is handed back before the next pass
        // gives it away again. After a rebellion the owner has already changed and there is
        // nothing to remove.
        if (system->owner == empire)
            EmpireRemoveSystem(empire, 1);
    }
}

TEST_F(IncidentWorld, RebellionByTheDrawWantsUnrestAndNoHome)
{
    struct Case {
        uint8_t status;
        int16_t level;
        int32_t rebels;
    };
    // A colony rebels at -2 and below but not at -1, and a home does not rebel even at -4. Here no
    // second draw is needed, unlike the check at level -4 that runs every turn.
    const Case cases[] = {{SOLAR_STATUS_COLONY, -2, 1}, {SOLAR_STATUS_COLONY, -3, 1}, {SOLAR_STATUS_COLONY, -1, 0},
                          {SOLAR_STATUS_HOME, -4, 0}};
    for (const Case &c : cases) {
        SolarSystem_t *system = Colony(1, 100);
        system->status = c.status;
        system->output[1].moraleLevel = c.level;
        system->incidentFlags = 0;
        ResultsClear();
        // The call returns 1 in all four cases: the event uses up one of the empire's places for
        // the turn whether or not a rebellion follows.
        EXPECT_EQ(IncidentApplySystemEvent(1, 0, 1), 1);
        EXPECT_EQ(Flagged(INCIDENT_REBELLION).size(), (size_t)c.rebels) << (int)c.status << " " << c.level;
        if (system->owner == 0)
            EmpireRemoveSystem(0, 1);
    }
}

TEST_F(IncidentWorld, APlagueTakesTheFirstHabitablePlanet)
{
    SolarSystem_t *system = Colony(1, 200, 2);
    ASSERT_EQ(IncidentApplySystemEvent(1, 0, 2), 1);
    const Planet_t *planet = &GalaxyGetSystem(1)->planets[0];
    EXPECT_EQ(planet->climate, 1);
    // The loss is a tenth, rounded down, of a maximum population worked out from the planet's size
    // and bonuses, not a tenth of the 200 people living there.
    const int32_t loss = PlanetSpaceMaxPopulation(1, planet->sizeClass, planet->bonusA, planet->bonusB) / 10;
    EXPECT_EQ(system->population, 200u - (uint32_t)loss);
    EXPECT_EQ(system->incidentFlags, (int32_t)INCIDENT_PLAGUE);
    const std::vector<const Result_t *> plague = Flagged(INCIDENT_PLAGUE);
    ASSERT_EQ(plague.size(), 1u);
    EXPECT_EQ(Payload(plague[0])->value, 0);          // the planet's index
    EXPECT_EQ(Payload(plague[0])->value2, loss);
    // The mask has one bit per empire, so 1 means that empire 0 alone sees the report. For empire
    // 1 the same rule gives 2.
    EXPECT_EQ(plague[0]->visibleMask, 1);
}

TEST_F(IncidentWorld, APlagueWithoutAHabitablePlanetDoesNothing)
{
    SolarSystem_t *system = Colony(1, 200, 2);
    // A terraforming cost above zero is what makes the planet unfit as a target. With no other
    // planet in the system the event returns 0, so it does not count towards the limit, unlike a
    // rebellion that finds no unrest.
    GalaxyGetSystem(1)->planets[0].terraformCost = 50;   // not habitable yet
    EXPECT_EQ(IncidentApplySystemEvent(1, 0, 2), 0);
    EXPECT_EQ(system->population, 200u);
    EXPECT_EQ(system->incidentFlags, 0);
    EXPECT_EQ(GalaxyGetSystem(1)->planets[0].climate, 2);
    EXPECT_TRUE(Flagged(INCIDENT_PLAGUE).empty());
}

TEST_F(IncidentWorld, AStarDestroysItsSystemOnlyAtTheHardestLevels)
{
    struct Case {
        int16_t difficulty;
        uint8_t star;
        int32_t destroyed;
    };
    // Both conditions must hold: star type 4 and difficulty 4 or 5. Difficulty 3 with the right
    // star and difficulty 5 with star type 3 each fail one of them, yet the event still returns 1.
    const Case cases[] = {{4, 4, 1}, {5, 4, 1}, {3, 4, 0}, {5, 3, 0}};
    for (const Case &c : cases) {
        GCurrentGame.difficulty = c.difficulty;
        Colony(2, 100);
        SolarSystem_t *system = Colony(1, 100);
        system->starType = c.star;
        ResultsClear();
        EXPECT_EQ(IncidentApplySystemEvent(1, 0, 3), 1);
        EXPECT_EQ(Flagged(INCIDENT_NOVA).size(), (size_t)c.destroyed) << c.difficulty << " " << (int)c.star;
        EXPECT_EQ(system->population == 0, c.destroyed == 1);
        // Whatever the event has left to empire 0 is handed back, so each case starts again from
        // the home alone.
        for (int16_t id : {1, 2})
            if (GalaxyGetSystem(id)->owner == 0)
                EmpireRemoveSystem(0, id);
    }
}

TEST_F(IncidentWorld, ADisasterRemovesStructuresAndATenthOfThePeople)
{
    // 255 is chosen to show the rounding: a tenth is 25.5, and 25 people are lost.
    SolarSystem_t *system = Colony(1, 255);
    Build(1, kFarm, 6);
    Build(1, kMine, 3);
    ASSERT_EQ(IncidentApplySystemEvent(1, 0, 5), 1);
    EXPECT_EQ(system->incidentFlags, 4);
    EXPECT_EQ(system->population, 255u - 25u);
    // How many structures fall depends on the draws, so the test asks just that fewer than the 9
    // built remain.
    const int32_t left = SolarGetStructureCount(1, kFarm) + SolarGetStructureCount(1, kMine);
    EXPECT_LT(left, 9);
    std::vector<const Result_t *> disaster = Flagged(4);
    ASSERT_EQ(disaster.size(), 1u);
    EXPECT_EQ(ResultsGetDetail(disaster[0]), 66u << RESULT_DETAIL_SHIFT);
    EXPECT_EQ(Payload(disaster[0])->value2, 25);
    // The payload holds the full count of each kind struck, not the number removed. The smaller
    // kind here has 3 mines, so 3 is the least value possible, even if a single mine was lost.
    EXPECT_GE(Payload(disaster[0])->value, 3);   // whole counts of the entries struck
}

TEST_F(IncidentWorld, ClimateShiftsForwardAndBack)
{
    struct Case {
        int32_t r;
        uint8_t from;
        int32_t to;   // -1: no shift, no event
    };
    // The two directions are not inverses of each other: climate 0 goes forward to 5 but back to
    // 1, while 1 and 2 do swap. Climate 3 moves in neither direction, and 6 is where the forward
    // path ends.
    const Case cases[] = {
        {6, 0, 5}, {6, 1, 2}, {6, 2, 4}, {6, 4, 6}, {6, 5, 4}, {6, 7, 1}, {6, 6, -1}, {6, 3, -1},
        {7, 1, 7}, {7, 0, 1}, {7, 2, 1}, {7, 6, 1}, {7, 3, -1},
    };
    for (const Case &c : cases) {
        SolarSystem_t *system = Colony(1, 100, c.from);
        // Both flag words are cleared because the system is reused: the check below compares the
        // whole word, and a bit from the case before would spoil it.
        system->flags = 0;
        system->incidentFlags = 0;
        ResultsClear();
        const uint32_t kind = c.r == 6 ? INCIDENT_CLIMATE : INCIDENT_CLIMATE_BACK;
        EXPECT_EQ(IncidentApplySystemEvent(1, 0, c.r), c.to >= 0 ? 1 : 0) << c.r << " " << (int)c.from;
        const Planet_t *planet = &GalaxyGetSystem(1)->planets[0];
        if (c.to < 0) {
            EXPECT_EQ(planet->climate, c.from);
            EXPECT_TRUE(Flagged(kind).empty());
            EXPECT_EQ(system->flags, 0u);
            continue;
        }
        EXPECT_EQ(planet->climate, c.to) << c.r << " " << (int)c.from;
        // The system keeps one bit for the climate reached, so a shift to 5 sets 0x20.
        EXPECT_EQ(system->flags, 1u << c.to);
        const std::vector<const Result_t *> shift = Flagged(kind);
        ASSERT_EQ(shift.size(), 1u);
        EXPECT_EQ(Payload(shift[0])->value, 0);
        EXPECT_EQ(Payload(shift[0])->value2, c.to);
    }
}

TEST_F(IncidentWorld, SicknessAndBoomsChangeThePeople)
{
    // Sickness: 10 to 45 per cent.
    for (int32_t seed = 1; seed <= 20; seed++) {
        // Twenty seeds sample different percentages. With 1000 people each step of 5 per cent is
        // 50 people, so the loss has to be a multiple of 50 between 100 and 450.
        RandomSeedGame(seed, 1);
        SolarSystem_t *system = Colony(1, 1000);
        ResultsClear();
        EXPECT_EQ(IncidentApplySystemEvent(1, 0, 10), 1);
        const std::vector<const Result_t *> sick = Flagged(INCIDENT_SICKNESS);
        ASSERT_EQ(sick.size(), 1u);
        const int32_t lost = Payload(sick[0])->value2;
        EXPECT_EQ(lost % 50, 0) << lost;
        EXPECT_GE(lost, 100);
        EXPECT_LE(lost, 450);
        EXPECT_EQ(system->population, 1000u - (uint32_t)lost);
    }
    // A boom: 5 to 25 per cent, cut to the maximum; nothing at the maximum.
    const uint32_t most = SolarGetMaxPopulation(1);
    ASSERT_GT(most, 20u);
    struct Case {
        uint32_t population;
        int32_t booms;
    };
    // At most - 1 the two checks below leave a gain of exactly 1, which proves the cut to the
    // maximum. At the maximum nothing is posted or marked, though the event still counts.
    const Case cases[] = {{most / 2, 1}, {most - 1, 1}, {most, 0}};
    for (const Case &c : cases) {
        SolarSystem_t *system = Colony(1, c.population);
        system->incidentFlags = 0;
        ResultsClear();
        EXPECT_EQ(IncidentApplySystemEvent(1, 0, 11), 1);
        const std::vector<const Result_t *> boom = Flagged(INCIDENT_BOOM);
        ASSERT_EQ(boom.size(), (size_t)c.booms) << c.population;
        if (c.booms == 0) {
            EXPECT_EQ(system->population, most);
            EXPECT_EQ(system->incidentFlags, 0);
            continue;
        }
        const int32_t gain = Payload(boom[0])->value2;
        EXPECT_GT(gain, 0);
        // The reported gain is the one after the cut, otherwise this sum would not match when the
        // system is nearly full.
        EXPECT_EQ(system->population, c.population + (uint32_t)gain);
        EXPECT_LE(system->population, most);
    }
}

TEST_F(IncidentWorld, MarksStructuresAndEnergyDamage)
{
    struct Case {
        int32_t r;
        int32_t flags;
        int32_t counts;
    };
    // R = 13 counts but leaves no mark here, because the system has no power plant yet. 14 and 799
    // stand for the numbers that are no event: they return 0 and change nothing.
    const Case cases[] = {{0, 0x200000, 1}, {8, 0x8000000, 1}, {9, 0x10000000, 1}, {12, 0x20, 1},
                          {13, 0, 1},       {14, 0, 0},         {799, 0, 0}};
    for (const Case &c : cases) {
        SolarSystem_t *system = Colony(1, 100);
        system->incidentFlags = 0;
        EXPECT_EQ(IncidentApplySystemEvent(1, 0, c.r), c.counts) << c.r;
        EXPECT_EQ(system->incidentFlags, c.flags) << c.r;
    }
    // With a power plant the grid is struck.
    SolarSystem_t *system = Colony(1, 100);
    system->incidentFlags = 0;
    Build(1, kPlant, 4);
    ResultsClear();
    EXPECT_EQ(IncidentApplySystemEvent(1, 0, 13), 1);
    EXPECT_EQ(system->incidentFlags, 0x80);
    const std::vector<const Result_t *> damage = Flagged(INCIDENT_ENERGY_DAMAGE);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(Payload(damage[0])->value2, 4 - SolarGetStructureCount(1, kPlant));
    // R = 4: one structure goes.
    system->incidentFlags = 0;
    // The count is taken after the grid was struck, since that event has already removed some
    // plants. Plants are the only structures built here, so the one that R = 4 takes must be a
    // plant.
    const int32_t before = SolarGetStructureCount(1, kPlant);
    EXPECT_EQ(IncidentApplySystemEvent(1, 0, 4), 1);
    EXPECT_EQ(system->incidentFlags, 2);
    EXPECT_EQ(SolarGetStructureCount(1, kPlant), before - 1);
}

// ---------------------------------------------------------------------------
// Empire events

TEST_F(IncidentWorld, WindfallsAndTheftsMoveThousands)
{
    struct Case {
        int32_t a;
        uint32_t kind;
        int32_t sign;
    };
    const Case cases[] = {{1, INCIDENT_WINDFALL, 1}, {2, INCIDENT_THEFT, -1}};
    for (const Case &c : cases) {
        // 10000 credits cover the largest theft of 3000, so the full amount can be taken. The
        // credits are set again for each case to keep both sums independent.
        GEmpires[1].tally[1].credits = 10000;
        GEmpires[1].incidentFlags = 0;
        ResultsClear();
        EXPECT_EQ(IncidentApplyEmpireEvent(1, c.a), 1);
        const std::vector<const Result_t *> posted = Flagged(c.kind);
        ASSERT_EQ(posted.size(), 1u);
        const int32_t amount = Payload(posted[0])->value2;
        EXPECT_TRUE(amount == 1000 || amount == 2000 || amount == 3000) << amount;
        EXPECT_EQ(GEmpires[1].tally[1].credits, 10000 + c.sign * amount);
        EXPECT_EQ(GEmpires[1].incidentFlags, (int32_t)c.kind);
        EXPECT_EQ(posted[0]->visibleMask, 2);
    }
}

TEST_F(IncidentWorld, EmpireMarksAndTheEventsThatDoNotCount)
{
    struct Case {
        int32_t a;
        int32_t flags;
        int32_t counts;
    };
    // Event 6 counts without leaving a mark, so a zero flag word alone does not mean that nothing
    // was drawn. The last four numbers are no event and do not use up a place.
    const Case cases[] = {{0, 0x1000, 1}, {4, 0x20000, 1}, {6, 0, 1},  {7, 0x80, 1},  {8, 0x100, 1},
                          {10, 0, 0},     {12, 0, 0},      {15, 0, 0}, {19, 0, 0}};
    for (const Case &c : cases) {
        GEmpires[2].incidentFlags = 0;
        EXPECT_EQ(IncidentApplyEmpireEvent(2, c.a), c.counts) << c.a;
        EXPECT_EQ(GEmpires[2].incidentFlags, c.flags) << c.a;
    }
}

TEST_F(IncidentWorld, AFleetIsBattered)
{
    const int32_t tf = NewTaskForce(0, At(2, 2), {1, 1});
    TaskForce_t *taskForce = ShipTaskForceGet(tf, 0);
    ShipGet(taskForce->ships[0])->flags |= SHIP_FLAG_CLOAKED;
    // A fifth of 3 rounds down to 0, so the expected 1 shows that the storm leaves a ship at least
    // one hull point. The other ship goes from 400 to 80.
    ShipGet(taskForce->ships[1])->hull = 3;
    ASSERT_EQ(IncidentApplyEmpireEvent(0, 5), 1);
    EXPECT_EQ(ShipGet(taskForce->ships[0])->hull, 80);
    EXPECT_EQ(ShipGet(taskForce->ships[0])->flags & SHIP_FLAG_CLOAKED, 0);
    EXPECT_EQ(ShipGet(taskForce->ships[1])->hull, 1);
    EXPECT_EQ(GEmpires[0].incidentFlags, 0x20);
    const std::vector<const Result_t *> damage = Flagged(INCIDENT_FLEET_DAMAGE);
    ASSERT_EQ(damage.size(), 1u);
    // This payload field holds the sector where the fleet stood, whereas for other events it is an
    // amount.
    EXPECT_EQ(Payload(damage[0])->value2, SectorIndex(2, 2));
}

TEST_F(IncidentWorld, ADiplomaticIncidentNeedsARaceMet)
{
    // With no race met there is nobody to offend: the event is used up and returns 1, but neither
    // a mark nor a report follows.
    EXPECT_EQ(IncidentApplyEmpireEvent(0, 3), 1);
    EXPECT_EQ(GEmpires[0].incidentFlags, 0);
    EXPECT_TRUE(Flagged(INCIDENT_DIPLOMATIC).empty());

    RaceSetAdd(&GEmpires[0].racesMet, 3);
    EXPECT_EQ(IncidentApplyEmpireEvent(0, 3), 1);
    EXPECT_EQ(GEmpires[0].incidentFlags, (int32_t)INCIDENT_DIPLOMATIC);
    const std::vector<const Result_t *> incident = Flagged(INCIDENT_DIPLOMATIC);
    ASSERT_EQ(incident.size(), 1u);
    EXPECT_EQ(Payload(incident[0])->value, 3);
    // Race 3 is an empire, so both sides see the report: bit 0 for empire 0 and bit 3 for the
    // race, together 9. Race 7 further down is a minor race with no bit of its own, and the mask
    // is then just 2.
    EXPECT_EQ(incident[0]->visibleMask, 1 | 8);
    EXPECT_EQ(ResultsGetDetail(incident[0]), 65u << RESULT_DETAIL_SHIFT);

    // A subjugated minor race is left alone.
    RaceSetClear(&GEmpires[1].racesMet);
    RaceSetAdd(&GEmpires[1].racesMet, 7);
    // Race 7 is the only race that empire 1 has met, so the draw cannot pick another one. Changing
    // its status alone then turns the same event from silent to reported.
    GAliens[7].diplomacyStatus = ALIEN_STATUS_SUBJUGATED;
    ResultsClear();
    EXPECT_EQ(IncidentApplyEmpireEvent(1, 3), 1);
    EXPECT_EQ(GEmpires[1].incidentFlags, 0);
    EXPECT_TRUE(Flagged(INCIDENT_DIPLOMATIC).empty());
    GAliens[7].diplomacyStatus = ALIEN_STATUS_INDEPENDENT;
    EXPECT_EQ(IncidentApplyEmpireEvent(1, 3), 1);
    ASSERT_EQ(Flagged(INCIDENT_DIPLOMATIC).size(), 1u);
    EXPECT_EQ(Flagged(INCIDENT_DIPLOMATIC)[0]->visibleMask, 2);
}

TEST_F(IncidentWorld, AResearchSetbackTakesPointsOrLeavesAFewBehind)
{
    // The empires' research records from the build's start records.
    UnzipCloseArchive();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    ResearchInit();
    UnzipCloseArchive();
    ASSERT_NE(ResearchGetRecord(1), nullptr);
    struct Case {
        int32_t a;
        uint32_t kind;
        uint32_t points;   // in every field before the setback
    };
    // The loss is drawn from 500 to 4999. 10000 points cover any loss and 499 cover none, so the
    // outcome does not depend on the draw. 50 is the highest amount left untouched; 100 and 499
    // are cut to 1.
    const Case cases[] = {{9, INCIDENT_ACCIDENT, 10000},  {11, INCIDENT_RECORDS_LOST, 10000},
                          {9, INCIDENT_ACCIDENT, 100},    {11, INCIDENT_RECORDS_LOST, 499},
                          {9, INCIDENT_ACCIDENT, 30},     {11, INCIDENT_RECORDS_LOST, 50}};
    for (const Case &c : cases) {
        ResearchRecord_t *record = ResearchGetRecord(1);
        // All six fields start equal because the event picks one of them by a draw. Whichever
        // differs afterwards is the field that was hit, and a second difference is an error.
        for (int32_t f = 0; f < 6; f++)
            record->fields[f].points = c.points;
        GEmpires[1].incidentFlags = 0;
        ResultsClear();
        EXPECT_EQ(IncidentApplyEmpireEvent(1, c.a), 1);
        const std::vector<const Result_t *> posted = Flagged(c.kind);
        int32_t changed = -1;
        for (int32_t f = 0; f < 6; f++)
            if (record->fields[f].points != c.points) {
                EXPECT_EQ(changed, -1) << "two fields changed";
                changed = f;
            }
        if (c.points >= 5000) {
            ASSERT_EQ(posted.size(), 1u) << c.a;
            const int32_t lost = Payload(posted[0])->value2;
            EXPECT_GE(lost, 500);
            EXPECT_LT(lost, 5000);
            // The report names the field it took the points from, and that has to be the one the
            // search found.
            EXPECT_EQ(Payload(posted[0])->value, changed);
            EXPECT_EQ(record->fields[changed].points, c.points - (uint32_t)lost);
            EXPECT_EQ(GEmpires[1].incidentFlags, (int32_t)c.kind);
            continue;
        }
        // Fewer points than the loss: none posted; above 50 only 1 is left.
        EXPECT_TRUE(posted.empty()) << c.points;
        EXPECT_EQ(GEmpires[1].incidentFlags, 0);
        if (c.points > 50) {
            ASSERT_GE(changed, 0) << c.points;
            EXPECT_EQ(record->fields[changed].points, 1u);
        } else {
            EXPECT_EQ(changed, -1) << c.points;
        }
    }
}

// ---------------------------------------------------------------------------
// Galaxy events and monsters

TEST_F(IncidentWorld, TheCountdownSendsAMonster)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        RaceSetAdd(&GCurrentGame.deadRaces, e);   // no empire events
    // One turn is left, so this call brings the countdown to zero, sends a monster and draws a new
    // countdown of 50 to 74 turns.
    IncidentSetMonsterCountdown(1);
    IncidentProcessTurn();
    const int32_t countdown = IncidentGetMonsterCountdown();
    EXPECT_GE(countdown, 50);
    EXPECT_LE(countdown, 74);
    // The drawn kind came (the blight only when due; no empire has a fleet),
    // or the blight was refused.
    const int32_t monsters = GdlListGetCount(GGalaxy.monsters);
    // A kind other than the blight sets its bit in monstersSpawned, so the word tells whether a
    // monster should be in the list. A refused blight leaves both at zero.
    EXPECT_EQ(monsters, GCurrentGame.monstersSpawned != 0 ? 1 : 0);

    // The debug key sends one at once and sets the countdown to 40.
    GCurrentGame.debugFlags = GAME_DEBUG_FORCE_EVENT;
    IncidentProcessTurn();
    // The flag is cleared once used, so a single key press sends a single monster.
    EXPECT_EQ(GCurrentGame.debugFlags & GAME_DEBUG_FORCE_EVENT, 0);
    EXPECT_EQ(IncidentGetMonsterCountdown(), 40);
}

TEST_F(IncidentWorld, AMonsterKindComesOncePerGame)
{
    IncidentSpawnMonster(39);
    IncidentSpawnMonster(39);
    ASSERT_EQ(GdlListGetCount(GGalaxy.monsters), 1);
    // Kind 39 has bit 1. The second call finds that bit set and adds nothing, which is why the
    // list still holds one monster.
    EXPECT_EQ(GCurrentGame.monstersSpawned, 1 << 1);
    const int16_t *id = (const int16_t *)GdlListGetFirst(GGalaxy.monsters);
    const TaskForce_t *monster = ShipTaskForceGet(*id, 0);
    EXPECT_EQ(monster->owner, 39);
    // It stands in a sector with no system, starbase or task force but its own.
    const Sector_t *sector = GalaxyGetSector(monster->sectorPos);
    EXPECT_EQ(sector->systemId, -1);
    EXPECT_EQ(sector->starBaseId, -1);
    EXPECT_EQ(GdlListGetCount(GGalaxy.sectors[SectorIndex(monster->sectorPos.row, monster->sectorPos.col)].taskForces),
              1);

    // The blight comes only when due, and may come again.
    IncidentSpawnMonster(MONSTER_RACE_BLIGHT);
    EXPECT_EQ(GdlListGetCount(GGalaxy.monsters), 1);
    // Fleet strength is one condition for the blight being due: the call just above, made while it
    // was still zero, sent nothing. The turn is moved on by 200 before the second blight.
    GEmpires[0].fleetStrength = 5000;
    IncidentSpawnMonster(MONSTER_RACE_BLIGHT);
    GCurrentGame.turn += 200;
    IncidentSpawnMonster(MONSTER_RACE_BLIGHT);
    EXPECT_EQ(GdlListGetCount(GGalaxy.monsters), 3);
    // The blight leaves no bit in monstersSpawned, so the once-per-game rule does not apply to it.
    EXPECT_EQ(GCurrentGame.monstersSpawned, 1 << 1);
    // Not a monster kind: nothing.
    IncidentSpawnMonster(35);
    EXPECT_EQ(GdlListGetCount(GGalaxy.monsters), 3);
}

TEST_F(IncidentWorld, AnEmpireWithHalfThePeopleDrawsTheBlightOnce)
{
    // Empire 1 holds three quarters of the people in one of four systems:
    // more than half, not a domination. A fleet makes the blight due.
    GameStatResetVictory(GAME_VICTORY_KILLALL);
    GCurrentGame.randomEvents = 1;
    GCurrentGame.turn = 61;
    GEmpires[2].fleetStrength = 5000;
    // 300 people against the 100 at empire 0's home make three quarters. With one system of four
    // the empire is far from holding the galaxy, so victoryCheck returns 0.
    Give(1, 1, 300);
    EXPECT_EQ(victoryCheck(), 0);
    ASSERT_EQ(GdlListGetCount(GGalaxy.monsters), 1);
    const int16_t *id = (const int16_t *)GdlListGetFirst(GGalaxy.monsters);
    EXPECT_EQ(ShipTaskForceGet(*id, 0)->owner, MONSTER_RACE_BLIGHT);
    GameStatDrawState_t state;
    GameStatGetDrawState(&state);
    EXPECT_EQ(state.monsterSent, 1);
    // Not again in this game, even when due again.
    GCurrentGame.turn += 1000;
    EXPECT_EQ(victoryCheck(), 0);
    EXPECT_EQ(GdlListGetCount(GGalaxy.monsters), 1);
    // Without random events nothing is sent.
    GameStatResetVictory(GAME_VICTORY_KILLALL);
    GCurrentGame.randomEvents = 0;
    GCurrentGame.turn += 1000;
    EXPECT_EQ(victoryCheck(), 0);
    EXPECT_EQ(GdlListGetCount(GGalaxy.monsters), 1);
}

// ---------------------------------------------------------------------------
// Pending events

TEST_F(IncidentWorld, AStopEndsWhenItsTimerFires)
{
    struct Case {
        uint32_t kind;
        int32_t bit;
        uint32_t ends;
        uint8_t seenBy;
    };
    // Nobody is shown that trade has resumed, so its mask is 0. The end of the movement stop goes
    // to all five empires, bits 0 to 4, which gives 0x1F.
    const Case cases[] = {{INCIDENT_TRADE_STOP, INCIDENT_GAME_TRADE_STOPPED, INCIDENT_TRADE_RESUMES, 0},
                          {INCIDENT_MOVEMENT_STOP, INCIDENT_GAME_MOVEMENT_STOPPED, INCIDENT_MOVEMENT_RESUMES, 0x1F}};
    for (const Case &c : cases) {
        GCurrentGame.incidentFlags = c.bit;
        // A start turn of 0 stands for the current turn, as the check of startTurn below shows.
        // The new item is then found at the end of the pending list.
        IncidentSchedule(c.kind, INCIDENT_NO_SYSTEM, 0, 3, 0);
        const Incident_t *item = IncidentGetPending(IncidentGetPendingCount() - 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->startTurn, GCurrentGame.turn);
        EXPECT_EQ(item->delay, 3);
        ResultsClear();
        for (int32_t t = 0; t < 3; t++) {
            GCurrentGame.turn++;
            TurnTimerUpdate();
            // With a delay of 3 from turn 50 the stop still holds on turns 51 and 52 and is lifted
            // by the update of turn 53.
            EXPECT_EQ(GCurrentGame.incidentFlags, t < 2 ? c.bit : 0) << t;
        }
        const std::vector<const Result_t *> ended = Flagged(c.ends);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0]->visibleMask, c.seenBy);
    }
    // Other kinds are not scheduled.
    const int32_t before = IncidentGetPendingCount();
    IncidentSchedule(INCIDENT_PLAGUE, 1, 0, 3, 0);
    EXPECT_EQ(IncidentGetPendingCount(), before);
}

TEST_F(IncidentWorld, ALoadedStopEndsOnItsOwnTurn)
{
    const std::string path = "incident_roundtrip.sav";  // in the test's own work folder
    std::remove(path.c_str());
    GCurrentGame.turn = 100;
    GCurrentGame.incidentFlags = INCIDENT_GAME_TRADE_STOPPED | INCIDENT_GAME_MOVEMENT_STOPPED;
    // Saved at turn 100 with a delay of 5, the trade stop ends on turn 105. The movement stop ran
    // from 96 for 2 turns and is therefore already over when it is saved.
    IncidentSchedule(INCIDENT_TRADE_STOP, INCIDENT_NO_SYSTEM, 0, 5, 0);
    IncidentSchedule(INCIDENT_MOVEMENT_STOP, INCIDENT_NO_SYSTEM, 96, 2, 0);   // over at 98
    ASSERT_EQ(ArcOpenNew(path.c_str()), 1);
    ASSERT_EQ(IncidentLoadSaveWrite(), 1);
    ASSERT_EQ(ArcClose(path.c_str()), 1);

    // The game is taken up at turn 102, three turns of the trade stop left,
    // and at turn 105, the turn whose update ends it.
    for (int32_t loadTurn : {102, 105}) {
        // The queue is made anew for each pass, because timers from the save or from the pass
        // before would still be counted and could fire. IncidentInit likewise empties the pending
        // list before the read fills it.
        TurnTimerDestroyQueue();
        TurnTimerCreateQueue();
        IncidentInit();
        GCurrentGame.turn = loadTurn;
        ASSERT_EQ(ArcOpen(path.c_str(), "rb"), 1);
        ASSERT_EQ(IncidentLoadSaveRead(), 1);
        ArcClose(path.c_str());
        // Both items come back from the file, but the one that is already over gets no timer. This
        // keeps a finished stop from posting its end a second time.
        ASSERT_EQ(IncidentGetPendingCount(), 2) << loadTurn;
        const Incident_t *trade = IncidentGetPending(0);
        EXPECT_EQ(trade->kind, INCIDENT_TRADE_STOP);
        EXPECT_EQ(trade->startTurn, 100);
        EXPECT_EQ(trade->delay, 5);
        EXPECT_EQ(TurnTimerCount(), 1) << "the movement stop is over: loaded at " << loadTurn;
        // The flag is set by hand because the archive written here holds the pending items and not
        // the game record.
        GCurrentGame.incidentFlags = INCIDENT_GAME_TRADE_STOPPED;
        for (int32_t turn = loadTurn; turn <= 106; turn++) {
            GCurrentGame.turn = turn;
            TurnTimerUpdate();
            // Loaded at 102, the stop holds for the updates of 102, 103 and 104 and ends at 105.
            // Loaded at 105, the first update ends it, so the timer has to be set from the turns
            // remaining and not from the full delay.
            EXPECT_EQ(GCurrentGame.incidentFlags, turn < 105 ? INCIDENT_GAME_TRADE_STOPPED : 0)
                << "loaded at " << loadTurn << ", turn " << turn;
        }
    }
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// The report chain

TEST_F(IncidentWorld, TheTurnsReportsAreShownOneAfterAnother)
{
    // The reports' words come from the build's dictionary.
    UnzipCloseArchive();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    ASSERT_EQ(LexiconLoad(), 1);
    UnzipCloseArchive();
    ViewServices_t view;
    std::memset(&view, 0, sizeof(view));
    view.incidentShowDialog = RecordDialog;
    view.incidentAnnounceTurnEvents = Announce;
    ViewSetServices(&view);
    Colony(1, 100);
    IncidentPostResult(INCIDENT_TRADE_STOP, INCIDENT_RACE_GALAXY, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, 0);
    IncidentPostResult(INCIDENT_BOOM, 0, 1, INCIDENT_NO_VALUE, 10);
    IncidentPostResult(INCIDENT_BOOM, 2, 1, INCIDENT_NO_VALUE, 10);   // another empire's
    IncidentPostResult(INCIDENT_TRADE_RESUMES, INCIDENT_RACE_GALAXY, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, 0);
    GCurrentGame.turnState = 0;
    gAnnounced = 0;
    IncidentReportTurn();
    // Two of the four results qualify. The boom of empire 2 is not visible to the player, and the
    // resumption of trade is posted with an empty mask, so the player's own boom and the trade
    // stop remain.
    EXPECT_EQ(IncidentGetReportCount(), 2);
    EXPECT_EQ(IncidentGetReportPosition(), 0);
    // In result id order: the empire's own before the galaxy's (race 5).
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].picture, ECON_PICTURE_WORLD);
    // The title reaches the dialog in capitals already, so the hook must not find a lower-case
    // letter in it.
    for (char ch : gShown[0].title)
        EXPECT_FALSE(ch >= 'a' && ch <= 'z') << gShown[0].title;
    IncidentReportNext();
    ASSERT_EQ(gShown.size(), 2u);
    EXPECT_EQ(gShown[1].picture, ECON_PICTURE_GALAXY);
    EXPECT_EQ(gAnnounced, 0);
    // Stepping past the last report shows no dialog. It clears the list and makes the
    // announcement, which so far has been held back until the reports are through.
    IncidentReportNext();
    EXPECT_EQ(IncidentGetReportCount(), 0);
    EXPECT_EQ(gShown.size(), 2u);
    EXPECT_EQ(gAnnounced, 1);
    // A turn without reports goes straight to the announcement.
    ResultsClear();
    IncidentReportTurn();
    EXPECT_EQ(gShown.size(), 2u);
    EXPECT_EQ(gAnnounced, 2);
    LexiconFree();
}

TEST_F(IncidentWorld, AnInvasionBeatenOffIsSpokenAMomentLater)
{
    // Static, because the hook below is a plain function pointer: a lambda that captured locals
    // would not convert to one. Both values start at -1, as 0 is a real empire number.
    static int32_t said[2];
    said[0] = said[1] = -1;
    ViewServices_t view;
    std::memset(&view, 0, sizeof(view));
    view.incidentShowDialog = RecordDialog;
    view.incidentVoiceSay = [](int32_t empire, int32_t line) {
        said[0] = empire;
        said[1] = line;
    };
    ViewSetServices(&view);
    TmrInit(nullptr, 1);
    Result_t result = {};
    result.resultClass = RESULT_MILITARY;
    // An array and not a string literal, since the dialog call rewrites the title in place.
    char title[] = "held";
    // A military result alone is not enough: the detail must match as well, and otherwise no timer
    // is started.
    result.detail = 0x100000;   // another military report: no voice
    IncidentShowReportDialog(&result, "x.tga", title, "text");
    EXPECT_EQ(IncidentGetVoiceTimer(), 0);
    result.detail = INCIDENT_VOICE_DETAIL;
    IncidentShowReportDialog(&result, "x.tga", title, "text");
    EXPECT_NE(IncidentGetVoiceTimer(), 0);
    // The timers run only when TmrServiceTimers is called, so the loop has to drive them. It stops
    // as soon as the line is spoken and gives up after 200 passes, so a missing line fails the
    // checks instead of hanging the test.
    for (int32_t i = 0; i < 200 && said[1] < 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TmrServiceTimers();
    }
    EXPECT_EQ(said[0], 0);
    EXPECT_EQ(said[1], INCIDENT_VOICE_LINE);
    // The voice timer forgets its id once it has fired, so a later clear does not touch a timer
    // that has ended.
    EXPECT_EQ(IncidentGetVoiceTimer(), 0);
    // Closed early, the dialog takes its line with it.
    said[1] = -1;
    IncidentShowReportDialog(&result, "x.tga", title, "text");
    // Cancelling before the timers are serviced means the line is never said. The ten passes that
    // follow give a surviving timer the chance to show itself.
    IncidentClearVoiceTimer();
    for (int32_t i = 0; i < 10; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TmrServiceTimers();
    }
    EXPECT_EQ(said[1], -1);
    TmrShutdown();
    // All three calls brought up their dialog, so neither the voice nor its delay holds the dialog
    // back.
    EXPECT_EQ(gShown.size(), 3u);
}

TEST_F(IncidentWorld, ATitleIsUpperCasedInPlace)
{
    // Only a to z are raised. Digits, punctuation and the bytes of the accented letter stay as
    // they are, which keeps a multi-byte character intact: "année" becomes "ANNéE".
    char title[] = "Storm over Vesk-9, année";
    IncidentShowReportDialog(nullptr, "x.tga", title, "text");
    EXPECT_STREQ(title, "STORM OVER VESK-9, ANNéE");
}

// ---------------------------------------------------------------------------
// The draw state in the generator block's tail

TEST_F(IncidentWorld, TheDrawStateRoundTripsThroughTheSeedTail)
{
    // Each value lies within the range the decoder accepts, so the first decode has to succeed.
    // The same record is later the reference for the trip through the archive.
    SeedTail_t tail = {17, 321, 1, 2, 1, 250, 4};
    uint8_t bytes[RANDOM_SEED_TAIL_SIZE];
    SeedTailEncode(&tail, bytes);
    SeedTail_t back;
    ASSERT_EQ(SeedTailDecode(bytes, &back), 1);
    EXPECT_EQ(std::memcmp(&tail, &back, sizeof(tail)), 0);

    // A tail without the mark (an older game) is the fresh state.
    uint8_t empty[RANDOM_SEED_TAIL_SIZE] = {};
    ASSERT_EQ(SeedTailDecode(empty, &back), 1);
    SeedTail_t fresh;
    SeedTailFresh(&fresh);
    EXPECT_EQ(std::memcmp(&fresh, &back, sizeof(fresh)), 0);
    EXPECT_EQ(fresh.monsterCountdown, INCIDENT_MONSTER_COUNTDOWN);

    // Damaged values are refused.
    struct Bad {
        int32_t offset;
        int32_t value;
    };
    const Bad bad[] = {{4, -1}, {4, 5000}, {8, -3}, {12, 2}, {16, 3}, {20, -1}, {24, 232}, {28, 0}};
    for (const Bad &b : bad) {
        // The tail is encoded again for each case, so exactly one field is wrong at a time. It
        // also carries the mark, which keeps the decoder from treating it as an older game and
        // falling back to the fresh state.
        SeedTailEncode(&tail, bytes);
        LeWrite32(bytes + b.offset, (uint32_t)b.value);
        EXPECT_EQ(SeedTailDecode(bytes, &back), 0) << b.offset << " " << b.value;
    }

    // Through the block: the modules get their state back, and the
    // generator's own state holds no tail.
    IncidentSetMonsterCountdown(tail.monsterCountdown);
    MonsterDrawState_t monster = {tail.lastMonsterTurn, tail.blightSerial, tail.droneCounter};
    MonsterSetDrawState(&monster);
    GameStatDrawState_t stat = {tail.dominationAnswer, tail.allianceAnswer, tail.monsterSent};
    GameStatSetDrawState(&stat);
    const std::string path = "seedtail_roundtrip.sav";  // in the test's own work folder
    std::remove(path.c_str());
    ASSERT_EQ(ArcOpenNew(path.c_str()), 1);
    ASSERT_EQ(SeedInfoWrite(), 1);
    ASSERT_EQ(ArcClose(path.c_str()), 1);
    const int32_t seed = RandomGetSeed();

    // Seed and modules are changed after the write, so values left over in memory cannot pass for
    // values read from the file.
    RandomSeedGame(99, 1);
    IncidentInit();
    GameStatResetVictory(0);
    SeedTail_t read;
    ASSERT_EQ(ArcOpen(path.c_str(), "rb"), 1);
    ASSERT_EQ(SeedInfoRead(&read), 1);
    ArcClose(path.c_str());
    EXPECT_EQ(RandomGetSeed(), seed);
    SeedInfo_t state;
    RandomCopyState(&state);
    // The tail is handed out separately through SeedInfoRead, and the generator's copy is zeroed
    // so that the draw state has one owner.
    for (uint8_t b : state.tail)
        EXPECT_EQ(b, 0);
    // Reading alone does not touch the modules; this call hands them their values. Collecting
    // again straight away then has to give back the record that was saved.
    SeedTailApply(&read);
    SeedTail_t now;
    SeedTailCollect(&now);
    EXPECT_EQ(std::memcmp(&tail, &now, sizeof(tail)), 0);
    std::remove(path.c_str());
}

TEST_F(IncidentWorld, ANewGameStartsWithAFreshDrawState)
{
    // Countdown and monster state are first set to values unlike the fresh ones. IncidentInit is
    // the only reset called after that, so it has to reset the monster module's draw state as well
    // as its own.
    IncidentSetMonsterCountdown(3);
    MonsterDrawState_t monster = {77, 300, 9};
    MonsterSetDrawState(&monster);
    IncidentInit();
    SeedTail_t now;
    SeedTailCollect(&now);
    EXPECT_EQ(now.monsterCountdown, INCIDENT_MONSTER_COUNTDOWN);
    EXPECT_EQ(now.lastMonsterTurn, 0);
    EXPECT_EQ(now.blightSerial, MONSTER_BLIGHT_SERIAL_START);
    EXPECT_EQ(now.droneCounter, MONSTER_DRONE_COUNTER_START);
}

TEST(IncidentRecord, ImageIsTheSavedItem)
{
    // The offsets are those of the saved item, so moving a field would make existing saves
    // unreadable.
    FieldTabExpectLayout(GIncidentTable, 24,
                         {{"kind", 0}, {"system", 4}, {"startTurn", 8}, {"timerId", 12}, {"delay", 16}, {"repeat", 20}});
    const std::vector<uint8_t> image = FieldTabExpectRoundTrip(GIncidentTable);
    // The system number takes two bytes at offset 4 and the next field starts at 8. The two bytes
    // between them are padding and must be written as zero, so that equal items give equal images.
    EXPECT_EQ(image[6], 0);
    EXPECT_EQ(image[7], 0);
    // A system of -1 is read back as -1.
    Incident_t none{};
    // The number is stored in two bytes, so -1 has to come back through sign extension; read as
    // unsigned it would turn into 65535 and look like a real system.
    none.system = INCIDENT_NO_SYSTEM;
    uint8_t bytes[INCIDENT_ITEM_SIZE];
    FieldTableEncode(&GIncidentTable, &none, bytes);
    Incident_t back{};
    FieldTableDecode(&GIncidentTable, bytes, &back);
    EXPECT_EQ(back.system, INCIDENT_NO_SYSTEM);
}
