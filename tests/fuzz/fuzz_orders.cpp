// The turn-orders packets of a multiplayer game on arbitrary input, read as
// the receive path reads them (OrdersParsePacket, after the session has
// handed over a packet and named its sender), then merged into the turn's
// list and their kill orders carried out, as the turn does next. The first
// byte of the input chooses the sending empire (modulo 5; the local player
// is empire 0, so 0 is its own packet coming back), the rest is the packet.
// The game is a small game in progress played as a five-human multiplayer
// game; after every input the order list is read back from the orders the
// game held at start. Any crash, sanitizer report or failed assertion is a
// finding (a packet from a peer is refused or filtered, never asserted).
//
// The production-queue packets have no reader yet: their receive handler
// (source/game/economy/prodqueue.h) ignores every message, so there is
// nothing of them to feed.
#include <cstdio>
#include <vector>

#include "source/game/gameinfo.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

#define FUZZ_PRISTINE "pristine.sav"

// No known fault: every assertion is a finding.
const FuzzTolerated_t _fuzzKnownFaults[] = {
    {"", FUZZ_TEXT_EXACT, ""},
};

void _FuzzRestore(void)
{
    OrdersReceiveSlotsClear();
    OrdersSetSent(0);
    FuzzCheck(FuzzReadGroup(FUZZ_PRISTINE, FUZZ_GROUP_ORDERS) == 1, "the game's own orders read back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("orders");
    // The game's start installs its own handler: this one goes after it.
    FuzzStartGame();
    FuzzInstallAssertHandler(_fuzzKnownFaults, (int)(sizeof(_fuzzKnownFaults) / sizeof(_fuzzKnownFaults[0])));
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.humanMask = (1u << MAX_EMPIRES) - 1;
    GCurrentGame.playerEmpire = 0;
    FuzzCheck(FuzzSaveGroup(FUZZ_PRISTINE, FUZZ_GROUP_ORDERS) == 1, "the game's orders are written");
    _FuzzRestore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t sender = data[0] % MAX_EMPIRES;
    OrdersParsePacket(data + 1, (int32_t)(size - 1), sender);
    OrdersReceivedMask();
    OrdersMergeMultiplayer();
    OrdersProcessMPKills();
    int32_t bytes = OrdersEncodeAll(nullptr, 0);
    std::vector<uint8_t> image((size_t)(bytes > 0 ? bytes : 1));
    FuzzCheck(OrdersEncodeAll(image.data(), bytes) == bytes, "the orders encode in the size they ask");
    _FuzzRestore();
    return 0;
}
