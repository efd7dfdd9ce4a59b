// The checks of a received turn-orders packet on arbitrary input: the
// parser takes a packet whole or drops it whole. The first byte of the input
// names the sender as the session would (modulo 7, less 1: -1 for a player
// the table does not know, 0 the local player's own packet coming back, 5 a
// race no human plays), the rest is the packet. The game is a small game in
// progress, with its task forces, played as a five-human multiplayer game in
// which empire 0 is the local player; the sender's slot holds one order
// from before. After each input:
//   - a dropped packet left the sender's list exactly as it was;
//   - a taken packet left exactly its orders there, in packet order, every
//     one of the sender's empire, of a type 0-9 but 3, of its type's size
//     and numbered in the sender's range.
// Any crash, sanitizer report, failed assertion or broken promise is a
// finding.
#include <cstring>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

#define FUZZ_SENDERS 7

// The image of a list (what a packet would carry of it).
std::vector<uint8_t> _FuzzImage(const GdlList_t *list)
{
    std::vector<uint8_t> image((size_t)OrdersEncodeList(list, nullptr, 0));
    OrdersEncodeList(list, image.data(), (int32_t)image.size());
    return image;
}

// The list the sender's packet fills: the local one for the local empire,
// else the sender's slot, given one order from before.
GdlList_t *_FuzzTarget(int32_t sender)
{
    if (sender == GCurrentGame.playerEmpire)
        return OrdersGetList();
    if (sender < 0 || sender >= MAX_EMPIRES)
        return nullptr;
    GdlList_t *slot = OrdersRefillReceived(sender);
    Order_t *before = OrdersNew(ORDER_TECH, sender);
    if (slot != nullptr && before != nullptr)
        GdlListAppend(slot, before);
    return slot;
}

// The orders of a packet that walks whole, in packet order.
std::vector<Order_t> _FuzzWalk(const uint8_t *orders, size_t length)
{
    std::vector<Order_t> out;
    for (size_t pos = 0; pos + ORDER_HEADER_SIZE <= length;) {
        Order_t header;
        OrderDecodeHeader(orders + pos, &header);
        if (header.size > length - pos - ORDER_HEADER_SIZE)
            break;
        out.push_back(header);
        pos += ORDER_HEADER_SIZE + header.size;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("ordpacket");
    FuzzStartOrdersGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t sender = data[0] % FUZZ_SENDERS - 1;
    const uint8_t *packet = data + 1;
    const size_t length = size - 1;
    GdlList_t *target = _FuzzTarget(sender);
    const std::vector<uint8_t> before = _FuzzImage(target);

    const int32_t taken = OrdersParsePacket(packet, (int32_t)length, sender);
    FuzzCheck(taken == 0 || target != nullptr, "a packet is taken only from a human empire");
    if (!taken) {
        FuzzCheck(_FuzzImage(target) == before, "a dropped packet leaves the list as it was");
        FuzzRestoreOrders();
        return 0;
    }
    const std::vector<Order_t> sent =
        _FuzzWalk(packet + ORDERS_PACKET_HEAD, length >= ORDERS_PACKET_HEAD ? length - ORDERS_PACKET_HEAD : 0);
    FuzzCheck((int32_t)sent.size() == GdlListGetCount(target), "a taken packet leaves all of its orders");
    size_t i = 0;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(target); o != nullptr && i < sent.size();
         o = (const Order_t *)GdlListGetNext(o), i++) {
        FuzzCheck(o->seqno == sent[i].seqno && o->typeId == sent[i].typeId, "the orders keep the packet's order");
        FuzzCheck(o->empire == sender, "a taken order is the sender's");
        FuzzCheck(o->typeId != ORDER_UNUSED3 && OrdersValidate(o, sender) == ORDER_OK,
                  "a taken order is of a known type, its size and the sender's numbers");
    }
    OrdersReceivedMask();
    OrdersMergeMultiplayer();
    OrdersProcessMPKills();
    FuzzRestoreOrders();
    return 0;
}
