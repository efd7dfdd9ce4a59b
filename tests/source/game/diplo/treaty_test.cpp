// Treaties: what each type changes when it comes into force and when it
// ends, the payments (once, for a duration, every turn; a demand's two), the
// expiry turn, and the saved block with its checks.
#include <gtest/gtest.h>

#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osbytes.h"
#include "source/game/economy/econturn.h"
#include "tests/source/game/diplo/diploworld.h"

namespace {

// Brings treaties into force with Make on terms from Terms, then reads their effects from the
// global empire, alien and galaxy state, the result list and the recorded payments. Time passes by
// a call of Turn followed by DiploResolvePhase1, the step in which peace payments fall due and
// treaties expire. That state outlives a loop iteration, so tests with a case table rebuild the
// world between cases. The later tests turn the treaty store into bytes, load it back directly or
// through the archive, and damage the bytes to see that a refused block leaves the store as it
// was.
class TreatyTest : public DiploWorld {};

// The parties stand in both orders in the table: friendship names the empire first, affiliation
// and membership the minor race. The effect must not depend on which of them is party A.
TEST_F(TreatyTest, EachTypeComesIntoForce)
{
    // One row gives the terms and the state expected right after Make. A -1 in an expectation
    // column skips that check, so an empire row does not look at the minor race and the other way
    // round.
    struct Case {
        const char *name;
        int32_t type, a, b, level;
        int32_t relationAB;                    // -1: not an empire pair
        int32_t passageAB, tradeAB, tradeBA;   // -1: not an empire pair
        int32_t minorState;                    // the minor race's state with empire 0; -1: not asked
        int32_t turnEnds;                      // from turn 30
    };
    // Passage is 1 in the demand and gift rows although those leave the relation at none; among
    // the empire rows, the level-0 peace is the one with passage 0. The one-turn types end at 30 +
    // 1 = 31, while 0 stands for no end turn.
    const Case cases[] = {
        {"non-aggression", TREATY_PEACE, 0, 1, 0, EMPIRE_RELATION_PEACE, 0, 0, 0, -1, 0},
        {"friendship peace", TREATY_PEACE, 0, 1, 1, EMPIRE_RELATION_PEACE, 0, 1, 1, -1, 0},
        {"affiliation peace", TREATY_PEACE, 0, 1, 2, EMPIRE_RELATION_PEACE, 1, 1, 1, -1, 0},
        {"alliance", TREATY_ALLIANCE, 0, 1, 0, EMPIRE_RELATION_ALLIANCE, 1, 1, 1, -1, 0},
        {"demand", TREATY_DEMAND, 0, 1, 0, EMPIRE_RELATION_NONE, 1, 0, 0, -1, 31},
        {"gift", TREATY_GIFT, 0, 1, 0, EMPIRE_RELATION_NONE, 1, 0, 0, -1, 31},
        {"friendship", TREATY_MINOR_FRIENDSHIP, 0, kMinor, 0, -1, -1, -1, -1, ALIEN_TREATY_FRIENDSHIP, 0},
        {"affiliation", TREATY_MINOR_AFFILIATION, kMinor, 0, 0, -1, -1, -1, -1, ALIEN_TREATY_AFFILIATION, 0},
        {"membership", TREATY_MEMBERSHIP, kMinor, 0, 0, -1, -1, -1, -1, ALIEN_TREATY_MEMBERSHIP, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already set up a world for the test, so it is torn down before a new one
        // is built. Without this the relations of one row would still stand in the next.
        TearDown();
        SetUp();
        // Set before Make, because the start and end turns of the treaty are derived from the
        // current turn.
        GCurrentGame.turn = 30;
        Treaty_t t = Terms(c.type, c.a, c.b);
        t.peaceLevel = c.level;
        const int32_t id = Make(t);
        const Treaty_t *stored = TreatyGet(id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->turnStarted, 30);
        EXPECT_EQ(stored->turnEnds, c.turnEnds);
        // Relation is one value held by both empires, so both directions are compared with the
        // same column. Trade permission is kept per direction and has a column for either side.
        if (c.relationAB >= 0) {
            EXPECT_EQ(GEmpires[0].relation[1], c.relationAB);
            EXPECT_EQ(GEmpires[1].relation[0], c.relationAB);
            EXPECT_EQ(GEmpires[0].passage[1], c.passageAB);
            EXPECT_EQ(GEmpires[0].tradePermission[1], c.tradeAB);
            EXPECT_EQ(GEmpires[1].tradePermission[0], c.tradeBA);
        }
        if (c.minorState >= 0) {
            EXPECT_EQ(GAliens[kMinor].treatyState[0], c.minorState);
            EXPECT_NE(GalaxyGetSystem(kMinorHome)->exploredBy & 1u, 0u) << "the home system is explored";
        }
    }
}

// Membership changes the minor race and its home system together, and ending the treaty must undo
// both.
TEST_F(TreatyTest, MembershipTakesTheHomeSystem)
{
    // A war with an empire outside the treaty, there to show that joining empire 0 also clears the
    // race's state towards others.
    GAliens[kMinor].treatyState[3] = ALIEN_TREATY_WAR;
    Make(Terms(TREATY_MEMBERSHIP, 0, kMinor));
    EXPECT_EQ(GalaxyGetSystem(kMinorHome)->owner, 0);
    EXPECT_EQ(GalaxyGetSystem(kMinorHome)->status, SOLAR_STATUS_JOINED);
    EXPECT_EQ(GAliens[kMinor].diplomacyStatus, ALIEN_STATUS_MEMBER);
    EXPECT_EQ(GAliens[kMinor].treatyState[3], ALIEN_TREATY_NONE) << "its wars end";
    // Ending it gives the system back.
    TreatyEnd(TreatyFindBetween(0, kMinor));
    // The end is checked on the same three places that membership changed: the race's status, its
    // state with empire 0 and the owner of the home system.
    EXPECT_EQ(GAliens[kMinor].diplomacyStatus, ALIEN_STATUS_INDEPENDENT);
    EXPECT_EQ(GAliens[kMinor].treatyState[0], ALIEN_TREATY_NONE);
    EXPECT_EQ(GalaxyGetSystem(kMinorHome)->owner, SOLAR_OWNER_NONE);
}

// The halving starts above six task forces and rounds down: 7 loses 7 / 2 = 3, 8 loses 4, and 6
// loses none.
TEST_F(TreatyTest, MembershipHalvesALargeFleetAndHandsOverTheRest)
{
    struct Case {
        int32_t fleets, destroyed;
    };
    // Six and seven lie on either side of the limit. Eight shows an even split, four destroyed and
    // four handed over.
    for (const Case c : {Case{7, 3}, Case{6, 0}, Case{8, 4}}) {
        SCOPED_TRACE(c.fleets);
        TearDown();
        SetUp();
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < c.fleets; i++) {
            // All start at row 0, column 1, so a survivor found in the home system's column has
            // been moved there. The ids are kept in the order of adding, since the destroyed ones
            // are expected at the front of that order.
            const int32_t id = NewTaskForce(kMinor, At(0, 1), {kClass, kClass});
            AlienAddTaskForce(kMinor, (int16_t)id);
            ids.push_back(id);
        }
        Make(Terms(TREATY_MEMBERSHIP, kMinor, 0));
        for (int32_t i = 0; i < c.fleets; i++) {
            // A destroyed task force is looked up by its old id and must give null, so this uses
            // the lookup whose result may be null and tests it before any field is read.
            const TaskForce_t *tf = ShipTaskForceFind(ids[(size_t)i], 0);
            if (i < c.destroyed) {
                EXPECT_EQ(tf, nullptr) << "task force " << i << " is destroyed";
                continue;
            }
            ASSERT_NE(tf, nullptr) << "task force " << i << " stays";
            EXPECT_EQ(tf->owner, 0);
            EXPECT_EQ(tf->sectorPos.col, kMinorHome) << "it moves to the home system";
        }
    }
}

// Both parties promise to join, but empire 1 is at war with empire 3 beforehand. One declaration
// is expected, that of empire 0; a second result would mean that an existing war was declared
// again.
TEST_F(TreatyTest, AWarPactDeclaresTheWarsItsPartiesJoin)
{
    GEmpires[1].relation[3] = GEmpires[3].relation[1] = EMPIRE_RELATION_WAR;   // already fighting
    Treaty_t pact = Terms(TREATY_WAR_PACT, 0, 1);
    pact.targetRace = 3;
    pact.joinsWar[0] = pact.joinsWar[1] = 1;
    const int32_t id = Make(pact);
    EXPECT_EQ(GEmpires[0].relation[3], EMPIRE_RELATION_WAR);
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_WAR_DECLARED, 0, 3, 0x1F, DIPLO_RESULT_FLAG_REPORT}}));
    // A war pact is a one-turn treaty: its lasting effect is the relation, not the treaty itself.
    EXPECT_EQ(TreatyGet(id)->turnEnds, GCurrentGame.turn + 1);
}

// Empire 1 bribes the minor race against empire 0. The friendship with the target ends and the one
// with empire 2 stays, which shows that the bribe selects by target and does not clear the race's
// treaties as a whole.
TEST_F(TreatyTest, ABribeEndsTheBribedRacesTreatiesWithTheTarget)
{
    const int32_t friendship = Make(Terms(TREATY_MINOR_FRIENDSHIP, 0, kMinor));
    const int32_t other = Make(Terms(TREATY_MINOR_FRIENDSHIP, 2, kMinor));
    Treaty_t bribe = Terms(TREATY_BRIBE, 1, kMinor);
    bribe.targetRace = 0;
    // The terms carry a real amount, so the empty payment list at the end shows that the type
    // decides, not a missing sum.
    bribe.pays[0] = 1;
    bribe.amount[0] = 500;
    Make(bribe);
    EXPECT_EQ(TreatyGet(friendship), nullptr);
    EXPECT_NE(TreatyGet(other), nullptr);
    EXPECT_EQ(GAliens[kMinor].treatyState[0], ALIEN_TREATY_NONE);
    EXPECT_EQ(GAliens[kMinor].treatyState[2], ALIEN_TREATY_FRIENDSHIP);
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_TREATY_ENDED, 0, kMinor, 0x01, 0}}));
    EXPECT_TRUE(TakePayments().empty()) << "a bribe moves no credits";
}

// Unlike a bribe, an affiliation names no target: the friendship with empire 2 must go although
// that empire has no part in the new treaty.
TEST_F(TreatyTest, AnAffiliationEndsTheMinorRacesOtherTreaties)
{
    const int32_t friendship = Make(Terms(TREATY_MINOR_FRIENDSHIP, 2, kMinor));
    const int32_t affiliation = Make(Terms(TREATY_MINOR_AFFILIATION, 0, kMinor));
    EXPECT_EQ(TreatyGet(friendship), nullptr);
    EXPECT_NE(TreatyGet(affiliation), nullptr);
    EXPECT_EQ(GAliens[kMinor].treatyState[2], ALIEN_TREATY_NONE);
    // The ended treaty can no longer be fetched by its id, so the result's own payload has to
    // carry its type and level.
    const Result_t *ended = LastDiplo();
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(DiploResultData(ended)->treatyType, TREATY_MINOR_FRIENDSHIP);
    EXPECT_EQ(DiploResultData(ended)->peaceLevel, 0) << "its text uses the level-0 word";
}

// The one-way permission goes with empire number 2 and not with the place in the treaty. Both
// party orders therefore expect the same: 2 permits 0, and 0 does not permit 2.
TEST_F(TreatyTest, NonAggressionWithEmpireTwoPermitsOneWay)
{
    for (int32_t order = 0; order < 2; order++) {
        SCOPED_TRACE(order);
        TearDown();
        SetUp();
        Treaty_t t = order == 0 ? Terms(TREATY_PEACE, 2, 0) : Terms(TREATY_PEACE, 0, 2);
        const int32_t id = Make(t);
        EXPECT_EQ(GEmpires[2].tradePermission[0], 1);
        EXPECT_EQ(GEmpires[0].tradePermission[2], 0);
        // Ending the treaty resets the relation and gives passage back, but the trade permission
        // stays as the peace left it.
        TreatyEnd(id);
        EXPECT_EQ(GEmpires[2].tradePermission[0], 1);
        EXPECT_EQ(GEmpires[0].tradePermission[2], 0);
        EXPECT_EQ(GEmpires[0].relation[2], EMPIRE_RELATION_NONE);
        EXPECT_EQ(GEmpires[0].passage[2], 1);
    }
}

// A cession hands over a sector's claim where the receiver also has territory. A sector held by
// the giver alone keeps its claim.
TEST_F(TreatyTest, CessionPassesSharedClaims)
{
    Sector_t *shared = &GGalaxy.sectors[1];
    Sector_t *own = &GGalaxy.sectors[2];
    // The mask has one bit per empire: 0x03 is empires 0 and 1, 0x01 is empire 0 alone. Both
    // claims start with empire 0, so the mask is what tells the two sectors apart.
    shared->territoryMask = 0x03;
    shared->claim[0] = 0;
    own->territoryMask = 0x01;
    own->claim[0] = 0;
    Treaty_t t = Terms(TREATY_GIFT, 0, 1);
    // Index 0 of the per-party arrays is party A, here empire 0, which gives up the claims.
    t.cedes[0] = 1;
    Make(t);
    EXPECT_EQ(shared->claim[0], 1);
    EXPECT_EQ(own->claim[0], 0);
}

// Runs the turn handlers of phase 1 for turns first..last; the payments of
// each turn.
std::vector<int32_t> PaidTurns(int32_t first, int32_t last)
{
    // Holds turn numbers, not sums: a turn with several payments is entered once, a turn without
    // any is left out.
    std::vector<int32_t> turns;
    for (int32_t turn = first; turn <= last; turn++) {
        DiploWorld::Turn(turn);
        DiploResolvePhase1();
        if (!DiploWorld::TakePayments().empty())
            turns.push_back(turn);
    }
    return turns;
}

// A peace pays in phase 1 and not on enactment, and the first payment falls in the turn in which
// it was made.
TEST_F(TreatyTest, PeacePaymentsOnceForADurationOrEveryTurn)
{
    struct Case {
        const char *name;
        int32_t mode, duration;
        int32_t paidTurns;   // turns 10..39 paid, from 10 on
    };
    // Mode 0 pays once, whatever the duration. With mode 1 and duration 20 from turn 10 the treaty
    // ends in turn 30, so the last payment is in turn 29: 20 turns. Duration 255 reaches past turn
    // 39, which leaves all 30 turns from 10 to 39 paid.
    const Case cases[] = {{"once", 0, 255, 1}, {"for 20 turns", 1, 20, 20}, {"every turn", 1, 255, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GCurrentGame.turn = 10;
        Treaty_t t = Terms(TREATY_PEACE, 0, 1);
        t.duration = c.duration;
        t.pays[0] = 1;
        t.amount[0] = 25;
        t.paymentMode[0] = c.mode;
        Make(t);
        EXPECT_TRUE(TakePayments().empty()) << "the enactment of a peace pays nothing itself";
        std::vector<int32_t> expected;
        for (int32_t turn = 10; turn < 10 + c.paidTurns; turn++)
            expected.push_back(turn);
        GCurrentGame.turn = 10;
        // Turn 10 is run by hand to compare payer, receiver and amount. The helper goes on from
        // turn 11 and reports turn numbers alone, so 10 is put in front of its list afterwards.
        DiploResolvePhase1();
        std::vector<Payment> first = TakePayments();
        ASSERT_EQ(first, (std::vector<Payment>{{0, 1, 25}}));
        std::vector<int32_t> later = PaidTurns(11, 39);
        later.insert(later.begin(), 10);
        EXPECT_EQ(later, expected);
    }
}

// One-turn treaties pay within Make, so no phase is run here before the payments are taken.
TEST_F(TreatyTest, OneTurnTreatiesPayAtOnceAndBribesNever)
{
    struct Case {
        const char *name;
        int32_t type;
        int32_t paysB;
        std::vector<Payment> paid;
    };
    // Party B's amount is 40 in every row, but it is paid in the demand row alone, where the pays
    // flag of B is set. The flag decides, not the amount.
    const Case cases[] = {
        {"demand", TREATY_DEMAND, 1, {{0, 1, 30}, {1, 0, 40}}},
        {"gift", TREATY_GIFT, 0, {{0, 1, 30}}},
        {"war pact", TREATY_WAR_PACT, 0, {{0, 1, 30}}},
        {"bribe", TREATY_BRIBE, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Treaty_t t = Terms(c.type, 0, 1);
        t.pays[0] = 1;
        t.amount[0] = 30;
        t.pays[1] = c.paysB;
        t.amount[1] = 40;
        // Set for all rows because the war pact and the bribe are directed at a third race; the
        // rows share one set of terms.
        t.targetRace = 4;
        Make(t);
        EXPECT_EQ(TakePayments(), c.paid);
    }
}

// The end turn is start plus duration, 40 + 10 = 50. The treaty is still in force through phase 1
// of turn 49 and is gone after phase 1 of turn 50, so the end turn itself is no longer covered.
TEST_F(TreatyTest, DurationTenFromTurnFortyEndsInTurnFifty)
{
    GCurrentGame.turn = 40;
    Treaty_t t = Terms(TREATY_PEACE, 0, 1);
    t.duration = 10;
    const int32_t id = Make(t);
    EXPECT_EQ(TreatyGet(id)->turnEnds, 50);
    Turn(49);
    DiploResolvePhase1();
    EXPECT_NE(TreatyGet(id), nullptr);
    EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_PEACE);
    Turn(50);
    DiploResolvePhase1();
    EXPECT_EQ(TreatyGet(id), nullptr);
    EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_NONE);
    // Expiry of a peace is reported by a result of its own kind, unlike the one-turn treaties,
    // which go without any.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_PEACE_EXPIRED, 0, 1, 0x1F, 0}}));
}

// An end turn of 0 must be read as no end. Compared as a plain number it would lie before every
// later turn and the peace would expire at once.
TEST_F(TreatyTest, UnlimitedPeaceNeverExpires)
{
    const int32_t id = Make(Terms(TREATY_PEACE, 0, 1));
    EXPECT_EQ(TreatyGet(id)->turnEnds, 0);
    Turn(5000);
    EXPECT_EQ(TreatyHasExpired(id), 0);
}

// Made in turn 3, the gift ends in turn 4. Its effect was complete on enactment, so the empty
// result list is part of the rule.
TEST_F(TreatyTest, OneTurnTreatiesEndSilentlyTheNextTurn)
{
    GCurrentGame.turn = 3;
    const int32_t id = Make(Terms(TREATY_GIFT, 0, 1));
    Turn(4);
    DiploResolvePhase1();
    EXPECT_EQ(TreatyGet(id), nullptr);
    EXPECT_TRUE(Results().empty());
}

// Empire 0 pays 12 to empire 1 every turn and receives 99 once from empire 2. The projection must
// show the first on both sides and leave out the second.
TEST_F(TreatyTest, ProjectionCountsPerTurnPeacePayments)
{
    Treaty_t t = Terms(TREATY_PEACE, 0, 1);
    t.pays[0] = 1;
    t.amount[0] = 12;
    t.paymentMode[0] = 1;
    Make(t);
    Treaty_t once = Terms(TREATY_PEACE, 2, 0);
    once.pays[0] = 1;
    once.amount[0] = 99;
    Make(once);
    TakePayments();
    EmpireTally_t *tally0 = &GEmpires[0].tally[SOLAR_MODE_PROJECTION];
    EmpireTally_t *tally1 = &GEmpires[1].tally[SOLAR_MODE_PROJECTION];
    // Cleared so that the values compared below come from the two projection calls and not from an
    // earlier projection.
    tally0->upkeep = tally0->income = tally1->upkeep = tally1->income = 0;
    EconomyProjectTreatyPayments(0);
    // The projection is run once per empire: the payer's upkeep comes from the call for 0 and the
    // receiver's income from the call for 1.
    EconomyProjectTreatyPayments(1);
    EXPECT_EQ(tally0->upkeep, 12);
    EXPECT_EQ(tally0->income, 0) << "a one-time payment is not projected";
    EXPECT_EQ(tally1->income, 12);
}

// ---------------------------------------------------------------------------
// The saved block

// Many treaties with per-turn payments of their own amounts, some removed,
// so that buckets hold several records.
void MakeManyTreaties()
{
    for (int32_t i = 0; i < 300; i++) {
        // The offset between the parties is 1 + i / 5 % 4 and runs from 1 to 4, so the pairs vary.
        // For i = 7 it is 2, which pairs empire 2 with empire 4.
        Treaty_t t = DiploWorld::Terms(TREATY_PEACE, i % 5, (i + 1 + i / 5 % 4) % 5);
        if (t.partyA == t.partyB)
            t.partyB = (int16_t)((t.partyA + 1) % 5);
        t.pays[0] = 1;
        // A different amount for every treaty makes the payment list show the order in which the
        // store is walked, not just its contents.
        t.amount[0] = i + 1;
        t.paymentMode[0] = 1;
        t.peaceLevel = i % 3;
        const int32_t id = TreatyCreate(&t);
        // Removes 43 of the 300, i = 3, 10 and so on to 297. This leaves gaps in the ids and 257
        // treaties, while the id counter stays at 300.
        if (i % 7 == 3) {
            TreatyRemove(id);
            continue;
        }
        // TreatyCreate stores a treaty without bringing it into force, so the start turn is
        // written by hand. For i = 5 the end turn becomes 2 + 2 = 4.
        TreatyGet(id)->turnStarted = 1;
        if (i % 11 == 5)
            TreatyGet(id)->turnEnds = 2 + i % 3;   // peace expiring in turns 2 to 4
    }
}

// Record i of a one-group block.
Treaty_t *rec(std::vector<uint8_t> &b, int32_t i) { return (Treaty_t *)(b.data() + 8 + 116 * i); }

std::vector<uint8_t> Encode()
{
    // The first call has no buffer and returns the size needed; the second fills a buffer of
    // exactly that size and must report the same number.
    std::vector<uint8_t> bytes((size_t)DiploEncodeTreaties(nullptr, 0));
    EXPECT_EQ(DiploEncodeTreaties(bytes.data(), (int32_t)bytes.size()), (int32_t)bytes.size());
    return bytes;
}

// The payments and results of the turns, in the order they came.
struct TurnsSeen {
    std::vector<Payment> payments;
    std::vector<Seen> results;
    // The peace levels are kept apart because Seen is compared without them. They come from the
    // payload of the results and show whether that part survives a load.
    std::vector<int32_t> peaceLevels;
    bool operator==(const TurnsSeen &o) const
    {
        return payments == o.payments && results == o.results && peaceLevels == o.peaceLevels;
    }
};

// Collects everything in order across the turns, so that two runs are equal only if the handlers
// met the treaties in the same sequence.
TurnsSeen PaymentsOfTurns(int32_t first, int32_t last)
{
    TurnsSeen run;
    for (int32_t turn = first; turn <= last; turn++) {
        DiploWorld::Turn(turn);
        DiploResolvePhase1();
        for (const Payment &p : DiploWorld::TakePayments())
            run.payments.push_back(p);
        for (const Seen &s : DiploWorld::Results())
            run.results.push_back(s);
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_DIPLOMACY)
                run.peaceLevels.push_back(DiploResultData(r)->peaceLevel);
    }
    return run;
}

TEST_F(TreatyTest, SaveLoadSaveGivesTheSameBytesAndTheSamePayments)
{
    MakeManyTreaties();
    // Encoded before any turn runs, because the turns end some of the treaties. With 257 records
    // the block is 8 + 257 x 116 = 29820 bytes.
    const std::vector<uint8_t> saved = Encode();
    EXPECT_EQ(LeRead32(saved.data()), (uint32_t)TreatyGetCount());
    // The header is the record count followed by the next id. The counter is stored on its own, as
    // the highest remaining id need not be the last one given out.
    EXPECT_EQ(LeReadI32(saved.data() + 4), 300);
    const TurnsSeen uninterrupted = PaymentsOfTurns(2, 4);
    ASSERT_FALSE(uninterrupted.payments.empty());
    ASSERT_FALSE(uninterrupted.results.empty());

    // The store has been changed by turns 2 to 4. It is emptied here so that what follows comes
    // from the saved bytes alone.
    DiploShutdown();
    DiploInit();
    ASSERT_EQ(DiploDecodeTreaties(saved.data(), (int32_t)saved.size()), 1);
    // Compared before the turns are run again; afterwards the expired treaties would be missing
    // from the bytes.
    EXPECT_EQ(Encode(), saved);
    EXPECT_EQ(TreatyGetNextId(), 300);
    const TurnsSeen resumed = PaymentsOfTurns(2, 4);
    EXPECT_EQ(resumed.payments, uninterrupted.payments);
    EXPECT_EQ(resumed.results, uninterrupted.results);
    EXPECT_TRUE(resumed == uninterrupted);
    Treaty_t t = Terms(TREATY_GIFT, 0, 1);
    EXPECT_EQ(TreatyCreate(&t), 300) << "ids go on from the stored counter";
}

// The directly encoded bytes are the reference for the file: the archive block must have their
// size, and the loaded store must encode to them again.
TEST_F(TreatyTest, TheBlockGoesThroughTheArchive)
{
    MakeManyTreaties();
    const std::vector<uint8_t> saved = Encode();
    ASSERT_EQ(ArcOpen("treaty.sav", "wb"), 1);
    ASSERT_EQ(DiploSave(), 1);
    ArcClose("treaty.sav");
    DiploShutdown();
    ASSERT_EQ(ArcOpen("treaty.sav", "rb"), 1);
    ASSERT_EQ(ArcGetBlockSize(TREATY_BLOCK), (int32_t)saved.size());
    ASSERT_EQ(DiploLoad(), 1);
    ArcClose("treaty.sav");
    EXPECT_EQ(Encode(), saved);
}

// A store without treaties still has to remember which ids were used. The treaty made beforehand
// shows that loading replaces the store instead of adding to it.
TEST_F(TreatyTest, AnEmptyBlockKeepsItsNextId)
{
    uint8_t block[8];
    LeWrite32(block, 0);
    LeWrite32(block + 4, 17);
    Make(Terms(TREATY_PEACE, 0, 1));
    ASSERT_EQ(DiploDecodeTreaties(block, 8), 1);
    EXPECT_EQ(TreatyGetCount(), 0);
    EXPECT_EQ(TreatyGetNextId(), 17);
}

// Decoding must check the whole block before it touches the store. Each damage starts from a valid
// block of two records, 8 + 2 x 116 = 240 bytes, with ids 0 and 1 and next id 2.
TEST_F(TreatyTest, DamagedBlocksAreRefusedAndChangeNothing)
{
    Make(Terms(TREATY_ALLIANCE, 0, 1));
    Make(Terms(TREATY_PEACE, 2, 3));
    const std::vector<uint8_t> good = Encode();
    const std::vector<uint8_t> before = good;
    struct Case {
        const char *name;
        void (*damage)(std::vector<uint8_t> &);
    };
    // The huge count guards against a wrapped size: 0x80000001 x 116 cut to 32 bits is 116, which
    // would seem to fit the block. The id cases require 0 <= id < next id, so 2 is refused.
    // Appended bytes are read as another group, so one stray byte fails as a short header.
    const Case cases[] = {
        {"count above the bytes", [](std::vector<uint8_t> &b) { LeWrite32(b.data(), 3); }},
        {"a huge count", [](std::vector<uint8_t> &b) { LeWrite32(b.data(), 0x80000001u); }},
        {"bytes left over", [](std::vector<uint8_t> &b) { b.push_back(0); }},
        {"a cut record", [](std::vector<uint8_t> &b) { b.pop_back(); }},
        {"short header", [](std::vector<uint8_t> &b) { b.resize(5); }},
        {"duplicate id", [](std::vector<uint8_t> &b) { rec(b, 1)->id = rec(b, 0)->id; }},
        {"id at the next id", [](std::vector<uint8_t> &b) { rec(b, 0)->id = 2; }},
        {"negative id", [](std::vector<uint8_t> &b) { rec(b, 0)->id = -1; }},
        {"type 0", [](std::vector<uint8_t> &b) { rec(b, 0)->type = 0; }},
        {"type 10", [](std::vector<uint8_t> &b) { rec(b, 1)->type = 10; }},
        {"party 35", [](std::vector<uint8_t> &b) { rec(b, 0)->partyB = 35; }},
        {"party -1", [](std::vector<uint8_t> &b) { rec(b, 1)->partyA = -1; }},
        {"one party twice", [](std::vector<uint8_t> &b) { rec(b, 0)->partyB = rec(b, 0)->partyA; }},
        {"a second group repeating an id",
         [](std::vector<uint8_t> &b) {
             // Copied first because a vector must not insert a range of itself: growing would
             // invalidate the iterators being read.
             std::vector<uint8_t> copy = b;
             b.insert(b.end(), copy.begin(), copy.end());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        EXPECT_EQ(DiploDecodeTreaties(bad.data(), (int32_t)bad.size()), 0);
        EXPECT_EQ(Encode(), before) << "the store is unchanged";
    }
    // Two good groups: the second's next id counts.
    std::vector<uint8_t> two = good;
    // One group with one record. Its id 8 lies below its own next id 9 but above the first group's
    // next id 2, so ids are judged group by group and the highest counter is kept.
    std::vector<uint8_t> second(8 + 116);
    LeWrite32(second.data(), 1);
    LeWrite32(second.data() + 4, 9);
    Treaty_t t = Terms(TREATY_GIFT, 4, 0);
    t.id = 8;
    std::memcpy(second.data() + 8, &t, sizeof(t));
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_EQ(DiploDecodeTreaties(two.data(), (int32_t)two.size()), 1);
    EXPECT_EQ(TreatyGetCount(), 3);
    EXPECT_EQ(TreatyGetNextId(), 9);
    EXPECT_NE(TreatyGet(8), nullptr);
}

}  // namespace
