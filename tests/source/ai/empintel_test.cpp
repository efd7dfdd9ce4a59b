// The empire intelligence: the five races' allocation rules on built worlds
// (rivals met or not, dead, at war, at peace, allied, liked or not), the
// security test, the orders of the turn step and the area focus.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "source/ai/aiempintel.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "tests/source/ai/evalworld.h"

namespace {

typedef std::array<int32_t, INTEL_TARGETS> Shares_t;

// One other empire as the case sees it.
struct Other {
    int32_t empire;
    int32_t relation;     // EMPIRE_RELATION_...
    int32_t attitude;     // the agent's attitude towards it
    bool met = true;
    bool dead = false;
};

class AIEmpIntel : public EvalWorld {
protected:
    void SetUp() override
    {
        EvalWorld::SetUp();
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GEmpires[e].tally[1].intel = 10;
        GCurrentGame.turn = 20;
    }

    // The world of a case: every empire's agent; the race's relations,
    // attitudes and meetings as given, everyone else unmet, in state none and
    // liked (attitude 500).
    static AIAgent_t *Build(int32_t race, const std::vector<Other> &others)
    {
        AIAgent_t *self = AIGetOrCreateRaceAgent(race);
        EXPECT_NE(self, nullptr);
        if (self == nullptr)
            return nullptr;
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            if (e == race)
                continue;
            Relation(race, e, EMPIRE_RELATION_NONE);
            Rel(self, e)->attitude = 500;
        }
        for (const Other &o : others) {
            Relation(race, o.empire, o.relation);
            Rel(self, o.empire)->attitude = (int16_t)o.attitude;
            if (o.met)
                Meet(race, o.empire);
            if (o.dead)
                Kill(o.empire);
        }
        return self;
    }

    static Shares_t SharesOf(const IntelOrder_t &order)
    {
        Shares_t s;
        for (int32_t t = 0; t < INTEL_TARGETS; t++)
            s[(size_t)t] = order.allocation[t];
        return s;
    }

    static std::string Text(const Shares_t &s)
    {
        std::string text;
        for (int32_t v : s)
            text += std::to_string(v) + " ";
        return text;
    }

    // The intelligence orders of the race in the order list.
    static std::vector<IntelOrder_t> Orders(int32_t race)
    {
        std::vector<IntelOrder_t> found;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            if (o->typeId == ORDER_INTEL && o->empire == race && o->data != nullptr &&
                o->size >= sizeof(IntelOrder_t)) {
                IntelOrder_t payload;
                std::memcpy(&payload, o->data, sizeof(payload));
                found.push_back(payload);
            }
        return found;
    }

    static std::vector<IntelOrder_t> OrdersOfKind(int32_t race, int32_t kind)
    {
        std::vector<IntelOrder_t> found;
        for (const IntelOrder_t &o : Orders(race))
            if (o.kind == kind)
                found.push_back(o);
        return found;
    }

    static void AddDiplomacyResult(int32_t race, int32_t detail)
    {
        Result_t *r = ResultsNew(RESULT_DIPLOMACY, nullptr);
        ASSERT_NE(r, nullptr);
        r->race = (uint16_t)race;
        r->visibleMask = (uint8_t)(1u << race);
        ResultsSetDetail(r, (uint32_t)detail << RESULT_DETAIL_SHIFT);
        ResultsAdd(r);
    }
};

using R = Other;
constexpr int32_t kWar = EMPIRE_RELATION_WAR;
constexpr int32_t kNone = EMPIRE_RELATION_NONE;
constexpr int32_t kPeace = EMPIRE_RELATION_PEACE;
constexpr int32_t kAlly = EMPIRE_RELATION_ALLIANCE;

// Target indices: 1-4 espionage and 5-8 sabotage against the other empires
// in id order, the race itself skipped.
TEST_F(AIEmpIntel, EveryRaceSharesItsIntelligenceByItsRule)
{
    struct Case {
        const char *name;
        int32_t race;
        std::vector<Other> others;
        Shares_t want;
    };
    const std::vector<Case> cases = {
        {"race 0 has met nobody", 0, {}, {100, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"race 0 meets only the dead", 0, {R{1, kWar, -100, true, true}}, {100, 0, 0, 0, 0, 0, 0, 0, 0}},
        // W = 4 + 3 = 7, u = 80 / 7: 4u = 45, 3u = 34.
        {"race 0 at war with one and neutral to another", 0, {R{1, kWar, -100}, R{2, kNone, -50}},
         {21, 0, 0, 0, 0, 45, 34, 0, 0}},
        // u = 60 / 7: 4u = 34, 3u = 25.
        {"race 4 at war with one and neutral to another", 4, {R{0, kWar, -100}, R{1, kNone, -50}},
         {41, 0, 0, 0, 0, 34, 25, 0, 0}},
        // W = 2, u = 40.
        {"race 0 with two peace partners", 0, {R{1, kPeace, 100}, R{2, kPeace, 100}},
         {20, 20, 20, 0, 0, 20, 20, 0, 0}},
        // W = 3 x 2 + 1 + 1 = 8, u = 10: worst enemy 40, other enemy 30, ally 5 and 5.
        {"race 0 with two enemies and an ally", 0, {R{1, kAlly, 200}, R{2, kWar, -300}, R{3, kWar, -20}},
         {20, 5, 0, 0, 0, 5, 40, 30, 0}},
        // W = 4, u = 20: the enemy is not the worst (unmet 2 is) and gets 3u.
        {"race 0's worst enemy is unmet", 0, {R{1, kWar, -100}, R{2, kWar, -900, false}},
         {40, 0, 0, 0, 0, 60, 0, 0, 0}},
        {"race 0's worst enemy is dead", 0, {R{1, kWar, -100}, R{2, kWar, -900, true, true}},
         {40, 0, 0, 0, 0, 60, 0, 0, 0}},
        // An attitude of 1000 is never the least liked.
        {"race 0's only enemy is liked at 1000", 0, {R{1, kWar, 1000}}, {40, 0, 0, 0, 0, 60, 0, 0, 0}},
        // W = 7, u = 60 / 7; the tie goes to the first in id order: 3u = 25, 2u = 17.
        {"race 4 neutral to three alike", 4, {R{0, kNone, 0}, R{1, kNone, 0}, R{2, kNone, 0}},
         {41, 0, 0, 0, 0, 25, 17, 17, 0}},
        {"race 1 neutral to two", 1, {R{0, kNone, 100}, R{2, kNone, 100}}, {72, 7, 7, 0, 0, 7, 7, 0, 0}},
        {"race 1 at war, with a lesser enemy and a neutral", 1,
         {R{0, kWar, -200}, R{2, kWar, -10}, R{3, kNone, 0}, R{4, kPeace, 0}},
         {58, 0, 0, 4, 0, 30, 4, 4, 0}},
        {"race 1 with allies and partners only", 1, {R{0, kAlly, 0}, R{2, kPeace, 0}},
         {100, 0, 0, 0, 0, 0, 0, 0, 0}},
        // W = 2 x 1 + 1 = 3: 70 / 3 x 2 = 46, 70 / 3 = 23.
        {"race 2 at war with one and neutral to another", 2, {R{0, kWar, -100}, R{1, kNone, 0}},
         {31, 0, 0, 0, 0, 46, 23, 0, 0}},
        // W = none 1 + peace 1 = 2, 70 / 2 = 35: the partner 17 and 17, the
        // neutral sabotage 35, the ally nothing.
        {"race 2 neutral to one, at peace with one, allied to one", 2,
         {R{0, kNone, 0}, R{1, kPeace, 0}, R{3, kAlly, 0}}, {31, 0, 17, 0, 0, 35, 17, 0, 0}},
        // W = 2 x 2 + 1 = 5, 70 / 5 = 14: partners 7 and 7, the ally espionage 14.
        {"race 2 with two partners and an ally", 2, {R{0, kPeace, 0}, R{1, kPeace, 0}, R{3, kAlly, 0}},
         {58, 7, 7, 14, 0, 7, 7, 0, 0}},
        {"race 2 with allies only spies on them", 2, {R{0, kAlly, 0}, R{4, kAlly, 0}},
         {70, 15, 0, 0, 15, 0, 0, 0, 0}},
        {"race 3 at war with one", 3, {R{0, kWar, -100}}, {70, 0, 0, 0, 0, 30, 0, 0, 0}},
        // The others share 20 / (3 - 1) each.
        {"race 3 at war with three", 3, {R{0, kWar, -300}, R{1, kWar, -10}, R{2, kWar, -20}},
         {50, 0, 0, 0, 0, 30, 10, 10, 0}},
        {"race 3 neutral to two", 3, {R{0, kNone, -100}, R{1, kNone, 0}}, {20, 25, 15, 0, 0, 25, 15, 0, 0}},
        {"race 3 neutral to one", 3, {R{1, kNone, -100}}, {50, 0, 25, 0, 0, 0, 25, 0, 0}},
        // The worst neutral is unmet 4: nobody gets its 25, the two met
        // neutrals 15 / (2 - 1) each.
        {"race 3's worst neutral is unmet", 3, {R{1, kNone, 0}, R{2, kNone, 0}, R{4, kNone, -100, false}},
         {40, 0, 15, 15, 0, 0, 15, 15, 0}},
        // One met neutral that is not the worst: 15 / (1 - 1) is 0.
        {"race 3's only met neutral is not the worst", 3, {R{1, kNone, 0}, R{4, kNone, -100, false}},
         {100, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"race 3 at peace with everyone it met", 3, {R{0, kPeace, -100}, R{1, kAlly, -100}},
         {100, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        AIAgent_t *self = Build(c.race, c.others);
        ASSERT_NE(self, nullptr) << c.name;
        const IntelOrder_t order = AIIntelEvaluateAllocation(self);
        EXPECT_EQ(order.kind, INTEL_ORDER_ALLOCATION) << c.name;
        EXPECT_EQ(Text(SharesOf(order)), Text(c.want)) << c.name;
        EXPECT_TRUE(EvalAsserts().empty()) << c.name;
    }
}

TEST_F(AIEmpIntel, TheRecordHoldsTheRivalsAndEveryOutput)
{
    AIAgent_t *self = Build(2, {R{0, kWar, 0}, R{1, kNone, 0, true, true}, R{4, kPeace, 0}, R{3, kAlly, 0, false}});
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        GEmpires[e].tally[1].intel = 10 + e;
    AIIntelEvaluateAllocation(self);
    const AIIntelState_t *state = AIIntelGetState();
    EXPECT_EQ(state->agentId, self->id);
    EXPECT_EQ(state->race, 2);
    EXPECT_EQ(state->rivalCount, 2);
    EXPECT_EQ(state->rivalMask, (1u << 0) | (1u << 4));
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EXPECT_EQ(state->intelOutput[e], 10 + e);
    const AIIntelRelationCounts_t counts = AIIntelCountRelations(state);
    EXPECT_EQ(counts.wars, 1);
    EXPECT_EQ(counts.peaceTreaties, 1);
    EXPECT_EQ(counts.alliances, 0) << "the ally is not met";
    EXPECT_EQ(counts.none, 0) << "the neutral is dead";
}

TEST_F(AIEmpIntel, TheLeastLikedRivalLooksAtEveryEmpireInTheState)
{
    Build(0, {R{1, kWar, -10}, R{2, kWar, -10, false}, R{3, kNone, 999, false}, R{4, kWar, 1000}});
    EXPECT_EQ(AIIntelWorstRival(0, kWar), 1) << "the first of a tie";
    EXPECT_EQ(AIIntelWorstRival(0, kNone), 3) << "met or not";
    EXPECT_EQ(AIIntelWorstRival(0, AI_INTEL_ANY_STATE), 1);
    EXPECT_EQ(AIIntelWorstRival(0, kPeace), AI_INTEL_NO_RIVAL);
    Rel(AIAgentGetByRace(0), 3)->attitude = 1000;
    EXPECT_EQ(AIIntelWorstRival(0, kNone), AI_INTEL_NO_RIVAL) << "1000 is not below the limit";
}

// The security test: an empire out-produced by a rival, whose own output is
// no more than the best intelligence structure's rating for it, keeps it all
// at home. Empire 0 has a structure of that type at level 0 (rating 4 for
// it); the others have none.
TEST_F(AIEmpIntel, AnOutProducedEmpireOfLittleOutputPrefersSecurity)
{
    const StructureDef_t *best = EdificeBestOfType(AI_INTEL_STRUCTURE_TYPE, 0, 0);
    ASSERT_NE(best, nullptr);
    const int32_t rating = best->ownerValue[0];
    ASSERT_GT(rating, 0);
    struct Case {
        const char *name;
        int32_t race;
        int32_t own;
        int32_t rival;        // output of the met rival
        bool rivalMet;
        int32_t want;
    };
    const Case cases[] = {
        {"no output", 0, 0, 0, true, 1},
        {"no output, nobody better", 2, 0, 0, true, 1},
        {"nobody produces more", 0, 3, 3, true, 0},
        {"out-produced, own at the rating", 0, rating, rating + 1, true, 1},
        {"out-produced, own above the rating", 0, rating + 1, rating + 2, true, 0},
        {"out-produced by an unmet empire", 0, 1, 100, false, 0},
        {"out-produced with no such structure", 2, 500, 501, true, 1},
        {"race 2 not out-produced", 2, 500, 500, true, 0},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        const int32_t other = c.race == 0 ? 1 : 0;
        AIAgent_t *self = Build(c.race, {R{other, kNone, 0, c.rivalMet}});
        ASSERT_NE(self, nullptr);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GEmpires[e].tally[1].intel = 0;
        GEmpires[c.race].tally[1].intel = c.own;
        GEmpires[other].tally[1].intel = c.rival;
        AIIntelBeginState(self);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            AIIntelGatherEmpire(e);
        EXPECT_EQ(AIIntelPreferSecurity(), c.want) << c.name;
        const IntelOrder_t order = AIIntelEvaluateAllocation(self);
        if (c.want == 1) {
            EXPECT_EQ(Text(SharesOf(order)), Text(SharesOf(AIIntelDefaultAllocation()))) << c.name;
        } else if (c.rivalMet) {
            EXPECT_NE(order.allocation[0], 100) << c.name << ": the rule gives the neutral a share";
        }
    }
}

TEST_F(AIEmpIntel, TheDefaultAllocationKeepsEverythingAtHome)
{
    const IntelOrder_t order = AIIntelDefaultAllocation();
    EXPECT_EQ(order.kind, INTEL_ORDER_ALLOCATION);
    EXPECT_EQ(Text(SharesOf(order)), Text(Shares_t{100, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The turn step: an allocation order on every 20th turn or when asked by a
// diplomacy result of detail 63, and only when it differs from the one in
// force.
TEST_F(AIEmpIntel, TheStepOrdersANewAllocationOnlyWhenDueAndChanged)
{
    struct Case {
        const char *name;
        int32_t turn;
        int32_t askingDetail;   // -1: no result
        bool inForce;           // the record already holds the allocation
        bool ordered;
    };
    const Case cases[] = {
        {"turn 0", 0, -1, false, true},
        {"turn 20", 20, -1, false, true},
        {"turn 21", 21, -1, false, false},
        {"turn 21, asked", 21, AI_INTEL_RESULT_DETAIL, false, true},
        {"turn 21, another diplomacy result", 21, 62, false, false},
        {"turn 40, already in force", 40, -1, true, false},
        {"turn 41, asked, already in force", 41, AI_INTEL_RESULT_DETAIL, true, false},
    };
    const Shares_t want = {21, 0, 0, 0, 0, 45, 34, 0, 0};
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        AIAgent_t *self = Build(0, {R{1, kWar, -100}, R{2, kNone, -50}});
        ASSERT_NE(self, nullptr);
        GCurrentGame.turn = c.turn;
        if (c.askingDetail >= 0)
            AddDiplomacyResult(0, c.askingDetail);
        IntelRecord_t *record = IntelGetRecord(0);
        ASSERT_NE(record, nullptr);
        for (int32_t t = 0; t < INTEL_TARGETS; t++)
            record->allocation[t] = c.inForce ? want[(size_t)t] : (t == 0 ? 100 : 0);
        AIEmpireIntelTurn(self);
        const std::vector<IntelOrder_t> orders = OrdersOfKind(0, INTEL_ORDER_ALLOCATION);
        ASSERT_EQ(orders.size(), c.ordered ? 1u : 0u) << c.name;
        if (c.ordered) {
            EXPECT_EQ(Text(SharesOf(orders[0])), Text(want)) << c.name;
        }
        EXPECT_TRUE(OrdersOfKind(1, INTEL_ORDER_ALLOCATION).empty()) << c.name << ": only the agent's race";
    }
}

TEST_F(AIEmpIntel, AnUnchangedDefaultIsNotOrderedAgain)
{
    AIAgent_t *self = Build(0, {});
    IntelRecord_t *record = IntelGetRecord(0);
    std::memset(record->allocation, 0, sizeof(record->allocation));
    record->allocation[0] = 100;
    GCurrentGame.turn = 20;
    AIEmpireIntelTurn(self);
    EXPECT_TRUE(Orders(0).empty());
    record->allocation[0] = 99;
    record->allocation[5] = 1;
    AIEmpireIntelTurn(self);
    const std::vector<IntelOrder_t> orders = OrdersOfKind(0, INTEL_ORDER_ALLOCATION);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Text(SharesOf(orders[0])), Text(Shares_t{100, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The area focus: every 60 turns, the same area against every rival; at
// turn 0 by race, later one step on from the area in force against the
// first rival.
TEST_F(AIEmpIntel, TheAreaFocusTurnsEverySixtyTurns)
{
    struct Case {
        int32_t race;
        int32_t turn;
        int32_t inForce;   // the record's area against the first rival
        int32_t want;      // -1: no focus order
    };
    const Case cases[] = {
        {0, 0, 3, INTEL_AREA_GENERAL},
        {1, 0, 0, INTEL_AREA_SCIENCE},
        {2, 0, 0, INTEL_AREA_ECONOMY},
        {3, 0, 0, INTEL_AREA_MILITARY},
        {4, 0, 2, INTEL_AREA_GENERAL},
        {0, 60, 0, 1},
        {1, 120, 2, 3},
        {3, 180, 3, 0},
        {4, 240, 1, 2},
        {2, 59, 1, -1},
        {2, 20, 1, -1},
        {2, 90, 1, -1},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        AIAgent_t *self = Build(c.race, {});
        ASSERT_NE(self, nullptr);
        GCurrentGame.turn = c.turn;
        IntelRecord_t *record = IntelGetRecord(c.race);
        record->areaFocus[0] = c.inForce;
        record->areaFocus[1] = (c.inForce + 2) % INTEL_AREAS;
        AIEmpireIntelTurn(self);
        const std::vector<IntelOrder_t> orders = OrdersOfKind(c.race, INTEL_ORDER_FOCUS);
        const std::string name = "race " + std::to_string(c.race) + " turn " + std::to_string(c.turn);
        if (c.want < 0) {
            EXPECT_TRUE(orders.empty()) << name;
            continue;
        }
        ASSERT_EQ(orders.size(), 1u) << name;
        for (int32_t r = 0; r < INTEL_RIVALS; r++)
            EXPECT_EQ(orders[0].areaFocus[r], c.want) << name << " rival " << r;
        for (int32_t t = 0; t < INTEL_TARGETS; t++)
            EXPECT_EQ(orders[0].allocation[t], 0) << name;
    }
}

TEST_F(AIEmpIntel, TheFocusOrderComesEvenWhenTheAllocationStands)
{
    AIAgent_t *self = Build(0, {});
    IntelRecord_t *record = IntelGetRecord(0);
    std::memset(record->allocation, 0, sizeof(record->allocation));
    record->allocation[0] = 100;
    record->areaFocus[0] = 1;
    GCurrentGame.turn = 60;
    AIEmpireIntelTurn(self);
    EXPECT_TRUE(OrdersOfKind(0, INTEL_ORDER_ALLOCATION).empty());
    const std::vector<IntelOrder_t> focus = OrdersOfKind(0, INTEL_ORDER_FOCUS);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].areaFocus[0], 2);
}

}  // namespace
