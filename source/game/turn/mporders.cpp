// The order exchange of a multiplayer game: the turn-orders packet, the
// merge and the kill orders.
#include "source/game/turn/mporders.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/comms/multiplayer.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milorder.h"
#include "source/game/ship.h"
#include "source/game/turn/orderslots.h"
#include "source/game/turn/turn.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/util/random.h"

// Carries the local empire's orders for the turn to the other machines and joins what arrives into
// one list. OrdersSendPacket encodes the orders into one buffer; on arrival OrdersReceivePacket
// turns the session's player id into an empire, and OrdersParsePacket checks the whole packet
// before it changes a list. OrdersMergeMultiplayer then joins the receive slots with the local
// list by order number, and OrdersProcessMPKills carries out the kill orders in the result. The
// merge has to come before the kills, since another empire's kill order reaches the local list
// only through it.
#define ORDERS_PACKET_FILL 0xCC

// ---------------------------------------------------------------------------
// The packet

uint8_t *OrdersBuildPacket(int32_t *size)
{
    *size = 0;
    GdlList_t *list = OrdersGetList();
    if (list == NULL)
        return NULL;
    int32_t empire = GCurrentGame.playerEmpire;
    int32_t numBytes = 0;
    // Two passes over the list: this one adds up the bytes, the second writes them. Both must skip
    // the same orders, or the write would not fit the buffer; the assertion at the end compares
    // the two counts. An empire without orders still gets a packet, which is then the
    // ORDERS_PACKET_HEAD bytes alone.
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(list); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (order->empire != empire)
            continue;
        GASSERT(order->typeId >= 0);
        GASSERT(order->typeId < ORDER_LAST);
        numBytes += ORDER_HEADER_SIZE + (int32_t)order->size;
    }
    uint8_t *buffer = (uint8_t *)MemoryAllocStrategic((size_t)(ORDERS_PACKET_HEAD + numBytes));
    if (!GASSERT(buffer != NULL))
        return NULL;
    std::memset(buffer, ORDERS_PACKET_FILL, (size_t)(ORDERS_PACKET_HEAD + numBytes));
    buffer[0] = (uint8_t)empire;
    LeWrite32(buffer + 1, (uint32_t)RandomGetSeed());
    int32_t pos = ORDERS_PACKET_HEAD;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(list); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (order->empire != empire)
            continue;
        OrderEncodeHeader(order, buffer + pos);
        pos += ORDER_HEADER_SIZE;
        // The receiver steps over order->size bytes whether or not there was a payload, so a
        // missing one is sent as zeros.
        if (order->data != NULL)
            std::memcpy(buffer + pos, order->data, order->size);
        else
            std::memset(buffer + pos, 0, order->size);
        pos += (int32_t)order->size;
    }
    GASSERT_MSG(pos - ORDERS_PACKET_HEAD == numBytes, "packet.size==numBytes");
    *size = ORDERS_PACKET_HEAD + numBytes;
    return buffer;
}

int32_t OrdersSendPacket(void)
{
    int32_t size = 0;
    uint8_t *buffer = OrdersBuildPacket(&size);
    if (buffer == NULL)
        return 0;
    int32_t rv = MultiPlayerSendToAll(MP_MSG_TURN_ORDERS, buffer, size);
    MemoryFree(buffer);
    return rv;
}

// ---------------------------------------------------------------------------
// The checks of a received packet


#define ORDERS_REFUSAL_SIZE 128

// The header of the encoded order at pos of a packet's orders.
static void _OrdersPeekHeader(const uint8_t *orders, int32_t pos, Order_t *header)
{
    OrderDecodeHeader(orders + pos, header);
}

// The task force a move order of the packet names, as it will stand when
// the move is resolved: the last ship-update image of the packet for that
// id (its speed and range taken from its ships), else the real task force.
// 0 when there is neither.
static int32_t _OrdersMovedTaskForce(const uint8_t *orders, int32_t length, int32_t taskForceId, TaskForce_t *out)
{
    int32_t found = 0;
    // The scan does not stop at a hit, so an image placed after the move counts too and the last
    // one wins. It steps by the sizes in the headers without checking them, which works only
    // because _OrdersPacketRefused has already walked the whole packet.
    for (int32_t pos = 0; pos < length;) {
        Order_t header;
        _OrdersPeekHeader(orders, pos, &header);
        const uint8_t *payload = orders + pos + ORDER_HEADER_SIZE;
        // When a move early in the packet is looked at, the orders behind it have not had their
        // sizes checked against their types, so the size is tested before the image is decoded.
        if (header.typeId == ORDER_MP_SHIP_UPDATE && header.size == TASKFORCE_FILE_SIZE) {
            TaskForce_t image{};
            FieldTableDecode(&GTaskForceTable, payload, &image);
            if (image.taskForceId == taskForceId) {
                *out = image;
                ShipTaskForceRecalculate(out);
                found = 1;
            }
        }
        pos += ORDER_HEADER_SIZE + (int32_t)header.size;
    }
    if (found)
        return 1;
    const TaskForce_t *real = ShipTaskForceFind(taskForceId, 0);
    if (real == NULL)
        return 0;
    *out = *real;
    return 1;
}

// Why a move order of the sender is refused (reason filled), or 0. A move
// naming no task force is left to the move itself.
static int32_t _OrdersMoveRefused(const uint8_t *orders, int32_t length, const uint8_t *payload, int32_t sender,
                                  char *reason)
{
    MilitaryOrder_t move{};
    FieldTableDecode(&GMilitaryOrderTable, payload, &move);
    if (move.typeId != MILITARY_ORDER_MOVE)
        return 0;
    const int32_t taskForceId = move.taskForceId;
    TaskForce_t taskForce;
    if (!_OrdersMovedTaskForce(orders, length, taskForceId, &taskForce))
        return 0;
    const int32_t speed = move.speed;
    const int32_t range = move.param;
    // A move at exactly the task force's speed and range class passes. For a task force of speed
    // 3, speed 3 is accepted and speed 4 is refused.
    if (taskForce.owner != sender)
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "a move of task force %d of race %d", taskForceId,
                      (int)taskForce.owner);
    else if (speed > (int32_t)taskForce.speed)
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "a move of task force %d at speed %d", taskForceId, speed);
    else if (range > (int32_t)taskForce.range)
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "a move of task force %d in range class %d", taskForceId, range);
    else
        return 0;
    return 1;
}

// Why one encoded order of the sender is refused (reason filled), or 0.
static int32_t _OrdersOrderRefused(const uint8_t *orders, int32_t length, int32_t pos, int32_t sender,
                                   char *reason)
{
    Order_t header;
    _OrdersPeekHeader(orders, pos, &header);
    const uint8_t *payload = orders + pos + ORDER_HEADER_SIZE;
    // The order of the tests matters: the type is checked before its size is looked up, and the
    // size before a kill or military payload is read, so that those reads stay inside the payload.
    if (header.typeId < 0 || header.typeId >= ORDER_LAST || header.typeId == ORDER_UNUSED3) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "an order of type %d", (int)header.typeId);
    } else if (header.size != OrdersGetTypeSize(header.typeId)) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "an order of type %d with %u payload bytes", (int)header.typeId,
                      (unsigned)header.size);
    } else if (header.empire != sender) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "an order of race %d", (int)header.empire);
    } else if (!OrdersSeqnoInRange(header.seqno, sender)) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "order number %08X", (unsigned)header.seqno);
    } else if (header.typeId == ORDER_MP_KILL && !OrdersSeqnoInRange(LeRead32(payload), sender)) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "a kill of order %08X", (unsigned)LeRead32(payload));
    } else if (header.typeId == ORDER_MILITARY) {
        return _OrdersMoveRefused(orders, length, payload, sender, reason);
    } else {
        return 0;
    }
    return 1;
}

// Why a packet is refused (reason filled), or 0 when every header and
// payload lies inside it and every order passes.
static int32_t _OrdersPacketRefused(const uint8_t *input, int32_t size, int32_t senderEmpire, char *reason)
{
    if (input == NULL || size < ORDERS_PACKET_HEAD) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "it is %d bytes long", (int)(input == NULL ? 0 : size));
        return 1;
    }
    // The range test comes first so that humanMask is never shifted by -1, the value for an
    // unknown sender.
    if (senderEmpire < 0 || senderEmpire >= MAX_EMPIRES || (GCurrentGame.humanMask >> senderEmpire & 1u) == 0) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "its sender plays no human empire of the game");
        return 1;
    }
    if (input[0] != senderEmpire) {
        std::snprintf(reason, ORDERS_REFUSAL_SIZE, "it claims empire %d", (int)input[0]);
        return 1;
    }
    const uint8_t *orders = input + ORDERS_PACKET_HEAD;
    const int32_t length = size - ORDERS_PACKET_HEAD;
    // The first walk only proves that headers and payloads lie inside the packet. It has to finish
    // before any order is judged, because a single move makes _OrdersMovedTaskForce read through
    // all of them.
    for (int32_t pos = 0; pos < length;) {
        const int32_t avail = length - pos;
        if (avail < ORDER_HEADER_SIZE) {
            std::snprintf(reason, ORDERS_REFUSAL_SIZE, "an order header at byte %d runs past its end", (int)pos);
            return 1;
        }
        Order_t header;
        _OrdersPeekHeader(orders, pos, &header);
        // Compared unsigned, so a size with the top bit set is refused instead of turning negative
        // and moving pos backwards. With 40 bytes left after the header, a size of 40 passes and
        // 41 does not.
        if (header.size > (uint32_t)(avail - ORDER_HEADER_SIZE)) {
            std::snprintf(reason, ORDERS_REFUSAL_SIZE, "an order payload at byte %d runs past its end", (int)pos);
            return 1;
        }
        pos += ORDER_HEADER_SIZE + (int32_t)header.size;
    }
    for (int32_t pos = 0; pos < length;) {
        if (_OrdersOrderRefused(orders, length, pos, senderEmpire, reason))
            return 1;
        Order_t header;
        _OrdersPeekHeader(orders, pos, &header);
        pos += ORDER_HEADER_SIZE + (int32_t)header.size;
    }
    return 0;
}

int32_t OrdersParsePacket(const uint8_t *input, int32_t size, int32_t senderEmpire)
{
    if (OrdersReceivedMask() == GCurrentGame.humanMask)
        return 0;
    char reason[ORDERS_REFUSAL_SIZE];
    if (_OrdersPacketRefused(input, size, senderEmpire, reason)) {
        std::fprintf(stderr, "turn orders: the packet of empire %d is dropped: %s\n", (int)senderEmpire, reason);
        return 0;
    }

    GdlList_t *target = NULL;
    const int32_t own = senderEmpire == GCurrentGame.playerEmpire;
    // Old orders are thrown away only now that the whole packet has passed, so a refused packet
    // leaves the lists as they were.
    if (own) {
        target = OrdersGetList();
        if (target == NULL)
            return 0;
        OrdersEmptyList(target);
    } else {
        target = OrdersRefillReceived(senderEmpire);
        if (target == NULL) {
            std::fprintf(stderr, "turn orders: the packet of empire %d is dropped: no receive slot is free\n",
                         (int)senderEmpire);
            return 0;
        }
    }
    const int32_t originalSize = size - ORDERS_PACKET_HEAD;
    int32_t totalNumBytes = 0;
    while (totalNumBytes < originalSize) {
        Order_t *order = NULL;
        const int32_t used =
            OrderDecodeNew(input + ORDERS_PACKET_HEAD + totalNumBytes, originalSize - totalNumBytes, &order);
        if (used < 0)
            break;
        totalNumBytes += used;
        if (order == NULL)
            continue;
        // OrdersSubmit stores a copy, so the decoded order is freed here. GdlListAppend links the
        // decoded order itself, which from then on belongs to the slot's list.
        if (own) {
            OrdersSubmit(order);
            OrdersFree(order);
        } else {
            GdlListAppend(target, order);
        }
    }
    return 1;
}

// Entries with player id 0 are passed over, which leaves 0 free to mean that no player was found.
uint32_t OrdersLocalPlayerId(void)
{
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        const PlayerInfo_t *player = &GCurrentGame.pInfo[i];
        if (player->playerId != 0 && player->empire == GCurrentGame.playerEmpire)
            return player->playerId;
    }
    return 0;
}

int32_t OrdersEmpireOfPlayer(uint32_t playerId)
{
    if (playerId == 0)
        return -1;
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        const PlayerInfo_t *player = &GCurrentGame.pInfo[i];
        if (player->playerId == playerId && player->empire < MAX_EMPIRES)
            return player->empire;
    }
    return -1;
}

// The mask display and the turn check run after every message that could be read, even when
// OrdersParsePacket dropped it. An unknown sender is passed on as -1, so that the parser alone
// decides what is dropped.
void OrdersReceivePacket(int32_t messageId, uint32_t senderId)
{
    int32_t size = MultiPlayerReceiveGetMessageSize(messageId, senderId);
    if (size <= 0)
        return;
    uint8_t *input = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(input != NULL))
        return;
    if (MultiPlayerReceiveGetMessage(messageId, input, senderId) > 0) {
        int32_t senderEmpire = OrdersEmpireOfPlayer(senderId);
        // Only this machine's own player may send the local empire's orders.
        if (senderEmpire == GCurrentGame.playerEmpire && senderId != OrdersLocalPlayerId())
            senderEmpire = -1;
        OrdersParsePacket(input, size, senderEmpire);
        ViewMainGalInfoBoxShowOrdersIn(OrdersReceivedMask());
        TurnRunWhenOrdersComplete(0);
    }
    MemoryFree(input);
}

// ---------------------------------------------------------------------------
// The merge

// An order already merged against a new one: by number (unsigned), then a
// different type goes after it; the same number and type is the same order.
static int _OrdersMergeCompare(const void *a, const void *b)
{
    // With number 7 of type 1 in the merged list, a new 7 of type 2 gives -1 and goes behind it,
    // while a new 7 of type 1 gives 0 and is a duplicate.
    const Order_t *old = (const Order_t *)a;
    const Order_t *add = (const Order_t *)b;
    if (old->seqno < add->seqno)
        return -1;
    if (old->seqno > add->seqno)
        return 1;
    return old->typeId != add->typeId ? -1 : 0;
}

// Works on copies, so the source list stays whole and its owner empties it later. A NULL list adds
// nothing.
static void _OrdersMergeInto(GdlList_t *merged, const GdlList_t *list)
{
    if (list == NULL)
        return;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(list); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        Order_t *copy = OrdersCopyNew(order);
        if (copy == NULL)
            continue;
        // The count tells whether the insert took place: if it did not grow, the copy was a
        // duplicate that no list holds, and it must be freed here.
        int32_t before = GdlListGetCount(merged);
        GdlListInsertSortedUnique(merged, copy, _OrdersMergeCompare);
        if (GdlListGetCount(merged) == before)
            OrdersFree(copy);
    }
}

// The slots go in by index and the local list last, which is why a received copy wins over a local
// order with the same number and type. Everything is copied before OrdersEmptyList and
// OrdersReceiveSlotsClear throw the sources away. The list head is kept, so a pointer from
// OrdersGetList stays good across the merge, but pointers to single orders do not.
void OrdersMergeMultiplayer(void)
{
    OrdersSetSent(0);
    GdlList_t *merged = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(merged != NULL))
        return;
    for (int32_t i = 0; i < ORDERS_RECEIVE_SLOTS; i++)
        _OrdersMergeInto(merged, OrdersGetReceivedInSlot(i));
    GdlList_t *local = OrdersGetList();
    _OrdersMergeInto(merged, local);
    // The merged orders replace the local ones in the same list head.
    OrdersEmptyList(local);
    if (local != NULL) {
        Order_t *order = (Order_t *)GdlListGetFirst(merged);
        while (order != NULL) {
            Order_t *next = (Order_t *)GdlListGetNext(order);
            GdlListRemove(merged, order);
            GdlListAppend(local, order);
            order = next;
        }
    }
    // Usually empty by now, so that only the head is freed; without a local list the merged orders
    // go with it.
    OrdersFreeQuery(merged);
    OrdersReceiveSlotsClear();
    ProductionQueueApplyReceived();
}

// ---------------------------------------------------------------------------
// Kill orders

void OrdersSendKill(const Order_t *templateOrder)
{
    // The order to kill must still be in the list when this is called, because its number is read
    // from there. The search takes the first hit of OrdersKillMatch, as OrdersKill does in mode 0,
    // so the same template picks the same order in both.
    if (!GCurrentGame.multiPlayer || OrdersGetList() == NULL)
        return;
    const Order_t *named = NULL;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (OrdersKillMatch(templateOrder, order)) {
            named = order;
            break;
        }
    }
    int32_t rv = named != NULL;
    if (!GASSERT(rv != 0))
        return;
    Order_t *killOrder = OrdersNew(ORDER_MP_KILL, GCurrentGame.playerEmpire);
    if (!GASSERT(killOrder != NULL))
        return;
    LeWrite32(killOrder->data, named->seqno);
    OrdersSubmit(killOrder);
    OrdersFree(killOrder);
}

// Kill orders are carried out in list order and each is taken out after use, so none is left at
// the end. One issued by the local player just disappears; the order it names is not touched here.
void OrdersProcessMPKills(void)
{
    GdlList_t *list = OrdersGetList();
    if (list == NULL)
        return;
    Order_t *order = (Order_t *)GdlListGetFirst(list);
    while (order != NULL) {
        if (order->typeId != ORDER_MP_KILL) {
            order = (Order_t *)GdlListGetNext(order);
            continue;
        }
        // OrdersKill passes over its own template, so this kill order is still linked afterwards
        // and can lead to its successor.
        if (order->empire != GCurrentGame.playerEmpire)
            OrdersKill(order, 2);
        // The kill may have removed the order after it: find the next one
        // only now.
        Order_t *next = (Order_t *)GdlListGetNext(order);
        GdlListRemove(list, order);
        OrdersFree(order);
        order = next;
    }
}
