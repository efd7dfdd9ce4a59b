// The battle lock and the multiplayer battle state.
#include "source/game/military/battlemp.h"

#include <cstring>

#include "platform/os/ossync.h"
#include "source/game/gameinfo.h"

// One machine's battle list check.
typedef struct BattleCrcSlot_t {
    uint8_t empire;  // BATTLE_MP_NO_EMPIRE while empty
    uint8_t pad1;
    uint16_t crc;
} BattleCrcSlot_t;

static OsCriticalSection_t _battleLock;
static int32_t _battleLockExists;
static BattleCrcSlot_t _battleCrcSlots[MAX_EMPIRES];
static uint8_t _battleReceivedCrcMask;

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
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        _battleCrcSlots[i].empire = BATTLE_MP_NO_EMPIRE;
    _battleReceivedCrcMask =
        GCurrentGame.playerEmpire < MAX_EMPIRES ? (uint8_t)(1u << GCurrentGame.playerEmpire) : 0;
    BattleLockLeave();
}

uint8_t BattleGetReceivedCrcMask(void) { return _battleReceivedCrcMask; }

// Single-player forms of the exchange.
void BattleMpAllocate(int32_t slotCount) { (void)slotCount; }
void BattleMpFree(void) {}
void BattleMpSetExpectedRecords(int32_t count) { (void)count; }
int32_t BattleCheckListCrc(void) { return 1; }
void BattleSendEntityOrders(int32_t entityIndex) { (void)entityIndex; }
void BattleApplyReceivedOrders(void) {}
void BattleSendHeartBeat(void) {}
void BattleSendTurnMessage(void) {}
void BattleExchangeRecords(void) {}
int32_t BattleReadRecordMessage(void) { return 0; }
