// The result list: ids, visibility, queries by key and template, copies,
// the "result.lst" block and damaged saves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "tests/support/fieldtabtest.h"
#include "tests/support/gamefixture.h"

namespace {

// Each test of this fixture starts with empty order and result lists and freshly initialised id
// counters, so the ids it expects do not depend on the tests run before it. The helpers make a
// result in one call and reduce a list to its ids, which is the form the tests compare.
class ResultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemoryInit(); }
    void SetUp() override
    {
        GameFixtureReset();
        OrdersInit();
        OrdersClear();
        ResultsInit();
        ResultsClear();
    }
    void TearDown() override
    {
        ResultsClear();
        OrdersClear();
        // One test registers DiploCompare for diplomacy. Passing NULL takes it out again, so that
        // the other tests query the class without a comparison.
        ResultsSetClassFuncs(RESULT_DIPLOMACY, NULL);
    }

    // Adds a result of that class, race, sub-kind and mask; returns its id.
    static uint32_t Add(uint32_t cls, int32_t race, int32_t subKind, uint8_t mask, uint32_t flags = 0)
    {
        // Without an order the result starts at RESULT_RACE_ANY with an empty mask, so the race
        // and mask must be filled in by hand here.
        Result_t *r = ResultsNew(cls, NULL);
        r->race = (uint16_t)race;
        r->visibleMask = mask;
        r->flags = flags;
        // A negative sub-kind leaves the detail at RESULT_DETAIL_ANY, as ResultsNew set it.
        // Otherwise the sub-kind is shifted into place: 7 becomes 7 << 15, which is 229376.
        if (subKind >= 0)
            ResultsSetDetail(r, (uint32_t)subKind << RESULT_DETAIL_SHIFT);
        // The low byte of the race fills the whole payload, so a copied or loaded result can be
        // checked for the right bytes: race 3 gives 0x03 throughout and race 255 gives 0xFF.
        std::memset(r->data, race & 0xFF, r->size);
        // ResultsAdd takes the id from the range of r->race, so the race must be set before this
        // call and the id read after it. From here on the list holds the result and the test does
        // not free it.
        ResultsAdd(r);
        return r->id;
    }
    // Returns the ids in list order. Leave free at true for the list of a query, which the caller
    // must release; pass false for ResultsGetList(), the module's own list.
    static std::vector<uint32_t> Ids(GdlList_t *list, bool free = true)
    {
        std::vector<uint32_t> out;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(list); r != NULL;
             r = (const Result_t *)GdlListGetNext(r))
            out.push_back(r->id);
        if (free)
            ResultsFreeQuery(list);
        return out;
    }
};

TEST_F(ResultsTest, NewResultTakesRaceAndVisibilityFromItsOrder)
{
    // Empires 0 to 4 get one visibility bit, 1 shifted left by the empire, so 3 gives 0x08 and 4
    // gives 0x10. Numbers such as 12 and 40 are kept as the race but have no bit, and the mask
    // stays 0.
    struct {
        int32_t empire;
        uint8_t mask;
    } cases[] = {{0, 0x01}, {3, 0x08}, {4, 0x10}, {12, 0}, {40, 0}};
    for (const auto &c : cases) {
        Order_t *order = OrdersNew(ORDER_TECH, c.empire);
        Result_t *r = ResultsNew(RESULT_MILITARY, order);
        EXPECT_EQ(r->race, c.empire);
        EXPECT_EQ(r->visibleMask, c.mask) << c.empire;
        ASSERT_NE(r->order, nullptr);
        // The result holds its own copy of the order, with the same sequence number. That is why
        // both are freed below, and why an order may be freed while a result made from it lives
        // on.
        EXPECT_NE(r->order, order);
        EXPECT_EQ(r->order->seqno, order->seqno);
        EXPECT_EQ(r->detail, RESULT_DETAIL_ANY);
        EXPECT_EQ(r->size, (uint32_t)RESULT_MILITARY_SIZE);
        ResultsFree(r);
        OrdersFree(order);
    }
    Result_t *bare = ResultsNew(RESULT_TECH, NULL);
    EXPECT_EQ(bare->race, RESULT_RACE_ANY);
    EXPECT_EQ(bare->visibleMask, 0);
    EXPECT_EQ(bare->order, nullptr);
    EXPECT_EQ(bare->size, 44u);
    ResultsFree(bare);
}

TEST_F(ResultsTest, UnknownClassIsAnInvariant)
{
    // The statement runs in a child process, so neither the exit nor the changed assert handler
    // reaches the other tests. Class 300 is not a known class, and the process must end with code
    // 255 and name the line of the failed check.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);
            ResultsNew(300, NULL);
        },
        testing::ExitedWithCode(255), "Line: [0-9]+, 0");
}

TEST_F(ResultsTest, IdsComeFromTheRaceRangesAndSortTheList)
{
    ResultsInit();  // the counters as at program start
    // The results are added out of race order on purpose. Races 0, 1 and 4 each number from the
    // start of their own range, while 255 and 20 share the range from 0xD5555552, so the second of
    // them gets the next number.
    uint32_t r1 = Add(RESULT_ECONOMY, 1, -1, 0);
    uint32_t any = Add(RESULT_ECONOMY, 255, -1, 0);
    uint32_t minor = Add(RESULT_ECONOMY, 20, -1, 0);
    uint32_t r0 = Add(RESULT_ECONOMY, 0, -1, 0);
    uint32_t r4 = Add(RESULT_ECONOMY, 4, -1, 0);
    EXPECT_EQ(r1, 0x2AAAAAAAu);
    EXPECT_EQ(any, 0xD5555552u);
    EXPECT_EQ(minor, 0xD5555553u);
    EXPECT_EQ(r0, 1u);
    EXPECT_EQ(r4, 0xAAAAAAAAu);
    // The list is ordered by id, not by the order of adding. The ids compare as unsigned numbers:
    // 0xAAAAAAAA would be negative as a signed one and would come before race 0's id 1.
    EXPECT_EQ(Ids(ResultsGetList(), false), (std::vector<uint32_t>{r0, r1, r4, any, minor}));
    // Clearing keeps the counters going.
    ResultsClear();
    EXPECT_EQ(GdlListGetCount(ResultsGetList()), 0);
    EXPECT_EQ(Add(RESULT_TECH, 1, -1, 0), 0x2AAAAAABu);
    // Race 0 has used only id 1, and the clearing did not give it back.
    EXPECT_EQ(ResultsGetNextId(0), 2u);
}

TEST_F(ResultsTest, QueryKeysAndTheirWildcards)
{
    // The results differ in race, sub-kind, class and mask so that each key below picks a
    // different set. The last has no sub-kind: it answers a key for any detail but not a key for
    // detail 7, since the wildcard works in the key and not in the result.
    uint32_t a = Add(RESULT_MILITARY, 2, 7, 0x04);
    uint32_t b = Add(RESULT_MILITARY, 2, 18, 0x05);
    uint32_t c = Add(RESULT_MILITARY, 3, 7, 0x01);
    uint32_t d = Add(RESULT_ECONOMY, 2, 7, 0x04);
    uint32_t e = Add(RESULT_MILITARY, 2, -1, 0x02);

    // In a key, race 255, RESULT_SUBKIND_ANY and mask 0 match everything, but class 0 is no
    // wildcard and finds nothing. A mask matches when it shares a bit with the result: 0x05 is
    // found by 0x04 and also by 0x01.
    struct {
        const char *what;
        uint32_t key;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"race 2, any detail, any mask", RESULTS_KEY(2, RESULT_SUBKIND_ANY, RESULT_MILITARY, 0), {a, b, e}},
        {"race 2, detail 7", RESULTS_KEY(2, 7, RESULT_MILITARY, 0), {a}},
        {"any race, visible to 2", RESULTS_KEY(255, RESULT_SUBKIND_ANY, RESULT_MILITARY, 0x04), {a, b}},
        {"any race, visible to 0", RESULTS_KEY(255, RESULT_SUBKIND_ANY, RESULT_MILITARY, 0x01), {b, c}},
        {"any race, detail 7", RESULTS_KEY(255, 7, RESULT_MILITARY, 0), {a, c}},
        {"economy", RESULTS_KEY(255, RESULT_SUBKIND_ANY, RESULT_ECONOMY, 0), {d}},
        {"race 4", RESULTS_KEY(4, RESULT_SUBKIND_ANY, RESULT_MILITARY, 0), {}},
        {"no class", RESULTS_KEY(255, RESULT_SUBKIND_ANY, 0, 0), {}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(Ids(ResultsQuery(k.key)), k.expected) << k.what;

    // Copies carry every field and the payload bytes.
    GdlList_t *q = ResultsQuery(RESULTS_KEY(3, 7, RESULT_MILITARY, 0));
    // The copy belongs to the query's list, so it must be read before ResultsFreeQuery below.
    const Result_t *copy = (const Result_t *)GdlListGetFirst(q);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, c);
    EXPECT_EQ(copy->race, 3);
    EXPECT_EQ(copy->visibleMask, 0x01);
    EXPECT_EQ(copy->detail, 7u << 15);
    EXPECT_EQ(((const uint8_t *)copy->data)[155], 3);
    EXPECT_NE(copy, GdlListGetNext(GdlListGetFirst(ResultsGetList())));
    ResultsFreeQuery(q);
}

TEST_F(ResultsTest, FlagQueryAndAnyClassTemplate)
{
    // Two of the three results carry flags, 0x8000 and 16. The middle one has none and differs
    // from the first in nothing else but its id, so only the flags can keep it out of the lists.
    uint32_t flagged = Add(RESULT_ECONOMY, 1, 3, 0x02, 0x8000);
    Add(RESULT_ECONOMY, 1, 3, 0x02, 0);
    uint32_t other = Add(RESULT_INTEL, 0, 5, 0x01, 16);
    EXPECT_EQ(Ids(ResultsQueryFlagged(1)), (std::vector<uint32_t>{flagged}));
    EXPECT_EQ(Ids(ResultsQueryFlagged(0)), (std::vector<uint32_t>{other}));
    EXPECT_TRUE(Ids(ResultsQueryFlagged(3)).empty());

    Result_t *t = ResultsNew(RESULT_ANY, NULL);
    EXPECT_EQ(t->data, nullptr);
    // The template's 1 shares no bit with 0x8000 or 16, yet both results are found: a non-zero
    // value only asks for results that have some flag.
    t->flags = 1;  // flag query: race and detail are not compared
    t->race = 4;
    EXPECT_EQ(Ids(ResultsQueryTemplate(t)), (std::vector<uint32_t>{other, flagged}));
    // The mask still counts in a flag query. While it was 0 it matched both; 0x02 leaves only the
    // result visible to empire 1.
    t->visibleMask = 0x02;
    EXPECT_EQ(Ids(ResultsQueryTemplate(t)), (std::vector<uint32_t>{flagged}));
    ResultsFree(t);
}

// A diplomacy comparison: both order copies' first payload words equal.
int32_t DiploCompare(const Result_t *t, const Result_t *s)
{
    // With at least one order absent, the pointers are equal only when both are NULL, so a result
    // with an order never matches one without.
    if (t->order == NULL || s->order == NULL)
        return t->order == s->order;
    // Each result owns a copy of its order, so the contents are compared; the pointers would
    // differ even for the same order.
    return LeReadI32(t->order->data) == LeReadI32(s->order->data);
}

TEST_F(ResultsTest, TemplateWithAnOrderUsesTheClassComparison)
{
    // Only the comparison is filled in. The two orders differ in their first payload word, 11
    // against 22, which is all that DiploCompare looks at.
    ResultClassFuncs_t diplo = {NULL, NULL, DiploCompare, NULL};
    ResultsSetClassFuncs(RESULT_DIPLOMACY, &diplo);
    Order_t *o1 = OrdersNew(ORDER_DIPLOMACY, 1);
    LeWrite32(o1->data, 11);
    Order_t *o2 = OrdersNew(ORDER_DIPLOMACY, 1);
    LeWrite32(o2->data, 22);
    Result_t *r1 = ResultsNew(RESULT_DIPLOMACY, o1);
    ResultsAdd(r1);
    Result_t *r2 = ResultsNew(RESULT_DIPLOMACY, o2);
    ResultsAdd(r2);
    // The template is made from the second order, so it carries 22 and matches only the second
    // result, although both have race 1 and the same class.
    Result_t *t = ResultsNew(RESULT_DIPLOMACY, o2);
    EXPECT_EQ(Ids(ResultsQueryTemplate(t)), (std::vector<uint32_t>{r2->id}));
    EXPECT_EQ(ResultsFind(t), nullptr);  // the template has no id of the list
    t->id = r1->id;
    // ResultsFind goes by the id and returns the list's own element, not a copy. The template
    // still carries the order with 22 while the result found has 11, so the orders play no part
    // here.
    EXPECT_EQ(ResultsFind(t), r1);
    ResultsFree(t);
    // A key carries no order: no comparison.
    EXPECT_EQ(Ids(ResultsQuery(RESULTS_KEY(1, RESULT_SUBKIND_ANY, RESULT_DIPLOMACY, 0))).size(), 2u);
    OrdersFree(o1);
    OrdersFree(o2);
}

TEST_F(ResultsTest, DuplicateAndText)
{
    Order_t *o = OrdersNew(ORDER_ECONOMY, 2);
    Result_t *r = ResultsNew(RESULT_ECONOMY, o);
    r->subjectId = 77;
    r->flags = 0x200000;
    ResultsSetDetail(r, 9u << 15);
    LeWrite32(r->data, 0xFEEDu);
    ResultsAdd(r);
    // The duplicate keeps the id but has its own payload and order, and it does not join the list.
    // It is therefore freed by hand, while the original is left to the list.
    Result_t *dup = ResultsDuplicate(r);
    EXPECT_EQ(dup->id, r->id);
    EXPECT_EQ(dup->subjectId, 77);
    EXPECT_EQ(dup->flags, 0x200000u);
    EXPECT_EQ(ResultsGetDetail(dup), 9u << 15);
    EXPECT_EQ(LeRead32(dup->data), 0xFEEDu);
    ASSERT_NE(dup->order, nullptr);
    EXPECT_NE(dup->order, r->order);
    EXPECT_EQ(dup->order->seqno, o->seqno);
    char *none = ResultsGetText(dup);
    EXPECT_EQ(none, nullptr);  // the economy registered no text here
    // The two cases differ: a known class with no text function gives NULL, while an unknown class
    // gives a fixed text. The caller owns that text and releases it with MemoryFree.
    dup->resultClass = 0x5000;
    char *unknown = ResultsGetText(dup);
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown, "Unknown Result");
    MemoryFree(unknown);
    // The real class is put back so that ResultsFree sees a result of a known class.
    dup->resultClass = RESULT_ECONOMY;
    ResultsFree(dup);
    OrdersFree(o);
}

TEST_F(ResultsTest, SavedBlockRoundTripKeepsIdsAndVisibility)
{
    Order_t *o = OrdersNew(ORDER_LABOR, 3);
    LeWrite32(o->data, 0x1234);
    Result_t *withOrder = ResultsNew(RESULT_ECONOMY, o);
    // Made from an order of empire 3, the result would have mask 0x08. A load that worked the mask
    // out again from the race would therefore not give 0x1F.
    withOrder->visibleMask = 0x1F;  // kept by the load
    withOrder->flags = 0x80000000u;
    ResultsSetDetail(withOrder, 5u << 15);
    LeWrite32(withOrder->data, 0xABCD);
    ResultsAdd(withOrder);
    OrdersFree(o);
    // The second result has no order, so the block holds both forms. Its race 255 numbers from the
    // highest range, which puts it behind the first in the list.
    Add(RESULT_INTEL, 255, 2, 0x03);
    std::vector<uint32_t> before = Ids(ResultsGetList(), false);

    ASSERT_EQ(ArcOpen("results.sav", "w"), 1);
    EXPECT_EQ(ResultsSave(), 1);
    ASSERT_EQ(ArcClose("results.sav"), 1);
    // The list is emptied before loading, so everything checked below comes from the block.
    ResultsClear();
    ASSERT_EQ(ArcOpen("results.sav", "r"), 1);
    EXPECT_EQ(ResultsLoad(), RESULTS_LOAD_OK);
    ArcClose("results.sav");

    std::vector<uint32_t> after = Ids(ResultsGetList(), false);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after, before);
    const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList());
    EXPECT_EQ(r->resultClass, (uint32_t)RESULT_ECONOMY);
    EXPECT_EQ(r->race, 3);
    EXPECT_EQ(r->visibleMask, 0x1F);
    EXPECT_EQ(r->flags, 0x80000000u);
    EXPECT_EQ(r->detail, 5u << 15);
    EXPECT_EQ(LeRead32(r->data), 0xABCDu);
    ASSERT_NE(r->order, nullptr);
    EXPECT_EQ(r->order->typeId, ORDER_LABOR);
    EXPECT_EQ(LeRead32(r->order->data), 0x1234u);
    const Result_t *i = (const Result_t *)GdlListGetNext(r);
    EXPECT_EQ(i->resultClass, (uint32_t)RESULT_INTEL);
    EXPECT_EQ(i->visibleMask, 0x03);
    EXPECT_EQ(i->order, nullptr);
    EXPECT_EQ(((const uint8_t *)i->data)[115], 0xFF);
    // A result made after the load is numbered above the loaded ones of its race.
    Result_t *later = ResultsNew(RESULT_ECONOMY, NULL);
    // The race is set before ResultsAdd because the id is chosen from that race's range.
    later->race = 3;
    ResultsAdd(later);
    EXPECT_GT(later->id, r->id);
}

TEST_F(ResultsTest, DamagedBlockIsRefused)
{
    // Each case replaces the class and payload size of an otherwise valid record. The size 44 is a
    // real payload size, that of RESULT_TECH, but not the one for RESULT_ECONOMY, so the size has
    // to fit the class.
    struct {
        const char *what;
        uint32_t resultClass;
        uint32_t size;
    } cases[] = {
        {"unknown class", 0x0300 + 1, 16},
        {"class 0", 0, 0},
        {"class past the table", 0x1800, 16},
        {"wrong size", RESULT_ECONOMY, 44},
    };
    for (const auto &c : cases) {
        Result_t *r = ResultsNew(RESULT_ECONOMY, NULL);
        uint8_t record[RESULT_RECORD_SIZE];
        ResultEncode(r, record);
        LeWrite32(record + 8, c.resultClass);
        LeWrite32(record + 36, c.size);
        uint8_t count[4];
        LeWrite32(count, 1);
        ASSERT_EQ(ArcOpen("bad.sav", "w"), 1);
        // Parts written under the same name follow each other in one block: first the number of
        // results, then the record, then its payload.
        ArcWriteBlockPart(count, "result.lst", 4);
        ArcWriteBlockPart(record, "result.lst", RESULT_RECORD_SIZE);
        ArcWriteBlockPart(r->data, "result.lst", 16);
        ASSERT_EQ(ArcClose("bad.sav"), 1);
        ResultsFree(r);
        ASSERT_EQ(ArcOpen("bad.sav", "r"), 1);
        EXPECT_EQ(ResultsLoad(), RESULTS_LOAD_DAMAGED) << c.what;
        ArcClose("bad.sav");
        // A refused load leaves no result behind in the list.
        EXPECT_EQ(GdlListGetCount(ResultsGetList()), 0) << c.what;
    }
    // A count promising more results than the block holds.
    uint8_t count[4];
    // The block ends straight after the count, so the first of the three promised records cannot
    // be read.
    LeWrite32(count, 3);
    ASSERT_EQ(ArcOpen("short.sav", "w"), 1);
    ArcWriteBlockPart(count, "result.lst", 4);
    ASSERT_EQ(ArcClose("short.sav"), 1);
    ASSERT_EQ(ArcOpen("short.sav", "r"), 1);
    EXPECT_EQ(ResultsLoad(), RESULTS_LOAD_DAMAGED);
    ArcClose("short.sav");
}

TEST_F(ResultsTest, EncodedRecordLayout)
{
    Order_t *o = OrdersNew(ORDER_MP_KILL, 0);
    Result_t *r = ResultsNew(RESULT_DIPLOMACY, o);
    OrdersFree(o);
    r->subjectId = -5;
    r->flags = 0x10;
    uint8_t bytes[RESULT_RECORD_SIZE];
    ResultEncode(r, bytes);
    EXPECT_EQ(LeRead16(bytes + 4), 0);
    EXPECT_EQ(LeRead32(bytes + 8), (uint32_t)RESULT_DIPLOMACY);
    EXPECT_EQ(bytes[12], 0x01);
    EXPECT_EQ(LeReadI32(bytes + 16), -5);
    EXPECT_EQ(LeRead32(bytes + 20), RESULT_DETAIL_ANY);
    EXPECT_EQ(LeRead32(bytes + 24), 0x10u);
    // The order and payload pointers are saved as presence flags, 1 here for both, since an
    // address means nothing to a later run.
    EXPECT_EQ(LeRead32(bytes + 28), 1u);
    EXPECT_EQ(LeRead32(bytes + 32), 1u);
    EXPECT_EQ(LeRead32(bytes + 36), 16u);
    EXPECT_EQ(ResultImageHasOrder(bytes), 1);
    Result_t back;
    // Decoding restores the plain fields but leaves the order pointer NULL, even though the image
    // says there is one. A reader must ask ResultImageHasOrder to learn that an order belongs to
    // the record.
    ResultDecode(bytes, &back);
    EXPECT_EQ(back.subjectId, -5);
    EXPECT_EQ(back.detail, RESULT_DETAIL_ANY);
    EXPECT_EQ(back.order, nullptr);
    ResultsAdd(r);
    // A NULL buffer asks for the size only, here 92 bytes.
    EXPECT_EQ(ResultsEncodeAll(NULL, 0), 40 + 16 + 32 + 4);
    ResultsClear();
}

// The order and result headers as the saved blocks and the order exchange hold them.
TEST(TurnRecords, TablesMatchTheImages)
{
    // The offsets are the saved layout, so moving or resizing a field would break existing saves.
    FieldTabExpectLayout(GOrderTable, ORDER_HEADER_SIZE,
                         {{"seqno", 0}, {"turnStamp", 4}, {"empire", 8}, {"excludeMask", 10}, {"excludeFlags", 12},
                          {"typeId", 16}, {"data", 20}, {"reserved", 24}, {"size", 28}});
    FieldTabExpectLayout(GResultTable, RESULT_RECORD_SIZE,
                         {{"id", 0}, {"race", 4}, {"resultClass", 8}, {"visibleMask", 12}, {"subjectId", 16},
                          {"detail", 20}, {"flags", 24}, {"order", 28}, {"data", 32}, {"size", 36}});
    const std::vector<uint8_t> order = FieldTabExpectRoundTrip(GOrderTable);
    const std::vector<uint8_t> result = FieldTabExpectRoundTrip(GResultTable);
    // The table writes the pointer slots as 0; ResultEncode puts in the flags.
    EXPECT_EQ(LeRead32(order.data() + 20), 0u);
    EXPECT_EQ(ResultImageHasOrder(result.data()), 0);
}

}  // namespace
