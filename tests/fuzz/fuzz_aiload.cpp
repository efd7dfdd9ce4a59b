// The AI's blocks of a damaged saved game, read by AILoad. The input is a
// series of chunks (fuzzsupport.h): chunk i takes the place of the i-th
// block the running game's AI wrote (in the order AISave writes them; an
// empty chunk drops the block), the blocks without a chunk stay as written.
// The blocks go into a saved game through the block archive's own writer,
// so each reaches AILoad whole. What AILoad accepts is used as the game
// uses it next: saved again and played for one AI pass. After every input
// the AI as written at start is read back, so every input starts from the
// same game. Any crash, sanitizer report or failed assertion is a finding
// (AILoad refuses damaged blocks without one).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

#define FUZZ_PRISTINE "pristine.sav"
#define FUZZ_INPUT "fuzz.sav"
#define FUZZ_AGAIN "again.sav"

// No known fault: every assertion is a finding.
const FuzzTolerated_t _fuzzKnownFaults[] = {
    {"", FUZZ_TEXT_EXACT, ""},
};

typedef std::vector<std::pair<std::string, std::vector<uint8_t>>> FuzzBlocks_t;
FuzzBlocks_t _fuzzPristine;

int32_t _FuzzSaveAI(const char *fileName)
{
    std::remove(fileName);
    if (ArcOpen(fileName, "wb") < 0)
        return 0;
    const int32_t ok = AISave();
    return ArcClose(fileName) >= 0 && ok;
}

int32_t _FuzzLoadAI(const char *fileName)
{
    if (ArcOpen(fileName, "rb") < 0)
        return -1;
    const int32_t ok = AILoad();
    ArcClose(fileName);
    return ok;
}

// Every block of the file, in its directory's order.
FuzzBlocks_t _FuzzReadBlocks(const char *fileName)
{
    FuzzBlocks_t blocks;
    FILE *f = std::fopen(fileName, "rb");
    FuzzCheck(f != NULL, "the AI's saved game opens");
    std::vector<uint8_t> file;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    FuzzCheck(file.size() >= ARC_HEADER_SIZE, "the AI's saved game has a header");
    const uint32_t directory = LeRead32(file.data() + 16);
    const uint32_t count = LeRead32(file.data() + 20);
    FuzzCheck(ArcOpen(fileName, "rb") == 1, "the AI's saved game opens as an archive");
    for (uint32_t i = 0; i < count; i++) {
        char name[ARC_NAME_SIZE + 1] = {};
        std::memcpy(name, file.data() + directory + (size_t)i * ARC_DIR_ENTRY_SIZE, ARC_NAME_SIZE);
        const int32_t size = ArcGetBlockSize(name);
        std::vector<uint8_t> data((size_t)size + 1);
        FuzzCheck(ArcReadBlock(data.data(), name) >= 0, "the AI's own block reads");
        data.resize((size_t)size);
        blocks.emplace_back(name, data);
    }
    ArcClose(fileName);
    return blocks;
}

void _FuzzRestore(void)
{
    FuzzCheck(_FuzzLoadAI(FUZZ_PRISTINE) == 1, "the game's own AI reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("aiload");
    // The game's start installs its own handler: this one goes after it.
    FuzzStartGame();
    FuzzInstallAssertHandler(_fuzzKnownFaults, (int)(sizeof(_fuzzKnownFaults) / sizeof(_fuzzKnownFaults[0])));
    FuzzCheck(_FuzzSaveAI(FUZZ_PRISTINE) == 1, "the game's AI is written");
    _fuzzPristine = _FuzzReadBlocks(FUZZ_PRISTINE);
    _FuzzRestore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::vector<uint8_t>> chunks = FuzzSplitChunks(data, size);
    std::remove(FUZZ_INPUT);
    FuzzCheck(ArcOpen(FUZZ_INPUT, "wb") == 1, "the input's saved game is made");
    for (size_t i = 0; i < _fuzzPristine.size(); i++) {
        const std::vector<uint8_t> &block = i < chunks.size() ? chunks[i] : _fuzzPristine[i].second;
        if (i < chunks.size() && block.empty())
            continue;
        ArcWriteBlock(block.empty() ? NULL : block.data(), _fuzzPristine[i].first.c_str(), (int32_t)block.size());
    }
    FuzzCheck(ArcClose(FUZZ_INPUT) == 1, "the input's saved game is written");
    if (_FuzzLoadAI(FUZZ_INPUT) == 1) {
        FuzzCheck(_FuzzSaveAI(FUZZ_AGAIN) == 1, "an accepted AI is written again");
        AIProcessTurn();
    }
    _FuzzRestore();
    return 0;
}
