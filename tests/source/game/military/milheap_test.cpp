// The fleet heaps: a new game's heaps, the saved blocks written and read
// back byte for byte, damaged blocks refused, the multiplayer load, the id
// counters and the engaged-sector checksum.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/crc16.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

// Each test works on its own save under the first name, which some edit block by block and load
// again. The second name takes only the save made from loaded state in the round trip.
const char *const kSave = "fleet.sav";
const char *const kSaveAgain = "fleet2.sav";

// The round trip compares exactly these blocks: nodes and header for each of four heaps, and the
// two id counters. A block left out here would go uncompared.
const char *const kBlocks[] = {MILITARY_SHIP_NODES,  MILITARY_TFORCE_NODES, MILITARY_WORKING_NODES,
                               MILITARY_STASIS_NODES, MILITARY_SHIP_HEAD,   MILITARY_TFORCE_HEAD,
                               MILITARY_WORKING_HEAD, MILITARY_STASIS_HEAD, MILITARY_SHIP_COUNTER,
                               MILITARY_TFORCE_COUNTER};

// Each test begins with empty heaps and counters at 0, since the base SetUp ends by making new
// heaps. The tests count on this when they expect the first ship and the first task force to get
// id 0.
class MilHeapTest : public FleetWorld {
protected:
    std::vector<FleetClass> Classes() const override
    {
        FleetClass warship;
        warship.id = 1;
        FleetClass colony;
        colony.id = 2;
        colony.role = 5;
        colony.capacity = 12;
        return {warship, colony};
    }

    // Tests that never save have no files to remove; std::remove then just returns an error, which
    // is ignored.
    void TearDown() override
    {
        std::remove(kSave);
        std::remove(kSaveAgain);
        FleetWorld::TearDown();
    }

    // Gives 1 only when open, save and close all succeed. ArcClose stands first in the condition
    // so that the file is closed even after a failed save.
    static int32_t Save(const char *path)
    {
        if (ArcOpen(path, "wb") < 0)
            return 0;
        const int32_t ok = MilitarySave();
        return ArcClose(path) >= 0 && ok;
    }

    // An unopened file gives -1, not 0, so a test that expects a refusal (0) cannot pass merely
    // because the file was not there.
    static int32_t Load(const char *path)
    {
        if (ArcOpen(path, "rb") < 0)
            return -1;
        const int32_t ok = MilitaryLoad();
        ArcClose(path);
        return ok;
    }

    // An empty result stands for an unopened file, a size of 0 or less, or a failed read alike.
    static std::vector<uint8_t> Block(const char *path, const char *name)
    {
        std::vector<uint8_t> bytes;
        if (ArcOpen(path, "rb") < 0)
            return bytes;
        const int32_t size = ArcGetBlockSize(name);
        bytes.assign((size_t)(size > 0 ? size : 0), 0);
        if (size > 0 && ArcReadBlock(bytes.data(), name) < 0)
            bytes.clear();
        ArcClose(path);
        return bytes;
    }

    // Rewrites one block of the saved file.
    static void Replace(const char *name, const std::vector<uint8_t> &bytes)
    {
        // Unlike fopen, opening with "wb" here keeps the blocks already in the file: the tests
        // replace one block and then load all the others from the same save.
        ASSERT_GE(ArcOpen(kSave, "wb"), 0);
        ASSERT_GE(ArcWriteBlock(bytes.empty() ? nullptr : bytes.data(), name, (int32_t)bytes.size()), 0);
        ASSERT_GE(ArcClose(kSave), 0);
    }

    // The used elements of a heap, in their file images.
    static std::vector<uint8_t> Elements(const GHeap_t *heap)
    {
        // Ships have their own field table; the three task force heaps share the other. Comparing
        // encoded images leaves out padding and any layout that exists only in memory.
        const FieldTable_t *table = heap == GShipList ? &GShipTable : &GTaskForceTable;
        std::vector<uint8_t> out((size_t)heap->curSize * table->fileSize);
        FieldTableEncodeArray(table, heap->elements, (size_t)heap->curSize, out.data());
        return out;
    }

    // A fleet with gaps: ships and task forces made and some removed again,
    // working copies, one planned task force and one in stasis.
    void MakeFleet()
    {
        // With new heaps, task force n gets id n and the ships 3n to 3n + 2, so task force 1 holds
        // ships 3, 4 and 5.
        for (int32_t n = 0; n < 5; n++)
            NewTaskForce(n % MAX_EMPIRES, At(1 + n, 2), {1, 2, 1});
        // Both removals leave gaps below the newest ids, so ids and places in the heap no longer
        // agree.
        ShipTaskForceDelete(2);
        ShipTaskForceDestroyShip(0, ShipTaskForceGet(0, 0)->ships[1]);
        // The working copies are made after the removals, so they match the real task forces that
        // are left.
        EmpireWorkingTaskForceHeapUpdate();
        TaskForce_t planned;
        ShipTaskForceCopy(ShipTaskForceGet(1, 0), &planned);
        // The plan copies task force 1 but needs an id of its own; planned task forces use
        // negative ids, apart from the real ones.
        planned.taskForceId = (int16_t)ShipNewWorkingTaskForceId(1);
        ShipWorkingTaskForceAdd(&planned);
        TaskForce_t held;
        ShipTaskForceInit(&held);
        held.taskForceId = 99;
        GHeapInsert(GTFStasis, &held);
        // A load sorts by id, so the heaps must be in that order before their images are taken for
        // comparison. The working heap is sorted on its own, here and again after a load.
        MilitarySortHeaps();
        GHeapSort(GWTForce, NULL);
    }
};

TEST_F(MilHeapTest, ANewGameHasEmptyHeapsAndCountersAtZero)
{
    for (GHeap_t *heap : {GShipList, GTForceList, GWTForce, GTFStasis}) {
        ASSERT_NE(heap, nullptr);
        EXPECT_EQ(GHeapGetSize(heap), 0);
        // Later cases rest on this starting capacity: a count of 33 is one more than the 32 saved
        // ship nodes.
        EXPECT_EQ(GHeapGetCapacity(heap), 32u);
    }
    EXPECT_EQ(GHeapGetSize(MilitaryEngagedSectors()), 0);
    EXPECT_EQ(ShipCntr, 0);
    EXPECT_EQ(TForceCntr, 0);
    EXPECT_EQ(MilitaryPeakShipId(), -1);
    EXPECT_EQ(MilitaryPeakTaskForceId(), -1);
}

TEST_F(MilHeapTest, TheBlocksRoundTripByteForByte)
{
    MakeFleet();
    const std::vector<uint8_t> ships = Elements(GShipList), forces = Elements(GTForceList),
                               working = Elements(GWTForce), stasis = Elements(GTFStasis);
    const int32_t shipCounter = ShipCntr, forceCounter = TForceCntr;
    ASSERT_EQ(Save(kSave), 1);

    // A node block is the whole storage, the slots past the count as zeros.
    const std::vector<uint8_t> nodes = Block(kSave, MILITARY_SHIP_NODES);
    ASSERT_EQ(nodes.size(), (size_t)GHeapGetCapacity(GShipList) * SHIP_FILE_SIZE);
    EXPECT_TRUE(std::equal(ships.begin(), ships.end(), nodes.begin()));
    EXPECT_TRUE(std::all_of(nodes.begin() + (long)ships.size(), nodes.end(), [](uint8_t b) { return b == 0; }));
    uint8_t header[GHEAP_HEADER_SIZE];
    // The header carries the element size of the file record, not of the struct in memory.
    GHeapEncodeHeader(GTForceList, TASKFORCE_FILE_SIZE, header);
    EXPECT_EQ(Block(kSave, MILITARY_TFORCE_HEAD), std::vector<uint8_t>(header, header + sizeof(header)));
    EXPECT_EQ(LeReadI32(Block(kSave, MILITARY_SHIP_COUNTER).data()), shipCounter);

    // Emptying the heaps first proves that what is found after the load came from the file and was
    // not left over.
    MilitaryInitHeaps();
    ASSERT_EQ(Load(kSave), 1);
    EXPECT_EQ(Elements(GShipList), ships);
    EXPECT_EQ(Elements(GTForceList), forces);
    GHeapSort(GWTForce, NULL);
    EXPECT_EQ(Elements(GWTForce), working);
    EXPECT_EQ(Elements(GTFStasis), stasis);
    EXPECT_EQ(ShipCntr, shipCounter);
    EXPECT_EQ(TForceCntr, forceCounter);
    EXPECT_EQ(MilitaryPeakShipId(), shipCounter - 1);
    EXPECT_EQ(MilitaryPeakTaskForceId(), forceCounter - 1);

    // Saving the loaded state again also covers what the checks above pass over, such as the
    // working and stasis headers.
    ASSERT_EQ(Save(kSaveAgain), 1);
    for (const char *name : kBlocks)
        EXPECT_EQ(Block(kSaveAgain, name), Block(kSave, name)) << name;
}

TEST_F(MilHeapTest, AnEmptyHeapGivesAnEmptyNodeBlock)
{
    ASSERT_EQ(Save(kSave), 1);
    EXPECT_TRUE(Block(kSave, MILITARY_TFORCE_NODES).empty());
    EXPECT_EQ(Block(kSave, MILITARY_TFORCE_HEAD).size(), (size_t)GHEAP_HEADER_SIZE);
    // Made after the save, this task force must be gone after the load, and the counter back at 0.
    NewTaskForce(0, At(1, 1), {1});
    ASSERT_EQ(Load(kSave), 1);
    EXPECT_EQ(GHeapGetSize(GTForceList), 0);
    EXPECT_EQ(GHeapGetCapacity(GTForceList), 32u);
    EXPECT_EQ(TForceCntr, 0);
}

TEST_F(MilHeapTest, TheLoadedCapacityFollowsTheNodeBlock)
{
    ASSERT_EQ(Save(kSave), 1);
    // One size on each side of the minimum: 40 nodes give a capacity of 40, 10 nodes still give
    // 32.
    for (const int32_t nodes : {40, 10}) {
        std::vector<uint8_t> block((size_t)nodes * TASKFORCE_FILE_SIZE, 0);
        for (int32_t n = 0; n < nodes; n++) {
            TaskForce_t taskForce;
            ShipTaskForceInit(&taskForce);
            // Ids run downwards, 40 to 1 or 10 to 1, so the checks on the first and last element
            // fail unless the load sorts.
            taskForce.taskForceId = (int16_t)(nodes - n);
            FieldTableEncode(&GTaskForceTable, &taskForce, &block[(size_t)n * TASKFORCE_FILE_SIZE]);
        }
        std::vector<uint8_t> header = Block(kSave, MILITARY_TFORCE_HEAD);
        // The used count lies at offset 24 and must agree with the new node block. The rest of the
        // header is still that of an empty heap, so a capacity of 40 can only come from the
        // block's size.
        LeWrite32(&header[24], (uint32_t)nodes);
        Replace(MILITARY_TFORCE_NODES, block);
        Replace(MILITARY_TFORCE_HEAD, header);
        ASSERT_EQ(Load(kSave), 1) << nodes;
        EXPECT_EQ(GHeapGetCapacity(GTForceList), nodes > 32 ? (uint32_t)nodes : 32u);
        ASSERT_EQ(GHeapGetSize(GTForceList), nodes);
        // Sorted by id after the load.
        EXPECT_EQ(((const TaskForce_t *)GHeapGetElement(GTForceList, 0))->taskForceId, 1);
        EXPECT_EQ(((const TaskForce_t *)GHeapGetElement(GTForceList, nodes - 1))->taskForceId, nodes);
    }
}

TEST_F(MilHeapTest, DamagedBlocksAreRefusedAndNeverUsed)
{
    MakeFleet();
    ASSERT_EQ(Save(kSave), 1);
    const std::vector<uint8_t> ships = Elements(GShipList), forces = Elements(GTForceList);
    const int32_t shipCounter = ShipCntr;

    struct Case {
        const char *what;
        const char *block;
        std::function<void(std::vector<uint8_t> *)> edit;
    };
    // Makes an edit that overwrites the used count in a header. The value is captured by copy
    // because the edit runs after this call has returned.
    const auto count = [](int32_t value) {
        return [value](std::vector<uint8_t> *b) { LeWrite32(b->data() + 24, (uint32_t)value); };
    };
    const Case cases[] = {
        {"a node block of partial nodes", MILITARY_SHIP_NODES, [](std::vector<uint8_t> *b) { b->resize(b->size() - 3); }},
        {"a partial stasis node", MILITARY_STASIS_NODES, [](std::vector<uint8_t> *b) { b->push_back(0); }},
        {"a count above the nodes", MILITARY_SHIP_HEAD, count(33)},
        {"a negative count", MILITARY_TFORCE_HEAD, count(-1)},
        {"a working count above the nodes", MILITARY_WORKING_HEAD, count(1000)},
        {"another element size", MILITARY_TFORCE_HEAD, [](std::vector<uint8_t> *b) { LeWrite32(b->data() + 16, 116); }},
        {"a short header", MILITARY_STASIS_HEAD, [](std::vector<uint8_t> *b) { b->resize(20); }},
        {"a missing header", MILITARY_SHIP_HEAD, [](std::vector<uint8_t> *b) { b->clear(); }},
        {"a short counter", MILITARY_SHIP_COUNTER, [](std::vector<uint8_t> *b) { b->resize(3); }},
        {"a negative counter", MILITARY_TFORCE_COUNTER, [](std::vector<uint8_t> *b) { LeWrite32(b->data(), 0xFFFFFFF0u); }},
        {"a counter past the ids", MILITARY_SHIP_COUNTER, [](std::vector<uint8_t> *b) { LeWrite32(b->data(), 32769); }},
    };
    for (const Case &c : cases) {
        // A fresh save undoes the damage of the case before; it can be taken from memory because a
        // refused load changes nothing there.
        ASSERT_EQ(Save(kSave), 1);
        std::vector<uint8_t> bytes = Block(kSave, c.block);
        c.edit(&bytes);
        Replace(c.block, bytes);
        // The same pointer afterwards shows the heap was not even exchanged. A bad counter must
        // therefore be found before any good heap block is put to use.
        GHeap_t *const before = GShipList;
        EXPECT_EQ(Load(kSave), 0) << c.what;
        EXPECT_EQ(GShipList, before) << c.what;
        EXPECT_EQ(Elements(GShipList), ships) << c.what;
        EXPECT_EQ(Elements(GTForceList), forces) << c.what;
        EXPECT_EQ(ShipCntr, shipCounter) << c.what;
    }
    // The last good counter value is still taken.
    ASSERT_EQ(Save(kSave), 1);
    std::vector<uint8_t> counter(4);
    // The counter holds the next id, so 32768 means that 32767, the largest 16-bit id, has been
    // given out. One more, 32769, is refused above.
    LeWrite32(counter.data(), 32768);
    Replace(MILITARY_SHIP_COUNTER, counter);
    EXPECT_EQ(Load(kSave), 1);
    EXPECT_EQ(ShipCntr, 32768);
}

TEST_F(MilHeapTest, AMultiplayerLoadStartsTheWorkingCopiesFromTheRealTaskForces)
{
    MakeFleet();
    const int32_t firstShip = ShipTaskForceGet(1, 0)->ships[0];
    // A deliberate mismatch: the multiplayer load must set the ship back to task force 1, while
    // the single-player load must keep 77.
    ShipGet(firstShip)->taskForce = 77;
    // The second argument 1 asks for the working copy, so only that gets the mission and the real
    // task force keeps its own.
    ShipTaskForceGet(1, 1)->mission = 12;
    ASSERT_EQ(Save(kSave), 1);
    const std::vector<uint8_t> forces = Elements(GTForceList);

    GCurrentGame.multiPlayer = 1;
    ASSERT_EQ(Load(kSave), 1);
    GHeapSort(GWTForce, NULL);
    // Equality with the real heap also means the planned task force in the saved working block was
    // dropped.
    EXPECT_EQ(Elements(GWTForce), forces);
    EXPECT_EQ(ShipTaskForceGet(1, 1)->mission, ShipTaskForceGet(1, 0)->mission);
    EXPECT_EQ(ShipGet(firstShip)->taskForce, 1);

    // The same file loaded for single player brings back the saved working copies, so the
    // difference lies in the load and not in the save.
    GCurrentGame.multiPlayer = 0;
    ASSERT_EQ(Load(kSave), 1);
    EXPECT_EQ(ShipTaskForceGet(1, 1)->mission, 12);
    EXPECT_EQ(ShipGet(firstShip)->taskForce, 77);
}

TEST_F(MilHeapTest, PastTheLastIdTheCountersStartAgainAndPassOverHeldIds)
{
    // Ships 0 and 1, then the counter at the last id.
    ASSERT_EQ(NewShip(0, 1), 0);
    ASSERT_EQ(NewShip(0, 1), 1);
    // Set by hand to reach the end of the range without creating every ship before it.
    ShipCntr = MILITARY_MAX_ID;
    EXPECT_EQ(NewShip(0, 1), MILITARY_MAX_ID);
    EXPECT_EQ(MilitaryPeakShipId(), MILITARY_MAX_ID);
    // Never into the negative ids of planned task forces: back to 0, past
    // the held ids 0 and 1.
    EXPECT_EQ(NewShip(0, 1), 2);
    // Freeing id 0 does not bring it back at once: the counter stands at 3 after the last ship, so
    // the next gets 3 and leaves 4.
    ShipDestroy(0);
    EXPECT_EQ(NewShip(0, 1), 3);
    EXPECT_EQ(ShipCntr, 4);

    // Task forces: real, working and stasis records all hold their ids.
    TaskForce_t taskForce;
    ShipTaskForceInit(&taskForce);
    taskForce.owner = 0;
    ASSERT_EQ(ShipTaskForceCreate(&taskForce), 0);
    TaskForce_t working;
    ShipTaskForceInit(&working);
    working.taskForceId = 1;
    GHeapInsert(GWTForce, &working);
    TaskForce_t held;
    ShipTaskForceInit(&held);
    held.taskForceId = 2;
    GHeapInsert(GTFStasis, &held);
    // The search starts again at 0 and finds 0 held by a real record, 1 by a working one and 2 by
    // one in stasis, which leaves 3.
    TForceCntr = MILITARY_MAX_ID + 1;
    EXPECT_EQ(ShipTaskForceCreate(&taskForce), 3);
    // Only the real task forces 0 and 3 are in this heap; the owner's list must hold both as well.
    EXPECT_EQ(GHeapGetSize(GTForceList), 2);
    EXPECT_EQ(GdlListGetCount(AlienGetTaskForceList(0)), 2);
}

TEST_F(MilHeapTest, ALoadedCounterThatHadStartedAgainPassesOverHeldIds)
{
    for (int32_t n = 0; n < 3; n++)
        NewShip(0, 1);
    // A game whose counter had run past the last id and come back to 1.
    ShipCntr = 1;
    ASSERT_TRUE(Save(kSave));
    MilitaryInitHeaps();
    ASSERT_EQ(Load(kSave), 1);
    // From 1 the counter passes over the held ids 1 and 2. The load must keep a counter lower than
    // the highest id in use, not refuse it.
    EXPECT_EQ(NewShip(0, 1), 3);
}

TEST_F(MilHeapTest, TheEngagedSectorsChecksum)
{
    EXPECT_EQ(MilitaryEngagedSectorsCrc(), 0u);
    const SectorPos_t sectors[] = {{3, 4}, {1, 9}};
    for (const SectorPos_t &p : sectors)
        GHeapInsert(MilitaryEngagedSectors(), &p);
    // The expected input is rebuilt by hand: for each sector in heap order, row then column as
    // 32-bit little-endian words, 16 bytes in all.
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < 2; i++) {
        const SectorPos_t *p = (const SectorPos_t *)GHeapGetElement(MilitaryEngagedSectors(), i);
        uint8_t word[8];
        LeWrite32(word, (uint32_t)p->row);
        LeWrite32(word + 4, (uint32_t)p->col);
        bytes.insert(bytes.end(), word, word + 8);
    }
    const uint32_t crc = MilitaryEngagedSectorsCrc();
    EXPECT_EQ(crc, Crc16(bytes.data(), (int32_t)bytes.size()));
    // A value other than 0 tells these sectors apart from the empty heap, whose checksum is 0.
    EXPECT_NE(crc, 0u);

    // Another machine with the same sectors computes the same value.
    MilitaryInitHeaps();
    // The new heap gets the sectors in the same order as before, as the checksum runs over the
    // elements in heap order.
    for (const SectorPos_t &p : sectors)
        GHeapInsert(MilitaryEngagedSectors(), &p);
    EXPECT_EQ(MilitaryEngagedSectorsCrc(), crc);
}

}  // namespace
