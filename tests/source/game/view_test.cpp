// The view services and the AI's entry points: every call reaches its own
// member with its arguments, and with no table (or a missing member) an
// action does nothing and a query answers its default.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "source/ai/ai.h"
#include "source/game/gameai.h"
#include "source/game/view.h"
#include "source/universe/solarsys.h"

namespace {

// The log of calls, one text per call. It is global because the table members are plain function
// pointers, and the lambdas assigned to them can't capture anything.
std::vector<std::string> gCalls;

// Joins the name and the numbers with single spaces: "musicGetMood" with 3 and 1 becomes
// "musicGetMood 3 1", and a call without arguments leaves just the name. The expected texts in the
// case tables follow this form exactly.
void Called(const char *member, std::initializer_list<long long> args = {})
{
    std::string call = member;
    for (long long arg : args)
        call += " " + std::to_string(arg);
    gCalls.push_back(call);
}

// Builds a table whose members log their call. The queries answer values other than 0 (1, 2, 9,
// 0xABCDEF), so a real answer can't be mistaken for the 0 expected when no table is installed.
ViewServices_t RecordingView()
{
    ViewServices_t v;
    // Members not assigned below stay NULL and so count as missing. The list has more members than
    // this table sets; the test that walks the whole list reaches those.
    std::memset(&v, 0, sizeof(v));
    // Captures nothing, as a lambda must to convert to a function pointer. The same holds for the
    // others below.
    v.screensSwitchTo = [](int32_t id, intptr_t param) { Called("screensSwitchTo", {id, (long long)param}); };
    v.screensInitialize = [](int32_t empire) { Called("screensInitialize", {empire}); };
    v.screensResume = [](int32_t empire) { Called("screensResume", {empire}); };
    v.screensSuspend = [] { Called("screensSuspend"); };
    v.screensDisable = [] { Called("screensDisable"); };
    v.screensEnable = [] { Called("screensEnable"); };
    v.screensUpdate = [] { Called("screensUpdate"); };
    v.screensGetState = []() -> int32_t { Called("screensGetState"); return 2; };
    v.dialogCloseAll = [] { Called("dialogCloseAll"); };
    v.turnOpenProcessingDialog = [] { Called("turnOpenProcessingDialog"); };
    v.turnCloseProcessingDialog = [] { Called("turnCloseProcessingDialog"); };
    v.gCursorSet = [](int32_t id) { Called("gCursorSet", {id}); };
    v.gCursorLoadEmpireCursors = [](int32_t empire) { Called("gCursorLoadEmpireCursors", {empire}); };
    v.turnSetCursor = [](int32_t id) { Called("turnSetCursor", {id}); };
    v.mainGalAddNameLabel = [](int32_t index, int32_t kind) { Called("mainGalAddNameLabel", {index, kind}); };
    v.mainGalRefresh = [] { Called("mainGalRefresh"); };
    v.mainGalInfoBoxShowOrdersIn = [](uint8_t mask) { Called("mainGalInfoBoxShowOrdersIn", {mask}); };
    v.sysMapHideForTurn = [] { Called("sysMapHideForTurn"); };
    v.sysMapShowAfterTurn = [] { Called("sysMapShowAfterTurn"); };
    v.markerIsShown = []() -> int32_t { Called("markerIsShown"); return 1; };
    v.markerHide = [] { Called("markerHide"); };
    v.markerBlock = [] { Called("markerBlock"); };
    v.markerUnblock = [] { Called("markerUnblock"); };
    v.chatWindowIsOpen = []() -> int32_t { Called("chatWindowIsOpen"); return 1; };
    v.chatWindowClose = [] { Called("chatWindowClose"); };
    v.timeLimitStrategicStart = [](int32_t minutes) { Called("timeLimitStrategicStart", {minutes}); };
    v.timeLimitStrategicReset = [](int32_t minutes) { Called("timeLimitStrategicReset", {minutes}); };
    v.timeLimitStrategicStop = [] { Called("timeLimitStrategicStop"); };
    v.timeLimitStrategicPause = [] { Called("timeLimitStrategicPause"); };
    v.timeLimitStrategicResume = [] { Called("timeLimitStrategicResume"); };
    v.timeLimitStrategicSetDone = [] { Called("timeLimitStrategicSetDone"); };
    v.soundStopVoice = [] { Called("soundStopVoice"); };
    v.soundPlayEffect = [](int32_t effect) -> int32_t { Called("soundPlayEffect", {effect}); return 1; };
    v.soundThreadStartFade = [](int32_t kind, int32_t percent, int32_t ms) {
        Called("soundThreadStartFade", {kind, percent, ms});
    };
    v.musicGetMood = [](int32_t empire, int32_t situation) -> int32_t {
        Called("musicGetMood", {empire, situation});
        return 9;
    };
    v.musicSetMood = [](int32_t mood) { Called("musicSetMood", {mood}); };
    v.displayInvalidateAll = [] { Called("displayInvalidateAll"); };
    v.displayScaleColor = [](int32_t r, int32_t g, int32_t b) -> uint32_t {
        Called("displayScaleColor", {r, g, b});
        return 0x00ABCDEFu;
    };
    v.dduiFontMgrSetColor = [](const char *font, int32_t rgb) -> int32_t {
        // The log takes only numbers after the name, so the font name is logged in place of the
        // member name. That way the text argument is checked as well.
        Called(font, {rgb});
        return 1;
    };
    return v;
}

// One call through the services: what the member records, and what the call
// answers with the recording table and with none.
struct ViewCase {
    // Each case widens its result to long long, so calls that return nothing, signed and unsigned
    // numbers fit in one table.
    std::function<long long()> call;
    const char *recorded;
    // The answer with the recording table only; without a table the test expects 0 from each of
    // these cases.
    long long answer;
};

// Turns a function without arguments or result into one that answers 0, so it fits ViewCase and
// AICase.
long long Do(void (*f)())
{
    f();
    return 0;
}

// Arguments appear in decimal in the log: the mask 0x15 becomes 21 and the colour 0x123456 becomes
// 1193046. Calls with several arguments use different values, so a wrapper that swapped two of
// them would fail.
const std::vector<ViewCase> kViewCases = {
    {[] { ViewScreensSwitchTo(19, 1234); return 0LL; }, "screensSwitchTo 19 1234", 0},
    {[] { ViewScreensInitialize(3); return 0LL; }, "screensInitialize 3", 0},
    {[] { ViewScreensResume(4); return 0LL; }, "screensResume 4", 0},
    {[] { return Do(ViewScreensSuspend); }, "screensSuspend", 0},
    {[] { return Do(ViewScreensDisable); }, "screensDisable", 0},
    {[] { return Do(ViewScreensEnable); }, "screensEnable", 0},
    {[] { return Do(ViewScreensUpdate); }, "screensUpdate", 0},
    {[] { return (long long)ViewScreensGetState(); }, "screensGetState", 2},
    {[] { return Do(ViewDialogCloseAll); }, "dialogCloseAll", 0},
    {[] { return Do(ViewTurnOpenProcessingDialog); }, "turnOpenProcessingDialog", 0},
    {[] { return Do(ViewTurnCloseProcessingDialog); }, "turnCloseProcessingDialog", 0},
    {[] { ViewGCursorSet(8); return 0LL; }, "gCursorSet 8", 0},
    {[] { ViewGCursorLoadEmpireCursors(2); return 0LL; }, "gCursorLoadEmpireCursors 2", 0},
    {[] { ViewTurnSetCursor(7); return 0LL; }, "turnSetCursor 7", 0},
    {[] { ViewMainGalAddNameLabel(41, MAINGAL_LABEL_SYSTEM); return 0LL; }, "mainGalAddNameLabel 41 1", 0},
    {[] { return Do(ViewMainGalRefresh); }, "mainGalRefresh", 0},
    {[] { ViewMainGalInfoBoxShowOrdersIn(0x15); return 0LL; }, "mainGalInfoBoxShowOrdersIn 21", 0},
    {[] { return Do(ViewSysMapHideForTurn); }, "sysMapHideForTurn", 0},
    {[] { return Do(ViewSysMapShowAfterTurn); }, "sysMapShowAfterTurn", 0},
    {[] { return (long long)ViewMarkerIsShown(); }, "markerIsShown", 1},
    {[] { return Do(ViewMarkerHide); }, "markerHide", 0},
    {[] { return Do(ViewMarkerBlock); }, "markerBlock", 0},
    {[] { return Do(ViewMarkerUnblock); }, "markerUnblock", 0},
    {[] { return (long long)ViewChatWindowIsOpen(); }, "chatWindowIsOpen", 1},
    {[] { return Do(ViewChatWindowClose); }, "chatWindowClose", 0},
    {[] { ViewTimeLimitStrategicStart(5); return 0LL; }, "timeLimitStrategicStart 5", 0},
    {[] { ViewTimeLimitStrategicReset(6); return 0LL; }, "timeLimitStrategicReset 6", 0},
    {[] { return Do(ViewTimeLimitStrategicStop); }, "timeLimitStrategicStop", 0},
    {[] { return Do(ViewTimeLimitStrategicPause); }, "timeLimitStrategicPause", 0},
    {[] { return Do(ViewTimeLimitStrategicResume); }, "timeLimitStrategicResume", 0},
    {[] { return Do(ViewTimeLimitStrategicSetDone); }, "timeLimitStrategicSetDone", 0},
    {[] { return Do(ViewSoundStopVoice); }, "soundStopVoice", 0},
    {[] { return (long long)ViewSoundPlayEffect(146); }, "soundPlayEffect 146", 1},
    {[] { ViewSoundThreadStartFade(2, 100, 3000); return 0LL; }, "soundThreadStartFade 2 100 3000", 0},
    {[] { return (long long)ViewMusicGetMood(3, 1); }, "musicGetMood 3 1", 9},
    {[] { ViewMusicSetMood(12); return 0LL; }, "musicSetMood 12", 0},
    {[] { return Do(ViewDisplayInvalidateAll); }, "displayInvalidateAll", 0},
    {[] { return (long long)ViewDisplayScaleColor(255, 128, 0); }, "displayScaleColor 255 128 0", 0xABCDEF},
    {[] { return (long long)ViewDduiFontMgrSetColor("kfont20.fnt", 0x123456); }, "kfont20.fnt 1193046", 1},
};

class ViewServicesTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    // The installed services outlast the test object, so they are taken out again; otherwise later
    // tests in this program would still reach the recording members.
    void TearDown() override { ViewSetServices(NULL); }
};

TEST_F(ViewServicesTest, EachCallReachesItsOwnMemberWithItsArguments)
{
    ViewServices_t view = RecordingView();
    ViewSetServices(&view);
    for (const ViewCase &c : kViewCases) {
        // With the log emptied for each case, the comparison with a one-element list also fails
        // when a wrapper calls its member twice or calls a second one.
        gCalls.clear();
        EXPECT_EQ(c.call(), c.answer) << c.recorded;
        EXPECT_EQ(gCalls, std::vector<std::string>{c.recorded});
    }
}

TEST_F(ViewServicesTest, WithoutATableActionsDoNothingAndQueriesAnswerZero)
{
    ViewServices_t view = RecordingView();
    ViewSetServices(&view);
    // Installing a full table first shows that NULL removes it, which starting without a table
    // would not prove.
    ViewSetServices(NULL);
    for (const ViewCase &c : kViewCases)
        EXPECT_EQ(c.call(), 0) << c.recorded;
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ViewServicesTest, AMissingMemberIsSkippedAndTheTableIsCopied)
{
    ViewServices_t view = RecordingView();
    // These two are cleared before the table is installed, so the services see them as missing;
    // one is a query, the other an action.
    view.markerIsShown = NULL;
    view.screensUpdate = NULL;
    ViewSetServices(&view);
    view.screensSuspend = NULL;  // the installed copy keeps its member
    EXPECT_EQ(ViewMarkerIsShown(), 0);
    ViewScreensUpdate();
    ViewScreensSuspend();
    // The missing action left no trace, and the call after it still arrived through the copy.
    EXPECT_EQ(gCalls, std::vector<std::string>{"screensSuspend"});
}

// Every member of the list: a stub that names itself and answers 7 (or a
// text), called through its wrapper with zero arguments.
const char *gReached = nullptr;
// For a text result EXPECT_EQ compares addresses, so the wrapper has to hand back this very
// pointer, not an equal text.
const char kAnswerText[] = "answer";

template <typename Result> Result StubAnswer()
{
    // The choice has to be made at compile time: in a plain if, both returns would be compiled for
    // each Result, and a text can't be returned as a number.
    if constexpr (std::is_pointer_v<Result>)
        return kAnswerText;
    else
        return (Result)7;
}

// Deduces the parameter types from the wrapper's address and passes each one's empty value, 0 for
// numbers and NULL for pointers. One template thus calls wrappers of each signature, including
// those that return void.
template <typename Result, typename... Params> Result CallWithZeros(Result (*wrapper)(Params...))
{
    return wrapper(Params{}...);
}

// The list hands over all its columns for each entry, so the macro has to accept them even though
// it uses only the member and the params. The params column brings its own parentheses.
#define STUB_DO_(member, Name, impl, params, args) \
    void Stub_##member params { gReached = #member; }
// Queries have two more columns than actions, the result type and the fallback, which is why the
// list takes two macros.
#define STUB_ASK_(member, Name, impl, Result, fallback, params, args) \
    Result Stub_##member params                                          \
    {                                                                    \
        gReached = #member;                                              \
        return StubAnswer<Result>();                                     \
    }
// Defines one stub function per entry at namespace scope. An entry added to the list gets its
// stub, and the checks below, without a change here.
VIEW_SERVICE_LIST(STUB_DO_, STUB_ASK_)

TEST_F(ViewServicesTest, EveryMemberOfTheListIsReachedByItsWrapper)
{
    ViewServices_t view;
    std::memset(&view, 0, sizeof(view));
// The variable arguments swallow the remaining columns, so this one macro serves actions with five
// columns and queries with seven.
#define FILL_(member, ...) view.member = Stub_##member;
    VIEW_SERVICE_LIST(FILL_, FILL_)
#undef FILL_
    ViewSetServices(&view);
// gReached is cleared before each call, so the name left by the previous entry can't make this one
// pass. The wrapper is found by Name and the stub by member, so an entry that pairs the wrong two
// fails the name comparison.
#define CHECK_DO_(member, Name, impl, params, args)                 \
    gReached = nullptr;                                             \
    CallWithZeros(&View##Name);                                     \
    EXPECT_STREQ(gReached, #member);                                \
    EXPECT_TRUE(ViewHasService(VIEW_SERVICE_##member)) << #member;
// Checks the answer as well: 7 converted to the result type, or the address of kAnswerText.
#define CHECK_ASK_(member, Name, impl, Result, fallback, params, args) \
    gReached = nullptr;                                                \
    EXPECT_EQ(CallWithZeros(&View##Name), StubAnswer<Result>()) << #member; \
    EXPECT_STREQ(gReached, #member);                                   \
    EXPECT_TRUE(ViewHasService(VIEW_SERVICE_##member)) << #member;
    VIEW_SERVICE_LIST(CHECK_DO_, CHECK_ASK_)
#undef CHECK_DO_
#undef CHECK_ASK_
    EXPECT_EQ(ViewTacticalAutoOrders(), 0);  // the manual-orders stub answers 7

    // With no table: nothing is reached, every query answers its fallback.
    ViewSetServices(NULL);
    // Cleared once, after the last stub call; the nullptr check after the expansion then shows
    // that not one wrapper in the list reached a stub.
    gReached = nullptr;
#define MISSING_DO_(member, Name, impl, params, args) \
    CallWithZeros(&View##Name);                       \
    EXPECT_FALSE(ViewHasService(VIEW_SERVICE_##member)) << #member;
// The expected value comes from the list's own fallback column, cast to the result type. The
// checks after the expansion spell out three answers as numbers.
#define MISSING_ASK_(member, Name, impl, Result, fallback, params, args) \
    EXPECT_EQ(CallWithZeros(&View##Name), (Result)(fallback)) << #member;
    VIEW_SERVICE_LIST(MISSING_DO_, MISSING_ASK_)
#undef MISSING_DO_
#undef MISSING_ASK_
    EXPECT_EQ(gReached, nullptr);
    // The opposite of the manual-orders answer: 7 gave 0 above, and with no table the orders count
    // as automatic.
    EXPECT_EQ(ViewTacticalAutoOrders(), 1);
    EXPECT_EQ(ViewBlameAsk(0, 0, 0, ""), 0xFFFF);
    EXPECT_EQ(ViewMainModalIdle(), 0);
}

// ---------------------------------------------------------------------------
// The AI's entry points

AIAgent_t gAgent;
// Only its address matters: the case passes it so that the hook sees a build pointer that isn't
// NULL.
Build_t gBuild;

// Counterpart of RecordingView for the AI. Saving and loading answer 0 here, because 1 is what
// they answer without hooks and the two situations must differ.
GameAIHooks_t RecordingAI()
{
    GameAIHooks_t h;
    std::memset(&h, 0, sizeof(h));
    h.aiInit = [] { Called("aiInit"); };
    h.aiShutdown = [] { Called("aiShutdown"); };
    h.aiProcessTurn = [] { Called("aiProcessTurn"); };
    h.aiGetOrCreateRaceAgent = [](int32_t race) -> AIAgent_t * {
        Called("aiGetOrCreateRaceAgent", {race});
        // Keeps the race in the agent, so the test can see after the run that the argument
        // arrived.
        gAgent.raceId = (int16_t)race;
        return &gAgent;
    };
    h.aiDestroyRaceAgent = [](int32_t race) { Called("aiDestroyRaceAgent", {race}); };
    h.aiEconEvalChooseBuild = [](int16_t system, Build_t *build) -> int32_t {
        // Logs whether a pointer came, as 1 or 0, and not its address, which could change from run
        // to run. System 40 with a build gives "40 1".
        Called("aiEconEvalChooseBuild", {system, build != NULL});
        return 1;
    };
    h.aiSave = []() -> int32_t { Called("aiSave"); return 0; };
    h.aiLoad = []() -> int32_t { Called("aiLoad"); return 0; };
    // As with the font, the file name stands in for the hook's name in the log.
    h.buildReqDBLoad = [](const char *file) -> int32_t { Called(file); return 7; };
    h.buildReqDBFree = [] { Called("buildReqDBFree"); };
    return h;
}

// The answers with the recording hooks and with none: with no AI the saved
// game's AI part is written and read as nothing (1).
struct AICase {
    std::function<long long()> call;
    const char *recorded;
    long long answer;
    long long answerWithoutAI;
};

// The agent pointer is reduced to 1 or 0 by comparing it with NULL, so it fits the numeric answer
// columns.
const std::vector<AICase> kAICases = {
    {[] { return Do(GameAIInit); }, "aiInit", 0, 0},
    {[] { return Do(GameAIShutdown); }, "aiShutdown", 0, 0},
    {[] { return Do(GameAIProcessTurn); }, "aiProcessTurn", 0, 0},
    {[] { return (long long)(GameAIGetOrCreateRaceAgent(12) != NULL); }, "aiGetOrCreateRaceAgent 12", 1, 0},
    {[] { GameAIDestroyRaceAgent(13); return 0LL; }, "aiDestroyRaceAgent 13", 0, 0},
    {[] { return (long long)GameAIEconEvalChooseBuild(40, &gBuild); }, "aiEconEvalChooseBuild 40 1", 1, 0},
    {[] { return (long long)GameAISave(); }, "aiSave", 0, 1},
    {[] { return (long long)GameAILoad(); }, "aiLoad", 0, 1},
    {[] { return (long long)GameAIBuildReqDBLoad("aibldreq.bin"); }, "aibldreq.bin", 7, 0},
    {[] { return Do(GameAIBuildReqDBFree); }, "buildReqDBFree", 0, 0},
};

class GameAITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        // Starts each test without hooks; the test without the AI relies on this and installs
        // nothing itself.
        GameAISetHooks(NULL);
    }
    // The other suites of this program play with the real AI.
    void TearDown() override { AIInstallHooks(); }
};

TEST_F(GameAITest, EachCallReachesItsOwnHook)
{
    GameAIHooks_t hooks = RecordingAI();
    GameAISetHooks(&hooks);
    for (const AICase &c : kAICases) {
        gCalls.clear();
        EXPECT_EQ(c.call(), c.answer) << c.recorded;
        EXPECT_EQ(gCalls, std::vector<std::string>{c.recorded});
    }
    // Only the hook writes this field, so 12 proves that the race passed through the entry point.
    EXPECT_EQ(gAgent.raceId, 12);
}

TEST_F(GameAITest, WithoutTheAIOnlyTheSavedGameAnswersOne)
{
    for (const AICase &c : kAICases)
        EXPECT_EQ(c.call(), c.answerWithoutAI) << c.recorded;
    EXPECT_TRUE(gCalls.empty());
}

}  // namespace
