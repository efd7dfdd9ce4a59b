// The game state of the saved-game and order targets and of the seed
// writer: the build's resource archive open, the databases loaded and a
// small game among computer players started and played for a few turns, as
// autoplay does. And the saved-game block groups: which blocks each module
// reads, and how an input of chunks becomes a saved game (fuzz_saveblocks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts the game (or ends the process with the reason).
void FuzzStartGame(void);

// The game of the order targets: started (FuzzStartGame) with the harness's
// assertion handler installed after the game's own, every assertion a
// finding; played as a five-human multiplayer game in which empire 0 is the
// local player; its orders written to a scratch file and read back
// (FuzzRestoreOrders).
void FuzzStartOrdersGame(void);
// Empties the received slots, clears the sent mark and reads back the orders
// the game held when FuzzStartOrdersGame wrote them.
void FuzzRestoreOrders(void);

// The block groups of a saved game, by the module that reads them.
enum FuzzBlockGroup_t {
    FUZZ_GROUP_GAME_INFO,   // "version" and "gameInfo": the version check and GameReadInfo
    FUZZ_GROUP_ORDERS,      // "ordInfo": OrdersLoad
    FUZZ_GROUP_RESULTS,     // "result.lst", a block in parts: ResultsLoad
    FUZZ_GROUP_EMPIRES,     // "empsInfo", "provInfo<id>", "trdeInfo<id>" and "trdeInfo<id>.cnt": EmpLoadSaveRead
    FUZZ_GROUP_ALIENS,      // "alienInfo" and "alienTFInfo<race>": AlienLoadSaveRead
    FUZZ_GROUP_TREATIES,    // "treaty": DiploLoad
    FUZZ_GROUP_COUNT
};

// The block names of a group in the order the chunks of an input fill them
// (the results group has the one block, each chunk one of its parts).
std::vector<std::string> FuzzGroupBlocks(int32_t group);

// Writes a saved game of one group's blocks to fileName with the block
// archive's writer: chunk i becomes block i of the group (the results
// group: part i of "result.lst"); blocks without a chunk are not written.
// 1, or 0 when the archive could not be written.
int32_t FuzzWriteGroup(const char *fileName, int32_t group, const std::vector<std::vector<uint8_t>> &chunks);

// Writes the running game's blocks of a group with the modules' own
// writers: 1, or 0.
int32_t FuzzSaveGroup(const char *fileName, int32_t group);

// Opens fileName and reads the group's blocks with the modules' readers:
// 1 when every reader accepted them, 0 when one refused, -1 when the
// file does not open.
int32_t FuzzReadGroup(const char *fileName, int32_t group);
