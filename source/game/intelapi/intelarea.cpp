// The intelligence areas: what a successful attempt learns, steals or
// harms in the general, economy, science and military areas, the structure
// actions of every area and the fallback action. Every action that takes
// place posts the attacker's report, then the victim's.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/morale.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/gamestat.h"
#include "source/game/intelapi/intel.h"
#include "source/game/ship.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "lexwords.h"

// Carries out the one action that a successful attempt ends in. IntelRunArea turns a target index
// into a victim and a side, and IntelRunAreaActions picks actions and calls back through
// _IntelTryActionOf into IntelTryAction, which dispatches to one handler. A handler returns 0 when
// it finds nothing to do, so that another can be tried, and 1 once the reports are posted; if none
// works, the fallback runs. The handlers share the framing culprit set by IntelSetAttempt and the
// structure sets, which IntelInitAreaTables must fill before a structure action can find anything.
#define INTEL_STRUCTURE_IDS 318
// Twelve words of 32 bits hold 384 bits, enough for ids 0 to 317. Raising the id count above 384
// needs more words, since ids are turned into a word index by id / 32.
#define INTEL_STRUCTURE_WORDS 12
// Distance between the copies of a family run for consecutive empires. Ids 88 to 133 are the first
// copy of the range, and the fifth ends at 133 + 4 x 46 = 317, the last valid id.
#define INTEL_EMPIRE_RUN 46

// The attempt being executed.
static int32_t _intelGrade = INTEL_GRADE_NONE;
// Stays in force until the next IntelSetAttempt. The empty value is 255 because 0 is a valid
// empire id.
static int32_t _intelFramingCulprit = INTEL_NO_EMPIRE;

// Structure sets by side, area and grade.
typedef struct _IntelStructureSet_t {
    // Bit id % 32 of word id / 32 is set when the id is a member.
    uint32_t words[INTEL_STRUCTURE_WORDS];
    // Number of set bits, worked out once by IntelInitAreaTables; it has to be recounted if words
    // changes.
    int32_t count;
} _IntelStructureSet_t;
// Only the success grades 0 to 4 have a set. All sets are empty until IntelInitAreaTables runs,
// and a structure action on an empty set returns 0.
static _IntelStructureSet_t _intelStructureSets[2][INTEL_AREAS][5];

// Both values outlive the attempt. After a framed attempt the culprit must be set back to
// INTEL_NO_EMPIRE, or the victim reports of later attempts name the same empire.
void IntelSetAttempt(int32_t grade, int32_t framingCulprit)
{
    _intelGrade = grade;
    _intelFramingCulprit = framingCulprit;
}

int32_t IntelGetAttemptGrade(void) { return _intelGrade; }

int32_t IntelGetFramingCulprit(void) { return _intelFramingCulprit; }

// ---------------------------------------------------------------------------
// Readings of the game

static int32_t _IntelHuman(int32_t e) { return e >= 0 && e < INTEL_EMPIRES && ((GCurrentGame.humanMask >> e) & 1); }

// Reports can be posted with no lexicon words loaded: the name helpers below test this first and
// give an empty text instead of asking the lexicon.
static int32_t _IntelWordsLoaded(void) { return LexiconGetWordCount() > 0; }

static const char *_IntelShortName(int32_t e) { return _IntelWordsLoaded() ? LexiconGetEmpireShortName(e) : ""; }

static const char *_IntelPeopleName(int32_t e) { return _IntelWordsLoaded() ? LexiconGetEmpirePeopleName(e) : ""; }

static const char *_IntelRaceName(int32_t race)
{
    return _IntelWordsLoaded() && race >= 0 && race < RACE_MAX ? LexiconGetRaceName(race) : "";
}

static const char *_IntelWord(int32_t word) { return _IntelWordsLoaded() ? LexiconGetWord(word) : ""; }

// The systems of an empire's province list, in list order.
static std::vector<int16_t> _IntelSystemsOf(int32_t e)
{
    // The ids are copied out, so callers can draw and erase entries, or change the systems,
    // without disturbing the province list. A bad empire id or a missing list gives an empty
    // vector, which callers take as nothing to act on.
    std::vector<int16_t> ids;
    GdlList_t *list = e >= 0 && e < INTEL_EMPIRES ? GEmpires[e].provinceList : NULL;
    if (list == NULL)
        return ids;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
         item = (const int16_t *)GdlListGetNext(item))
        ids.push_back(*item);
    return ids;
}

// One entry drawn from a list and taken out of it.
template <typename T> static T _IntelTakeOne(std::vector<T> *items, const char *file, int line)
{
    // The list must not be empty, because its size is the divisor. The callers draw inside loops
    // that test for this.
    const int32_t k = RandomInt(file, line) % (int32_t)items->size();
    const T item = (*items)[(size_t)k];
    // Erasing the drawn entry is what makes the callers' retry loops end: each entry comes up at
    // most once.
    items->erase(items->begin() + k);
    return item;
}

// One system drawn from a list and taken out of it.
static int16_t _IntelTakeSystem(std::vector<int16_t> *ids, const char *file, int line)
{
    return _IntelTakeOne(ids, file, line);
}

// The text buffer must hold SECTOR_NAME_SIZE characters.
static void _IntelSectorNameOfSystem(int16_t systemId, char *text)
{
    SectorPos_t pos;
    SectorPosOfSystem(systemId, &pos);
    SectorName(pos.row, pos.col, text);
}

// ---------------------------------------------------------------------------
// Posting an action

// The texts an action's reports carry.
typedef struct _IntelAction_t {
    uint32_t key;          // the attacker's key
    uint32_t victimKey;    // the victim's key
    int32_t shared;        // copies for the attacker's allies
    // Starts as the word for an unknown empire; actions tied to a place replace it with a system
    // or sector name.
    char title[INTEL_TITLE_SIZE];
    // Must keep the shape of IntelReport_t's arg, five texts of 40 characters, because
    // _IntelWriteArgs copies the block whole.
    char args[5][INTEL_ARG_SIZE];
    char s1[INTEL_ARG_SIZE];
    char s2[INTEL_ARG_SIZE];
} _IntelAction_t;

// Clears everything first, so arguments an action does not fill reach the report as empty texts.
// The victim's key is taken as the attacker's plus one; an action whose keys are not paired that
// way must set victimKey afterwards.
static void _IntelActionInit(_IntelAction_t *a, uint32_t key, int32_t shared)
{
    std::memset(a, 0, sizeof(*a));
    a->key = key;
    a->victimKey = key + 1;
    a->shared = shared;
    IntelCopyText(a->title, sizeof(a->title), _IntelWord(WORD_EMPIRE_UNKNOWN));
}

static void _IntelActionArg(_IntelAction_t *a, int32_t n, const char *text)
{
    // n must be 0 to 4. A text of more than 39 characters is cut to leave room for the terminator.
    IntelCopyText(a->args[n], sizeof(a->args[n]), text);
}

static void _IntelActionNumber(_IntelAction_t *a, int32_t n, int32_t value)
{
    std::snprintf(a->args[n], sizeof(a->args[n]), "%d", (int)value);
}

// Copies into buffers apart from args, so an argument of the same action can be passed in,
// provided it has already been filled.
static void _IntelActionSummary(_IntelAction_t *a, const char *s1, const char *s2)
{
    IntelCopyText(a->s1, sizeof(a->s1), s1);
    IntelCopyText(a->s2, sizeof(a->s2), s2);
}

// Fills the slot that the owner's next report will take. It has to run directly before
// IntelPostReport for the same owner, which expects the arguments to be in place there.
static void _IntelWriteArgs(int32_t owner, const _IntelAction_t *a)
{
    IntelReport_t *r = IntelReportSlot(owner, IntelReportNext(owner));
    if (r == NULL)
        return;
    std::memcpy(r->arg, a->args, sizeof(r->arg));
}

int32_t IntelVictimCulprit(int32_t attacker, int32_t grade)
{
    // A framing culprit is returned without a random draw. Otherwise every call draws anew, so two
    // calls for one attempt can disagree; ask once per attempt and keep the answer.
    if (_intelFramingCulprit != INTEL_NO_EMPIRE)
        return _intelFramingCulprit;
    const int32_t draw = RandomInt("intelapi", 388) % 100;
    return IntelAttackerIdentified(grade, draw) ? attacker : INTEL_NO_EMPIRE;
}

// The attacker's report (and its copies), then the victim's.
static void _IntelPostAction(int32_t e, int32_t t, int32_t grade, const _IntelAction_t *a)
{
    // Kept before posting, because IntelPostReport moves the ring on and IntelReportNext would
    // then name the following slot. The allies' copies are made from this one.
    const int32_t slot = IntelReportNext(e);
    _IntelWriteArgs(e, a);
    IntelPostReport(e, e, t, a->title, a->key, a->s1, a->s2);
    if (a->shared)
        IntelShareWithAllies(e, t, IntelReportSlot(e, slot), a->title, a->key, a->s1, a->s2);
    // Uses the grade the action really ran at, which can be weaker than the one rolled when
    // stronger actions found nothing to do.
    const int32_t culprit = IntelVictimCulprit(e, grade);
    _IntelWriteArgs(t, a);
    IntelPostReport(t, culprit, t, a->title, a->victimKey, a->s1, a->s2);
}

// Posts a number about the target: its people's name and the number as the
// arguments, its short name and the number as the summary. 1.
static int32_t _IntelPostNumber(int32_t e, int32_t t, int32_t grade, _IntelAction_t *a, int32_t number)
{
    _IntelActionArg(a, 0, _IntelPeopleName(t));
    _IntelActionNumber(a, 1, number);
    // The summary reuses the number as already formatted in argument 1, so this must follow
    // _IntelActionNumber.
    _IntelActionSummary(a, _IntelShortName(t), a->args[1]);
    _IntelPostAction(e, t, grade, a);
    return 1;
}

// ---------------------------------------------------------------------------
// Economy

static int32_t _IntelReportSystemValue(int32_t e, int32_t t, int32_t grade)
{
    // Drawn before the checks below, so the draw is used up even when the victim has no system and
    // the action returns 0.
    const int32_t d = grade <= 2 ? RandomInt("inteleco", 266) : RandomInt("inteleco", 268);
    std::vector<int16_t> ids = _IntelSystemsOf(t);
    if (ids.empty())
        return 0;
    // A single system is tried; there is no second pick if the lookup fails.
    const int16_t id = ids[(size_t)(RandomInt("inteleco", 274) % (int32_t)ids.size())];
    const SolarSystem_t *sys = GalaxyGetSystem(id);
    if (sys == NULL)
        return 0;
    // Grades 0 to 2 can reveal any of the three outputs, grades 3 and 4 only food or energy. A
    // draw of 8 gives 8 % 3 = 2, industry, at grade 1, but 8 % 2 = 0, food, at grade 3.
    const int32_t k = grade <= 2 ? d % 3 : d % 2;
    const SolarOutput_t *out = &sys->output[1];
    // The casts read the output as an unsigned 16-bit number, so the reported value is never
    // negative.
    const int32_t value = k == 0 ? (uint16_t)out->food : k == 1 ? (uint16_t)out->energy : (uint16_t)out->industry;
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_SYSTEM_VALUE_CODES[k] | INTEL_KEY_SYSTEM_VALUE, 1);
    IntelCopyText(a.title, sizeof(a.title), sys->name);
    _IntelActionArg(&a, 0, sys->name);
    _IntelActionArg(&a, 1, _IntelPeopleName(t));
    _IntelActionNumber(&a, 2, value);
    _IntelActionSummary(&a, sys->name, a.args[2]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

// Strength kinds of IntelReportStrength.
static int32_t _IntelReportStrength(int32_t e, int32_t t, int32_t grade, int32_t group)
{
    // Indexed by the view group, so the order must follow INTEL_VIEW_ECONOMIC, INTEL_VIEW_MILITARY
    // and INTEL_VIEW_TECH. The morale group has no entry and must not be passed.
    static const uint32_t keys[3] = {INTEL_KEY_STRENGTH_ECONOMIC, INTEL_KEY_STRENGTH_MILITARY, INTEL_KEY_STRENGTH_TECH};
    const int32_t v = group == INTEL_VIEW_ECONOMIC ? GameStatEconomicStrength(t)
                      : group == INTEL_VIEW_MILITARY ? GameStatMilitaryStrength(t)
                                                     : GameStatTechStanding(t);
    if (v == 0)
        return 0;
    IntelViewGroup_t *g = &IntelGetState()->views[e].group[group];
    // Refuses news about a value whose stamp is less than 20 turns old. On turn 50 a stamp of 31
    // blocks the report and a stamp of 30 lets it through.
    if (g->stamp[t] > GCurrentGame.turn - 20)
        return 0;
    IntelViewSet(e, group, t, v);
    _IntelAction_t a;
    _IntelActionInit(&a, keys[group], 1);
    return _IntelPostNumber(e, t, grade, &a, v);
}

// With steal set the amount goes from the victim to the attacker; otherwise the victim just loses
// it.
static int32_t _IntelCredits(int32_t e, int32_t t, int32_t grade, int32_t steal)
{
    const int32_t amount = IntelCreditsAmount(EmpireGetCredits(t), _IntelHuman(t), GCurrentGame.difficulty, grade);
    if (amount <= 0)
        return 0;
    // The treasury changes before anything is posted, so a refused transfer or payment returns 0
    // and leaves no report of credits that never moved.
    if (steal ? !EmpireTransferCredits(e, t, amount) : !EmpireSpendCredits(t, amount))
        return 0;
    _IntelAction_t a;
    _IntelActionInit(&a, steal ? INTEL_KEY_STEAL_CREDITS : INTEL_KEY_DESTROY_CREDITS, 0);
    _IntelActionNumber(&a, 0, amount);
    _IntelActionArg(&a, 1, _IntelShortName(t));
    _IntelActionSummary(&a, _IntelShortName(t), a.args[0]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

// ---------------------------------------------------------------------------
// General

static int32_t _IntelReportMorale(int32_t e, int32_t t, int32_t grade)
{
    // Takes the low 16 bits as a signed number, so 0xFFFE reads as level -2. Without the cast,
    // negative levels would come out as large positive ones.
    const int32_t level = (int16_t)(GEmpires[t].tally[1].reportValue & 0xFFFF);
    IntelViewSet(e, INTEL_VIEW_MORALE, t, level);
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_KEY_MORALE, 1);
    _IntelActionArg(&a, 0, _IntelShortName(t));
    _IntelActionArg(&a, 1, _IntelWord(SolarGetMoraleLevelName(level)));
    _IntelActionSummary(&a, _IntelShortName(t), a.args[1]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

// Turns a third race against the victim. A candidate is alive, is neither party, has been met by
// both, and does not have its home system in the victim's hands. Race numbers and empire ids are
// compared directly, so they must share one numbering.
static int32_t _IntelInciteRace(int32_t e, int32_t t, int32_t grade)
{
    std::vector<int32_t> races;
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (race == e || race == t || RACE_DEAD(race))
            continue;
        if (!RaceSetHas(&GEmpires[e].racesMet, race) || !RaceSetHas(&GEmpires[t].racesMet, race))
            continue;
        const int16_t home = GAliens[race].homeSystem;
        // A race with no home system, or one that cannot be looked up, remains a candidate.
        const SolarSystem_t *sys = home >= 0 ? GalaxyGetSystem(home) : NULL;
        if (sys != NULL && sys->owner == (uint8_t)t)
            continue;
        races.push_back(race);
    }
    if (races.empty())
        return 0;
    const int32_t race = races[(size_t)(RandomInt("intelgen", 761) % (int32_t)races.size())];
    // Tested after the draw and without drawing again, so human races lower the odds: with three
    // candidates of which one is human, a third of the draws make the action fail.
    if (_IntelHuman(race))
        return 0;
    EmpireOffendRace(t, race);
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_KEY_INCITE, 0);
    _IntelActionArg(&a, 0, _IntelRaceName(t));
    _IntelActionArg(&a, 1, _IntelRaceName(race));
    _IntelActionSummary(&a, a.args[1], a.args[0]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static int32_t _IntelKillPopulation(int32_t e, int32_t t, int32_t grade)
{
    std::vector<int16_t> ids = _IntelSystemsOf(t);
    if (ids.empty())
        return 0;
    const int16_t id = ids[(size_t)(RandomInt("intelgen", 835) % (int32_t)ids.size())];
    SolarSystem_t *sys = GalaxyGetSystem(id);
    if (sys == NULL)
        return 0;
    // The home system is passed as a flag, so the loss may be worked out differently there.
    const int32_t h = IntelPopulationLoss((int32_t)sys->population, grade, sys->status == SOLAR_STATUS_HOME);
    if (h < 2)
        return 0;
    // The population is unsigned, so the loss must not exceed it or the count would wrap around.
    // The h < 2 test has already turned away zero and negative losses.
    sys->population -= (uint32_t)h;
    char sector[SECTOR_NAME_SIZE];
    _IntelSectorNameOfSystem(id, sector);
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_KEY_KILL, 0);
    IntelCopyText(a.title, sizeof(a.title), sys->name);
    _IntelActionArg(&a, 0, _IntelPeopleName(t));
    _IntelActionArg(&a, 1, sys->name);
    _IntelActionArg(&a, 2, sector);
    _IntelActionNumber(&a, 3, h);
    _IntelActionSummary(&a, sys->name, a.args[3]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static int32_t _IntelLowerMorale(int32_t e, int32_t t, int32_t grade)
{
    // Share of the morale step taken off, by grade 0 to 4.
    static const double k[5] = {1.5, 1.0, 0.7, 0.4, 0.2};
    // Needs a human on at least one side; between two computer empires the action fails and
    // another is tried.
    if (!_IntelHuman(e) && !_IntelHuman(t))
        return 0;
    std::vector<int16_t> ids = _IntelSystemsOf(t);
    SolarSystem_t *found = NULL;
    // Visits the victim's systems in random order, each at most once, and stops at the first whose
    // morale level is not -4.
    while (!ids.empty() && found == NULL) {
        SolarSystem_t *sys = GalaxyGetSystem(_IntelTakeSystem(&ids, "intelgen", 948));
        if (sys == NULL)
            continue;
        // The level is brought up to date from the current morale before it is tested, and the new
        // value stays stored even when the system is passed over.
        sys->output[1].moraleLevel = (int16_t)MoraleLevel(sys->output[1].morale);
        if (sys->output[1].moraleLevel != -4)
            found = sys;
    }
    if (found == NULL)
        return 0;
    // The unit is the distance between the values of levels 2 and 3, and fractions are dropped. If
    // that distance were 10, grade 0 would take 15 and grade 4 would take 2.
    const int32_t loss = (int32_t)((MoraleLevelValue(3) - MoraleLevelValue(2)) * k[grade]);
    SolarReduceMorale(found->id, loss);
    char sector[SECTOR_NAME_SIZE];
    _IntelSectorNameOfSystem(found->id, sector);
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_KEY_LOWER_MORALE, 0);
    IntelCopyText(a.title, sizeof(a.title), found->name);
    _IntelActionArg(&a, 0, sector);
    _IntelActionArg(&a, 1, found->name);
    _IntelActionArg(&a, 2, _IntelShortName(t));
    _IntelActionArg(&a, 3, _IntelPeopleName(t));
    _IntelActionSummary(&a, found->name, _IntelShortName(t));
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

void IntelFallbackAction(int32_t e, int32_t t)
{
    // Morale drops by one in each of the victim's systems only when a human is involved. The
    // reports below are posted either way, so an attempt that reaches this point still shows a
    // result.
    if (_IntelHuman(e) || _IntelHuman(t))
        for (int16_t id : _IntelSystemsOf(t))
            SolarReduceMorale(id, 1);
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_KEY_FALLBACK, 0);
    _IntelActionArg(&a, 0, _IntelShortName(t));
    _IntelActionArg(&a, 1, _IntelPeopleName(t));
    _IntelActionArg(&a, 2, _IntelRaceName(t));
    _IntelActionSummary(&a, _IntelShortName(t), _IntelPeopleName(t));
    // Posted at grade 4 whatever was rolled, so the draw that may identify the attacker uses the
    // weakest success grade.
    _IntelPostAction(e, t, 4, &a);
}

// ---------------------------------------------------------------------------
// Military

static int32_t _IntelReportShipCounts(int32_t e, int32_t t, int32_t grade)
{
    const int32_t what = RandomInt("intelmil", 328) % 6;
    int32_t count = 0;
    switch (what) {
    case 0:
        // The full strength: the ship roles 0 to 5 and 9, then the starbase roles 6 and 7, which
        // are counted by a separate call.
        for (int32_t role : {0, 1, 2, 3, 4, 5, 9})
            count += ShipCountOfRole(t, role);
        count += ShipStarbaseCountOfRole(t, 6) + ShipStarbaseCountOfRole(t, 7);
        break;
    case 1: count = ShipCountOfRole(t, 5); break;
    case 2: count = ShipCountOfRole(t, 9); break;
    case 3:
        for (int32_t role = 0; role <= 4; role++)
            count += ShipCountOfRole(t, role);
        break;
    case 4: count = ShipStarbaseCountOfRole(t, 6); break;
    default: count = ShipStarbaseCountOfRole(t, 7); break;
    }
    if (count == 0)
        return 0;
    _IntelAction_t a;
    // The key is built from the kind of count, the base key and the size class of the number, so
    // the text found can depend on all three.
    _IntelActionInit(&a, INTEL_SHIP_COUNT_CODES[what] | INTEL_KEY_SHIP_COUNTS | IntelCountClass(count), 1);
    // Replaces the default of key plus one: the victim's key carries no size class, so its text
    // does not depend on how many were counted.
    a.victimKey = INTEL_SHIP_COUNT_CODES[what] | INTEL_KEY_SHIP_COUNTS_VICTIM;
    return _IntelPostNumber(e, t, grade, &a, count);
}

static int32_t _IntelReportIntelEffort(int32_t e, int32_t t, int32_t grade)
{
    const int32_t what = RandomInt("intelmil", 439) % 5;
    const IntelRecord_t *r = IntelGetRecord(t);
    // An index outside 0 to 19 falls back to slot 0 rather than reading past the history.
    const int32_t h = r->historyIndex >= 0 && r->historyIndex < INTEL_HISTORY ? r->historyIndex : 0;
    // The victim's own effort against the attacker, so the index is worked out from the victim's
    // side. For victim 2 and attacker 3 the rivals are 0, 1, 3 and 4, which gives index 3 for
    // espionage and 7 for sabotage. The two empires must differ, or the index is -1.
    const int32_t esp = r->target[IntelTargetIndex(t, e, 1)].history[h];
    const int32_t sab = r->target[IntelTargetIndex(t, e, 2)].history[h];
    const int32_t value = what == 0 ? GEmpires[t].tally[1].intel
                          : what == 1 ? esp + sab
                          : what == 2 ? sab
                          : what == 3 ? esp
                                      : r->target[0].history[h];
    // Zero is worth reporting here, unlike in the count actions; only a negative value fails.
    if (value < 0)
        return 0;
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_EFFORT_CODES[what] | INTEL_KEY_INTEL_EFFORT, 1);
    return _IntelPostNumber(e, t, grade, &a, value);
}

// With slots set it reports the tally's shipyard slots, otherwise the number of systems with a
// shipyard. A zero fails, so no report announces that there are none.
static int32_t _IntelReportShipyards(int32_t e, int32_t t, int32_t grade, int32_t slots)
{
    const int32_t n = slots ? GEmpires[t].tally[1].shipyardSlots : AlienCountShipyardSystems(t);
    if (n == 0)
        return 0;
    _IntelAction_t a;
    _IntelActionInit(&a, IntelCountClass(n) | (slots ? INTEL_KEY_SHIPYARD_SLOTS : INTEL_KEY_SHIPYARDS), 1);
    return _IntelPostNumber(e, t, grade, &a, n);
}

static int32_t _IntelDestroyReports(int32_t e, int32_t t, int32_t grade)
{
    static const int32_t base[5] = {25, 20, 15, 10, 5};
    // Fails when a report about the victim's race has already been posted in this turn step, or
    // when there is nothing to destroy.
    if (IntelReportPostedAbout(t) || IntelReportCount(t) == 0)
        return 0;
    // Five possible amounts above the base: 25 to 29 at grade 0, down to 5 to 9 at grade 4.
    const int32_t n = RandomInt("intelmil", 790) % 5 + base[grade];
    // The ring may hold fewer reports than asked for, so the text uses the number really
    // destroyed. This comes before posting, so the victim's report of the raid is not among those
    // at risk.
    const int32_t destroyed = IntelDestroyRandomReports(t, n);
    if (destroyed <= 0)
        return 0;
    _IntelAction_t a;
    _IntelActionInit(&a, IntelCountClass(destroyed) | INTEL_KEY_DESTROY_REPORTS, 0);
    _IntelActionNumber(&a, 0, destroyed);
    _IntelActionArg(&a, 1, _IntelShortName(t));
    _IntelActionSummary(&a, _IntelShortName(t), a.args[0]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static void _IntelShipSector(const Ship_t *ship, char *sector)
{
    // Left empty when the ship has no task force or it cannot be found, so callers can use the
    // text without a check.
    sector[0] = 0;
    const TaskForce_t *tf = ship->taskForce >= 0 ? ShipTaskForceFind(ship->taskForce, 0) : NULL;
    if (tf != NULL)
        SectorName(tf->sectorPos.row, tf->sectorPos.col, sector);
}

// A ship of t of the first role of the chain (from the drawn role on) of
// which t has one; -1 when none.
static int32_t _IntelShipAlongChain(int32_t t, int32_t role, const int32_t *chain, int32_t chainLength,
                                    int32_t *roleFound)
{
    // Finds where the drawn role stands in the chain; the search then only goes forward. In the
    // chain 4, 3, 2, 1, 0 a drawn role of 2 tries 2, 1 and 0, but not 4 or 3. A role the chain
    // lacks finds nothing.
    int32_t k = 0;
    while (k < chainLength && chain[k] != role)
        k++;
    for (; k < chainLength; k++) {
        const int32_t ship = ShipRandomOfRole(t, chain[k]);
        if (ship >= 0) {
            *roleFound = chain[k];
            return ship;
        }
    }
    return -1;
}

static int32_t _IntelTakeShip(int32_t e, int32_t t, int32_t grade, int32_t role)
{
    static const int32_t chain[5] = {4, 3, 2, 1, 0};
    int32_t found = role;
    const int32_t shipId = _IntelShipAlongChain(t, role, chain, 5, &found);
    Ship_t *ship = shipId >= 0 ? ShipGet(shipId) : NULL;
    if (ship == NULL)
        return 0;
    char name[INTEL_ARG_SIZE], sector[SECTOR_NAME_SIZE];
    // Name and sector are copied before the ship changes hands, so the report describes it as it
    // stood under the victim.
    IntelCopyText(name, sizeof(name), ship->name);
    _IntelShipSector(ship, sector);
    if (!ShipChangeOwner(shipId, e))
        return 0;
    _IntelAction_t a;
    // Uses the role found, which may stand later in the chain than the one drawn.
    _IntelActionInit(&a, IntelRoleCode(found) | INTEL_KEY_STEAL_SHIP, 0);
    IntelCopyText(a.title, sizeof(a.title), sector);
    _IntelActionArg(&a, 0, name);
    _IntelActionArg(&a, 1, sector);
    _IntelActionSummary(&a, name, sector);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static int32_t _IntelDestroyShipOfRole(int32_t e, int32_t t, int32_t grade, int32_t role)
{
    // Includes roles 9 and 5, which cannot be stolen but can be destroyed. A drawn role of 9 goes
    // on to 5, 1 and 0.
    static const int32_t chain[7] = {4, 3, 2, 9, 5, 1, 0};
    int32_t found = role;
    const int32_t shipId = _IntelShipAlongChain(t, role, chain, 7, &found);
    Ship_t *ship = shipId >= 0 ? ShipGet(shipId) : NULL;
    if (ship == NULL)
        return 0;
    char name[INTEL_ARG_SIZE], sector[SECTOR_NAME_SIZE];
    IntelCopyText(name, sizeof(name), ship->name);
    _IntelShipSector(ship, sector);
    const int32_t taskForceId = ship->taskForce;
    const TaskForce_t *tf = taskForceId >= 0 ? ShipTaskForceFind(taskForceId, 0) : NULL;
    // Has to be read before the ship is removed, while shipCount still includes it.
    const int32_t several = tf != NULL && tf->shipCount > 1;
    if (tf != NULL)
        ShipTaskForceRemoveShip(taskForceId, shipId);
    // Brings the working copy of the task force in line with the stored one, so that it no longer
    // lists the lost ship. Both are looked up again because the removal may have changed them. A
    // force that held only this ship is not copied.
    if (several) {
        const TaskForce_t *stored = ShipTaskForceFind(taskForceId, 0);
        TaskForce_t *working = ShipTaskForceFind(taskForceId, 1);
        if (stored != NULL && working != NULL)
            *working = *stored;
    }
    // Destroyed last: the name, sector and task force were all read through the ship pointer,
    // which must not be used after this.
    ShipDestroy(shipId);
    _IntelAction_t a;
    _IntelActionInit(&a, IntelRoleCode(found) | INTEL_KEY_DESTROY_SHIP, 0);
    IntelCopyText(a.title, sizeof(a.title), sector);
    _IntelActionArg(&a, 0, _IntelShortName(t));
    _IntelActionArg(&a, 1, name);
    _IntelActionArg(&a, 2, sector);
    _IntelActionSummary(&a, name, sector);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

// A starbase of t of the role (role 7 falling to 6); -1 when none.
static int32_t _IntelStarbaseOfRole(int32_t t, int32_t role, int32_t *roleFound)
{
    int32_t id = ShipStarbaseRandomOfRole(t, role);
    *roleFound = role;
    // Only role 7 has a substitute. The role found is written even when the result is -1, so
    // callers must test the id.
    if (id < 0 && role == 7) {
        id = ShipStarbaseRandomOfRole(t, 6);
        *roleFound = 6;
    }
    return id;
}

static void _IntelStarbaseSector(const StarBase_t *base, char *sector)
{
    SectorName(base->sectorPos.row, base->sectorPos.col, sector);
}

static int32_t _IntelRemoveStarbase(int32_t e, int32_t t, int32_t grade, int32_t role)
{
    int32_t found = role;
    const int32_t id = _IntelStarbaseOfRole(t, role, &found);
    const StarBase_t *base = id >= 0 ? ShipStarbaseGet(id) : NULL;
    // With no suitable starbase the attempt turns into a ship theft that starts at role 4 and
    // works down.
    if (base == NULL)
        return _IntelTakeShip(e, t, grade, 4);
    char sector[SECTOR_NAME_SIZE];
    // Read before the removal, after which the base pointer must not be used.
    _IntelStarbaseSector(base, sector);
    ShipStarbaseRemove(id);
    _IntelAction_t a;
    _IntelActionInit(&a, IntelRoleCode(found) | INTEL_KEY_DESTROY_SHIP, 0);
    IntelCopyText(a.title, sizeof(a.title), sector);
    _IntelActionArg(&a, 0, sector);
    _IntelActionArg(&a, 1, _IntelShortName(t));
    _IntelActionSummary(&a, sector, _IntelShortName(t));
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static int32_t _IntelDamageStarbase(int32_t e, int32_t t, int32_t grade, int32_t role)
{
    int32_t found = role;
    const int32_t id = _IntelStarbaseOfRole(t, role, &found);
    StarBase_t *base = id >= 0 ? ShipStarbaseGet(id) : NULL;
    // With no starbase to damage, a ship is destroyed instead, starting at role 4 of the longer
    // chain.
    if (base == NULL)
        return _IntelDestroyShipOfRole(e, t, grade, 4);
    // Percentage of the hull: 25 to 74 at grade 0, 10 to 49 otherwise.
    const int32_t p = grade == 0 ? RandomInt("intelmil", 1211) % 50 + 25 : RandomInt("intelmil", 1209) % 40 + 10;
    // Fractions are dropped: a hull of 200 at 30 percent loses 60. With 74 percent as the ceiling,
    // a positive hull is not brought to zero by one hit.
    const int32_t damage = (int32_t)(base->hull * p * 0.01);
    base->hull -= damage;
    char sector[SECTOR_NAME_SIZE];
    _IntelStarbaseSector(base, sector);
    _IntelAction_t a;
    _IntelActionInit(&a, IntelRoleCode(found) | INTEL_KEY_DAMAGE_STARBASE, 0);
    IntelCopyText(a.title, sizeof(a.title), sector);
    _IntelActionArg(&a, 0, sector);
    _IntelActionNumber(&a, 1, damage);
    _IntelActionArg(&a, 2, _IntelShortName(t));
    _IntelActionSummary(&a, sector, a.args[1]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

// The role a grade-0 draw of 0-84 picks: the ship roles 0-5, the starbase
// roles 6 and 7, else 9.
static int32_t _IntelRoleOfDraw(int32_t d)
{
    // Running upper limits, so the gaps are the odds out of 85: 20, 15, 5, 5, 4, 15, 10 and 3 for
    // roles 0 to 7, and the remaining 8 for role 9. A draw of 50 is not below 49 but is below 64,
    // which gives role 5. A changed gap shifts all later limits.
    static const int32_t below[8] = {20, 35, 40, 45, 49, 64, 74, 77};
    for (int32_t role = 0; role < 8; role++)
        if (d < below[role])
            return role;
    return 9;
}

static int32_t _IntelStealShip(int32_t e, int32_t t, int32_t grade)
{
    // Weaker grades fail at once, before any draw.
    if (grade != 0)
        return 0;
    const int32_t role = _IntelRoleOfDraw(RandomInt("intelmil", 886) % 85);
    // Only roles 0 to 4 change owner. A starbase is removed from the map, and roles 5 and 9 are
    // destroyed, so this action can end without the attacker gaining a ship.
    if (role <= 4) return _IntelTakeShip(e, t, grade, role);
    if (role == 6 || role == 7) return _IntelRemoveStarbase(e, t, grade, role);
    return _IntelDestroyShipOfRole(e, t, grade, role);
}

static int32_t _IntelDestroyShip(int32_t e, int32_t t, int32_t grade)
{
    if (grade == 0) {
        const int32_t role = _IntelRoleOfDraw(RandomInt("intelmil", 1113) % 85);
        if (role == 6 || role == 7) return _IntelDamageStarbase(e, t, grade, role);
        return _IntelDestroyShipOfRole(e, t, grade, role);
    }
    if (grade != 1)
        return 0;
    // Grade 1 has its own odds out of 55: 20 for role 0, 15 for role 1, 15 for role 5 and 5 for
    // damage to a starbase of role 6. A draw of 52 damages a starbase.
    const int32_t d = RandomInt("intelmil", 1143) % 55;
    if (d < 20) return _IntelDestroyShipOfRole(e, t, grade, 0);
    if (d < 35) return _IntelDestroyShipOfRole(e, t, grade, 1);
    if (d < 50) return _IntelDestroyShipOfRole(e, t, grade, 5);
    return _IntelDamageStarbase(e, t, grade, 6);
}

// ---------------------------------------------------------------------------
// Science

static const char *_IntelFieldName(int32_t field) { return _IntelWordsLoaded() ? LexiconGetTechFieldName(field) : ""; }

static int32_t _IntelReportTechLevel(int32_t e, int32_t t, int32_t grade)
{
    // Every field is equally likely and a level of zero is reported too, so this action does not
    // fail.
    const int32_t field = RandomInt("intelsci", 283) % RESEARCH_FIELDS;
    _IntelAction_t a;
    _IntelActionInit(&a, INTEL_FIELD_CODES[field] | INTEL_KEY_TECH_LEVEL, 1);
    _IntelActionArg(&a, 0, _IntelPeopleName(t));
    _IntelActionArg(&a, 1, _IntelFieldName(field));
    _IntelActionNumber(&a, 2, ResearchFieldLevel(t, field));
    _IntelActionSummary(&a, a.args[1], a.args[2]);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static std::vector<int32_t> _IntelAllFields(void)
{
    std::vector<int32_t> fields;
    for (int32_t f = 0; f < RESEARCH_FIELDS; f++)
        fields.push_back(f);
    return fields;
}

static int32_t _IntelTakeField(std::vector<int32_t> *fields, const char *file, int line)
{
    return _IntelTakeOne(fields, file, line);
}

static int32_t _IntelStealTech(int32_t e, int32_t t, int32_t grade)
{
    // Share of the level cost by grade. There are only three entries, so the grade test below also
    // guards the index.
    static const float k[3] = {0.25f, 0.175f, 0.1f};
    if (grade < 0 || grade > 2)
        return 0;
    std::vector<int32_t> fields = _IntelAllFields();
    while (!fields.empty()) {
        const int32_t field = _IntelTakeField(&fields, "intelsci", 432);
        const int32_t level = ResearchFieldLevel(t, field);
        // Fields where the attacker is already ahead are skipped; an equal level still qualifies.
        if (level < ResearchFieldLevel(e, field))
            continue;
        const float cost = (float)ResearchLevelCost(field, 1);
        // Part of the field's level cost plus five points per level the victim has reached. A cost
        // of 1000 at grade 0 with the victim at level 6 gives 250 + 30 = 280. The attacker gains
        // these points and nothing is taken from the victim here.
        const int32_t points = (int32_t)(float)(cost * k[grade] + (float)(5 * level));
        ResearchAddPoints(e, field, points);
        _IntelAction_t a;
        _IntelActionInit(&a, INTEL_FIELD_CODES[field] | INTEL_KEY_STEAL_TECH, 0);
        _IntelActionNumber(&a, 0, points);
        _IntelActionArg(&a, 1, _IntelFieldName(field));
        _IntelActionArg(&a, 2, _IntelPeopleName(t));
        _IntelActionSummary(&a, a.args[1], a.args[0]);
        _IntelPostAction(e, t, grade, &a);
        return 1;
    }
    return 0;
}

static int32_t _IntelResearch(int32_t e, int32_t t, int32_t grade, int32_t steal)
{
    // The percentage-like strength q is the base plus a draw below the range: stealing gives 15 to
    // 19 at grade 0 and 2 to 3 at grade 4.
    static const int32_t stealBase[5] = {15, 12, 8, 4, 2}, stealRange[5] = {5, 4, 3, 2, 2};
    // Destroying is stronger than stealing at the same grade: 25 to 34 at grade 0, 5 to 6 at grade
    // 4.
    static const int32_t harmBase[5] = {25, 20, 14, 8, 5}, harmRange[5] = {10, 8, 6, 4, 2};
    std::vector<int32_t> fields = _IntelAllFields();
    while (!fields.empty()) {
        const int32_t field = _IntelTakeField(&fields, "intelsci", steal ? 627 : 731);
        // Drawn again for each field tried, so a field that yields nothing also uses up its
        // strength draw.
        const int32_t q = steal ? RandomInt("intelsci", 639) % stealRange[grade] + stealBase[grade]
                                : RandomInt("intelsci", 743) % harmRange[grade] + harmBase[grade];
        int32_t amount = 0;
        const int32_t moved = steal ? ResearchSteal(e, t, field, q, &amount) : ResearchSabotage(t, field, q, &amount);
        // Nothing could be taken from this field, so the next one is tried. The action fails only
        // when all fields have been used up.
        if (!moved)
            continue;
        _IntelAction_t a;
        _IntelActionInit(&a, INTEL_FIELD_CODES[field] | (steal ? INTEL_KEY_STEAL_RESEARCH : INTEL_KEY_DESTROY_RESEARCH), 0);
        _IntelActionNumber(&a, 0, amount);
        _IntelActionArg(&a, 1, _IntelFieldName(field));
        _IntelActionArg(&a, 2, _IntelPeopleName(t));
        _IntelActionSummary(&a, a.args[1], a.args[0]);
        _IntelPostAction(e, t, grade, &a);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Structures

// A system of t that has the structure; -1 when none.
static int16_t _IntelFindSystemWithStructure(int32_t t, int32_t id)
{
    StructureDef_t def;
    // An unknown structure, or one closed to this empire by its bit in excludedEmpires, is ruled
    // out before any system is drawn.
    if (!EdificeGet((uint16_t)id, &def) || ((def.excludedEmpires >> t) & 1))
        return -1;
    std::vector<int16_t> ids = _IntelSystemsOf(t);
    // Systems come up in random order, each at most once, so the choice does not favour the front
    // of the province list.
    while (!ids.empty()) {
        const int16_t sys = _IntelTakeSystem(&ids, "intelbld", 1163);
        if (SolarHasStructure(sys, (StructureId)id))
            return sys;
    }
    return -1;
}

static int32_t _IntelStructureStep(int32_t e, int32_t t, int32_t grade, int32_t area, int32_t side, int32_t id)
{
    const int16_t sysId = _IntelFindSystemWithStructure(t, id);
    const SolarSystem_t *sys = sysId >= 0 ? GalaxyGetSystem(sysId) : NULL;
    if (sys == NULL)
        return 0;
    const int32_t c = SolarGetStructureCount(sysId, (StructureId)id);
    // Espionage only counts what is there, so n stays the full count; sabotage replaces it with
    // the number to remove.
    int32_t n = c;
    if (side == INTEL_SIDE_SABOTAGE) {
        n = IntelStructuresRemoved(c, grade);
        // A refused removal returns 0 before any report, and _IntelStructureAction goes on to
        // another structure.
        if (n <= 0 || !SolarRemoveStructures(sysId, (StructureId)id, n))
            return 0;
    }
    StructureDef_t def;
    // The result needs no test: _IntelFindSystemWithStructure has already looked up this id
    // successfully.
    EdificeGet((uint16_t)id, &def);
    char sector[SECTOR_NAME_SIZE];
    _IntelSectorNameOfSystem(sysId, sector);
    _IntelAction_t a;
    // The key has a separate form for a single structure, chosen by n < 2. Only espionage findings
    // are copied to the attacker's allies.
    _IntelActionInit(&a, IntelStructureKey(area, side == INTEL_SIDE_SABOTAGE, n < 2), side == INTEL_SIDE_ESPIONAGE);
    IntelCopyText(a.title, sizeof(a.title), sys->name);
    _IntelActionArg(&a, 0, sys->name);
    _IntelActionArg(&a, 2, def.name);
    // Arguments 1 and 3 depend on the side. Sabotage gives the sector and then the number removed,
    // or the victim's race when only one fell; espionage gives the victim's short name and the
    // number seen. The order must match the texts behind the keys.
    if (side == INTEL_SIDE_SABOTAGE) {
        _IntelActionArg(&a, 1, sector);
        if (n >= 2)
            _IntelActionNumber(&a, 3, n);
        else
            _IntelActionArg(&a, 3, _IntelRaceName(t));
    } else {
        _IntelActionArg(&a, 1, _IntelShortName(t));
        _IntelActionNumber(&a, 3, c);
    }
    _IntelActionSummary(&a, def.name, sys->name);
    _IntelPostAction(e, t, grade, &a);
    return 1;
}

static int32_t _IntelStructureAction(int32_t e, int32_t t, int32_t grade, int32_t area, int32_t side)
{
    // Side, area and grade are used as indices without a check; IntelTryAction has tested the
    // grade, and the side and area come from its own dispatch.
    const _IntelStructureSet_t *set = &_intelStructureSets[side][area][grade];
    std::vector<int32_t> members;
    for (int32_t id = 0; id < INTEL_STRUCTURE_IDS; id++)
        if ((set->words[id / 32] >> (id % 32)) & 1u)
            members.push_back(id);
    const int line = side == INTEL_SIDE_SABOTAGE ? 151 : 106;
    while (!members.empty()) {
        const int32_t k = RandomInt("intelbld", line) % (int32_t)members.size();
        const int32_t id = members[(size_t)k];
        // A structure the victim lacks, or that cannot be removed, is dropped and another drawn.
        // The action therefore fails only when no member works, and an empty set fails without a
        // draw.
        if (_IntelStructureStep(e, t, grade, area, side, id))
            return 1;
        members.erase(members.begin() + k);
    }
    return 0;
}

// The runs of the structure sets: "family a-b" is the ids a to b and the same
// plus 46, 92, 138 and 184.
typedef struct _IntelIdRun_t {
    // Both ends belong to the run.
    int16_t first, last;
    // 1 repeats the run for each of the five empires, 0 adds it once.
    int16_t family;
} _IntelIdRun_t;

#define _F(a, b) {a, b, 1}
#define _I(a) {a, a, 0}
// A negative first id ends a list. The unused entries after it are zero, which would read as a run
// of id 0, so a list without this mark would not stop at its end.
#define _END {-1, -1, 0}

// Indexed by side, area, grade and run, so the nesting must keep the order of the INTEL_SIDE_ and
// INTEL_AREA_ values. A list has room for 24 entries including the end mark. Espionage in the
// economy area at grade 2, for example, holds only id 17.
static const _IntelIdRun_t _intelSetRuns[2][INTEL_AREAS][5][24] = {
    // espionage
    {
        // general
        {{_END}, {_I(73), _END}, {_I(22), _I(36), _I(73), _END}, {_I(28), _I(42), _I(48), _I(61), _I(69), _END},
         {_I(29), _END}},
        // economy
        {{_I(31), _I(32), _END}, {_I(26), _I(63), _END}, {_I(17), _END}, {_I(60), _I(72), _END}, {_END}},
        // science
        {{_I(67), _I(68), _I(71), _I(77), _I(80), _I(81), _I(83), _END},
         {_I(35), _I(45), _I(62), _I(66), _I(67), _I(68), _I(71), _I(77), _I(78), _I(80), _I(81), _I(83), _END},
         {_I(34), _I(35), _I(45), _I(47), _I(62), _I(66), _I(78), _F(125, 133), _END},
         {_I(34), _I(47), _I(75), _F(125, 133), _END},
         {_I(75), _F(125, 133), _END}},
        // military
        {{_I(25), _I(37), _I(38), _I(43), _I(50), _END},
         {_I(20), _I(23), _I(24), _I(41), _I(46), _I(49), _I(57), _I(85), _END},
         {_I(2), _I(15), _I(20), _I(21), _I(30), _I(40), _I(52), _I(54), _I(55), _I(64), _I(65), _I(70), _I(82),
          _I(84), _I(87), _F(107, 115), _END},
         {_I(5), _I(56), _I(58), _I(59), _I(74), _I(76), _I(79), _F(107, 115), _END},
         {_I(6), _I(12), _I(13), _I(14), _F(107, 115), _END}},
    },
    // sabotage
    {
        // general
        {{_I(4), _I(22), _I(36), _I(73), _END}, {_I(4), _I(28), _I(42), _I(48), _I(61), _I(69), _END}, {_I(29), _END},
         {_END}, {_END}},
        // economy
        {{_I(26), _I(31), _I(32), _I(63), _F(88, 106), _F(116, 124), _END},
         {_I(0), _I(1), _I(3), _I(8), _I(9), _I(16), _I(17), _I(19), _I(53), _I(86), _F(88, 106), _F(116, 124), _END},
         {_I(0), _I(1), _I(3), _I(8), _I(9), _I(16), _I(17), _I(19), _I(53), _I(60), _I(72), _I(86), _F(88, 106),
          _F(116, 124), _END},
         {_I(0), _I(1), _I(3), _I(8), _I(9), _I(16), _I(19), _F(98, 106), _F(116, 124), _END},
         {_F(98, 106), _END}},
        // science
        {{_I(67), _I(68), _I(71), _I(77), _I(80), _I(81), _I(83), _F(125, 133), _END},
         {_I(10), _I(11), _I(35), _I(45), _I(62), _I(66), _I(78), _F(125, 133), _END},
         {_I(10), _I(11), _I(34), _I(47), _F(125, 133), _END},
         {_I(75), _F(125, 133), _END},
         {_F(125, 133), _END}},
        // military
        {{_I(2), _I(5), _I(15), _I(21), _I(23), _I(24), _I(25), _I(37), _I(38), _I(41), _I(43), _I(46), _I(49),
          _I(50), _I(52), _I(54), _I(55), _I(57), _I(85), _I(87), _F(107, 115), _END},
         {_I(2), _I(5), _I(7), _I(15), _I(20), _I(21), _I(30), _I(40), _I(52), _I(54), _I(55), _I(64), _I(65), _I(70),
          _I(82), _I(84), _I(87), _F(107, 115), _END},
         {_I(2), _I(5), _I(6), _I(7), _I(14), _I(20), _I(56), _I(58), _I(59), _I(74), _I(76), _I(79), _F(107, 115),
          _END},
         {_I(6), _I(12), _I(13), _F(107, 115), _END},
         {_END}},
    },
};

#undef _F
#undef _I
#undef _END

void IntelInitAreaTables(void)
{
    // Clearing first lets the function run again for each new or loaded game: bits are only ever
    // added below.
    std::memset(_intelStructureSets, 0, sizeof(_intelStructureSets));
    for (int32_t side = 0; side < 2; side++)
        for (int32_t area = 0; area < INTEL_AREAS; area++)
            for (int32_t g = 0; g < 5; g++) {
                _IntelStructureSet_t *set = &_intelStructureSets[side][area][g];
                for (const _IntelIdRun_t *run = _intelSetRuns[side][area][g]; run->first >= 0; run++)
                    for (int32_t copy = 0; copy < (run->family ? INTEL_EMPIRES : 1); copy++)
                        for (int32_t id = run->first; id <= run->last; id++) {
                            // Id 125 in copy 2 becomes 125 + 92 = 217, which is bit 25 of word 6.
                            const int32_t member = id + copy * INTEL_EMPIRE_RUN;
                            if (member < INTEL_STRUCTURE_IDS)
                                set->words[member / 32] |= 1u << (member % 32);
                        }
                set->count = 0;
                // Counts bits rather than adding up run lengths, so an id covered by two runs
                // counts once. Sabotage in the economy area at grade 0 has 4 single ids and five
                // copies of 19 and 9, which makes 144.
                for (int32_t id = 0; id < INTEL_STRUCTURE_IDS; id++)
                    set->count += (int32_t)((set->words[id / 32] >> (id % 32)) & 1u);
            }
}

// Takes the side before the area, the reverse of IntelTryAction. Both are plain integers, so the
// compiler does not notice a swap.
int32_t IntelStructureSetHas(int32_t side, int32_t area, int32_t grade, int32_t id)
{
    if (side < 0 || side > 1 || area < 0 || area >= INTEL_AREAS || grade < 0 || grade > 4 || id < 0 ||
        id >= INTEL_STRUCTURE_IDS)
        return 0;
    return (int32_t)((_intelStructureSets[side][area][grade].words[id / 32] >> (id % 32)) & 1u);
}

int32_t IntelStructureSetCount(int32_t side, int32_t area, int32_t grade)
{
    if (side < 0 || side > 1 || area < 0 || area >= INTEL_AREAS || grade < 0 || grade > 4)
        return 0;
    return _intelStructureSets[side][area][grade].count;
}

int32_t IntelStructureBonus(int32_t e)
{
    // Human empires get no bonus.
    if (e < 0 || e >= INTEL_EMPIRES || _IntelHuman(e))
        return 0;
    const int32_t id = EmpireFindAvailableStructureByBuildType(e, BUILD_TYPE_INTEL_SHARED);
    StructureDef_t def;
    if (id == EMPIRE_STRUCTURE_NONE || !EdificeGet((uint16_t)id, &def))
        return 0;
    // The structure's value for this empire counts once per system owned.
    const int32_t value = def.ownerValue[e] * (int32_t)GCurrentGame.stats.systemsOwned[e];
    // Difficulty scales the bonus. A value of 5 with 7 systems is 35, which gives 0, 17, 35 and 70
    // at difficulties 1 to 4 and 105 for anything else; the half is rounded down.
    switch (GCurrentGame.difficulty) {
    case 1: return 0;
    case 2: return value / 2;
    case 3: return value;
    case 4: return 2 * value;
    default: return 3 * value;
    }
}

// ---------------------------------------------------------------------------
// The area run

int32_t IntelTryAction(int32_t area, int32_t side, int32_t action, int32_t e, int32_t t, int32_t grade)
{
    // The one range check for all handlers: they use the grade and both empire ids as array
    // indices without testing them again.
    if (grade < 0 || grade > 4 || t < 0 || t >= INTEL_EMPIRES || e < 0 || e >= INTEL_EMPIRES)
        return 0;
    const int32_t sab = side == INTEL_SIDE_SABOTAGE;
    // The same action number means different things by area and side. The numbers must agree with
    // the bits of IntelActionMask; one with no case here returns 0 and counts as an action that
    // did not take place.
    switch (area) {
    case INTEL_AREA_ECONOMY:
        switch (action) {
        case 0: return sab ? _IntelCredits(e, t, grade, 1) : _IntelReportSystemValue(e, t, grade);
        case 1: return sab ? _IntelCredits(e, t, grade, 0) : _IntelReportStrength(e, t, grade, INTEL_VIEW_ECONOMIC);
        case 2: return _IntelStructureAction(e, t, grade, area, side);
        default: return 0;
        }
    case INTEL_AREA_GENERAL:
        // General espionage has only actions 4 and 7; the gaps in the numbering are harmless
        // because other numbers give 0.
        if (!sab)
            return action == 4 ? _IntelReportMorale(e, t, grade)
                   : action == 7 ? _IntelStructureAction(e, t, grade, area, side)
                                 : 0;
        switch (action) {
        case 0: return _IntelInciteRace(e, t, grade);
        case 1: return _IntelKillPopulation(e, t, grade);
        case 2: return _IntelLowerMorale(e, t, grade);
        case 3: return _IntelStructureAction(e, t, grade, area, side);
        default: return 0;
        }
    case INTEL_AREA_MILITARY:
        if (!sab)
            switch (action) {
            case 0: return _IntelReportShipCounts(e, t, grade);
            case 1: return _IntelReportIntelEffort(e, t, grade);
            case 2: return _IntelReportStrength(e, t, grade, INTEL_VIEW_MILITARY);
            case 3: return _IntelStructureAction(e, t, grade, area, side);
            case 4: return _IntelReportShipyards(e, t, grade, 0);
            case 5: return _IntelReportShipyards(e, t, grade, 1);
            default: return 0;
            }
        // Military sabotage starts at 1, so action 0 falls to the default.
        switch (action) {
        case 1: return _IntelDestroyReports(e, t, grade);
        case 2: return _IntelStructureAction(e, t, grade, area, side);
        case 3: return _IntelStealShip(e, t, grade);
        case 4: return _IntelDestroyShip(e, t, grade);
        default: return 0;
        }
    case INTEL_AREA_SCIENCE:
        if (!sab)
            switch (action) {
            // Two numbers lead to the same report, so the tech level comes up more often when both
            // are allowed.
            case 0:
            case 1: return _IntelReportTechLevel(e, t, grade);
            case 2: return _IntelReportStrength(e, t, grade, INTEL_VIEW_TECH);
            case 3: return _IntelStructureAction(e, t, grade, area, side);
            // Stealing tech belongs to the espionage side, although it changes the attacker's
            // research; stealing research points is on the sabotage side.
            case 4: return _IntelStealTech(e, t, grade);
            default: return 0;
            }
        switch (action) {
        case 0: return _IntelResearch(e, t, grade, 1);
        case 1: return _IntelResearch(e, t, grade, 0);
        case 2: return _IntelStructureAction(e, t, grade, area, side);
        default: return 0;
        }
    default:
        return 0;
    }
}

// Carries the two empires through the untyped userData of IntelRunAreaActions, whose callback has
// no parameters for them.
typedef struct _IntelRunContext_t {
    int32_t attacker, victim;
} _IntelRunContext_t;

static int32_t _IntelTryActionOf(int32_t area, int32_t side, int32_t action, int32_t grade, void *userData)
{
    // userData must be the context built by IntelRunArea. It lives on that function's stack, so
    // the pointer must not be kept after the run.
    const _IntelRunContext_t *c = (const _IntelRunContext_t *)userData;
    return IntelTryAction(area, side, action, c->attacker, c->victim, grade);
}

int32_t IntelRunArea(int32_t e, int32_t j, int32_t grade, int32_t area)
{
    _IntelRunContext_t c = {e, IntelTargetEmpire(e, j)};
    // Index 0 is security and has no victim; it and any index outside 1 to 8 count as done, with
    // no action and no report.
    if (c.victim < 0)
        return 1;
    // Indices 1 to 4 are espionage, 5 to 8 sabotage. For empire 1 the rivals are 0, 2, 3 and 4, so
    // index 6 is sabotage against empire 2.
    const int32_t side = j > INTEL_RIVALS ? INTEL_SIDE_SABOTAGE : INTEL_SIDE_ESPIONAGE;
    // A negative result means no allowed action took place at this grade or a weaker one. The
    // grade used is not asked for, because each handler is given it and has already posted its
    // reports.
    if (IntelRunAreaActions(area, side, grade, _IntelTryActionOf, &c, NULL) < 0)
        IntelFallbackAction(e, c.victim);
    return 1;
}
