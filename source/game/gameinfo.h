// The record of the running game, GCurrentGame: everything about a game that
// is not an empire, a race, the galaxy or a fleet. It is saved whole as the
// saved game's "gameInfo" block and sent whole to the other machines of a
// multiplayer game, as the 3520-byte image its field table describes.
#pragma once

#include <cstdint>

#include "source/game/raceset.h"
#include "source/util/fieldtab.h"

#define GAME_INFO_SIZE 3520
#define TURN_PROCESS 1          // turnState while a turn is processed
#define TURN_WAITING (-1)       // turnState while waiting for the other players' orders
#define GAME_EMPIRE_NONE 255    // playerEmpire before a multiplayer player chose
#define GAME_SCORE_HISTORY 250  // score samples per empire

// Victory conditions ("VICTORY" preference).
#define GAME_VICTORY_KILLALL 0
#define GAME_VICTORY_BUDDYKILL 1  // team game
#define GAME_VICTORY_KILL5 2

// Debug flag bits of debugFlags.
#define GAME_DEBUG_REVEAL_MAP 1
#define GAME_DEBUG_REVEAL_ALL 2
#define GAME_DEBUG_FORCE_EVENT 4

// One row of the multiplayer player table (52 bytes in the file).
struct PlayerInfo_t {
    char name[40];      // player name, zero-padded
    uint32_t playerId;  // session player id; 0 = free slot
    uint8_t empire;     // 0-4; 255 = none chosen
};

// Players joining a running game.
struct NewPlayerRecord_t {
    int32_t waiting;       // 1 while this machine has not entered the game
    int32_t entryGranted;  // 1 once the host granted entry after the turn
    int32_t entryTurn;     // turn at which the newcomers enter (-1 before the start)
    int32_t ready[3];      // 1 when the newcomer in that place confirmed its empire
    uint32_t playerId[3];  // session ids of the waiting newcomers, 0 = free place
};

// The game statistics (meaning and update with the statistics module).
struct GameStatistics_t {
    uint16_t scoreWritePos;
    uint16_t lastScoreGain[5];
    int16_t scoreHistory[5][GAME_SCORE_HISTORY];
    uint16_t historyHalvings;
    uint32_t lastSampleTurn;
    uint16_t startScore[5];
    uint16_t gainRank[5];
    uint16_t power1[5];
    int16_t power1History[5][10];
    int16_t power1Companion[5];
    uint16_t power2[5];
    int16_t power2Companion[5];
    int16_t power2History[5][10];
    uint16_t power3[5];
    int16_t power3Companion[5];
    uint16_t minorSystemsHeld[5];
    uint16_t systemsOwned[5];
    uint16_t systemsStatusBit3[5];
};

// The file image (GGameInfoTable) also holds the session password, which the
// session keeps (GameSetSessionPassword), and the pointer word of the
// previous turn's result list, which the result log module keeps: both are
// written as 0 and never read.
struct GameInfo_t {
    char saveFileName[13];
    char saveTitle[51];
    int32_t turn;
    int32_t turnState;
    int32_t gameInProgress;
    int32_t multiPlayer;
    char gameName[40];
    char playerName[40];
    int32_t isHost;
    int32_t newPlayersPending;
    uint8_t newcomerEmpireMask;
    uint8_t freeEmpireMask;
    int32_t connectionType;
    char networkAddress[40];
    char phoneNumber[40];
    int32_t serialSpeed;
    uint8_t serialPort;
    PlayerInfo_t pInfo[5];
    NewPlayerRecord_t newPlayers;
    uint8_t teams[5];
    uint8_t humanMask;
    uint8_t lostMask;
    uint8_t playerEmpire;
    uint8_t minorTechLevel;
    uint8_t civLevel[5];
    int32_t seed;
    int32_t galaxyShape;
    int32_t galaxySize;
    int32_t minorRaces;
    int16_t difficulty;
    uint8_t randomEvents;
    RaceSet racesInGame;
    RaceSet deadRaces;
    RaceSet racesStarted;
    int32_t tacticalMode;
    int32_t debugFlags;
    int32_t incidentFlags;
    int32_t battleInProgress;
    int32_t monstersSpawned;
    int32_t turnTimeLimit;
    int32_t tacticalTimeLimit;
    GameStatistics_t stats;
    int32_t victory;
};

// The 3520-byte image of the record (the saved block "gameInfo" and the
// copy sent to the other machines) and the 52-byte player row in it.
extern const FieldTable_t GGameInfoTable;
extern const FieldTable_t GPlayerInfoTable;

extern GameInfo_t GCurrentGame;

// A race is dead when its bit is in the game record's deadRaces.
#define RACE_DEAD(raceId) (RaceSetHas(&GCurrentGame.deadRaces, (raceId)))
