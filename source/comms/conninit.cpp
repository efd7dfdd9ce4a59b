// Setting up a multiplayer game. No session and no lobby exist yet.
#include "source/comms/conninit.h"

#include <cstring>

#include "source/game/gameinfo.h"

static int32_t _connInitStarted;
static int32_t _connInitSaveSlot = -1;

// No session can be open yet, so there is nobody to send the record to.
void ConnInitSendGame(void) {}

void ConnInitSendStart(void)
{
    if (!GCurrentGame.isHost)
        return;
    _connInitStarted = 1;
}

int32_t ConnInitIsStarted(void) { return _connInitStarted; }

void ConnInitReportStart(void) {}

void ConnInitReportResults(void) {}

void ConnInitSetupFromSave(int32_t slot, const GameInfo_t *record)
{
    if (record != NULL && record != &GCurrentGame)
        std::memcpy(&GCurrentGame, record, sizeof(GCurrentGame));
    _connInitSaveSlot = slot;
    _connInitStarted = 0;
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.playerEmpire = GAME_EMPIRE_NONE;
    GCurrentGame.gameInProgress = 0;
    GCurrentGame.isHost = 1;
}

int32_t ConnInitStartFromLobby(void) { return 0; }

void ConnInitSetupNewGame(void)
{
    _connInitSaveSlot = -1;
    _connInitStarted = 0;
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.playerEmpire = GAME_EMPIRE_NONE;
    GCurrentGame.freeEmpireMask = 0x1F;
}

void ConnNewPlayerAfterTurn(void) {}

int32_t ConnInitGetSaveSlot(void) { return _connInitSaveSlot; }
