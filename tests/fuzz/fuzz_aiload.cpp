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
#include "source/ai/ai.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/source/ai/aisavefile.h"

namespace {

#define FUZZ_PRISTINE "pristine.sav"
#define FUZZ_INPUT "fuzz.sav"
#define FUZZ_AGAIN "again.sav"

// No known fault: every assertion is a finding.
const FuzzTolerated_t _fuzzKnownFaults[] = {
    {"", FUZZ_TEXT_EXACT, ""},
};

AISaveBlocks_t _fuzzPristine;

void _FuzzRestore(void)
{
    FuzzCheck(AISaveFileRead(FUZZ_PRISTINE) == 1, "the game's own AI reads back");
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
    FuzzCheck(AISaveFileWrite(FUZZ_PRISTINE) == 1, "the game's AI is written");
    _fuzzPristine = AISaveFileBlocks(FUZZ_PRISTINE);
    FuzzCheck(!_fuzzPristine.empty(), "the game's AI blocks read back as blocks");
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
    if (AISaveFileRead(FUZZ_INPUT) == 1) {
        FuzzCheck(AISaveFileWrite(FUZZ_AGAIN) == 1, "an accepted AI is written again");
        AIProcessTurn();
    }
    _FuzzRestore();
    return 0;
}
