// The order exchange between machines: three machines merging the same
// packets in every arrival order, and the malformed and forged packets that
// are dropped whole, the same way on every machine, over the fleet world
// (system n in sector (0, n)) so that move orders have task forces to name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/ship.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

// Compares by value, so whole snapshots holding these can go straight into EXPECT_EQ.
typedef std::vector<uint8_t> Bytes;

// Indexed by empire: kStart[e] plus a small offset is a number inside empire e's own range, which
// the parser checks each order against.
const uint32_t kStart[MAX_EMPIRES] = {ORDER_SEQNO_START0, ORDER_SEQNO_START1, ORDER_SEQNO_START2,
                                      ORDER_SEQNO_START3, ORDER_SEQNO_START4};

// One encoded order: header image and payload.
Bytes Image(uint32_t seqno, int32_t empire, int32_t typeId, Bytes payload)
{
    // Zeroing first means the header fields not set below, such as the exclusion masks, encode as
    // zero and the images come out the same on each run.
    Order_t header;
    std::memset(&header, 0, sizeof(header));
    header.seqno = seqno;
    header.turnStamp = 3;
    header.empire = (uint16_t)empire;
    header.typeId = typeId;
    // Taken from the bytes given, not from the type's table size, so a test can build an order
    // whose size disagrees with its type.
    header.size = (uint32_t)payload.size();
    Bytes out(ORDER_HEADER_SIZE);
    OrderEncodeHeader(&header, out.data());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A payload of the type's size whose first word is the value.
Bytes Payload(int32_t typeId, uint32_t first)
{
    // The type needs a payload of at least four bytes, because the value is written without a
    // check. ORDER_MP_KILL, whose payload is just that word, is the smallest case used here.
    Bytes payload(OrdersGetTypeSize(typeId), 0);
    LeWrite32(payload.data(), first);
    return payload;
}

Bytes Packet(int32_t sender, const std::vector<Bytes> &orders)
{
    // The head is five bytes: the claimed sender in byte 0 and a 32-bit word in bytes 1 to 4. The
    // orders follow with no padding between them.
    Bytes out(ORDERS_PACKET_HEAD, 0);
    out[0] = (uint8_t)sender;
    LeWrite32(out.data() + 1, 12345);
    for (const Bytes &order : orders)
        out.insert(out.end(), order.begin(), order.end());
    return out;
}

// A move of the task force (kind 0) at that speed and range class.
Bytes Move(int32_t taskForceId, int32_t speed, int32_t rangeClass)
{
    // The offsets are those of the military payload. Bytes not written stay zero.
    Bytes payload(ORDER_MILITARY_SIZE, 0);
    LeWrite32(payload.data() + 0, 0);
    LeWrite32(payload.data() + 4, 0);
    LeWrite32(payload.data() + 8, 3);
    // The id is stored in 16 bits, so the planned task force -3 goes out as 0xFFFD and has to be
    // read back with its sign.
    LeWrite16(payload.data() + 28, (uint16_t)taskForceId);
    LeWrite32(payload.data() + 44, (uint32_t)rangeClass);
    LeWrite32(payload.data() + 48, (uint32_t)speed);
    return payload;
}

// An order as a merged list holds it: number, type, issuer, payload.
typedef std::tuple<uint32_t, int32_t, int32_t, Bytes> Held;

// Copies the payload bytes as well as the header fields, so a snapshot stays usable after the list
// it came from has been cleared for the next machine.
std::vector<Held> Snapshot(const GdlList_t *list)
{
    std::vector<Held> out;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(list); o != nullptr;
         o = (const Order_t *)GdlListGetNext(o)) {
        const uint8_t *p = (const uint8_t *)o->data;
        // An order without a payload has a null data pointer; it becomes an empty byte string
        // instead of being read.
        out.emplace_back(o->seqno, o->typeId, (int32_t)o->empire, p != nullptr ? Bytes(p, p + o->size) : Bytes());
    }
    return out;
}

// Runs the parser with stderr captured. The return value is the parser's own, 1 for accepted and 0
// for dropped; the text goes to said when the caller passes one.
int32_t Parse(const Bytes &packet, int32_t sender, std::string *said = nullptr)
{
    testing::internal::CaptureStderr();
    const int32_t rv = OrdersParsePacket(packet.data(), (int32_t)packet.size(), sender);
    const std::string text = testing::internal::GetCapturedStderr();
    if (said != nullptr)
        *said = text;
    return rv;
}

// Adds a three-player game to the fleet world. Class 1 moves at 3 with range 2 and class 2 moves
// at 1 with range 1, and these figures decide which speeds and range classes the move cases may
// ask for.
class ExchangeTest : public FleetWorld {
protected:
    std::vector<FleetClass> Classes() const override
    {
        FleetClass cruiser;
        cruiser.id = 1;
        cruiser.role = 1;
        cruiser.move = 3.0;
        cruiser.range = 2.0;
        FleetClass liner;
        liner.id = 2;
        liner.role = 1;
        liner.move = 1.0;
        liner.range = 1.0;
        return {cruiser, liner};
    }

    void SetUp() override
    {
        FleetWorld::SetUp();
        GCurrentGame.multiPlayer = 1;
        // Bits 0 to 2: empires 0, 1 and 2 are human. Empire 3 therefore counts as a sender that is
        // not playing.
        GCurrentGame.humanMask = 0x07;
        OrdersReceiveSlotsClear();
    }

    void TearDown() override
    {
        // Received lists are dropped while the world they belong to still stands, before the base
        // class takes it down.
        OrdersReceiveSlotsClear();
        FleetWorld::TearDown();
    }

    // Machine m: the game as it stands between turns, nothing received.
    static void Become(int32_t machine)
    {
        // One process plays all the machines in turn, so the slots and the order list of the
        // previous machine must go before the local empire changes. Clearing the list also
        // restarts the order numbers.
        OrdersReceiveSlotsClear();
        OrdersClear();
        GCurrentGame.playerEmpire = (uint8_t)machine;
    }
};

// Plays each of the three machines with both arrival orders of the other two packets and compares
// the merged lists. Packet 0 lists number +4 before +1, so a merge that merely appended packets
// would give the wrong order.
TEST_F(ExchangeTest, ThreeMachinesMergeTheSameListInEveryArrivalOrder)
{
    // Empire 1's packet re-sends an older order (seqno +0) that machines 0
    // and 2 still hold with old contents; empire 2's packet has two orders
    // of one number and different types, which keep their packet order.
    const Bytes packets[3] = {
        Packet(0, {Image(kStart[0] + 4, 0, ORDER_TECH, Payload(ORDER_TECH, 40)),
                   Image(kStart[0] + 1, 0, ORDER_LABOR, Payload(ORDER_LABOR, 41))}),
        Packet(1, {Image(kStart[1] + 0, 1, ORDER_TECH, Payload(ORDER_TECH, 10)),
                   Image(kStart[1] + 7, 1, ORDER_ENERGY, Payload(ORDER_ENERGY, 11))}),
        Packet(2, {Image(kStart[2] + 2, 2, ORDER_LABOR, Payload(ORDER_LABOR, 20)),
                   Image(kStart[2] + 2, 2, ORDER_TECH, Payload(ORDER_TECH, 21)),
                   Image(kStart[2] + 3, 2, ORDER_TECH, Payload(ORDER_TECH, 22))}),
    };
    std::vector<std::vector<Held>> merged;
    for (int32_t machine = 0; machine < 3; machine++) {
        // Filled in ascending order, which next_permutation needs to visit both arrangements: for
        // machine 0 that is {1, 2} and then {2, 1}.
        std::vector<int32_t> others;
        for (int32_t e = 0; e < 3; e++)
            if (e != machine)
                others.push_back(e);
        do {
            SCOPED_TRACE("machine " + std::to_string(machine) + ", first from " + std::to_string(others[0]));
            Become(machine);
            // Its own orders, and the stale copy of empire 1's old order.
            ASSERT_EQ(Parse(packets[machine], machine), 1);
            // Machine 1 is the issuer of the re-sent order, so it gets no stale copy.
            if (machine != 1) {
                Order_t *stale = OrdersNew(ORDER_TECH, 1);
                // The same number as the first order in empire 1's packet, but with payload 99
                // instead of 10. The 10 expected after the merge shows that the received copy
                // replaces the local one.
                stale->seqno = kStart[1];
                LeWrite32(stale->data, 99);
                ASSERT_EQ(OrdersSubmit(stale), 1);
                OrdersFree(stale);
            }
            // Marks the local empire's own orders as sent, which counts towards the mask checked
            // below.
            OrdersSetSent(1);
            for (int32_t sender : others)
                ASSERT_EQ(Parse(packets[sender], sender), 1);
            // With all three bits set the exchange is complete. From here a repeated packet is
            // refused, while the next test shows a second packet from the same empire being
            // accepted when others are still outstanding.
            ASSERT_EQ(OrdersReceivedMask(), 0x07);
            // A late packet changes nothing.
            EXPECT_EQ(Parse(packets[others[0]], others[0]), 0);
            OrdersMergeMultiplayer();
            // Taken before the next Become clears the list.
            merged.push_back(Snapshot(OrdersGetList()));
        } while (std::next_permutation(others.begin(), others.end()));
    }
    // Three machines times two arrival orders.
    ASSERT_EQ(merged.size(), 6u);
    // Comparing each list with the first proves them all equal, so the contents need checking
    // once, on merged[0].
    for (const std::vector<Held> &list : merged)
        EXPECT_EQ(list, merged[0]);

    // Seven orders, 2 + 2 + 3: the stale copy was replaced and not added. The two orders numbered
    // kStart[2] + 2 stay labour first, as in their packet, so the sort has to be stable.
    const std::vector<std::tuple<uint32_t, int32_t, uint32_t>> expected = {
        {kStart[0] + 1, ORDER_LABOR, 41}, {kStart[0] + 4, ORDER_TECH, 40},  {kStart[1] + 0, ORDER_TECH, 10},
        {kStart[1] + 7, ORDER_ENERGY, 11}, {kStart[2] + 2, ORDER_LABOR, 20}, {kStart[2] + 2, ORDER_TECH, 21},
        {kStart[2] + 3, ORDER_TECH, 22},
    };
    ASSERT_EQ(merged[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(std::get<0>(merged[0][i]), std::get<0>(expected[i])) << i;
        EXPECT_EQ(std::get<1>(merged[0][i]), std::get<1>(expected[i])) << i;
        // The first payload word is enough to tell the orders apart, since each was built with a
        // different value.
        EXPECT_EQ(LeRead32(std::get<3>(merged[0][i]).data()), std::get<2>(expected[i])) << i;
    }
}

// Feeds each case to two machines that already hold a list from empire 1, then checks the return
// value, the reported line and the list that is left. Both machines must reach the same result, or
// their merged lists would differ later.
TEST_F(ExchangeTest, MalformedAndForgedPacketsAreDroppedWholeTheSameEverywhere)
{
    const int32_t ownTaskForce = NewTaskForce(1, At(0, 2), {1, 1});   // speed 3, range class 2
    const int32_t otherTaskForce = NewTaskForce(0, At(0, 0), {1});
    // Above kStart[1], the number of the order received beforehand, so the first number in the
    // slot tells whether the old or the new packet is held.
    const uint32_t n = kStart[1] + 5;
    const Bytes tech = Image(n, 1, ORDER_TECH, Payload(ORDER_TECH, 7));
    // A planned task force: its image carries the slow liner, whatever its
    // own speed field says.
    TaskForce_t planned;
    ShipTaskForceInit(&planned);
    planned.taskForceId = -3;
    planned.owner = 1;
    planned.shipCount = 1;
    planned.ships[0] = NewShip(1, 2);
    // Overstated on purpose: the only ship aboard is of class 2, which moves at 1. The last two
    // cases show that speed 1 is accepted and 9 refused, so the limit comes from the ships.
    planned.speed = 9.0;
    planned.range = 9.0;
    Bytes image(TASKFORCE_FILE_SIZE);
    FieldTableEncode(&GTaskForceTable, &planned, image.data());
    // Placed ahead of the move in the same packet, because the receiving machine has no other
    // knowledge of task force -3.
    const Bytes update = Image(n + 1, 1, ORDER_MP_SHIP_UPDATE, image);

    struct Case {
        const char *name;
        Bytes packet;
        int32_t sender;
        const char *reason;   // what the dropped line ends with; NULL: accepted
    };
    // Drops one byte from the last payload while its header still announces twelve.
    Bytes cut = Packet(1, {tech});
    cut.pop_back();
    Bytes trailing = Packet(1, {tech});
    // One tech order takes 32 + 12 = 44 bytes, so the parser looks for a second header at byte 44
    // and finds three bytes. Positions in the messages count from the end of the packet head.
    trailing.insert(trailing.end(), {1, 2, 3});
    Bytes overlong = Packet(1, {tech});
    // Offset 28 of the order header is the payload size: 13 is one byte more than the packet
    // holds.
    LeWrite32(overlong.data() + ORDERS_PACKET_HEAD + 28, 13);
    Bytes headOnly = Packet(1, {});
    headOnly.pop_back();
    // Several cases put a good order in front of the bad one, to show that nothing of the packet
    // is kept. Numbers are reported in hexadecimal: kStart[0] + 9 is 1 + 9, hence 0000000A.
    const Case cases[] = {
        {"accepted", Packet(1, {tech}), 1, nullptr},
        {"an empty list", Packet(1, {}), 1, nullptr},
        {"cut short", cut, 1, "an order payload at byte 0 runs past its end"},
        {"shorter than its head", headOnly, 1, "it is 4 bytes long"},
        {"bytes after the last order", trailing, 1, "an order header at byte 44 runs past its end"},
        {"a size beyond the packet", overlong, 1, "an order payload at byte 0 runs past its end"},
        {"type 3", Packet(1, {tech, Image(n + 1, 1, ORDER_UNUSED3, Bytes(ORDER_UNUSED3_SIZE, 0))}), 1,
         "an order of type 3"},
        {"type 10", Packet(1, {Image(n, 1, ORDER_LAST, Bytes(4, 0))}), 1, "an order of type 10"},
        {"type -1", Packet(1, {Image(n, 1, ORDER_INVALID, Bytes())}), 1, "an order of type -1"},
        {"a wrong size", Packet(1, {Image(n, 1, ORDER_TECH, Bytes(ORDER_TECH_SIZE + 1, 0))}), 1,
         "an order of type 1 with 13 payload bytes"},
        {"another empire's order", Packet(1, {tech, Image(kStart[2], 2, ORDER_TECH, Payload(ORDER_TECH, 0))}), 1,
         "an order of race 2"},
        {"another empire's numbers", Packet(1, {Image(kStart[0] + 9, 1, ORDER_TECH, Payload(ORDER_TECH, 0))}), 1,
         "order number 0000000A"},
        {"a sender not playing", Packet(3, {Image(kStart[3], 3, ORDER_TECH, Payload(ORDER_TECH, 0))}), 3,
         "its sender plays no human empire of the game"},
        {"a sender the table does not know", Packet(1, {tech}), -1,
         "its sender plays no human empire of the game"},
        {"a sender byte not the sender's", Packet(0, {tech}), 1, "it claims empire 0"},
        {"a kill of another's order", Packet(1, {Image(n, 1, ORDER_MP_KILL, Payload(ORDER_MP_KILL, kStart[0]))}), 1,
         "a kill of order 00000001"},
        {"a kill of its own order", Packet(1, {Image(n, 1, ORDER_MP_KILL, Payload(ORDER_MP_KILL, n - 1))}), 1,
         nullptr},
        {"a move at its own speed and range",
         Packet(1, {Image(n, 1, ORDER_MILITARY, Move(ownTaskForce, 3, 2))}), 1, nullptr},
        {"a move with the speed unset", Packet(1, {Image(n, 1, ORDER_MILITARY, Move(ownTaskForce, -1, 2))}), 1,
         nullptr},
        {"a move faster than its task force", Packet(1, {Image(n, 1, ORDER_MILITARY, Move(ownTaskForce, 4, 2))}),
         1, "a move of task force 0 at speed 4"},
        {"a move wider than its task force", Packet(1, {Image(n, 1, ORDER_MILITARY, Move(ownTaskForce, 3, 3))}),
         1, "a move of task force 0 in range class 3"},
        {"a move of another's task force", Packet(1, {Image(n, 1, ORDER_MILITARY, Move(otherTaskForce, 1, 1))}),
         1, "a move of task force 1 of race 0"},
        {"a planned task force at its ships' speed",
         Packet(1, {update, Image(n + 2, 1, ORDER_MILITARY, Move(-3, 1, 1))}), 1, nullptr},
        {"a planned task force faster than its ships",
         Packet(1, {update, Image(n + 2, 1, ORDER_MILITARY, Move(-3, 9, 1))}), 1,
         "a move of task force -3 at speed 9"},
    };
    // The expected messages name task forces 0 and 1 literally, so the ids must be these.
    ASSERT_EQ(ownTaskForce, 0);
    ASSERT_EQ(otherTaskForce, 1);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string said[2];
        std::vector<Held> kept[2];
        // Neither machine is empire 1's own; both are receivers of its packet.
        const int32_t machines[2] = {0, 2};
        for (int32_t m = 0; m < 2; m++) {
            Become(machines[m]);
            // What empire 1 sent before stays when its new packet is dropped.
            ASSERT_EQ(Parse(Packet(1, {Image(kStart[1], 1, ORDER_TECH, Payload(ORDER_TECH, 1))}), 1), 1);
            const int32_t rv = Parse(c.packet, c.sender, &said[m]);
            EXPECT_EQ(rv, c.reason == nullptr ? 1 : 0);
            // Slot 1 is examined whoever the sender was, so the cases with sender 3 or -1 also
            // show that empire 1's list is left untouched.
            kept[m] = Snapshot(OrdersGetReceived(1));
            // Parsing fills the receive slot; the game's order list stays empty until the merge.
            EXPECT_EQ(GdlListGetCount(OrdersGetList()), 0);
            if (c.reason == nullptr) {
                EXPECT_EQ(said[m], "");
                // An accepted empty list yields 0 here, which also differs from kStart[1], so both
                // kinds of accepted packet prove that the earlier list was replaced.
                EXPECT_NE(kept[m].size() > 0 ? std::get<0>(kept[m][0]) : 0u, kStart[1]);
            } else {
                // The line names the sender as given by the session and not the one claimed in
                // byte 0: a packet claiming empire 0 but sent by 1 is reported as empire 1's.
                EXPECT_EQ(said[m], "turn orders: the packet of empire " + std::to_string(c.sender) +
                                       " is dropped: " + c.reason + "\n");
                ASSERT_EQ(kept[m].size(), 1u);
                EXPECT_EQ(std::get<0>(kept[m][0]), kStart[1]);
            }
        }
        EXPECT_EQ(said[0], said[1]);
        EXPECT_EQ(kept[0], kept[1]);
    }
}

TEST_F(ExchangeTest, NoPacketIsNotACrash)
{
    std::string said;
    testing::internal::CaptureStderr();
    // A null buffer counts as zero bytes whatever size comes with it, so it falls under the check
    // for a packet shorter than its head.
    EXPECT_EQ(OrdersParsePacket(nullptr, 40, 1), 0);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "turn orders: the packet of empire 1 is dropped: it is 0 bytes long\n");
    EXPECT_EQ(OrdersReceivedMask(), 0);
}

TEST_F(ExchangeTest, KillOrderRemovesOnlyAnOrderOfItsOwnEmpire)
{
    Become(0);
    // Both originals are kept until the end of the test, since their numbers are read again after
    // the list's copies have been processed.
    Order_t *mine = OrdersNew(ORDER_TECH, 0);
    ASSERT_EQ(OrdersSubmit(mine), 1);
    Order_t *theirs = OrdersNew(ORDER_TECH, 1);
    ASSERT_EQ(OrdersSubmit(theirs), 1);
    // Empire 1 kills the number of empire 0's order, and then its own.
    for (uint32_t target : {mine->seqno, theirs->seqno}) {
        Order_t *kill = OrdersNew(ORDER_MP_KILL, 1);
        LeWrite32(kill->data, target);
        ASSERT_EQ(OrdersSubmit(kill), 1);
        OrdersFree(kill);
    }
    OrdersProcessMPKills();
    const std::vector<Held> left = Snapshot(OrdersGetList());
    // Both kill orders are gone too, including the one that hit nothing; processing uses them up
    // either way.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(std::get<0>(left[0]), mine->seqno);
    EXPECT_EQ(std::get<2>(left[0]), 0);
    OrdersFree(mine);
    OrdersFree(theirs);
}

TEST_F(ExchangeTest, OnlyTheLocalPlayerSpeaksForTheLocalEmpire)
{
    Become(2);
    // With no entry for the local empire yet, the answer is 0, meaning no player.
    EXPECT_EQ(OrdersLocalPlayerId(), 0u);
    GCurrentGame.pInfo[0].playerId = 71;
    GCurrentGame.pInfo[0].empire = 0;
    GCurrentGame.pInfo[1].playerId = 72;
    GCurrentGame.pInfo[1].empire = 2;
    GCurrentGame.pInfo[2].playerId = 73;
    GCurrentGame.pInfo[2].empire = 2;   // a second entry claiming the local empire
    // The first matching entry in table order wins, so the later claim by player 73 changes
    // nothing.
    EXPECT_EQ(OrdersLocalPlayerId(), 72u);
    EXPECT_EQ(OrdersEmpireOfPlayer(71), 0);
    // The reverse lookup goes by player id, so both entries for empire 2 resolve to it.
    EXPECT_EQ(OrdersEmpireOfPlayer(73), 2);
    // An unknown player gives -1, the sender value that the parser refuses in the test above.
    EXPECT_EQ(OrdersEmpireOfPlayer(74), -1);
    // Zero stands for no player in the lookup the other way, so it must not resolve to an empire.
    EXPECT_EQ(OrdersEmpireOfPlayer(0), -1);
}

}  // namespace
