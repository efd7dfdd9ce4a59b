// Production queues: the limits of an add, the multiplayer message (its
// size, its checks on arrival) and received queues taking effect only at the
// merge of the turn's orders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/economy/prodqueue.h"
#include "tests/support/economyworld.h"

namespace {

// Fixture for the queue tests. Make builds zeroed orders and Queue gives a system its queue on
// first use, so a test calls Queue before it adds anything. Adds, messages and the turn update are
// then checked through the stored queue itself.
class ProdQueueTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override { return {EconStructure(1, 25, 1)}; }

    // Applying writes into the systems' queues, so it runs before the base class takes its world
    // down.
    void TearDown() override
    {
        ProductionQueueApplyReceived();  // lets go of anything kept
        EconomyWorld::TearDown();
    }

    // The argument order is not the struct's: upgradeTo comes last, so Make(BUILD_UPGRADE, 3, 0,
    // 9) upgrades structure 3 to 9.
    static Build_t Make(int32_t type, int16_t structureId = 0, int16_t shipClass = 0, int16_t upgradeTo = 0)
    {
        Build_t b;
        // Clears padding and the fields not set below as well, because builds are later copied raw
        // into messages.
        std::memset(&b, 0, sizeof(b));
        b.type = type;
        b.structureId = structureId;
        b.upgradeTo = upgradeTo;
        b.shipClass = shipClass;
        return b;
    }

    // The queue hangs on the system. A call may be made just to create it, as the systems of a
    // computer empire or of nobody have none.
    static ProductionQueue_t *Queue(int16_t id)
    {
        if (GalaxyGetSystem(id)->productionQueue == nullptr)
            GalaxyGetSystem(id)->productionQueue = ProductionQueueCreate();
        return GalaxyGetSystem(id)->productionQueue;
    }
};

// Fills the four items one after another, each showing another rule of adding, then tries a fifth.
TEST_F(ProdQueueTest, AddsAtTheLimits)
{
    Queue(0);
    const Build_t farm = Make(BUILD_STRUCTURE, 10);
    for (int32_t i = 0; i < 99; i++)
        ASSERT_EQ(ProductionQueueAdd(0, &farm), 1);
    // The hundredth add still reports 1 but the count stays at 99, so the return value does not
    // tell that a build was lost.
    EXPECT_EQ(ProductionQueueAdd(0, &farm), 1);
    EXPECT_EQ(Queue(0)->items[0].count, 99);

    const Build_t credits = Make(BUILD_CREDITS);
    EXPECT_EQ(ProductionQueueAdd(0, &credits), 1);
    EXPECT_EQ(ProductionQueueAdd(0, &credits), 0);  // a second type-5 build in a row
    EXPECT_EQ(Queue(0)->items[1].count, 1);

    // Unrest builds join one item even when their structure ids differ: 27 and 39 give a single
    // item with count 2.
    const Build_t unrestA = Make(BUILD_UNREST, 27), unrestB = Make(BUILD_UNREST, 39);
    EXPECT_EQ(ProductionQueueAdd(0, &unrestA), 1);
    EXPECT_EQ(ProductionQueueAdd(0, &unrestB), 1);
    EXPECT_EQ(Queue(0)->items[2].count, 2);

    const Build_t ship = Make(BUILD_SHIP, 0, 4);
    EXPECT_EQ(ProductionQueueAdd(0, &ship), 1);
    // A copy by value, so that the refused add below can be compared byte for byte.
    const ProductionQueue_t before = *Queue(0);
    const Build_t fifth = Make(BUILD_STRUCTURE, 11);
    EXPECT_EQ(ProductionQueueIsFullFor(0, &fifth), 1);
    EXPECT_EQ(ProductionQueueAdd(0, &fifth), 0);
    EXPECT_EQ(std::memcmp(&before, Queue(0), sizeof(before)), 0);
    // Items are counted, not builds: 99 + 1 + 2 + 1 builds make 4.
    EXPECT_EQ(ProductionQueueGetCount(0), 4);
}

// Neither 18 nor 33 is the structureId of a queued build, yet both are found: the search also
// matches by build type. With the upgrade flag only the target counts, so 9 is found and 3, the
// structure being replaced, is not.
TEST_F(ProdQueueTest, HasStructureAndReplaceShipClass)
{
    Queue(0);
    const Build_t builds[] = {Make(BUILD_CREDITS), Make(BUILD_UNREST, 51), Make(BUILD_UPGRADE, 3, 0, 9),
                              Make(BUILD_SHIP, 0, 7)};
    for (const Build_t &b : builds)
        ASSERT_EQ(ProductionQueueAdd(0, &b), 1);
    struct Case {
        int32_t structureId, upgrade, expected;
    } cases[] = {{18, 0, 1}, {33, 0, 1}, {9, 1, 1}, {3, 1, 0}, {9, 0, 0}, {12, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ProductionQueueHasStructure(0, c.structureId, c.upgrade), c.expected) << c.structureId;
    // The class changes inside the item, which keeps its place as the fourth.
    ProductionQueueReplaceShipClass(0, 7, 8);
    EXPECT_EQ(Queue(0)->items[3].build.shipClass, 8);
}

// An entry is a 16-bit system id followed by the raw queue, 110 bytes in all. Systems with empty
// queues are sent too, so three systems take 330 bytes although only system 1 builds anything.
TEST_F(ProdQueueTest, TheMessageOfThreeSystemsIsThreeHundredAndThirtyBytes)
{
    for (int16_t s = 0; s < 3; s++) {
        Give(1, s);
        Queue(s)->distinctTotal = 0;
    }
    const Build_t farm = Make(BUILD_STRUCTURE, 10);
    ProductionQueueAdd(1, &farm);
    uint8_t buffer[4 * PRODUCTION_QUEUE_ENTRY_SIZE];
    ASSERT_EQ(ProductionQueueEncodeMessage(1, buffer, sizeof(buffer)), 330);
    // Null means the message has no error.
    EXPECT_EQ(ProductionQueueCheckMessage(buffer, 330), nullptr);
    EXPECT_EQ(LeRead16(buffer + 110), 1);
    EXPECT_EQ(std::memcmp(buffer + 112, Queue(1), sizeof(ProductionQueue_t)), 0);
    // One byte too few gives -1, not a shortened message.
    EXPECT_EQ(ProductionQueueEncodeMessage(1, buffer, 329), -1);
}

// The message is accepted as a whole although its second entry names a system of empire 3.
// Ownership is applied entry by entry at the merge, so system 1 stays empty.
TEST_F(ProdQueueTest, AReceivedQueueTakesEffectOnlyAtTheMerge)
{
    Give(2, 0);
    Give(3, 1);
    Queue(0);
    Queue(1);
    const Build_t farm = Make(BUILD_STRUCTURE, 10);
    uint8_t message[2 * PRODUCTION_QUEUE_ENTRY_SIZE];
    std::memset(message, 0, sizeof(message));
    ProductionQueue_t sent;
    // Unused items must be all zero, or the arrival check refuses the message.
    std::memset(&sent, 0, sizeof(sent));
    sent.items[0].build = farm;
    sent.items[0].count = 5;
    sent.distinctTotal = 1;
    LeWrite16(message, 0);
    std::memcpy(message + 2, &sent, sizeof(sent));
    LeWrite16(message + 110, 1);  // empire 3's system: not the sender's
    std::memcpy(message + 112, &sent, sizeof(sent));
    ASSERT_EQ(ProductionQueueKeepMessage(2, message, sizeof(message)), 1);
    EXPECT_EQ(ProductionQueueGetCount(0), 0);  // nothing during the turn
    ProductionQueueApplyReceived();
    EXPECT_EQ(ProductionQueueGetCount(0), 1);
    EXPECT_EQ(Queue(0)->items[0].count, 5);
    EXPECT_EQ(ProductionQueueGetCount(1), 0);
    ProductionQueueApplyReceived();  // applied once only
    EXPECT_EQ(Queue(0)->items[0].count, 5);
}

TEST_F(ProdQueueTest, ForgedMessagesAreDropped)
{
    // item and offset locate the value after the 2-byte system id: item -1 with offset 96 lands on
    // byte 98 of the message.
    struct Case {
        const char *what;
        int32_t item, offset, value;  // written over a good one-entry message (item -1: the queue words)
        int32_t size;
        const char *reason;
    } cases[] = {
        {"a short message", 0, 0, 0, 109, "whole number of entries"},
        {"distinctTotal 5", -1, 96, 5, 110, "distinctTotal is not 0-4"},
        {"distinctTotal -1", -1, 96, -1, 110, "distinctTotal is not 0-4"},
        {"a count of 0", 0, 20, 0, 110, "count is not 1-99"},
        {"a count of 100", 0, 20, 100, 110, "count is not 1-99"},
        {"type 4", 0, 0, 4, 110, "no build type"},
        {"structure 318", 0, 8, 318, 110, "names no structure"},
        {"ship class 125", 1, 16, 125, 110, "names no ship class"},
        {"a free item not empty", 3, 20, 1, 110, "free item is not empty"},
        {"a free item with a type", 2, 0, 1, 110, "free item is not empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Give(2, 0);
        Queue(0);
        ProductionQueue_t sent;
        std::memset(&sent, 0, sizeof(sent));
        sent.items[0].build = Make(BUILD_STRUCTURE, 10);
        sent.items[0].count = 2;
        sent.items[1].build = Make(BUILD_SHIP, 0, 3);
        sent.items[1].count = 1;
        sent.distinctTotal = 2;
        uint8_t message[PRODUCTION_QUEUE_ENTRY_SIZE];
        LeWrite16(message, 0);
        std::memcpy(message + 2, &sent, sizeof(sent));
        uint8_t *at = message + 2 + (c.item < 0 ? 0 : c.item * (int32_t)sizeof(ProductionQueueItem_t)) + c.offset;
        // These two fields are 16 bits wide; a 32-bit write would spill into the bytes behind
        // them.
        if (c.offset == 8 || c.offset == 16)
            LeWrite16(at, (uint16_t)c.value);
        else
            LeWrite32(at, (uint32_t)c.value);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ProductionQueueKeepMessage(2, message, c.size), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("dropped"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // If anything had been kept in spite of the 0 returned, it would show up here.
        ProductionQueueApplyReceived();
        EXPECT_EQ(ProductionQueueGetCount(0), 0);
        // Each case gets a fresh world. Ending on SetUp leaves one standing for the framework's
        // own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ProdQueueTest, TheUpdateReplacesAStaleQueue)
{
    SolarSystem_t *system = Give(1, 0);
    system->controlKind = SOLAR_CONTROL_HUMAN;
    const Build_t stale = Make(BUILD_SHIP, 0, 2);
    Queue(0);
    ProductionQueueAdd(0, &stale);
    // Set directly, past the queue, so that the queue no longer agrees with what the system
    // builds.
    system->currentBuild = Make(BUILD_STRUCTURE, 1);
    EmpireUpdateProductionQueues(1);
    // A count of 1 shows that the ship was replaced, not pushed behind the current build.
    ASSERT_EQ(ProductionQueueGetCount(0), 1);
    EXPECT_EQ(Queue(0)->items[0].build.type, BUILD_STRUCTURE);
    EXPECT_EQ(Queue(0)->items[0].build.structureId, 1);
}

}  // namespace
