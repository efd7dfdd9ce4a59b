// The saved-game blocks that exist, read by their modules from a damaged
// saved game. The first byte of the input chooses the block group
// (fuzzgame.h: the game record with the version, the orders, the results,
// the empires, the races), the rest is a series of chunks (fuzzsupport.h)
// that become the group's blocks - written with the block archive's own
// writer, so each block reaches its module whole and undamaged as an
// archive, damaged only in what it holds. The group's readers then run over
// a small game in progress; what they accept is used as the game uses it
// next, and the group's blocks as the game wrote them at start are read
// back afterwards, so every input starts from the same game. Any crash,
// sanitizer report or failed assertion is a finding (these readers refuse
// damaged blocks without one).
#include <cstdio>
#include <vector>

#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

#define FUZZ_PRISTINE "pristine%d.sav"
#define FUZZ_INPUT "fuzz.sav"

char _fuzzPristine[FUZZ_GROUP_COUNT][16];

// No known fault: every assertion is a finding.
const FuzzTolerated_t _fuzzKnownFaults[] = {
    {"", FUZZ_TEXT_EXACT, ""},
};

// What the game does next with blocks it accepted.
void _FuzzUse(int32_t group)
{
    switch (group) {
    case FUZZ_GROUP_ORDERS: {
        int32_t size = OrdersEncodeAll(nullptr, 0);
        std::vector<uint8_t> image((size_t)(size > 0 ? size : 1));
        FuzzCheck(OrdersEncodeAll(image.data(), size) == size, "the orders encode in the size they ask");
        break;
    }
    case FUZZ_GROUP_RESULTS: {
        int32_t size = ResultsEncodeAll(nullptr, 0);
        std::vector<uint8_t> image((size_t)(size > 0 ? size : 1));
        FuzzCheck(ResultsEncodeAll(image.data(), size) == size, "the results encode in the size they ask");
        break;
    }
    case FUZZ_GROUP_EMPIRES:
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EmpireTabulateResources(e, 0);
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("saveblocks");
    // The game's start installs its own handler: this one goes after it.
    FuzzStartGame();
    FuzzInstallAssertHandler(_fuzzKnownFaults, (int)(sizeof(_fuzzKnownFaults) / sizeof(_fuzzKnownFaults[0])));
    for (int32_t group = 0; group < FUZZ_GROUP_COUNT; group++) {
        std::snprintf(_fuzzPristine[group], sizeof(_fuzzPristine[group]), FUZZ_PRISTINE, (int)group);
        FuzzCheck(FuzzSaveGroup(_fuzzPristine[group], group) == 1, "the game's blocks are written");
        FuzzCheck(FuzzReadGroup(_fuzzPristine[group], group) == 1, "the game's own blocks read back");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t group = data[0] % FUZZ_GROUP_COUNT;
    std::vector<std::vector<uint8_t>> chunks = FuzzSplitChunks(data + 1, size - 1);
    if (!FuzzWriteGroup(FUZZ_INPUT, group, chunks))
        return 0;
    if (FuzzReadGroup(FUZZ_INPUT, group) == 1)
        _FuzzUse(group);
    FuzzCheck(FuzzReadGroup(_fuzzPristine[group], group) == 1, "the game's own blocks read back");
    return 0;
}
