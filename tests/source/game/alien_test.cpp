// The race records: set-up, task-force lists, treaties, races met,
// shipyards, elimination and the saved game.
#include "source/game/alien.h"

#include "lib/archive/arc.h"
#include "source/ai/ai.h"
#include "source/universe/sysquery.h"
#include "source/util/fieldtab.h"
#include "tests/support/aliensfixture.h"

namespace {

// Puts the race records into their new-game state before each test. The base fixture prepares the
// game first, then AlienInit runs for each of the 35 records, including races that take no part,
// because it also decides whether a record is present and whether it gets a task-force list.
class Aliens : public AliensTest {
protected:
    void SetUp() override
    {
        AliensTest::SetUp();
        for (int32_t r = 0; r < ALIEN_RECORD_COUNT; r++)
            AlienInit(r);
    }

    // Copies the task-force ids out in list order, so tests can compare contents and order in one
    // step. Each list element is read as an int16_t id.
    static std::vector<int16_t> Ids(int32_t race)
    {
        std::vector<int16_t> ids;
        for (int16_t *id = (int16_t *)GdlListGetFirst(AlienGetTaskForceList(race)); id != nullptr;
             id = (int16_t *)GdlListGetNext(id))
            ids.push_back(*id);
        return ids;
    }

    // The 35 records as the "alienInfo" block holds them.
    static std::vector<uint8_t> Images()
    {
        // 35 records of 64 bytes make the 2240 bytes that the saved-game test expects for the
        // block.
        std::vector<uint8_t> image((size_t)ALIEN_RECORD_COUNT * ALIEN_INFO_SIZE);
        FieldTableEncodeArray(&GAlienInfoTable, GAliens, ALIEN_RECORD_COUNT, image.data());
        return image;
    }
};

// Checks both kinds of record: a race in the game is present with its home system, any other stays
// zeroed.
TEST_F(Aliens, NewGameRecords)
{
    for (int32_t r = 0; r < ALIEN_RECORD_COUNT; r++) {
        SCOPED_TRACE(r);
        const AlienInfo_t &a = GAliens[r];
        bool inGame = RaceSetHas(&GCurrentGame.racesInGame, r);
        EXPECT_EQ(a.present, inGame ? 1 : 0);
        EXPECT_EQ(a.homeSystem, inGame ? GRaceHomeSystem[r] : 0);
        EXPECT_EQ(a.diplomacyStatus, 0);
        // Joining the two words of the set with OR lets one comparison show that both are empty.
        EXPECT_EQ(a.racesMet.words[0] | a.racesMet.words[1], 0u);
        for (int32_t e = 0; e < 5; e++)
            EXPECT_EQ(a.treatyState[e], 0);
        // A race in the game has an empty list, while an absent one has no list at all. Callers
        // can tell the two apart by the null pointer.
        if (inGame) {
            ASSERT_NE(AlienGetTaskForceList(r), nullptr);
            EXPECT_EQ(GdlListGetCount(AlienGetTaskForceList(r)), 0);
        } else {
            EXPECT_EQ(AlienGetTaskForceList(r), nullptr);
        }
    }
}

// A second AlienInit on a record in use must leave nothing behind: the id 4 and the treaty state 3
// are both gone afterwards.
TEST_F(Aliens, InitialisingAgainDropsTheOldList)
{
    AlienAddTaskForce(ALIENS_MINOR_A, 4);
    GAliens[ALIENS_MINOR_A].treatyState[2] = 3;
    AlienInit(ALIENS_MINOR_A);
    EXPECT_TRUE(Ids(ALIENS_MINOR_A).empty());
    EXPECT_EQ(GAliens[ALIENS_MINOR_A].treatyState[2], 0);
}

TEST_F(Aliens, TaskForceListKeepsEachIdOnce)
{
    AlienAddTaskForce(0, 7);
    AlienAddTaskForce(0, 3);
    // Adding 7 again changes nothing: it is neither stored twice nor moved to the end. The
    // negative id -2 is accepted like the others.
    AlienAddTaskForce(0, 7);
    AlienAddTaskForce(0, -2);
    EXPECT_EQ(Ids(0), (std::vector<int16_t>{7, 3, -2}));
    // Removal returns 1 when the id was in the list and 0 when it wasn't, and the remaining ids
    // keep their order.
    EXPECT_EQ(AlienRemoveTaskForce(0, 5), 0);
    EXPECT_EQ(Ids(0), (std::vector<int16_t>{7, 3, -2}));
    EXPECT_EQ(AlienRemoveTaskForce(0, 3), 1);
    EXPECT_EQ(AlienRemoveTaskForce(0, 3), 0);
    EXPECT_EQ(Ids(0), (std::vector<int16_t>{7, -2}));
    AlienFreeTaskForceList(0);
    EXPECT_EQ(AlienGetTaskForceList(0), nullptr);
    // With the list freed, removal finds nothing and returns 0 instead of stopping the program.
    EXPECT_EQ(AlienRemoveTaskForce(0, 7), 0);
}

TEST_F(Aliens, DeadRaceHasNoRecord)
{
    RaceSetAdd(&GCurrentGame.deadRaces, ALIENS_MINOR_C);
    EXPECT_EQ(AlienGetLive(ALIENS_MINOR_C), nullptr);
    // Race ids end at 34, so 36 has no record even though it was never marked dead.
    EXPECT_EQ(AlienGetLive(36), nullptr);
    EXPECT_NE(AlienGetLive(ALIENS_MINOR_A), nullptr);
    // Each EXPECT_EXIT statement runs in a child process, so the exit with code 255 leaves this
    // test's records untouched. Adding reports its own message, while the other three calls stop
    // on the "alien!=NULL" check.
    EXPECT_EXIT(AlienAddTaskForce(ALIENS_MINOR_C, 1), testing::ExitedWithCode(255),
                "Live Race returned NULL!");
    EXPECT_EXIT(AlienRemoveTaskForce(ALIENS_MINOR_C, 1), testing::ExitedWithCode(255), "alien!=NULL");
    EXPECT_EXIT(AlienFreeTaskForceList(ALIENS_MINOR_C), testing::ExitedWithCode(255), "alien!=NULL");
    EXPECT_EXIT(AlienInit(ALIENS_MINOR_C), testing::ExitedWithCode(255), "alien!=NULL");
}

// The state is kept on the minor race's record, indexed by empire, so the answer must be the same
// whichever of the two comes first in the call. States 1 to 3 count as a treaty, 0 and 4 don't.
TEST_F(Aliens, TreatyBetweenAnEmpireAndAMinorRace)
{
    const int32_t expected[5] = {0, 1, 1, 1, 0};   // none, friendship, affiliation, membership, war
    for (int32_t state = 0; state < 5; state++) {
        GAliens[ALIENS_MINOR_A].treatyState[3] = state;
        EXPECT_EQ(AlienHasTreaty(3, ALIENS_MINOR_A), expected[state]) << state;
        EXPECT_EQ(AlienHasTreaty(ALIENS_MINOR_A, 3), expected[state]) << state;
        EXPECT_EQ(AlienHasTreaty(2, ALIENS_MINOR_A), 0) << state;   // another empire's state
    }
}

TEST_F(Aliens, TreatyBetweenEmpires)
{
    // Indexed by relation value. Between empires only alliance (2) and peace (3) count, unlike the
    // minor-race states, where 1 counts as well.
    const int32_t expected[4] = {0, 0, 1, 1};   // none, war, alliance, peace
    for (int32_t relation = 0; relation < 4; relation++) {
        GEmpires[1].relation[4] = relation;
        EXPECT_EQ(AlienHasTreaty(1, 4), expected[relation]) << relation;
    }
    // Each empire's own relation counts for the question it asks.
    GEmpires[4].relation[1] = EMPIRE_RELATION_WAR;
    // The loop left empire 1's relation to empire 4 at 3, peace. Empire 4's own entry says war, so
    // asking from its side gives 0.
    EXPECT_EQ(AlienHasTreaty(4, 1), 0);
    // Two minor races are not a valid pair and stop the program. The pattern accepts any line
    // number, so edits to alien.cpp don't break it.
    EXPECT_EXIT(AlienHasTreaty(ALIENS_MINOR_A, ALIENS_MINOR_C), testing::ExitedWithCode(255),
                "alien.cpp, Line: [0-9]+, 0\n");
}

// The set handed out is a filtered copy of the stored one, and the return value is the number of
// races left in it.
TEST_F(Aliens, RacesMetLeaveOutTheDeadAndTheRaceItself)
{
    RaceSet *met = &GAliens[ALIENS_MINOR_A].racesMet;
    RaceSetAdd(met, 0);
    RaceSetAdd(met, 2);
    RaceSetAdd(met, ALIENS_MINOR_C);
    RaceSetAdd(met, ALIENS_MINOR_A);
    RaceSetAdd(&GCurrentGame.deadRaces, 2);
    RaceSet out;
    // Of the four races entered, 2 is dead and ALIENS_MINOR_A is the asker, which leaves 0 and
    // ALIENS_MINOR_C.
    EXPECT_EQ(AlienGetRacesMet(ALIENS_MINOR_A, &out), 2);
    EXPECT_TRUE(RaceSetHas(&out, 0));
    EXPECT_TRUE(RaceSetHas(&out, ALIENS_MINOR_C));
    EXPECT_FALSE(RaceSetHas(&out, 2));
    EXPECT_FALSE(RaceSetHas(&out, ALIENS_MINOR_A));
    // An empire answers from its empire record; ids beyond 34 are not counted.
    RaceSetAdd(&GEmpires[1].racesMet, 1);
    RaceSetAdd(&GEmpires[1].racesMet, 3);
    RaceSetAdd(&GEmpires[1].racesMet, 40);
    RaceSetAdd(&GAliens[1].racesMet, 4);
    // Of 1, 3 and 40 only 3 counts: 1 is the empire itself and 40 is beyond the last race id. Race
    // 4 stands only in GAliens[1], which is not consulted for an empire.
    EXPECT_EQ(AlienGetRacesMet(1, &out), 1);
    EXPECT_TRUE(RaceSetHas(&out, 3));
    EXPECT_FALSE(RaceSetHas(&out, 4));
}

TEST_F(Aliens, ShipyardSystems)
{
    // Empire 0 holds systems 0, 1 and 2; 0 and 2 have a shipyard.
    Own(0, 0);
    Own(0, 1);
    Own(0, 2);
    Build(0, 21, 1);
    Build(2, 21, 2);
    // Structure 5 is no shipyard, so system 1 adds nothing and the count stays at 2. System 2 also
    // counts once, although it was built with 2 as the last argument.
    Build(1, 5, 1);
    EXPECT_EQ(AlienCountShipyardSystems(0), 2);
    EXPECT_EQ(AlienCountShipyardSystems(1), 0);
    // Minor races: their home system (5) counts once, when they take part.
    EXPECT_EQ(AlienCountShipyardSystems(ALIENS_MINOR_A), 0);
    // Structure 15 counts as a shipyard for the minor race, which raises its count from 0 to 1.
    Build(5, 15, 1);
    EXPECT_EQ(AlienCountShipyardSystems(ALIENS_MINOR_A), 1);
    EXPECT_EQ(AlienCountShipyardSystems(20), 0);   // not in this game
}

// The elimination result of a race, NULL when none was posted.
const Result_t *EliminationResult(int32_t race)
{
    // Class, race and detail must all match, so another economy result of the same race is passed
    // over. The first match in list order is returned.
    for (Result_t *r = (Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
         r = (Result_t *)GdlListGetNext(r))
        if (r->resultClass == RESULT_ECONOMY && r->race == race && ResultsGetDetail(r) == (73u << 15))
            return r;
    return nullptr;
}

// Covers the full clean-up for a minor race: its agent is dropped, a result is posted, the race is
// marked dead and its record loses both presence and list.
TEST_F(Aliens, EliminatedMinorRaceWithoutShips)
{
    ASSERT_NE(AIGetOrCreateRaceAgent(ALIENS_MINOR_A), nullptr);
    AlienAddTaskForce(ALIENS_MINOR_A, 12);
    AlienEliminate(ALIENS_MINOR_A);
    EXPECT_EQ(AIAgentGetByRace(ALIENS_MINOR_A), nullptr);
    const Result_t *result = EliminationResult(ALIENS_MINOR_A);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->visibleMask, 0x1F);
    EXPECT_EQ(result->flags & 16u, 16u);
    // This is 73 << 15, the value EliminationResult searches for, here read from the raw field.
    EXPECT_EQ(result->detail, 0x248000u);
    int32_t value;
    // The race id lies four bytes into the result's data; memcpy reads it without relying on the
    // alignment or type of that buffer.
    memcpy(&value, (const uint8_t *)result->data + 4, 4);
    EXPECT_EQ(value, ALIENS_MINOR_A);
    EXPECT_TRUE(RACE_DEAD(ALIENS_MINOR_A));
    EXPECT_EQ(GAliens[ALIENS_MINOR_A].present, 0);
    EXPECT_EQ(GAliens[ALIENS_MINOR_A].taskForceIdList, nullptr);
    EXPECT_EQ(AlienGetLive(ALIENS_MINOR_A), nullptr);
}

TEST_F(Aliens, EliminatedMinorRaceWithShipsLosesItsShipOrders)
{
    Order_t *mine = OrdersNew(ORDER_MP_SHIP_UPDATE, ALIENS_MINOR_SHIPS);
    Order_t *other = OrdersNew(ORDER_MP_SHIP_UPDATE, 2);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(OrdersSubmit(mine), 1);
    ASSERT_EQ(OrdersSubmit(mine), 1);
    ASSERT_EQ(OrdersSubmit(other), 1);
    // Freeing the orders after submitting leaves three entries in the list, so the list doesn't
    // depend on the caller's objects.
    OrdersFree(mine);
    OrdersFree(other);
    ASSERT_EQ(GdlListGetCount(OrdersGetList()), 3);
    AlienAddTaskForce(ALIENS_MINOR_SHIPS, 3);
    AlienEliminate(ALIENS_MINOR_SHIPS);
    // Both orders of the eliminated race must go, not just the first one found, while the order of
    // empire 2 stays.
    ASSERT_EQ(GdlListGetCount(OrdersGetList()), 1);
    EXPECT_EQ(((Order_t *)GdlListGetFirst(OrdersGetList()))->empire, 2);
    EXPECT_NE(EliminationResult(ALIENS_MINOR_SHIPS), nullptr);
    EXPECT_TRUE(RACE_DEAD(ALIENS_MINOR_SHIPS));
    EXPECT_EQ(AlienGetTaskForceList(ALIENS_MINOR_SHIPS), nullptr);
    // A race is eliminated once.
    EXPECT_EXIT(AlienEliminate(ALIENS_MINOR_SHIPS), testing::ExitedWithCode(255), "alien!=NULL");
}

TEST_F(Aliens, EliminatedEmpireKeepsItsComputerPlayer)
{
    // The empire's own elimination drops its agent; the race record does not.
    ASSERT_NE(AIGetOrCreateRaceAgent(3), nullptr);
    AlienEliminate(3);
    EXPECT_NE(AIAgentGetByRace(3), nullptr);
    EXPECT_NE(EliminationResult(3), nullptr);
    EXPECT_TRUE(RACE_DEAD(3));
    // AlienEliminate leaves the agent of an empire alive, so the test destroys it itself.
    AIDestroyRaceAgent(3);
}

TEST_F(Aliens, SavedGameRoundTrip)
{
    AlienAddTaskForce(0, 9);
    AlienAddTaskForce(0, 2);
    AlienAddTaskForce(ALIENS_MINOR_C, 40);
    GAliens[ALIENS_MINOR_C].treatyState[1] = 4;
    GAliens[ALIENS_MINOR_C].diplomacyStatus = 1;
    RaceSetAdd(&GAliens[ALIENS_MINOR_C].racesMet, 1);
    // Taken before saving, this is the reference that the records must equal after the read.
    const std::vector<uint8_t> before = Images();
    std::remove("aliens.sav");
    ASSERT_EQ(ArcOpen("aliens.sav", "wb"), 1);
    ASSERT_EQ(AlienLoadSaveWrite(), 1);
    ASSERT_EQ(ArcClose("aliens.sav"), 1);

    // Everything changed, then read back.
    AlienAddTaskForce(0, 77);
    // Race 1 loses its list entirely, so the read has to create a list again and not merely refill
    // an existing one.
    AlienFreeTaskForceList(1);
    GAliens[ALIENS_MINOR_C].treatyState[1] = 0;
    ASSERT_EQ(ArcOpen("aliens.sav", "rb"), 1);
    EXPECT_EQ(ArcGetBlockSize("alienInfo"), 2240);
    // The block holds 4 bytes plus 2 for each id, so the two ids 9 and 2 give 8 bytes.
    EXPECT_EQ(ArcGetBlockSize("alienTFInfo0"), 4 + 2 * 2);
    EXPECT_EQ(ArcGetBlockSize("alienTFInfo9"), 0);   // absent race: no block
    ASSERT_EQ(AlienLoadSaveRead(), 1);
    ASSERT_EQ(ArcClose("aliens.sav"), 1);
    EXPECT_EQ(Images(), before);
    EXPECT_EQ(Ids(0), (std::vector<int16_t>{9, 2}));
    EXPECT_EQ(Ids(ALIENS_MINOR_C), (std::vector<int16_t>{40}));
    // An empty list must come back as a list, not as null; race 20, which is not in the game, must
    // still have none.
    ASSERT_NE(AlienGetTaskForceList(1), nullptr);
    EXPECT_TRUE(Ids(1).empty());
    EXPECT_EQ(AlienGetTaskForceList(20), nullptr);
    std::remove("aliens.sav");
}

// The archive gets only the "alienInfo" block. Reading it must still succeed, and the id 6 held in
// memory must not survive as if it had been loaded.
TEST_F(Aliens, MissingListBlockLeavesTheListEmpty)
{
    AlienAddTaskForce(ALIENS_MINOR_A, 6);
    std::remove("aliens2.sav");
    ASSERT_EQ(ArcOpen("aliens2.sav", "wb"), 1);
    const std::vector<uint8_t> image = Images();
    ASSERT_GE(ArcWriteBlock(image.data(), "alienInfo", (int32_t)image.size()), 0);
    ASSERT_EQ(ArcClose("aliens2.sav"), 1);
    ASSERT_EQ(ArcOpen("aliens2.sav", "rb"), 1);
    ASSERT_EQ(AlienLoadSaveRead(), 1);
    ArcClose("aliens2.sav");
    ASSERT_NE(AlienGetTaskForceList(ALIENS_MINOR_A), nullptr);
    EXPECT_TRUE(Ids(ALIENS_MINOR_A).empty());
    std::remove("aliens2.sav");
}

}  // namespace
