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

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("orders");
    FuzzStartOrdersGame();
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
    FuzzRestoreOrders();
    return 0;
}
