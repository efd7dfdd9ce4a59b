// Monsters: feeding on a system's people, the blight wiping a system out and
// breeding next door, the index of the galaxy's monsters, their names and
// the timing of monsters sent against a dominant empire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/containers/gdllist.h"
#include "source/game/economy/econresult.h"
#include "source/game/monster.h"
#include "source/game/monsterkind.h"
#include "source/game/ship.h"
#include "source/lexicon/lexicon.h"
#include "lexwords.h"
#include "source/universe/planets.h"
#include "tests/source/game/military/fleetworld.h"
#include "tools/resbuild/piccompile.h"

namespace {

// Adds monsters to the FleetWorld galaxy. A test places them with Spawn, runs MonsterProcessTurn
// and reads what happened through Attacks, the monster list or the index. List and index are
// separate: Spawn fills only the list, so a test that reads the index calls MonsterIndexRebuild
// first.
class MonsterWorld : public FleetWorld {
protected:
    std::vector<FleetClass> Classes() const override
    {
        std::vector<FleetClass> classes;
        // Ids 115 to 124 take in the nine classes that ClassesAndRacesMatch pairs with a race, and
        // 123, which has none. All cost 1000, and the fleet threshold of 1250 in
        // AMonsterIsDueByDifficultyAndFleet rests on that price.
        for (int16_t id = 115; id <= 124; id++) {
            FleetClass c;
            c.id = id;
            c.role = 8;
            c.hull = 400;
            c.buildCost = 1000;
            classes.push_back(c);
        }
        return classes;
    }

    void SetUp() override
    {
        FleetWorld::SetUp();
        // A middle setting to start from. Tests that depend on breeding odds, blight limits or the
        // wait between monsters set their own difficulty.
        GCurrentGame.difficulty = 3;
        // Empire 0 keeps a home, so that it stands when a monster empties
        // another of its systems.
        Give(0, 0, 100);
        // The naming test expects the blight serial and the drone counter at their start values,
        // so counts from an earlier test must not carry over.
        MonsterResetDrawState();
        MonsterIndexCreate();
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp. TheIndexOrdersByRaceThenTaskForce has already
        // freed the index by this point, so a second free must do no harm.
        MonsterIndexFree();
        FleetWorld::TearDown();
    }

    // A monster of the race in the sector, entered in the galaxy's list as
    // the random events do.
    static int32_t Spawn(int32_t race, SectorPos_t at)
    {
        const int32_t id = MonsterCreate(at.row, at.col, race);
        EXPECT_GE(id, 0);
        // The item holds nothing but the id in 16 bits, so a task force id has to fit int16_t.
        // Appending puts the monster at the tail, which lets the breeding test tell a parent from
        // offspring put at the head.
        int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
        *item = (int16_t)id;
        GdlListAppend(GGalaxy.monsters, item);
        return id;
    }

    // Empire 0 holds the system with the population, one planet of climate
    // 2 and size class 1.
    static SolarSystem_t *Peopled(int16_t id, uint32_t population)
    {
        SolarSystem_t *system = Give(0, id, population);
        Room(id);
        // Any start other than 1 would serve the ash test, which looks for the change to climate 1
        // once the people are gone.
        GalaxyGetSystem(id)->planets[0].climate = 2;
        GalaxyGetSystem(id)->planets[0].sizeClass = 1;
        return system;
    }

    // The monster results of the turn, in id order.
    static std::vector<const EconResult_t *> Attacks()
    {
        // The pointers lead into the stored results without a copy, so a caller must read them
        // before ResultsClear runs again. Both the detail and the flags have to match, which keeps
        // other economy results out of the count.
        std::vector<const EconResult_t *> out;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            if (ResultsGetDetail(r) == (uint32_t)MONSTER_RESULT_ATTACK << RESULT_DETAIL_SHIFT &&
                r->flags == MONSTER_RESULT_FLAGS)
                out.push_back((const EconResult_t *)r->data);
        return out;
    }

    // Seeds the game generator so that its next draw modulo odds is 1 (the
    // blight's breeding draw).
    static void SeedForBreeding(int32_t odds)
    {
        // Each seed is tried by peeking: the state is copied, one number is drawn and the state is
        // put back, so the code under test draws that same number again. With odds of 2 the first
        // seed giving an odd number is kept. This works only if the breeding draw is the first
        // game draw after the call.
        for (int32_t seed = 1; seed < 1000; seed++) {
            RandomSeedGame(seed, 1);
            SeedInfo_t state;
            RandomCopyState(&state);
            const int32_t draw = RANDOM_INT();
            RandomRestoreState(&state);
            if (draw % odds == 1)
                return;
        }
        // FAIL returns from this helper only; the calling test is marked as failed but runs on.
        FAIL() << "no seed breeds";
    }

    static int32_t MonsterCount() { return GdlListGetCount(GGalaxy.monsters); }
};

}  // namespace

TEST_F(MonsterWorld, TheBlightEatsHalfOrNineThenTheLastFew)
{
    struct Case {
        uint32_t population;
        int32_t killed;
        uint32_t left;
    };
    // At 40 and 100 half the people die, 20 and 50. At 30, 12 and 10 a flat 9 die, although half
    // of 30 would be 15. The switch between the two rules therefore lies above 30 and no higher
    // than 40, and the toll is neither simply the larger nor the smaller of the two figures.
    const Case cases[] = {{40, 20, 20}, {30, 9, 21}, {12, 9, 3}, {10, 9, 1}, {100, 50, 50}};
    for (const Case &c : cases) {
        SolarSystem_t *system = Peopled(1, c.population);
        const int32_t tf = Spawn(MONSTER_RACE_BLIGHT, At(0, 1));
        // Dropping earlier results lets the size check below stand for this turn alone.
        ResultsClear();
        MonsterProcessTurn();
        EXPECT_EQ(system->population, c.left) << c.population;
        const std::vector<const EconResult_t *> attacks = Attacks();
        ASSERT_EQ(attacks.size(), 1u) << c.population;
        EXPECT_EQ(attacks[0]->value, MONSTER_RACE_BLIGHT);
        EXPECT_EQ(attacks[0]->kind, MONSTER_RACE_BLIGHT);
        EXPECT_EQ(attacks[0]->systemId, 1);
        EXPECT_EQ(attacks[0]->value2, c.killed) << c.population;
        // The next case uses the same system and sector. A monster left there would feed again and
        // add a second result, so the task force, its list entry and the ownership all have to go.
        ShipTaskForceDelete(tf);
        GdlListClear(GGalaxy.monsters);
        EmpireRemoveSystem(0, 1);
    }
}

TEST_F(MonsterWorld, TheLastThreeDieAndTheWorldTurnsToAsh)
{
    // Twelve people need two turns: the first takes 9 and leaves 3, the second takes those 3
    // instead of a full 9.
    SolarSystem_t *system = Peopled(2, 12);
    Spawn(MONSTER_RACE_BLIGHT, At(0, 2));
    MonsterProcessTurn();
    ASSERT_EQ(system->population, 3u);
    ResultsClear();
    MonsterProcessTurn();
    EXPECT_EQ(system->population, 0u);
    // An emptied system does not stay with its former empire.
    EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
    const std::vector<const EconResult_t *> attacks = Attacks();
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0]->value2, 3);
    const Planet_t *planet = &GalaxyGetSystem(2)->planets[0];
    // Peopled set climate 2, so a 1 here shows that the wipe-out rewrote the planet itself and not
    // just the population and owner.
    EXPECT_EQ(planet->climate, 1);
    EXPECT_STREQ(planet->animation, "brgm.ani");
}

TEST_F(MonsterWorld, OnlyPeopledSystemsAreHarmed)
{
    // An empty system, a sector without a system, and a monster that does
    // not feed (the serpent) in a peopled one.
    Spawn(MONSTER_RACE_BLIGHT, At(0, 3));
    Spawn(MONSTER_RACE_BLIGHT, At(5, 5));
    SolarSystem_t *system = Peopled(1, 50);
    // Race 39 lacks MONSTER_KIND_FEEDS, as the behaviour table further down lists, so sharing a
    // sector with 50 people changes nothing.
    Spawn(39, At(0, 1));
    MonsterProcessTurn();
    EXPECT_EQ(system->population, 50u);
    // A monster that kills nobody also reports nothing; there is no result with a toll of zero.
    EXPECT_TRUE(Attacks().empty());
}

TEST_F(MonsterWorld, TheWraithAndTheBloomFeedByTheirShare)
{
    struct Case {
        int32_t race;
        uint32_t population;
        int32_t killed;
        uint32_t left;
    };
    // The wraith takes 30 percent and the bloom 15 percent, rounded down: the wraith's share of 5
    // is 1.5, so 1 dies, and the bloom's share of 20 is 3. Very small populations die whole. Four
    // people under the wraith would lose 1.2 by the share but lose all 4, and three under the
    // bloom would lose 0.45 but lose all 3.
    const Case cases[] = {
        {MONSTER_RACE_WRAITH, 100, 30, 70}, {MONSTER_RACE_WRAITH, 5, 1, 4}, {MONSTER_RACE_WRAITH, 4, 4, 0},
        {MONSTER_RACE_BLOOM, 100, 15, 85},  {MONSTER_RACE_BLOOM, 20, 3, 17}, {MONSTER_RACE_BLOOM, 3, 3, 0},
    };
    for (const Case &c : cases) {
        SolarSystem_t *system = Peopled(1, c.population);
        const int32_t tf = Spawn(c.race, At(0, 1));
        ResultsClear();
        MonsterProcessTurn();
        EXPECT_EQ(system->population, c.left) << c.race << " " << c.population;
        const std::vector<const EconResult_t *> attacks = Attacks();
        ASSERT_EQ(attacks.size(), 1u);
        EXPECT_EQ(attacks[0]->value, c.race);
        EXPECT_EQ(attacks[0]->value2, c.killed) << c.race << " " << c.population;
        ShipTaskForceDelete(tf);
        GdlListClear(GGalaxy.monsters);
        // Where the case left nobody alive, the empire has already lost the system, so it is taken
        // away only while empire 0 still owns it.
        if (system->owner == 0)
            EmpireRemoveSystem(0, 1);
    }
}

TEST_F(MonsterWorld, TheBlightBreedsIntoTheNeighbouringSector)
{
    // Small galaxy: rows 0-9, columns 0-12.
    struct Case {
        SectorPos_t at;
        SectorPos_t offspring;
    };
    // In these cases an even coordinate steps down by one and an odd one steps up, unless that
    // would leave the galaxy. From (3, 2) row 3 becomes 4 and column 2 becomes 1. At the edges the
    // step turns round: row 0 goes to 1, row 9 to 8 and column 12 to 11.
    const Case cases[] = {
        {{0, 0}, {1, 1}}, {{4, 4}, {3, 3}}, {{9, 12}, {8, 11}}, {{9, 5}, {8, 6}}, {{3, 2}, {4, 1}},
    };
    GCurrentGame.difficulty = 5;   // one in two, while fewer than 16 blights
    for (const Case &c : cases) {
        // Blights of the previous case would count towards the breeding limit and spoil the
        // expected total of two, so both the list and the index start empty.
        GdlListClear(GGalaxy.monsters);
        MonsterIndexRebuild();
        // Cleared so that the 0x10 bit checked below must come from this case's birth.
        GCurrentGame.monstersSpawned = 0;
        // Five people are fewer than the flat toll of nine, so one turn both empties the system
        // and reaches the breeding draw.
        SolarSystem_t *system = Peopled(1, 5);
        const int16_t held = GalaxyGetSector(c.at)->systemId;
        // The sector is pointed at system 1 for the length of the case, which puts victims under
        // the blight at any position. The former id is put back at the end of the loop.
        GalaxyGetSector(c.at)->systemId = 1;
        const int32_t parent = Spawn(MONSTER_RACE_BLIGHT, c.at);
        MonsterIndexRebuild();
        // Seeded directly before the turn, after all the setup, so that no other step can use up
        // the chosen number.
        SeedForBreeding(2);
        MonsterProcessTurn();
        EXPECT_EQ(system->population, 0u);
        ASSERT_EQ(MonsterCount(), 2) << c.at.row << "," << c.at.col;
        // The offspring heads the list.
        const int16_t *first = (const int16_t *)GdlListGetFirst(GGalaxy.monsters);
        // Spawn appended the parent, so a different id in front shows that the birth was added at
        // the head.
        EXPECT_NE(*first, parent);
        const TaskForce_t *child = ShipTaskForceGet(*first, 0);
        EXPECT_EQ(child->sectorPos.row, c.offspring.row) << c.at.row << "," << c.at.col;
        EXPECT_EQ(child->sectorPos.col, c.offspring.col) << c.at.row << "," << c.at.col;
        EXPECT_EQ(child->owner, MONSTER_RACE_BLIGHT);
        EXPECT_EQ(child->ownerKind, TASKFORCE_OWNER_MONSTER);
        EXPECT_EQ(GCurrentGame.monstersSpawned & 0x10, 0x10);
        EXPECT_EQ(MonsterBlightCount(), 2);
        GalaxyGetSector(c.at)->systemId = held;
    }
}

TEST_F(MonsterWorld, NoBreedingPastTheLimit)
{
    GCurrentGame.difficulty = 1;   // fewer than 2 blights must exist
    Peopled(1, 5);
    Spawn(MONSTER_RACE_BLIGHT, At(0, 1));
    Spawn(MONSTER_RACE_BLIGHT, At(6, 6));
    MonsterIndexRebuild();
    // Breeding hangs on a draw, so a single seed without offspring would prove little. Seeds 1 to
    // 29 are tried, and a failure names the seed that caused it.
    for (int32_t seed = 1; seed < 30; seed++) {
        RandomSeedGame(seed, 1);
        GalaxyGetSystem(1)->population = 5;
        GalaxyGetSystem(1)->inhabitants = 0;
        MonsterProcessTurn();
        EXPECT_EQ(MonsterCount(), 2) << seed;
    }
}

TEST_F(MonsterWorld, TheIndexOrdersByRaceThenTaskForce)
{
    const int32_t a = Spawn(41, At(3, 3));
    const int32_t b = Spawn(MONSTER_RACE_BLIGHT, At(4, 4));
    const int32_t c = Spawn(37, At(5, 5));
    const int32_t d = Spawn(MONSTER_RACE_BLIGHT, At(6, 6));
    MonsterIndexRebuild();
    // The spawn order was 41, 36, 37, 36, so plain list order would fail. The two blights tie on
    // race and are settled by task force id, which puts b before d.
    const int32_t expected[4][2] = {{36, b}, {36, d}, {37, c}, {41, a}};
    ASSERT_EQ(MonsterIndexCount(), 4);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(MonsterIndexGet(i)->race, expected[i][0]) << i;
        EXPECT_EQ(MonsterIndexGet(i)->taskForceId, expected[i][1]) << i;
    }
    EXPECT_EQ(MonsterBlightCount(), 2);
    EXPECT_EQ(MonsterAtSectorPos(At(5, 5)), 1);
    EXPECT_EQ(MonsterAtSectorPos(At(5, 6)), 0);
    MonsterIndexFree();
    EXPECT_EQ(MonsterIndexExists(), 0);
    EXPECT_EQ(MonsterIndexCount(), 0);
}

TEST_F(MonsterWorld, ClassesAndRacesMatch)
{
    // The numbers do not run in step: 115 belongs to 36 but 116 to 39. No fixed offset can turn
    // one into the other, and each pair must hold in both directions.
    const int32_t pairs[][2] = {{115, 36}, {116, 39}, {117, 38}, {118, 37}, {119, 43},
                                {120, 42}, {121, 40}, {122, 44}, {124, 41}};
    for (const auto &p : pairs) {
        EXPECT_EQ(MonsterRaceOfClass(p[0]), p[1]) << p[0];
        EXPECT_EQ(MonsterClassOfRace(p[1]), p[0]) << p[1];
    }
    // Class 123 lies inside the range of monster classes and still has no race, so a range check
    // alone would not do. Unknown input gives -1 in both directions.
    EXPECT_EQ(MonsterRaceOfClass(123), -1);
    EXPECT_EQ(MonsterRaceOfClass(0), -1);
    EXPECT_EQ(MonsterClassOfRace(35), -1);
}

// The kind table stands in race order, one kind per monster race, and each
// behaviour belongs to the races the rules give it.
TEST_F(MonsterWorld, EachMonsterRaceHasItsKindAndBehaviour)
{
    EXPECT_EQ(MonsterKindOfRace(RACE_NONE), nullptr);
    EXPECT_EQ(MonsterKindOfRace(RACE_MONSTER_LAST + 1), nullptr);
    EXPECT_EQ(MonsterKindDoes(RACE_NONE, 0), 0);
    for (int32_t race = RACE_MONSTER_FIRST; race <= RACE_MONSTER_LAST; race++) {
        const MonsterKind_t *kind = MonsterKindOfRace(race);
        ASSERT_NE(kind, nullptr) << race;
        EXPECT_EQ(kind->race, race);
        // Comparing pointers demands the very same table entry, so two kinds sharing a class id
        // would fail here.
        EXPECT_EQ(MonsterKindOfClass(kind->classId), kind) << race;
    }
    // A behaviour may combine several bits, and then a race must have them all. Race 36 feeds and
    // race 40 has the pulse, but none has both, so the last row lists no race; a check for any one
    // bit would fail it.
    const struct {
        uint32_t behaviour;
        std::vector<int32_t> races;
    } cases[] = {
        {MONSTER_KIND_FEEDS, {36, 37, 41}},
        {MONSTER_KIND_HOLDS_STILL, {36, 37, 38, 39, 40, 41, 42}},
        {MONSTER_KIND_PLANNED_FIRST, {36, 37, 38, 39, 40, 41, 42}},
        {MONSTER_KIND_PLANNED_LAST, {43}},
        {MONSTER_KIND_LEADS_ASSAULT, {43}},
        {MONSTER_KIND_FIGHTS_CLOAKED, {43}},
        {MONSTER_KIND_PULSE, {40}},
        {MONSTER_KIND_FEEDS | MONSTER_KIND_PULSE, {}},
    };
    for (const auto &c : cases)
        for (int32_t race = RACE_MONSTER_FIRST - 1; race <= RACE_MONSTER_LAST + 1; race++) {
            // The loop runs one race past each end of the monster range, and those two must answer
            // 0 for every row.
            const bool listed = std::find(c.races.begin(), c.races.end(), race) != c.races.end();
            EXPECT_EQ(MonsterKindDoes(race, c.behaviour), listed ? 1 : 0) << race << " " << c.behaviour;
        }
}

TEST_F(MonsterWorld, NamesComeFromTheDictionaryWithTheirCounters)
{
    UnzipCloseArchive();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    // The words are read from the open archive, so opening comes first. Once loaded they stay
    // usable after it closes.
    ASSERT_EQ(LexiconLoad(), 1);
    UnzipCloseArchive();

    MonsterDrawState_t before;
    MonsterGetDrawState(&before);
    EXPECT_EQ(before.blightSerial, MONSTER_BLIGHT_SERIAL_START);
    EXPECT_EQ(before.droneCounter, MONSTER_DRONE_COUNTER_START);

    const Ship_t *first = ShipGet(ShipTaskForceGet(Spawn(MONSTER_RACE_BLIGHT, At(3, 3)), 0)->ships[0]);
    EXPECT_NE(std::string(first->name).find("233"), std::string::npos) << first->name;
    EXPECT_NE(std::string(first->name).find("502412"), std::string::npos) << first->name;
    MonsterDrawState_t after;
    MonsterGetDrawState(&after);
    // The first name used 233 and the serial then moved on by 1 to 5, so the next blight cannot
    // repeat the number.
    EXPECT_GE(after.blightSerial, 234);
    EXPECT_LE(after.blightSerial, 238);

    const Ship_t *drone1 = ShipGet(ShipTaskForceGet(Spawn(MONSTER_RACE_DRONE, At(4, 4)), 0)->ships[0]);
    const Ship_t *drone2 = ShipGet(ShipTaskForceGet(Spawn(MONSTER_RACE_DRONE, At(5, 4)), 0)->ships[0]);
    const std::string one(drone1->name), two(drone2->name);
    // The counter has to be the last thing in the name, after a space, and it rises by one with
    // each drone.
    EXPECT_EQ(one.substr(one.size() - 2), " 1") << one;
    EXPECT_EQ(two.substr(two.size() - 2), " 2") << two;

    // The lantern takes one of the two names of its word, never both.
    const std::string names = LexiconGetWord(WORD_MONSTER_LANTERN_NAMES);
    const size_t bar = names.find('|');
    ASSERT_NE(bar, std::string::npos);
    // Twelve lanterns stand in columns 0 to 11 of one row. Each must bear exactly the text before
    // or after the bar; the test does not demand that both names turn up.
    for (int32_t i = 0; i < 12; i++) {
        const Ship_t *lantern = ShipGet(ShipTaskForceGet(Spawn(38, At(6, i)), 0)->ships[0]);
        const std::string name = lantern->name;
        EXPECT_TRUE(name == names.substr(0, bar) || name == names.substr(bar + 1)) << name;
    }
    // Subtracting 36 gives columns 1 to 8, so each race gets a sector of its own.
    for (int32_t race : {37, 39, 40, 41, 42, 44}) {
        const Ship_t *ship = ShipGet(ShipTaskForceGet(Spawn(race, At(8, race - 36)), 0)->ships[0]);
        EXPECT_GT(std::strlen(ship->name), 0u) << race;
        EXPECT_EQ(ship->owner, race);
    }
    LexiconFree();
}

TEST_F(MonsterWorld, AMonsterIsDueByDifficultyAndFleet)
{
    // Class 115 costs 1000: an empire needs a fleet above 1250.
    GCurrentGame.difficulty = 3;   // every 200 turns, at most 4 blights
    GCurrentGame.turn = 100;
    // The threshold is 1.25 times the class cost and must be exceeded: 1250 is refused, 1251
    // passes.
    GEmpires[2].fleetStrength = 1250;
    EXPECT_EQ(MonsterIncidentDue(), 0);
    GEmpires[2].fleetStrength = 1251;
    EXPECT_EQ(MonsterIncidentDue(), 1);
    // A call that answers 1 also stores the turn, so the wait runs from turn 100. At 299 only 199
    // turns have passed; at 300 the full 200 have, and the stored turn moves on to 300.
    GCurrentGame.turn = 299;
    EXPECT_EQ(MonsterIncidentDue(), 0);
    GCurrentGame.turn = 300;
    EXPECT_EQ(MonsterIncidentDue(), 1);
    MonsterDrawState_t state;
    MonsterGetDrawState(&state);
    EXPECT_EQ(state.lastSentTurn, 300);

    // Too many blights at difficulty 1 (more than 1), none at 5.
    GCurrentGame.turn = 2000;
    Spawn(MONSTER_RACE_BLIGHT, At(3, 3));
    Spawn(MONSTER_RACE_BLIGHT, At(4, 4));
    MonsterIndexRebuild();
    // At turn 2000 the wait is long over, so the two blights alone decide. The refusal must not be
    // stored as a sending, or the second call in the same turn would come too early.
    GCurrentGame.difficulty = 1;
    EXPECT_EQ(MonsterIncidentDue(), 0);
    GCurrentGame.difficulty = 5;
    EXPECT_EQ(MonsterIncidentDue(), 1);
}

// The strips a blighted world shows are in the archive the build made, and
// the builder refuses picture sources that lack one.
TEST(MonsterContent, TheAshStripsAreInTheArchive)
{
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    std::vector<ResMember_t> members;
    for (const char *name : MonsterAshAnimations) {
        EXPECT_EQ(UnzipFileExists(name), 1) << name;
        // The members carry names but no bytes, which is enough for this check: it asks whether
        // each picture is there.
        members.push_back(ResMember_t{name, {}});
    }
    UnzipCloseArchive();
    std::vector<std::string> errors;
    EXPECT_EQ(PicCheckMonsterPictures(members, "data/pictures", &errors), 1);
    EXPECT_TRUE(errors.empty());
    members.erase(members.begin() + 2);   // brgl.ani
    EXPECT_EQ(PicCheckMonsterPictures(members, "data/pictures", &errors), 0);
    // One missing picture gives one error, and the text names the source folder and the file.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("data/pictures: missing picture 'brgl.ani'"), std::string::npos) << errors[0];
}

// The words the monsters are named by: the blight's takes its serial number
// and its brood, the drone's its number, the lantern's holds two names.
TEST(MonsterContent, TheNamingWordsAreInTheDictionary)
{
    // There is no fixture here, so the test starts the memory manager before the lexicon loads and
    // shuts it down only after LexiconFree.
    MemoryInit();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    ASSERT_EQ(LexiconLoad(), 1);
    UnzipCloseArchive();
    struct Case {
        int32_t word;
        const char *mustHold[2];
    };
    const Case cases[] = {
        {206, {"%1", "%2"}}, {205, {"", ""}}, {160, {"|", ""}}, {115, {"", ""}},   {418, {"", ""}},
        {892, {"", ""}},     {262, {"", ""}}, {1389, {"%1", ""}}, {972, {"", ""}},
    };
    for (const Case &c : cases) {
        // An assertion, not an expectation, so that a word number beyond the dictionary is never
        // looked up.
        ASSERT_LT(c.word, LexiconGetWordCount());
        const std::string word = LexiconGetWord(c.word);
        EXPECT_FALSE(word.empty()) << c.word;
        for (const char *part : c.mustHold)
            EXPECT_NE(word.find(part), std::string::npos) << c.word << ": " << word;
    }
    const std::string lantern = LexiconGetWord(160);
    // The table above already required a bar, so the first and last being the same means exactly
    // one. With no bar at either end, both names have at least one character.
    EXPECT_EQ(lantern.find('|'), lantern.rfind('|')) << lantern;
    EXPECT_NE(lantern.front(), '|');
    EXPECT_NE(lantern.back(), '|');
    LexiconFree();
    MemoryShutdown();
}
