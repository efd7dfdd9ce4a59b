// The multiplayer message dispatcher.
#include "source/comms/comms.h"

#include "platform/os/osmsg.h"
#include "source/comms/multiplayer.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battlemp.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orderslots.h"
#include "source/game/turn/turn.h"

static intptr_t _CommsDispatchGameMessage(uint32_t sender, int32_t messageId)
{
    switch (MultiPlayerReceiveGetMessageType(messageId, sender)) {
    case COMMS_MSG_TURN_ORDERS:
        OrdersReceivePacket(messageId, sender);
        break;
    case COMMS_MSG_PRODUCTION_QUEUE:
        ProductionQueueReceivePacket(messageId, sender);
        break;
    case COMMS_MSG_BATTLE_ORDERS:
        BattleReceiveEntityOrders(messageId, sender);
        break;
    case COMMS_MSG_BATTLE_RECORDS:
        BattleReceiveRecords(messageId, sender);
        break;
    case COMMS_MSG_BATTLE_LIST_CRC:
        BattleReceiveListCrc(messageId, sender);
        break;
    case COMMS_MSG_BATTLE_HEARTBEAT:
        BattleReceiveHeartBeat(messageId, sender);
        break;
    case COMMS_MSG_BATTLE_TURN:
        BattleReceiveTurnMessage(messageId, sender);
        break;
    case -1:
        return 0;
    default:
        break;
    }
    // Whatever a receiver left in the queue (or nobody receives) goes.
    MultiPlayerReceiveDrop(messageId, sender);
    return 1;
}

// A player left the session: nothing more is awaited from that empire.
static intptr_t _CommsPlayerLeft(uint32_t playerId)
{
    const int32_t empire = OrdersEmpireOfPlayer(playerId);
    if (empire < 0)
        return 1;
    OrdersDropReceived(empire);
    // While a turn is processed the orders are merged already; the turn
    // must not be started again from inside it.
    if (GCurrentGame.turnState != TURN_PROCESS)
        TurnRunWhenOrdersComplete(0);
    BattleRecordSenderLeft(empire);
    return 1;
}

intptr_t CommsDispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_USER)
        return _CommsDispatchGameMessage((uint32_t)wParam, (int32_t)lParam);
    if (message == WM_USER + 2 && wParam == COMMS_SYSTEM_PLAYER_LEFT)
        return _CommsPlayerLeft((uint32_t)lParam);
    return 0;
}
