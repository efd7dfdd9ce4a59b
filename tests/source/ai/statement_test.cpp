// Statement texts: the attitude class, the choice among the entries of the
// race's diplomatic texts, the order form, and every statement key the
// empire diplomacy forms present in the five empires' built text files.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "source/game/diplo/diplo.h"
#include "source/lexicon/textdb.h"
#include "tests/source/ai/aiworld.h"
#include "tools/resbuild/tdbcompile.h"

namespace {

// Checks how an AI agent picks the text of a diplomatic statement. The fixture packs a small text
// database into a test archive, sets the agent's relation towards a recipient, asks for a
// statement and compares the words. A key is several words joined by OR, and an entry may add bits
// for a recipient and an attitude class, which rank it above a plain entry. The agent keeps its
// text database once loaded, so a test that swaps the texts must free it first. The last test runs
// the whole key list against the installed archive.
const uint32_t kBase = AI_STATEMENT_BIT_BASE;
const uint32_t kWarm = AI_STATEMENT_BIT_WARM;
const uint32_t kCool = AI_STATEMENT_BIT_COOL;
const uint32_t kCordial = AI_STATEMENT_BIT_CORDIAL;
uint32_t RecipientBit(int32_t empire) { return 1u << (AI_STATEMENT_RECIPIENT_SHIFT + empire); }

class AIStatement : public AIEmpireWorld {
protected:
    // Empire 0's text file holds the entries (with the ship classes, which
    // the world needs).
    void OpenTexts(std::vector<TdbEntryDef_t> entries)
    {
        // An ASSERT in this helper ends only the helper, so after a failed build the calling test
        // still runs on with the failure recorded.
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        ASSERT_EQ(TdbBuildDatabase("kdiplomt", &entries, &image, &errors), 1);
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("aistatement.res", {TestArchiveMember_t("shiplist.sst", AIWorldShipClasses()),
                                                      TestArchiveMember_t("kdiplomt.tdb", image)}),
                  "");
    }

    void SetAttitude(int32_t race, int16_t attitude, int16_t trust)
    {
        // The relation is written directly, with no diplomacy run, so a test can place attitude
        // and trust exactly on a boundary.
        AIRelation_t *r = AIAgentGetRelation(agent, race);
        ASSERT_NE(r, nullptr);
        r->attitude = attitude;
        r->trust = trust;
    }

    std::string Say(int32_t recipient, uint32_t key, uint32_t key2, uint32_t key3)
    {
        char text[DIPLO_STATEMENT_SIZE];
        // The buffer starts without any terminator, so an empty or short result proves that the
        // call wrote the terminating zero itself.
        std::memset(text, 'x', sizeof(text));
        AIAgentMakeSimpleDipStatement(agent, text, sizeof(text), recipient, key, key2, key3);
        return text;
    }
};

TEST_F(AIStatement, AttitudeClassBitFollowsLevelAndTrust)
{
    // The rows sit on both sides of each boundary: attitude 449 and 450 part cool from warm, 649
    // and 650 part warm from cordial, and 650 also needs trust 750. With trust 749 the class drops
    // to cool, not to warm.
    struct Case {
        int16_t attitude, trust;
        uint32_t bit;
    } cases[] = {
        {650, 749, kCool},     // level 6, trust just short
        {650, 750, kCordial},  // level 6, trusted
        {450, 900, kWarm},     // level 4
        {649, 1000, kWarm},    // level 5
        {449, 1000, kCool},    // level 3
        {1000, 750, kCordial}, // level 8
        {0, 1000, kCool},
    };
    for (const Case &c : cases) {
        // The same agent is reused for each row, so the class has to come from the relation as it
        // stands at the call.
        SetAttitude(1, c.attitude, c.trust);
        EXPECT_EQ(AIAgentStatementClassBit(agent, 1), c.bit) << c.attitude << " " << c.trust;
    }
    // Without a relation (a monster race) the class is the cool one.
    EXPECT_EQ(AIAgentStatementClassBit(agent, 40), kCool);
}

TEST_F(AIStatement, ChoosesByRecipientThenAttitudeClassThenOrder)
{
    const uint32_t low = 0x4B2A;   // (2, 0x28, 0x4B00)
    // Attitude 500 with trust 1000 puts the speaker in the warm class, and with trust 100 in the
    // cool one; the expected texts follow from that.
    struct Case {
        const char *what;
        std::vector<TdbEntryDef_t> entries;
        int16_t attitude, trust;
        const char *expected;
    } cases[] = {
        {"one plain entry", {{kBase | low, "plain", "k", 1}}, 500, 1000, "plain"},
        {"the earlier of two plain entries",
         {{kBase | low, "first", "k", 1}, {kBase | 0x80000u | low, "second", "k", 2}}, 500, 1000, "first"},
        {"the attitude class over an earlier plain entry",
         {{kBase | low, "plain", "k", 1}, {kBase | kWarm | low, "warm", "k", 2}}, 500, 1000, "warm"},
        {"another class counts as plain",
         {{kBase | low, "plain", "k", 1}, {kBase | kCordial | low, "cordial", "k", 2}}, 500, 1000, "plain"},
        {"the cool class when distrusted",
         {{kBase | kWarm | low, "warm", "k", 1}, {kBase | kCool | low, "cool", "k", 2}}, 500, 100, "cool"},
        {"the recipient over the attitude class",
         {{kBase | kWarm | low, "warm", "k", 1}, {kBase | RecipientBit(1) | kCool | low, "to 1", "k", 2}}, 500,
         1000, "to 1"},
        {"the recipient with the class over the recipient alone",
         {{kBase | RecipientBit(1) | low, "to 1", "k", 1}, {kBase | RecipientBit(1) | kWarm | low, "warm to 1", "k", 2}},
         500, 1000, "warm to 1"},
        {"another recipient's entry counts as plain",
         {{kBase | low, "plain", "k", 1}, {kBase | RecipientBit(2) | low, "to 2", "k", 2}}, 500, 1000, "plain"},
        {"other low bits never match",
         {{kBase | (low + 1), "near", "k", 1}, {kBase | RecipientBit(1) | kWarm | (low ^ 0x100), "other", "k", 2}},
         500, 1000, AI_STATEMENT_NO_TEXT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The database loaded for the previous row would otherwise still answer, since opening
        // another archive does not replace what the agent holds.
        AIAgentFreeDipTextDB(agent);
        OpenTexts(c.entries);
        SetAttitude(1, c.attitude, c.trust);
        EXPECT_EQ(Say(1, 2, 0x28, 0x4B00), c.expected);
    }
    // Covers the row without a match as well: falling back to the stock text is a normal result
    // and raises no assertion.
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(AIStatement, KeyWordsAreJoinedAndTheTextsLoadOnce)
{
    OpenTexts({{kBase | 0x0018, "opening", "k", 1}, {kBase | 0x0039, "closing", "k", 2}});
    EXPECT_EQ(agent->dipTextDB, nullptr);
    // The first statement triggers the load; until then the agent's pointer is null.
    EXPECT_EQ(Say(3, 0, 0x18, 0), "opening");
    TextDB_t *loaded = agent->dipTextDB;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Say(3, 1, 0x38, 0), "closing");
    // The split among the three words does not matter: 1 | 0x38 | 0 and 1 | 0 | 0x38 both give
    // 0x39, the closing.
    EXPECT_EQ(Say(3, 1, 0, 0x38), "closing");
    // An unchanged pointer shows that the later statements reused the first load.
    EXPECT_EQ(agent->dipTextDB, loaded);
    AIAgentFreeDipTextDB(agent);
    EXPECT_EQ(agent->dipTextDB, nullptr);
}

TEST_F(AIStatement, TextIsCutToTheBuffer)
{
    OpenTexts({{kBase | 0x0018, "a long opening", "k", 1}});
    // Seven bytes leave room for six characters and the terminator, so "a long opening" becomes "a
    // long".
    char text[7];
    AIAgentMakeSimpleDipStatement(agent, text, sizeof(text), 1, 0, 0x18, 0);
    EXPECT_STREQ(text, "a long");
    AIAgentFreeDipTextDB(agent);
    // Key 0x19 does not match the 0x18 asked for, so the fallback text is used, and it is cut to
    // six characters in the same way.
    OpenTexts({{kBase | 0x0019, "other", "k", 1}});
    AIAgentMakeSimpleDipStatement(agent, text, sizeof(text), 1, 0, 0x18, 0);
    EXPECT_STREQ(text, "No tex");
}

TEST_F(AIStatement, RecipientMustBeAnEmpire)
{
    OpenTexts({{kBase | 0x0018, "opening", "k", 1}});
    // Valid recipients run from 0 to 4, so 5 is the first value past the end and -1 the last
    // before the start.
    for (int32_t recipient : {-1, 5, 12, 40}) {
        // Without this, the assertion raised for an earlier recipient would satisfy the check for
        // a later one.
        AIWorldAsserts().clear();
        // A bad recipient gives an empty string, unlike a missing entry, which gives the fallback
        // text.
        EXPECT_EQ(Say(recipient, 0, 0x18, 0), "") << recipient;
        EXPECT_TRUE(Asserted("AIAgentMakeSimpleDipStatement: invalid empire id")) << recipient;
    }
}

TEST_F(AIStatement, MissingTextFileIsReported)
{
    // The world's archive holds no text files.
    EXPECT_EQ(Say(1, 0, 0x18, 0), AI_STATEMENT_NO_TEXT);
    // The failed load is asserted, yet the caller still receives the fallback text and the pointer
    // stays null.
    EXPECT_TRUE(Asserted("agent->dipTextDB != NULL"));
    EXPECT_EQ(agent->dipTextDB, nullptr);
}

TEST_F(AIStatement, OrderStatementSetsTheFlagAndText)
{
    // 0x622A is what 2 | 0x28 | 0x6200 joins to in the call below.
    OpenTexts({{kBase | 0x622A, "let us have peace", "k", 1}});
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, 0);
    ASSERT_NE(order, nullptr);
    DiploOrder_t *data = DiploOrderGetData(order);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->hasStatement, 0);
    AIAgentMakeDipOrderStatement(agent, order, 2, 2, 0x28, 0x6200);
    EXPECT_EQ(data->hasStatement, 1);
    EXPECT_STREQ(data->statement, "let us have peace");
    // The order is never submitted, so the test still owns it and has to free it.
    OrdersFree(order);
}

// Every statement key (part | topic | reason) that the empire diplomacy,
// its event handlers and its answers form.
const uint32_t kEmpireStatementKeys[] = {
    // Openings and closings.
    0x0008, 0x0018, 0x0620, 0x0039, 0x0041,
    // Bodies: cancellations, declarations of war, proposals.
    0x287A, 0x297A, 0x2A7A, 0x1C72, 0x1D72, 0x1E72, 0x2072, 0x2172, 0x2272, 0x2472, 0x2572, 0x2672, 0x2772,
    0x6A72, 0x0D52, 0x615A, 0x4B2A, 0x5B2A, 0x5C52, 0x622A, 0x1352, 0x1552,
    // Answers: acceptance (3) and refusal (4).
    0x002B, 0x002C, 0x5B2B, 0x5B2C, 0x5C53, 0x5C54, 0x1353, 0x1354, 0x0D53, 0x0D54, 0x605B, 0x605C, 0x5F5B,
    0x5F5C, 0x0104,
    // Reactions: complaints and approval.
    0x2B85, 0x2C85, 0x2F85, 0x3085, 0x3185, 0x3285, 0x3385, 0x3585, 0x3685, 0x3785, 0x3885, 0x3985, 0x3B85,
    0x3C85, 0x3E85, 0x5D85, 0x5E85, 0x6B85, 0x3F8D, 0x418D, 0x428D, 0x458D, 0x488D, 0x498D,
};

TEST_F(AIStatement, EveryEmpireHasEveryStatementText)
{
    // The fixture's archive holds no text files and must make way for the installed one.
    UnzipCloseArchive();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        AIAgent_t *speaker = AIGetOrCreateRaceAgent(empire);
        ASSERT_NE(speaker, nullptr);
        // The next empire, with 4 wrapping round to 0, so that no empire addresses itself.
        const int32_t recipient = (empire + 1) % MAX_EMPIRES;
        std::set<std::string> openings;
        for (int16_t attitude : {100, 500, 900}) {
            // Only the attitude moves. Trust stays as the relation was created, and it must be
            // high enough for 500 and 900 to leave the cool class.
            AIAgentGetRelation(speaker, recipient)->attitude = attitude;
            char opening[DIPLO_STATEMENT_SIZE];
            AIAgentMakeSimpleDipStatement(speaker, opening, sizeof(opening), recipient, 0, 0x18, 0);
            openings.insert(opening);
            for (uint32_t key : kEmpireStatementKeys) {
                char text[DIPLO_STATEMENT_SIZE];
                // The whole key goes in as the first word, which is enough because the words are
                // simply joined.
                AIAgentMakeSimpleDipStatement(speaker, text, sizeof(text), recipient, key, 0, 0);
                EXPECT_STRNE(text, AI_STATEMENT_NO_TEXT) << "empire " << empire << " key 0x" << std::hex << key;
                // A key that finds an entry with an empty or stub text would pass the check above,
                // so a minimum length is asked for too.
                EXPECT_GT(std::strlen(text), 10u) << "empire " << empire << " key 0x" << std::hex << key;
            }
        }
        // The cool, warm and cordial openings differ.
        EXPECT_EQ(openings.size(), 3u) << "empire " << empire;
    }
    EXPECT_TRUE(AIWorldAsserts().empty());
}

}  // namespace
