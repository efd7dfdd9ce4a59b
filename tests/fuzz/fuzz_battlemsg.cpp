// The receivers of the battle exchange on arbitrary input. The input is a
// run of messages, each a 4-byte head (the sender: modulo 7, players 0-4 of
// the table, 5 a player the table does not know, 6 player id 0; the type:
// modulo 5, one of 110, 111, 112, 134, 135; the payload's size, 16 bits
// little-endian, cut to what is left) and its payload; each is queued and
// dispatched as the session would. The game is a small game in progress
// played as a five-human multiplayer game in which empire 0 is the local
// player, in a battle phase of three battles built over its ships: battle 0
// of empires 0 and 1 (the current one, with a ship of each as entities),
// battle 1 of empires 1 and 2 in the same sector, battle 2 of empires 0 and
// 4. A heartbeat's check values are set to this machine's before it goes in:
// a different one ends the program by design. After each input, with the
// received orders applied and the records read:
//   - the local player's entity and the groups' sides are as they were;
//   - every record taken is of battle 1, of a kind 1-4;
//   - the receive queue is empty and no more records are taken than fit.
// Any crash, sanitizer report, failed assertion or broken promise is a
// finding.
#include <cstring>
#include <vector>

#include "lib/tactical/tc.h"
#include "platform/os/osbytes.h"
#include "platform/os/osmsg.h"
#include "source/comms/comms.h"
#include "source/comms/multiplayer.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/battlestate.h"
#include "source/game/ship.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/util/random.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/source/game/military/battlephase.h"

namespace {

#define FUZZ_SENDERS 7
#define FUZZ_HEAD 4
#define FUZZ_SLOTS 4
#define FUZZ_RECORD_ROOM 8
#define FUZZ_SHIP_SEARCH 2000

const int32_t _fuzzTypes[] = {BATTLE_MSG_ORDERS, BATTLE_MSG_RECORDS, BATTLE_MSG_LIST_CRC, BATTLE_MSG_HEARTBEAT,
                              BATTLE_MSG_TURN};

BattleEntry_t _fuzzBattles[3];
BattleRecord_t _fuzzRecords[FUZZ_RECORD_ROOM];
Sector_t _fuzzSector;
std::vector<TcEntity_t> _fuzzEntities;
std::vector<TcEntity_t> _fuzzPristine;
std::vector<TcGroup_t> _fuzzGroups;

int32_t _FuzzSend(void *context, int32_t type, const void *payload, int32_t size)
{
    (void)context;
    (void)type;
    (void)payload;
    (void)size;
    return 1;
}

uint32_t _FuzzPlayerId(int32_t index)
{
    return (uint32_t)(index + 1) * 100u;
}

// The first ship of the owner that is in a task force.
const Ship_t *_FuzzShipOf(int32_t owner)
{
    for (int32_t id = 0; id < FUZZ_SHIP_SEARCH; id++) {
        const Ship_t *ship = ShipGet(id);
        if (ship != nullptr && ship->owner == owner && ShipTaskForceGet(ship->taskForce, 0) != nullptr)
            return ship;
    }
    return nullptr;
}

void _FuzzBuildPhase(void)
{
    const Ship_t *own = _FuzzShipOf(0);
    const Ship_t *other = _FuzzShipOf(1);
    FuzzCheck(own != nullptr && other != nullptr, "the game has ships of empires 0 and 1 in task forces");
    const SectorPos_t here = ShipTaskForceGet(other->taskForce, 0)->sectorPos;
    const SectorPos_t there = ShipTaskForceGet(own->taskForce, 0)->sectorPos;
    _fuzzBattles[0] = BattleTestEntry(here, 0x03);
    _fuzzBattles[1] = BattleTestEntry(here, 0x06);
    _fuzzBattles[2] = BattleTestEntry(there, 0x11);
    _fuzzSector = *GalaxyGetSector(here);
    _fuzzEntities.assign(3, TcEntity_t{});
    _fuzzGroups.assign(2, TcGroup_t{});
    for (int32_t i = 0; i < 2; i++) {
        TcEntity_t *entity = &_fuzzEntities[i];
        entity->type = TC_ENTITY_SHIP;
        entity->flags = TC_FLAG_ACTIVE;
        entity->group = i;
        entity->ship.shipData = i == 0 ? *own : *other;
        entity->ship.shipData.order = TACTIC_HOLD;
        entity->ship.shipData.target = -1;
        _fuzzGroups[i].side = i;
        _fuzzGroups[i].leader = i;
        _fuzzGroups[i].tactic = TACTIC_UNSET;
    }
    TcEntity_t *base = &_fuzzEntities[2];
    base->type = TC_ENTITY_STARBASE;
    base->flags = TC_FLAG_ACTIVE;
    base->group = -1;
    base->base.baseData.owner = 1;
    base->base.baseData.starBaseId = 5;
    base->base.side = 1;
    base->base.target = -1;
    _fuzzPristine = _fuzzEntities;
}

// A new phase: the entities as built, nothing received.
void _FuzzStartPhase(void)
{
    _fuzzEntities = _fuzzPristine;
    for (int32_t i = 0; i < 2; i++)
        _fuzzGroups[i].tactic = TACTIC_UNSET;
    GTcEntity = _fuzzEntities.data();
    GTcEntityCount = (int32_t)_fuzzEntities.size();
    GTcGroup = _fuzzGroups.data();
    GTcGroupCount = (int32_t)_fuzzGroups.size();
    BattleTestSetPhase(_fuzzBattles, 3, &_fuzzSector, _fuzzRecords, FUZZ_RECORD_ROOM);
    std::memset(_fuzzRecords, 0, sizeof(_fuzzRecords));
    BattleResetMultiplayerState();
    BattleMpAllocate(FUZZ_SLOTS);
    BattleMpSetExpectedRecords(MAX_EMPIRES - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("battlemsg");
    FuzzStartOrdersGame();
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        GCurrentGame.pInfo[e].playerId = _FuzzPlayerId(e);
        GCurrentGame.pInfo[e].empire = (uint8_t)e;
    }
    MultiPlayerTransport_t transport = {};
    transport.sendToAll = _FuzzSend;
    transport.localPlayerId = _FuzzPlayerId(0);
    MultiPlayerSetTransport(&transport);
    BattleLockCreate();
    _FuzzBuildPhase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    _FuzzStartPhase();
    for (size_t pos = 0; pos + FUZZ_HEAD <= size;) {
        const int32_t who = data[pos] % FUZZ_SENDERS;
        const uint32_t sender = who < MAX_EMPIRES ? _FuzzPlayerId(who) : (who == MAX_EMPIRES ? 999u : 0u);
        const int32_t type = _fuzzTypes[data[pos + 1] % (sizeof(_fuzzTypes) / sizeof(_fuzzTypes[0]))];
        size_t length = LeRead16(data + pos + 2);
        pos += FUZZ_HEAD;
        if (length > size - pos)
            length = size - pos;
        std::vector<uint8_t> payload(data + pos, data + pos + length);
        pos += length;
        if (type == BATTLE_MSG_HEARTBEAT && payload.size() == GBattleHeartBeatMessageTable.fileSize) {
            BattleHeartBeatMessage_t beat{};
            FieldTableDecode(&GBattleHeartBeatMessageTable, payload.data(), &beat);
            beat.combatTurn = GTcCombatTurn;
            beat.seed = RandomGetCombatSeed();
            beat.crc[0] = beat.crc[1] = 0;
            FieldTableEncode(&GBattleHeartBeatMessageTable, &beat, payload.data());
        }
        const int32_t id = MultiPlayerReceivePost(sender, type, payload.data(), (int32_t)payload.size());
        FuzzCheck(id > 0, "a message is queued");
        {
            FuzzQuiet_t quiet;
            CommsDispatchMessage(WM_USER, sender, id);
        }
        FuzzCheck(MultiPlayerReceiveCount() == 0, "a dispatched message leaves the receive queue");
    }
    {
        FuzzQuiet_t quiet;
        BattleApplyReceivedOrders();
        while (BattleReadRecordMessage()) {
        }
    }
    const BattlePhase_t *phase = BattleGetPhase();
    FuzzCheck(std::memcmp(&_fuzzEntities[0], &_fuzzPristine[0], sizeof(TcEntity_t)) == 0,
              "the local player's unit takes no orders from others");
    FuzzCheck(_fuzzGroups[0].side == 0 && _fuzzGroups[1].side == 1 && _fuzzGroups[0].tactic == TACTIC_UNSET,
              "the groups keep their sides, the local group its tactic");
    FuzzCheck(phase->recordCount >= 0 && phase->recordCount <= FUZZ_RECORD_ROOM, "records fit their room");
    for (int32_t i = 0; i < phase->recordCount; i++)
        FuzzCheck(phase->record[i].battleIndex == 1 && phase->record[i].kind >= BATTLE_RECORD_SUMMARY &&
                      phase->record[i].kind <= BATTLE_RECORD_MONSTER,
                  "a record taken is of a battle of the sender without this player, of a known kind");
    FuzzCheck(BattleMpGetExpectedRecords() >= 0, "the records awaited never fall below 0");
    return 0;
}
