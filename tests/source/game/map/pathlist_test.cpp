// The stored paths: ids per owner group, lookups, removal and the store's
// life.
#include "source/game/map/pathlist.h"

#include <gtest/gtest.h>

#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"

namespace {

// Exercises the path store through its public calls, with a fresh memory system and an empty store
// around each test. Tests build lists with NewPath and hand them to PathListAdd, which returns the
// id that later lookups and removals take together with the owner. Setup creates memory before the
// store, and teardown releases them in reverse.
class PathLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        PathListInit();
    }
    void TearDown() override
    {
        PathListFree();
        MemoryShutdown();
    }

    // A new path of n sectors along row 0.
    static GdlList_t *NewPath(int32_t n)
    {
        GdlList_t *path = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        for (int32_t i = 0; i < n; i++) {
            SectorPos_t *p = (SectorPos_t *)GdlListAllocItem(path, sizeof(SectorPos_t));
            p->row = 0;
            p->col = i;
            GdlListAppend(path, p);
        }
        return path;
    }
};

TEST_F(PathLists, EachGroupCountsItsOwnIds)
{
    struct Case {
        int32_t owner, id;
    } cases[] = {
        {0, 1}, {3, 1}, {0, 2}, {4, 1},
        // Every owner above the empires shares the sixth group.
        {5, 1}, {36, 2}, {35, 3}, {-1, 4}, {3, 2},
    };
    // Owners 5, 36, 35 and -1 draw on one counter and get 1 to 4, while owner 3 still gets its own
    // 2 afterwards.
    for (const Case &c : cases)
        EXPECT_EQ(PathListAdd(c.owner, NewPath(1)), c.id) << "owner " << c.owner;
    EXPECT_EQ(PathListGetCount(0), 2);
    EXPECT_EQ(PathListGetCount(1), 0);
    // Owner 20 added nothing, but reads the four entries of the shared group.
    EXPECT_EQ(PathListGetCount(20), 4);
    EXPECT_EQ(PathListGroup(2), 2);
    EXPECT_EQ(PathListGroup(5), 5);
    EXPECT_EQ(PathListGroup(44), 5);
}

TEST_F(PathLists, GetFindsThePathOfThatOwnerAndId)
{
    GdlList_t *a = NewPath(2);
    GdlList_t *b = NewPath(3);
    GdlList_t *c = NewPath(4);
    ASSERT_EQ(PathListAdd(1, a), 1);
    ASSERT_EQ(PathListAdd(1, b), 2);
    ASSERT_EQ(PathListAdd(2, c), 1);
    // Pointer equality: the store hands back the very list it was given, not a copy.
    EXPECT_EQ(PathListGet(1, 1), a);
    EXPECT_EQ(PathListGet(1, 2), b);
    EXPECT_EQ(PathListGet(2, 1), c);
    EXPECT_EQ(PathListGet(2, 2), nullptr);
    EXPECT_EQ(PathListGet(3, 1), nullptr);
    EXPECT_EQ(PathListGet(1, 0), nullptr);
}

TEST_F(PathLists, RemoveTakesOneEntryAndIdsAreNotReused)
{
    // The lengths differ so that the counts below show which path each id still finds.
    ASSERT_EQ(PathListAdd(0, NewPath(1)), 1);
    ASSERT_EQ(PathListAdd(0, NewPath(2)), 2);
    ASSERT_EQ(PathListAdd(0, NewPath(3)), 3);
    EXPECT_EQ(PathListRemove(0, 2), 1);
    EXPECT_EQ(PathListGet(0, 2), nullptr);
    EXPECT_EQ(PathListRemove(0, 2), 0);
    EXPECT_EQ(PathListRemove(1, 1), 0);   // another group
    EXPECT_EQ(GdlListGetCount(PathListGet(0, 1)), 1);
    EXPECT_EQ(GdlListGetCount(PathListGet(0, 3)), 3);
    EXPECT_EQ(PathListGetCount(0), 2);
    // Two paths remain, yet the next id is 4: numbering follows the ids given out, not the current
    // count.
    EXPECT_EQ(PathListAdd(0, NewPath(1)), 4);
}

TEST_F(PathLists, FreeReleasesEveryPathAndRestartsTheIds)
{
    // Taken with the empty store in place, so the comparison must wait until PathListInit has run
    // again.
    const uint32_t blocks = HeapPoolBlockCount(MemStrategicPool);
    PathListAdd(0, NewPath(5));
    PathListAdd(7, NewPath(2));
    PathListAdd(7, NewPath(1));
    PathListFree();
    EXPECT_EQ(PathListExists(), 0);
    EXPECT_EQ(PathListGet(0, 1), nullptr);
    PathListFree();   // no store: nothing to do
    PathListInit();
    // The same blocks as the empty store held: no path was left behind.
    EXPECT_EQ(HeapPoolBlockCount(MemStrategicPool), blocks);
    EXPECT_EQ(PathListExists(), 1);
    EXPECT_EQ(PathListGetCount(7), 0);
    EXPECT_EQ(PathListAdd(7, NewPath(1)), 1);
}

TEST_F(PathLists, AStoreThatExistsIsNotMadeAgain)
{
    // SetUp has already made the store, so this call fails the assertion. It runs in a child
    // process, which leaves this test's store intact for TearDown.
    EXPECT_EXIT(PathListInit(), testing::ExitedWithCode(255), "_PathListHeap\\[i\\] == NULL");
}

TEST_F(PathLists, NoPathIsNoEntry)
{
    EXPECT_EXIT(PathListAdd(0, nullptr), testing::ExitedWithCode(255), "pathList != NULL");
}

}  // namespace
