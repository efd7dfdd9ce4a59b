// The multiplayer heartbeat. Without a session nothing is sent; nothing is
// received yet.
#include "source/comms/heartbeat.h"

#include <cstring>

#include "source/comms/multiplayer.h"
#include "source/game/gameinfo.h"

#define MP_MSG_HEARTBEAT 113

static uint16_t _heartBeatLocalCrc[4];
static HeartBeat_t _oldHeartBeats[MAX_EMPIRES];

void HeartBeatClear(void)
{
    for (int32_t i = 0; i < 4; i++)
        _heartBeatLocalCrc[i] = 0;
    std::memset(_oldHeartBeats, 0xFF, sizeof(_oldHeartBeats));
}

void HeartBeatSendAndCheck(void)
{
    HeartBeat_t heartBeat;
    std::memset(&heartBeat, 0, sizeof(heartBeat));
    heartBeat.turn = GCurrentGame.turn;
    // The game seed stays; the other generators' seeds and the starting-seed
    // fields (state bytes 4 to 23) may differ between machines.
    RandomCopyState(&heartBeat.generator);
    std::memset((uint8_t *)&heartBeat.generator + 4, 0, 20);
    heartBeat.senderEmpire = GCurrentGame.playerEmpire;
    heartBeat.crcTF = _heartBeatLocalCrc[0];
    heartBeat.crcShip = _heartBeatLocalCrc[1];
    heartBeat.crcMilSector = _heartBeatLocalCrc[2];
    heartBeat.crcSolarBld = _heartBeatLocalCrc[3];
    MultiPlayerSendToAll(MP_MSG_HEARTBEAT, &heartBeat, (int32_t)sizeof(heartBeat));
}

const HeartBeat_t *HeartBeatGetStored(int32_t empireId)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES)
        return NULL;
    return &_oldHeartBeats[empireId];
}
