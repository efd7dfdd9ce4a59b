// The empire agent's event handlers: last turn's results, built here, turned
// into changes of the agent's relations and into its reaction statements;
// the delivered proposals answered; malformed results passed over.
#include "source/ai/aiempevt.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aiemppro.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/economy.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/milresult.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/lexicon/lexicon.h"
#include "source/util/random.h"
#include "tests/source/ai/evalworld.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/tdbcompile.h"

namespace {

// The expected numbers in the case tables are worked from these baselines: an attitude of 500 that
// loses 100 is listed as 400, a goodwill of 10 that gains 1 as 11. Changing a baseline means
// recomputing the tables. A turn of 40 leaves room for stamps in the past, down to kTurn - 21 =
// 19.
constexpr int32_t kTurn = 40;
constexpr int32_t kMinor = 5;
constexpr int16_t kBaseAttitude = 500;
constexpr int16_t kBaseGoodwill = 10;
constexpr int16_t kBaseGrudge = 2;

// Every key the handlers form (part | topic | reason), and whether its
// text names a race.
struct KeyText {
    // Held without AI_STATEMENT_BIT_BASE, which OpenTexts sets when it builds the database entry.
    uint32_t key;
    // When true, SetUp appends " %1" to the text, and Said must then be given the race. A flag
    // that disagrees with a case's Said call makes the text comparison fail.
    bool names;
};
// The database holds these keys and no others, so a handler that forms a new key needs an entry
// here before a case can expect its text.
const KeyText kKeys[] = {
    {0x0008, false}, {0x622A, false}, {0x0041, false}, {0x3685, false}, {0x488D, true},  {0x3985, true},
    {0x3385, false}, {0x3185, false}, {0x3285, true},  {0x428D, true},  {0x3885, true},  {0x5D85, true},
    {0x5E85, true},  {0x3785, true},  {0x2F85, false}, {0x418D, true},  {0x3085, true},  {0x3C85, true},
    {0x3B85, true},  {0x498D, true},  {0x458D, false}, {0x3585, false}, {0x3E85, false}, {0x6B85, false},
    {0x2B85, false}, {0x2C85, true},  {0x3F8D, true},
};

// A text spells out its own key, so comparing texts identifies the key that was chosen: 0x0041
// gives "s0041". The 16 bytes hold the letter, eight hex digits and the terminator with room to
// spare.
std::string Text(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof(text), "s%04X", (unsigned)key);
    return text;
}

// The statement a key's text gives, naming the race when it names one.
std::string Said(uint32_t key, int32_t named = -1)
{
    // Race 0 can be named, so the "no name" default has to be negative.
    if (named < 0)
        return Text(key);
    const char *name = LexiconGetRaceName(named);
    // The single space matches the one before "%1" in the texts SetUp builds. A null name becomes
    // an empty string because a std::string must not be built from null.
    return Text(key) + " " + (name != nullptr ? name : "");
}

// A relation field the cases expect.
enum Field { kAttitude, kTrust, kGoodwill, kGrudge, kWeight, kTouched, kStamp, kAmount };
// One expected result of the step. Whatever a case does not list as a Change is checked to have
// stayed as it was.
struct Change {
    int32_t race;
    Field field;
    // The value after the step, not the difference.
    double value;
    // Index into the memory arrays, or bit number for kTouched. Ignored for the fields that come
    // before kWeight.
    int32_t kind = 0;
};
Change Att(int32_t race, double v) { return {race, kAttitude, v}; }
Change Trust(int32_t race, double v) { return {race, kTrust, v}; }
Change Good(int32_t race, double v) { return {race, kGoodwill, v}; }
Change Grudge(int32_t race, double v) { return {race, kGrudge, v}; }
// The kind comes before the value here, the reverse of the order in which Change stores them.
Change Weight(int32_t race, int32_t kind, double v) { return {race, kWeight, v, kind}; }
// Expects the bit to be set; the 1 matches the single bit Value extracts from memoryTouched.
Change Touched(int32_t race, int32_t kind) { return {race, kTouched, 1, kind}; }
// Expects memoryTurns[kind] to hold the current turn. In the tables it accompanies each weight
// that ends at 4.0.
Change Stamp(int32_t race, int32_t kind) { return {race, kStamp, kTurn, kind}; }
// memoryAmounts[kind]: the turn of the last such event.
Change Amount(int32_t race, int32_t kind) { return {race, kAmount, kTurn, kind}; }

// Declared ahead because the two types refer to each other: EventTest's members mention EventCase,
// and an EventCase holds a function taking an EventTest pointer.
struct EventCase;

// A statement the agent sends: its recipient, its sub-type and its text.
struct Sent {
    int32_t to;
    int32_t subType;
    std::string text;
    int32_t stampKind = AI_EVT_STATEMENT_KIND;   // the statementTurns entry it stamps, -1 none
    // Filled in for orders read back from the game. The expected side leaves it empty, since Run
    // checks a proposal's terms against fixed values.
    Treaty_t treaty = {};                        // what a proposal proposes
};

// World for one event at a time. The static helpers post results or set state, as last turn would
// have left it; Run then lets the agent process them and compares its relations and orders. The
// inherited agent belongs to race 0, and cases for another empire create their own.
class EventTest : public EvalWorld {
protected:
    void SetUp() override
    {
        // Has to come first: the lines below alter the world and the agent it sets up.
        EvalWorld::SetUp();
        OpenTexts([](const KeyText &k) { return k.names ? Text(k.key) + " %1" : Text(k.key); });
        EconomyRegisterOrderTypes();
        GCurrentGame.turn = kTurn;
        GCurrentGame.humanMask = 0;
        for (int32_t r = 1; r <= kMinor; r++)
            Meet(0, r);
        // Levels the relations after the meetings above, since a race without a relation is
        // skipped here. Race 0 is left out as the agent's own.
        for (int32_t r = 1; r < 8; r++)
            if (AIRelation_t *rel = Rel(agent, r)) {
                rel->attitude = kBaseAttitude;
                rel->goodwill = kBaseGoodwill;
                rel->grudge = kBaseGrudge;
            }
        // The agent's home system 0 in its own territory at (9, 0).
        Own(0, 0);
        // The agent's own race lives here, so attacks on system 0 concern the agent itself and no
        // minor race.
        GalaxyGetSystem(0)->inhabitants = 0;
        GalaxyGetSystem(0)->population = 100;
        // Bit 0 stands for empire 0, so the sector counts as the agent's territory in the trespass
        // cases.
        Home()->territoryMask = 1u;
        // A fixed seed makes each world start alike. Run reseeds through DrawPasses once the case
        // is arranged.
        RandomSeedGame(4242, 1);
    }

    // Every empire's diplomatic texts: one for each key the handlers form.
    static void OpenTexts(const std::function<std::string(const KeyText &)> &text)
    {
        std::vector<TdbEntryDef_t> entries;
        for (const KeyText &k : kKeys)
            entries.push_back({AI_STATEMENT_BIT_BASE | k.key, text(k), "k", 1});
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        // Compiled once and stored below under five file names, so whichever empire speaks, the
        // same key gives the same text.
        ASSERT_EQ(TdbBuildDatabase("kdiplomt", &entries, &image, &errors), 1);
        UnzipCloseArchive();
        // The ship list goes into the same archive as the texts, because the archive that was open
        // before has just been closed.
        std::vector<TestArchiveMember_t> members = {TestArchiveMember_t("shiplist.sst", EvalShipClasses())};
        for (const char *letter : {"k", "v", "p", "d", "s"})
            members.push_back(TestArchiveMember_t(std::string(letter) + "diplomt.tdb", image));
        ASSERT_NE(TestArchiveOpen("empevt.res", members), "");
    }

    // Looks the sector up through the event code's own function, so the cases edit the same sector
    // that function yields for system 0.
    static Sector_t *Home() { return AIEmpEvtSectorOfSystem(0); }

    // A military result about the race, seen by every empire.
    static MilitaryResult_t *Mil(int32_t race, int32_t subKind)
    {
        // 0x1F sets bits 0 to 4, one per empire. The cases fill in otherRace, systemId or actor
        // through the returned pointer after posting, which works because the step reads the
        // results only later.
        MilitaryResult_t *data = MilitaryPostResult(race, 0x1F, subKind, 0);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_NE(data, nullptr);
        return data;
    }

    // A diplomacy result about the race, its payload's race, type and level.
    static void Diplo(int32_t race, uint32_t detail, int32_t other, int32_t type = 0, int32_t level = 0)
    {
        // No order is attached here, which is what the "results without their order" case relies
        // on. The roles depend on the detail: for a declared war, race attacks other; for an ended
        // treaty, other is the one who broke it with race.
        DiploResult_t *data = DiploPostResult(race, 0x1F, detail, 0, nullptr);
        ASSERT_NE(data, nullptr);
        data->race = (int16_t)other;
        data->treatyType = type;
        data->peaceLevel = level;
    }

    // A diplomacy result carrying an order of the treaty.
    static void DiploTreaty(uint32_t detail, const Treaty_t &treaty, int32_t subType = DIPLO_PROPOSE)
    {
        // The order exists only to carry the treaty into the result. Its sub-type defaults to a
        // proposal; Gift passes DIPLO_ENACT instead.
        Order_t *order = OrdersNew(ORDER_DIPLOMACY, 1);
        ASSERT_NE(order, nullptr);
        DiploOrder_t *data = DiploOrderGetData(order);
        data->subType = subType;
        TreatyCopy(&treaty, &data->treaty);
        // The result is posted under party A only if that is 0 to 34, otherwise under race 1. A
        // treaty from race 40 thus arrives in a result with an ordinary race, and the bad number
        // reaches the handler through the treaty alone.
        DiploPostResult(treaty.partyA >= 0 && treaty.partyA < 35 ? treaty.partyA : 1, 0x1F, detail, 0, order);
        // Freed only after the post, which is handed the order.
        OrdersFree(order);
    }

    static Treaty_t Make(int32_t type, int32_t a, int32_t b, int32_t level = 0)
    {
        Treaty_t treaty;
        // Initialised first so that the fields not set below have defined values; the assignments
        // then override it.
        TreatyInit(&treaty);
        treaty.type = type;
        treaty.peaceLevel = level;
        // The parties are stored in 16 bits, wide enough for the malformed values used below, such
        // as -1 and 77.
        treaty.partyA = (int16_t)a;
        treaty.partyB = (int16_t)b;
        treaty.duration = 50;
        return treaty;
    }

    static void Gift(int32_t giver, int32_t amount, int32_t cedes = 0)
    {
        Treaty_t treaty = Make(TREATY_GIFT, giver, 0);
        // Index 0 is party A's side, here the giver's. The flag is set even for an amount of 0, so
        // a gift of nothing is still a payment clause.
        treaty.pays[0] = 1;
        treaty.amount[0] = amount;
        treaty.cedes[0] = cedes;
        // A gift takes effect when enacted, so it arrives as an enacted result and not as an
        // accepted treaty.
        DiploTreaty(DIPLO_RESULT_ENACTED, treaty, DIPLO_ENACT);
    }

    // An intelligence report of the operation, owned by the target.
    static void Intel(int32_t culprit, int32_t target, int32_t category, int32_t severity)
    {
        Result_t *result = ResultsNew(RESULT_INTEL, nullptr);
        ASSERT_NE(result, nullptr);
        IntelResult_t payload;
        IntelResultInit(&payload);
        payload.slot = 0;
        // The race fields of this payload are bytes, so the malformed cases use 200, which fits,
        // where others use 300.
        payload.culprit = (uint8_t)culprit;
        payload.race = (uint8_t)target;
        payload.category = category;
        payload.urgency = severity;
        // The report goes to the target when that is an empire from 0 to 4, otherwise to empire 0.
        // A report on race 200 therefore still reaches the agent and exercises its check.
        IntelResultSet(result, target >= 0 && target < 5 ? target : 0, &payload);
        // Added to the results only once the payload is complete.
        ResultsAdd(result);
    }

    static void Battle(std::vector<int32_t> victors, std::vector<int32_t> defeated, std::vector<int32_t> destroyed,
                       SectorPos_t at)
    {
        // A battle has no single subject race; who took part is told by the two sets in the
        // payload.
        MilitaryResult_t *data = Mil(RESULT_RACE_ANY, MIL_RESULT_BATTLE);
        ASSERT_NE(data, nullptr);
        data->sectorPos = at;
        RaceSet lost;
        RaceSetClear(&lost);
        // Side 0 holds the victors and side 1 the defeated. The cases list a race under destroyed
        // only when it is also among the defeated.
        for (int32_t r : victors)
            RaceSetAdd(&data->battleSides[0], r);
        for (int32_t r : defeated)
            RaceSetAdd(&data->battleSides[1], r);
        for (int32_t r : destroyed)
            RaceSetAdd(&lost, r);
        // The set of races that lost units is kept inside the name buffer from byte 16 on, so it
        // is copied in as raw bytes. Both the offset and the RaceSet layout have to match what the
        // handler reads.
        std::memcpy(data->name + 16, &lost, sizeof(lost));
    }

    // The agent's previous influence map is the strongest at the sector.
    static void Sphere(SectorPos_t at)
    {
        GridMap_t *grid = AIMapGetGrid(AIInfluencePrev(0));
        ASSERT_NE(grid, nullptr);
        // 50.0 is enough to lead where the other empires' maps are left alone. The case with
        // 1000.0 for empire 2 shows the agent being outweighed.
        GridMapSet(grid, 50.0, at.row, at.col);
    }

    // An incoming trade route of the empire into the agent's system worth
    // the credits.
    static void Route(int32_t empire, int16_t source, int32_t value, int16_t into = 0)
    {
        // The returned key is negative when no route could be made, so it is checked before being
        // used for the lookup.
        const int32_t key = EmpireCreateTradeRoute(empire, source, into);
        ASSERT_GE(key, 0);
        TradeRoute_t *route = EmpireGetTradeRoute(empire, key);
        ASSERT_NE(route, nullptr);
        // Overwrites the route's worth, so the points a case expects follow from its own number
        // and not from the systems involved.
        route->sourceValue = value;
    }

    // Reseeds until the next draw passes the gap test's chance of 0.4, so a
    // reaction behind it is sent.
    static void DrawPasses()
    {
        // Tries seeds 1, 2, 3 and so on. Call it last before the step: any draw made in between
        // would use up the one that was tested.
        for (int32_t seed = 1;; seed++) {
            RandomSeedGame(seed, 1);
            SeedInfo_t state;
            // The draw below consumes a random number, so the state is saved first and put back
            // afterwards. The step's first draw is then exactly the value compared with 0.4.
            RandomCopyState(&state);
            const float draw = RANDOM_REAL();
            RandomRestoreState(&state);
            if (draw <= 0.4f)
                return;
        }
    }

    static std::vector<Sent> Statements(int32_t empire)
    {
        std::vector<Sent> sent;
        // The text is read only when the order says it has one. The 0 merely fills stampKind,
        // which Run takes from the expected entry.
        for (const DiploOrder_t &d : EvalDiploOrders(empire))
            sent.push_back({d.targetRace, d.subType, d.hasStatement ? d.statement : "", 0, d.treaty});
        return sent;
    }

    // Turns each kind of field into a double, so ExpectRelations can compare them all in one loop.
    static double Value(const AIRelation_t &r, const Change &c)
    {
        switch (c.field) {
        case kAttitude:
            return r.attitude;
        case kTrust:
            return r.trust;
        case kGoodwill:
            return r.goodwill;
        case kGrudge:
            return r.grudge;
        case kWeight:
            return r.memoryWeights[c.kind];
        case kTouched:
            // Picks out one bit as 0 or 1; the other kinds have their own probes.
            return (r.memoryTouched >> c.kind) & 1u;
        case kStamp:
            return r.memoryTurns[c.kind];
        case kAmount:
            return r.memoryAmounts[c.kind];
        }
        return 0;
    }

    // Every relation of the agent towards races 0-7 is as before except for
    // the expected changes.
    static void ExpectRelations(AIAgent_t *of, const std::vector<AIRelation_t> &before,
                                const std::vector<Change> &changes, const std::string &name)
    {
        for (int32_t race = 0; race < 8; race++) {
            const AIRelation_t *now = Rel(of, race);
            // Skips the agent itself and races it has no relation with. A case should therefore
            // list changes only for races its agent has met, which is why cases for other empires
            // call Meet.
            if (now == nullptr || race == (int32_t)of->raceId)
                continue;
            // These are probes: only race, field and kind matter, and the 0 is never compared. The
            // loop below adds four probes per memory kind.
            std::vector<Change> fields = {Att(race, 0), Trust(race, 0), Good(race, 0), Grudge(race, 0)};
            for (int32_t k = 0; k < AI_MEMORY_KINDS; k++) {
                fields.push_back(Weight(race, k, 0));
                fields.push_back({race, kTouched, 0, k});
                fields.push_back({race, kStamp, 0, k});
                fields.push_back({race, kAmount, 0, k});
            }
            for (const Change &f : fields) {
                // Starts from the value before the step, so an unlisted field must be unchanged.
                double expected = Value(before[(size_t)race], f);
                // A listed change replaces the old value, and the last match wins. The kind is
                // compared only from kWeight on, so Field must keep the four plain fields ahead of
                // the memory ones.
                for (const Change &c : changes)
                    if (c.race == race && c.field == f.field && (c.kind == f.kind || f.field < kWeight))
                        expected = c.value;
                EXPECT_DOUBLE_EQ(Value(*now, f), expected)
                    << name << ": race " << race << " field " << f.field << " kind " << f.kind;
            }
        }
    }

    // The tables are built in static members, not free functions, because their lambdas use the
    // fixture's protected helpers.
    static std::vector<EventCase> Cases();
    static std::vector<EventCase> MalformedCases();
    void Run(const EventCase &c);

    static std::vector<AIRelation_t> Snapshot(AIAgent_t *of)
    {
        // Holds copies, so the step cannot alter them. Races without a relation keep a default
        // entry, which ExpectRelations does not look at.
        std::vector<AIRelation_t> all(8);
        for (int32_t race = 0; race < 8; race++)
            if (const AIRelation_t *r = Rel(of, race))
                all[(size_t)race] = *r;
        return all;
    }
};

// ---------------------------------------------------------------------------
// The handlers, case by case

struct EventCase {
    const char *name;
    // Sets up the world and posts the results, after the baselines are in place and before the
    // snapshot. Edits made here count as the state before the step.
    std::function<void(EventTest *)> arrange;
    std::vector<Change> changes;
    // Compared in the order the orders are read back, and the number must match exactly; an empty
    // list asserts silence.
    std::vector<Sent> said;
    // The empire whose agent is run. 0 uses the fixture's agent, another number has Run create
    // one.
    int32_t agentRace = 0;
};

// A sector away from the agent's home, used where a battle must not count as fought at home.
constexpr SectorPos_t kAway = {2, 2};
// The sector of system 0 as a position, the same place that Home() returns as a sector.
const SectorPos_t kHomeSector = {MAP_ROWS - 1, 0};

// How empire 0's agent sees the race. The two-argument form below gives another empire's view, as
// R(4, 1) does for empire 4 looking at race 1.
AIRelation_t *R(int32_t race) { return AIAgentGetRelation(AIAgentGetByRace(0), race); }
AIRelation_t *R(int32_t of, int32_t race) { return AIAgentGetRelation(AIAgentGetByRace(of), race); }
void War(int32_t a, int32_t b)
{
    // Written straight into both empires' tables. No result is posted, so the war is a standing
    // fact and not itself an event to react to.
    GEmpires[a].relation[b] = EMPIRE_RELATION_WAR;
    GEmpires[b].relation[a] = EMPIRE_RELATION_WAR;
}

std::vector<EventCase> EventTest::Cases()
{
    using T = EventTest;
    // Entries are positional: name, arrangement, relation changes, statements and, if not 0, the
    // agent's race. Many come in pairs that differ in one condition, so a number is best read
    // beside its neighbours.
    std::vector<EventCase> cases = {
        {"a new contact is greeted",
         [](T *) { Mil(0, MIL_RESULT_FIRST_CONTACT)->otherRace = 2; },
         {},
         {{2, DIPLO_STATEMENT, Said(0x0008), -1}}},
        {"only the first race met is greeted, and only an empire",
         [](T *) {
             // The first result names only races 5 and 6, which are no empires, and draws no
             // greeting. The second offers 4 in the set and 3 as otherRace, and the one expected
             // greeting goes to 3.
             MilitaryResult_t *minor = Mil(0, MIL_RESULT_FIRST_CONTACT);
             RaceSetAdd(&minor->raceSet, kMinor);
             RaceSetAdd(&minor->raceSet, 6);
             MilitaryResult_t *two = Mil(0, MIL_RESULT_FIRST_CONTACT);
             RaceSetAdd(&two->raceSet, 4);
             two->otherRace = 3;
         },
         {},
         {{3, DIPLO_STATEMENT, Said(0x0008), -1}}},
        {"war declared on us",
         [](T *) { Diplo(1, DIPLO_RESULT_WAR_DECLARED, 0); },
         {Att(1, 100), Good(1, 4), Touched(1, 1)},
         {{1, DIPLO_STATEMENT, Said(0x3685)}}},
        {"war declared on us within 10 turns of the last reaction: no statement",
         [](T *) {
             // Turn 31 is nine turns back, still inside the gap. Only the statement is held back;
             // attitude and goodwill fall as in the case before.
             R(1)->statementTurns[AI_EVT_STATEMENT_KIND] = kTurn - 9;
             Diplo(1, DIPLO_RESULT_WAR_DECLARED, 0);
         },
         {Att(1, 100), Good(1, 4), Touched(1, 1)},
         {}},
        {"war declared by an empire on the agent's enemy",
         [](T *) {
             // The war has to stand before the result is processed, because it makes race 2 the
             // enemy whose new opponent earns a point of goodwill.
             War(0, 2);
             Diplo(1, DIPLO_RESULT_WAR_DECLARED, 2);
         },
         {Good(1, 11)},
         {{1, DIPLO_STATEMENT, Said(0x488D, 2)}}},
        {"war declared on a friend",
         [](T *) {
             // An attitude of 600 makes race 2 a friend. The declaration brings a complaint to
             // race 1 but leaves the relation alone.
             R(2)->attitude = 600;
             Diplo(1, DIPLO_RESULT_WAR_DECLARED, 2);
         },
         {},
         {{1, DIPLO_STATEMENT, Said(0x3985, 2)}}},
        {"invaded",
         [](T *) {
             // The result's race is the attacker and otherRace the victim. The loss is 100: 500
             // becomes 400.
             MilitaryResult_t *d = Mil(1, MIL_RESULT_SYSTEM_ATTACKED);
             d->otherRace = 0;
             d->systemId = 0;
         },
         {Att(1, 400), Touched(1, 3)},
         {{1, DIPLO_STATEMENT, Said(0x2F85)}}},
        {"invaded at war: no complaint",
         [](T *) {
             // The loss is the same as in peacetime; being at war only silences the complaint.
             War(0, 1);
             Mil(1, MIL_RESULT_SYSTEM_ATTACKED)->otherRace = 0;
         },
         {Att(1, 400), Touched(1, 3)},
         {}},
        {"another empire invades the agent's enemy",
         [](T *) {
             // The stance alone makes race 2 an enemy here, without a state of war. Race 1 gains
             // 40.
             R(2)->stance = AI_STANCE_COLDWAR;
             Mil(1, MIL_RESULT_SYSTEM_ATTACKED)->otherRace = 2;
         },
         {Att(1, 540)},
         {{1, DIPLO_STATEMENT, Said(0x418D, 2)}}},
        {"another empire invades a close friend",
         [](T *) {
             // The mirror of the case above: at 700 race 2 is a close friend, and race 1 loses the
             // 40 points.
             R(2)->attitude = 700;
             Mil(1, MIL_RESULT_SYSTEM_ATTACKED)->otherRace = 2;
         },
         {Att(1, 460)},
         {{1, DIPLO_STATEMENT, Said(0x3085, 2)}}},
        {"empire 1 minds an invasion of a minor race in trust only",
         [](T *) {
             // SetUp only has empire 0 meet the others, so a case run for empire 1 arranges its
             // own meetings.
             Meet(1, 2);
             Meet(1, kMinor);
             Mil(2, MIL_RESULT_SYSTEM_ATTACKED)->otherRace = kMinor;
         },
         {Trust(2, 950)},
         {},
         1},
        {"conquest of the agent's system",
         [](T *) { Mil(1, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = 0; },
         {Att(1, 400), Touched(1, 10)},
         {}},
        {"others' conquest of a close friend",
         [](T *) {
             // Conquest weighs twice as much as invasion for a close friend: 500 - 80 = 420,
             // against 460 above.
             R(2)->attitude = 700;
             Mil(1, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = 2;
         },
         {Att(1, 420)},
         {{1, DIPLO_STATEMENT, Said(0x3B85, 2)}}},
        {"others' conquest of a race the agent is cool to",
         [](T *) { Mil(1, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = 2; },
         {},
         {}},
        {"others' conquest of the agent's enemy by a friend",
         [](T *) {
             // Welcoming an enemy's loss is worth 40 here, the same as for an invasion.
             R(2)->stance = AI_STANCE_WAR;
             Mil(1, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = 2;
         },
         {Att(1, 540)},
         {{1, DIPLO_STATEMENT, Said(0x498D, 2)}}},
        {"empire 1 and a conquered minor race",
         [](T *) {
             Meet(1, 2);
             Meet(1, kMinor);
             Mil(2, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = kMinor;
         },
         {Trust(2, 950), Att(2, 450)},
         {{2, DIPLO_STATEMENT, Said(0x3C85, kMinor)}},
         1},
        {"liberation of the agent's system",
         [](T *) { Mil(1, MIL_RESULT_SYSTEM_LIBERATED)->systemId = 0; },
         {Good(1, 11), Att(1, 600), Grudge(1, 1)},
         {{1, DIPLO_STATEMENT, Said(0x458D)}}},
        {"empire 1 thanks a minor race's liberator",
         [](T *) {
             Meet(1, 2);
             Meet(1, kMinor);
             // An unowned system inhabited by the minor race: the liberator is judged by who lives
             // there, as the result itself names no victim.
             GalaxyGetSystem(5)->owner = SOLAR_OWNER_NONE;
             GalaxyGetSystem(5)->inhabitants = kMinor;
             Mil(2, MIL_RESULT_SYSTEM_LIBERATED)->systemId = 5;
         },
         {Trust(2, 1000), Att(2, 550)},
         {},
         1},
        {"empire 0 resents a minor race's liberator",
         [](T *) {
             // The same event as for empire 1 above with the opposite sign: 50 points of attitude
             // lost instead of gained.
             GalaxyGetSystem(5)->owner = SOLAR_OWNER_NONE;
             GalaxyGetSystem(5)->inhabitants = kMinor;
             Mil(2, MIL_RESULT_SYSTEM_LIBERATED)->systemId = 5;
         },
         {Trust(2, 950), Att(2, 450)},
         {}},
        {"spied on, severity 1",
         [](T *) { Intel(1, 0, 1, 1); },
         {Att(1, 490), Weight(1, 6, 2.0), Touched(1, 6), Good(1, 8)},
         {{1, DIPLO_STATEMENT, Said(0x3385)}}},
        {"spied on, severity 2, by a trusted partner",
         [](T *) {
             Peace(0, 1, TREATY_PEACE_FRIENDSHIP);
             // Set explicitly so that the expected 975 follows from this line. The attitude is 500
             // - 20 for the spying + 1 for the standing treaty = 481.
             R(1)->trust = 1000;
             Intel(1, 0, 1, 2);
         },
         {Att(1, 481), Weight(1, 6, 3.0), Trust(1, 975), Touched(1, 6), Good(1, 8)},
         {{1, DIPLO_STATEMENT, Said(0x3385)}}},
        {"spied on, severity 4, the weight reaching the top",
         [](T *) {
             // Starting from 2.0 the weight reaches 4.0, and memoryTurns is then stamped; the
             // cases that end at 2.0 or 3.0 expect no stamp.
             R(1)->memoryWeights[6] = 2.0;
             Intel(1, 0, 1, 4);
         },
         {Att(1, 440), Weight(1, 6, 4.0), Stamp(1, 6), Touched(1, 6), Good(1, 8)},
         {{1, DIPLO_STATEMENT, Said(0x3385)}}},
        {"spied on at war: nothing",
         [](T *) {
             // War cancels the whole reaction, unlike an invasion at war, which still costs
             // attitude.
             War(0, 1);
             Intel(1, 0, 1, 3);
         },
         {},
         {}},
        {"sabotaged, severity 3",
         [](T *) { Intel(1, 0, 2, 3); },
         {Att(1, 460), Weight(1, 7, 3.0), Trust(1, 975), Touched(1, 7), Good(1, 6)},
         {{1, DIPLO_STATEMENT, Said(0x3185)}}},
        {"sabotaged by a trusted partner",
         [](T *) {
             Peace(0, 1, TREATY_PEACE_AFFILIATION);
             // Sabotage by a partner costs 50 trust from this starting point. The 481 again
             // contains the standing treaty's point: 500 - 20 + 1.
             R(1)->trust = 1000;
             Intel(1, 0, 2, 1);
         },
         {Att(1, 481), Weight(1, 7, 2.0), Trust(1, 950), Touched(1, 7), Good(1, 6)},
         {{1, DIPLO_STATEMENT, Said(0x3185)}}},
        {"spying on a friend of the agent",
         [](T *) {
             // The victim's standing with the agent decides the sign: spying on a friend costs 40
             // here, while the next case earns 40 for an enemy.
             R(2)->attitude = 600;
             Intel(1, 2, 1, 4);
         },
         {Att(1, 460)},
         {{1, DIPLO_STATEMENT, Said(0x3285, 2)}}},
        {"spying on the agent's enemy",
         [](T *) {
             War(0, 2);
             Intel(1, 2, 2, 4);
         },
         {Att(1, 540)},
         {{1, DIPLO_STATEMENT, Said(0x428D, 2)}}},
        {"defeated at home with losses",
         [](T *) { Battle({1}, {0}, {0}, kHomeSector); },
         {Att(1, 440), Weight(1, 2, 3.0), Touched(1, 2), Good(1, 8)},
         {{1, DIPLO_STATEMENT, Said(0x3585)}}},
        {"defeated at home without losses",
         [](T *) { Battle({1}, {0}, {}, kHomeSector); },
         {Att(1, 480), Weight(1, 2, 3.0), Touched(1, 2), Good(1, 9)},
         {}},
        {"defeated away with losses, the weight before the event",
         [](T *) {
             // The loss uses the weight from before the event: 40 x 2.0 = 80, so 500 becomes 420.
             // With the raised weight of 4.0 it would have been 340.
             R(1)->memoryWeights[2] = 2.0;
             Battle({1}, {0}, {0}, kAway);
         },
         {Att(1, 420), Weight(1, 2, 4.0), Stamp(1, 2), Touched(1, 2), Good(1, 8)},
         {{1, DIPLO_STATEMENT, Said(0x3585)}}},
        {"defeated away without losses",
         [](T *) { Battle({1}, {0}, {}, kAway); },
         {Weight(1, 2, 3.0), Touched(1, 2), Good(1, 9)},
         {}},
        {"empire 1 raises its defeat weight by 1",
         [](T *) { Battle({2}, {1}, {}, kAway); },
         {Weight(2, 2, 2.0), Touched(2, 2), Good(2, 9)},
         {},
         1},
        {"defeated by an ally: nothing",
         [](T *) {
             // The same battle costs 60 points in the first defeat case; the alliance alone
             // suppresses every change.
             Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
             Battle({1}, {0}, {0}, kHomeSector);
         },
         {},
         {}},
        {"a liked victor beats a disliked loser's destroyed units",
         [](T *) {
             // Race 1 at 500 is liked better than race 2 at 300. Destroyed units make the victory
             // worth 30 points and a statement.
             R(2)->attitude = 300;
             Battle({1}, {2}, {2}, kAway);
         },
         {Att(1, 530)},
         {{1, DIPLO_STATEMENT, Said(0x498D, 2)}}},
        {"a liked victor merely defeats a disliked loser",
         [](T *) {
             // Without destroyed units the gain is halved to 15 and nothing is said.
             R(2)->attitude = 300;
             Battle({1}, {2}, {}, kAway);
         },
         {Att(1, 515)},
         {}},
        {"a disliked victor beats a liked loser's destroyed units",
         [](T *) {
             // Both attitudes are set so the sympathies are reversed: the victor at 300 falls by
             // 30 to 270.
             R(2)->attitude = 600;
             R(1)->attitude = 300;
             Battle({1}, {2}, {2}, kAway);
         },
         {Att(1, 270)},
         {{1, DIPLO_STATEMENT, Said(0x3B85, 2)}}},
        {"a hostile victor merely defeats a liked loser",
         [](T *) {
             R(2)->attitude = 600;
             // The stance makes the victor hostile although its attitude is still the baseline
             // 500. Without losses the penalty is half of 30.
             R(1)->stance = AI_STANCE_COLDWAR;
             Battle({1}, {2}, {}, kAway);
         },
         {Att(1, 485)},
         {}},
        {"the first trespass costs nothing",
         [](T *) { Mil(0, MIL_RESULT_TERRITORY_ENTERED)->otherRace = 1; },
         {Amount(1, 5)},
         {}},
        {"continued trespass costs 10 x the weight",
         [](T *) {
             // A trespass one turn ago makes this a continued one. The cost is 10 x 2.0 = 20, and
             // the weight rises by 0.25 afterwards.
             R(1)->memoryAmounts[5] = kTurn - 1;
             R(1)->memoryWeights[5] = 2.0;
             Mil(0, MIL_RESULT_TERRITORY_ENTERED)->otherRace = 1;
         },
         {Att(1, 480), Weight(1, 5, 2.25), Touched(1, 5), Amount(1, 5)},
         {}},
        {"trespass resumed after 10 quiet turns is complained of",
         [](T *) {
             // Ten turns since the last trespass is just enough for a complaint. At the starting
             // weight the cost is 10 points; a first trespass, with no earlier turn remembered,
             // costs none.
             R(1)->memoryAmounts[5] = kTurn - 10;
             Mil(0, MIL_RESULT_TERRITORY_ENTERED)->otherRace = 1;
         },
         {Att(1, 490), Weight(1, 5, 1.25), Touched(1, 5), Amount(1, 5)},
         {{1, DIPLO_STATEMENT, Said(0x3E85)}}},
        {"empire 4 weighs trespass double",
         [](T *) {
             Meet(4, 1);
             // What doubles is the growth of the weight, 0.5 instead of 0.25. The cost of this
             // trespass stays at 10 points.
             R(4, 1)->memoryAmounts[5] = kTurn - 1;
             Mil(4, MIL_RESULT_TERRITORY_ENTERED)->otherRace = 1;
         },
         {Att(1, 490), Weight(1, 5, 1.5), Touched(1, 5), Amount(1, 5)},
         {},
         4},
        {"a task force seen in the agent's territory trespasses",
         [](T *) {
             R(1)->memoryAmounts[5] = kTurn - 1;
             // No result is posted: the trespass is found from the force standing in the sector. A
             // scan strength of 5 is enough, and the next case shows that 4 is not.
             Home()->scanStrength[0] = 5;
             Force(70, 1, kHomeSector, {12}, 700);
         },
         {Att(1, 490), Weight(1, 5, 1.25), Touched(1, 5), Amount(1, 5)},
         {}},
        {"a task force seen too faintly does not",
         [](T *) {
             R(1)->memoryAmounts[5] = kTurn - 1;
             Home()->scanStrength[0] = 4;
             Force(70, 1, kHomeSector, {12}, 700);
         },
         {},
         {}},
        {"an AI empire's trespass is never resented",
         [](T *) {
             // Giving race 1 an agent makes it an AI empire. The long quiet spell set below would
             // otherwise lead to a complaint, so the silence comes from this line.
             ASSERT_NE(AIGetOrCreateRaceAgent(1), nullptr);
             R(1)->memoryAmounts[5] = kTurn - 20;
             Mil(0, MIL_RESULT_TERRITORY_ENTERED)->otherRace = 1;
         },
         {},
         {}},
        {"a colony in the agent's sphere encroaches strongly",
         [](T *) {
             // A colony counts as encroachment only where the agent's influence leads, so the map
             // has to be set before the step.
             Sphere(kHomeSector);
             Mil(1, MIL_RESULT_COLONY_FOUNDED)->systemId = 0;
         },
         {Att(1, 440), Weight(1, 20, 3.0), Touched(1, 20), Amount(1, 20)},
         {{1, DIPLO_STATEMENT, Said(0x6B85)}}},
        {"a terraforming in the agent's sphere encroaches weakly, the statement kept for 10 turns",
         [](T *) {
             Sphere(kHomeSector);
             // Nine turns is one too few for a new statement. The weaker event costs 20 instead of
             // 60 and leaves the weight unchanged.
             R(1)->memoryAmounts[20] = kTurn - 9;
             Mil(1, MIL_RESULT_TERRAFORMED)->systemId = 0;
         },
         {Att(1, 480), Touched(1, 20), Amount(1, 20)},
         {}},
        {"a colony where another empire's influence is the strongest is no encroachment",
         [](T *) {
             // Empire 2 leads the sector by a wide margin, so the colony is not in the agent's
             // sphere although the agent owns the system.
             GridMapSet(AIMapGetGrid(AIInfluencePrev(2)), 1000.0, kHomeSector.row, kHomeSector.col);
             Mil(1, MIL_RESULT_COLONY_FOUNDED)->systemId = 0;
         },
         {},
         {}},
        {"raided",
         [](T *) {
             // The raider is given both as the result's race and as actor, and the victim follows
             // from the system. The malformed cases put a bad value into one of these at a time.
             MilitaryResult_t *d = Mil(1, MIL_RESULT_RAID);
             d->actor = 1;
             d->systemId = 0;
         },
         {Att(1, 475), Weight(1, 0, 2.0), Good(1, 8), Touched(1, 0)},
         {{1, DIPLO_STATEMENT, Said(0x2B85)}}},
        {"a raid on a close friend",
         [](T *) {
             R(2)->attitude = 700;
             // Empire 2 must own the system, because otherRace is not set and the raid would
             // otherwise have no friend as its victim.
             Own(2, 2);
             GalaxyGetSystem(2)->population = 50;
             MilitaryResult_t *d = Mil(1, MIL_RESULT_RAID);
             d->actor = 1;
             d->systemId = 2;
         },
         {Att(1, 460)},
         {{1, DIPLO_STATEMENT, Said(0x2C85, 2)}}},
        {"a raid on the agent's enemy",
         [](T *) {
             // The same raid as above, turned from a loss of 40 into a gain of 40 by the stance
             // towards its victim.
             R(2)->stance = AI_STANCE_COLDWAR;
             Own(2, 2);
             GalaxyGetSystem(2)->population = 50;
             MilitaryResult_t *d = Mil(1, MIL_RESULT_RAID);
             d->actor = 1;
             d->systemId = 2;
         },
         {Att(1, 540)},
         {{1, DIPLO_STATEMENT, Said(0x3F8D, 2)}}},
        {"a fair gift with no recent gift before it",
         [](T *) {
             // Starting at 300 leaves room for the whole gift: 300 + 56 = 356 without meeting a
             // ceiling.
             R(1)->attitude = 300;
             Gift(1, 500);   // trunc(4 x sqrt(20 x 500 / 50)) = 56
         },
         {Touched(1, 8), Att(1, 356), Good(1, 11)},
         {}},
        {"a fair gift soon after another",
         [](T *) {
             R(1)->attitude = 300;
             // A gift five turns ago costs this one its goodwill point; the 56 points of attitude
             // are still granted.
             R(1)->proposalTurns[AI_EVT_GIFT_TURN] = kTurn - 5;
             Gift(1, 500);
         },
         {Touched(1, 8), Att(1, 356)},
         {}},
        {"a large gift soon after another",
         [](T *) {
             R(1)->attitude = 300;
             // Size outweighs recency: 4 x sqrt(20 x 2000 / 50) is cut to 113, and the goodwill
             // point is given only one turn after the last gift.
             R(1)->proposalTurns[AI_EVT_GIFT_TURN] = kTurn - 1;
             Gift(1, 2000);   // 113 points
         },
         {Touched(1, 8), Att(1, 413), Good(1, 11)},
         {}},
        {"a gift within the relation's ceiling",
         [](T *) {
             // 600 + 113 would be 713, but a non-aggression treaty caps the attitude at 649. The
             // standing treaty's own point does not lift it past the cap either.
             Peace(0, 1, TREATY_PEACE_NON_AGGRESSION);
             R(1)->attitude = 600;
             Gift(1, 2000);
         },
         {Touched(1, 8), Att(1, 649), Good(1, 11)},
         {}},
        {"ceded sectors count where the giver had influence",
         [](T *) {
             // Three sectors are claimed, but the giver had influence in two. Those add 160
             // together, so 100 becomes 260; the third adds nothing.
             R(1)->attitude = 100;
             GridMap_t *grid = AIMapGetGrid(AIInfluencePrev(1));
             GridMapSet(grid, 10.0, MAP_ROWS - 1, 0);
             GridMapSet(grid, 10.0, 3, 3);
             Home()->claim[1] = 0;
             GalaxyGetSector({3, 3})->claim[1] = 0;
             GalaxyGetSector({4, 4})->claim[1] = 0;   // no influence there
             Gift(1, 0, 1);   // 120 + 40
         },
         {Touched(1, 8), Att(1, 260), Good(1, 11)},
         {}},
        {"an enemy's small gift is refused with a complaint",
         [](T *) {
             // At war a worthless gift brings no attitude, no goodwill and no touched bit, only
             // the complaint also used for a declared war.
             War(0, 1);
             Gift(1, 0);
         },
         {},
         {{1, DIPLO_STATEMENT, Said(0x3685)}}},
        {"an enemy's gift worth more than a 25-turn peace's price buys a truce proposal",
         [](T *) {
             War(0, 1);
             int32_t price = -1;
             // Pins the premise before the step: the peace is acceptable and its price is below
             // the gift's 178 points. A change in the peace evaluation then fails here, with a
             // clearer message than a missing proposal.
             ASSERT_EQ(AIDipEvalAcceptPeace(AIAgentGetByRace(0), 1, AI_EVT_TRUCE_TURNS, &price), 1);
             ASSERT_LT(price, 178);
             Gift(1, 5000);   // trunc(4 x sqrt(20 x 5000 / 50)) = 178
         },
         {},
         {{1, DIPLO_PROPOSE, Said(0x622A) + Said(0x0041), 3}}},
        {"trade routes of empire 1 stop counting past 4 points",
         [](T *) {
             // The total is 300 + 3 + 3 = 306; a third counted route would make it 309. A second
             // owned system takes the other two routes.
             R(1)->attitude = 300;
             // trunc(4 x sqrt(20 x 2 / 50)) = 3 points each: 3, then 3 more
             // while the sum is 4 or less, then none.
             Own(0, 3);
             Route(1, 1, 2);
             Route(1, 1, 2, 3);
             Route(1, 1, 2, 3);
         },
         {Att(1, 306)},
         {}},
        {"small trade routes give at least 1 point each",
         [](T *) {
             // Worthless routes still give 1 point each, added up per empire: three lift race 1 to
             // 303 and one lifts race 3 to 501.
             R(1)->attitude = 300;
             Route(1, 1, 0);
             Route(1, 1, 0);
             Route(1, 1, 0);
             Route(3, 3, 0);
         },
         {Att(1, 303), Att(3, 501)},
         {}},
        {"empire 2's routes count a quarter without a friendship",
         [](T *) {
             // The first route's 4.25 points end as 304 once the fraction is dropped. Counting
             // both would give 308, so the second adds nothing.
             R(2)->attitude = 300;
             Route(2, 2, 50);   // trunc(4 x sqrt(20)) = 17, a quarter 4.25
             Route(2, 2, 50);
         },
         {Att(2, 304)},
         {}},
        {"empire 2's routes count whole under a friendship",
         [](T *) {
             // The full 17 points plus the standing treaty's 1 make 318.
             Peace(0, 2, TREATY_PEACE_FRIENDSHIP);
             R(2)->attitude = 300;
             Route(2, 2, 50);
         },
         {Att(2, 318)},
         {}},
        {"a non-aggression treaty concluded raises the attitude to 500",
         [](T *) {
             // Low enough that the result shows the treaty's floor and no sum. This and the next
             // three cases give the ladder: 500, 600, 700 and 900 for an alliance.
             R(1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 1, 0, 0));
         },
         {Att(1, 500)},
         {}},
        {"a friendship concluded raises the attitude to 600",
         [](T *) {
             R(1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 1, 0, 1));
         },
         {Att(1, 600)},
         {}},
        {"an affiliation concluded raises the attitude to 700",
         [](T *) {
             R(1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 1, 0, 2));
         },
         {Att(1, 700)},
         {}},
        {"an alliance concluded raises the attitude to 900",
         [](T *) {
             R(1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_ALLIANCE, 1, 0));
         },
         {Att(1, 900)},
         {}},
        {"a treaty concluded above its floor adds 40",
         [](T *) {
             // Just above the floor of 500, where the floor has no effect and 40 points are added
             // instead.
             R(1)->attitude = 505;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 1, 0, 0));
         },
         {Att(1, 545)},
         {}},
        {"the agent's accepted proposal adds goodwill",
         [](T *) {
             // Party A is the proposer, so with the agent first the acceptance also earns a point
             // of goodwill.
             R(1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 0, 1, 0));
         },
         {Att(1, 500), Good(1, 11)},
         {}},
        {"others' alliance against the agent's enemy's side",
         [](T *) {
             // Race 1 is blamed for siding with the enemy and loses 150; the enemy's own attitude
             // stays as it is.
             R(2)->stance = AI_STANCE_COLDWAR;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_ALLIANCE, 1, 2));
         },
         {Att(1, 350)},
         {{1, DIPLO_STATEMENT, Said(0x3885, 2)}}},
        {"others' friendship with a disliked empire",
         [](T *) {
             // Here race 1 is the disliked party, so the blame falls on race 2, its new friend.
             // The statement goes to 2 and names 1.
             R(1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 1, 2, 1));
         },
         {Att(2, 350)},
         {{2, DIPLO_STATEMENT, Said(0x5E85, 1)}}},
        {"empire 3 also loses trust in a pact with a disliked empire",
         [](T *) {
             // Both parties must be known to empire 3, or it would have no relation to judge them
             // by.
             Meet(3, 1);
             Meet(3, 2);
             R(3, 1)->attitude = 200;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_PEACE, 1, 2, 2));
         },
         {Att(2, 350), Trust(2, 950)},
         {{2, DIPLO_STATEMENT, Said(0x5D85, 1)}},
         3},
        {"a bribe of a minor race against the agent",
         [](T *) {
             // The bribing empire has a standing treaty, whose point is the 501. The bribe itself
             // costs race 1 trust and the minor race 100 attitude.
             Peace(0, 1, TREATY_PEACE_NON_AGGRESSION);
             Treaty_t bribe = Make(TREATY_BRIBE, 1, kMinor);
             bribe.targetRace = 0;
             DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, bribe);
         },
         {Trust(1, 950), Att(kMinor, 400), Att(1, 501)},
         {}},
        {"the agent's demand refused",
         [](T *) { DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_DEMAND, 0, 1)); },
         {Att(1, 400), Weight(1, 12, 4.0), Stamp(1, 12), Good(1, 9)},
         {}},
        {"the agent's demand left unanswered by the runaway leader",
         [](T *) {
             // Race 1 gains 300 and ranks first, ahead of the agent. Together with the weight of
             // 2.0 the demand now costs 400 points, against 100 in the plain refusal above.
             GCurrentGame.stats.lastScoreGain[1] = 300;
             GCurrentGame.stats.gainRank[1] = 1;
             GCurrentGame.stats.gainRank[0] = 2;
             R(1)->memoryWeights[12] = 2.0;
             DiploTreaty(DIPLO_RESULT_UNANSWERED, Make(TREATY_DEMAND, 0, 1));
         },
         {Att(1, 100), Weight(1, 12, 4.0), Stamp(1, 12), Good(1, 9)},
         {}},
        {"the agent's war pact refused",
         [](T *) { DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_WAR_PACT, 0, 1)); },
         {Att(1, 400)},
         {}},
        {"the agent's war pact refused by an ally",
         [](T *) {
             Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
             // The high start makes the fall visible: an ally's refusal leaves 300 and a trust of
             // 500, while a refusal without a treaty costs 100 points and no trust.
             R(1)->attitude = 800;
             DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_WAR_PACT, 0, 1));
         },
         {Att(1, 300), Trust(1, 500)},
         {}},
        {"the agent's war pact refused by an affiliate",
         [](T *) {
             Peace(0, 1, TREATY_PEACE_AFFILIATION);
             // Milder than for an ally: the attitude ends at 500 plus the standing treaty's 1. No
             // answer is treated as a refusal here.
             R(1)->attitude = 800;
             DiploTreaty(DIPLO_RESULT_UNANSWERED, Make(TREATY_WAR_PACT, 0, 1));
         },
         {Att(1, 501), Trust(1, 800)},
         {}},
        {"empire 3's war pact refused",
         [](T *) {
             // Empire 3 takes the refusal harder than empire 0 does: 300 instead of 400, and trust
             // is lost as well.
             Meet(3, 1);
             DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_WAR_PACT, 3, 1));
         },
         {Att(1, 300), Trust(1, 800)},
         {},
         3},
        {"the agent's alliance refused by the runaway leader",
         [](T *) {
             // The lead in score is what makes this refusal an offence. The next case refuses the
             // same alliance without it and nothing changes.
             GCurrentGame.stats.lastScoreGain[1] = 300;
             GCurrentGame.stats.gainRank[1] = 1;
             GCurrentGame.stats.gainRank[0] = 2;
             R(1)->attitude = 800;
             DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_ALLIANCE, 0, 1));
         },
         {Att(1, 300), Trust(1, 500), Good(1, 0)},
         {}},
        {"the agent's alliance refused by another",
         [](T *) { DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_ALLIANCE, 0, 1)); },
         {},
         {}},
        {"a non-aggression treaty broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 0); },
         {Att(1, 300), Trust(1, 800), Grudge(1, 3), Good(1, 8), Weight(1, 4, 2.0), Touched(1, 4)},
         {}},
        {"a friendship broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 1); },
         {Att(1, 300), Trust(1, 800), Grudge(1, 3), Good(1, 7), Weight(1, 4, 3.0), Touched(1, 4)},
         {}},
        {"an affiliation broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 2); },
         {Att(1, 200), Trust(1, 800), Grudge(1, 3), Good(1, 6), Weight(1, 4, 4.0), Stamp(1, 4), Touched(1, 4)},
         {}},
        {"an alliance broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_ALLIANCE, 0); },
         {Att(1, 100), Trust(1, 800), Grudge(1, 3), Weight(1, 4, 4.0), Stamp(1, 4), Touched(1, 4)},
         {}},
        {"a treaty broken below the ceiling keeps the attitude",
         [](T *) {
             // Breaking this treaty lowers the attitude to at most 300. 250 is already below that
             // and is not raised to it, while the other penalties still apply.
             R(1)->attitude = 250;
             Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 0);
         },
         {Trust(1, 800), Grudge(1, 3), Good(1, 8), Weight(1, 4, 2.0), Touched(1, 4)},
         {}},
        {"a treaty broken with another",
         [](T *) { Diplo(2, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 1); },
         {Trust(1, 900)},
         {{1, DIPLO_STATEMENT, Said(0x3785, 2)}}},
        {"a treaty broken with the agent's enemy",
         [](T *) {
             // Breaking with the agent's enemy is forgiven: neither the loss of trust nor the
             // complaint of the previous case appears.
             R(2)->stance = AI_STANCE_WAR;
             Diplo(2, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 1);
         },
         {},
         {}},
        {"a standing treaty adds 1 and goodwill at 20 turns",
         [](T *) {
             // Signed exactly 20 turns ago, which earns the goodwill point on top of the usual 1
             // of attitude.
             Peace(0, 1, TREATY_PEACE_NON_AGGRESSION, TREATY_DURATION_UNLIMITED, kTurn - 20);
         },
         {Att(1, 501), Good(1, 11)},
         {}},
        {"a standing treaty adds 1 within the ceiling",
         [](T *) {
             // At 21 turns there is no goodwill, and 649 is already the cap of a non-aggression
             // treaty, so nothing moves.
             Peace(0, 1, TREATY_PEACE_NON_AGGRESSION, TREATY_DURATION_UNLIMITED, kTurn - 21);
             R(1)->attitude = 649;
         },
         {},
         {}},
    };
    return cases;
}

// One case in a fresh world: arranged, the step run for the case's agent,
// then its relations and its orders compared.
void EventTest::Run(const EventCase &c)
{
    // The framework has already run SetUp once for the whole test, so each case first tears that
    // world down. No relation, result or order passes from one case to the next.
    TearDown();
    SetUp();
    AIAgent_t *of = c.agentRace == 0 ? agent : AIGetOrCreateRaceAgent(c.agentRace);
    ASSERT_NE(of, nullptr) << c.name;
    // SetUp levels only empire 0's relations. This has to happen before the arrangement, which may
    // override the baselines.
    if (c.agentRace != 0)
        for (int32_t r = 0; r < 8; r++)
            if (AIRelation_t *rel = Rel(of, r)) {
                rel->attitude = kBaseAttitude;
                rel->goodwill = kBaseGoodwill;
                rel->grudge = kBaseGrudge;
            }
    // The order of the next four lines matters: the arrangement may draw random numbers, so the
    // reseeding follows it, and the snapshot must hold the arranged values but nothing from the
    // step.
    c.arrange(this);
    DrawPasses();
    const std::vector<AIRelation_t> before = Snapshot(of);
    AIEmpEvtProcessTurn(of);
    ExpectRelations(of, before, c.changes, c.name);
    const std::vector<Sent> sent = Statements(of->raceId);
    EXPECT_EQ(sent.size(), c.said.size()) << c.name;
    // The comparison is skipped when the counts differ, as indexing c.said could then run past its
    // end. The mismatch has already been reported.
    for (size_t i = 0; i < sent.size() && sent.size() == c.said.size(); i++) {
        EXPECT_EQ(sent[i].to, c.said[i].to) << c.name;
        EXPECT_EQ(sent[i].subType, c.said[i].subType) << c.name;
        EXPECT_EQ(sent[i].text, c.said[i].text) << c.name;
        const AIRelation_t *to = Rel(of, sent[i].to);
        if (sent[i].subType == DIPLO_PROPOSE) {
            // The truce: a non-aggression peace of 25 turns, marked out.
            EXPECT_EQ(sent[i].treaty.type, TREATY_PEACE) << c.name;
            EXPECT_EQ(sent[i].treaty.peaceLevel, TREATY_PEACE_NON_AGGRESSION) << c.name;
            EXPECT_EQ(sent[i].treaty.duration, AI_EVT_TRUCE_TURNS) << c.name;
            EXPECT_EQ(sent[i].treaty.partyA, (int16_t)of->raceId) << c.name;
            EXPECT_EQ(sent[i].treaty.partyB, (int16_t)sent[i].to) << c.name;
            // The outgoing proposal must also be marked in the relation to its recipient.
            EXPECT_NE(to->proposalsOut & AI_PROPOSAL_PEACE0, 0) << c.name;
        }
        // A greeting has stampKind -1: it must leave the reaction stamp as it was, so that it does
        // not silence a later reaction.
        if (c.said[i].stampKind >= 0)
            EXPECT_EQ(to->statementTurns[c.said[i].stampKind], kTurn) << c.name;
        else
            EXPECT_EQ(to->statementTurns[AI_EVT_STATEMENT_KIND], before[(size_t)sent[i].to].statementTurns[AI_EVT_STATEMENT_KIND]) << c.name;
    }
    // An assertion raised inside the game code is a failure too, even if all values agree; the
    // first one is shown.
    EXPECT_TRUE(EvalAsserts().empty()) << c.name << ": " << (EvalAsserts().empty() ? "" : EvalAsserts()[0]);
}

TEST_F(EventTest, EachEventChangesTheRelationsAsItShould)
{
    // All cases share one test, and the case name in each message tells them apart. A failed case
    // does not stop the ones after it.
    for (const EventCase &c : Cases())
        Run(c);
}

// ---------------------------------------------------------------------------
// Malformed results: each is passed over without an assertion, and nothing
// changes (a gift of a negative amount is a gift worth nothing).

std::vector<EventCase> EventTest::MalformedCases()
{
    using T = EventTest;
    // Each entry is meant to be wrong in one respect, with the rest able to cause a reaction. The
    // values lie outside what the handlers accept: 35 is the first number past the races
    // DiploTreaty posts under, severities 0 and 5 flank the valid 1 to 4.
    return {
        {"a war declared by race 200", [](T *) { Diplo(200, DIPLO_RESULT_WAR_DECLARED, 0); }, {}, {}},
        {"a war declared on race 99", [](T *) { Diplo(1, DIPLO_RESULT_WAR_DECLARED, 99); }, {}, {}},
        {"a war declared on race -1", [](T *) { Diplo(1, DIPLO_RESULT_WAR_DECLARED, -1); }, {}, {}},
        {"an invasion of race 77", [](T *) { Mil(1, MIL_RESULT_SYSTEM_ATTACKED)->otherRace = 77; }, {}, {}},
        {"an invasion by race 300", [](T *) { Mil(300, MIL_RESULT_SYSTEM_ATTACKED)->otherRace = 0; }, {}, {}},
        {"a conquest of race -3", [](T *) { Mil(1, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = -3; }, {}, {}},
        {"a conquest by monster race 40", [](T *) { Mil(40, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = 0; }, {}, {}},
        {"a liberation of system 999", [](T *) { Mil(1, MIL_RESULT_SYSTEM_LIBERATED)->systemId = 999; }, {}, {}},
        {"a liberation of system -1", [](T *) { Mil(1, MIL_RESULT_SYSTEM_LIBERATED)->systemId = -1; }, {}, {}},
        {"spying by race 200", [](T *) { Intel(200, 0, 1, 2); }, {}, {}},
        {"spying on race 200", [](T *) { Intel(1, 200, 1, 2); }, {}, {}},
        {"spying of severity 0", [](T *) { Intel(1, 0, 1, 0); }, {}, {}},
        {"spying of severity 5", [](T *) { Intel(1, 0, 1, 5); }, {}, {}},
        {"sabotage of severity 0", [](T *) { Intel(1, 0, 2, 0); }, {}, {}},
        {"sabotage of severity 5", [](T *) { Intel(1, 0, 2, 5); }, {}, {}},
        {"an operation of kind 9", [](T *) { Intel(1, 0, 9, 2); }, {}, {}},
        {"a battle won by races 40-63", [](T *) { Battle({40, 50, 63}, {0}, {0}, kHomeSector); }, {}, {}},
        {"a trespass by race 300", [](T *) { Mil(0, MIL_RESULT_TERRITORY_ENTERED)->otherRace = 300; }, {}, {}},
        {"a trespass by race -5", [](T *) { Mil(0, MIL_RESULT_TERRITORY_ENTERED)->otherRace = -5; }, {}, {}},
        {"a contact with race 500", [](T *) { Mil(0, MIL_RESULT_FIRST_CONTACT)->otherRace = 500; }, {}, {}},
        {"a starbase 5000 built",
         [](T *) {
             // Without the sphere a starbase would change nothing anyway. With it, the bad
             // starbase number is the only reason for silence.
             Sphere(kHomeSector);
             MilitaryResult_t *d = Mil(1, MIL_RESULT_STARBASE_COMPLETED);
             d->actor = 1;
             d->starBaseId = 5000;
         },
         {},
         {}},
        {"a colony in system 999",
         [](T *) {
             // The colony would be an encroachment if its system existed, so the case really tests
             // the system number.
             Sphere(kHomeSector);
             Mil(1, MIL_RESULT_COLONY_FOUNDED)->systemId = 999;
         },
         {},
         {}},
        {"a raid on system 999",
         [](T *) {
             // The raider is a normal empire; only the system is out of range. The next case
             // reverses this.
             MilitaryResult_t *d = Mil(1, MIL_RESULT_RAID);
             d->actor = 1;
             d->systemId = 999;
         },
         {},
         {}},
        {"a raid by race 200",
         [](T *) {
             MilitaryResult_t *d = Mil(1, MIL_RESULT_RAID);
             d->actor = 200;
             d->systemId = 0;
         },
         {},
         {}},
        {"a membership broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_MEMBERSHIP, 0); },
         {},
         {}},
        {"a treaty of type 99 broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, 99, 0); },
         {},
         {}},
        {"a peace of level 3 broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, 3); },
         {},
         {}},
        {"a peace of level -1 broken with the agent",
         [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 1, TREATY_PEACE, -1); },
         {},
         {}},
        {"a treaty broken by race 200", [](T *) { Diplo(0, DIPLO_RESULT_TREATY_ENDED, 200, TREATY_PEACE, 0); }, {}, {}},
        {"a gift of a negative amount", [](T *) { Gift(1, -5000); }, {Touched(1, 8)}, {}},
        {"a gift from race 35", [](T *) { Gift(35, 5000); }, {}, {}},
        {"a gift from monster race 40", [](T *) { Gift(40, 5000); }, {}, {}},
        {"a gift from race -1", [](T *) { Gift(-1, 5000); }, {}, {}},
        {"a gift from the agent's own race", [](T *) { Gift(0, 5000); }, {}, {}},
        {"a cession from a minor race",
         [](T *) {
             // The claim and the influence are those of empire 1, not of the minor race that
             // cedes. The low attitude set below leaves room for a gain, so an unchanged value
             // shows that the cession is worth nothing.
             Home()->claim[1] = 0;
             GridMapSet(AIMapGetGrid(AIInfluencePrev(1)), 10.0, kHomeSector.row, kHomeSector.col);
             R(kMinor)->attitude = 100;
             // Built by hand because Gift always sets the payment flag, and this treaty is to cede
             // only.
             Treaty_t treaty = Make(TREATY_GIFT, kMinor, 0);
             treaty.cedes[0] = 1;
             DiploTreaty(DIPLO_RESULT_ENACTED, treaty, DIPLO_ENACT);
         },
         {Touched(kMinor, 8)},
         {}},
        {"a proposal from monster race 40",
         [](T *) { DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, Make(TREATY_PEACE, 40, 0)); },
         {},
         {}},
        {"a proposal from the agent's own race",
         [](T *) { DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, Make(TREATY_PEACE, 0, 0)); },
         {},
         {}},
        {"a proposal to another race",
         [](T *) { DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, Make(TREATY_PEACE, 1, 2)); },
         {},
         {}},
        {"results without their order",
         [](T *) {
             // Diplo attaches no order, so each of these five details arrives without the treaty
             // its handler needs.
             for (uint32_t detail :
                  {DIPLO_RESULT_PROPOSAL_RECEIVED, DIPLO_RESULT_ENACTED, DIPLO_RESULT_TREATY_ACCEPTED,
                   DIPLO_RESULT_REJECTED, DIPLO_RESULT_UNANSWERED})
                 Diplo(1, detail, 0, TREATY_PEACE, 0);
         },
         {},
         {}},
        {"a treaty concluded with race 77",
         [](T *) { DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_ALLIANCE, 77, 0)); },
         {},
         {}},
        {"a treaty concluded with race -1",
         [](T *) { DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, Make(TREATY_ALLIANCE, 0, -1)); },
         {},
         {}},
        {"a demand refused by race 50",
         [](T *) { DiploTreaty(DIPLO_RESULT_REJECTED, Make(TREATY_DEMAND, 0, 50)); },
         {},
         {}},
    };
}

TEST_F(EventTest, MalformedResultsArePassedOver)
{
    // Uses the same Run as the regular cases, so an assertion raised by a malformed result also
    // counts as a failure.
    for (const EventCase &c : MalformedCases())
        Run(c);
}

// ---------------------------------------------------------------------------
// Delivered proposals

TEST_F(EventTest, AProposalDeliveredToTheAgentIsAnswered)
{
    // Empire 0 trails in score gain, so an alliance is worth its attitude:
    // at 1000 it always accepts.
    GCurrentGame.stats.lastScoreGain[0] = 40;
    // Puts empire 0 in the last rank and gives the others the ranks 1 and up, with no two alike.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        GCurrentGame.stats.gainRank[e] = (uint16_t)(e == 0 ? MAX_EMPIRES : e);
    ASSERT_NE(AIGetOrCreateRaceAgent(1), nullptr);
    R(1)->attitude = 1000;
    const Treaty_t alliance = Make(TREATY_ALLIANCE, 1, 0);
    // Confirms the premise: at a probability of 1.0 no draw can turn the proposal down, so
    // DrawPasses is not needed.
    ASSERT_DOUBLE_EQ(AIEmpProEvaluateProposal(agent, &alliance), 1.0);
    DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, alliance);
    AIEmpEvtProcessTurn(agent);
    const std::vector<Sent> sent = Statements(0);
    ASSERT_EQ(sent.size(), 1u);
    // The answer is a single acceptance sent to the proposer, who stays party A of the treaty it
    // carries.
    EXPECT_EQ(sent[0].subType, DIPLO_ACCEPT);
    EXPECT_EQ(sent[0].to, 1);
    EXPECT_EQ(sent[0].treaty.type, TREATY_ALLIANCE);
    EXPECT_EQ(sent[0].treaty.partyA, 1);
    // The incoming proposal is marked on the relation to its sender, the counterpart of the
    // proposalsOut mark checked in Run.
    EXPECT_NE(R(1)->proposalsIn & AI_PROPOSAL_ALLIANCE, 0u);
    EXPECT_TRUE(EvalAsserts().empty());
}

// ---------------------------------------------------------------------------
// Statements stay within the order's 1,024 bytes

TEST_F(EventTest, StatementsAreCutAt1023BytesAndEnded)
{
    // Texts of 1,000 bytes: a named reaction grows past the bound, and the
    // truce's two parts together pass it.
    OpenTexts([](const KeyText &k) {
        // 1,000 bytes fit on their own. Twenty race names pass 1,023 as soon as a name has two
        // letters (1,000 + 40), and the truce joins two texts into 2,000.
        std::string text(1000, 'x');
        for (int32_t i = 0; k.names && i < 20; i++)
            text += "%1";
        return text;
    });
    // Makes the agent let go of the database it may hold from SetUp, so the long texts opened
    // above are the ones it reads.
    AIAgentFreeDipTextDB(agent);
    // The war makes race 2 an enemy, so race 3's declaration against it draws the approving text
    // that repeats the name.
    War(0, 2);
    Diplo(3, DIPLO_RESULT_WAR_DECLARED, 2);   // approval naming race 2
    War(0, 1);
    Gift(1, 5000);                            // the truce, at war with race 1
    // Last before the step, as in Run, so that the approval behind the random test is sent.
    DrawPasses();
    AIEmpEvtProcessTurn(agent);
    const std::vector<Sent> sent = Statements(0);
    // One reaction to race 3 and one proposal to race 1. Both must be there, or one of the two
    // ways of overrunning the bound would go unchecked.
    ASSERT_EQ(sent.size(), 2u);
    for (const Sent &s : sent)
        EXPECT_EQ(s.text.size(), (size_t)(DIPLO_STATEMENT_SIZE - 1)) << s.subType;
    EXPECT_TRUE(EvalAsserts().empty());
}

}  // namespace
