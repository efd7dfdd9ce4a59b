// The order exchange of a multiplayer game: the turn-orders packet, the
// merge and the kill orders.
#include "source/game/turn/mporders.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/comms/multiplayer.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orderslots.h"
#include "source/game/turn/turn.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/util/random.h"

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

int32_t OrdersParsePacket(const uint8_t *input, int32_t size, int32_t senderEmpire)
{
    if (OrdersReceivedMask() == GCurrentGame.humanMask)
        return 0;
    if (!GASSERT(input!=NULL))
        return 0;
    if (size < ORDERS_PACKET_HEAD || input[0] != senderEmpire)
        return 0;
    // The whole packet must walk cleanly before anything is kept.
    int32_t originalSize = size - ORDERS_PACKET_HEAD;
    int32_t totalNumBytes = 0;
    while (totalNumBytes < originalSize) {
        int32_t avail = originalSize - totalNumBytes;
        if (avail < ORDER_HEADER_SIZE)
            return 0;
        uint32_t payload = LeRead32(input + ORDERS_PACKET_HEAD + totalNumBytes + 28);
        if (payload > (uint32_t)(avail - ORDER_HEADER_SIZE))
            return 0;
        totalNumBytes += ORDER_HEADER_SIZE + (int32_t)payload;
    }

    GdlList_t *target = NULL;
    int32_t own = senderEmpire == GCurrentGame.playerEmpire;
    if (own) {
        target = OrdersGetList();
        if (target == NULL)
            return 0;
        OrdersEmptyList(target);
    } else {
        target = OrdersRefillReceived(senderEmpire);
        if (target == NULL)
            return 0;
    }
    totalNumBytes = 0;
    while (totalNumBytes < originalSize) {
        const uint8_t *at = input + ORDERS_PACKET_HEAD + totalNumBytes;
        Order_t header;
        OrderDecodeHeader(at, &header);
        Order_t *order = NULL;
        int32_t used = OrderDecodeNew(at, originalSize - totalNumBytes, &order);
        if (used < 0)
            break;
        totalNumBytes += used;
        if (order == NULL)
            continue;
        if (OrdersValidate(order, senderEmpire) == ORDER_OK) {
            if (!own) {
                GdlListAppend(target, order);
                continue;
            }
            OrdersSubmit(order);
        }
        OrdersFree(order);
    }
    GASSERT(totalNumBytes==originalSize);
    return 1;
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
        if (senderEmpire >= 0)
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
    const Order_t *old = (const Order_t *)a;
    const Order_t *add = (const Order_t *)b;
    if (old->seqno < add->seqno)
        return -1;
    if (old->seqno > add->seqno)
        return 1;
    return old->typeId != add->typeId ? -1 : 0;
}

static void _OrdersMergeInto(GdlList_t *merged, const GdlList_t *list)
{
    if (list == NULL)
        return;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(list); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        Order_t *copy = OrdersCopyNew(order);
        if (copy == NULL)
            continue;
        int32_t before = GdlListGetCount(merged);
        GdlListInsertSortedUnique(merged, copy, _OrdersMergeCompare);
        if (GdlListGetCount(merged) == before)
            OrdersFree(copy);
    }
}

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
    OrdersFreeQuery(merged);
    OrdersReceiveSlotsClear();
    ProductionQueueApplyReceived();
}

// ---------------------------------------------------------------------------
// Kill orders

void OrdersSendKill(const Order_t *templateOrder)
{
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
