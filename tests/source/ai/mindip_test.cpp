// The minor-race agent's diplomacy on a built world: its values of
// proposals, its threat test, its reactions to last turn's results (built
// here), the drift of its attitude, and malformed proposals and results
// passed over without changing anything.
#include "source/ai/aimindip.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/ai/aiminor.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/economy.h"
#include "source/game/tech/research.h"
#include "source/game/military/milresult.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "tests/source/ai/evalworld.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/tdbcompile.h"

namespace {

// Turn 40 leaves room on both sides of the ten-turn gift window: turn 30 still counts, turn 29
// does not, and 0, the value of a slot never set, is far too old.
constexpr int32_t kTurn = 40;
constexpr int32_t kMinor = ALIENS_MINOR_A;   // home system 5, text database minor1
constexpr int16_t kHome = 5;
// Attitude and target attitude both start at this value, so the upkeep has no gap to close and the
// expected attitudes in the tables differ from 500 only by the event under test.
constexpr int16_t kBase = 500;

// Every key the minor race forms (part | topic | reason), and whether its
// text names a race.
struct KeyText {
    // Kept without AI_STATEMENT_BIT_BASE, which OpenTexts adds when it files the text in the
    // database. Tests name statements by this short form too.
    uint32_t key;
    bool names;
};
const KeyText kKeys[] = {
    {0x0018, false}, {0x0620, false}, {0x4B92, false}, {0x5B92, false}, {0x4D92, false}, {0x6692, false},
    {0x4E92, true},  {0x0001, false}, {0x1C72, false}, {0x4B93, false}, {0x4B94, false}, {0x5B93, false},
    {0x5B94, false}, {0x4D93, false}, {0x4D94, false}, {0x519B, true},  {0x519C, true},  {0x0104, false},
    {0x507A, false}, {0x5392, true},  {0x5292, false}, {0x5485, false}, {0x008D, false}, {0x588D, false},
    {0x568D, false}, {0x598D, false}, {0x578D, false}, {0x5A8D, false},
};

// The text of a key is its own number, so an order's statement shows which keys it was put
// together from: 0x4B92 becomes "m4B92". A statement using a key absent from kKeys has no such
// text to show.
std::string Text(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof(text), "m%04X", (unsigned)key);
    return text;
}

// Builds the statement the race should send, as the database text "mXXXX %1" reads once the race
// name is filled in. A negative race means a text without a name, and then no space is added
// either.
std::string Said(uint32_t key, int32_t named = -1)
{
    if (named < 0)
        return Text(key);
    // A race without a name gives an empty string here, because adding a null pointer to a
    // std::string is undefined.
    const char *name = LexiconGetRaceName(named);
    return Text(key) + " " + (name != nullptr ? name : "");
}

// What one order of the minor race says.
struct Sent {
    int32_t to;
    int32_t subType;
    std::string text;
};

// Each test starts from one free minor race that has met all five empires. Tests with a table of
// cases call TearDown and SetUp themselves for each row, which replaces the agent, so relations
// are fetched anew through R() and not kept across rows.
class MinDipTest : public EvalWorld {
public:
    AIAgent_t *minor = nullptr;

    void SetUp() override
    {
        // The base world has to stand before anything below touches it: the texts, the order
        // types, the agent and its relations are all laid on top of it.
        EvalWorld::SetUp();
        OpenTexts();
        EconomyRegisterOrderTypes();
        GCurrentGame.turn = kTurn;
        // No empire is marked as human, so the tests see the race's dealings with computer empires
        // alone.
        GCurrentGame.humanMask = 0;
        // The agent is looked up after the turn is set and checked at once, since nearly every
        // later line goes through this pointer.
        minor = AIGetOrCreateRaceAgent(kMinor);
        ASSERT_NE(minor, nullptr);
        // The race meets each empire before its relation is written. Meeting is also what lets
        // "every other met empire" in the gift cases cover all four others.
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            Meet(kMinor, e);
            Rel(minor, e)->attitude = kBase;
            Rel(minor, e)->targetAttitude = kBase;
        }
        // Marks the system as inhabited by the race. The owner is left alone here; the conquest
        // test sets it later to tell a native home from a taken one.
        GalaxyGetSystem(kHome)->inhabitants = kMinor;
        // Personality 4 is the default of all tests. Cases that depend on another one (0, 2 or 3)
        // set it after SetUp, which would otherwise overwrite it.
        SetPersonality(4);
        // A fixed seed makes each row draw the same random numbers, whatever rows or tests ran
        // before it.
        RandomSeedGame(4242, 1);
    }

    // Swaps the open archive for one holding the ship classes and the race's text database. The
    // ship list has to go in as well, because the new archive takes the place of the one open
    // before. Static, so that a test which opened other archives can call it again to get the
    // texts back.
    static void OpenTexts()
    {
        std::vector<TdbEntryDef_t> entries;
        // Texts marked as naming a race get " %1" at the end, the place where the race name is put
        // in; Said() adds the same space and name on the expected side.
        for (const KeyText &k : kKeys)
            entries.push_back({AI_STATEMENT_BIT_BASE | k.key, k.names ? Text(k.key) + " %1" : Text(k.key), "k", 1});
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        ASSERT_EQ(TdbBuildDatabase("minor1", &entries, &image, &errors), 1);
        // The old archive is closed before the test archive is opened in its place.
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("mindip.res", {TestArchiveMember_t("shiplist.sst", EvalShipClasses()),
                                                 TestArchiveMember_t("minor1.tdb", image)}),
                  "");
    }

    void SetPersonality(int32_t personality)
    {
        // The personality is a 32-bit value at byte 4 of the agent's data block. It is copied
        // bytewise, so the write needs neither the block's type nor a given alignment. A change of
        // that layout must be followed here.
        std::memcpy((uint8_t *)minor->data + 4, &personality, sizeof(personality));
    }

    static AlienInfo_t *Alien() { return &GAliens[kMinor]; }
    AIRelation_t *R(int32_t empire) const { return AIAgentGetRelation(minor, empire); }

    // Party A is the side that acts: the proposer, the giver or the briber. Party B is the minor
    // race unless a case says otherwise. After TreatyInit only status, type and parties are set;
    // payments and the target race are left to the caller.
    static Treaty_t Make(int32_t type, int32_t a, int32_t b = kMinor)
    {
        Treaty_t treaty;
        TreatyInit(&treaty);
        treaty.status = 0;
        treaty.type = type;
        treaty.partyA = (int16_t)a;
        treaty.partyB = (int16_t)b;
        return treaty;
    }

    static MilitaryResult_t *Mil(int32_t race, int32_t subKind)
    {
        MilitaryResult_t *data = MilitaryPostResult(race, 0x1F, subKind, 0);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be
        // used in a function that returns a pointer.
        EXPECT_NE(data, nullptr);
        return data;
    }

    // Posts a diplomacy result without an order, for news told by the race and treaty type alone.
    // The first argument is whom the result is posted for, "other" the second race it names: a
    // declarer and its target, or the race and the partner whose treaty ended.
    static void Diplo(int32_t race, uint32_t detail, int32_t other, int32_t type = 0)
    {
        DiploResult_t *data = DiploPostResult(race, 0x1F, detail, 0, nullptr);
        ASSERT_NE(data, nullptr);
        data->race = (int16_t)other;
        data->treatyType = type;
    }

    // A diplomacy result carrying an order of the treaty.
    static void DiploTreaty(uint32_t detail, const Treaty_t &treaty, int32_t subType = DIPLO_PROPOSE)
    {
        // The order only carries the treaty into DiploPostResult. It has to live through that call
        // and is freed here straight after, so it never reaches the order list that Orders()
        // reads.
        Order_t *order = OrdersNew(ORDER_DIPLOMACY, 1);
        ASSERT_NE(order, nullptr);
        DiploOrder_t *data = DiploOrderGetData(order);
        data->subType = subType;
        TreatyCopy(&treaty, &data->treaty);
        // A result needs a race number from 0 to 34 to be posted for. With party A at 40 or -3 it
        // is posted for race 1, while the treaty inside keeps the bad number, so the malformed
        // value still reaches the race's handlers.
        DiploPostResult(treaty.partyA >= 0 && treaty.partyA < 35 ? treaty.partyA : 1, 0x1F, detail, 0, order);
        OrdersFree(order);
    }

    // A gift is a treaty already in force, with party A paying: slot 0 of pays and amount belongs
    // to it. The amount is in credits and goes in unchecked, so a negative one can be posted as
    // well.
    static void Gift(int32_t giver, int32_t amount)
    {
        Treaty_t treaty = Make(TREATY_GIFT, giver);
        treaty.pays[0] = 1;
        treaty.amount[0] = amount;
        DiploTreaty(DIPLO_RESULT_ENACTED, treaty, DIPLO_ENACT);
    }

    static void Battle(std::vector<int32_t> victors, std::vector<int32_t> defeated, std::vector<int32_t> destroyed)
    {
        // Posted for any race and not for one side, since the race must find out from the two side
        // sets whether it won or lost.
        MilitaryResult_t *data = Mil(RESULT_RACE_ANY, MIL_RESULT_BATTLE);
        ASSERT_NE(data, nullptr);
        // The races with destroyed units are kept as a set 16 bytes into the name field. The set
        // is built in a local variable and copied in, because the field is plain text to the
        // compiler. Side 0 holds the victors and side 1 the defeated.
        RaceSet lost;
        RaceSetClear(&lost);
        for (int32_t r : victors)
            RaceSetAdd(&data->battleSides[0], r);
        for (int32_t r : defeated)
            RaceSetAdd(&data->battleSides[1], r);
        for (int32_t r : destroyed)
            RaceSetAdd(&lost, r);
        std::memcpy(data->name + 16, &lost, sizeof(lost));
    }

    static std::vector<Sent> Orders()
    {
        // The orders keep the sequence in which the race issued them, and the event test compares
        // them place by place. An order without a statement gets an empty text here, whatever its
        // buffer holds.
        std::vector<Sent> sent;
        for (const DiploOrder_t &d : EvalDiploOrders(kMinor))
            sent.push_back({d.targetRace, d.subType, d.hasStatement ? d.statement : ""});
        return sent;
    }

    // The attitudes towards the five empires.
    std::vector<int32_t> Attitudes() const
    {
        std::vector<int32_t> all;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            all.push_back(R(e)->attitude);
        return all;
    }
};

// Sets the war on both sides, as each empire keeps its own entry for the other. The minor race's
// own treaty states are not touched.
void War(int32_t a, int32_t b)
{
    GEmpires[a].relation[b] = EMPIRE_RELATION_WAR;
    GEmpires[b].relation[a] = EMPIRE_RELATION_WAR;
}

// ---------------------------------------------------------------------------
// Values

TEST_F(MinDipTest, ABribeIsWorthTheBribersSympathyAboveTheTargets)
{
    struct Case {
        const char *name;
        int32_t target;
        int32_t targetState;
        int32_t targetAttitude;
        int32_t status;
        int32_t amount;
        double value;
    };
    // The value is (bribers's attitude + credit points - target's attitude - 50) / 250, not below
    // 0. With 900 against 700 that is 150 / 250 = 0.6; 400 credits add 25 points and make it 175 /
    // 250 = 0.7. At 900 against 900 the sum is -50 and the value 0.
    const Case cases[] = {
        {"a friend of the target, 900 against 700, no credits", 1, ALIEN_TREATY_FRIENDSHIP, 700, 0, 0, 0.6},
        {"credits below 0 count as none", 1, ALIEN_TREATY_FRIENDSHIP, 700, 0, -4000, 0.6},
        {"credits add 1.25 x their worth", 1, ALIEN_TREATY_FRIENDSHIP, 700, 0, 400, (900.0 + 25 - 750) / 250},
        {"a target liked as much", 1, ALIEN_TREATY_FRIENDSHIP, 900, 0, 0, 0.0},
        {"a target without a treaty", 1, ALIEN_TREATY_NONE, 700, 0, 0, 0.0},
        {"a target at war", 1, ALIEN_TREATY_WAR, 700, 0, 0, 0.0},
        {"a subjugated race", 1, ALIEN_TREATY_FRIENDSHIP, 700, ALIEN_STATUS_SUBJUGATED, 0, 0.0},
        {"a target outside 0-4", 7, ALIEN_TREATY_FRIENDSHIP, 700, 0, 0, 0.0},
        {"no target", -1, ALIEN_TREATY_FRIENDSHIP, 700, 0, 0, 0.0},
    };
    // The world is not rebuilt between rows, because every input the rows vary is written anew
    // each time.
    for (const Case &c : cases) {
        R(0)->attitude = 900;
        R(1)->attitude = (int16_t)c.targetAttitude;
        // Empire 1's state is set even when the row's target is 7 or -1, so those rows fail on the
        // target number alone.
        Alien()->treatyState[1] = c.targetState;
        Alien()->diplomacyStatus = c.status;
        Treaty_t bribe = Make(TREATY_BRIBE, 0);
        bribe.targetRace = (int16_t)c.target;
        bribe.amount[0] = c.amount;
        EXPECT_DOUBLE_EQ(AIMinDipEvaluateProposal(minor, &bribe), c.value) << c.name;
    }
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
}

TEST_F(MinDipTest, ATraderThreatenedByTheProposerTakesAnythingAndNeverDeclaresWar)
{
    // Personality 2 is invaded by empire 0, which it hates: every proposal of
    // empire 0 is worth 1.0 to it, and it declares no war. Personality 0 in
    // the same place values them 0 and declares war on empire 0.
    struct Case {
        int32_t personality;
        double value;
        size_t wars;
    };
    // Both rows share the same invasion and the same hatred, so only the personality can explain
    // the different result.
    const Case cases[] = {{2, 1.0, 0}, {0, 0.0, 1}};
    for (const Case &c : cases) {
        // Orders, memories and posted results of the first row would otherwise count towards the
        // second, above all its number of war declarations.
        TearDown();
        SetUp();
        SetPersonality(c.personality);
        Ship(900, 20, kMinor);
        AIAgentAddShipUnit(minor->id, 900);
        // Attitude and target are both 50, so no drift can lift the race out of its hatred before
        // the values are read.
        R(0)->attitude = 50;
        R(0)->targetAttitude = 50;
        R(0)->statementTurns[AI_MINDIP_KIND_REACTION] = kTurn - 1;   // no reaction
        // The result is posted before the turn is processed, since that is when the race reads it
        // and remembers the invasion. The threat asserted below comes from that memory; no ship of
        // empire 0 is placed at the home system.
        MilitaryResult_t *invasion = Mil(0, MIL_RESULT_SYSTEM_ATTACKED);
        invasion->systemId = kHome;
        AIMinDipProcessTurn(minor);
        ASSERT_EQ(AIMinDipIsThreatenedBy(minor, 0), 1) << c.personality;
        // A membership the race sought itself would block the value.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            R(e)->proposalsOut = 0;
        for (int32_t type : {TREATY_MINOR_FRIENDSHIP, TREATY_MINOR_AFFILIATION, TREATY_MEMBERSHIP}) {
            const Treaty_t treaty = Make(type, 0);
            EXPECT_DOUBLE_EQ(AIMinDipEvaluateProposal(minor, &treaty), c.value) << c.personality << " " << type;
        }
        // The declarations come from AIMinDipProcessTurn above; valuing the treaties is not
        // expected to add to them. Other orders are skipped, as the turn may hold more than a
        // declaration.
        size_t wars = 0;
        for (const Sent &s : Orders())
            if (s.subType == DIPLO_DECLARE_WAR) {
                wars++;
                EXPECT_EQ(s.to, 0);
                EXPECT_EQ(s.text, Said(0x1C72));
            }
        EXPECT_EQ(wars, c.wars) << c.personality;
        EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
    }
}

TEST_F(MinDipTest, AnEmpireThreatensByInvasionOrByArmedShipsAtTheHomeSystem)
{
    // The home system has no ground defence: any armed ship of the empire
    // there is a fleet of strength 1.0, above 0.85.
    struct Case {
        const char *name;
        std::function<void(MinDipTest *)> arrange;
        int32_t threatened;     // by empire 0
        // Needed only when someone else threatens the race. Left at -1, the expected first threat
        // follows from "threatened": empire 0 or none.
        int32_t first = -1;     // the first threat when not empire 0
    };
    // Plain coordinates, worked out once and copied into the lambdas, so they stay good when the
    // loop rebuilds the world.
    const SectorPos_t home = At(MAP_ROWS - 1, 2 * kHome);
    const Case cases[] = {
        {"nothing near", [](MinDipTest *) {}, 0},
        {"invaded this turn", [](MinDipTest *t) { t->R(0)->memoryTouched |= 1u << 3; }, 1},
        {"an armed ship of the empire at home", [home](MinDipTest *) { Force(1, 0, home, {20}, 100); }, 1},
        {"at war, an armed ship of the empire at home",
         [home](MinDipTest *) {
             Alien()->treatyState[0] = ALIEN_TREATY_WAR;
             Force(1, 0, home, {20}, 100);
         },
         1},
        {"an unarmed ship of the empire at home", [home](MinDipTest *) { Force(1, 0, home, {5}, 100); }, 0},
        {"an armed ship of another empire at home", [home](MinDipTest *) { Force(1, 1, home, {20}, 100); }, 0, 1},
        {"an armed ship of the empire elsewhere", [](MinDipTest *) { Force(1, 0, At(2, 2), {20}, 100); }, 0},
        {"a friend of the empire",
         [](MinDipTest *t) {
             // The invasion mark is set here as well, in bit 3, so the friendship alone accounts
             // for the answer 0. The next row does the same with the race's status.
             Alien()->treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
             t->R(0)->memoryTouched |= 1u << 3;
         },
         0},
        {"a race no longer free",
         [](MinDipTest *t) {
             Alien()->diplomacyStatus = ALIEN_STATUS_MEMBER;
             t->R(0)->memoryTouched |= 1u << 3;
         },
         0},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        c.arrange(this);
        EXPECT_EQ(AIMinDipIsThreatenedBy(minor, 0), c.threatened) << c.name;
        int32_t threat = -1;
        // 255 is what the search leaves in its output when it finds no threat. For the armed ship
        // of empire 1 the row gives first = 1, so empire 0 is no threat and yet the search must
        // succeed with 1.
        const int32_t first = c.first >= 0 ? c.first : (c.threatened ? 0 : 255);
        EXPECT_EQ(AIMinDipFindThreat(minor, &threat), first != 255) << c.name;
        EXPECT_EQ(threat, first) << c.name;
        EXPECT_TRUE(EvalAsserts().empty()) << c.name;
    }
}

TEST_F(MinDipTest, AFleetThreatensFromStrengthPointEightyFiveOn)
{
    // The race's research from the build's start records, its ground and
    // weapons levels 5 each; one defence battery (rating 10 for a native
    // system) makes a defence of 3 x 10 x (5 + 5) = 300, and each armed ship
    // of class 20 brings 5: 51 ships are 0.85 of it, 50 ships 0.833.
    void *tech = nullptr;
    int32_t techSize = 0;
    UnzipCloseArchive();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    ASSERT_EQ(UnzipLoadFile("racetech.tec", &tech, &techSize), UNZIP_OK);
    // The records are copied out before UnzipFreeFile, because the loaded block is gone after that
    // call and the test archive is built later.
    const std::vector<uint8_t> raceTech((const uint8_t *)tech, (const uint8_t *)tech + techSize);
    UnzipFreeFile(tech);
    UnzipCloseArchive();
    ASSERT_NE(TestArchiveOpen("mindiptech.res", {TestArchiveMember_t("racetech.tec", raceTech)}), "");
    // The turn is set to 0 just for ResearchInit, so that the research begins from its start
    // records, and put back to kTurn before the threat is judged.
    GCurrentGame.turn = 0;
    ResearchInit();
    GCurrentGame.turn = kTurn;
    ASSERT_NE(ResearchFieldEntries(kMinor), nullptr);
    ResearchFieldEntries(kMinor)[2].level = 5;
    ResearchFieldEntries(kMinor)[5].level = 5;
    Build(kHome, 5, 1);
    // These two checks pin the battery count and rating that the 300 in the sum above rests on; if
    // either changed, the ship counts in the table would be wrong.
    ASSERT_EQ(SolarCountGroundDefenseStructures(kHome), 1);
    ASSERT_EQ(SolarGetGroundDefenseRating(kHome), 10);
    // The texts and ship classes come back last: the archive with the research records took their
    // place, and the forces below use ship class 20.
    OpenTexts();
    const SectorPos_t home = At(MAP_ROWS - 1, 2 * kHome);
    struct Case {
        int32_t ships;
        int32_t threatened;
    };
    // 50 ships bring 250 / 300 = 0.833 and 51 bring 255 / 300 = 0.85, so the pair also shows that
    // the limit itself already counts as a threat.
    const Case cases[] = {{50, 0}, {51, 1}};
    for (const Case &c : cases) {
        // Forces of the row before would add to the fleet, so the list is emptied first.
        GHeapClear(GTForceList);
        int16_t next = 100;
        // One task force holds at most MAX_SHIPS_PER_TASKFORCE ships, so the fleet is split over
        // as many as it takes. Ship numbers run on from 100 without overlap, and the loop ends
        // when "next" reaches 100 + c.ships.
        for (int16_t force = 1; next < 100 + c.ships; force++) {
            const int32_t left = 100 + c.ships - next;
            const std::vector<int16_t> classes((size_t)(left < MAX_SHIPS_PER_TASKFORCE ? left : MAX_SHIPS_PER_TASKFORCE),
                                               20);
            Force(force, 0, home, classes, next);
            next = (int16_t)(next + (int16_t)classes.size());
        }
        EXPECT_EQ(AIMinDipIsThreatenedBy(minor, 0), c.threatened) << c.ships;
    }
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
}

TEST_F(MinDipTest, AConqueredHomeSystemEndsTheRacesWars)
{
    Alien()->treatyState[1] = ALIEN_TREATY_WAR;
    Alien()->treatyState[2] = ALIEN_TREATY_WAR;
    Alien()->treatyState[3] = ALIEN_TREATY_FRIENDSHIP;
    // A reaction last turn keeps the race from making another statement now, so the test sees just
    // the change of treaties and attitude.
    R(0)->statementTurns[AI_MINDIP_KIND_REACTION] = kTurn - 1;
    Mil(0, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = kMinor;
    // While the home system is native the race lets it pass.
    AIMinEvtProcessTurn(minor);
    EXPECT_EQ(Alien()->treatyState[1], ALIEN_TREATY_WAR);
    EXPECT_EQ(R(0)->attitude, kBase);
    // The same posted result is processed a second time; only the owner has changed. Now the race
    // accepts the loss: wars end, the friendship with empire 3 stays, and the conqueror falls from
    // 500 to 100.
    GalaxyGetSystem(kHome)->owner = 0;
    AIMinEvtProcessTurn(minor);
    EXPECT_EQ(Alien()->treatyState[1], ALIEN_TREATY_NONE);
    EXPECT_EQ(Alien()->treatyState[2], ALIEN_TREATY_NONE);
    EXPECT_EQ(Alien()->treatyState[3], ALIEN_TREATY_FRIENDSHIP);
    EXPECT_EQ(R(0)->attitude, kBase - 400);
    EXPECT_NE(R(0)->memoryTouched & (1u << 10), 0u);
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
}

// ---------------------------------------------------------------------------
// Events

struct EventCase {
    const char *name;
    std::function<void(MinDipTest *)> arrange;
    std::vector<int32_t> attitudes;   // towards empires 0-4 after the handlers
    std::vector<Sent> said;
    // For what attitudes and orders don't show, such as memory bits, weights and turn slots. Left
    // null when a row has nothing more to check.
    std::function<void(MinDipTest *, const std::string &)> check = nullptr;
};

std::vector<EventCase> EventCases()
{
    using T = MinDipTest;
    // All sums start from 500 towards each empire, in a world built anew for the row. Fractions
    // are dropped: 775 credits are 31 x 1.25 = 38.75 and count 38.
    return {
        {"a gift of 40 points; every other met empire loses 20",
         [](T *) { T::Gift(0, 800); },   // 800 / 25 x 1.25
         {540, 480, 480, 480, 480},
         {},
         [](T *t, const std::string &name) {
             // Slot 7 keeps the turn of the last large gift, which later decides how the race
             // opens its proposals. A gift of 40 points sets it and one of 38 does not, so the
             // limit lies between the two.
             EXPECT_EQ(t->R(0)->proposalTurns[7], kTurn) << name;
             EXPECT_NE(t->R(0)->memoryTouched & (1u << 8), 0u) << name;
         }},
        {"a gift of 38 points is not remembered as large",
         [](T *) { T::Gift(0, 775); },   // 775 / 25 = 31, x 1.25
         {538, 481, 481, 481, 481},
         {},
         [](T *t, const std::string &name) { EXPECT_EQ(t->R(0)->proposalTurns[7], 0) << name; }},
        {"empire 1's gifts count half again",
         [](T *) { T::Gift(1, 775); },   // 31 x 1.5 x 1.25
         {471, 558, 471, 471, 471},
         {},
         [](T *t, const std::string &name) { EXPECT_EQ(t->R(1)->proposalTurns[7], kTurn) << name; }},
        {"war declared on the race: attitude 100 and the appeal to the best-liked",
         [](T *t) {
             // Empires 1 and 2 are liked equally, so the row also fixes how a tie is settled: the
             // appeal goes to the lower number.
             t->R(1)->attitude = 700;
             t->R(2)->attitude = 700;
             t->R(3)->attitude = 300;   // level 2: no help expected
             T::Diplo(0, DIPLO_RESULT_WAR_DECLARED, kMinor);
         },
         {100, 700, 700, 300, 500},
         {{1, DIPLO_STATEMENT, Said(0x5392, 0)}},
         [](T *t, const std::string &name) {
             // The appeal closes the reaction gap towards the empire appealed to, while the memory
             // of the war, bit 1, is kept with the declarer.
             EXPECT_EQ(t->R(1)->statementTurns[11], kTurn) << name;
             EXPECT_NE(t->R(0)->memoryTouched & (1u << 1), 0u) << name;
         }},
        {"war declared on a defiant race",
         [](T *t) {
             // The defiant race sends two statements, and their order is checked: first the appeal
             // to empire 1, the lowest of four liked equally, then the answer to the declarer.
             t->SetPersonality(3);
             T::Diplo(0, DIPLO_RESULT_WAR_DECLARED, kMinor);
         },
         {100, 500, 500, 500, 500},
         {{1, DIPLO_STATEMENT, Said(0x5392, 0)}, {0, DIPLO_STATEMENT, Said(0x5292)}},
         [](T *t, const std::string &name) { EXPECT_EQ(t->R(0)->statementTurns[11], kTurn) << name; }},
        {"war declared on the race with nobody of level 3 to appeal to",
         [](T *t) {
             // 340 is still below level 3, so no empire is worth asking and the race stays silent.
             // The 500 of the row before was enough.
             for (int32_t e = 1; e < MAX_EMPIRES; e++)
                 t->R(e)->attitude = 340;
             T::Diplo(0, DIPLO_RESULT_WAR_DECLARED, kMinor);
         },
         {100, 340, 340, 340, 340},
         {}},
        {"membership concluded: at least 800, then +20 for the member",
         [](T *) {
             // The result only reports the conclusion, so the membership itself is set here. The
             // +20 for a member comes on top of the 800, giving 820, and empire 2 falls to 100 as
             // the new partner's enemy.
             T::Alien()->treatyState[0] = ALIEN_TREATY_MEMBERSHIP;
             War(0, 2);
             T::DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, T::Make(TREATY_MEMBERSHIP, 0));
         },
         {820, 500, 100, 500, 500},
         {}},
        {"friendship concluded: at least 600",
         [](T *) { T::DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, T::Make(TREATY_MINOR_FRIENDSHIP, kMinor, 3)); },
         {500, 500, 500, 600, 500},
         {}},
        {"a member race grows fonder of its empire",
         [](T *) { T::Alien()->treatyState[4] = ALIEN_TREATY_MEMBERSHIP; },
         {500, 500, 500, 500, 520},
         {}},
        {"a battle lost with destroyed units",
         [](T *) { T::Battle({0}, {kMinor}, {kMinor}); },
         {300, 500, 500, 500, 500},
         {},
         [](T *t, const std::string &name) {
             // The weight grows with the loss, so a later defeat by the same empire would cost
             // more. The rows below show this: 50 points without destroyed units, 100 at weight
             // 2.0.
             EXPECT_DOUBLE_EQ(t->R(0)->memoryWeights[2], 1.25) << name;
             EXPECT_NE(t->R(0)->memoryTouched & (1u << 2), 0u) << name;
         }},
        {"a battle lost without losses",
         [](T *) { T::Battle({0, 1}, {kMinor}, {}); },
         {450, 450, 500, 500, 500},
         {}},
        {"a battle lost at weight 2.0",
         [](T *t) {
             t->R(0)->memoryWeights[2] = 2.0;
             T::Battle({0}, {kMinor}, {});
         },
         {400, 500, 500, 500, 500},
         {}},
        {"a battle the race won",
         [](T *) { T::Battle({kMinor}, {0}, {0}); },
         {500, 500, 500, 500, 500},
         {}},
        {"liberated by an empire",
         [](T *t) {
             t->R(1)->attitude = 200;
             T::Mil(1, MIL_RESULT_SYSTEM_LIBERATED)->systemId = kHome;
         },
         {500, 600, 500, 500, 500},
         {{1, DIPLO_STATEMENT, Said(0x008D)}}},
        {"invaded, the reaction gap closed",
         [](T *t) {
             // With the gap closed the attitude still falls to 100, but no statement goes out: the
             // gap limits what the race says, not what it feels.
             t->R(0)->statementTurns[11] = kTurn - 1;
             T::Mil(0, MIL_RESULT_SYSTEM_ATTACKED)->systemId = kHome;
         },
         {100, 500, 500, 500, 500},
         {}},
        {"raided twice before",
         [](T *t) {
             // The weight stands for earlier raids. This one takes 75 points and raises the weight
             // from 3.0 to 4.0.
             t->R(0)->memoryWeights[0] = 3.0;
             MilitaryResult_t *raid = T::Mil(0, MIL_RESULT_RAID);
             raid->actor = 0;
             raid->systemId = kHome;
         },
         {425, 500, 500, 500, 500},
         {},
         [](T *t, const std::string &name) {
             EXPECT_DOUBLE_EQ(t->R(0)->memoryWeights[0], 4.0) << name;
             EXPECT_EQ(t->R(0)->memoryTurns[0], kTurn) << name;
         }},
        {"a first contact with the enemy of a close partner",
         [](T *t) {
             // All three lines are needed: the affiliation and the liking make empire 0 a close
             // partner, and its war makes empire 1 the enemy whom the race dislikes on sight.
             T::Alien()->treatyState[0] = ALIEN_TREATY_AFFILIATION;
             t->R(0)->attitude = 700;
             War(0, 1);
             T::Mil(1, MIL_RESULT_FIRST_CONTACT)->otherRace = kMinor;
         },
         {700, 100, 500, 500, 500},
         {}},
        {"war between empires: the race sides with the target of a hated declarer",
         [](T *t) {
             t->R(1)->attitude = 100;
             T::Diplo(1, DIPLO_RESULT_WAR_DECLARED, 2);
         },
         {500, 100, 580, 500, 500},
         {{2, DIPLO_STATEMENT, Said(0x568D)}},
         [](T *t, const std::string &name) {
             // The statement goes to empire 2, but the gap is closed towards empire 1, the
             // declarer the race reacts to.
             EXPECT_EQ(t->R(1)->statementTurns[11], kTurn) << name;
             EXPECT_EQ(t->R(2)->statementTurns[11], 0) << name;
         }},
        {"war between empires: a partner's enemy is disliked",
         [](T *t) {
             T::Alien()->treatyState[3] = ALIEN_TREATY_MEMBERSHIP;
             t->R(3)->attitude = 700;
             T::Diplo(3, DIPLO_RESULT_WAR_DECLARED, 4);
         },
         // The levels are read before the change: the target was not hated
         // yet, so the race takes no side.
         {500, 500, 500, 720, 100},
         {}},
        {"a broken affiliation",
         [](T *t) {
             t->R(2)->attitude = 800;
             T::Diplo(kMinor, DIPLO_RESULT_TREATY_ENDED, 2, TREATY_MINOR_AFFILIATION);
         },
         {500, 500, 400, 500, 500},
         {},
         [](T *t, const std::string &name) { EXPECT_NE(t->R(2)->memoryTouched & (1u << 4), 0u) << name; }},
        {"trade routes of empire 2 without a treaty count 0.35",
         [](T *) {
             // The route brings 35 points, and without a treaty 35 x 0.35 = 12.25, so 12: empire 2
             // gains them and the other four lose as many.
             const int32_t key = EmpireCreateTradeRoute(2, 2, kHome);
             ASSERT_GE(key, 0);
             EmpireGetTradeRoute(2, key)->sourceValue = 100;   // 700 credits: 35 points
         },
         {488, 488, 512, 488, 488},
         {}},
    };
}

TEST_F(MinDipTest, EachEventChangesTheRaceAsItShould)
{
    for (const EventCase &c : EventCases()) {
        TearDown();
        SetUp();
        c.arrange(this);
        // Runs the handlers of last turn's results on the agent of the freshly built world. The
        // row's events must all be posted by then.
        AIMinEvtProcessTurn(minor);
        EXPECT_EQ(Attitudes(), c.attitudes) << c.name;
        const std::vector<Sent> sent = Orders();
        EXPECT_EQ(sent.size(), c.said.size()) << c.name;
        // The second condition keeps the loop from reading past the shorter list when the counts
        // differ, which the line above has already reported.
        for (size_t i = 0; i < sent.size() && sent.size() == c.said.size(); i++) {
            EXPECT_EQ(sent[i].to, c.said[i].to) << c.name;
            EXPECT_EQ(sent[i].subType, c.said[i].subType) << c.name;
            EXPECT_EQ(sent[i].text, c.said[i].text) << c.name;
        }
        if (c.check)
            c.check(this, c.name);
        EXPECT_TRUE(EvalAsserts().empty()) << c.name << ": " << (EvalAsserts().empty() ? "" : EvalAsserts()[0]);
    }
}

TEST_F(MinDipTest, AGiftOpensTheRacesProposalsForTenTurns)
{
    struct Case {
        int32_t giftTurn;
        uint32_t opening;
    };
    // The window includes its last turn: a gift ten turns old still gives the grateful opening,
    // one eleven turns old the ordinary one. The last row is a race that never had a large gift.
    const Case cases[] = {{kTurn, 0x0620}, {kTurn - 10, 0x0620}, {kTurn - 11, 0x0018}, {0, 0x0018}};
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        R(0)->proposalTurns[7] = (int16_t)c.giftTurn;
        AIMinDipProposeFriendship(minor, 0);
        const std::vector<DiploOrder_t> orders = EvalDiploOrders(kMinor);
        ASSERT_EQ(orders.size(), 1u) << c.giftTurn;
        EXPECT_EQ(orders[0].subType, DIPLO_PROPOSE);
        // The statement is three texts set together without a space: the opening that depends on
        // the gift, then two that are the same in all rows.
        EXPECT_EQ(std::string(orders[0].statement), Text(c.opening) + Text(0x4B92) + Text(0x0001)) << c.giftTurn;
        EXPECT_EQ(orders[0].treaty.type, TREATY_MINOR_FRIENDSHIP);
        EXPECT_EQ(orders[0].treaty.partyA, kMinor);
        EXPECT_EQ(orders[0].treaty.partyB, 0);
        EXPECT_EQ(orders[0].treaty.duration, TREATY_DURATION_UNLIMITED);
        // The proposal is noted in two places: as an open one in proposalsOut, and with its turn
        // in the slot for friendship statements.
        EXPECT_EQ(R(0)->proposalsOut & AI_PROPOSAL_PEACE1, AI_PROPOSAL_PEACE1);
        EXPECT_EQ(R(0)->statementTurns[AI_MINDIP_KIND_FRIENDSHIP], kTurn);
    }
}

TEST_F(MinDipTest, AttitudeDriftsOnlyPastTheGapAndThenOneTimeInFour)
{
    // Attitude 50 below its target 500 (450 away), personality 2 (7 up): the
    // first draw modulo 500 must exceed 450 and the second modulo 4 be 0.
    SetPersonality(2);
    // The first draw passes for 451 to 499, 49 of 500 values, and the second for one in four, so
    // about 10 of the 400 seeds should move the attitude. Far fewer seeds might never reach that
    // branch.
    int32_t moved = 0, still = 0;
    for (int32_t seed = 1; seed <= 400; seed++) {
        R(0)->attitude = 50;
        // A relation touched this turn does not drift, so the mark is cleared before each seed.
        R(0)->memoryTouched = 0;
        RandomSeedGame(seed, 1);
        SeedInfo_t state;
        // The test looks ahead: it saves the generator's state, makes the two draws itself and
        // puts the state back, so the upkeep meets the same numbers. The draws must keep the order
        // in which the upkeep makes them.
        RandomCopyState(&state);
        const int32_t first = RANDOM_INT() % 500;
        const int32_t second = RANDOM_INT() % 4;
        RandomRestoreState(&state);
        AIMinDipRelationUpkeep(minor, 0);
        const int32_t expected = first > 450 && second == 0 ? 57 : 50;
        ASSERT_EQ(R(0)->attitude, expected) << seed;
        (expected == 57 ? moved : still)++;
    }
    // Guards against a test that passes on one branch alone, for instance when no seed leads to a
    // move.
    EXPECT_GT(moved, 0);
    EXPECT_GT(still, 0);
    // A relation touched this turn does not drift, and its touched kind does
    // not decay while the others do.
    R(0)->memoryTouched = 1u << 2;
    R(0)->memoryWeights[2] = 3.0;
    // Kind 0 was not touched and loses 0.2, from 3.0 to 2.8. Kind 12 was not touched either but
    // keeps its weight, so it is an exception to the decay.
    R(0)->memoryWeights[0] = 3.0;
    R(0)->memoryWeights[12] = 3.0;
    // The state before and after must be equal byte for byte: a touched relation makes no random
    // draw at all, so it does not shift the numbers that later code gets.
    SeedInfo_t before;
    RandomCopyState(&before);
    AIMinDipRelationUpkeep(minor, 0);
    EXPECT_EQ(R(0)->attitude, 50);
    EXPECT_DOUBLE_EQ(R(0)->memoryWeights[2], 3.0);
    EXPECT_DOUBLE_EQ(R(0)->memoryWeights[0], 2.8);
    EXPECT_DOUBLE_EQ(R(0)->memoryWeights[12], 3.0);
    SeedInfo_t after;
    RandomCopyState(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
}

// ---------------------------------------------------------------------------
// Malformed proposals and results

struct MalformedCase {
    const char *name;
    std::function<void(MinDipTest *)> arrange;
    // A proposal that comes from an empire but can't be accepted is refused by an order. Proposals
    // from other races, or meant for another race, and all malformed results get no answer and
    // count 0.
    size_t refusals;   // silent or stated refusals expected
};

std::vector<MalformedCase> MalformedCases()
{
    using T = MinDipTest;
    // The rows copy this lambda, because they run after the function has returned. It uses static
    // helpers only and so needs no test object.
    auto propose = [](int32_t type, int32_t from, int32_t to = kMinor) {
        T::DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, T::Make(type, from, to));
    };
    return {
        {"a proposal of a peace treaty", [propose](T *) { propose(TREATY_PEACE, 0); }, 1},
        {"a proposal of an unknown type", [propose](T *) { propose(77, 0); }, 1},
        {"a proposal from a minor race", [propose](T *) { propose(TREATY_MINOR_FRIENDSHIP, ALIENS_MINOR_C); }, 0},
        {"a proposal from race 40", [propose](T *) { propose(TREATY_MINOR_FRIENDSHIP, 40); }, 0},
        {"a proposal from race -3", [propose](T *) { propose(TREATY_MEMBERSHIP, -3); }, 0},
        {"a proposal to another race", [propose](T *) { propose(TREATY_MEMBERSHIP, 0, 6); }, 0},
        {"a bribe against race 9",
         [](T *) {
             Treaty_t bribe = T::Make(TREATY_BRIBE, 0);
             bribe.targetRace = 9;
             T::DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, bribe);
         },
         1},
        {"a bribe against race -20",
         [](T *) {
             Treaty_t bribe = T::Make(TREATY_BRIBE, 0);
             bribe.targetRace = -20;
             T::DiploTreaty(DIPLO_RESULT_PROPOSAL_RECEIVED, bribe);
         },
         1},
        {"a negative gift", [](T *) { T::Gift(0, -100000); }, 0},
        {"a gift from a minor race", [](T *) { T::Gift(ALIENS_MINOR_C, 100000); }, 0},
        {"a gift from race 60", [](T *) { T::Gift(60, 100000); }, 0},
        {"a treaty of another type broken", [](T *) { T::Diplo(kMinor, DIPLO_RESULT_TREATY_ENDED, 0, TREATY_PEACE); }, 0},
        {"a treaty broken by race 200",
         [](T *) { T::Diplo(kMinor, DIPLO_RESULT_TREATY_ENDED, 200, TREATY_MEMBERSHIP); },
         0},
        {"a war declared on race 300", [](T *) { T::Diplo(0, DIPLO_RESULT_WAR_DECLARED, 300); }, 0},
        {"a war declared by race 99", [](T *) { T::Diplo(99, DIPLO_RESULT_WAR_DECLARED, kMinor); }, 0},
        {"an invasion of system 999", [](T *) { T::Mil(0, MIL_RESULT_SYSTEM_ATTACKED)->systemId = 999; }, 0},
        {"an invasion of system -7", [](T *) { T::Mil(0, MIL_RESULT_SYSTEM_ATTACKED)->systemId = -7; }, 0},
        {"a liberation of system 30000", [](T *) { T::Mil(1, MIL_RESULT_SYSTEM_LIBERATED)->systemId = 30000; }, 0},
        {"a raid on system 999 by race 200",
         [](T *) {
             // The result is posted for the valid race 0, but the raider named inside it and the
             // system are both out of range.
             MilitaryResult_t *raid = T::Mil(0, MIL_RESULT_RAID);
             raid->actor = 200;
             raid->systemId = 999;
         },
         0},
        {"a first contact by race 77", [](T *) { T::Mil(77, MIL_RESULT_FIRST_CONTACT)->otherRace = kMinor; }, 0},
        {"a conquest by race 90", [](T *) { T::Mil(90, MIL_RESULT_SYSTEM_CONQUERED)->otherRace = kMinor; }, 0},
        {"a treaty concluded with race 34 of no relation",
         [](T *) { T::DiploTreaty(DIPLO_RESULT_TREATY_ACCEPTED, T::Make(TREATY_MINOR_FRIENDSHIP, 34)); },
         0},
    };
}

TEST_F(MinDipTest, MalformedProposalsAndResultsChangeNothing)
{
    for (const MalformedCase &c : MalformedCases()) {
        TearDown();
        SetUp();
        c.arrange(this);
        // The state is noted after the row is arranged and before the handlers run, so only what
        // the handlers do can show up as a change.
        const std::vector<int32_t> attitudes = Attitudes();
        std::vector<uint32_t> proposalsIn;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            proposalsIn.push_back(R(e)->proposalsIn);
        // A copy, not a reference, since the live record is what the comparison below has to be
        // held against.
        const AlienInfo_t alien = *Alien();
        // Both steps run for every row, events first and proposals after, so each malformed item
        // passes through either path, not just the one it seems meant for.
        AIMinEvtProcessTurn(minor);
        AIMinDipProcessProposals(minor);
        EXPECT_EQ(Attitudes(), attitudes) << c.name;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EXPECT_EQ(R(e)->proposalsIn, proposalsIn[(size_t)e]) << c.name;
        EXPECT_EQ(std::memcmp(&alien, Alien(), sizeof(alien)), 0) << c.name;
        const std::vector<Sent> sent = Orders();
        EXPECT_EQ(sent.size(), c.refusals) << c.name;
        for (const Sent &s : sent) {
            // Whatever is sent must be a refusal and go to empire 0, which is the proposer in
            // every row that expects one.
            EXPECT_EQ(s.subType, DIPLO_REJECT) << c.name;
            EXPECT_EQ(s.to, 0) << c.name;
        }
        EXPECT_TRUE(EvalAsserts().empty()) << c.name << ": " << (EvalAsserts().empty() ? "" : EvalAsserts()[0]);
    }
}

}  // namespace
