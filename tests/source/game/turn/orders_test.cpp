// The order list: numbering, templates, submission, copies, removal, the
// checks on orders from elsewhere, the "ordInfo" block and the exchange
// between machines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"
#include "tests/support/gamefixture.h"

namespace {

// A small economy payload for the tests: kind at offset 0 (-1 any) and the
// system at offset 4 (-1 any).
void EconInit(void *payload)
{
    // Writes the first eight bytes and leaves the rest of the payload alone. A new economy order
    // is thus a template matching any kind and any system until its fields are set.
    LeWrite32(payload, (uint32_t)-1);
    LeWrite32((uint8_t *)payload + 4, (uint32_t)-1);
}

// Wildcards count on the template side alone: a template field of -1 passes anything, but an order
// holding -1 does not match a template asking for 3. Both fields must pass.
int32_t EconMatch(const void *t, const void *p)
{
    for (int32_t off = 0; off <= 4; off += 4) {
        int32_t tv = LeReadI32((const uint8_t *)t + off);
        if (tv != -1 && tv != LeReadI32((const uint8_t *)p + off))
            return 0;
    }
    return 1;
}

// The reverse sense of the match: non-zero means different. The type is compared first, so the
// payload of another type is not read as an economy one.
int32_t EconDiffers(const Order_t *t, const Order_t *o)
{
    return o->typeId != ORDER_ECONOMY || !EconMatch(t->data, o->data);
}

// A global because the payload routines are plain function pointers with no room for a context
// argument. SetUp empties it for each test.
std::vector<int32_t> gKilledSystems;
// Records the system of the removed order, so tests can see whether the routine was called and for
// which order.
void EconKilled(const Order_t *order)
{
    gKilledSystems.push_back(LeReadI32((const uint8_t *)order->data + 4));
}

// Gives each test an empty order list, restarted numbers and payload routines for economy orders
// alone. The other types stay unregistered unless a test registers them, and that affects which
// templates match.
class OrdersTest : public ::testing::Test {
protected:
    // The memory system is started once for the whole suite, ahead of any order being allocated.
    static void SetUpTestSuite() { MemoryInit(); }
    void SetUp() override
    {
        GameFixtureReset();
        OrdersInit();
        // Restarts the numbering as well as emptying the list, so tests can rely on literal first
        // numbers.
        OrdersClear();
        OrderPayloadFuncs_t econ = {EconInit, NULL, EconMatch, EconDiffers, EconKilled};
        OrdersSetPayloadFuncs(ORDER_ECONOMY, &econ);
        gKilledSystems.clear();
    }
    void TearDown() override
    {
        OrdersReceiveSlotsClear();
        OrdersClear();
        // Takes away whatever routines a test registered for any type, so they cannot influence
        // the next test.
        for (int32_t t = 0; t < ORDER_LAST; t++)
            OrdersSetPayloadFuncs(t, NULL);
    }

    // Submits an economy order of that empire, kind and system; returns its number.
    static uint32_t SubmitEcon(int32_t empire, int32_t kind, int32_t system, uint8_t excludeMask = 0)
    {
        Order_t *order = OrdersNew(ORDER_ECONOMY, empire);
        LeWrite32(order->data, (uint32_t)kind);
        LeWrite32((uint8_t *)order->data + 4, (uint32_t)system);
        order->excludeMask = excludeMask;
        EXPECT_EQ(OrdersSubmit(order), 1);
        // Read before the order is freed. The list has its own copy under the same number, so the
        // caller can use the returned value to recognise it.
        uint32_t seqno = order->seqno;
        OrdersFree(order);
        return seqno;
    }
    static uint32_t SubmitPlain(int32_t type, int32_t empire)
    {
        Order_t *order = OrdersNew(type, empire);
        EXPECT_EQ(OrdersSubmit(order), 1);
        uint32_t seqno = order->seqno;
        OrdersFree(order);
        return seqno;
    }
    // Reports numbers in list order, so comparing the result checks the sequence as well as the
    // contents.
    static std::vector<uint32_t> Seqnos(const GdlListHead_t *list)
    {
        std::vector<uint32_t> out;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(list); o != NULL;
             o = (const Order_t *)GdlListGetNext(o))
            out.push_back(o->seqno);
        return out;
    }
    static std::vector<uint32_t> QuerySeqnos(const Order_t *t)
    {
        // A query hands back a list of copies that the caller owns. The numbers are taken out
        // before OrdersFreeQuery releases it.
        GdlList_t *q = OrdersQuery(t);
        std::vector<uint32_t> out = Seqnos(q);
        OrdersFreeQuery(q);
        return out;
    }
};

// Empires 0 to 4 each have a range of their own and every other issuer shares the last one. Each
// case takes two numbers, so issuer 5 gets 0xD5555552 and the next, issuer 36, starts at
// 0xD5555554.
TEST_F(OrdersTest, EachIssuerNumbersFromItsOwnSixth)
{
    struct {
        int32_t empire;
        uint32_t first;
    } cases[] = {
        {0, 1u}, {1, 0x2AAAAAAAu}, {2, 0x55555555u}, {3, 0x7FFFFFFFu}, {4, 0xAAAAAAAAu},
        {5, 0xD5555552u}, {36, 0xD5555554u}, {255, 0xD5555556u},
    };
    for (const auto &c : cases) {
        Order_t *a = OrdersNew(ORDER_TECH, c.empire);
        // An order without a type has no payload, yet it still uses up a number.
        Order_t *b = OrdersNew(ORDER_INVALID, c.empire);
        EXPECT_EQ(a->seqno, c.first) << c.empire;
        EXPECT_EQ(b->seqno, c.first + 1) << c.empire;
        EXPECT_TRUE(OrdersSeqnoInRange(a->seqno, c.empire));
        EXPECT_EQ(b->size, 0u);
        EXPECT_EQ(b->data, nullptr);
        OrdersFree(a);
        OrdersFree(b);
    }
    // The shared counter moved; the empires' did not.
    EXPECT_EQ(OrdersGetNextSeqno(2), 0x55555557u);
    // Three shared issuers took two numbers each, so the next one is six past the start:
    // 0xD5555552 + 6.
    EXPECT_EQ(OrdersGetNextSeqno(17), 0xD5555558u);
    OrdersClear();
    // Each range ends right below the next one's start.
    for (int32_t e = 0; e < 5; e++) {
        // The start of the next range minus one must still belong to empire e, and the start
        // itself must not. That leaves neither a gap nor an overlap at the boundary.
        EXPECT_TRUE(OrdersSeqnoInRange(OrdersGetNextSeqno(e + 1) - 1, e)) << e;
        EXPECT_FALSE(OrdersSeqnoInRange(OrdersGetNextSeqno(e + 1), e)) << e;
    }
    // Still the first number although the loop above asked for it several times:
    // OrdersGetNextSeqno looks at the counter without advancing it, and creating an order is what
    // uses a number.
    EXPECT_EQ(OrdersGetNextSeqno(2), 0x55555555u);
    EXPECT_EQ(OrdersGetNextSeqno(200), 0xD5555552u);
}

TEST_F(OrdersTest, NewOrderCarriesTurnTypeAndDefaultPayload)
{
    GCurrentGame.turn = 17;
    Order_t *order = OrdersNew(ORDER_ECONOMY, 1);
    EXPECT_EQ(order->turnStamp, 17);
    EXPECT_EQ(order->typeId, ORDER_ECONOMY);
    EXPECT_EQ(order->empire, 1);
    EXPECT_EQ(order->size, (uint32_t)ORDER_ECONOMY_SIZE);
    // The -1 comes from EconInit; the bytes it does not write are zero, as the check at offset 8
    // shows.
    EXPECT_EQ(LeReadI32(order->data), -1);
    EXPECT_EQ(LeReadI32((uint8_t *)order->data + 8), 0);
    OrdersFree(order);
    // Indexed by type id, so the sequence must follow the order of the type constants. These sizes
    // are also the ones that validation and the encoded images depend on.
    const uint32_t sizes[ORDER_LAST] = {52, 12, 52, 12, 72, 1164, 108, 24, 8, 4};
    for (int32_t t = 0; t < ORDER_LAST; t++)
        EXPECT_EQ(OrdersGetTypeSize(t), sizes[t]);
    // An id outside the table gives size 0 at either end.
    EXPECT_EQ(OrdersGetTypeSize(ORDER_INVALID), 0u);
    EXPECT_EQ(OrdersGetTypeSize(ORDER_LAST), 0u);
}

TEST_F(OrdersTest, TemplateWildcardsAndExclusionMasks)
{
    uint32_t e0 = SubmitEcon(0, 1, 10);
    // The only order with an exclusion mask: bits 0 and 2.
    uint32_t e2 = SubmitEcon(2, 3, 11, 0x05);
    uint32_t t1 = SubmitPlain(ORDER_TECH, 1);
    uint32_t l2 = SubmitPlain(ORDER_LABOR, 2);

    // No type and issuer 255, so every order in the list qualifies until a field is narrowed.
    Order_t *any = OrdersNew(ORDER_INVALID, 255);
    EXPECT_EQ(QuerySeqnos(any), (std::vector<uint32_t>{e0, e2, t1, l2}));
    // 0x03 and the 0x05 of order e2 share bit 0, which excludes it. The orders with a mask of 0
    // share no bit with any template and stay.
    any->excludeMask = 0x03;
    EXPECT_EQ(QuerySeqnos(any), (std::vector<uint32_t>{e0, t1, l2}));
    // A mask of 0xFF excludes nothing, although it shares bits with e2's mask; all bits set acts
    // as a wildcard.
    any->excludeMask = 0xFF;
    EXPECT_EQ(QuerySeqnos(any), (std::vector<uint32_t>{e0, e2, t1, l2}));
    any->excludeMask = 0;
    // All bits set in the flags likewise excludes nothing.
    any->excludeFlags = 0xFFFFFFFFu;
    EXPECT_EQ(QuerySeqnos(any), (std::vector<uint32_t>{e0, e2, t1, l2}));
    any->empire = 2;
    EXPECT_EQ(QuerySeqnos(any), (std::vector<uint32_t>{e2, l2}));
    OrdersFree(any);

    // A typed template applies the type's match test; -1 fields match anything.
    Order_t *econ = OrdersNew(ORDER_ECONOMY, 255);
    EXPECT_EQ(QuerySeqnos(econ), (std::vector<uint32_t>{e0, e2}));
    LeWrite32(econ->data, 3);
    EXPECT_EQ(QuerySeqnos(econ), (std::vector<uint32_t>{e2}));
    // Now kind 3 and system 10 are both required. Order e0 has the system but kind 1, e2 has the
    // kind but system 11, so neither passes.
    LeWrite32((uint8_t *)econ->data + 4, 10);
    EXPECT_TRUE(QuerySeqnos(econ).empty());
    OrdersFree(econ);

    // Labour orders pass without a payload test.
    Order_t *labor = OrdersNew(ORDER_LABOR, 255);
    // Fills the template with bytes that the stored order does not hold; it is found all the same
    // because the payload is not compared.
    std::memset(labor->data, 0x5A, labor->size);
    EXPECT_EQ(QuerySeqnos(labor), (std::vector<uint32_t>{l2}));
    OrdersFree(labor);

    // Kill orders match, but a query copies none of them.
    uint32_t kill = SubmitPlain(ORDER_MP_KILL, 0);
    Order_t *all = OrdersNew(ORDER_INVALID, 255);
    EXPECT_EQ(QuerySeqnos(all), (std::vector<uint32_t>{e0, e2, t1, l2}));
    // The reference query does include the kill order, so it gives five entries where the copying
    // query gives four.
    GdlList_t *refs = OrdersQueryRefs(all);
    ASSERT_EQ(GdlListGetCount(refs), 5);
    // Each entry of a reference list is a pointer to an order, hence the extra dereference.
    EXPECT_EQ((*(Order_t **)GdlListGetLast(refs))->seqno, kill);
    GdlListDestroy(refs);
    OrdersFree(all);
}

TEST_F(OrdersTest, SubmitCopiesAndQueryRefsPointIntoTheList)
{
    // The order stays with the caller after submission. The test changes it afterwards to show
    // that the stored copy does not follow.
    Order_t *order = OrdersNew(ORDER_ECONOMY, 3);
    LeWrite32(order->data, 2);
    order->reserved = 0x1234;
    ASSERT_EQ(OrdersSubmit(order), 1);
    LeWrite32(order->data, 7);  // the list keeps its own copy

    Order_t *any = OrdersNew(ORDER_INVALID, 255);
    GdlList_t *refs = OrdersQueryRefs(any);
    ASSERT_EQ(GdlListGetCount(refs), 1);
    Order_t *stored = *(Order_t **)GdlListGetFirst(refs);
    // A reference is the address of the list's own order, so a change through it would change the
    // list, and it lives no longer than that order.
    EXPECT_EQ(stored, GdlListGetFirst(OrdersGetList()));
    EXPECT_EQ(LeReadI32(stored->data), 2);
    EXPECT_NE(stored->data, order->data);
    EXPECT_EQ(stored->reserved, 0x1234u);
    // Destroys the list of pointers and leaves the orders alone: stored is still read below.
    GdlListDestroy(refs);

    GdlList_t *copies = OrdersQuery(any);
    Order_t *copy = (Order_t *)GdlListGetFirst(copies);
    EXPECT_NE(copy, stored);
    // The payload is duplicated too; a copy sharing the pointer would be left dangling or freed
    // twice.
    EXPECT_NE(copy->data, stored->data);
    EXPECT_EQ(std::memcmp(copy->data, stored->data, ORDER_ECONOMY_SIZE), 0);
    OrdersFreeQuery(copies);
    OrdersFree(any);

    Order_t *dup = OrdersCopyNew(order);
    // A copy keeps the number and turn of its source and does not count as a newly issued order.
    EXPECT_EQ(dup->seqno, order->seqno);
    EXPECT_EQ(dup->turnStamp, order->turnStamp);
    // Copied from the caller's order, which holds 7 by now, and not from the list's version, which
    // holds 2.
    EXPECT_EQ(LeReadI32(dup->data), 7);
    EXPECT_NE(dup->data, order->data);
    OrdersFree(dup);
    OrdersFree(order);
}

TEST_F(OrdersTest, CopyBetweenTypesIsRefused)
{
    // The statement runs in a child process, because the failed assertion ends it with code 255.
    // Tech payloads have 12 bytes and labour payloads 24, so copying one type over the other would
    // run past the smaller buffer.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);  // the plain report on stderr, not the crash log
            Order_t *a = OrdersNew(ORDER_TECH, 0);
            Order_t *b = OrdersNew(ORDER_LABOR, 0);
            OrdersCopy(a, b);
        },
        testing::ExitedWithCode(255), "dest->typeId == src->typeId");
}

TEST_F(OrdersTest, FindUsesTheDifferenceTestOnly)
{
    SubmitEcon(1, 0, 5);
    uint32_t wanted = SubmitEcon(4, 0, 6);
    Order_t *t = OrdersNew(ORDER_ECONOMY, 0);  // its own empire is not compared
    // The kind stays at the -1 wildcard, so system 6 alone selects the order.
    LeWrite32((uint8_t *)t->data + 4, 6);
    Order_t *found = OrdersFind(t);
    ASSERT_NE(found, nullptr);
    // The order comes from empire 4 and the template from empire 0, so the match rests on the
    // type's difference routine.
    EXPECT_EQ(found->seqno, wanted);
    LeWrite32((uint8_t *)t->data + 4, 99);
    EXPECT_EQ(OrdersFind(t), nullptr);
    OrdersFree(t);

    SubmitPlain(ORDER_DIPLOMACY, 1);
    Order_t *d = OrdersNew(ORDER_DIPLOMACY, 255);
    // Diplomacy orders are not found by this search, even by a template of their own type. The
    // rules table below shows the same with a difference routine registered.
    EXPECT_EQ(OrdersFind(d), nullptr);
    OrdersFree(d);
}

// Refuses every payload, so a typed query that still succeeds shows that the type does not consult
// its match routine.
int32_t RefuseMatch(const void *, const void *)
{
    return 0;
}

// Zero means no difference, so a failed search shows that the type does not use its difference
// routine.
int32_t NeverDiffers(const Order_t *, const Order_t *)
{
    return 0;
}

// What each type's rules make of one order of the type alone in the list:
// whether it has a payload, the query and kill tests against a template of
// any type and against one of its own type whose payload test refuses, the
// difference search, and whether a query copies it.
TEST_F(OrdersTest, EveryTypeFollowsItsRules)
{
    // Each column is one question put to the single order in the list. For labour, queryTyped is
    // true and killTyped false: its query skips the payload test but its kill applies it.
    struct {
        int32_t type;
        bool payload, queryAny, queryTyped, killAny, killTyped, found, copied;
    } cases[] = {
        {ORDER_ECONOMY, true, true, false, false, false, true, true},
        {ORDER_TECH, true, true, false, false, false, true, true},
        {ORDER_MILITARY, true, true, false, false, false, true, true},
        {ORDER_UNUSED3, false, false, false, false, false, false, false},
        {ORDER_INTEL, true, true, false, false, false, true, true},
        {ORDER_DIPLOMACY, true, true, false, false, false, false, true},
        {ORDER_MP_SHIP_UPDATE, true, true, true, true, false, false, true},
        {ORDER_LABOR, true, true, true, false, false, true, true},
        {ORDER_ENERGY, true, true, true, false, false, true, true},
        {ORDER_MP_KILL, true, true, true, true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Leaves just the order under test in the list, so the counts and pointers below can refer
        // to nothing else.
        OrdersClear();
        OrderPayloadFuncs_t funcs = {NULL, NULL, RefuseMatch, NeverDiffers, NULL};
        OrdersSetPayloadFuncs(c.type, &funcs);
        SubmitPlain(c.type, 1);
        const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList());
        ASSERT_NE(order, nullptr);
        // Type 3 has a table size of 12, yet its order carries no payload.
        EXPECT_EQ(order->data != NULL, c.payload);

        Order_t *any = OrdersNew(ORDER_INVALID, ORDER_EMPIRE_ANY);
        Order_t *typed = OrdersNew(c.type, ORDER_EMPIRE_ANY);
        EXPECT_EQ(OrdersQueryMatch(any, order) != 0, c.queryAny);
        EXPECT_EQ(OrdersQueryMatch(typed, order) != 0, c.queryTyped);
        EXPECT_EQ(OrdersKillMatch(any, order) != 0, c.killAny);
        EXPECT_EQ(OrdersKillMatch(typed, order) != 0, c.killTyped);
        // The search returns the list's own order and not a copy, so comparing addresses is
        // enough.
        EXPECT_EQ(OrdersFind(typed) == order, c.found);
        GdlList_t *copies = OrdersQuery(any);
        EXPECT_EQ(GdlListGetCount(copies), c.copied ? 1 : 0);
        OrdersFreeQuery(copies);
        OrdersFree(typed);
        OrdersFree(any);
        // Removes the routines again before the next type is tried.
        OrdersSetPayloadFuncs(c.type, NULL);
    }
}

// A type whose owner never registered its routines: no template of its type
// matches its orders, so no query or kill of that type reaches them.
TEST_F(OrdersTest, AnUnregisteredTypeMatchesNoTemplate)
{
    // Labour and energy are the exceptions for queries; kills and searches fail for every type
    // listed.
    struct {
        int32_t type;
        bool queryTyped;  // the type's query takes no payload test (labour, energy)
    } cases[] = {
        {ORDER_ECONOMY, false}, {ORDER_TECH, false},  {ORDER_MILITARY, false}, {ORDER_INTEL, false},
        {ORDER_DIPLOMACY, false}, {ORDER_LABOR, true}, {ORDER_ENERGY, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        OrdersClear();
        // Needed for economy orders, whose routines SetUp registers; for the other types it
        // confirms that none are present.
        OrdersSetPayloadFuncs(c.type, NULL);
        SubmitPlain(c.type, 1);
        const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList());
        ASSERT_NE(order, nullptr);
        Order_t *typed = OrdersNew(c.type, ORDER_EMPIRE_ANY);
        EXPECT_EQ(OrdersQueryMatch(typed, order) != 0, c.queryTyped);
        // Without a match routine the kill test refuses instead of accepting, so an order cannot
        // be removed by a template that was unable to compare payloads.
        EXPECT_EQ(OrdersKillMatch(typed, order), 0);
        EXPECT_EQ(OrdersFind(typed), nullptr);
        // The removal itself agrees with the test functions: it reports 0 and the count below
        // stays at 1.
        EXPECT_EQ(OrdersKill(typed, 0), 0);
        EXPECT_EQ(GdlListGetCount(OrdersGetList()), 1);
        OrdersFree(typed);
    }
}

TEST_F(OrdersTest, KillModes)
{
    // The orders on systems 6 and 7 both have kind 3, so the first step can show that just the
    // earlier of two candidates goes.
    uint32_t a = SubmitEcon(1, 0, 5);
    SubmitEcon(1, 3, 6);
    uint32_t c = SubmitEcon(2, 3, 7);
    uint32_t d = SubmitPlain(ORDER_TECH, 1);

    // Mode 0: the first kill match only; the masks are not consulted.
    Order_t *t = OrdersNew(ORDER_ECONOMY, 255);
    LeWrite32(t->data, 3);
    t->excludeMask = 0xFE;
    EXPECT_EQ(OrdersKill(t, 0), 1);
    // The order on system 6 went; c also has kind 3 but comes later in the list and stays.
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{a, c, d}));
    OrdersFree(t);
    Order_t *untyped = OrdersNew(ORDER_INVALID, 255);
    EXPECT_EQ(OrdersKill(untyped, 0), 0);  // a payload type needs a typed template

    // Mode 1: every query match.
    untyped->empire = 1;
    // Both a and d are removed here, yet the result is 1: the return value tells whether anything
    // was removed and is not a count.
    EXPECT_EQ(OrdersKill(untyped, 1), 1);
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{c}));
    OrdersFree(untyped);
}

TEST_F(OrdersTest, KillOrderRemovesOnlyItsIssuersOrder)
{
    uint32_t build = SubmitEcon(1, 0, 42);
    uint32_t scrap = SubmitEcon(1, 3, 43);
    uint32_t other = SubmitEcon(2, 0, 44);

    Order_t *kill = OrdersNew(ORDER_MP_KILL, 1);
    // The number lies within empire 1's range but no order carries it, so the kill finds nothing
    // and the list keeps its three orders.
    LeWrite32(kill->data, 0x2AAAAAAAu + 1000);  // nobody's number
    EXPECT_EQ(OrdersKill(kill, 2), 0);
    EXPECT_EQ(GdlListGetCount(OrdersGetList()), 3);

    // The number exists but the issuer differs. Both must agree, or one empire could remove the
    // orders of another.
    LeWrite32(kill->data, other);  // empire 2's order: not empire 1's to remove
    EXPECT_EQ(OrdersKill(kill, 2), 0);
    EXPECT_EQ(GdlListGetCount(OrdersGetList()), 3);

    // Kind 3. The order is removed without the economy's routine being called.
    LeWrite32(kill->data, scrap);  // a scrap order resets no build
    EXPECT_EQ(OrdersKill(kill, 2), 1);
    EXPECT_TRUE(gKilledSystems.empty());

    // Kind 0. The routine sees the order while its payload can still be read, which is how it
    // learns the system, 42.
    LeWrite32(kill->data, build);  // a build order resets its system's build first
    EXPECT_EQ(OrdersKill(kill, 2), 1);
    EXPECT_EQ(gKilledSystems, (std::vector<int32_t>{42}));
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{other}));
    OrdersFree(kill);
}

// Only the removal of a build or an upgrade tells the economy's routine.
TEST_F(OrdersTest, KillOrderTellsTheEconomyOfBuildsAndUpgradesOnly)
{
    // Among the kinds listed, 0 and 2 reach the routine. The wildcard -1 must not pass for a build
    // either.
    struct {
        int32_t kind;
        bool told;
    } cases[] = {
        {-1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {31, false}, {32, false}, {64, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        gKilledSystems.clear();
        uint32_t seqno = SubmitEcon(1, c.kind, 7);
        Order_t *kill = OrdersNew(ORDER_MP_KILL, 1);
        LeWrite32(kill->data, seqno);
        // The order is removed for every kind; the table decides only whether the routine hears of
        // it.
        EXPECT_EQ(OrdersKill(kill, 2), 1);
        EXPECT_EQ(gKilledSystems.size(), c.told ? 1u : 0u);
        OrdersFree(kill);
    }
}

TEST_F(OrdersTest, RemoveEmpire)
{
    SubmitEcon(3, 0, 1);
    uint32_t keep = SubmitPlain(ORDER_TECH, 2);
    SubmitPlain(ORDER_LABOR, 3);
    // Goes by issuer and not by type: empire 3's economy and labour orders both go, while empire
    // 2's order between them stays.
    OrdersRemoveEmpire(3);
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{keep}));
}

TEST_F(OrdersTest, ValidationRefusesForeignAndMalformedOrders)
{
    Order_t *good = OrdersNew(ORDER_ENERGY, 2);
    // Each row changes a field or two of a valid order and names the code expected. A sender of -1
    // stands for a local order and skips the comparison with the issuer. In "other issuer" the
    // number is valid for empire 3, so the issuer check alone can fail.
    struct {
        const char *what;
        int32_t typeId;
        uint32_t size;
        uint16_t empire;
        uint32_t seqno;
        int32_t sender;
        int32_t expected;
    } cases[] = {
        {"good", ORDER_ENERGY, 8, 2, good->seqno, 2, ORDER_OK},
        {"local", ORDER_ENERGY, 8, 2, good->seqno, -1, ORDER_OK},
        {"type -1", ORDER_INVALID, 0, 2, good->seqno, 2, ORDER_BAD_TYPE},
        {"type 10", ORDER_LAST, 8, 2, good->seqno, 2, ORDER_BAD_TYPE},
        {"short payload", ORDER_ENERGY, 4, 2, good->seqno, 2, ORDER_BAD_SIZE},
        {"long payload", ORDER_ENERGY, 1164, 2, good->seqno, 2, ORDER_BAD_SIZE},
        {"other issuer", ORDER_ENERGY, 8, 3, 0x7FFFFFFFu, 2, ORDER_BAD_EMPIRE},
        {"below range", ORDER_ENERGY, 8, 2, 0x55555554u, 2, ORDER_BAD_SEQNO},
        {"above range", ORDER_ENERGY, 8, 2, 0x7FFFFFFFu, 2, ORDER_BAD_SEQNO},
        {"number zero", ORDER_ENERGY, 8, 0, 0, 0, ORDER_BAD_SEQNO},
        {"last of empire 4", ORDER_ENERGY, 8, 4, 0xD5555551u, 4, ORDER_OK},
        {"minor race", ORDER_ENERGY, 8, 7, 0xFFFFFFFFu, -1, ORDER_OK},
        {"minor race low", ORDER_ENERGY, 8, 7, 0xD5555551u, -1, ORDER_BAD_SEQNO},
    };
    for (const auto &c : cases) {
        // A shallow copy: every row shares good's 8-byte payload and nothing but good is freed.
        // The row claiming 1164 bytes must therefore be refused before the payload is read.
        Order_t o = *good;
        o.typeId = c.typeId;
        o.size = c.size;
        o.empire = c.empire;
        o.seqno = c.seqno;
        EXPECT_EQ(OrdersValidate(&o, c.sender), c.expected) << c.what;
        // Submission makes the local checks.
        if (c.expected != ORDER_BAD_EMPIRE && c.typeId >= 0 && c.typeId < ORDER_LAST) {
            // Rows with a foreign issuer are left out because submission has no sender to compare
            // with: that order is valid in itself. Rows with a type outside the table are not
            // submitted either.
            EXPECT_EQ(OrdersSubmit(&o), c.expected == ORDER_OK ? 1 : 0) << c.what;
        }
    }
    OrdersFree(good);
}

// Pins each field to its byte offset in the 32-byte header. Saved games and packets both use this
// layout, so moving a field would make them unreadable to each other.
TEST_F(OrdersTest, EncodedHeaderLayout)
{
    Order_t *o = OrdersNew(ORDER_INTEL, 4);
    // A negative stamp checks that the field is signed in the encoded form.
    o->turnStamp = -3;
    o->excludeMask = 0x81;
    o->excludeFlags = 0xA0B0C0D0u;
    o->reserved = 0x01020304u;
    uint8_t bytes[ORDER_HEADER_SIZE];
    OrderEncodeHeader(o, bytes);
    EXPECT_EQ(LeRead32(bytes + 0), 0xAAAAAAAAu);
    EXPECT_EQ(LeReadI32(bytes + 4), -3);
    EXPECT_EQ(LeRead16(bytes + 8), 4);
    EXPECT_EQ(bytes[10], 0x81);
    EXPECT_EQ(LeRead32(bytes + 12), 0xA0B0C0D0u);
    EXPECT_EQ(LeReadI32(bytes + 16), ORDER_INTEL);
    // This word is zero although the order has a payload in memory, so no pointer value leaks into
    // the image.
    EXPECT_EQ(LeRead32(bytes + 20), 0u);
    EXPECT_EQ(LeRead32(bytes + 24), 0x01020304u);
    EXPECT_EQ(LeRead32(bytes + 28), 72u);
    Order_t back;
    OrderDecodeHeader(bytes, &back);
    EXPECT_EQ(back.seqno, o->seqno);
    EXPECT_EQ(back.excludeFlags, o->excludeFlags);
    EXPECT_EQ(back.reserved, o->reserved);
    EXPECT_EQ(back.size, o->size);
    // Decoding restores the header alone. The caller has to attach a payload of back.size bytes
    // itself.
    EXPECT_EQ(back.data, nullptr);
    OrdersFree(o);

    // The whole-list image: header then payload per order, in list order.
    SubmitPlain(ORDER_ENERGY, 1);
    SubmitPlain(ORDER_MP_KILL, 0);
    // A null buffer with size 0 asks for the number of bytes needed and writes nothing; the second
    // call fills a buffer of that size.
    int32_t need = OrdersEncodeAll(NULL, 0);
    EXPECT_EQ(need, 32 + 8 + 32 + 4);
    std::vector<uint8_t> image(need);
    EXPECT_EQ(OrdersEncodeAll(image.data(), need), need);
    EXPECT_EQ(LeReadI32(image.data() + 16), ORDER_ENERGY);
    // The first order takes 32 + 8 = 40 bytes, so the second header starts there, with its type 16
    // bytes in.
    EXPECT_EQ(LeReadI32(image.data() + 40 + 16), ORDER_MP_KILL);
}

TEST_F(OrdersTest, SavedBlockRoundTripInMultiplayer)
{
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.turn = 4;
    // Stamped with turn 4. Orders take the current turn when they are created, so changing the
    // turn between submissions gives a list of mixed ages.
    uint32_t old1 = SubmitEcon(1, 0, 9);
    GCurrentGame.turn = 5;
    SubmitEcon(1, 3, 9);  // this turn's: not saved
    GCurrentGame.turn = 3;
    uint32_t old3 = SubmitPlain(ORDER_LABOR, 3);
    // The turn at the time of saving decides what is left out: with 5, the orders of turns 4 and 3
    // are written.
    GCurrentGame.turn = 5;

    ASSERT_EQ(ArcOpen("orders.sav", "w"), 1);
    EXPECT_EQ(OrdersSave(), 1);
    ASSERT_EQ(ArcClose("orders.sav"), 1);

    OrdersClear();
    ASSERT_EQ(ArcOpen("orders.sav", "r"), 1);
    // Two headers, one economy payload and one labour payload. The third order would have added
    // another 84 bytes.
    EXPECT_EQ(ArcGetBlockSize("ordInfo"), 2 * 32 + 52 + 24);
    EXPECT_EQ(OrdersLoad(), 1);
    ArcClose("orders.sav");
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{old1, old3}));
    // Numbering resumes two past the loaded order. The unsaved order of this turn had old1 + 1, so
    // its number is not handed out again. Empire 3 skips one in the same way.
    EXPECT_EQ(OrdersGetNextSeqno(1), old1 + 2);
    EXPECT_EQ(OrdersGetNextSeqno(3), old3 + 2);
    // An empire with no order in the block starts from the beginning of its range.
    EXPECT_EQ(OrdersGetNextSeqno(0), 1u);
    const Order_t *first = (const Order_t *)GdlListGetFirst(OrdersGetList());
    // The stamp comes from the block and not from the current turn, which is 5.
    EXPECT_EQ(first->turnStamp, 4);
    EXPECT_EQ(LeReadI32((const uint8_t *)first->data + 4), 9);
}

TEST_F(OrdersTest, DamagedSavedBlockIsRefusedNotFollowed)
{
    // One good energy order, then a header whose payload runs past the end.
    Order_t *o = OrdersNew(ORDER_ENERGY, 0);
    // Room for a complete order and a second header, with nothing after it.
    uint8_t block[32 + 8 + 32];
    OrderEncodeHeader(o, block);
    std::memset(block + 32, 7, 8);
    OrderEncodeHeader(o, block + 40);
    // Overwrites the size field of the second header: 5000 bytes are announced and none remain, so
    // the loader must compare the size with what is left of the block before reading.
    LeWrite32(block + 40 + 28, 5000);
    OrdersFree(o);
    ASSERT_EQ(ArcOpen("damaged.sav", "w"), 1);
    ASSERT_GE(ArcWriteBlock(block, "ordInfo", sizeof(block)), 0);
    ASSERT_EQ(ArcClose("damaged.sav"), 1);
    OrdersClear();
    ASSERT_EQ(ArcOpen("damaged.sav", "r"), 1);
    EXPECT_EQ(OrdersLoad(), 0);
    ArcClose("damaged.sav");
    // The load fails, yet the good order read before the damage stays in the list. A caller cannot
    // take a failed load to mean an empty list.
    EXPECT_EQ(GdlListGetCount(OrdersGetList()), 1);
}

// ---------------------------------------------------------------------------
// Between machines

TEST_F(OrdersTest, PacketCarriesOnlyThePlayersOrdersAndIsCheckedOnArrival)
{
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.playerEmpire = 2;
    GCurrentGame.humanMask = 0x07;
    uint32_t mine = SubmitEcon(2, 0, 3);
    SubmitEcon(0, 0, 4);  // another empire's pending order: not in this packet
    int32_t size = 0;
    // The packet holds the orders of the local empire, here 2. The buffer belongs to the caller,
    // who releases it with MemoryFree.
    uint8_t *packet = OrdersBuildPacket(&size);
    ASSERT_NE(packet, nullptr);
    // Head, one header and one economy payload, 89 bytes in all; empire 0's order would have made
    // it 173.
    ASSERT_EQ(size, 5 + 32 + 52);
    EXPECT_EQ(packet[0], 2);
    EXPECT_EQ(LeRead32(packet + 5), mine);

    // The same packet arriving on empire 0's machine from the player of
    // empire 2 fills a slot; the claimed sender must be the session's.
    GCurrentGame.playerEmpire = 0;
    // Byte 0 says empire 2 but the session says 1, so the packet is refused and no slot is filled.
    EXPECT_EQ(OrdersParsePacket(packet, size, 1), 0);
    EXPECT_EQ(OrdersReceivedMask(), 0);
    // One byte short is enough for a refusal, and the mask stays empty.
    EXPECT_EQ(OrdersParsePacket(packet, size - 1, 2), 0);  // cut short
    EXPECT_EQ(OrdersReceivedMask(), 0);
    EXPECT_EQ(OrdersParsePacket(packet, size, 2), 1);
    EXPECT_EQ(OrdersReceivedMask(), 0x04);
    EXPECT_EQ(Seqnos(OrdersGetReceived(2)), (std::vector<uint32_t>{mine}));

    // A forged order drops the whole packet: what empire 2 sent before stays.
    LeWrite16(packet + 5 + 8, 1);
    EXPECT_EQ(OrdersParsePacket(packet, size, 2), 0);
    EXPECT_EQ(Seqnos(OrdersGetReceived(2)), (std::vector<uint32_t>{mine}));
    // A packet with no orders at all is a complete, empty list.
    EXPECT_EQ(OrdersParsePacket(packet, ORDERS_PACKET_HEAD, 2), 1);
    EXPECT_EQ(GdlListGetCount(OrdersGetReceived(2)), 0);
    EXPECT_EQ(OrdersReceivedMask(), 0x04);  // an empty list counts as received
    // Sending sets the bit of the local empire, 0, beside the one received from empire 2: 0x04 and
    // 0x01 give 0x05.
    OrdersSetSent(1);
    EXPECT_EQ(OrdersReceivedMask(), 0x05);
    // Dropping a slot clears that empire's bit and leaves the sent flag alone.
    OrdersDropReceived(2);
    EXPECT_EQ(OrdersReceivedMask(), 0x01);
    MemoryFree(packet);
}

TEST_F(OrdersTest, MergeSortsByNumberAndKeepsTheReceivedCopy)
{
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.humanMask = 0x03;
    // Empire 1's machine: two orders, one of which the local list holds too.
    uint32_t e1a = SubmitEcon(1, 0, 20);
    uint32_t e1b = SubmitPlain(ORDER_TECH, 1);
    // Selects whose orders go into the packet. The list is then cleared and the local empire set
    // back to 0, so one process plays both machines.
    GCurrentGame.playerEmpire = 1;
    int32_t size = 0;
    uint8_t *packet = OrdersBuildPacket(&size);
    OrdersClear();
    GCurrentGame.playerEmpire = 0;
    uint32_t e0 = SubmitEcon(0, 3, 1);
    // A stale local copy of e1a with other contents.
    Order_t *stale = OrdersNew(ORDER_ECONOMY, 1);
    // The same number as the order in the packet but system 99 instead of 20, so the payload shows
    // which copy survived.
    stale->seqno = e1a;
    LeWrite32((uint8_t *)stale->data + 4, 99);
    OrdersSubmit(stale);
    OrdersFree(stale);
    ASSERT_EQ(OrdersParsePacket(packet, size, 1), 1);
    MemoryFree(packet);
    OrdersSetSent(1);
    EXPECT_EQ(OrdersReceivedMask(), 0x03);

    OrdersMergeMultiplayer();
    // Three entries, not four: e1a appears once although both the local list and the packet held
    // it. Empire 0's order comes first because its range is the lowest.
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{e0, e1a, e1b}));
    const Order_t *merged = (const Order_t *)GdlListGetNext(GdlListGetFirst(OrdersGetList()));
    // System 20 is the received value; the local 99 has been discarded.
    EXPECT_EQ(LeReadI32((const uint8_t *)merged->data + 4), 20);
    // The merge empties the slots and resets the sent flag, so the next turn's exchange starts
    // from nothing.
    EXPECT_EQ(OrdersReceivedMask(), 0);
    EXPECT_EQ(OrdersGetReceived(1), nullptr);
}

TEST_F(OrdersTest, KillOrdersAtTheirTurnStep)
{
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.playerEmpire = 0;
    uint32_t mine = SubmitEcon(0, 3, 5);
    uint32_t theirs = SubmitEcon(1, 3, 6);
    uint32_t keep = SubmitPlain(ORDER_TECH, 1);
    // The local player's kill: removes nothing here, and goes itself.
    Order_t *t = OrdersNew(ORDER_ECONOMY, 0);
    // Both mine and theirs have kind 3; the template's issuer, empire 0, is what limits it to
    // mine.
    LeWrite32(t->data, 3);
    OrdersSendKill(t);
    OrdersFree(t);
    // Empire 1's kill of its own order, as received.
    Order_t *kill = OrdersNew(ORDER_MP_KILL, 1);
    LeWrite32(kill->data, theirs);
    OrdersSubmit(kill);
    OrdersFree(kill);
    // The three original orders and two kill orders. Sending a kill adds an order to the list and
    // removes nothing at that moment.
    EXPECT_EQ(GdlListGetCount(OrdersGetList()), 5);
    OrdersProcessMPKills();
    // The kill by empire 1 took effect, while the local player's own kill was discarded without
    // being applied, so mine is still there. Neither kill order remains.
    EXPECT_EQ(Seqnos(OrdersGetList()), (std::vector<uint32_t>{mine, keep}));
}

}  // namespace
