// Statistics and victory. Only the test switch decides a game for now.
#include "source/game/gamestat.h"

#include "source/game/gameinfo.h"

static char _gameStatTestSwitch;
static int32_t _gameStatVictoryType;
static int32_t _gameStatVictoryKind = -1;
static uint8_t _gameStatLastResult;

void GameUpdateStatistics(void) {}

uint8_t victoryCheck(void)
{
    uint8_t result = 0;
    const char testSwitch = _gameStatTestSwitch;
    _gameStatTestSwitch = 0;
    const uint8_t player = GCurrentGame.playerEmpire;
    if (player < MAX_EMPIRES) {
        switch (testSwitch) {
        case 'w': _gameStatVictoryKind = 1; result = (uint8_t)(1u << player); break;
        case 'f': _gameStatVictoryKind = 0; result = (uint8_t)(1u << player); break;
        case 'o': _gameStatVictoryKind = 2; result = (uint8_t)(1u << player); break;
        case 'y': result = GAMESTAT_LOST; break;
        default: break;
        }
    }
    _gameStatLastResult = result;
    return result;
}

int32_t GameStatIsWinner(int32_t empireId)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES || _gameStatLastResult == GAMESTAT_LOST)
        return 0;
    return (_gameStatLastResult >> empireId) & 1;
}

void GameStatShowEndScreen(uint8_t winners) { (void)winners; }

void GameStatResetVictory(int32_t victoryType)
{
    _gameStatVictoryType = victoryType;
    _gameStatVictoryKind = -1;
    _gameStatLastResult = 0;
}

void GameStatSetTestSwitch(char testSwitch) { _gameStatTestSwitch = testSwitch; }

int32_t GameStatGetVictoryKind(void) { return _gameStatVictoryKind; }

int32_t GameStatGetVictoryType(void) { return _gameStatVictoryType; }
