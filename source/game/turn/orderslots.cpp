// The receive slots of the order exchange and the sent flag.
#include "source/game/turn/orderslots.h"

#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"

// Keeps a small fixed table that pairs an empire with the list of orders received from it, plus a
// flag for this machine's own sending. Lookups scan the table by empire; a refill claims an entry
// and hands out its list for the caller to fill. The table keeps ownership, so a returned pointer
// is good only until that entry is dropped or cleared. Initialisation must come first, because
// zeroed entries would read as belonging to empire 0.
typedef struct OrdersSlot_t {
    GdlList_t *list;   // orders received from the empire, or NULL
    uint8_t empire;    // ORDERS_SLOT_FREE when the slot is free
} OrdersSlot_t;

static OrdersSlot_t _orderReceived[ORDERS_RECEIVE_SLOTS];
static int32_t _ordersSent = 0;

static void _OrdersFreeSlot(OrdersSlot_t *slot)
{
    OrdersFreeQuery(slot->list);
    slot->list = NULL;
    slot->empire = ORDERS_SLOT_FREE;
}

// The slot of an empire, else the first free one (which then takes it).
static OrdersSlot_t *_OrdersSlotOf(int32_t empire, int32_t take)
{
    for (int32_t i = 0; i < ORDERS_RECEIVE_SLOTS; i++) {
        if (_orderReceived[i].empire == empire)
            return &_orderReceived[i];
    }
    if (!take)
        return NULL;
    // Searched only after the whole table has no match: with slots {free, 3}, empire 3 must get
    // its second slot back, not claim the first as well.
    for (int32_t i = 0; i < ORDERS_RECEIVE_SLOTS; i++) {
        if (_orderReceived[i].empire == ORDERS_SLOT_FREE) {
            _orderReceived[i].empire = (uint8_t)empire;
            return &_orderReceived[i];
        }
    }
    return NULL;
}

void OrdersReceiveSlotsInit(void)
{
    // Overwrites the pointers without freeing them, so lists already held would leak;
    // OrdersReceiveSlotsClear is the call for a table in use.
    for (int32_t i = 0; i < ORDERS_RECEIVE_SLOTS; i++) {
        _orderReceived[i].list = NULL;
        _orderReceived[i].empire = ORDERS_SLOT_FREE;
    }
    _ordersSent = 0;
}

void OrdersReceiveSlotsClear(void)
{
    for (int32_t i = 0; i < ORDERS_RECEIVE_SLOTS; i++)
        _OrdersFreeSlot(&_orderReceived[i]);
    _ordersSent = 0;
}

void OrdersSetSent(int32_t flag)
{
    _ordersSent = flag;
}

int32_t OrdersGetSent(void)
{
    return _ordersSent;
}

uint8_t OrdersReceivedMask(void)
{
    uint32_t mask = 0;
    // Only the exact value 1 counts as sent. With player empire 2 sent and lists held for 0 and 3,
    // the mask is 4 + 1 + 8 = 13.
    if (_ordersSent == 1 && GCurrentGame.playerEmpire < MAX_EMPIRES)
        mask |= 1u << GCurrentGame.playerEmpire;
    for (int32_t i = 0; i < ORDERS_RECEIVE_SLOTS; i++) {
        if (_orderReceived[i].list != NULL && _orderReceived[i].empire < MAX_EMPIRES)
            mask |= 1u << _orderReceived[i].empire;
    }
    return (uint8_t)mask;
}

GdlList_t *OrdersGetReceived(int32_t empire)
{
    OrdersSlot_t *slot = _OrdersSlotOf(empire, 0);
    return slot != NULL ? slot->list : NULL;
}

GdlList_t *OrdersGetReceivedInSlot(int32_t slot)
{
    return slot >= 0 && slot < ORDERS_RECEIVE_SLOTS ? _orderReceived[slot].list : NULL;
}

GdlList_t *OrdersRefillReceived(int32_t empire)
{
    OrdersSlot_t *slot = _OrdersSlotOf(empire, 1);
    if (slot == NULL)
        return NULL;
    // An existing list is emptied in place, so pointers to it stay valid but lose their orders.
    if (slot->list != NULL)
        OrdersEmptyList(slot->list);
    else
        slot->list = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    return slot->list;
}

void OrdersDropReceived(int32_t empire)
{
    OrdersSlot_t *slot = _OrdersSlotOf(empire, 0);
    // Looking up ORDERS_SLOT_FREE matches a free slot, so that value is excluded here.
    if (slot != NULL && empire != ORDERS_SLOT_FREE)
        _OrdersFreeSlot(slot);
}
