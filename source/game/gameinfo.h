// The record of the running game, GCurrentGame: everything about a game that
// is not an empire, a race, the galaxy or a fleet. It is saved whole as the
// saved game's "gameInfo" block and sent whole to the other machines of a
// multiplayer game, so its 3520-byte layout is a file and wire format: every
// field is fixed-width, the two pointer words stay 0 (the previous turn's
// result list lives in the result log module), every padding is spelled out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/raceset.h"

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

#pragma pack(push, 4)

// One row of the multiplayer player table.
struct PlayerInfo_t {
    char name[40];      // player name, zero-padded
    uint32_t playerId;  // session player id; 0 = free slot
    uint8_t empire;     // 0-4; 255 = none chosen
    uint8_t pad45[3];
    uint32_t reserved;
};
static_assert(sizeof(PlayerInfo_t) == 52, "PlayerInfo_t is 52 bytes");
static_assert(offsetof(PlayerInfo_t, playerId) == 40);
static_assert(offsetof(PlayerInfo_t, empire) == 44);
static_assert(offsetof(PlayerInfo_t, reserved) == 48);

// Players joining a running game.
struct NewPlayerRecord_t {
    int32_t waiting;       // 1 while this machine has not entered the game
    int32_t entryGranted;  // 1 once the host granted entry after the turn
    int32_t entryTurn;     // turn at which the newcomers enter (-1 before the start)
    int32_t ready[3];      // 1 when the newcomer in that place confirmed its empire
    uint32_t playerId[3];  // session ids of the waiting newcomers, 0 = free place
};
static_assert(sizeof(NewPlayerRecord_t) == 36, "NewPlayerRecord_t is 36 bytes");
static_assert(offsetof(NewPlayerRecord_t, entryGranted) == 4);
static_assert(offsetof(NewPlayerRecord_t, entryTurn) == 8);
static_assert(offsetof(NewPlayerRecord_t, ready) == 12);
static_assert(offsetof(NewPlayerRecord_t, playerId) == 24);

// The game statistics (meaning and update with the statistics module).
struct GameStatistics_t {
    uint16_t scoreWritePos;                              // 684
    uint16_t lastScoreGain[5];                           // 686
    int16_t scoreHistory[5][GAME_SCORE_HISTORY];         // 696
    uint16_t historyHalvings;                            // 3196
    uint16_t pad3198;
    uint32_t lastSampleTurn;                             // 3200
    uint16_t startScore[5];                              // 3204
    uint16_t gainRank[5];                                // 3214
    uint16_t power1[5];                                  // 3224
    int16_t power1History[5][10];                        // 3234
    int16_t power1Companion[5];                          // 3334
    uint16_t power2[5];                                  // 3344
    int16_t power2Companion[5];                          // 3354
    int16_t power2History[5][10];                        // 3364
    uint16_t power3[5];                                  // 3464
    int16_t power3Companion[5];                          // 3474
    uint16_t minorSystemsHeld[5];                        // 3484
    uint16_t systemsOwned[5];                            // 3494
    uint16_t systemsStatusBit3[5];                       // 3504
    uint8_t pad3514[2];                                  // the record's padding before victory
};
// 2830 bytes of statistics and the record's 2 bytes of padding after them.
static_assert(sizeof(GameStatistics_t) == 2832, "the statistics part is 2830 bytes and 2 of padding");

struct GameInfo_t {
    char saveFileName[13];
    char saveTitle[51];
    int32_t turn;
    int32_t turnState;
    int32_t gameInProgress;
    int32_t multiPlayer;
    char gameName[40];
    char playerName[40];
    char password[24];   // always zero: the session keeps its password (GameSetSessionPassword)
    int32_t isHost;
    int32_t newPlayersPending;
    uint8_t newcomerEmpireMask;
    uint8_t freeEmpireMask;
    uint8_t pad194[2];
    int32_t connectionType;
    char networkAddress[40];
    char phoneNumber[40];
    int32_t serialSpeed;
    uint8_t serialPort;
    uint8_t pad285[3];
    PlayerInfo_t pInfo[5];
    NewPlayerRecord_t newPlayers;
    uint8_t teams[5];
    uint8_t pad589[3];
    uint8_t humanMask;
    uint8_t lostMask;
    uint8_t playerEmpire;
    uint8_t minorTechLevel;
    uint8_t civLevel[5];
    uint8_t pad601[3];
    int32_t seed;
    int32_t galaxyShape;
    int32_t galaxySize;
    int32_t minorRaces;
    int16_t difficulty;
    uint8_t randomEvents;
    uint8_t pad623;
    RaceSet racesInGame;
    RaceSet deadRaces;
    RaceSet racesStarted;
    uint32_t prevTurnResults;  // pointer slot: always 0 (the result log module holds the list)
    uint32_t reserved;         // pointer slot: always 0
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

#pragma pack(pop)

static_assert(sizeof(GameInfo_t) == GAME_INFO_SIZE, "GameInfo_t is 3520 bytes");
static_assert(offsetof(GameInfo_t, saveFileName) == 0);
static_assert(offsetof(GameInfo_t, saveTitle) == 13);
static_assert(offsetof(GameInfo_t, turn) == 64);
static_assert(offsetof(GameInfo_t, turnState) == 68);
static_assert(offsetof(GameInfo_t, gameInProgress) == 72);
static_assert(offsetof(GameInfo_t, multiPlayer) == 76);
static_assert(offsetof(GameInfo_t, gameName) == 80);
static_assert(offsetof(GameInfo_t, playerName) == 120);
static_assert(offsetof(GameInfo_t, password) == 160);
static_assert(offsetof(GameInfo_t, isHost) == 184);
static_assert(offsetof(GameInfo_t, newPlayersPending) == 188);
static_assert(offsetof(GameInfo_t, newcomerEmpireMask) == 192);
static_assert(offsetof(GameInfo_t, freeEmpireMask) == 193);
static_assert(offsetof(GameInfo_t, connectionType) == 196);
static_assert(offsetof(GameInfo_t, networkAddress) == 200);
static_assert(offsetof(GameInfo_t, phoneNumber) == 240);
static_assert(offsetof(GameInfo_t, serialSpeed) == 280);
static_assert(offsetof(GameInfo_t, serialPort) == 284);
static_assert(offsetof(GameInfo_t, pInfo) == 288);
static_assert(offsetof(GameInfo_t, newPlayers) == 548);
static_assert(offsetof(GameInfo_t, teams) == 584);
static_assert(offsetof(GameInfo_t, humanMask) == 592);
static_assert(offsetof(GameInfo_t, lostMask) == 593);
static_assert(offsetof(GameInfo_t, playerEmpire) == 594);
static_assert(offsetof(GameInfo_t, minorTechLevel) == 595);
static_assert(offsetof(GameInfo_t, civLevel) == 596);
static_assert(offsetof(GameInfo_t, seed) == 604);
static_assert(offsetof(GameInfo_t, galaxyShape) == 608);
static_assert(offsetof(GameInfo_t, galaxySize) == 612);
static_assert(offsetof(GameInfo_t, minorRaces) == 616);
static_assert(offsetof(GameInfo_t, difficulty) == 620);
static_assert(offsetof(GameInfo_t, randomEvents) == 622);
static_assert(offsetof(GameInfo_t, racesInGame) == 624);
static_assert(offsetof(GameInfo_t, deadRaces) == 632);
static_assert(offsetof(GameInfo_t, racesStarted) == 640);
static_assert(offsetof(GameInfo_t, prevTurnResults) == 648);
static_assert(offsetof(GameInfo_t, reserved) == 652);
static_assert(offsetof(GameInfo_t, tacticalMode) == 656);
static_assert(offsetof(GameInfo_t, debugFlags) == 660);
static_assert(offsetof(GameInfo_t, incidentFlags) == 664);
static_assert(offsetof(GameInfo_t, battleInProgress) == 668);
static_assert(offsetof(GameInfo_t, monstersSpawned) == 672);
static_assert(offsetof(GameInfo_t, turnTimeLimit) == 676);
static_assert(offsetof(GameInfo_t, tacticalTimeLimit) == 680);
static_assert(offsetof(GameInfo_t, stats) == 684);
#define GAME_STATS_OFFSET(field) (offsetof(GameInfo_t, stats) + offsetof(GameStatistics_t, field))
static_assert(GAME_STATS_OFFSET(scoreWritePos) == 684);
static_assert(GAME_STATS_OFFSET(lastScoreGain) == 686);
static_assert(GAME_STATS_OFFSET(scoreHistory) == 696);
static_assert(GAME_STATS_OFFSET(historyHalvings) == 3196);
static_assert(GAME_STATS_OFFSET(lastSampleTurn) == 3200);
static_assert(GAME_STATS_OFFSET(startScore) == 3204);
static_assert(GAME_STATS_OFFSET(gainRank) == 3214);
static_assert(GAME_STATS_OFFSET(power1) == 3224);
static_assert(GAME_STATS_OFFSET(power1History) == 3234);
static_assert(GAME_STATS_OFFSET(power1Companion) == 3334);
static_assert(GAME_STATS_OFFSET(power2) == 3344);
static_assert(GAME_STATS_OFFSET(power2Companion) == 3354);
static_assert(GAME_STATS_OFFSET(power2History) == 3364);
static_assert(GAME_STATS_OFFSET(power3) == 3464);
static_assert(GAME_STATS_OFFSET(power3Companion) == 3474);
static_assert(GAME_STATS_OFFSET(minorSystemsHeld) == 3484);
static_assert(GAME_STATS_OFFSET(systemsOwned) == 3494);
static_assert(GAME_STATS_OFFSET(systemsStatusBit3) == 3504);
static_assert(GAME_STATS_OFFSET(pad3514) == 3514);
#undef GAME_STATS_OFFSET
static_assert(offsetof(GameInfo_t, victory) == 3516);

extern GameInfo_t GCurrentGame;

// A race is dead when its bit is in the game record's deadRaces.
#define RACE_DEAD(raceId) (RaceSetHas(&GCurrentGame.deadRaces, (raceId)))
