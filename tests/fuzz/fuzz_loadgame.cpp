// The whole saved game read by the load, from a damaged file. The load
// checks everything before it ends the running game: a file it refuses must
// leave the game exactly as it was, and a file it takes must be a game the
// save can write again.
//
// The input is a series of chunks (fuzzsupport.h) that change the blocks of
// a saved game of a small game in progress: chunk i holds edits of block i
// of the file (in directory order), each edit 3 bytes: an offset of 16 bits
// (little-endian, taken modulo the block's size) and the byte put there; an
// edit chunk of one byte cuts the block to that many bytes. The edited
// blocks are written with the block archive's own writer over a copy of the
// game's file (so the check values fit and a block in parts stays whole),
// then the file is loaded. Any crash, sanitizer report or failed assertion
// is a finding.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "source/archive/loadsave.h"
#include "source/archive/saveblocks.h"
#include "source/game/gameinfo.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

#define FUZZ_PRISTINE "pristine.sav"
#define FUZZ_INPUT "fuzz.sav"
#define FUZZ_STATE "state.sav"
#define FUZZ_AGAIN "again.sav"

const FuzzTolerated_t _fuzzKnownFaults[] = {
    {"", FUZZ_TEXT_EXACT, ""},
};

struct FuzzBlock_t {
    std::string name;
    std::vector<uint8_t> data;
};
std::vector<FuzzBlock_t> _fuzzBlocks;
std::vector<uint8_t> _fuzzPristineFile;
std::vector<uint8_t> _fuzzState;   // the running game's save

void _FuzzCollect(const char *name, uint8_t *data, int32_t size, void *userData)
{
    (void)userData;
    _fuzzBlocks.push_back({name, std::vector<uint8_t>(data, data + size)});
}

std::vector<uint8_t> _FuzzReadFile(const char *name)
{
    std::vector<uint8_t> bytes;
    FILE *fp = std::fopen(name, "rb");
    if (fp == NULL)
        return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), fp)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(fp);
    return bytes;
}

std::vector<uint8_t> _FuzzSaveState(void)
{
    FuzzCheck(LoadSaveWriteGameToFile(FUZZ_STATE, 0) == 1, "the running game is written");
    return _FuzzReadFile(FUZZ_STATE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("loadgame");
    FuzzStartGame();
    FuzzInstallAssertHandler(_fuzzKnownFaults, (int)(sizeof(_fuzzKnownFaults) / sizeof(_fuzzKnownFaults[0])));
    FuzzCheck(LoadSaveWriteGameToFile(FUZZ_PRISTINE, 0) == 1, "the game is written");
    FuzzCheck(LoadSaveForEachBlock(FUZZ_PRISTINE, _FuzzCollect, NULL) == 1, "the game's blocks read back");
    _fuzzPristineFile = _FuzzReadFile(FUZZ_PRISTINE);
    FuzzCheck(LoadSaveReadGameFromFile(FUZZ_PRISTINE) == 1, "the game's own file loads");
    _fuzzState = _FuzzSaveState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::vector<uint8_t>> chunks = FuzzSplitChunks(data, size);
    FuzzCheck(FuzzWriteFile(FUZZ_INPUT, _fuzzPristineFile.data(), _fuzzPristineFile.size()) == 1,
              "the input's file is copied");
    FuzzCheck(ArcOpen(FUZZ_INPUT, "wb") == 1, "the input's saved game is opened");
    for (size_t i = 0; i < chunks.size() && i < _fuzzBlocks.size(); i++) {
        const std::vector<uint8_t> &edits = chunks[i];
        if (edits.empty())
            continue;
        std::vector<uint8_t> block = _fuzzBlocks[i].data;
        if (edits.size() == 1) {
            block.resize(edits[0] < block.size() ? edits[0] : block.size());
        } else {
            for (size_t at = 0; at + 3 <= edits.size() && !block.empty(); at += 3)
                block[(size_t)(edits[at] | edits[at + 1] << 8) % block.size()] = edits[at + 2];
        }
        ArcWriteBlock(block.empty() ? NULL : block.data(), _fuzzBlocks[i].name.c_str(), (int32_t)block.size());
    }
    FuzzCheck(ArcClose(FUZZ_INPUT) == 1, "the input's saved game is written");

    if (LoadSaveReadGameFromFile(FUZZ_INPUT) == 1) {
        FuzzCheck(GCurrentGame.gameInProgress == 1, "a loaded game is in progress");
        FuzzCheck(LoadSaveWriteGameToFile(FUZZ_AGAIN, 0) == 1, "a loaded game is written again");
        FuzzCheck(LoadSaveReadGameFromFile(FUZZ_PRISTINE) == 1, "the game's own file loads again");
    } else {
        FuzzCheck(_FuzzSaveState() == _fuzzState, "a refused file leaves the running game as it was");
    }
    return 0;
}
