// The intelligence engine: targets, accrual, the figures of an attempt,
// the orders and their checks, the report ring and the saved block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/util/fieldtab.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/source/game/intel/intelfixture.h"
#include "tests/support/gamefixture.h"

namespace {

// Shared ground for the tests of the intelligence engine. The cost table is read once for the
// suite, while the game state, the orders, the results and the intelligence records are rebuilt
// for each test. Tests reach the records through IntelGetRecord and write to them directly, so a
// test that loops over cases and needs fresh records calls IntelInit again itself.
class IntelTest : public ::testing::Test {
public:
    // The costs and factors of the build's "intel.bin".
    static void SetUpTestSuite()
    {
        // The archive has to be open before the table can be looked up in it, and the loaded bytes
        // are given back only after IntelLoadTable has read them. The table then serves the whole
        // suite, so a test that loads another one must put this one back.
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        void *bytes = nullptr;
        int32_t size = 0;
        ASSERT_EQ(UnzipLoadFile(INTEL_TABLE_FILE, &bytes, &size), UNZIP_OK);
        ASSERT_EQ(IntelLoadTable((const uint8_t *)bytes, size), 1);
        UnzipFreeFile(bytes);
        UnzipCloseArchive();
    }

protected:
    void SetUp() override
    {
        // Memory comes up first and goes down last in TearDown, so the modules started in between
        // have it for their whole life.
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        GameFixtureReset();
        GameFixtureStartTurnModule();
        GCurrentGame.difficulty = 3;
        GCurrentGame.turn = 0;
        // The loops also add each empire to its own set, so every pair counts as having met,
        // whatever two empires a test picks.
        for (int32_t e = 0; e < INTEL_EMPIRES; e++)
            for (int32_t o = 0; o < INTEL_EMPIRES; o++)
                RaceSetAdd(&GEmpires[e].racesMet, o);
        // Fills the records from the table loaded for the suite. It comes last, when the game
        // state around the records is already in place.
        IntelInit();
    }

    void TearDown() override
    {
        GameFixtureReset();
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        MemoryShutdown();
    }

    static std::vector<uint8_t> StateBytes()
    {
        // Two states are compared in their encoded form, the one that goes into the saved block.
        // Padding between the fields of the structure therefore can't make equal states look
        // different.
        std::vector<uint8_t> bytes(INTEL_STATE_SIZE);
        FieldTableEncode(&GIntelStateTable, IntelGetState(), bytes.data());
        return bytes;
    }

    // Builds an allocation order from percentages. Entry 0 is security, 1 to 4 are espionage and 5
    // to 8 sabotage against the other four empires. The list must not be longer than the nine
    // entries, as the loop writes without a bound; entries left out keep the value IntelOrderInit
    // gave them.
    static IntelOrder_t Allocation(std::initializer_list<int32_t> values)
    {
        IntelOrder_t image, order;
        IntelOrderInit(&image);
        int32_t j = 0;
        for (int32_t v : values)
            image.allocation[j++] = v;
        IntelOrderSetAllocation(&order, &image);
        return order;
    }
};

TEST_F(IntelTest, TargetIndicesSkipTheEmpireItself)
{
    struct Case {
        int32_t empire, index, target;
    };
    // Each run of four indices goes through the other empires in rising order and leaves out the
    // own one. For empire 2, indices 1, 2, 3 stand for empires 0, 1, 3, and index 8, the last of
    // the second run, for empire 4. Index 0 is security and 9 is past the end, so neither has a
    // target.
    const Case cases[] = {{0, 1, 1}, {0, 4, 4}, {2, 1, 0}, {2, 2, 1}, {2, 3, 3}, {2, 8, 4}, {4, 5, 0},
                          {4, 8, 3}, {3, 0, -1}, {3, 9, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.empire << "/" << c.index);
        EXPECT_EQ(IntelTargetEmpire(c.empire, c.index), c.target);
        if (c.target >= 0) {
            // The way back needs the side as well, since each rival has two indices: 1 selects the
            // run 1 to 4, 2 the run 5 to 8.
            EXPECT_EQ(IntelTargetIndex(c.empire, c.target, c.index <= 4 ? 1 : 2), c.index);
        }
    }
    // An empire is no target of its own, which gives -1, while side 0 gives the security index 0
    // whatever the target.
    EXPECT_EQ(IntelTargetIndex(2, 2, 1), -1);
    EXPECT_EQ(IntelTargetIndex(2, 3, 0), 0);
}

TEST_F(IntelTest, PointsByAllocation)
{
    struct Case {
        int32_t output, allocation, modifier, slot;
    };
    // The modifier is added to the percentage and does not scale the result: 200 x (50 + 10) / 100
    // = 120. Halves round up, so 3.3 becomes 3 and 3.5 becomes 4. Without an allocation the slot
    // is a loss of two percent of the output, 4 of 200, and the modifier plays no part: 50 with
    // modifier 30 still loses 1.
    const Case cases[] = {
        {200, 50, 0, 100}, {200, 50, 10, 120}, {33, 10, 0, 3}, {35, 10, 0, 4}, {200, 0, 0, -4}, {50, 0, 30, -1},
        {0, 100, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " " << c.allocation << " " << c.modifier);
        EXPECT_EQ(IntelAccrualSlot(c.output, c.allocation, c.modifier), c.slot);
    }
}

TEST_F(IntelTest, AnUnfundedRivalLosesTwoPercentNeverBelowZero)
{
    // Output 100 makes the loss 2 a turn, so 5 points go to 3, then 1, and the third turn stops at
    // 0 instead of -1.
    GEmpires[0].tally[1].intel = 100;
    IntelRecord_t *r = IntelGetRecord(0);
    r->allocation[0] = 100;
    r->target[1].points = 5;
    IntelAccruePoints(0);
    EXPECT_EQ(r->target[1].points, 3);
    IntelAccruePoints(0);
    EXPECT_EQ(r->target[1].points, 1);
    IntelAccruePoints(0);
    EXPECT_EQ(r->target[1].points, 0);
    // The history moves on by one entry with each accrual, also when points are lost.
    EXPECT_EQ(r->historyIndex, 3);
}

TEST_F(IntelTest, SecurityIsARunningAverage)
{
    struct Case {
        int32_t turn, points, output, security;
    };
    // (points x turn + slot) / (turn + 1), rounded.
    const Case cases[] = {{0, 0, 200, 200}, {1, 100, 200, 150}, {3, 100, 100, 100}, {9, 50, 160, 61}};
    // IntelInit leaves all 100 percent in security, so the slot is the full output. Turn 9 with 50
    // points and output 160 gives (50 x 9 + 160) / 10 = 61. On turn 0 the old points have no
    // weight and the slot alone counts.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.turn);
        IntelInit();
        GCurrentGame.turn = c.turn;
        GEmpires[1].tally[1].intel = c.output;
        IntelGetRecord(1)->target[0].points = c.points;
        IntelAccruePoints(1);
        EXPECT_EQ(IntelGetRecord(1)->target[0].points, c.security);
    }
}

TEST_F(IntelTest, CostByLastAttempt)
{
    struct Case {
        int32_t relation, base, last, cost;
    };
    // The base cost is scaled by the relation in percent and then raised by the last attempt in
    // percent: 120 x 100 / 100 with 200 on top is 360. The result is cut, not rounded: 70 x 99 x
    // 101 / 10000 = 69.993 gives 69.
    const Case cases[] = {{100, 120, 0, 120}, {100, 120, 200, 360}, {150, 100, 100, 300}, {70, 99, 1, 69}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        EXPECT_EQ(IntelAttemptCost(c.relation, c.base, c.last), c.cost);
    }
}

TEST_F(IntelTest, RatioTerm)
{
    struct Case {
        int32_t attack, defence, m1;
    };
    // The term stays within -50 and 50 and is 0 for equal sides. Twice the defence gives 15 and
    // half of it -15. A defence of zero or less has to be caught before any division and gives the
    // full 50, even when the attack is zero too.
    const Case cases[] = {{10, 0, 50}, {0, 0, 50}, {0, 5, -50}, {10, -3, 50}, {20, 10, 15},
                          {100, 10, 50}, {10, 20, -15}, {1, 100, -50}, {10, 10, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.attack << "/" << c.defence);
        EXPECT_EQ(IntelRatioModifier(c.attack, c.defence), c.m1);
    }
}

TEST_F(IntelTest, DifficultyBonusAndMalus)
{
    struct Case {
        int32_t difficulty, attackerHuman, defenderHuman, attackerSystems, defenderSystems, m1, adjust;
    };
    // The adjustment works only between a human and a computer empire, and only above difficulty
    // 3. A human attacker is set back, a computer attacker is helped. The systems of the computer
    // side set the size: at difficulty 5 a human attacker loses 20 against 8 systems and 28
    // against 20, where the limit takes hold.
    const Case cases[] = {
        {5, 1, 0, 3, 8, 40, -20},  // min(20, 28)
        {5, 1, 0, 3, 20, 40, -28}, {5, 0, 1, 8, 3, 0, 20}, {5, 0, 1, 30, 3, 0, 25}, {4, 0, 1, 20, 3, 0, 15},
        {4, 1, 0, 3, 40, 40, -20}, {4, 1, 0, 3, 9, 10, -9}, {3, 1, 0, 3, 8, 40, 0}, {5, 1, 1, 3, 8, 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.defenderSystems);
        EXPECT_EQ(IntelDifficultyModifier(c.difficulty, c.attackerHuman, c.defenderHuman, c.attackerSystems,
                                          c.defenderSystems, c.m1),
                  c.adjust);
    }
}

TEST_F(IntelTest, GradeTable)
{
    struct Case {
        int32_t total, grade;
    };
    // Both edges of the bands are tested. Grades 0 to 4 are successes, with 0 the strongest, and 5
    // to 9 are failures that get worse as the total falls. Totals from 37 to 60 give -1, which
    // belongs to neither group. Totals below zero still end in grade 9.
    const Case cases[] = {{96, 0}, {95, 1}, {85, 1}, {84, 2}, {78, 2}, {77, 3}, {70, 3}, {69, 4}, {61, 4},
                          {60, -1}, {37, -1}, {36, 5}, {28, 5}, {27, 6}, {19, 6}, {18, 7}, {12, 7}, {11, 8},
                          {6, 8}, {5, 9}, {-40, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(IntelGradeOfTotal(c.total), c.grade);
    }
}

TEST_F(IntelTest, AreaValuesByFocus)
{
    struct Case {
        int32_t focus, turns;
        int32_t values[4];
    };
    // A focused area gains 2 a turn from its starting value of 1 and stops at 30: 15 turns would
    // make 31. Focus 0 raises all four areas at once, 1 + 3 x 2 = 7, while focus 1 to 3 raises
    // only the area of that number. Areas out of focus don't fall below 1.
    const Case cases[] = {{2, 15, {1, 1, 30, 1}}, {0, 3, {7, 7, 7, 7}}, {3, 20, {1, 1, 1, 30}}, {1, 1, {1, 3, 1, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus);
        IntelInit();
        IntelRecord_t *r = IntelGetRecord(0);
        // The focus is kept per rival. Only the row of empire 2 is set and read here.
        r->areaFocus[2] = c.focus;
        for (int32_t t = 0; t < c.turns; t++)
            IntelAccruePoints(0);
        for (int32_t a = 0; a < INTEL_AREAS; a++)
            EXPECT_EQ(r->areaValue[2][a], c.values[a]) << "area " << a;
    }
}

TEST_F(IntelTest, FailureLosses)
{
    struct Case {
        int32_t grade, g, h, loss;
    };
    // The loss is a step that shrinks as g grows, with h added on top. For grade 9 and h = 2 the
    // steps 30, 20, 10 and 5 give 32, 22, 12 and 7. Once the step reaches zero, h is dropped as
    // well, so g = 14 costs nothing. Grades 5 and 6 cost nothing even with g = 0 and h = 9.
    const Case cases[] = {{5, 0, 9, 0}, {6, 0, 9, 0}, {7, 5, 3, 13}, {7, 6, 3, 8}, {7, 12, 3, 0}, {8, 4, 1, 21},
                          {8, 8, 1, 11}, {8, 12, 1, 6}, {8, 13, 1, 0}, {9, 3, 2, 32}, {9, 7, 2, 22}, {9, 11, 2, 12},
                          {9, 13, 2, 7}, {9, 14, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.grade << " " << c.g);
        EXPECT_EQ(IntelFailureLoss(c.grade, c.g, c.h), c.loss);
    }
}

TEST_F(IntelTest, IdentificationAndFramingCulprit)
{
    struct Case {
        int32_t grade, draw, identified;
    };
    // For a success the attacker is named when the draw is below a limit that falls by 12 a grade:
    // 70 for grade 0, 46 for grade 2, 22 for grade 4. A stronger success is thus the easier one to
    // trace. In the failure tested, grade 7, even a draw of 99 names the attacker.
    const Case cases[] = {{0, 69, 1}, {0, 70, 0}, {2, 45, 1}, {2, 46, 0}, {4, 21, 1}, {4, 22, 0}, {7, 99, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(IntelAttackerIdentified(c.grade, c.draw), c.identified) << c.grade << " " << c.draw;
    // One bit per empire, here 2 and 4.
    const uint32_t candidates = (1u << 2) | (1u << 4);
    EXPECT_EQ(IntelFramingCulprit(2, candidates), 2);
    EXPECT_EQ(IntelFramingCulprit(3, candidates), INTEL_NO_EMPIRE);
    // Values that are no empire number must be turned away before they are used as a shift count.
    // The last check sets every candidate bit, so only the range of the number can refuse 0xFFFF.
    EXPECT_EQ(IntelFramingCulprit(255, candidates), INTEL_NO_EMPIRE);
    EXPECT_EQ(IntelFramingCulprit(0xFFFF, 0xFFFFFFFFu), INTEL_NO_EMPIRE);
}

TEST_F(IntelTest, ForgedOrdersAreRefused)
{
    // A framing order is good only against a framing set aside earlier for the same attacker. This
    // one belongs to empire 1 and allows empires 0 and 4 to be blamed, so blaming 2 is refused
    // further down.
    IntelNoteFraming(1, 3, 3, 2, 1, (1u << 0) | (1u << 4));
    const IntelOrder_t framed = IntelFixtureFramedOrder(1);
    struct Case {
        const char *name;
        int32_t issuer;
        IntelOrder_t order;
        int32_t accepted;
    };
    // Each bad allocation breaks one rule. The negative one still adds up to 100, so only the
    // check of the single entries can catch it, while the one with 60, 30 and 20 has fair entries
    // and fails by its sum of 110.
    std::vector<Case> cases = {
        {"fair allocation", 1, Allocation({40, 30, 0, 0, 0, 30, 0, 0, 0}), 1},
        {"allocation above 100", 1, Allocation({101, 0, 0, 0, 0, 0, 0, 0, 0}), 0},
        {"negative allocation", 1, Allocation({100, -10, 0, 0, 0, 10, 0, 0, 0}), 0},
        {"sum above 100", 1, Allocation({60, 30, 0, 0, 0, 20, 0, 0, 0}), 0},
        {"matching framing", 1, framed, 1},
        {"issuer not the attacker", 2, framed, 0},
        {"issuer no empire", 7, framed, 0},
    };
    IntelOrder_t focus, image;
    IntelOrderInit(&image);
    for (int32_t r = 0; r < 4; r++)
        image.areaFocus[r] = r;
    IntelOrderSetAreaFocus(&focus, &image);
    cases.push_back({"focus 0-3", 1, focus, 1});
    // The list holds its own copy of the order, so changing focus here leaves the accepted case
    // pushed before as it was.
    focus.areaFocus[1] = 4;
    cases.push_back({"focus 4", 1, focus, 0});
    focus.areaFocus[1] = -1;
    cases.push_back({"focus -1", 1, focus, 0});
    // Each entry changes one field of the good order through a member pointer. A refusal then
    // comes from that field alone, and leaving out any one comparison in the check would show up
    // here.
    const struct {
        const char *name;
        int32_t IntelOrder_t::*field;
        int32_t value;
    } framingFields[] = {{"other target", &IntelOrder_t::targetIndex, 4},
                         {"other grade", &IntelOrder_t::grade, 0},
                         {"other area", &IntelOrder_t::area, 3}};
    for (const auto &f : framingFields) {
        IntelOrder_t o = framed;
        o.*f.field = f.value;
        cases.push_back({f.name, 1, o, 0});
    }
    IntelOrder_t o = framed;
    o.blamed = 2;
    cases.push_back({"blamed not a candidate", 1, o, 0});
    o = framed;
    o.victim = 2;
    cases.push_back({"other victim", 1, o, 0});
    o = framed;
    o.kind = 7;
    cases.push_back({"unknown kind", 1, o, 0});
    for (const Case &c : cases)
        EXPECT_EQ(IntelOrderAcceptable(c.issuer, &c.order), c.accepted) << c.name;
    // The same order that was accepted above is refused once the framing is gone, so acceptance
    // depends on the stored framing and not only on the order's own fields.
    IntelClearFramings();
    EXPECT_EQ(IntelOrderAcceptable(1, &framed), 0) << "nothing set aside";
}

TEST_F(IntelTest, AForgedOrderChangesNothingAndTheGameGoesOn)
{
    GCurrentGame.turn = 4;
    GEmpires[2].tally[1].intel = 100;
    // The shares add up to 180, so this order must be dropped. It is submitted before the fair
    // one, to show that a refused order doesn't stop the ones after it.
    const IntelOrder_t forged = Allocation({90, 90, 0, 0, 0, 0, 0, 0, 0});
    const IntelOrder_t fair = Allocation({50, 50, 0, 0, 0, 0, 0, 0, 0});
    for (const IntelOrder_t *payload : {&forged, &fair}) {
        Order_t *order = OrdersNew(ORDER_INTEL, 2);
        ASSERT_NE(order, nullptr);
        std::memcpy(order->data, payload, sizeof(*payload));
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }
    IntelProcessTurn();
    EXPECT_EQ(IntelGetRecord(2)->allocation[0], 50);
    EXPECT_EQ(IntelGetRecord(2)->allocation[1], 50);
    // The accepted allocation already counts in the same turn: half of the output of 100 goes to
    // target 1, which had no points. Orders are therefore applied before the points accrue.
    EXPECT_EQ(IntelGetRecord(2)->target[1].points, 50);
    EXPECT_EQ(GdlListGetFirst(OrdersGetList()), nullptr) << "every intelligence order is taken out";
}

TEST_F(IntelTest, OrderSettersClearTheOtherFields)
{
    IntelOrder_t image;
    // Every byte is 7, so a four-byte field reads 0x07070707 and a one-byte field 7. Anything a
    // setter fails to clear would show as one of these.
    std::memset(&image, 7, sizeof(image));
    IntelOrder_t o;
    IntelOrderSetAreaFocus(&o, &image);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.areaFocus[3], 0x07070707);
    EXPECT_EQ(o.allocation[8], 0);
    // Unset has three forms: 0 for allocations, 255 for the empire bytes, and -1 for the focus,
    // target index and area, where 0 is a real value.
    EXPECT_EQ(o.blamed, 255);
    EXPECT_EQ(o.area, -1);
    IntelOrderSetAllocation(&o, &image);
    EXPECT_EQ(o.kind, 1);
    EXPECT_EQ(o.areaFocus[0], -1);
    EXPECT_EQ(o.allocation[8], 0x07070707);
    EXPECT_EQ(o.targetIndex, -1);
    IntelOrderSetFraming(&o, &image);
    EXPECT_EQ(o.kind, 2);
    EXPECT_EQ(o.allocation[0], 0);
    EXPECT_EQ(o.areaFocus[2], -1);
    EXPECT_EQ(o.victim, 7);
    IntelRecord_t r;
    std::memset(&r, 0, sizeof(r));
    // The return value is the kind of the order applied, 2 for framing. The first framing word
    // packs three one-byte values, so its top byte stays zero.
    EXPECT_EQ(IntelRecordApplyOrder(&r, &o), 2);
    EXPECT_EQ((uint32_t)r.framing[0], 0x070707u);
    EXPECT_EQ(r.framing[3], 0x07070707);
    IntelOrder_t fresh;
    IntelOrderInit(&fresh);
    // Unset fields of a template are not compared. The template is the first argument.
    EXPECT_EQ(IntelOrderMatches(&fresh, &o), 1) << "a fresh template matches every order";
    EXPECT_EQ(IntelOrderSameAllocation(&o, &fresh), 1);
}

TEST_F(IntelTest, TheFortyFirstReportReplacesTheOldest)
{
    // The ring has 40 slots, and each advance returns the slot for the new report.
    for (int32_t k = 0; k < 40; k++)
        EXPECT_EQ(IntelReportAdvance(1), k);
    EXPECT_EQ(IntelGetRecord(1)->reportFirst, 0);
    // With the ring full, the new report takes slot 0 and the start moves on to slot 1, now the
    // oldest. The count stays at 40. Slots outside 0 to 39 give a null pointer, not a wrapped
    // index.
    EXPECT_EQ(IntelReportAdvance(1), 0);
    EXPECT_EQ(IntelGetRecord(1)->reportFirst, 1);
    EXPECT_EQ(IntelReportCount(1), 40);
    EXPECT_EQ(IntelReportNext(1), 1);
    EXPECT_EQ(IntelReportSlot(1, 40), nullptr);
    EXPECT_EQ(IntelReportSlot(1, -1), nullptr);
    EXPECT_NE(IntelReportSlot(1, 39), nullptr);
}

TEST_F(IntelTest, DestroyingReports)
{
    struct Case {
        int32_t held, asked, destroyed;
    };
    // Asking for more than is held destroys what there is, 12 of 25, and an empty ring gives 0.
    // The full ring matters because its next slot has wrapped round to 0 and must be set anew,
    // here to 35.
    const Case cases[] = {{10, 7, 7}, {12, 25, 12}, {40, 5, 5}, {0, 5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << c.asked);
        IntelInit();
        for (int32_t k = 0; k < c.held; k++) {
            const int32_t slot = IntelReportAdvance(3);
            IntelReportSlot(3, slot)->slot = slot;
            // Turns start at 10, so an emptied slot, or one filled with the wrong data, can be
            // told from a kept report by its turn.
            IntelReportSlot(3, slot)->turn = 10 + k;
        }
        EXPECT_EQ(IntelDestroyRandomReports(3, c.asked), c.destroyed);
        const int32_t kept = c.held - c.destroyed;
        EXPECT_EQ(IntelReportCount(3), kept);
        // The survivors are packed together from slot 0, so the start is 0 and the next free slot
        // equals the count. They went in with rising turns and come out with falling ones.
        EXPECT_EQ(IntelReportNext(3), kept);
        EXPECT_EQ(IntelGetRecord(3)->reportFirst, 0);
        for (int32_t k = 1; k < kept; k++)
            EXPECT_GT(IntelReportSlot(3, k - 1)->turn, IntelReportSlot(3, k)->turn) << "newest first";
        for (int32_t k = 0; k < kept; k++)
            EXPECT_GE(IntelReportSlot(3, k)->turn, 10) << "no destroyed report is kept";
    }
}

TEST_F(IntelTest, EliminationMovesTheSharesToSecurity)
{
    // The shares against the fallen empire are added to security: 20 + 30 + 40 = 90. With the
    // untouched 10 against empire 1, the total stays at 100. The fallen empire's own security
    // share is cleared.
    IntelRecord_t *r = IntelGetRecord(0);
    r->allocation[0] = 20;
    r->allocation[2] = 30;  // espionage against 2
    r->allocation[6] = 40;  // sabotage against 2
    r->allocation[1] = 10;
    IntelGetRecord(2)->allocation[0] = 100;
    IntelEmpireEliminated(2);
    EXPECT_EQ(r->allocation[0], 90);
    EXPECT_EQ(r->allocation[2], 0);
    EXPECT_EQ(r->allocation[6], 0);
    EXPECT_EQ(r->allocation[1], 10);
    EXPECT_EQ(IntelGetRecord(2)->allocation[0], 0);
}

TEST_F(IntelTest, EliminationKeepsOnlyAllocationsThatGaveTheFallenAShare)
{
    // Empire 0: espionage against 2 is index 2, sabotage index 6.
    const IntelOrder_t share = Allocation({40, 0, 30, 0, 0, 0, 20, 0, 0});
    const IntelOrder_t noShare = Allocation({40, 60, 0, 0, 0, 0, 0, 0, 0});
    IntelOrder_t image, focus;
    IntelOrderInit(&image);
    for (int32_t r = 0; r < 4; r++)
        image.areaFocus[r] = 1;
    IntelOrderSetAreaFocus(&focus, &image);
    // Three pending orders meet the elimination: one with shares against empire 2, one with none,
    // and one that only sets the focus. The first is rewritten in the list, the other two are
    // taken out.
    const IntelOrder_t *payloads[] = {&share, &noShare, &focus};
    for (const IntelOrder_t *payload : payloads) {
        Order_t *order = OrdersNew(ORDER_INTEL, 0);
        std::memcpy(order->data, payload, sizeof(*payload));
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }
    IntelEmpireEliminated(2);
    std::vector<IntelOrder_t> left;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != NULL;
         o = (const Order_t *)GdlListGetNext(o))
        left.push_back(*(const IntelOrder_t *)o->data);
    // This has to stop the test when it fails, since the lines below read the first entry.
    ASSERT_EQ(left.size(), 1u);
    // The two lost shares join security, 40 + 30 + 20 = 90, the same move that is made in the
    // records.
    EXPECT_EQ(left[0].allocation[0], 90);
    EXPECT_EQ(left[0].allocation[2], 0);
    EXPECT_EQ(left[0].allocation[6], 0);
}

TEST_F(IntelTest, InitialisationFromTheTable)
{
    // A copy is needed, not a pointer to the engine's table, because the load further down
    // overwrites that table.
    const IntelTable_t saved = *IntelGetTable();
    const IntelTable_t *table = &saved;
    EXPECT_EQ(IntelGetRecord(0)->allocation[0], 100);
    EXPECT_EQ(IntelGetRecord(0)->areaValue[3][3], 1);
    EXPECT_EQ(IntelGetState()->workingOrder.allocation[0], 100);
    EXPECT_EQ(IntelGetState()->workingOrder.areaFocus[0], 0);
    // Two of the three factors are percentages, hence the division by 10000. It comes after all
    // the multiplications, so the fraction is cut only once.
    EXPECT_EQ(IntelGetRecord(0)->espionageCost[1], table->value[0][0] * table->value[0][3] * table->value[0][9] / 10000);
    uint8_t bytes[INTEL_TABLE_SIZE] = {};
    // Value v of each empire is 100 + v, so an expected number tells which column was read: 123 is
    // column 23 and 112 is column 12. The sabotage cost is 101 x 102 x 111 / 10000 = 114.
    for (int32_t e = 0; e < INTEL_EMPIRES; e++)
        for (int32_t v = 0; v < INTEL_TABLE_VALUES; v++)
            LeWrite32(bytes + 4 * (e * INTEL_TABLE_VALUES + v), (uint32_t)(100 + v));
    // The size must fit exactly; one byte less is refused.
    EXPECT_EQ(IntelLoadTable(bytes, (int32_t)sizeof(bytes) - 1), 0);
    ASSERT_EQ(IntelLoadTable(bytes, (int32_t)sizeof(bytes)), 1);
    GCurrentGame.difficulty = 5;
    // Loading the table alone doesn't touch the records. Their costs are taken from it when they
    // are initialised.
    IntelInit();
    EXPECT_EQ(IntelGetRecord(4)->sabotageCost[0], 101 * 102 * 111 / 10000);
    EXPECT_EQ(IntelGetRecord(4)->relationCost[3], 123);
    EXPECT_EQ(IntelGetRecord(4)->moraleDefence[0], 112);
    // The table outlives this test, so the saved one is encoded again and loaded back for the
    // tests that follow.
    uint8_t savedBytes[INTEL_TABLE_SIZE];
    FieldTableEncode(&GIntelTableTable, &saved, savedBytes);
    IntelLoadTable(savedBytes, INTEL_TABLE_SIZE);
}

TEST_F(IntelTest, DamagedBlocksAreRefused)
{
    struct Case {
        const char *name;
        void (*damage)(IntelState_t *s);
    };
    // Each case damages one field just past its limit: history index 0 to 19, ring positions 0 to
    // 39, count 0 to 40, area values 1 to 30, allocations 0 to 100. The indices matter most, as
    // they are later used to address the arrays.
    const Case cases[] = {
        {"history index 20", [](IntelState_t *s) { s->records[1].historyIndex = 20; }},
        {"history index -1", [](IntelState_t *s) { s->records[0].historyIndex = -1; }},
        {"ring first 40", [](IntelState_t *s) { s->records[2].reportFirst = 40; }},
        {"ring next -1", [](IntelState_t *s) { s->records[2].reportNext = -1; }},
        {"count 41", [](IntelState_t *s) { s->records[3].reportCount = 41; }},
        {"area value 0", [](IntelState_t *s) { s->records[4].areaValue[1][2] = 0; }},
        {"area value 31", [](IntelState_t *s) { s->records[4].areaValue[3][0] = 31; }},
        {"allocation 101", [](IntelState_t *s) { s->records[0].allocation[8] = 101; }},
        {"allocation -1", [](IntelState_t *s) { s->records[0].allocation[3] = -1; }},
    };
    // The undamaged block must pass first, or the refusals below would prove nothing. A null
    // result means the block is accepted; otherwise a non-null pointer comes back.
    const std::vector<uint8_t> good = StateBytes();
    EXPECT_EQ(IntelCheckBlock(good.data(), (int32_t)good.size()), nullptr);
    EXPECT_NE(IntelCheckBlock(good.data(), (int32_t)good.size() - 4), nullptr);
    for (const Case &c : cases) {
        std::vector<IntelState_t> state(1);
        // Every case starts again from the good bytes, so damage doesn't add up from one case to
        // the next.
        FieldTableDecode(&GIntelStateTable, good.data(), state.data());
        c.damage(state.data());
        std::vector<uint8_t> damaged(INTEL_STATE_SIZE);
        FieldTableEncode(&GIntelStateTable, state.data(), damaged.data());
        EXPECT_NE(IntelCheckBlock(damaged.data(), (int32_t)damaged.size()), nullptr) << c.name;
        // Through the archive: the load refuses it and the running state stays.
        ASSERT_EQ(ArcOpen("inteldamaged.sav", "wb"), 1);
        // The bytes go in directly under the block's name and not through IntelSave, which would
        // write the running state instead of the damaged one.
        ASSERT_GE(ArcWriteBlock(damaged.data(), INTEL_BLOCK, (int32_t)damaged.size()), 0);
        ArcClose("inteldamaged.sav");
        ASSERT_EQ(ArcOpen("inteldamaged.sav", "rb"), 1);
        EXPECT_EQ(IntelLoad(), 0) << c.name;
        ArcClose("inteldamaged.sav");
        // The check has to be complete before anything is copied into the running state. A load
        // that stopped halfway would show here as a difference.
        EXPECT_EQ(StateBytes(), good) << c.name;
    }
}

TEST_F(IntelTest, TheBlockGoesThroughTheArchive)
{
    // The record gets shares, a focus, some turns of history and a report, so that many kinds of
    // field differ from their starting values when the block is written.
    GEmpires[1].tally[1].intel = 80;
    IntelGetRecord(1)->allocation[0] = 60;
    IntelGetRecord(1)->allocation[3] = 40;
    IntelGetRecord(1)->areaFocus[2] = 3;
    for (int32_t t = 0; t < 5; t++)
        IntelAccruePoints(1);
    IntelReportAdvance(1);
    const std::vector<uint8_t> saved = StateBytes();
    ASSERT_EQ(ArcOpen("intel.sav", "wb"), 1);
    ASSERT_EQ(IntelSave(), 1);
    ArcClose("intel.sav");
    IntelInit();
    // Makes sure the reset really changed the state. Without it the last comparison could hold
    // even if the load did nothing.
    ASSERT_NE(StateBytes(), saved);
    ASSERT_EQ(ArcOpen("intel.sav", "rb"), 1);
    ASSERT_EQ(ArcGetBlockSize(INTEL_BLOCK), INTEL_STATE_SIZE);
    ASSERT_EQ(IntelLoad(), 1);
    ArcClose("intel.sav");
    EXPECT_EQ(StateBytes(), saved);
}

TEST_F(IntelTest, PopulationLosses)
{
    struct Case {
        int32_t population, grade, home, loss;
    };
    // Large populations lose a percentage, 150 of 1000 at grade 0, while small ones lose nearly
    // everything but not the last: 30 lose 29 and 8 lose 7. A home world fares better, 15 of 30
    // instead of 29. Very small populations, such as 2 at grade 2, lose nothing.
    const Case cases[] = {
        {30, 0, 0, 29}, {25, 2, 0, 18}, {30, 2, 0, 22}, {1000, 0, 0, 150}, {400, 1, 0, 48}, {100, 4, 0, 10},
        {40, 3, 0, 20}, {8, 4, 0, 7}, {30, 0, 1, 15}, {2, 2, 0, 0}, {3, 3, 1, 0}, {0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.population << " grade " << c.grade << " home " << c.home);
        EXPECT_EQ(IntelPopulationLoss(c.population, c.grade, c.home), c.loss);
    }
}

TEST_F(IntelTest, CreditsAndStructureLosses)
{
    struct Credits {
        int32_t treasury, human, difficulty, grade, amount;
    };
    // The amount depends on the human flag, the difficulty and the grade: at difficulty 5 and
    // grade 0 it is 100 of 1000 without the flag and 400 with it. An empty treasury or one in debt
    // gives 0, not a negative amount.
    const Credits credits[] = {{1000, 0, 5, 0, 100}, {1000, 1, 5, 0, 400}, {1000, 0, 2, 4, 50},
                               {1000, 0, 3, 1, 150}, {0, 1, 1, 0, 0},      {-50, 1, 1, 0, 0}};
    for (const Credits &c : credits)
        EXPECT_EQ(IntelCreditsAmount(c.treasury, c.human, c.difficulty, c.grade), c.amount)
            << c.treasury << " " << c.difficulty << " " << c.grade;
    struct Structures {
        int32_t count, grade, removed;
    };
    // The number removed grows with the count and with the strength of the grade, but stays within
    // what is there: at grade 0, 30 structures lose 7 and 3 lose all 3.
    const Structures structures[] = {{3, 4, 1}, {30, 0, 7}, {3, 0, 3}, {40, 4, 2}, {10, 3, 2}, {0, 0, 0}};
    for (const Structures &c : structures)
        EXPECT_EQ(IntelStructuresRemoved(c.count, c.grade), c.removed) << c.count << " " << c.grade;
}

// The actions that can take place in a test of the area run.
struct AreaProbe {
    uint32_t works[5];                  // per grade, bits of actions that take place
    std::vector<std::pair<int32_t, int32_t>> tried;   // (grade, bit)
};

// Stands in for the real actions. It records each try and then answers from the bits of that
// grade, so a test decides which actions succeed and can see afterwards what was tried and at
// which grade.
static int32_t _ProbeAction(int32_t area, int32_t side, int32_t action, int32_t grade, void *userData)
{
    (void)area;
    (void)side;
    AreaProbe *probe = (AreaProbe *)userData;
    probe->tried.emplace_back(grade, action);
    return (probe->works[grade] >> action) & 1u;
}

TEST_F(IntelTest, EachAreaActionsByGradeWithTheFallback)
{
    struct Case {
        const char *name;
        int32_t area, side, grade;
        uint32_t works[5];
        int32_t action, gradeUsed;
    };
    // When no action works at the starting grade, the run goes on to the next weaker one. Science
    // sabotage starts at grade 0 and finds its only working action, bit 1, at grade 2. If nothing
    // works down to grade 4, the action is -1 and the grade used is 4.
    const Case cases[] = {
        {"economy espionage takes its only working action", INTEL_AREA_ECONOMY, 0, 0, {4, 0, 0, 0, 0}, 2, 0},
        {"military sabotage at grade 4 falls back", INTEL_AREA_MILITARY, 1, 4, {0, 0, 0, 0, 0}, -1, 4},
        {"general espionage at grade 3 spies on structures", INTEL_AREA_GENERAL, 0, 3, {0, 0, 0, 0xff, 0}, 7, 3},
        {"science sabotage moves to a weaker grade", INTEL_AREA_SCIENCE, 1, 0, {0, 0, 2, 0, 0}, 1, 2},
        {"nothing works anywhere", INTEL_AREA_GENERAL, 1, 0, {0, 0, 0, 0, 0}, -1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AreaProbe probe;
        std::memcpy(probe.works, c.works, sizeof(probe.works));
        // A value that is no grade, so a run that forgets to set the result is noticed.
        int32_t gradeUsed = -9;
        EXPECT_EQ(IntelRunAreaActions(c.area, c.side, c.grade, _ProbeAction, &probe, &gradeUsed), c.action);
        EXPECT_EQ(gradeUsed, c.gradeUsed);
        for (const auto &t : probe.tried) {
            EXPECT_GE(t.first, c.grade);
            EXPECT_NE((IntelActionMask(c.area, c.side, t.first) & IntelActionsNamed(c.area, c.side)) >> t.second & 1u, 0u)
                << "only allowed actions that exist";
        }
        // Counts the allowed actions from the starting grade to the one used; m &= m - 1 clears
        // the lowest set bit on each pass. The number must equal the tries only when nothing
        // worked, because a success ends the run early.
        int32_t tries = 0;
        for (int32_t g = c.grade; g <= c.gradeUsed; g++)
            for (uint32_t m = IntelActionMask(c.area, c.side, g) & IntelActionsNamed(c.area, c.side); m != 0;
                 m &= m - 1)
                tries++;
        if (c.action < 0) {
            EXPECT_EQ((int32_t)probe.tried.size(), tries) << "every allowed action is tried once per grade";
        }
    }
    EXPECT_EQ(IntelActionMask(INTEL_AREA_MILITARY, 1, 4), 4u);
    // 0xc9 allows actions 0, 3, 6 and 7. Grade 5 is a failure and allows none.
    EXPECT_EQ(IntelActionMask(INTEL_AREA_GENERAL, 0, 4), 0xc9u);
    EXPECT_EQ(IntelActionMask(INTEL_AREA_SCIENCE, 0, 5), 0u);
}

TEST_F(IntelTest, StandingByPower)
{
    struct Case {
        int32_t outputE, outputO, securitySlot, securityModifier, standing;
    };
    // The standing is the larger power divided by the smaller, less one, cut to a whole number and
    // negative for the weaker side: 340 / 100 - 1 gives 2 and 250 against 100 gives -1. If one
    // side has no power it is 6 or -6. Security adds its slot times its modifier in percent: 100 +
    // 100 x 200 / 100 = 300 equals the rival's 300, hence 0.
    const Case cases[] = {{100, 0, 0, 0, 6},     {100, 100, 0, 0, 0},  {200, 100, 0, 0, 1},  {340, 100, 0, 0, 2},
                          {100, 300, 0, 0, -2},  {100, 250, 0, 0, -1}, {0, 100, 0, 0, -6},   {95, 100, 10, 50, 0},
                          {100, 300, 100, 200, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputE << " against " << c.outputO);
        GEmpires[1].tally[1].intel = c.outputE;
        GEmpires[3].tally[1].intel = c.outputO;
        // The current history entry of target 0 holds the security slot. Both this and the
        // modifier are written in every case, as the records are not reset inside the loop.
        IntelGetRecord(1)->target[0].history[IntelGetRecord(1)->historyIndex] = c.securitySlot;
        GEmpires[1].bonusWords[1][5] = (int16_t)c.securityModifier;
        EXPECT_EQ(IntelStanding(1, 3), c.standing);
    }
    EXPECT_EQ(IntelStanding(1, 1), 0);
    EXPECT_EQ(IntelStanding(1, 7), 0) << "not an empire";
    RaceSetAdd(&GCurrentGame.deadRaces, 3);
    EXPECT_EQ(IntelStanding(1, 3), 0) << "a dead empire";
    RaceSetRemove(&GCurrentGame.deadRaces, 3);
}

TEST_F(IntelTest, OutmatchedWhenTheAverageStandingIsNegative)
{
    for (int32_t e = 0; e < INTEL_EMPIRES; e++)
        GEmpires[e].tally[1].intel = 300;
    // Empire 0 stands at -2 against each of its four rivals, so its average is negative. Empire 2
    // is ahead of empire 0 and level with the rest. When all are equal the average is 0, which
    // doesn't count as outmatched.
    GEmpires[0].tally[1].intel = 100;
    EXPECT_EQ(IntelIsOutmatched(0), 1);
    EXPECT_EQ(IntelIsOutmatched(2), 0);
    GEmpires[0].tally[1].intel = 300;
    EXPECT_EQ(IntelIsOutmatched(0), 0);
}

TEST_F(IntelTest, IntroAndBlameKeys)
{
    struct Intro {
        uint32_t key;
        int32_t owner, culprit, grade;
        uint32_t side, party, event, detail, outcome;
    };
    const uint32_t kill = INTEL_KEY_KILL, strength = INTEL_KEY_STRENGTH_ECONOMIC, failure = IntelFailureKeyOf(0, 9);
    // A base key plus 1 selects the other side, which appears in the expected key as side 1. The
    // party is 21 plus the owner, so owner 4 gives 25. The outcome is 2 for the success keys and 1
    // for the failure keys.
    const Intro intros[] = {
        {strength, 2, 2, 0, 0, 23, 48, 17, 2},       {strength, 4, 1, 3, 0, 25, 43, 24, 2},
        {strength + 1, 3, 255, 2, 1, 24, 47, 24, 2}, {kill, 0, 0, 4, 0, 21, 49, 29, 2},
        {INTEL_KEY_FALLBACK, 1, 1, 1, 0, 22, 47, 49, 2}, {failure, 1, 1, 9, 0, 22, 35, 24, 1},
        {failure + 1, 0, 1, 6, 1, 21, 36, 24, 1},
    };
    for (const Intro &c : intros) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << std::dec << " owner " << c.owner << " culprit "
                                        << c.culprit << " grade " << c.grade);
        const uint32_t k = IntelIntroKey(c.key, c.owner, c.culprit, c.grade);
        EXPECT_EQ(k, IntelTextKeyMake(c.side, 6, c.party, c.event, c.detail, c.outcome, 1));
    }
    struct Blame {
        uint32_t key;
        int32_t culprit, race, framing, grade;
        uint32_t side, kind, party, event, detail, outcome;
    };
    // 255 stands for no culprit or no framing. On side 0 a framing changes the kind from 1 to 5,
    // while on side 1 it stays 1 even with a framing. In the successes here without a known
    // culprit the detail is 34.
    const Blame blames[] = {
        {kill + 1, 255, 3, 255, 1, 1, 1, 19, 5, 34, 2},    {strength + 1, 0, 2, 255, 0, 1, 1, 8, 1, 20, 2},
        {strength + 1, 4, 2, 4, 3, 1, 1, 8, 6, 22, 2},     {strength, 1, 3, 4, 3, 0, 5, 2, 41, 22, 2},
        {kill, 0, 3, 2, 0, 0, 5, 11, 39, 20, 2},           {kill, 0, 3, 255, 2, 0, 1, 11, 28, 34, 2},
        {failure + 1 + 12, 2, 0, 255, 8, 1, 1, 16, 3, 24, 1},
    };
    for (const Blame &c : blames) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << std::dec << " culprit " << c.culprit << " framing "
                                        << c.framing);
        EXPECT_EQ(IntelBlameKey(c.key, c.culprit, c.race, c.framing, c.grade),
                  IntelTextKeyMake(c.side, c.kind, c.party, c.event, c.detail, c.outcome, 1));
    }
}

TEST_F(IntelTest, StructureSetsRepeatForEveryEmpire)
{
    struct Case {
        int32_t side, area, grade, count;
    };
    const Case cases[] = {{INTEL_SIDE_SABOTAGE, INTEL_AREA_ECONOMY, 4, 45},  {INTEL_SIDE_SABOTAGE, INTEL_AREA_GENERAL, 3, 0},
                          {INTEL_SIDE_ESPIONAGE, INTEL_AREA_GENERAL, 4, 1},  {INTEL_SIDE_SABOTAGE, INTEL_AREA_MILITARY, 4, 0},
                          {INTEL_SIDE_SABOTAGE, INTEL_AREA_SCIENCE, 4, 45},  {INTEL_SIDE_ESPIONAGE, INTEL_AREA_ECONOMY, 0, 2},
                          {INTEL_SIDE_SABOTAGE, INTEL_AREA_MILITARY, 3, 48}, {INTEL_SIDE_ESPIONAGE, INTEL_AREA_SCIENCE, 1, 12}};
    for (const Case &c : cases)
        EXPECT_EQ(IntelStructureSetCount(c.side, c.area, c.grade), c.count)
            << "side " << c.side << " area " << c.area << " grade " << c.grade;
    // Structure numbers of a family repeat every 46 for the next empire, so 98 stands for 98, 144,
    // 190, 236 and 282. The number just before each must be absent, which would reveal a family
    // shifted by one.
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        EXPECT_EQ(IntelStructureSetHas(INTEL_SIDE_SABOTAGE, INTEL_AREA_ECONOMY, 4, 98 + 46 * e), 1);
        EXPECT_EQ(IntelStructureSetHas(INTEL_SIDE_SABOTAGE, INTEL_AREA_ECONOMY, 4, 97 + 46 * e), 0);
        EXPECT_EQ(IntelStructureSetHas(INTEL_SIDE_ESPIONAGE, INTEL_AREA_MILITARY, 4, 115 + 46 * e), 1);
    }
    // Structure 29 stands alone and is the single entry counted for this set above. Adding 46 must
    // not find it again for another empire.
    EXPECT_EQ(IntelStructureSetHas(INTEL_SIDE_ESPIONAGE, INTEL_AREA_GENERAL, 4, 29), 1);
    EXPECT_EQ(IntelStructureSetHas(INTEL_SIDE_ESPIONAGE, INTEL_AREA_GENERAL, 4, 29 + 46), 0) << "no family";
}

TEST_F(IntelTest, ResultTemplatesMatchByTheirSetFields)
{
    IntelResult_t stored, wanted;
    IntelResultInit(&stored);
    stored.slot = 7;
    stored.culprit = 2;
    stored.race = 3;
    stored.category = 1;
    stored.urgency = 4;
    Result_t result = {}, templ = {};
    // Both results only point at the local data, so refilling wanted in the loop changes the
    // template without setting it up again.
    result.data = &stored;
    result.size = sizeof(stored);
    templ.data = &wanted;
    templ.size = sizeof(wanted);
    struct Case {
        int32_t slot, culprit, race, category, urgency, match;
    };
    // -1 and 255 mark fields that are not compared, so the first template matches anything and the
    // second matches because all five fields agree. The other four each differ in one set field.
    // The last one shows that urgency 0 is a real value and not an unset one.
    const Case cases[] = {{-1, 255, 255, -1, -1, 1}, {7, 2, 3, 1, 4, 1}, {6, 255, 255, -1, -1, 0},
                          {-1, 1, 255, -1, -1, 0},   {-1, 255, 255, 2, -1, 0}, {-1, 255, 255, -1, 0, 0}};
    for (const Case &c : cases) {
        IntelResultInit(&wanted);
        wanted.slot = c.slot;
        wanted.culprit = (uint8_t)c.culprit;
        wanted.race = (uint8_t)c.race;
        wanted.category = c.category;
        wanted.urgency = c.urgency;
        EXPECT_EQ(IntelResultMatches(&templ, &result), c.match) << c.slot << " " << c.culprit << " " << c.category;
    }
}

}  // namespace
