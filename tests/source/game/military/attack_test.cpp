// The attack on a system: sieges, beaten invasions, the rounds of ground
// combat, conquest of a home system and its recapture, the last system of an
// empire, the bombardment of an empty system and the batteries' fire, over
// the fleet world (system n in sector (0, n)) with race records, research
// levels and classes the suite sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/military/attack.h"
#include "source/game/military/milresult.h"
#include "source/game/race.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/util/fieldtab.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

const int16_t kBattery = 5;     // ground defence (benefit 17), the battery the batteries' count counts
const int16_t kOrbital = 20;    // orbital defence (benefit 19)
const int16_t kHouses = 40;     // a plain structure for the bombs
const int16_t kWarship = 1;     // fire 10 x 2 x 1
const int16_t kTroopship = 9;   // role 9
const int16_t kFrail = 2;       // fire 1, no shield, hull 5
const SectorPos_t kTarget = {0, 1};
const int32_t kLiking = 50;
const int16_t kTargetSystem = 1;

// The fields of a military order's payload the attack's orders carry.
const int32_t kAtKind = 0, kAtRow = 4, kAtCol = 8, kAtMission = 20, kAtCombat = 24, kAtTaskForce = 28,
              kAtShip = 30, kAtStarBase = 32, kAtPath = 36, kAtOldPath = 40;

// The payload routines of military orders as the military orders register
// them: a fresh payload means "any", and a template matches on what it names.
void MilInit(void *payload)
{
    uint8_t *p = (uint8_t *)payload;
    for (int32_t at : {kAtKind, kAtRow, kAtCol, 12, 16, kAtCombat, 44, 48})
        LeWrite32(p + at, 0xFFFFFFFFu);
    LeWrite16(p + kAtTaskForce, 0xFFFF);
    LeWrite16(p + kAtShip, 0xFFFF);
}

int32_t MilMatch(const void *t, const void *o)
{
    const uint8_t *a = (const uint8_t *)t, *b = (const uint8_t *)o;
    auto i32 = [](const uint8_t *p, int32_t at) { return LeReadI32(p + at); };
    auto i16 = [](const uint8_t *p, int32_t at) { return (int16_t)LeRead16(p + at); };
    if (i32(a, kAtRow) != -1 && i32(a, kAtCol) != -1 &&
        (i32(a, kAtRow) != i32(b, kAtRow) || i32(a, kAtCol) != i32(b, kAtCol)))
        return 0;
    for (int32_t at : {kAtKind, kAtCombat})
        if (i32(a, at) != -1 && i32(a, at) != i32(b, at))
            return 0;
    if (i32(a, kAtMission) != 0 && i32(a, kAtMission) != i32(b, kAtMission))
        return 0;
    for (int32_t at : {kAtTaskForce, kAtShip, kAtStarBase})
        if (i16(a, at) != -1 && i16(a, at) != i16(b, at))
            return 0;
    for (int32_t at : {kAtPath, kAtOldPath})
        if (i32(a, at) != 0 && i32(a, at) != i32(b, at))
            return 0;
    return 1;
}

std::vector<std::string> gAsserts;
int RecordAssert(const char *, int, const char *text)
{
    gAsserts.push_back(text);
    return 0;
}

class AttackTest : public FleetWorld {
protected:
    std::vector<FleetClass> Classes() const override
    {
        FleetClass warship;
        warship.id = kWarship;
        warship.role = 1;
        warship.torpedoes = 10;
        FleetClass troops;
        troops.id = kTroopship;
        troops.role = SHIP_ROLE_TROOPS;
        troops.torpedoes = 0;
        FleetClass frail;
        frail.id = kFrail;
        frail.role = 1;
        frail.torpedoes = 1;
        frail.shield = 0;
        frail.hull = 5;
        return {warship, troops, frail};
    }

    std::vector<EconFixtureStructure> Structures() const override
    {
        return {EconStructure((uint16_t)kBattery, 17, 10), EconStructure((uint16_t)kOrbital, 19, 10),
                EconStructure((uint16_t)kHouses, 0, 0)};
    }

    void SetUp() override
    {
        FleetWorld::SetUp();
        if (HasFatalFailure())
            return;
        // The research start records of the build's archive, race records of
        // the suite, and the class files with their fire values and arcs.
        FleetFreeClasses();
        UnzipCloseArchive();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        void *tech = nullptr;
        int32_t techSize = 0;
        ASSERT_EQ(UnzipLoadFile("racetech.tec", &tech, &techSize), UNZIP_OK);
        std::vector<uint8_t> raceTech((const uint8_t *)tech, (const uint8_t *)tech + techSize);
        UnzipFreeFile(tech);
        UnzipCloseArchive();

        std::vector<uint8_t> classes = FleetClassList(Classes());
        auto record = [&](int32_t id) { return &classes[(size_t)id * SHIP_CLASS_RECORD_SIZE]; };
        for (int32_t id : {kWarship, kFrail}) {
            LeWrite32(record(id) + 136, id == kWarship ? 2 : 1);  // damage
            LeWrite32(record(id) + 140, 1);                       // salvo
        }
        ASSERT_NE(TestArchiveOpen("attack.res",
                                  std::vector<TestArchiveMember_t>{
                                      TestArchiveMember_t("shiplist.sst", classes),
                                      TestArchiveMember_t("shiptech.sst", FleetClassTech(Classes())),
                                      TestArchiveMember_t("shipname.bin", FleetNameFile()),
                                      TestArchiveMember_t("race.rst", RaceFile()),
                                      TestArchiveMember_t("racetech.tec", raceTech)}),
                  "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
        ASSERT_EQ(ShipClassLoadTech("shiptech.sst"), 1);
        int32_t count = 0;
        RaceLoad(&GCurrentGame.racesInGame, &count);
        ASSERT_EQ(count, MAX_EMPIRES);
        ResearchInit();
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            Levels(e, 0);

        OrderPayloadFuncs_t military = {MilInit, NULL, MilMatch, NULL, NULL};
        OrdersSetPayloadFuncs(ORDER_MILITARY, &military);
        RandomSeedGame(4242, 1);
        gAsserts.clear();
        OsAssertSetHandler(RecordAssert);
    }

    void TearDown() override
    {
        OsAssertSetHandler(nullptr);
        OrdersSetPayloadFuncs(ORDER_MILITARY, NULL);
        RaceFree();
        FleetWorld::TearDown();
    }

    // "race.rst": every race fights at factor 1 and likes every empire by 50.
    static std::vector<uint8_t> RaceFile()
    {
        std::vector<uint8_t> image(RACE_FILE_HEADER_SIZE + (size_t)RACE_MAX * RACE_RECORD_SIZE, 0);
        LeWrite16(image.data(), RACE_MAX);
        for (int32_t race = 0; race < RACE_MAX; race++) {
            RaceDef_t def;
            std::memset(&def, 0, sizeof(def));
            std::snprintf(def.name, sizeof(def.name), "Race %d", (int)race);
            for (int32_t e = 0; e < MAX_EMPIRES; e++)
                def.moraleAdjust[e] = kLiking;
            def.combatFactor = 1.0f;
            FieldTableEncode(&GRaceDefTable, &def, &image[RACE_FILE_HEADER_SIZE + (size_t)race * RACE_RECORD_SIZE]);
        }
        return image;
    }

    static void Levels(int32_t race, int32_t level)
    {
        for (int32_t f = 0; f < TECH_FIELD_COUNT; f++)
            ResearchFieldEntries(race)[f].level = (uint16_t)level;
    }

    // A task force of the owner at the target on the attack mission, with a
    // mission order of its owner; combat ships bombard, troop ships carry
    // the troops given.
    static int32_t Attacker(int32_t owner, std::initializer_list<int32_t> classes, int32_t troops = 0,
                            int32_t conquest = 1)
    {
        const int32_t id = NewTaskForce(owner, kTarget, classes);
        TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
        taskForce->mission = ATTACK_MISSION;
        taskForce->missionData = conquest;
        for (int32_t i = 0; i < taskForce->shipCount; i++) {
            Ship_t *ship = ShipGet(taskForce->ships[i]);
            ship->cargoValue = ship->classId == kTroopship ? troops : 0;
            ship->combatValue2 = ship->classId == kTroopship ? 0 : 1;
        }
        Order_t *order = OrdersNew(ORDER_MILITARY, owner);
        uint8_t *p = (uint8_t *)order->data;
        LeWrite32(p + kAtKind, 1);
        LeWrite32(p + kAtRow, (uint32_t)kTarget.row);
        LeWrite32(p + kAtCol, (uint32_t)kTarget.col);
        LeWrite32(p + kAtMission, ATTACK_MISSION);
        LeWrite32(p + kAtCombat, 1);
        LeWrite16(p + kAtTaskForce, (uint16_t)id);
        LeWrite16(p + kAtStarBase, 0);
        EXPECT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
        return id;
    }

    static int32_t AttackOrders(int32_t owner)
    {
        int32_t n = 0;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            n += o->typeId == ORDER_MILITARY && o->empire == owner &&
                 LeReadI32((const uint8_t *)o->data + kAtMission) == ATTACK_MISSION;
        return n;
    }

    static int32_t Ships(int32_t owner, int32_t classId)
    {
        int32_t n = 0;
        for (int32_t id = 0; id < 64; id++) {
            const Ship_t *ship = ShipGet(id);
            n += ship != nullptr && ship->owner == owner && ship->classId == classId;
        }
        return n;
    }

    // The one military result of the attack.
    static const Result_t *Outcome()
    {
        const Result_t *found = nullptr;
        int32_t n = 0;
        for (const Result_t *r : Stored(RESULT_MILITARY)) {
            const int32_t kind = MilitaryResultSubKind(r);
            if (kind == MIL_RESULT_SYSTEM_ATTACKED || kind == MIL_RESULT_INVASION_REPELLED ||
                kind == MIL_RESULT_SYSTEM_CONQUERED || kind == MIL_RESULT_SYSTEM_LIBERATED) {
                found = r;
                n++;
            }
        }
        EXPECT_EQ(n, 1);
        return found;
    }

    static void ClearResults()
    {
        ResultsClear();
    }

    // The empire's home, peopled and planeted.
    static SolarSystem_t *Home(int32_t empire, int16_t id, uint32_t population)
    {
        SolarSystem_t *system = Give(empire, id, population);
        Room(id);
        system->status = SOLAR_STATUS_HOME;
        GRaceHomeSystem[empire] = id;
        return system;
    }
};

TEST_F(AttackTest, SiegeWithDefencesStandingKeepsItsOrdersAndLandsNoTroops)
{
    SolarSystem_t *target = Home(1, kTargetSystem, 100);
    Build(kTargetSystem, (uint16_t)kOrbital, 1);
    ResearchFieldEntries(1)[3].level = 10;  // orbital defence 100
    Attacker(0, {kWarship, kTroopship}, 500);

    MilitaryAttackSystem(kTarget);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_SYSTEM_ATTACKED);
    EXPECT_EQ(r->flags, MIL_RESULT_FLAG_REPORT);
    EXPECT_EQ(r->visibleMask, 0x03);
    const MilitaryResult_t *d = MilitaryResultData(r);
    EXPECT_EQ(d->systemId, kTargetSystem);
    EXPECT_EQ(d->otherRace, 1);
    EXPECT_EQ(d->sectorPos.col, kTarget.col);
    EXPECT_EQ(d->transportsLost, 0);
    EXPECT_EQ(d->populationKilled, 0);  // the fire of 20 stops at the defences
    EXPECT_EQ(target->owner, 1);
    EXPECT_EQ(target->population, 100u);
    EXPECT_EQ(target->growthSuspended, 1);
    EXPECT_EQ(AttackOrders(0), 1);
    EXPECT_EQ(Ships(0, kTroopship), 1);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(AttackTest, BeatenInvasionLosesEveryTroopShip)
{
    SolarSystem_t *target = Home(1, kTargetSystem, 100);
    // One trooper each against a ground force of 100: V = 1, p = 1 / 10001.
    Attacker(0, {kTroopship, kWarship, kTroopship}, 1);
    Attacker(0, {kTroopship}, 0);
    Attacker(2, {kTroopship, kTroopship}, 0);

    MilitaryAttackSystem(kTarget);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_INVASION_REPELLED);
    EXPECT_EQ(r->flags, MIL_RESULT_FLAG_REPORT);
    EXPECT_EQ(MilitaryResultData(r)->transportsLost, 5);
    EXPECT_EQ(Ships(0, kTroopship) + Ships(2, kTroopship), 0);
    EXPECT_EQ(Ships(0, kWarship), 1);
    EXPECT_EQ(target->owner, 1);
    // The task force left with its warship keeps its order; the others went
    // with their last ships.
    EXPECT_EQ(AttackOrders(0), 1);
    EXPECT_EQ(AttackOrders(2), 0);
    EXPECT_TRUE(gAsserts.empty());
}

// Ground combat lasts as many rounds as draws stay below q (p when beaten,
// 1 - p when winning); every round costs the defender 5 % more, at most 90 %.
// The landing and the rounds the attack will draw from the generator as it
// stands: whether the troops win and how many rounds the fighting lasts.
struct Landing {
    bool won;
    int32_t rounds;
};
Landing ReplayLanding(float chance)
{
    SeedInfo_t before;
    RandomCopyState(&before);
    Landing out;
    out.won = !(RandomReal("replay", 1) >= chance);
    const float odds = out.won ? 1.0f - chance : chance;
    out.rounds = 1;
    while (RandomReal("replay", 2) < odds)
        out.rounds++;
    EXPECT_EQ(RandomRestoreState(&before), 1);
    return out;
}

// Ground combat lasts as many rounds as draws stay below q (p when beaten,
// 1 - p when winning); every round costs the defender 5 % more, at most 90 %.
TEST_F(AttackTest, EveryRoundOfGroundCombatAddsFivePercentUpToNinety)
{
    struct Case {
        int16_t bonus;   // the invader's ground-combat bonus word
        float chance;    // p = V / (V + G x G) with G = 10 and Q = 10
    };
    const Case cases[] = {{0, 0.5f}, {1800, 0.95f}};
    std::set<int32_t> seen;
    int32_t capped = 0;
    for (const Case &c : cases) {
        const float chance = (float)((c.bonus + 100.0) * 10.0 * 10.0 * 0.01 / ((c.bonus + 100.0) * 100.0 * 0.01 + 100.0));
        ASSERT_EQ(chance, c.chance);
        std::vector<int32_t> seeds;
        for (int32_t seed = 1; seed <= 12; seed++)
            seeds.push_back(seed);
        // A seed whose fighting lasts past the cap: a beaten landing at 95 %.
        for (int32_t seed = 1; c.bonus != 0 && seed < 100000; seed++) {
            RandomSeedGame(seed, 1);
            if (ReplayLanding(chance).rounds > 18) {
                seeds.push_back(seed);
                break;
            }
        }
        for (int32_t seed : seeds) {
            SCOPED_TRACE("bonus " + std::to_string(c.bonus) + ", seed " + std::to_string(seed));
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
            Home(1, kTargetSystem, 10);
            Build(kTargetSystem, (uint16_t)kHouses, 100);
            GEmpires[0].bonusWords[SOLAR_MODE_ACTUAL][12] = c.bonus;
            Attacker(0, {kTroopship}, 10);
            RandomSeedGame(seed, 1);
            const Landing landing = ReplayLanding(chance);

            MilitaryAttackSystem(kTarget);
            const Result_t *r = Outcome();
            ASSERT_NE(r, nullptr);
            const double share = std::min(0.05 * landing.rounds, 0.9);
            const MilitaryResult_t *d = MilitaryResultData(r);
            EXPECT_EQ(d->structuresDestroyed, (int32_t)(100 * share));
            EXPECT_NEAR(d->structuresDestroyed, std::min(5 * landing.rounds, 90), 1);
            EXPECT_EQ(d->populationKilled, std::max((int32_t)(10 * share), 1));
            EXPECT_EQ(MilitaryResultSubKind(r),
                      landing.won ? MIL_RESULT_SYSTEM_CONQUERED : MIL_RESULT_INVASION_REPELLED);
            // A win costs trunc(q x n + 0.5) troop ships, at least 1; a defeat
            // all of them: here the one there is.
            EXPECT_EQ(d->transportsLost, 1);
            seen.insert(landing.rounds);
            capped += landing.rounds > 18;
        }
    }
    // The seeds reach one round, several, and more than the cap allows.
    EXPECT_TRUE(seen.count(1));
    EXPECT_TRUE(seen.count(2));
    EXPECT_GT(capped, 0);
}

TEST_F(AttackTest, HomeSystemConqueredAndRetaken)
{
    SolarSystem_t *home = Home(1, kTargetSystem, 100);
    Give(1, 3, 50);
    Attacker(0, {kTroopship}, 100000);
    MilitaryAttackSystem(kTarget);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_SYSTEM_CONQUERED);
    EXPECT_EQ(r->race, 0);
    EXPECT_EQ(MilitaryResultData(r)->otherRace, 1);
    EXPECT_EQ(home->owner, 0);
    EXPECT_EQ(home->status, SOLAR_STATUS_HOME_CONQUERED);
    EXPECT_EQ(GRaceHomeSystem[1], 3);
    EXPECT_EQ(home->baseMorale, kLiking);
    EXPECT_EQ(home->output[SOLAR_MODE_ACTUAL].morale, kLiking - 20);
    EXPECT_EQ(home->output[SOLAR_MODE_PROJECTION].morale, home->output[SOLAR_MODE_ACTUAL].morale);
    EXPECT_EQ(AttackOrders(0), 0);

    // Empire 1 takes its home back.
    ClearResults();
    Attacker(1, {kTroopship}, 100000);
    MilitaryAttackSystem(kTarget);
    r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_SYSTEM_CONQUERED);
    EXPECT_EQ(home->owner, 1);
    EXPECT_EQ(home->status, SOLAR_STATUS_HOME);
    EXPECT_EQ(GRaceHomeSystem[1], kTargetSystem);
    EXPECT_EQ(home->output[SOLAR_MODE_ACTUAL].morale, kLiking + 15);
    EXPECT_EQ(AttackOrders(1), 0);
    EXPECT_TRUE(gAsserts.empty()) << gAsserts.front();
}

// Losing its last system ends the empire; its conquered home takes the
// one-time blow of a fallen empire's people, and its entry says so.
TEST_F(AttackTest, LastSystemOfAnEmpireConqueredWithoutACrash)
{
    SolarSystem_t *home = Home(1, kTargetSystem, 100);
    Attacker(0, {kTroopship}, 100000);
    MilitaryAttackSystem(kTarget);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_SYSTEM_CONQUERED);
    EXPECT_EQ(home->owner, 0);
    EXPECT_EQ(home->status, SOLAR_STATUS_HOME_CONQUERED);
    EXPECT_TRUE(RACE_DEAD(1));
    EXPECT_EQ(GRaceHomeSystem[1], ATTACK_HOME_DONE);
    EXPECT_LT(home->output[SOLAR_MODE_ACTUAL].morale, kLiking - 20);
    EXPECT_EQ(home->output[SOLAR_MODE_PROJECTION].morale, home->output[SOLAR_MODE_ACTUAL].morale);
    EXPECT_TRUE(gAsserts.empty()) << gAsserts.front();

    // A second conquest of the same system gives no second blow.
    ClearResults();
    Attacker(2, {kTroopship}, 100000);
    MilitaryAttackSystem(kTarget);
    EXPECT_EQ(home->owner, 2);
    EXPECT_EQ(home->output[SOLAR_MODE_ACTUAL].morale, kLiking - 20);
    EXPECT_TRUE(gAsserts.empty()) << gAsserts.front();
}

// With neither people nor structures every hit falls on the population:
// one draw per bombarding ship, never the second one of a structure hit.
TEST_F(AttackTest, EmptySystemIsBombardedWithoutStructureDraws)
{
    SolarSystem_t *target = Give(1, kTargetSystem, 0);
    Room(kTargetSystem);
    Attacker(0, {kWarship, kWarship});
    SeedInfo_t before, after, expected;
    RandomCopyState(&before);
    MilitaryAttackSystem(kTarget);
    RandomCopyState(&after);
    ASSERT_EQ(RandomRestoreState(&before), 1);
    RandomReal("replay", 1);
    RandomReal("replay", 2);
    RandomCopyState(&expected);
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof(after)), 0);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_SYSTEM_ATTACKED);
    EXPECT_EQ(MilitaryResultData(r)->structuresDestroyed, 0);
    // Nobody is left: the system is depopulated and the attack ends.
    EXPECT_EQ(target->owner, SOLAR_OWNER_NONE);
    EXPECT_EQ(AttackOrders(0), 0);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(AttackTest, BatteriesShootAndReturnFireDestroysThem)
{
    SolarSystem_t *target = Home(1, kTargetSystem, 100);
    Build(kTargetSystem, (uint16_t)kBattery, 3, 3);
    ResearchFieldEntries(1)[5].level = 1;   // shots of 10
    ResearchFieldEntries(1)[2].level = 1;   // each battery stands 10 points of excess fire
    const int32_t frail = Attacker(0, {kFrail});
    const int32_t warship = Attacker(0, {kWarship});
    ShipGet(ShipTaskForceGet(warship, 0)->ships[0])->combatValue2 = 0;  // it does not bombard

    MilitaryAttackSystem(kTarget);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    const MilitaryResult_t *d = MilitaryResultData(r);
    // The frail ship dies to the first shot; the warship takes the second on
    // its shield (20 -> 10), fires 20 past no orbital defence and knocks out
    // one battery; the third shot hits its copy only.
    EXPECT_EQ(d->shipCount, 1);
    EXPECT_EQ(ShipTaskForceFind(frail, 0), nullptr);
    EXPECT_EQ(d->defensesDestroyed, 1);
    EXPECT_EQ(SolarGetStructureCount(kTargetSystem, (uint16_t)kBattery), 2);
    EXPECT_EQ(Ships(0, kWarship), 1);
    for (int32_t id = 0; id < 64; id++) {
        const Ship_t *ship = ShipGet(id);
        if (ship != nullptr && ship->classId == kWarship) {
            EXPECT_EQ(ship->classValue, 10);
        }
    }
    EXPECT_EQ(target->owner, 1);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(AttackTest, SectorWithoutAttackersOnlyReports)
{
    Home(1, kTargetSystem, 100);
    NewTaskForce(0, kTarget, {kWarship});
    MilitaryAttackSystem(kTarget);
    const Result_t *r = Outcome();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MilitaryResultSubKind(r), MIL_RESULT_SYSTEM_ATTACKED);
    EXPECT_EQ(MilitaryResultData(r)->populationKilled, 0);
    EXPECT_EQ(GalaxyGetSystem(kTargetSystem)->growthSuspended, 0);
    // A sector without a system gives nothing.
    ClearResults();
    MilitaryAttackSystem(SectorPos_t{1, 0});
    EXPECT_TRUE(Stored(RESULT_MILITARY).empty());
}

TEST_F(AttackTest, FireCompareOrdersShipsByTheirClassFire)
{
    Ship_t weak, strong;
    ShipInit(&weak);
    ShipInit(&strong);
    ShipInitFromClass(&weak, kFrail);
    ShipInitFromClass(&strong, kWarship);
    EXPECT_EQ(MilitaryClassFireValue(kWarship), 20);
    EXPECT_EQ(MilitaryClassFireValue(kTroopship), 0);
    EXPECT_EQ(MilitaryShipFireCompare(&weak, &strong), -1);
    EXPECT_EQ(MilitaryShipFireCompare(&strong, &weak), 1);
    EXPECT_EQ(MilitaryShipFireCompare(&strong, &strong), 0);
}

}  // namespace
