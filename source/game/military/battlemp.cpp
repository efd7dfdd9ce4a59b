// The battle lock and the multiplayer battle exchange.
#include "source/game/military/battlemp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/crc16.h"
#include "lib/tactical/tc.h"
#include "platform/os/osassert.h"
#include "platform/os/ossync.h"
#include "source/comms/multiplayer.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battlestate.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/turn/mporders.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "source/util/random.h"

// One machine's battle list check.
typedef struct BattleCrcSlot_t {
    uint8_t empire;  // BATTLE_MP_NO_EMPIRE while empty
    uint8_t pad1;
    uint16_t crc;
} BattleCrcSlot_t;

// The last argument is the field's byte offset in the image sent to the other machines, so it must
// be the same on all of them. unitId and targetShipId take two bytes each, at 24 and 26, and the
// other fields four, which gives 48 bytes.
static const FieldDesc_t _battleOrdersFields[] = {
    FT_INT(BattleOrdersMessage_t, turn, 0),
    FT_INT(BattleOrdersMessage_t, battleNumber, 4),
    FT_INT(BattleOrdersMessage_t, sectorRow, 8),
    FT_INT(BattleOrdersMessage_t, sectorCol, 12),
    FT_INT(BattleOrdersMessage_t, group, 16),
    FT_INT(BattleOrdersMessage_t, entity, 20),
    FT_INT(BattleOrdersMessage_t, unitId, 24),
    FT_INT(BattleOrdersMessage_t, targetShipId, 26),
    FT_INT(BattleOrdersMessage_t, order, 28),
    FT_INT(BattleOrdersMessage_t, target, 32),
    FT_INT(BattleOrdersMessage_t, baseFlags, 36),
    FT_INT(BattleOrdersMessage_t, targetLocked, 40),
    FT_INT(BattleOrdersMessage_t, commanded, 44),
};
// At 48 bytes this is the largest image that _BattleSendMessage and _BattleTakeMessage handle. A
// larger one needs _BATTLE_MESSAGE_MAX raised with it, or the assertions there refuse it.
const FieldTable_t GBattleOrdersMessageTable =
    FT_TABLE(BattleOrdersMessage_t, "BattleOrdersMessage_t", 48, _battleOrdersFields);

static const FieldDesc_t _battleListCrcFields[] = {
    FT_INT(BattleListCrcMessage_t, empire, 0),
    FT_PAD("zero1", 1, 1),
    FT_INT(BattleListCrcMessage_t, crc, 2),
};
const FieldTable_t GBattleListCrcMessageTable =
    FT_TABLE(BattleListCrcMessage_t, "BattleListCrcMessage_t", 4, _battleListCrcFields);

// crc is an array of two 16-bit values at 16 and 18, so the image ends at 20.
static const FieldDesc_t _battleHeartBeatFields[] = {
    FT_INT(BattleHeartBeatMessage_t, empireId, 0),
    FT_PAD("pad1", 1, 3),
    FT_INT(BattleHeartBeatMessage_t, battleNumber, 4),
    FT_INT(BattleHeartBeatMessage_t, combatTurn, 8),
    FT_INT(BattleHeartBeatMessage_t, seed, 12),
    FT_INTS(BattleHeartBeatMessage_t, crc, 16),
};
const FieldTable_t GBattleHeartBeatMessageTable =
    FT_TABLE(BattleHeartBeatMessage_t, "BattleHeartBeatMessage_t", 20, _battleHeartBeatFields);

static const FieldDesc_t _battleTurnFields[] = {
    FT_INT(BattleTurnMessage_t, battleNumber, 0),
    FT_INT(BattleTurnMessage_t, empireMask, 4),
};
const FieldTable_t GBattleTurnMessageTable = FT_TABLE(BattleTurnMessage_t, "BattleTurnMessage_t", 8, _battleTurnFields);

// BattleCheckListCrc runs its CRC over these 40-byte images and not over the structures in memory,
// so the comparison rests on this layout alone. A field added to BattleEntry_t is checked only if
// it is listed here.
static const FieldDesc_t _battleEntryFields[] = {
    FT_INT(BattleEntry_t, sectorRow, 0),
    FT_INT(BattleEntry_t, sectorCol, 4),
    FT_INT(BattleEntry_t, humanCount, 8),
    FT_INT(BattleEntry_t, empireMask, 12),
    FT_INT(BattleEntry_t, empireMaskCopy, 13),
    FT_PAD("pad14", 14, 2),
    FT_INTS(BattleEntry_t, strengthClass, 16),
    FT_INT(BattleEntry_t, reported, 36),
};
const FieldTable_t GBattleEntryTable = FT_TABLE(BattleEntry_t, "BattleEntry_t", 40, _battleEntryFields);

// BattleReceiveRecords divides a message's size by this table's 60 bytes to get the number of
// records, so a change here changes the message format.
static const FieldDesc_t _battleRecordFields[] = {
    FT_INT(BattleRecord_t, kind, 0),
    FT_INT(BattleRecord_t, hull, 4),
    FT_INT(BattleRecord_t, experience, 8),
    FT_INT(BattleRecord_t, empireMask, 12),
    FT_PAD("zero13", 13, 1),
    FT_INT(BattleRecord_t, race, 14),
    FT_INT(BattleRecord_t, flags, 16),
    FT_PAD("zero17", 17, 3),
    FT_INTS(BattleRecord_t, survivorsMask, 20),
    FT_INTS(BattleRecord_t, lostMask, 28),
    FT_INTS(BattleRecord_t, destroyedMask, 36),
    FT_INTS(BattleRecord_t, retreatedMask, 44),
    FT_INT(BattleRecord_t, battleIndex, 52),
    FT_INT(BattleRecord_t, unitId, 56),
    FT_PAD("zero58", 58, 2),
};
const FieldTable_t GBattleRecordTable = FT_TABLE(BattleRecord_t, "BattleRecord_t", 60, _battleRecordFields);

static OsCriticalSection_t _battleLock;
// While it is 0, BattleLockEnter and BattleLockLeave do nothing. A second create or delete returns
// at once.
static int32_t _battleLockExists;
static BattleCrcSlot_t _battleCrcSlots[MAX_EMPIRES];
// Bit e is set once empire e's value is in its slot. The local empire's bit is set from the reset
// on.
static uint8_t _battleReceivedCrcMask;
// humanMask itself is not changed when a player leaves. BattleMpHumanMask takes these bits off it,
// and with that the waits for list checks, turn messages and heartbeats stop expecting the empire.
static uint8_t _battleLeftMask;  // empires whose player left

void BattleLockCreate(void)
{
    if (_battleLockExists)
        return;
    OsCriticalSectionInit(&_battleLock);
    _battleLockExists = 1;
}

void BattleLockDelete(void)
{
    if (!_battleLockExists)
        return;
    OsCriticalSectionDelete(&_battleLock);
    _battleLockExists = 0;
}

void BattleLockEnter(void)
{
    if (_battleLockExists)
        OsCriticalSectionEnter(&_battleLock);
}

void BattleLockLeave(void)
{
    if (_battleLockExists)
        OsCriticalSectionLeave(&_battleLock);
}

void BattleResetMultiplayerState(void)
{
    BattleLockEnter();
    std::memset(_battleCrcSlots, 0, sizeof(_battleCrcSlots));
    // Zero is the number of an empire, so cleared memory alone would not mark a slot as empty.
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        _battleCrcSlots[i].empire = BATTLE_MP_NO_EMPIRE;
    _battleReceivedCrcMask =
        GCurrentGame.playerEmpire < MAX_EMPIRES ? (uint8_t)(1u << GCurrentGame.playerEmpire) : 0;
    _battleLeftMask = 0;
    BattleLockLeave();
}

uint8_t BattleGetReceivedCrcMask(void) { return _battleReceivedCrcMask; }

// ---------------------------------------------------------------------------
// The exchange of one battle phase

// The per-battle state of the combat-turn checks.
typedef struct _BattleState_t {
    // The first heartbeat of a combat turn, the local one or another machine's, fills combatTurn,
    // seed and eventListCrc. Those that follow are compared with these values.
    int32_t combatTurn;
    int32_t seed;
    uint16_t eventListCrc[2];
    uint8_t heartBeatMask;    // empires whose heartbeat of this combat turn arrived
    uint8_t turnMask;         // empires whose turn message arrived
    uint8_t heartBeatFirst;   // the empire whose heartbeat set the values above
    uint8_t pad13[3];
} _BattleState_t;

// A record message received and not read yet.
typedef struct _BattleRecordMessage_t {
    int32_t senderEmpire;
    int32_t count;            // records in data
    BattleRecord_t *data;     // NULL for an empty message
} _BattleRecordMessage_t;

#define _BATTLE_REASON_SIZE 160
#define _BATTLE_FATAL_SIZE 512
#define _BATTLE_EVENT_HEADER_SIZE 12

// A slot is free while its turn is -1. Slots are not tied to battles: any of them can hold orders
// for any battle of the phase, while _battleState is indexed by battle number.
static BattleOrdersMessage_t *_battleMsg;
// The size of the three arrays. It stays 0 until all of them are allocated, so loops and range
// tests bounded by it never reach a missing one.
static int32_t _battleMsgMax;
static uint8_t *_battleMsgSender;    // the empire that sent each slot
static _BattleState_t *_battleState;
// One place per empire is enough, because _battleRecordSenderMask lets in one message per sender
// and phase.
static _BattleRecordMessage_t _battleRecordQueue[MAX_EMPIRES];
static int32_t _battleRecordMsgIdCount;
// The record messages still awaited; BattleExchangeRecords waits until none is left.
static int32_t _battleRecordMsgIdRcvCount;
static uint8_t _battleRecordSenderMask;  // empires whose records arrived in this phase
// Static because the text is written under the lock and handed to the assertion after the lock is
// left.
static char _battleFatalText[_BATTLE_FATAL_SIZE];

static int32_t _BattleIsMultiplayer(void)
{
    // The playerEmpire test also keeps the shifts by it and the index into _battleCrcSlots in
    // range for the functions that begin with this check.
    return GCurrentGame.multiPlayer && MultiPlayerIsConnected() && GCurrentGame.playerEmpire < MAX_EMPIRES;
}

static uint8_t _BattleLocalBit(void)
{
    return GCurrentGame.playerEmpire < MAX_EMPIRES ? (uint8_t)(1u << GCurrentGame.playerEmpire) : 0;
}

uint8_t BattleMpHumanMask(void)
{
    // 0x1F keeps the bits of empires 0-4. With humanMask 0x07 and empire 1 gone, 0x07 & 0x1F &
    // ~0x02 gives 0x05.
    return (uint8_t)(GCurrentGame.humanMask & 0x1F & ~_battleLeftMask);
}

// How a report names the player of an empire: its empire and name.
static void _BattlePeerName(int32_t empire, char *text, size_t size)
{
    const char *name = "";
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        const PlayerInfo_t *player = &GCurrentGame.pInfo[i];
        if (player->playerId != 0 && player->empire == empire) {
            name = player->name;
            break;
        }
    }
    // A name that fills its field has no end of its own.
    char copy[sizeof(GCurrentGame.pInfo[0].name) + 1];
    const size_t length = strnlen(name, sizeof(GCurrentGame.pInfo[0].name));
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    std::snprintf(text, size, "empire %d (player \"%s\")", (int)empire, copy);
}

static void _BattleDrop(int32_t type, uint32_t sender, const char *reason)
{
    std::fprintf(stderr, "battles: message %d of player %u is dropped: %s\n", (int)type, (unsigned)sender, reason);
}

// Orders kept in a slot that cannot be applied.
static void _BattleDropOrders(int32_t senderEmpire, const char *reason)
{
    std::fprintf(stderr, "battles: the orders of empire %d are dropped: %s\n", (int)senderEmpire, reason);
}

// The empire of a sending player: 0-4, a human of the game other than this
// machine's and still in it; -1 (with the reason) for anyone else.
static int32_t _BattleSenderEmpire(uint32_t sender, char *reason)
{
    const int32_t empire = OrdersEmpireOfPlayer(sender);
    if (empire < 0 || empire >= MAX_EMPIRES) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "its sender plays no empire");
        return -1;
    }
    if (empire == GCurrentGame.playerEmpire || (BattleMpHumanMask() & (1u << empire)) == 0) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "its sender's empire %d is not another human of the game",
                      (int)empire);
        return -1;
    }
    return empire;
}

// Takes a message of exactly size bytes out of the receive queue into out;
// 0 (the reason given) for any other size.
// The largest message image of the tables above.
#define _BATTLE_MESSAGE_MAX 48

// The queued message, one image of the table, decoded into out.
static int32_t _BattleTakeMessage(int32_t messageId, uint32_t sender, const FieldTable_t *table, void *out,
                                  char *reason)
{
    const int32_t size = (int32_t)table->fileSize;
    const int32_t received = MultiPlayerReceiveGetMessageSize(messageId, sender);
    // Only a message of exactly the table's size goes on, so the copy below cannot run past image.
    if (received != size) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "it is %d bytes long, not %d", (int)received, (int)size);
        return 0;
    }
    uint8_t image[_BATTLE_MESSAGE_MAX];
    if (!GASSERT(size <= _BATTLE_MESSAGE_MAX) || !MultiPlayerReceiveGetMessage(messageId, image, sender)) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "it is no longer queued");
        return 0;
    }
    FieldTableDecode(table, image, out);
    return 1;
}

// Sends the message's image to every other machine.
static void _BattleSendMessage(int32_t type, const FieldTable_t *table, const void *message)
{
    uint8_t image[_BATTLE_MESSAGE_MAX];
    if (!GASSERT(table->fileSize <= _BATTLE_MESSAGE_MAX))
        return;
    FieldTableEncode(table, message, image);
    MultiPlayerSendToAll(type, image, (int32_t)table->fileSize);
}

// The phase's battle of that number, NULL (with the reason) when there is
// none or the exchange has no state for it.
static const BattleEntry_t *_BattleOfNumber(int64_t battleNumber, char *reason)
{
    const BattlePhase_t *phase = BattleGetPhase();
    // The number comes in as 64 bits so that the unsigned one of a turn message keeps its value:
    // 4294967295 is refused as too large and does not turn into -1. It is held against
    // _battleMsgMax as well, because callers index _battleState with the accepted number.
    if (battleNumber < 0 || battleNumber >= phase->battleCount || battleNumber >= _battleMsgMax ||
        phase->battle == NULL || _battleState == NULL) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "battle %lld is not a battle of this phase", (long long)battleNumber);
        return NULL;
    }
    return &phase->battle[battleNumber];
}

static void _BattleFreeRecordMessage(_BattleRecordMessage_t *message)
{
    if (message->data != NULL)
        MemoryFree(message->data);
    // Reset so that freeing the same entry again does nothing.
    message->data = NULL;
    message->count = 0;
}

// The caller must hold the lock, as BattleMpFree does.
static void _BattleEmptyRecordQueue(void)
{
    for (int32_t i = 0; i < _battleRecordMsgIdCount; i++)
        _BattleFreeRecordMessage(&_battleRecordQueue[i]);
    _battleRecordMsgIdCount = 0;
}

void BattleMpAllocate(int32_t slotCount)
{
    if (!_BattleIsMultiplayer())
        return;
    // Whatever an earlier phase left is freed first, queued records included. The sender mask and
    // the awaited count are then reset so that each empire can send its records once more.
    BattleMpFree();
    BattleLockEnter();
    _battleRecordSenderMask = 0;
    _battleRecordMsgIdRcvCount = 0;
    BattleLockLeave();
    if (slotCount <= 0)
        return;
    BattleLockEnter();
    // slotCount sizes the order slots and the per-battle states alike. It has to be at least the
    // number of battles in the phase, or _BattleOfNumber refuses the higher battle numbers.
    _battleMsg = (BattleOrdersMessage_t *)MemoryAllocStrategic((size_t)slotCount * sizeof(BattleOrdersMessage_t));
    _battleMsgSender = (uint8_t *)MemoryAllocStrategicZeroed((size_t)slotCount);
    _battleState = (_BattleState_t *)MemoryAllocStrategicZeroed((size_t)slotCount * sizeof(_BattleState_t));
    if (GASSERT(_battleMsg != NULL && _battleMsgSender != NULL && _battleState != NULL)) {
        std::memset(_battleMsg, 0, (size_t)slotCount * sizeof(BattleOrdersMessage_t));
        // Cleared memory would leave turn at 0, which counts as a taken slot.
        for (int32_t i = 0; i < slotCount; i++)
            _battleMsg[i].turn = -1;
        _battleMsgMax = slotCount;
    }
    BattleLockLeave();
}

void BattleMpFree(void)
{
    BattleLockEnter();
    if (_battleMsg != NULL)
        MemoryFree(_battleMsg);
    if (_battleMsgSender != NULL)
        MemoryFree(_battleMsgSender);
    if (_battleState != NULL)
        MemoryFree(_battleState);
    _battleMsg = NULL;
    _battleMsgSender = NULL;
    _battleState = NULL;
    _battleMsgMax = 0;
    _BattleEmptyRecordQueue();
    BattleLockLeave();
}

void BattleMpSetExpectedRecords(int32_t count)
{
    if (!_BattleIsMultiplayer())
        return;
    BattleLockEnter();
    // Records that came already, and players who left, are not awaited.
    const uint8_t others = (uint8_t)(GCurrentGame.humanMask & ~_BattleLocalBit());
    // The two masks are joined before the bits are counted, so an empire that sent its records and
    // then left is taken off once. With humans 0, 1 and 2, local empire 0 and count 2, records
    // already here from empire 1 leave 1 message to wait for.
    const uint8_t done = (uint8_t)(others & (_battleRecordSenderMask | _battleLeftMask));
    int32_t awaited = count;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        awaited -= (done >> e) & 1;
    _battleRecordMsgIdRcvCount = awaited > 0 ? awaited : 0;
    BattleLockLeave();
}

// Runs idle passes until done() holds (tested under the lock), applying the
// received orders before each pass when applyOrders is set: 1, or 0 when
// there is no idle pass to wait with.
static int32_t _BattleWaitUntil(int32_t (*done)(void), int32_t applyOrders, const char *what)
{
    // done() may change state as well as test it: _BattleTurnComplete and
    // _BattleHeartBeatsComplete clear their masks when they succeed. It therefore runs under the
    // lock and is not called again once it has returned 1.
    for (;;) {
        BattleLockEnter();
        const int32_t finished = done();
        BattleLockLeave();
        if (finished)
            return 1;
        if (applyOrders)
            BattleApplyReceivedOrders();
        // The idle pass runs with the lock left, so that a receive function can take it meanwhile
        // and fill in what done() waits for.
        if (!ViewMainModalIdle()) {
            std::fprintf(stderr, "battles: no idle pass to wait for %s with; going on\n", what);
            return 0;
        }
    }
}

// ---------------------------------------------------------------------------
// The battle list check

static int32_t _BattleAllCrcsArrived(void)
{
    // BattleMpHumanMask drops empires that have left, so a player's departure can end this wait as
    // well.
    return (_battleReceivedCrcMask & BattleMpHumanMask()) == BattleMpHumanMask();
}

int32_t BattleCheckListCrc(void)
{
    if (!_BattleIsMultiplayer())
        return 1;
    BattlePhase_t *phase = BattleGetPhase();
    // A count without a list is treated as no battles, and the CRC then runs over zero bytes.
    const int32_t count = phase->battle != NULL && phase->battleCount > 0 ? phase->battleCount : 0;
    std::vector<uint8_t> list((size_t)count * GBattleEntryTable.fileSize);
    FieldTableEncodeArray(&GBattleEntryTable, phase->battle, (size_t)count, list.data());
    BattleListCrcMessage_t message;
    std::memset(&message, 0, sizeof(message));
    message.empire = GCurrentGame.playerEmpire;
    message.crc = (uint16_t)Crc16(list.data(), (int32_t)list.size());
    BattleLockEnter();
    _battleCrcSlots[message.empire].empire = message.empire;
    _battleCrcSlots[message.empire].crc = message.crc;
    _battleReceivedCrcMask |= _BattleLocalBit();
    BattleLockLeave();
    _BattleSendMessage(BATTLE_MSG_LIST_CRC, &GBattleListCrcMessageTable, &message);
    _BattleWaitUntil(_BattleAllCrcsArrived, 0, "the other machines' battle lists");
    int32_t same = 1;
    BattleLockEnter();
    for (int32_t e = 0; e < MAX_EMPIRES && same; e++) {
        // A slot can still be empty after the wait, for an empire without a human, for one that
        // left, or when there was no idle pass. It is passed over, so only a value that has
        // arrived can fail the check. The loop stops at the first difference and names that
        // empire.
        if (_battleCrcSlots[e].empire == BATTLE_MP_NO_EMPIRE || _battleCrcSlots[e].crc == message.crc)
            continue;
        char peer[96];
        _BattlePeerName(e, peer, sizeof(peer));
        std::snprintf(_battleFatalText, sizeof(_battleFatalText),
                      "Battle list CRC error: %s has %04X, this machine %04X", peer, (unsigned)_battleCrcSlots[e].crc,
                      (unsigned)message.crc);
        same = 0;
    }
    BattleLockLeave();
    if (same)
        return 1;
    // Set before the assertion, so that the mark stands whatever the assertion does.
    phase->failed = 1;
    GASSERT_MSG(0, _battleFatalText);
    return 0;
}

void BattleReceiveListCrc(int32_t messageId, uint32_t sender)
{
    char reason[_BATTLE_REASON_SIZE];
    BattleListCrcMessage_t message;
    const int32_t empire = _BattleSenderEmpire(sender, reason);
    // The message is taken first and its sender judged after, so one of the right size leaves the
    // queue even when the sender is refused. The reason is then still the one _BattleSenderEmpire
    // wrote. The receivers of orders, turn messages and heartbeats use the same order.
    if (!_BattleTakeMessage(messageId, sender, &GBattleListCrcMessageTable, &message, reason) || empire < 0) {
        _BattleDrop(BATTLE_MSG_LIST_CRC, sender, reason);
        return;
    }
    if (message.empire != empire) {
        std::snprintf(reason, sizeof(reason), "it claims empire %d", (int)message.empire);
        _BattleDrop(BATTLE_MSG_LIST_CRC, sender, reason);
        return;
    }
    BattleLockEnter();
    const int32_t second = (_battleReceivedCrcMask & (1u << empire)) != 0;
    // The first value stays: a repeated message must not change a slot that BattleCheckListCrc may
    // have compared already.
    if (!second) {
        _battleCrcSlots[empire] = BattleCrcSlot_t{message.empire, 0, message.crc};
        _battleReceivedCrcMask |= (uint8_t)(1u << empire);
    }
    BattleLockLeave();
    if (second) {
        std::snprintf(reason, sizeof(reason), "empire %d's battle list check arrived already", (int)empire);
        _BattleDrop(BATTLE_MSG_LIST_CRC, sender, reason);
    }
}

// ---------------------------------------------------------------------------
// Orders during a fought battle

static int32_t _BattleEntityUnitId(const TcEntity_t *entity)
{
    // Ships and monsters give the id of their ship record, starbases that of their starbase
    // record. Orders carry this number besides the entity index, so that the receiver can tell
    // whether both name the same unit.
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return entity->ship.shipData.shipId;
    case TC_ENTITY_MONSTER:
        return entity->monster.monsterData.shipId;
    case TC_ENTITY_STARBASE:
        return entity->base.baseData.starBaseId;
    default:
        return -1;
    }
}

static int32_t _BattleIsUnit(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE || entity->type == TC_ENTITY_MONSTER;
}

void BattleSendEntityOrders(int32_t entityIndex)
{
    if (!_BattleIsMultiplayer())
        return;
    const BattlePhase_t *phase = BattleGetPhase();
    if (!GASSERT(GTcEntity != NULL && TcEntityIndexIsValid(entityIndex)))
        return;
    const TcEntity_t *entity = &GTcEntity[entityIndex];
    BattleOrdersMessage_t message;
    // Fields that a starbase does not set, such as order and commanded, go out as 0 and not as
    // whatever was on the stack.
    std::memset(&message, 0, sizeof(message));
    message.turn = GCurrentGame.turn;
    message.battleNumber = phase->currentBattle;
    if (phase->battleSector != NULL) {
        message.sectorRow = phase->battleSector->sectorPos.row;
        message.sectorCol = phase->battleSector->sectorPos.col;
    }
    message.group = entity->group;
    message.entity = entityIndex;
    message.unitId = (uint16_t)_BattleEntityUnitId(entity);
    message.target = -1;
    if (entity->type == TC_ENTITY_SHIP) {
        const Ship_t *ship = &entity->ship.shipData;
        message.order = ship->order;
        message.target = ship->target;
        // A ship's target is an entity index when this flag is set and a group index when it is
        // not, so the receiver needs it to read the number.
        message.targetLocked = (ship->flags & TC_SHIP_TARGET_IS_ENTITY) != 0;
        message.commanded = (entity->ship.shipFlags & TC_SHIPFLAG_COMMANDED) != 0;
    } else if (entity->type == TC_ENTITY_STARBASE) {
        message.target = entity->base.target;
        message.targetLocked = 0;
        // Only the hold-fire mark is sent, as 0 or 1, not the starbase's whole flag word. Its
        // target is an entity index by nature and needs no lock mark.
        message.baseFlags = (entity->base.baseFlags & TC_BASE_HOLD_FIRE) != 0;
    } else {
        GASSERT_MSG(0, "only a ship's or a starbase's orders are sent");
        return;
    }
    // The target's unit id goes along for an entity target only. For a group target it stays 0,
    // which _BattleTargetIsValid requires on the other side.
    const int32_t lockedUnit = entity->type == TC_ENTITY_STARBASE || message.targetLocked;
    if (lockedUnit && TcEntityIndexIsValid(message.target) && _BattleIsUnit(&GTcEntity[message.target]))
        message.targetShipId = (uint16_t)_BattleEntityUnitId(&GTcEntity[message.target]);
    else
        message.targetLocked = 0;
    _BattleSendMessage(BATTLE_MSG_ORDERS, &GBattleOrdersMessageTable, &message);
}

void BattleReceiveEntityOrders(int32_t messageId, uint32_t sender)
{
    char reason[_BATTLE_REASON_SIZE];
    BattleOrdersMessage_t message;
    const int32_t empire = _BattleSenderEmpire(sender, reason);
    if (!_BattleTakeMessage(messageId, sender, &GBattleOrdersMessageTable, &message, reason) || empire < 0) {
        _BattleDrop(BATTLE_MSG_ORDERS, sender, reason);
        return;
    }
    BattleLockEnter();
    const BattleEntry_t *battle = _BattleOfNumber(message.battleNumber, reason);
    int32_t slot = -1;
    if (battle == NULL) {
        // reason given
    } else if (message.turn != GCurrentGame.turn) {
        std::snprintf(reason, sizeof(reason), "it is of turn %d", (int)message.turn);
    } else if ((battle->empireMask & (1u << empire)) == 0) {
        std::snprintf(reason, sizeof(reason), "battle %d does not include empire %d", (int)message.battleNumber,
                      (int)empire);
    } else if ((battle->empireMask & _BattleLocalBit()) == 0) {
        // Orders of a battle this machine does not fight: not needed.
        BattleLockLeave();
        // Not reported as dropped, since such a message is no error. This early exit is why the
        // lock is given back separately above.
        return;
    } else {
        // The orders are stored, not applied, because this machine may not have reached that
        // battle yet. BattleApplyReceivedOrders takes them up during the order phase.
        for (int32_t i = 0; i < _battleMsgMax && slot < 0; i++)
            if (_battleMsg[i].turn == -1)
                slot = i;
        if (slot < 0)
            std::snprintf(reason, sizeof(reason), "all %d order slots are taken", (int)_battleMsgMax);
    }
    if (slot >= 0) {
        _battleMsg[slot] = message;
        // The empire is worked out from the sending player, as the message has no field for it.
        // _BattleApplySlot later compares it with the owner of the entity.
        _battleMsgSender[slot] = (uint8_t)empire;
    }
    BattleLockLeave();
    if (slot < 0)
        _BattleDrop(BATTLE_MSG_ORDERS, sender, reason);
}

// 1 when the target of a unit of that side names an entity (locked, or a
// starbase's) or a group of another side; -1 is no target.
static int32_t _BattleTargetIsValid(const BattleOrdersMessage_t *message, int32_t side, int32_t entityTarget)
{
    if (message->target == -1)
        return 1;
    if (entityTarget) {
        if (!TcEntityIndexIsValid(message->target) || !_BattleIsUnit(&GTcEntity[message->target]))
            return 0;
        const TcEntity_t *target = &GTcEntity[message->target];
        // Index and id must both fit. Should the index stand for another unit on this machine, the
        // id shows it and the orders are refused.
        return TcEntitySide(target) != side && _BattleEntityUnitId(target) == (int32_t)message->targetShipId;
    }
    return message->target >= 0 && message->target < GTcGroupCount && GTcGroup[message->target].side != side &&
           message->targetShipId == 0;
}

// Applies one slot of the current battle to its entity: 1, or 0 (with the
// reason) when the slot does not name a unit of its sender in this battle
// with valid orders.
static int32_t _BattleApplySlot(const BattleOrdersMessage_t *message, int32_t senderEmpire, char *reason)
{
    // Every check comes before the first write, so a refused slot leaves the entity as it was.
    // Unless another slot has ordered the unit, BattleOrderPhase then makes it hold.
    const BattlePhase_t *phase = BattleGetPhase();
    if (phase->battleSector == NULL || message->sectorRow != phase->battleSector->sectorPos.row ||
        message->sectorCol != phase->battleSector->sectorPos.col) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "it names sector (%d, %d), not the battle's", (int)message->sectorRow,
                      (int)message->sectorCol);
        return 0;
    }
    if (GTcEntity == NULL || !TcEntityIndexIsValid(message->entity)) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "entity %d is not in the battle", (int)message->entity);
        return 0;
    }
    const int32_t index = message->entity;
    TcEntity_t *entity = &GTcEntity[index];
    // A ship is named by its group too; a starbase has none.
    if ((entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_STARBASE) ||
        TcEntityOwner(entity) != senderEmpire || _BattleEntityUnitId(entity) != (int32_t)message->unitId ||
        (entity->type == TC_ENTITY_SHIP && entity->group != message->group)) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "entity %d is not unit %d of empire %d in group %d", (int)index,
                      (int)message->unitId, (int)senderEmpire, (int)message->group);
        return 0;
    }
    const int32_t side = TcEntitySide(entity);
    if (entity->type == TC_ENTITY_STARBASE) {
        if (!_BattleTargetIsValid(message, side, 1)) {
            std::snprintf(reason, _BATTLE_REASON_SIZE, "starbase %d's target %d is not an enemy unit",
                          (int)message->unitId, (int)message->target);
            return 0;
        }
        TcStarbase_t *base = &entity->base;
        base->target = message->target;
        // Bit 0 of the message alone decides: the hold-fire mark is cleared and set anew, and the
        // starbase's other flags stay as they are.
        base->baseFlags = (base->baseFlags & ~TC_BASE_HOLD_FIRE) | ((message->baseFlags & 1) ? TC_BASE_HOLD_FIRE : 0u);
        base->baseFlags |= TC_BASE_ORDERS_GIVEN;
        return 1;
    }
    if (message->order < TACTIC_CLOSE_ASSAULT || message->order > TACTIC_HOLD ||
        !_BattleTargetIsValid(message, side, message->targetLocked & 1)) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "ship %d's order %d or target %d is not valid", (int)message->unitId,
                      (int)message->order, (int)message->target);
        return 0;
    }
    Ship_t *ship = &entity->ship.shipData;
    ship->order = message->order;
    ship->target = message->target;
    // TC_SHIPFLAG_HAS_TARGET has to agree with target: set for a number, cleared for -1.
    if (message->target != -1) {
        ship->flags = (uint8_t)((ship->flags & ~TC_SHIP_TARGET_IS_ENTITY) |
                                ((message->targetLocked & 1) ? TC_SHIP_TARGET_IS_ENTITY : 0));
        entity->ship.shipFlags |= TC_SHIPFLAG_HAS_TARGET;
    } else {
        entity->ship.shipFlags &= ~TC_SHIPFLAG_HAS_TARGET;
    }
    entity->ship.shipFlags = (entity->ship.shipFlags & ~TC_SHIPFLAG_COMMANDED) |
                             ((message->commanded & 1) ? TC_SHIPFLAG_COMMANDED : 0u);
    // Orders arrive ship by ship, and only the leader's message changes the group's tactic, as
    // with the leader in _FightHold.
    if (entity->group >= 0 && entity->group < GTcGroupCount && GTcGroup[entity->group].leader == index)
        GTcGroup[entity->group].tactic = message->order;
    ship->flags |= TC_SHIP_ORDERS_GIVEN;
    return 1;
}

void BattleApplyReceivedOrders(void)
{
    if (!_BattleIsMultiplayer())
        return;
    const BattlePhase_t *phase = BattleGetPhase();
    BattleLockEnter();
    // Goes through all slots, applying those of the current battle. While battle 1 of 4 is fought,
    // orders for battles 2 and 3 stay in their slots, and orders for battle 0 or of another turn
    // are reported and dropped.
    for (int32_t i = 0; i < _battleMsgMax; i++) {
        BattleOrdersMessage_t *message = &_battleMsg[i];
        if (message->turn == -1)
            continue;
        // Orders of a battle still to come wait for it.
        if (message->turn == GCurrentGame.turn && message->battleNumber > phase->currentBattle &&
            message->battleNumber < phase->battleCount)
            continue;
        char reason[_BATTLE_REASON_SIZE];
        if (message->turn != GCurrentGame.turn || message->battleNumber != phase->currentBattle) {
            std::snprintf(reason, sizeof(reason), "it is of turn %d, battle %d", (int)message->turn,
                          (int)message->battleNumber);
            _BattleDropOrders(_battleMsgSender[i], reason);
        } else if (!_BattleApplySlot(message, _battleMsgSender[i], reason)) {
            _BattleDropOrders(_battleMsgSender[i], reason);
        }
        // Frees the slot whether its orders were applied or refused, so that bad orders do not use
        // up the room for later ones.
        message->turn = -1;
    }
    BattleLockLeave();
}

// ---------------------------------------------------------------------------
// The combat-turn message and the heartbeat

// The humans of the current battle still in the game.
static uint8_t _BattleCurrentHumans(void)
{
    const BattlePhase_t *phase = BattleGetPhase();
    // The empty mask given here makes the waits for turn messages and heartbeats end at once.
    if (phase->battle == NULL || phase->currentBattle < 0 || phase->currentBattle >= phase->battleCount)
        return 0;
    return (uint8_t)(phase->battle[phase->currentBattle].empireMask & BattleMpHumanMask());
}

static _BattleState_t *_BattleCurrentState(void)
{
    const int32_t battle = BattleGetPhase()->currentBattle;
    return _battleState != NULL && battle >= 0 && battle < _battleMsgMax ? &_battleState[battle] : NULL;
}

static int32_t _BattleTurnComplete(void)
{
    _BattleState_t *state = _BattleCurrentState();
    // Without state for the battle, as after a failed allocation, there is nothing to wait for.
    if (state == NULL)
        return 1;
    const uint8_t humans = _BattleCurrentHumans();
    if ((state->turnMask & humans) != humans)
        return 0;
    // Cleared at once for the next combat turn. In BattleFight's sequence this loses no bit of
    // that turn: another machine sends its next turn message only after this machine's heartbeat,
    // and that goes out after this point.
    state->turnMask = 0;
    return 1;
}

void BattleSendTurnMessage(void)
{
    if (!_BattleIsMultiplayer())
        return;
    BattleTurnMessage_t message;
    message.battleNumber = (uint32_t)BattleGetPhase()->currentBattle;
    message.empireMask = _BattleLocalBit();
    BattleLockEnter();
    _BattleState_t *state = _BattleCurrentState();
    // The message goes to the other machines only, but the wait below covers all humans of the
    // battle, so the local bit has to be set here.
    if (state != NULL)
        state->turnMask |= _BattleLocalBit();
    BattleLockLeave();
    _BattleSendMessage(BATTLE_MSG_TURN, &GBattleTurnMessageTable, &message);
    _BattleWaitUntil(_BattleTurnComplete, 1, "the other players' combat orders");
    // The wait tests before it applies, so orders that came just before the last turn message can
    // still be in their slots. They must be applied before BattleOrderPhase makes the units
    // without orders hold.
    BattleApplyReceivedOrders();
}

void BattleReceiveTurnMessage(int32_t messageId, uint32_t sender)
{
    char reason[_BATTLE_REASON_SIZE];
    BattleTurnMessage_t message;
    const int32_t empire = _BattleSenderEmpire(sender, reason);
    if (!_BattleTakeMessage(messageId, sender, &GBattleTurnMessageTable, &message, reason) || empire < 0) {
        _BattleDrop(BATTLE_MSG_TURN, sender, reason);
        return;
    }
    // The mask must be exactly the sender's own bit, 0x04 for empire 2. Otherwise one machine's
    // message could end the wait for another's orders.
    if (message.empireMask != (1u << empire)) {
        std::snprintf(reason, sizeof(reason), "it claims empires %02X", (unsigned)message.empireMask);
        _BattleDrop(BATTLE_MSG_TURN, sender, reason);
        return;
    }
    BattleLockEnter();
    const BattleEntry_t *battle = _BattleOfNumber(message.battleNumber, reason);
    const int32_t taken = battle != NULL && (battle->empireMask & message.empireMask) != 0;
    if (taken)
        _battleState[message.battleNumber].turnMask |= (uint8_t)message.empireMask;
    else if (battle != NULL)
        std::snprintf(reason, sizeof(reason), "battle %u does not include empire %d", (unsigned)message.battleNumber,
                      (int)empire);
    BattleLockLeave();
    if (!taken)
        _BattleDrop(BATTLE_MSG_TURN, sender, reason);
}

// Compares a heartbeat with the values stored for its battle; a difference
// is fatal, naming the two empires. Under the lock.
static int32_t _BattleHeartBeatMatches(const _BattleState_t *state, const BattleHeartBeatMessage_t *beat)
{
    const char *failed = NULL;
    // The first difference found is the one reported. The seeds differ when one machine has made a
    // combat draw that the other has not, and the CRCs when the event lists differ.
    if (state->combatTurn != beat->combatTurn)
        failed = "_battleState[ battleNumber].combatTurn == battleHeartBeat.combatTurn";
    else if (state->seed != beat->seed)
        failed = "_battleState[ battleNumber].seed == battleHeartBeat.seed";
    else if (state->eventListCrc[0] != beat->crc[0])
        failed = "_battleState[ battleNumber].eventListCRC[0] == battleHeartBeat.crc[0]";
    else if (state->eventListCrc[1] != beat->crc[1])
        failed = "_battleState[ battleNumber].eventListCRC[1] == battleHeartBeat.crc[1]";
    if (failed == NULL)
        return 1;
    char first[96];
    char other[96];
    _BattlePeerName(state->heartBeatFirst, first, sizeof(first));
    _BattlePeerName(beat->empireId, other, sizeof(other));
    std::snprintf(_battleFatalText, sizeof(_battleFatalText),
                  "Battle %d lost synchronisation: %s (%s against %s)", (int)beat->battleNumber, failed, other, first);
    return 0;
}

static void _BattleHeartBeatStore(_BattleState_t *state, const BattleHeartBeatMessage_t *beat)
{
    state->combatTurn = beat->combatTurn;
    state->seed = beat->seed;
    state->eventListCrc[0] = beat->crc[0];
    state->eventListCrc[1] = beat->crc[1];
    state->heartBeatFirst = beat->empireId;
}

static int32_t _BattleHeartBeatsComplete(void)
{
    _BattleState_t *state = _BattleCurrentState();
    if (state == NULL)
        return 1;
    const uint8_t humans = _BattleCurrentHumans();
    if ((state->heartBeatMask & humans) != humans)
        return 0;
    // Cleared in the same locked step as the test, so the next heartbeat to arrive finds an empty
    // mask and becomes the new reference.
    state->heartBeatMask = 0;
    return 1;
}

void BattleSendHeartBeat(void)
{
    if (!_BattleIsMultiplayer())
        return;
    BattleHeartBeatMessage_t beat;
    std::memset(&beat, 0, sizeof(beat));
    beat.empireId = GCurrentGame.playerEmpire;
    beat.battleNumber = BattleGetPhase()->currentBattle;
    beat.combatTurn = GTcCombatTurn;
    beat.seed = RandomGetCombatSeed();
    // The event list is used from both ends: GEventData bytes of data from the start, and the
    // 12-byte headers up to the end. Three events in a list of 1000 bytes have their headers in
    // bytes 964 to 999.
    const uint32_t headers = GEventIndex * _BATTLE_EVENT_HEADER_SIZE;
    // These tests keep both ranges inside the list. If one fails, both CRCs stay 0 from the
    // memset.
    if (GEventList != NULL && GEventData <= GEventMax && headers <= GEventMax) {
        beat.crc[0] = (uint16_t)Crc16(GEventList, (int32_t)GEventData);
        beat.crc[1] = (uint16_t)Crc16(GEventList + GEventMax - headers, (int32_t)headers);
    }
    BattleLockEnter();
    _BattleState_t *state = _BattleCurrentState();
    int32_t same = 1;
    if (state != NULL) {
        // An empty mask means that no heartbeat of this combat turn is here yet, so the local one
        // becomes the reference. Otherwise another machine was faster, and the local values are
        // checked against the stored ones before anything is sent.
        if (state->heartBeatMask != 0)
            same = _BattleHeartBeatMatches(state, &beat);
        else
            _BattleHeartBeatStore(state, &beat);
        state->heartBeatMask |= _BattleLocalBit();
    }
    BattleLockLeave();
    if (!same) {
        GASSERT_MSG(0, _battleFatalText);
        return;
    }
    _BattleSendMessage(BATTLE_MSG_HEARTBEAT, &GBattleHeartBeatMessageTable, &beat);
    // Received orders are not applied during this wait. A faster machine may already be sending
    // orders for the next combat turn, and the BattleCheckEnd that follows would clear their
    // orders-given marks; left in the slots, they wait for the next order phase.
    _BattleWaitUntil(_BattleHeartBeatsComplete, 0, "the other machines' combat state");
}

void BattleReceiveHeartBeat(int32_t messageId, uint32_t sender)
{
    char reason[_BATTLE_REASON_SIZE];
    BattleHeartBeatMessage_t beat;
    const int32_t empire = _BattleSenderEmpire(sender, reason);
    if (!_BattleTakeMessage(messageId, sender, &GBattleHeartBeatMessageTable, &beat, reason) || empire < 0) {
        _BattleDrop(BATTLE_MSG_HEARTBEAT, sender, reason);
        return;
    }
    if (beat.empireId != empire) {
        std::snprintf(reason, sizeof(reason), "it claims empire %d", (int)beat.empireId);
        _BattleDrop(BATTLE_MSG_HEARTBEAT, sender, reason);
        return;
    }
    BattleLockEnter();
    const BattleEntry_t *battle = _BattleOfNumber(beat.battleNumber, reason);
    // Each path that leaves this at 1 has written a reason. The paths that accept the heartbeat,
    // or have nothing to compare, set it to 0.
    int32_t dropped = 1;
    int32_t same = 1;
    if (battle == NULL) {
        // reason given
    } else if ((battle->empireMask & (1u << empire)) == 0) {
        std::snprintf(reason, sizeof(reason), "battle %d does not include empire %d", (int)beat.battleNumber,
                      (int)empire);
    } else if ((battle->empireMask & _BattleLocalBit()) == 0) {
        // A battle this machine does not fight: nothing to compare.
        dropped = 0;
    } else {
        _BattleState_t *state = &_battleState[beat.battleNumber];
        // A bit still set means that the round it belongs to is not complete on this machine, so a
        // second heartbeat from the same empire cannot be counted.
        if ((state->heartBeatMask & (1u << empire)) != 0) {
            std::snprintf(reason, sizeof(reason), "empire %d's heartbeat of this combat turn arrived already",
                          (int)empire);
        } else {
            if (state->heartBeatMask != 0)
                same = _BattleHeartBeatMatches(state, &beat);
            else
                _BattleHeartBeatStore(state, &beat);
            state->heartBeatMask |= (uint8_t)(1u << empire);
            dropped = 0;
        }
    }
    BattleLockLeave();
    if (!same)
        GASSERT_MSG(0, _battleFatalText);
    else if (dropped)
        _BattleDrop(BATTLE_MSG_HEARTBEAT, sender, reason);
}

// ---------------------------------------------------------------------------
// The battle records

// Some battle of the phase has another human but not this machine's player.
static int32_t _BattleOthersFight(void)
{
    // The answer only decides whether BattleExchangeRecords shows the waiting dialog; the wait
    // itself runs either way.
    const BattlePhase_t *phase = BattleGetPhase();
    const uint8_t others = (uint8_t)(BattleMpHumanMask() & ~_BattleLocalBit());
    for (int32_t i = 0; phase->battle != NULL && i < phase->battleCount; i++)
        if ((phase->battle[i].empireMask & others) != 0 && (phase->battle[i].empireMask & _BattleLocalBit()) == 0)
            return 1;
    return 0;
}

static int32_t _BattleRecordsArrived(void)
{
    return _battleRecordMsgIdRcvCount <= 0;
}

void BattleExchangeRecords(void)
{
    if (!_BattleIsMultiplayer())
        return;
    const BattlePhase_t *phase = BattleGetPhase();
    const int32_t count = phase->record != NULL && phase->recordCount > 0 ? phase->recordCount : 0;
    std::vector<uint8_t> records((size_t)count * GBattleRecordTable.fileSize);
    FieldTableEncodeArray(&GBattleRecordTable, phase->record, (size_t)count, records.data());
    // An empty list is sent too, with size 0. The receivers count messages and not records, and
    // would go on waiting for this machine without it.
    MultiPlayerSendToAll(BATTLE_MSG_RECORDS, records.empty() ? NULL : records.data(), (int32_t)records.size());
    const int32_t show = _BattleOthersFight();
    if (show) {
        ViewTurnCloseProcessingDialog();
        ViewComDlgShowPlayerWait();
    }
    // BattleMpSetExpectedRecords sets the count. It falls with each first message of an empire in
    // BattleReceiveRecords, and with a player who leaves in BattleRecordSenderLeft.
    _BattleWaitUntil(_BattleRecordsArrived, 0, "the other machines' battle records");
    GASSERT(_battleRecordMsgIdRcvCount >= 0);
    if (show) {
        ViewComDlgClosePlayerWait();
        ViewTurnOpenProcessingDialog();
    }
}

// 1 when a received record may enter this machine's records: a battle of
// the phase with the sender and without this machine's player, a known kind
// and a unit that is in the battle's sector.
static int32_t _BattleRecordIsValid(const BattleRecord_t *record, int32_t senderEmpire, char *reason)
{
    // battleIndex was filled in by another machine, so it is checked before it serves as an index.
    // The reason for a refusal is written by _BattleOfNumber.
    const BattleEntry_t *battle = _BattleOfNumber(record->battleIndex, reason);
    if (battle == NULL)
        return 0;
    if ((battle->empireMask & (1u << senderEmpire)) == 0 || (battle->empireMask & _BattleLocalBit()) != 0) {
        std::snprintf(reason, _BATTLE_REASON_SIZE, "battle %d is not the sender's alone", (int)record->battleIndex);
        return 0;
    }
    const SectorPos_t where = {battle->sectorRow, battle->sectorCol};
    switch (record->kind) {
    case BATTLE_RECORD_SUMMARY:
        // A summary is accepted on its battle alone; its unitId is not looked at.
        return 1;
    case BATTLE_RECORD_SHIP:
    case BATTLE_RECORD_MONSTER: {
        const Ship_t *ship = ShipGet(record->unitId);
        const TaskForce_t *taskForce = ship != NULL ? ShipTaskForceGet(ship->taskForce, 0) : NULL;
        // The ship is placed by its task force's sector, so a ship without a task force is
        // refused.
        if (taskForce != NULL && taskForce->sectorPos.row == where.row && taskForce->sectorPos.col == where.col)
            return 1;
        break;
    }
    case BATTLE_RECORD_STARBASE: {
        const StarBase_t *base = ShipStarbaseGet(record->unitId);
        if (base != NULL && base->sectorPos.row == where.row && base->sectorPos.col == where.col)
            return 1;
        break;
    }
    default:
        std::snprintf(reason, _BATTLE_REASON_SIZE, "a record of kind %d", (int)record->kind);
        return 0;
    }
    // The unit cases end here when the unit does not exist or stands in another sector.
    std::snprintf(reason, _BATTLE_REASON_SIZE, "unit %d of a kind-%d record is not in battle %d's sector",
                  (int)record->unitId, (int)record->kind, (int)record->battleIndex);
    return 0;
}

void BattleReceiveRecords(int32_t messageId, uint32_t sender)
{
    char reason[_BATTLE_REASON_SIZE];
    const int32_t empire = _BattleSenderEmpire(sender, reason);
    const int32_t size = MultiPlayerReceiveGetMessageSize(messageId, sender);
    if (empire < 0) {
        _BattleDrop(BATTLE_MSG_RECORDS, sender, reason);
        return;
    }
    BattleLockEnter();
    if ((_battleRecordSenderMask & (1u << empire)) != 0) {
        std::snprintf(reason, sizeof(reason), "empire %d's records arrived already", (int)empire);
    } else if (_battleRecordMsgIdCount >= MAX_EMPIRES) {
        std::snprintf(reason, sizeof(reason), "the record queue is full");
    } else {
        // The sender's one message of the phase: it ends the wait for it
        // whatever it holds, but only good records are kept.
        _battleRecordSenderMask |= (uint8_t)(1u << empire);
        // The count can still be 0 when the message comes before BattleMpSetExpectedRecords. The
        // mask bit set above then makes that function leave this empire out.
        if (_battleRecordMsgIdRcvCount > 0)
            _battleRecordMsgIdRcvCount--;
        // From here on an empty reason means a good message. The two refusing branches above have
        // filled it in, so the test at the end holds for every path.
        reason[0] = '\0';
        BattleRecord_t *data = NULL;
        const int32_t recordSize = (int32_t)GBattleRecordTable.fileSize;
        const int32_t count = size / recordSize;
        // With 60 bytes to a record, 180 bytes are three records, while 150 leave a remainder of
        // 30 and are refused.
        if (size % recordSize != 0) {
            std::snprintf(reason, sizeof(reason), "its %d bytes are not whole records", (int)size);
        } else if (count > 0) {
            std::vector<uint8_t> images((size_t)size);
            // Zeroed so that any byte the decoder does not write has a fixed value, since
            // _BattleHoldsRecord later compares whole records with memcmp.
            data = (BattleRecord_t *)MemoryAllocStrategicZeroed((size_t)count * sizeof(BattleRecord_t));
            if (data == NULL || !MultiPlayerReceiveGetMessage(messageId, images.data(), sender))
                std::snprintf(reason, sizeof(reason), "its %d bytes could not be taken", (int)size);
            else
                FieldTableDecodeArray(&GBattleRecordTable, images.data(), (size_t)count, data);
            // Stops at the first bad record, and the whole message is then refused: two valid
            // records and one invalid add none. The loop depends on _BattleRecordIsValid writing a
            // reason with each refusal.
            for (int32_t i = 0; i < count && reason[0] == '\0'; i++)
                _BattleRecordIsValid(&data[i], empire, reason);
        }
        if (reason[0] == '\0') {
            // The queue owns data from here until BattleReadRecordMessage or BattleMpFree frees
            // it. A message without records is queued as well, with data NULL.
            _battleRecordQueue[_battleRecordMsgIdCount++] = _BattleRecordMessage_t{empire, count, data};
        } else if (data != NULL) {
            MemoryFree(data);
        }
    }
    BattleLockLeave();
    if (reason[0] != '\0')
        _BattleDrop(BATTLE_MSG_RECORDS, sender, reason);
}

static int32_t _BattleHoldsRecord(const BattlePhase_t *phase, const BattleRecord_t *record)
{
    // A match needs every byte to be equal, so a record that differs in a single field is kept
    // beside the one already there.
    for (int32_t i = 0; i < phase->recordCount; i++)
        if (std::memcmp(&phase->record[i], record, sizeof(*record)) == 0)
            return 1;
    return 0;
}

// Handles one message per call, the last queued first, and returns 1 even if it added nothing. A
// caller can therefore repeat the call until it returns 0.
int32_t BattleReadRecordMessage(void)
{
    if (!_BattleIsMultiplayer())
        return 0;
    BattlePhase_t *phase = BattleGetPhase();
    BattleLockEnter();
    if (_battleRecordMsgIdCount <= 0) {
        BattleLockLeave();
        return 0;
    }
    // The copy takes over data, and the lowered count hides the entry from
    // _BattleEmptyRecordQueue, so the memory is freed once.
    _BattleRecordMessage_t message = _battleRecordQueue[--_battleRecordMsgIdCount];
    int32_t added = 0;
    int32_t lost = 0;
    for (int32_t i = 0; i < message.count; i++) {
        if (_BattleHoldsRecord(phase, &message.data[i]))
            continue;
        // The record array is not enlarged here. Records that find no room are counted and
        // reported in one line after the lock is left.
        if (phase->record == NULL || phase->recordCount >= phase->recordCapacity) {
            lost++;
            continue;
        }
        phase->record[phase->recordCount++] = message.data[i];
        added++;
    }
    _BattleFreeRecordMessage(&message);
    BattleLockLeave();
    if (lost > 0)
        std::fprintf(stderr, "battles: %d records of empire %d are dropped: no room is left for them\n", (int)lost,
                     (int)message.senderEmpire);
    (void)added;
    return 1;
}

// A second call for the same empire finds its bit in _battleLeftMask and leaves the awaited count
// alone. If the player leaves before the count is set, BattleMpSetExpectedRecords takes the empire
// off instead.
void BattleRecordSenderLeft(int32_t empire)
{
    if (empire < 0 || empire >= MAX_EMPIRES)
        return;
    BattleLockEnter();
    const uint8_t bit = (uint8_t)(1u << empire);
    // Its records are no longer awaited, unless they came already.
    if ((_battleLeftMask & bit) == 0 && (_battleRecordSenderMask & bit) == 0 && _battleRecordMsgIdRcvCount > 0 &&
        (GCurrentGame.humanMask & bit) != 0 && empire != GCurrentGame.playerEmpire)
        _battleRecordMsgIdRcvCount--;
    // Set after the test above, which has to know whether the empire had left before. From now on
    // BattleMpHumanMask drops it: waits in progress can end without it, and later messages from it
    // are refused.
    _battleLeftMask |= bit;
    BattleLockLeave();
}

// ---------------------------------------------------------------------------
// What the exchange holds

int32_t BattleMpPendingOrders(void)
{
    BattleLockEnter();
    int32_t count = 0;
    // Orders for battles still to come are counted too, as they keep their slots until their
    // battle is the current one.
    for (int32_t i = 0; i < _battleMsgMax; i++)
        count += _battleMsg[i].turn != -1;
    BattleLockLeave();
    return count;
}

// _BattleTurnComplete empties the mask when the last turn message is in, so 0 can mean a completed
// round as well as one in which nothing has arrived.
uint8_t BattleMpGetTurnMask(int32_t battleNumber)
{
    return _battleState != NULL && battleNumber >= 0 && battleNumber < _battleMsgMax
               ? _battleState[battleNumber].turnMask : 0;
}

// _BattleHeartBeatsComplete empties this mask in the same way, so it shows only a round still in
// progress.
uint8_t BattleMpGetHeartBeatMask(int32_t battleNumber)
{
    return _battleState != NULL && battleNumber >= 0 && battleNumber < _battleMsgMax
               ? _battleState[battleNumber].heartBeatMask : 0;
}

int32_t BattleMpGetExpectedRecords(void) { return _battleRecordMsgIdRcvCount; }

int32_t BattleMpQueuedRecordMessages(void) { return _battleRecordMsgIdCount; }
