// autoplay's id check and its minor-race counts on a new small game: each
// planted collision is named with its table and id, and each diplomatic
// result counts for the minor race it concerns and for nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/diplo/treaty.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/universe/galaxy.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tools/autoplay/idcheck.h"
#include "tools/autoplay/mintally.h"

namespace {

// gtest takes ownership of the environment and deletes it itself, so nothing here frees it.
// Registering it from a static initialiser gets it in before RUN_ALL_TESTS, which runs its set-up
// ahead of the tests.
const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

// Gives each test a new game of its own. When that game can't be made, the ASSERT_EQ in SetUp
// keeps the test body from running, and gtest still calls TearDown.
class AutoplayTallyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AIGameFixtureNewGame(3, GALAXY_SIZE_SMALL), 1); }
    void TearDown() override
    {
        GameEnd();
        RandomReset();
    }
};

// The first minor race of the game.
int32_t FirstMinor()
{
    // Races below MAX_EMPIRES are the empires, so the search starts just past them and gives the
    // lowest minor race in play. With none it gives -1, which the caller's ASSERT_GE turns into a
    // failure.
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++)
        if (RaceSetHas(&GCurrentGame.racesInGame, race))
            return race;
    return -1;
}

// One planted fault and the line it must produce. plant may also give -1 when the game offers
// nothing to copy, and the loop then fails the case instead of checking an id that was never
// planted.
struct CollisionCase {
    const char *name;
    // Plants the collision (a copy of a record put in beside it): its id;
    // undo, when not NULL, takes it out again before the game ends.
    std::function<int32_t()> plant;
    // Used as the format string of snprintf with the id as its one argument, so it needs exactly
    // one %d and no other percent sign.
    const char *expected;  // the line, with %d for the id
    std::function<void()> undo;
};

TEST_F(AutoplayTallyTest, ANewGameHoldsEveryIdOnce) { EXPECT_EQ(IdCheckFindCollision(), ""); }

// Plain TEST, because each case needs a game of its own: a duplicate put into a list would
// otherwise still be there for the next case, and the wrong collision could be named. The separate
// suite name is required too, since gtest refuses TEST and TEST_F in one suite.
TEST(AutoplayIdCheck, NamesEachPlantedCollisionWithItsTableAndId)
{
    // A task id held by a second agent's list too, taken out again.
    static int16_t *planted = nullptr;
    // Static, like planted, so that lambdas without captures can share them: plant sets both and
    // undo reads them.
    static AIAgent_t *holder = nullptr;
    const CollisionCase cases[] = {
        {"a ship's id twice",
         [] {
             // Copied into a local first, so that the record handed to the insert doesn't lie in
             // the storage of the very heap that is taking in an element.
             const Ship_t ship = *(const Ship_t *)GHeapGetElement(GShipList, 0);
             GHeapInsert(GShipList, &ship);
             return (int32_t)ship.shipId;
         },
         "two ships hold id %d", nullptr},
        {"a task force's id twice",
         [] {
             const TaskForce_t force = *(const TaskForce_t *)GHeapGetElement(GTForceList, 0);
             GHeapInsert(GTForceList, &force);
             return (int32_t)force.taskForceId;
         },
         "two task forces hold id %d", nullptr},
        {"a live task force's id in stasis",
         [] {
             const TaskForce_t force = *(const TaskForce_t *)GHeapGetElement(GTForceList, 0);
             // The original stays in GTForceList, so the id is held once in each of two tables,
             // and the expected line has to name both.
             GHeapInsert(GTFStasis, &force);
             return (int32_t)force.taskForceId;
         },
         "a task force and a task force in stasis hold id %d", nullptr},
        {"a task held by two agents",
         [] {
             TurnProcess();  // the agents' first tasks
             HashTable_t *agents = AIAgentTable();
             AIAgent_t *owner = nullptr;
             // Stops at the first agent whose task list isn't empty, as there must be a real task
             // id to copy.
             for (AIAgent_t *a = (AIAgent_t *)HashTableGetFirst(agents); a != nullptr && owner == nullptr;
                  a = (AIAgent_t *)HashTableGetNext(agents, a))
                 if (HashTableGetSize(a->tasks) > 0)
                     owner = a;
             if (owner == nullptr)
                 return -1;
             // The second holder has to be another agent than the owner, or the id would stand
             // twice in one list instead of in two. If the first agent of the table is the owner,
             // the next one is taken.
             holder = (AIAgent_t *)HashTableGetFirst(agents);
             if (holder == owner)
                 holder = (AIAgent_t *)HashTableGetNext(agents, holder);
             const int16_t id = *(const int16_t *)HashTableGetFirst(owner->tasks);
             // Allocated from the same table that will hold it, because undo gives it back to that
             // table.
             planted = (int16_t *)HashTableAllocItem(holder->tasks, sizeof(int16_t));
             *planted = id;
             HashTableInsert(holder->tasks, planted);
             return (int32_t)id;
         },
         "two AI agents' task lists hold id %d",
         [] {
             // Taken out of the table before its memory is given back, so the table never holds a
             // freed item.
             HashTableRemove(holder->tasks, planted);
             HashTableFreeItem(holder->tasks, planted);
         }},
    };
    for (const CollisionCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(AIGameFixtureNewGame(3, GALAXY_SIZE_SMALL), 1);
        const int32_t id = c.plant();
        ASSERT_GE(id, 0);
        char expected[128];
        // With id 7 the first case expects "two ships hold id 7".
        std::snprintf(expected, sizeof(expected), c.expected, (int)id);
        EXPECT_EQ(IdCheckFindCollision(), expected);
        if (c.undo)
            c.undo();
        GameEnd();
        RandomReset();
    }
}

// The lines MinTallyWriteSummary prints.
std::string Summary()
{
    char *text = nullptr;
    size_t size = 0;
    // The stream sets text and size only on a flush or close, so fclose must come before the
    // string is built. The buffer comes from malloc and belongs to the caller, hence the free
    // after the copy.
    FILE *out = open_memstream(&text, &size);
    MinTallyWriteSummary(out);
    std::fclose(out);
    std::string lines(text, size);
    std::free(text);
    return lines;
}

// A diplomatic result about race, the other race other and the treaty type
// in its payload; with an order whose treaty is type between partyA and
// partyB when partyA is not -1.
void Post(uint32_t detail, int32_t race, int32_t other, int32_t type, int32_t partyA = -1, int32_t partyB = -1)
{
    Order_t *order = nullptr;
    if (partyA != -1) {
        // The order belongs to partyA, which may differ from the race the result is about: the
        // bribe case posts to the minor race about an order of empire 2.
        order = OrdersNew(ORDER_DIPLOMACY, partyA);
        DiploOrder_t *data = DiploOrderGetData(order);
        data->subType = DIPLO_ACCEPT;
        data->treaty.type = type;
        data->treaty.partyA = (int16_t)partyA;
        data->treaty.partyB = (int16_t)partyB;
    }
    // The payload is filled in through the returned pointer after the post. The order is freed
    // before Post returns, so the tally is sampled when the order itself is already gone. A failed
    // ASSERT_NE leaves only Post, not the test that called it.
    DiploResult_t *data = DiploPostResult(race, 0, detail, 0, order);
    ASSERT_NE(data, nullptr);
    data->race = (int16_t)other;
    data->treatyType = type;
    if (order != nullptr)
        OrdersFree(order);
}

// Posts one result at a time and compares all four counts of the minor race, so a result counted
// in the wrong column fails as surely as one not counted.
TEST_F(AutoplayTallyTest, EachResultCountsForTheMinorRaceItConcerns)
{
    const int32_t minor = FirstMinor();
    ASSERT_GE(minor, MAX_EMPIRES);
    struct ResultCase {
        const char *name;
        std::function<void()> post;
        const char *counts;  // after "minor R "
    } cases[] = {
        {"no result", [] {}, "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a membership accepted", [minor] { Post(DIPLO_RESULT_TREATY_ACCEPTED, 1, -1, TREATY_MEMBERSHIP, 1, minor); },
         "treaties-made 1 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a bribe put into force", [minor] { Post(DIPLO_RESULT_ENACTED, minor, -1, TREATY_BRIBE, 2, minor); },
         "treaties-made 1 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a peace between empires", [] { Post(DIPLO_RESULT_TREATY_ACCEPTED, 0, -1, TREATY_PEACE, 0, 1); },
         "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a friendship cancelled by the race",
         [minor] { Post(DIPLO_RESULT_TREATY_ENDED, 3, minor, TREATY_MINOR_FRIENDSHIP); },
         "treaties-made 0 treaties-ended 1 wars-declared 0 wars-ended 0"},
        {"an affiliation cancelled by an empire",
         [minor] { Post(DIPLO_RESULT_TREATY_ENDED, minor, 3, TREATY_MINOR_AFFILIATION); },
         "treaties-made 0 treaties-ended 1 wars-declared 0 wars-ended 0"},
        {"a peace ended", [minor] { Post(DIPLO_RESULT_TREATY_ENDED, minor, 3, TREATY_PEACE); },
         "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"war declared by the race", [minor] { Post(DIPLO_RESULT_WAR_DECLARED, minor, 4, TREATY_NONE); },
         "treaties-made 0 treaties-ended 0 wars-declared 1 wars-ended 0"},
        {"war declared on the race", [minor] { Post(DIPLO_RESULT_WAR_DECLARED, 4, minor, TREATY_NONE); },
         "treaties-made 0 treaties-ended 0 wars-declared 1 wars-ended 0"},
        {"a war between empires", [] { Post(DIPLO_RESULT_WAR_DECLARED, 0, 4, TREATY_NONE); },
         "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a rejection", [minor] { Post(DIPLO_RESULT_REJECTED, 1, -1, TREATY_MEMBERSHIP, 1, minor); },
         "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a result with no order", [minor] { Post(DIPLO_RESULT_TREATY_ACCEPTED, minor, 1, TREATY_MEMBERSHIP); },
         "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 0"},
        {"a war left",
         [minor] {
             // Posts no result: the end of a war must show from the treaty state alone. The loop's
             // own reset saw no war, so a second reset is made while the war stands, and the state
             // is cleared after it for the sample to find the war gone.
             GAliens[minor].treatyState[2] = ALIEN_TREATY_WAR;
             MinTallyReset();
             GAliens[minor].treatyState[2] = ALIEN_TREATY_NONE;
         },
         "treaties-made 0 treaties-ended 0 wars-declared 0 wars-ended 1"},
    };
    for (const ResultCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game, so the last case's results and counts are cleared first. The
        // reset must come before the post and the sample after it, or the new result wouldn't fall
        // between the two.
        ResultsClear();
        MinTallyReset();
        c.post();
        MinTallySample();
        // For minor race 8 the first case looks for "minor 8 treaties-made 0 treaties-ended 0
        // wars-declared 0 wars-ended 0". The closing newline keeps "wars-ended 1" from matching
        // "wars-ended 10".
        const std::string line = "minor " + std::to_string(minor) + " " + c.counts + "\n";
        const std::string summary = Summary();
        EXPECT_NE(summary.find(line), std::string::npos) << summary;
        // No turn is processed in this test, so the monsters' count has to stay 0 whatever is
        // posted. The newlines on both sides make it a whole line.
        EXPECT_NE(summary.find("\nmonsters moves 0\n"), std::string::npos) << summary;
    }
}

}  // namespace
