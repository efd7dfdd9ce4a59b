// The diplomacy orders and the two turn steps: proposals delivered and
// answered a turn later, crossed acceptances, replaced standing treaties,
// the order of acceptances, wars, cancellations, statements, trade routes by
// treaty state, and forged orders dropped without effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source/game/trade.h"
#include "tests/source/game/diplo/diploworld.h"

namespace {

// Drives the diplomacy orders through DiploResolvePhase1 and DiploResolvePhase2 and compares the
// posted results, the stored treaties, the relations and the orders left in the list. Phase 2
// delivers a proposal and phase 1 of the next turn settles its answer, so a test of an answer
// submits Propose, runs phase 2, calls Turn, and only then submits Accept or Reject. Turn clears
// the results as well as setting the number, so later checks see that turn's results alone. The
// world is global state built by SetUp, and the table tests that need a new one for each case call
// TearDown and SetUp themselves.
class DiploTest : public DiploWorld {};

// The defaults of a fresh payload double as the wildcards of DiploOrderMatches, so a changed
// default would also change what a template matches.
TEST_F(DiploTest, FreshPayloadsAndTheTemplateTest)
{
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, 0);
    const DiploOrder_t *d = DiploOrderGetData(order);
    EXPECT_EQ(d->subType, -1);
    EXPECT_EQ(d->treatyId, -1);
    EXPECT_EQ(d->targetRace, -1);
    EXPECT_EQ(d->treaty.id, -1);
    EXPECT_EQ(d->treaty.status, 1);
    EXPECT_EQ(d->treaty.partyA, -1);
    EXPECT_EQ(d->turnCreated, 0);
    OrdersFree(order);

    DiploOrder_t any, one;
    DiploOrderInit(&any);
    DiploOrderInit(&one);
    one.subType = DIPLO_ACCEPT;
    one.treaty.partyA = 1;
    one.treaty.partyB = 2;
    one.turnCreated = 8;
    // The untouched template matches an order with parties 1 and 2 and turn 8, so -1 in a field,
    // and 0 in turnCreated, mean "do not compare".
    EXPECT_EQ(DiploOrderMatches(&any, &one), 1);
    struct Case {
        const char *name;
        void (*set)(DiploOrder_t *);
        int32_t matches;
    };
    // Each case sets a single field of a blank template, so one differing field is enough to
    // refuse the match. The treaty id case also shows that a wildcard works only in the template:
    // 4 does not match the -1 in the order.
    const Case cases[] = {
        {"sub-type", [](DiploOrder_t *t) { t->subType = DIPLO_ACCEPT; }, 1},
        {"other sub-type", [](DiploOrder_t *t) { t->subType = DIPLO_REJECT; }, 0},
        {"party A", [](DiploOrder_t *t) { t->treaty.partyA = 1; }, 1},
        {"other party A", [](DiploOrder_t *t) { t->treaty.partyA = 2; }, 0},
        {"other party B", [](DiploOrder_t *t) { t->treaty.partyB = 1; }, 0},
        {"other treaty id", [](DiploOrder_t *t) { t->treatyId = 4; }, 0},
        {"turn", [](DiploOrder_t *t) { t->turnCreated = 8; }, 1},
        {"other turn", [](DiploOrder_t *t) { t->turnCreated = 7; }, 0},
    };
    for (const Case &c : cases) {
        DiploOrder_t t;
        DiploOrderInit(&t);
        c.set(&t);
        EXPECT_EQ(DiploOrderMatches(&t, &one), c.matches) << c.name;
    }
}

TEST_F(DiploTest, AProposalIsReceivedInItsTurnAndAcceptedTheNext)
{
    Turn(7);
    const Treaty_t peace = Terms(TREATY_PEACE, 0, 1);
    Propose(peace);
    DiploResolvePhase1();
    EXPECT_TRUE(Results().empty()) << "nothing happens to it before its delivery";
    DiploResolvePhase2();
    // The result is about race 1, the receiver, and its mask 0x03 has bits 0 and 1 set, one for
    // each party.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_PROPOSAL_RECEIVED, 1, -1, 0x03, 0}}));
    EXPECT_EQ(DiploOrderCount(), 1) << "the proposal waits for its answer";
    Turn(8);
    // The answer carries the same treaty terms as the proposal but is created in turn 8, so it has
    // to be paired with the proposal by terms and parties, not by turn.
    Accept(peace);
    DiploResolvePhase1();
    EXPECT_EQ(Details(), (std::vector<uint32_t>{DIPLO_RESULT_TREATY_ACCEPTED}));
    EXPECT_EQ(Results()[0].flags, DIPLO_RESULT_FLAG_REPORT);
    EXPECT_EQ(StoredTypes(), (std::vector<int32_t>{TREATY_PEACE}));
    EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_PEACE);
    // Both the proposal and its acceptance must leave the list, or the next turn would handle them
    // again.
    EXPECT_EQ(DiploOrderCount(), 0);
}

TEST_F(DiploTest, AnUnansweredProposalIsDroppedTheNextTurn)
{
    Turn(7);
    Propose(Terms(TREATY_ALLIANCE, 0, 1));
    DiploResolvePhase1();
    DiploResolvePhase2();
    Turn(8);
    DiploResolvePhase1();
    // The proposer, race 0, is the one told, and the mask 0x01 shows the result to it alone.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_UNANSWERED, 0, -1, 0x01, 0}}));
    EXPECT_TRUE(StoredTypes().empty());
    EXPECT_EQ(DiploOrderCount(), 0);
}

TEST_F(DiploTest, ARejectionAnswersAndHurtsThePeaceSeeker)
{
    Turn(7);
    const Treaty_t peace = Terms(TREATY_PEACE, 0, 1);
    Propose(peace);
    // Phase 1 of turn 7 can be left out here because it does nothing to a proposal that has not
    // been delivered.
    DiploResolvePhase2();
    Turn(8);
    Reject(peace);
    DiploResolvePhase1();
    EXPECT_EQ(Details(), (std::vector<uint32_t>{DIPLO_RESULT_REJECTED}));
    EXPECT_TRUE(StoredTypes().empty());
    EXPECT_EQ(DiploOrderCount(), 0) << "the answered proposal is dropped without an unanswered result";
}

// The two proposals name the same pair with the parties swapped, so each empire has one to accept
// in turn 8. Neither acceptance may win by coming first in the list.
TEST_F(DiploTest, CrossedAcceptancesVoidBoth)
{
    Turn(7);
    const Treaty_t fromA = Terms(TREATY_PEACE, 0, 1);
    const Treaty_t fromB = Terms(TREATY_PEACE, 1, 0);
    Propose(fromA);
    Propose(fromB);
    DiploResolvePhase2();
    Turn(8);
    Accept(fromA);
    Accept(fromB);
    DiploResolvePhase1();
    // Four orders, two proposals and two acceptances, leave just two results.
    EXPECT_EQ(Details(), (std::vector<uint32_t>{DIPLO_RESULT_VOID, DIPLO_RESULT_VOID}));
    EXPECT_TRUE(StoredTypes().empty());
    EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_NONE);
    EXPECT_EQ(DiploOrderCount(), 0);
}

TEST_F(DiploTest, AStandingTreatyIsReplacedWithoutAResult)
{
    Treaty_t old = Terms(TREATY_PEACE, 0, 1);
    const int32_t oldId = Make(old);
    Turn(7);
    // The parties are swapped against the standing peace, 1 and 0 instead of 0 and 1, so the old
    // treaty must be found by its pair in either order.
    Treaty_t alliance = Terms(TREATY_ALLIANCE, 1, 0);
    Propose(alliance);
    DiploResolvePhase2();
    Turn(8);
    Accept(alliance);
    DiploResolvePhase1();
    // The whole list is compared, so a treaty-ended result for the old peace would fail here.
    EXPECT_EQ(Details(), (std::vector<uint32_t>{DIPLO_RESULT_TREATY_ACCEPTED}));
    EXPECT_EQ(TreatyGet(oldId), nullptr);
    EXPECT_EQ(StoredTypes(), (std::vector<int32_t>{TREATY_ALLIANCE}));
    EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_ALLIANCE);
}

TEST_F(DiploTest, ABribeIsResolvedBeforeAMembership)
{
    // Empire 1 pays the minor race to turn from empire 0, while the minor
    // race accepts empire 0's offer of membership in the same turn.
    Turn(7);
    const Treaty_t membership = Terms(TREATY_MEMBERSHIP, 0, kMinor);
    Treaty_t bribe = Terms(TREATY_BRIBE, 1, kMinor);
    // The bribe is aimed at the very empire whose membership offer the minor race accepts, which
    // sets the two treaties against each other.
    bribe.targetRace = 0;
    Propose(membership);
    Propose(bribe);
    DiploResolvePhase2();
    Turn(8);
    // The membership is accepted first on purpose: the bribe still wins, so the order of
    // submission does not decide.
    Accept(membership);
    Accept(bribe);
    DiploResolvePhase1();
    // In id order: empire 0's voided proposal, the bribe, the minor race's
    // voided acceptance.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_VOID, 0, -1, 0x01, 0},
                                            {DIPLO_RESULT_TREATY_ACCEPTED, 1, -1, 0x02, 0},
                                            {DIPLO_RESULT_VOID, kMinor, -1, 0x01, 0}}));
    EXPECT_EQ(StoredTypes(), (std::vector<int32_t>{TREATY_BRIBE}));
    // The voided membership must leave no trace, neither in the status of the minor race nor in
    // the ownership of its home system.
    EXPECT_EQ(GAliens[kMinor].diplomacyStatus, ALIEN_STATUS_INDEPENDENT);
    EXPECT_EQ(GalaxyGetSystem(kMinorHome)->owner, SOLAR_OWNER_NONE);
}

TEST_F(DiploTest, WarEndsTreatiesAndIsDeclaredOnlyOnce)
{
    Make(Terms(TREATY_ALLIANCE, 0, 1));
    Turn(5);
    // A declaration carries no treaty; the enemy is given by the target race alone.
    Order(0, DIPLO_DECLARE_WAR, nullptr, 1);
    DiploResolvePhase1();
    // Results are listed by id, and ids by the race they are about.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_WAR_DECLARED, 0, 1, 0x1F, DIPLO_RESULT_FLAG_REPORT},
                                            {DIPLO_RESULT_TREATY_ENDED, 1, 0, 0x03, 0}}));
    EXPECT_TRUE(StoredTypes().empty());
    EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_WAR);
    EXPECT_EQ(GEmpires[1].relation[0], EMPIRE_RELATION_WAR);
    EXPECT_EQ(GEmpires[0].tradePermission[1], 0);
    Turn(6);
    // Both empires declare again because the relation was set on both sides, and a repeat from
    // either must be dropped. Turn has cleared the results of the first declaration, so an empty
    // list proves that nothing new was posted.
    Order(1, DIPLO_DECLARE_WAR, nullptr, 0);
    Order(0, DIPLO_DECLARE_WAR, nullptr, 1);
    DiploResolvePhase1();
    EXPECT_TRUE(Results().empty()) << "a war already being fought posts nothing";
}

TEST_F(DiploTest, WarOnAMinorRaceSetsItsState)
{
    Make(Terms(TREATY_MINOR_FRIENDSHIP, 0, kMinor));
    Order(0, DIPLO_DECLARE_WAR, nullptr, kMinor);
    DiploResolvePhase1();
    // War with a minor race is kept in its own record, indexed by the empire, and not in the
    // empires' relation table.
    EXPECT_EQ(GAliens[kMinor].treatyState[0], ALIEN_TREATY_WAR);
    // The declaration is shown to bits 0 to 4, while the ended treaty is shown to empire 0 alone:
    // the mask has eight bits, so race 12 has none in it.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_WAR_DECLARED, 0, kMinor, 0x1F, DIPLO_RESULT_FLAG_REPORT},
                                            {DIPLO_RESULT_TREATY_ENDED, kMinor, 0, 0x01, 0}}));
}

TEST_F(DiploTest, ACancellationEndsTheTreatyNamingTheCanceller)
{
    Treaty_t t = Terms(TREATY_PEACE, 0, 1);
    t.peaceLevel = 1;
    const int32_t id = Make(t);
    // The treaty id alone selects the treaty; no terms and no target race are sent.
    Order(1, DIPLO_CANCEL_TREATY, nullptr, -1, id);
    DiploResolvePhase1();
    // The result is about the other party, race 0, and the payload race 1 is the canceller.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_TREATY_ENDED, 0, 1, 0x03, 0}}));
    // The treaty is gone from the store by now, so its type and peace level can be read only from
    // what the result's payload kept.
    const Result_t *r = LastDiplo();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(DiploResultData(r)->treatyType, TREATY_PEACE);
    EXPECT_EQ(DiploResultData(r)->peaceLevel, 1);
    EXPECT_EQ(TreatyGet(id), nullptr);
    EXPECT_EQ(GEmpires[0].tradePermission[1], 0);
}

TEST_F(DiploTest, AStatementIsDeliveredAndCutToItsBuffer)
{
    // The helper copies no more than the buffer holds and adds no zero, so this text fills the
    // order's buffer without a terminator. The routine that delivers it has to end the string
    // itself.
    const std::string longText(DIPLO_STATEMENT_SIZE + 10, 'x');
    Order(3, DIPLO_STATEMENT, nullptr, 4, -1, longText.c_str());
    DiploResolvePhase1();
    // Mask 0x18 is bits 3 and 4, the sender and the receiver.
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_STATEMENT, 4, 3, 0x18, 0}}));
    const Result_t *r = LastDiplo();
    // The text travels in the order copy attached to the result, so both pointers must be there
    // before the cast below.
    ASSERT_TRUE(r != nullptr && r->order != nullptr);
    const DiploOrder_t *copy = (const DiploOrder_t *)r->order->data;
    EXPECT_EQ(std::strlen(copy->statement), (size_t)DIPLO_STATEMENT_SIZE - 1);
}

TEST_F(DiploTest, AGiftIsEnactedUnanswered)
{
    Treaty_t gift = Terms(TREATY_GIFT, 0, 1);
    // Index 0 of pays and amount belongs to party A, so this makes empire 0 the payer of 70, as
    // the transfer 0 to 1 below confirms.
    gift.pays[0] = 1;
    gift.amount[0] = 70;
    Order(0, DIPLO_ENACT, &gift);
    DiploResolvePhase1();
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_ENACTED, 1, -1, 0x03, 0}}));
    // The treaty moves no credits itself; it leaves a transfer order in the order list, which
    // TakePayments removes as it reads.
    EXPECT_EQ(TakePayments(), (std::vector<Payment>{{0, 1, 70}}));
}

TEST_F(DiploTest, StandingProposalsToAMemberAreVoidAtDeliveryAndGiftsAreNot)
{
    GAliens[kMinor].diplomacyStatus = ALIEN_STATUS_MEMBER;
    Turn(4);
    Propose(Terms(TREATY_MINOR_FRIENDSHIP, 1, kMinor));
    Propose(Terms(TREATY_GIFT, 2, kMinor));
    DiploResolvePhase2();
    // Two proposals give three results: the friendship is voided with two of them and the gift is
    // delivered with one. The gift is then the single order still waiting.
    EXPECT_EQ(Details(), (std::vector<uint32_t>{DIPLO_RESULT_VOID, DIPLO_RESULT_VOID,
                                                DIPLO_RESULT_PROPOSAL_RECEIVED}));
    EXPECT_EQ(DiploOrderCount(), 1);
}

TEST_F(DiploTest, SubjugatedMinorRacesLoseTheirTreaties)
{
    Make(Terms(TREATY_MINOR_AFFILIATION, 2, kMinor));
    // The status is written straight into the record while the treaty stays in the store, so phase
    // 2 itself has to notice the mismatch and end the treaty.
    GAliens[kMinor].diplomacyStatus = ALIEN_STATUS_SUBJUGATED;
    DiploResolvePhase2();
    EXPECT_EQ(Results(), (std::vector<Seen>{{DIPLO_RESULT_TREATY_ENDED, 2, kMinor, 0x1F, 0}}));
    EXPECT_TRUE(StoredTypes().empty());
    EXPECT_EQ(GAliens[kMinor].treatyState[2], ALIEN_TREATY_NONE);
}

TEST_F(DiploTest, TradeRoutesFollowTreatyStates)
{
    struct Case {
        int32_t empire, state;
        bool kept;
    };
    // Empires 0 and 2 differ in one state: without a treaty empire 0 loses its route to the minor
    // race and empire 2 keeps it. War ends the route for both.
    const Case cases[] = {
        {0, ALIEN_TREATY_NONE, false},       {0, ALIEN_TREATY_FRIENDSHIP, true}, {0, ALIEN_TREATY_AFFILIATION, true},
        {0, ALIEN_TREATY_MEMBERSHIP, false}, {0, ALIEN_TREATY_WAR, false},       {2, ALIEN_TREATY_NONE, true},
        {2, ALIEN_TREATY_WAR, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "empire " << c.empire << " state " << c.state);
        // TearDown comes first because the framework has already built a world, and the SetUp
        // after it leaves one for the framework to take down at the end.
        TearDown();
        SetUp();
        Give(c.empire, 0, 200);
        // The route is assigned under friendship and the state under test is set only afterwards,
        // so a case measures what phase 1 does to an existing route and not whether the route
        // could be made.
        GAliens[kMinor].treatyState[c.empire] = ALIEN_TREATY_FRIENDSHIP;
        const int32_t key = EmpireCreateTradeRoute(c.empire, 0, -1);
        ASSERT_EQ(EmpireAssignTradeRoute(c.empire, key, kMinorHome), 1);
        GAliens[kMinor].treatyState[c.empire] = c.state;
        DiploResolvePhase1();
        // A refused route is not deleted: it stays under its key with destination -1.
        EXPECT_EQ(EmpireGetTradeRoute(c.empire, key)->destination, c.kept ? kMinorHome : -1);
    }
    // Between empires: the permission word decides.
    TearDown();
    SetUp();
    Give(0, 0, 200);
    Give(1, 1, 200);
    // The permission is set in one direction only, from 0 to 1, and that is enough for a route
    // owned by empire 0.
    GEmpires[0].tradePermission[1] = 1;
    const int32_t key = EmpireCreateTradeRoute(0, 0, -1);
    ASSERT_EQ(EmpireAssignTradeRoute(0, key, 1), 1);
    DiploResolvePhase1();
    EXPECT_EQ(EmpireGetTradeRoute(0, key)->destination, 1);
    GEmpires[0].tradePermission[1] = 0;
    DiploResolvePhase1();
    EXPECT_EQ(EmpireGetTradeRoute(0, key)->destination, -1);
}

// ---------------------------------------------------------------------------
// Forged orders

TEST_F(DiploTest, ForgedOrdersAreVoidAndChangeNothing)
{
    struct Case {
        const char *name;
        int32_t issuer, subType;
        Treaty_t treaty;
        int32_t target, treatyId;
        bool voidResult;   // a void result is posted
    };
    // Party A is made to pay 50 in these treaties, so a forged one that took effect would show up
    // as a credit transfer.
    auto terms = [](int32_t type, int32_t a, int32_t b) {
        Treaty_t t = DiploWorld::Terms(type, a, b);
        t.pays[0] = 1;
        t.amount[0] = 50;
        return t;
    };
    Treaty_t negative = terms(TREATY_GIFT, 0, 1);
    negative.amount[0] = -50;
    Treaty_t badLevel = terms(TREATY_PEACE, 0, 1);
    badLevel.peaceLevel = 3;
    Treaty_t deadParty = terms(TREATY_GIFT, 0, 20);
    Treaty_t farParty = terms(TREATY_GIFT, 0, 35);
    Treaty_t badTarget = terms(TREATY_BRIBE, 0, 1);
    badTarget.targetRace = 40;
    // Sent by race 3, the true party B of the waiting proposal, so the amount of 5000 against the
    // proposed 50 is the only thing that can void it.
    Treaty_t changed = terms(TREATY_PEACE, 2, 3);   // proposed with other terms
    changed.amount[0] = 5000;
    // Refused proposals and acceptances post a void result; every other kind of order here is
    // dropped silently. A new case has to set voidResult by that rule.
    const Case cases[] = {
        {"proposal not by party A", 1, DIPLO_PROPOSE, terms(TREATY_GIFT, 0, 1), -1, -1, true},
        {"enactment not by party A", 1, DIPLO_ENACT, terms(TREATY_GIFT, 0, 1), -1, -1, false},
        {"enactment of a peace", 0, DIPLO_ENACT, terms(TREATY_PEACE, 0, 1), -1, -1, false},
        {"answer not by party B", 4, DIPLO_REJECT, terms(TREATY_PEACE, 2, 3), 2, -1, false},
        {"acceptance by a third race", 4, DIPLO_ACCEPT, terms(TREATY_PEACE, 2, 3), 2, -1, true},
        {"acceptance of nothing proposed", 1, DIPLO_ACCEPT, terms(TREATY_GIFT, 0, 1), 0, -1, true},
        {"acceptance of changed terms", 3, DIPLO_ACCEPT, changed, 2, -1, true},
        {"cancellation by a non-party", 4, DIPLO_CANCEL_TREATY, Terms(0, -1, -1), -1, 0, false},
        {"type 0", 0, DIPLO_ENACT, terms(0, 0, 1), -1, -1, false},
        {"type 10", 0, DIPLO_PROPOSE, terms(10, 0, 1), -1, -1, true},
        {"sub-type 3", 0, 3, terms(TREATY_GIFT, 0, 1), -1, -1, false},
        {"sub-type 9", 0, 9, terms(TREATY_GIFT, 0, 1), -1, -1, false},
        {"negative amount", 0, DIPLO_ENACT, negative, -1, -1, false},
        {"peace level 3", 0, DIPLO_PROPOSE, badLevel, -1, -1, true},
        {"dead party", 0, DIPLO_ENACT, deadParty, -1, -1, false},
        {"party 35", 0, DIPLO_ENACT, farParty, -1, -1, false},
        {"bribe target 40", 0, DIPLO_PROPOSE, badTarget, -1, -1, true},
        {"war on race 35", 0, DIPLO_DECLARE_WAR, Terms(0, -1, -1), 35, -1, false},
        {"war on itself", 0, DIPLO_DECLARE_WAR, Terms(0, -1, -1), 0, -1, false},
        {"statement to a dead race", 0, DIPLO_STATEMENT, Terms(0, -1, -1), 20, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RaceSetAdd(&GCurrentGame.deadRaces, 20);
        const int32_t standing = Make(Terms(TREATY_PEACE, 0, 1));   // id 0, the cancellation's target
        Turn(7);
        // A genuine proposal between 2 and 3 waits in every case, so the forged answers have
        // something real to hit, and its unanswered result proves that they did not use it up.
        Propose(terms(TREATY_PEACE, 2, 3));
        DiploResolvePhase2();
        Turn(8);
        Order(c.issuer, c.subType, &c.treaty, c.target, c.treatyId);
        DiploResolvePhase1();
        DiploResolvePhase2();
        // The genuine proposal is left unanswered; the forged order leaves a
        // void result or nothing.
        std::vector<uint32_t> details = Details();
        // Sorting makes the check independent of the order in which results are listed. The
        // expected list puts void before unanswered, which relies on the void constant being the
        // smaller number.
        std::sort(details.begin(), details.end());
        std::vector<uint32_t> expected = {DIPLO_RESULT_UNANSWERED};
        if (c.voidResult)
            expected.insert(expected.begin(), DIPLO_RESULT_VOID);
        EXPECT_EQ(details, expected);
        EXPECT_EQ(StoredTypes(), std::vector<int32_t>{TREATY_PEACE});
        EXPECT_NE(TreatyGet(standing), nullptr);
        EXPECT_TRUE(TakePayments().empty());
        EXPECT_EQ(GEmpires[0].relation[1], EMPIRE_RELATION_PEACE);
        // Races 2 and 3 must stay without a treaty even when a third race or changed terms tried
        // to conclude one.
        EXPECT_EQ(GEmpires[2].relation[3], EMPIRE_RELATION_NONE);
        EXPECT_EQ(GEmpires[0].relation[4], EMPIRE_RELATION_NONE);
        EXPECT_EQ(DiploOrderCount(), 0);
    }
}

TEST_F(DiploTest, TheGenuineAcceptanceOfTheSameProposalStands)
{
    Turn(7);
    const Treaty_t peace = Terms(TREATY_PEACE, 2, 3);
    Propose(peace);
    DiploResolvePhase2();
    Turn(8);
    Accept(peace);
    // The acceptance was submitted last, so it is at the end of the list, and a null refusal means
    // the order passes the checks. This has to be asked before phase 1, which takes the order out.
    EXPECT_EQ(DiploOrderRefusal((const Order_t *)GdlListGetLast(OrdersGetList())), nullptr);
    DiploResolvePhase1();
    EXPECT_EQ(StoredTypes(), std::vector<int32_t>{TREATY_PEACE});
}

}  // namespace
