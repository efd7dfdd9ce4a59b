// The multiplayer heartbeat. Without a session nothing is sent; nothing is
// received yet.
#include "source/comms/heartbeat.h"

#include <cstring>

#include "source/comms/multiplayer.h"
#include "source/game/gameinfo.h"

// Builds this machine's heartbeat for the turn, encodes it into a fixed 304-byte image and sends
// it to the other players. It also holds one stored heartbeat per empire, which HeartBeatClear
// marks as empty and HeartBeatGetStored hands out.
#define MP_MSG_HEARTBEAT 113

// Index order: task forces, ships, military sectors, solar buildings, as HeartBeatSendAndCheck
// copies them into the crc fields.
static uint16_t _heartBeatLocalCrc[4];
static HeartBeat_t _oldHeartBeats[MAX_EMPIRES];

static const FieldDesc_t _heartBeatFields[] = {
    FT_INT(HeartBeat_t, turn, 0),
    FT_RECORD(HeartBeat_t, generator, 4, GSeedInfoTable),
    FT_INT(HeartBeat_t, senderEmpire, 292),
    FT_PAD("pad293", 293, 1),
    FT_INT(HeartBeat_t, crcTF, 294),
    FT_INT(HeartBeat_t, crcShip, 296),
    FT_INT(HeartBeat_t, crcMilSector, 298),
    FT_INT(HeartBeat_t, crcSolarBld, 300),
    FT_PAD("pad302", 302, 2),
};
const FieldTable_t GHeartBeatTable = FT_TABLE(HeartBeat_t, "HeartBeat_t", HEARTBEAT_SIZE, _heartBeatFields);

void HeartBeatClear(void)
{
    for (int32_t i = 0; i < 4; i++)
        _heartBeatLocalCrc[i] = 0;
    // With all bytes 0xFF the turn reads as -1, the mark of an empty slot. Before the first clear
    // the static array is all 0 and would read as turn 0.
    std::memset(_oldHeartBeats, 0xFF, sizeof(_oldHeartBeats));
}

void HeartBeatSendAndCheck(void)
{
    HeartBeat_t heartBeat{};
    heartBeat.turn = GCurrentGame.turn;
    // The game seed stays; the other generators' seeds and the starting-seed
    // fields may differ between machines.
    RandomCopyState(&heartBeat.generator);
    heartBeat.generator.localSeed = 0;
    heartBeat.generator.combatSeed = 0;
    heartBeat.generator.useStartingSeed = 0;
    heartBeat.generator.startingSeed = 0;
    heartBeat.senderEmpire = GCurrentGame.playerEmpire;
    heartBeat.crcTF = _heartBeatLocalCrc[0];
    heartBeat.crcShip = _heartBeatLocalCrc[1];
    heartBeat.crcMilSector = _heartBeatLocalCrc[2];
    heartBeat.crcSolarBld = _heartBeatLocalCrc[3];
    uint8_t image[HEARTBEAT_SIZE];
    FieldTableEncode(&GHeartBeatTable, &heartBeat, image);
    // The result is ignored: without a session the send returns 0 and the turn goes on.
    MultiPlayerSendToAll(MP_MSG_HEARTBEAT, image, HEARTBEAT_SIZE);
}

const HeartBeat_t *HeartBeatGetStored(int32_t empireId)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES)
        return NULL;
    return &_oldHeartBeats[empireId];
}
