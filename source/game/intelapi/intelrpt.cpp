// Intelligence reports: posting them with their results and text keys, the
// copies for allies, the framing notices, the intelligence text databases,
// the full text of a report, the event report, the result class's routines,
// the observer views and the standing figures.
#include <cstdio>
#include <cstring>
#include <string>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/gamestat.h"
#include "source/game/incident.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/milresult.h"
#include "source/game/turn/results.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/lexicon/textdb.h"
#include "source/system/memory.h"
#include "source/util/dist.h"
#include "source/util/random.h"

// Turns the outcome of intelligence actions into something a player can read. Posting writes two
// linked records: an entry in the owner's report ring, which keeps text keys, and a result in the
// turn's list, which carries a summary line and the ring slot. The full wording is put together
// when a report is opened, from databases loaded for that moment if they are not open already. The
// attempt's grade and framing culprit come from shared state, so posting must happen while they
// are still set. A separate group of functions stamps what an empire knows of others and compares
// their intelligence power.
static const char *const _intelTextFiles[INTEL_TEXT_CATEGORIES] = {"inttext0.tdb", "inttext1.tdb", "inttext2.tdb",
                                                                   "inttext3.tdb", "inttext4.tdb", "intqueue.tdb"};
static TextDB_t *_intelTextDb[INTEL_TEXT_CATEGORIES];
// 1 when the database was opened just to show a report. IntelTextReleaseForDisplay closes those
// and leaves the ones opened by IntelTextLoad alone.
static int32_t _intelTextForDisplay[INTEL_TEXT_CATEGORIES];
static int32_t _intelPostedAbout[INTEL_EMPIRES];

// The events of the sabotage actions that harm the owner.
static const uint32_t _intelHarmfulEvents[] = {7, 8, 24, 25, 26, 27, 28, 29, 31, 32, 33, 53, 54};


static int32_t _IntelEmpire(int32_t e) { return e >= 0 && e < INTEL_EMPIRES; }

static int32_t _IntelWordsLoaded(void) { return LexiconGetWordCount() > 0; }

// Gives an empty string while the lexicon holds no words, so a report can still be composed, with
// blanks, before the word list is loaded.
static const char *_IntelWord(int32_t word) { return _IntelWordsLoaded() ? LexiconGetWord(word) : ""; }

static const char *_IntelRaceName(int32_t race)
{
    return _IntelWordsLoaded() && race >= 0 && race < RACE_MAX ? LexiconGetRaceName(race) : "";
}

// ---------------------------------------------------------------------------
// The text databases

static void _IntelTextLoadCategory(int32_t category, int32_t forDisplay)
{
    // A database that is already open keeps its flag, so a display request does not turn a lasting
    // one into a temporary one. A missing file is passed over and the slot stays NULL.
    if (_intelTextDb[category] != NULL || !UnzipFileExists(_intelTextFiles[category]))
        return;
    _intelTextDb[category] = TextDBLoad(_intelTextFiles[category]);
    _intelTextForDisplay[category] = forDisplay;
}

static void _IntelTextReleaseCategory(int32_t category)
{
    if (_intelTextDb[category] != NULL)
        TextDBFree(_intelTextDb[category]);
    _intelTextDb[category] = NULL;
    _intelTextForDisplay[category] = 0;
}

void IntelTextLoad(void)
{
    for (int32_t c = 0; c < INTEL_TEXT_CATEGORIES; c++)
        _IntelTextLoadCategory(c, 0);
}

void IntelTextRelease(void)
{
    for (int32_t c = 0; c < INTEL_TEXT_CATEGORIES; c++)
        _IntelTextReleaseCategory(c);
}

void IntelTextLoadForDisplay(void)
{
    for (int32_t c = 0; c <= INTEL_TEXT_TAGLINE; c++)
        _IntelTextLoadCategory(c, 1);
}

void IntelTextReleaseForDisplay(void)
{
    for (int32_t c = 0; c <= INTEL_TEXT_TAGLINE; c++)
        if (_intelTextForDisplay[c])
            _IntelTextReleaseCategory(c);
}

int32_t IntelTextIsLoaded(int32_t category)
{
    return category >= 0 && category < INTEL_TEXT_CATEGORIES && _intelTextDb[category] != NULL;
}

// The comparison covers bits 0-26 and leaves out the variant in bits 27-31, so one wanted key
// selects every wording stored for it.
static int _IntelKeyFilter(void *userData, uint32_t key) { return IntelTextKeysMatch(key, *(const uint32_t *)userData); }

uint32_t IntelTextFind(int32_t category, uint32_t key)
{
    if (!IntelTextIsLoaded(category))
        return INTEL_KEY_NONE;
    GdlList_t *found = TextDBSelect(_intelTextDb[category], _IntelKeyFilter, &key);
    const int32_t count = found != NULL ? (int32_t)GdlListGetCount(found) : 0;
    uint32_t result = INTEL_KEY_NONE;
    // A missing text raises an assertion for intros, and for blames while somebody is being
    // framed. In the other categories the caller just gets INTEL_KEY_NONE.
    if (count == 0) {
        char message[96];
        if (category == INTEL_TEXT_INTRO) {
            std::snprintf(message, sizeof(message), "Cannot find the intel intro text given the key: %lu\n",
                          (unsigned long)key);
            GASSERT_MSG(0, message);
        } else if (category == INTEL_TEXT_BLAME && IntelGetFramingCulprit() != INTEL_NO_EMPIRE) {
            std::snprintf(message, sizeof(message), "Cannot find the intel blame text given the key: %lu\n",
                          (unsigned long)key);
            GASSERT_MSG(0, message);
        }
    } else {
        // Draws one of the matching wordings. With 3 matches and a draw of 7, pick is 1, so the
        // loop passes the first entry and stops at the second.
        int32_t pick = RandomInt("inttext", 234) % count;
        for (const TextDBEntry_t *e = (const TextDBEntry_t *)GdlListGetFirst(found); e != NULL;
             e = (const TextDBEntry_t *)GdlListGetNext(e))
            if (pick-- == 0) {
                // The stored key is returned with its variant bits, not the key asked for. A
                // report that keeps it shows the same wording each time it is opened.
                result = e->key;
                break;
            }
    }
    if (found != NULL)
        GdlListDestroy(found);
    return result;
}

const char *IntelTextGet(int32_t category, uint32_t key)
{
    if (category < 0 || category >= INTEL_TEXT_CATEGORIES || key == INTEL_KEY_NONE)
        return NULL;
    if (!GASSERT_MSG(_intelTextDb[category] != NULL, "_textDb[category] != NULL"))
        return NULL;
    return TextDBGetText(_intelTextDb[category], key);
}

// ---------------------------------------------------------------------------
// Posting

int32_t IntelReportPostedAbout(int32_t race) { return _IntelEmpire(race) ? _intelPostedAbout[race] : 0; }

// The flags only accumulate while reports are posted, so this call is what starts a new period of
// counting.
void IntelClearPostedAbout(void) { std::memset(_intelPostedAbout, 0, sizeof(_intelPostedAbout)); }

static void _IntelMarkPosted(int32_t race)
{
    if (_IntelEmpire(race))
        _intelPostedAbout[race] = 1;
}

// Only the event field is compared, so the attacker's and the victim's key of one action give the
// same answer. Structure sabotage, 0x381c, has event 0x381c >> 11 = 7, which is in the list.
static int32_t _IntelHarmful(uint32_t key)
{
    for (uint32_t event : _intelHarmfulEvents)
        if (INTEL_KEY_EVENT(key) == event)
            return 1;
    return 0;
}

// Cuts the text to fit and terminates it: "abcdef" into 4 bytes becomes "abc". A NULL text gives
// an empty string. The size must be at least 1, because size - 1 is unsigned, and the two buffers
// must not overlap.
void IntelCopyText(char *dest, size_t size, const char *text)
{
    size_t n = text != NULL ? std::strlen(text) : 0;
    if (n >= size)
        n = size - 1;
    if (n > 0)
        std::memcpy(dest, text, n);
    dest[n] = 0;
}

// The result of a report: added to the list.
static void _IntelAddResult(int32_t owner, IntelResult_t *payload, uint32_t flags)
{
    Result_t *result = ResultsNew(RESULT_INTEL, NULL);
    if (!GASSERT(result != NULL))
        return;
    IntelResultSet(result, owner, payload);
    // A flagged result is shown to its owner alone: owner 2 gives the mask 1 << 2 = 4. Without
    // flags the mask stays as ResultsNew left it.
    if (flags != 0) {
        ResultsSetFlags(result, flags);
        result->visibleMask = (uint8_t)(1u << owner);
    }
    ResultsAdd(result);
}

// Does not touch the entry's arg strings, so a caller whose text needs them must fill them in the
// slot at reportNext before calling. Without a record for the owner nothing is posted and 0 is
// returned.
int32_t IntelPostReport(int32_t owner, int32_t culprit, int32_t race, const char *title, uint32_t key,
                        const char *s1, const char *s2)
{
    IntelRecord_t *r = IntelGetRecord(owner);
    if (r == NULL)
        return 0;
    // The summary line.
    IntelResult_t payload;
    IntelResultInit(&payload);
    const uint32_t summaryKey = IntelTextFind(INTEL_TEXT_SUMMARY, key);
    const char *summary = IntelTextGet(INTEL_TEXT_SUMMARY, summaryKey);
    char line[LARGE_STRING_BUFFER];
    // The summary wording takes s1 and s2 as its arguments; when the database has none for this
    // key, the plain title stands in.
    if (summary != NULL)
        d_charFormat(line, summary, {s1 != NULL ? s1 : "", s2 != NULL ? s2 : ""});
    else
        IntelCopyText(line, sizeof(line), title);
    IntelCopyText(payload.text, sizeof(payload.text), line);
    // Links the result to the ring entry filled below. Both use reportNext, so it must not move
    // until the entry is complete.
    payload.slot = r->reportNext;
    payload.culprit = (uint8_t)culprit;
    payload.race = (uint8_t)race;
    const uint32_t kind = INTEL_KEY_KIND(key);
    payload.category = kind == 3 || kind == 4 ? 1 : kind == 7 ? 2 : 0;
    // Side 1 is the victim's copy, which gets the higher urgency.
    payload.urgency = INTEL_KEY_SIDE(key) == 1 ? 4 : 0;
    _IntelAddResult(owner, &payload, _IntelHarmful(key) ? INTEL_RESULT_HARMFUL_FLAG : 0);
    _IntelMarkPosted(race);

    // The ring entry.
    IntelReport_t *report = &r->reports[r->reportNext];
    report->slot = r->reportNext;
    report->turn = GCurrentGame.turn;
    report->culprit = (uint8_t)culprit;
    report->race = (uint8_t)race;
    // These are the party bits left in place, comparable with INTEL_AREA_WORDS.
    // INTEL_KEY_STRENGTH_ECONOMIC, 0x3305b50, gives 0x340 = 832, the economy. The word 896 and
    // unlisted ones fall to the general area, and a victim's copy gets 255, no area.
    const uint32_t areaWord = key & 0x7E0u;
    report->area = INTEL_KEY_SIDE(key) == 1 ? 255 : areaWord == 832 ? INTEL_AREA_ECONOMY
                                                   : areaWord == 928 ? INTEL_AREA_MILITARY
                                                   : areaWord == 960 ? INTEL_AREA_SCIENCE
                                                                     : INTEL_AREA_GENERAL;
    IntelCopyText(report->title, sizeof(report->title), title);
    const int32_t grade = IntelGetAttemptGrade();
    // The keys are resolved to stored texts now, while the attempt's grade is at hand. A part
    // without a text is kept as INTEL_KEY_NONE and left out when the report is shown.
    report->introKey = IntelTextFind(INTEL_TEXT_INTRO, IntelIntroKey(key, owner, culprit, grade));
    report->specificKey = IntelTextFind(INTEL_TEXT_SPECIFIC, key);
    report->taglineKey = IntelTextFind(INTEL_TEXT_TAGLINE, key);
    report->blameKey =
        IntelTextFind(INTEL_TEXT_BLAME, IntelBlameKey(key, culprit, race, IntelGetFramingCulprit(), grade));
    // Comes last, since everything above takes reportNext as the number of this entry.
    IntelReportAdvance(owner);
    return r->reportNext;
}

// Posts a copy to the empires allied with a, leaving out v even if it is one of them. For the
// strength and morale reports the ally's view of v is updated as well.
void IntelShareWithAllies(int32_t a, int32_t v, const IntelReport_t *report, const char *title, uint32_t key,
                          const char *s1, const char *s2)
{
    if (!_IntelEmpire(a) || !_IntelEmpire(v) || report == NULL)
        return;
    const int32_t event = (int32_t)INTEL_KEY_EVENT(key);
    for (int32_t i = 0; i < INTEL_EMPIRES; i++) {
        if (i == a || i == v || GEmpires[a].relation[i] != EMPIRE_RELATION_ALLIANCE)
            continue;
        // The arguments go into the ally's next free entry first, because IntelPostReport fills
        // that same entry and leaves its arguments as they are.
        IntelReport_t *next = IntelReportSlot(i, IntelReportNext(i));
        std::memcpy(next->arg, report->arg, sizeof(next->arg));
        IntelPostReport(i, a, v, title, key, s1, s2);
        int32_t group = -1, value = 0;
        // The event numbers are those of the attacker's keys: 0x3305b50 (economic) holds 11,
        // 0x3307bb0 (military) 15, 0x3308bd0 (tech) 17 and 0x330b390 (morale) 22.
        switch (event) {
        case 11: group = INTEL_VIEW_ECONOMIC; value = GameStatEconomicStrength(v); break;
        case 15: group = INTEL_VIEW_MILITARY; value = GameStatMilitaryStrength(v); break;
        case 17: group = INTEL_VIEW_TECH; value = GameStatTechStanding(v); break;
        // Takes the low 16 bits as a signed number, so 0xFFFF counts as -1.
        case 22: group = INTEL_VIEW_MORALE; value = (int16_t)(GEmpires[v].tally[1].reportValue & 0xFFFF); break;
        default: break;
        }
        if (group < 0)
            continue;
        if (group != INTEL_VIEW_MORALE && value == 0)
            break;
        IntelViewSet(i, group, v, value);
    }
}

void IntelPostFramingNotice(int32_t b, int32_t t, int32_t area)
{
    IntelRecord_t *r = IntelGetRecord(b);
    if (r == NULL)
        return;
    IntelResult_t payload;
    IntelResultInit(&payload);
    payload.slot = r->reportNext;
    payload.culprit = INTEL_NO_EMPIRE;
    payload.race = (uint8_t)t;
    // Belongs to no category: a template that asks for category 0, 1 or 2 does not match a notice.
    payload.category = -1;
    payload.urgency = 0;
    char line[LARGE_STRING_BUFFER];
    d_charFormat(line, _IntelWord(WORD_INTEL_FRAMED_NOTICE), {_IntelRaceName(t)});
    IntelCopyText(payload.text, sizeof(payload.text), line);
    _IntelAddResult(b, &payload, 0);
    _IntelMarkPosted(t);

    IntelReport_t *report = &r->reports[r->reportNext];
    report->slot = r->reportNext;
    report->turn = GCurrentGame.turn;
    report->culprit = INTEL_NO_EMPIRE;
    report->race = (uint8_t)b;
    report->area = area;
    IntelCopyText(report->title, sizeof(report->title), _IntelWord(WORD_EMPIRE_UNKNOWN));
    // This marker makes IntelReportTextOn build the text from arg[0] and return before it looks at
    // the other keys, which are not set here.
    report->introKey = INTEL_KEY_FRAMING_NOTICE;
    IntelCopyText(report->arg[0], sizeof(report->arg[0]), _IntelRaceName(t));
    IntelReportAdvance(b);
}

// ---------------------------------------------------------------------------
// The text of a report

static void _IntelAppend(std::string *out, const char *text)
{
    if (text != NULL)
        out->append(text);
}

// Joins the intro, the specific text, the tagline and the blame. Other screens than the
// intelligence screen get only the specific text and the blame. The output is emptied first, so an
// unknown slot gives an empty string, and text that is too long is cut.
void IntelReportTextOn(int32_t empire, int32_t slot, int32_t screen, char *out, int32_t size)
{
    if (out == NULL || size <= 0)
        return;
    out[0] = 0;
    const IntelReport_t *report = IntelReportSlot(empire, slot);
    if (report == NULL)
        return;
    char work[LARGE_STRING_BUFFER];
    if (report->introKey == INTEL_KEY_FRAMING_NOTICE) {
        d_charFormat(work, _IntelWord(WORD_INTEL_FRAMED_NOTICE), {report->arg[0]});
        IntelCopyText(out, (size_t)size, work);
        return;
    }
    // Opens only what is not open yet. The texts are copied into the string before the matching
    // release below, because the pointers from IntelTextGet belong to the databases.
    IntelTextLoadForDisplay();
    std::string text;
    const int32_t onIntel = screen == INTEL_SCREEN_INTEL;
    if (onIntel && report->introKey != INTEL_KEY_NONE) {
        _IntelAppend(&text, IntelTextGet(INTEL_TEXT_INTRO, report->introKey));
        text.append("\n          ");
    }
    if (report->specificKey != INTEL_KEY_NONE) {
        const char *specific = IntelTextGet(INTEL_TEXT_SPECIFIC, report->specificKey);
        if (specific != NULL) {
            char args[5][INTEL_ARG_SIZE];
            for (int32_t k = 0; k < 5; k++)
                IntelCopyText(args[k], sizeof(args[k]), report->arg[k]);
            d_charFormat(work, specific, {args[0], args[1], args[2], args[3], args[4]});
            if (!onIntel)
                text.clear();
            text.append(work);
        }
    }
    if (onIntel && report->taglineKey != INTEL_KEY_NONE) {
        const char *tagline = IntelTextGet(INTEL_TEXT_TAGLINE, report->taglineKey);
        if (tagline != NULL)
            text.append("  ").append(tagline);
    }
    if (report->blameKey != INTEL_KEY_NONE) {
        const char *blame = IntelTextGet(INTEL_TEXT_BLAME, report->blameKey);
        if (blame != NULL)
            text.append("  ").append(blame);
    }
    IntelTextReleaseForDisplay();
    IntelCopyText(out, (size_t)size, text.c_str());
}

void IntelReportText(int32_t empire, int32_t slot, char *out, int32_t size)
{
    IntelReportTextOn(empire, slot, ViewScreensGetCurrentScreen(), out, size);
}

// ---------------------------------------------------------------------------
// The result class

void IntelResultInit(void *payload)
{
    IntelResult_t *p = (IntelResult_t *)payload;
    std::memset(p, 0, sizeof(*p));
    // For slot, culprit and race these values mean "none" in a result and "any" in a template.
    p->slot = -1;
    p->culprit = INTEL_NO_EMPIRE;
    p->race = INTEL_NO_EMPIRE;
}

static const IntelResult_t *_IntelResultData(const Result_t *result)
{
    // The size check guards the cast: data of another length is treated as no intelligence payload
    // at all.
    if (result == NULL || result->data == NULL || result->size != sizeof(IntelResult_t))
        return NULL;
    return (const IntelResult_t *)result->data;
}

int32_t IntelResultMatches(const Result_t *templateResult, const Result_t *result)
{
    const IntelResult_t *t = _IntelResultData(templateResult), *p = _IntelResultData(result);
    if (t == NULL)
        return 1;
    if (p == NULL)
        return 0;
    // A template slot, category or urgency of -1 and a culprit or race of 255 accept anything.
    // IntelResultInit leaves category and urgency at 0, so a template made with it asks for
    // exactly 0 there until they are set to -1.
    return (t->slot == -1 || t->slot == p->slot) && (t->culprit == 255 || t->culprit == p->culprit) &&
           (t->race == 255 || t->race == p->race) && (t->category == -1 || t->category == p->category) &&
           (t->urgency == -1 || t->urgency == p->urgency);
}

char *IntelResultText(const Result_t *result)
{
    const IntelResult_t *p = _IntelResultData(result);
    if (p == NULL || result->detail != INTEL_RESULT_DETAIL)
        return NULL;
    // One byte longer than the field, so that text filling the whole field still ends in a zero.
    char text[sizeof(p->text) + 1];
    std::memcpy(text, p->text, sizeof(p->text));
    text[sizeof(p->text)] = 0;
    return d_charPrintf("%s", text);
}

void IntelResultSet(Result_t *result, int32_t owner, const IntelResult_t *payload)
{
    result->resultClass = RESULT_INTEL;
    ResultsSetDetail(result, INTEL_RESULT_DETAIL);
    result->race = (uint16_t)owner;
    // The payload's memory must already be there, as ResultsNew provides it; with a missing or
    // wrongly sized block the header fields are set but nothing is copied.
    if (GASSERT(result->data != NULL && result->size == sizeof(IntelResult_t)))
        std::memcpy(result->data, payload, sizeof(IntelResult_t));
}

void IntelRegisterResults(void)
{
    ResultClassFuncs_t funcs;
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = IntelResultInit;
    funcs.compare = IntelResultMatches;
    funcs.text = IntelResultText;
    ResultsSetClassFuncs(RESULT_INTEL, &funcs);
}

int32_t IntelComposeResultReport(const Result_t *result, IntelEventReport_t *out)
{
    std::memset(out, 0, sizeof(*out));
    const IntelResult_t *p = _IntelResultData(result);
    // The race of an intelligence result is its owner, whose ring the slot number refers to.
    if (p == NULL || p->slot < 0 || p->slot >= INTEL_RING || !_IntelEmpire(result->race))
        return 0;
    const IntelReport_t *report = IntelReportSlot(result->race, p->slot);
    const int32_t player = GCurrentGame.playerEmpire;
    if (_IntelEmpire(player))
        std::snprintf(out->picture, sizeof(out->picture), INTEL_PICTURE_FORMAT, EmpireGetLetter(player));
    IntelCopyText(out->title, sizeof(out->title), _IntelWord(WORD_INTEL_REPORT_TITLE));
    char body[LARGE_STRING_BUFFER];
    // The body is read from the ring now, not from the result, and its parts depend on the screen
    // the player is on.
    IntelReportText(result->race, p->slot, body, (int32_t)sizeof(body));
    const char *culprit =
        report->culprit == INTEL_NO_EMPIRE ? _IntelWord(WORD_MORALE_LEVEL_UNKNOWN) : _IntelRaceName(report->culprit);
    std::snprintf(out->text, sizeof(out->text), "%s:  %s\n%s:  %s\n%s:  %s\n\n%s", _IntelWord(WORD_INTEL_CULPRIT),
                  culprit, _IntelWord(WORD_INTEL_SUBJECT), _IntelRaceName(report->race),
                  _IntelWord(WORD_INTEL_LOCATION), report->title, body);
    return 1;
}

void IntelShowResultReport(const Result_t *result)
{
    static IntelEventReport_t report;
    if (!IntelComposeResultReport(result, &report))
        return;
    IncidentShowReportDialog(result, report.picture, report.title, report.text);
}

// ---------------------------------------------------------------------------
// Observer views and standing

void IntelViewSet(int32_t observer, int32_t group, int32_t empire, int32_t value)
{
    if (!_IntelEmpire(observer) || !_IntelEmpire(empire) || group < 0 || group > INTEL_VIEW_MORALE)
        return;
    IntelViewGroup_t *g = &IntelGetState()->views[observer].group[group];
    g->stamp[empire] = GCurrentGame.turn;
    // Stored in 16 bits, so values must lie within -32768 to 32767.
    g->value[empire] = (int16_t)value;
}

void IntelViewRefresh(int32_t observer, int32_t x)
{
    if (!_IntelEmpire(x))
        return;
    IntelViewSet(observer, INTEL_VIEW_ECONOMIC, x, GameStatEconomicStrength(x));
    IntelViewSet(observer, INTEL_VIEW_MILITARY, x, GameStatMilitaryStrength(x));
    IntelViewSet(observer, INTEL_VIEW_TECH, x, GameStatTechStanding(x));
    IntelViewSet(observer, INTEL_VIEW_MORALE, x, (int16_t)(GEmpires[x].tally[1].reportValue & 0xFFFF));
}

void IntelUpdateAllyViews(void)
{
    for (int32_t i = 0; i < INTEL_EMPIRES; i++) {
        // Meeting an empire gives a first look at its figures, from the contact results on the
        // list; allies are refreshed on every call.
        GdlList_t *met = ResultsQuery(RESULTS_KEY(i, MIL_RESULT_FIRST_CONTACT, RESULT_MILITARY, 0));
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(met); r != NULL;
             r = (const Result_t *)GdlListGetNext(r)) {
            if (r->data == NULL || r->size != sizeof(MilitaryResult_t))
                continue;
            const int32_t x = ((const MilitaryResult_t *)r->data)->otherRace;
            if (_IntelEmpire(x))
                IntelViewRefresh(i, x);
        }
        ResultsFreeQuery(met);
        for (int32_t x = 0; x < INTEL_EMPIRES; x++)
            if (x != i && GEmpires[i].relation[x] == EMPIRE_RELATION_ALLIANCE)
                IntelViewRefresh(i, x);
    }
}

// An empire's intelligence power against another.
static double _IntelPower(int32_t e, int32_t o)
{
    const IntelRecord_t *r = IntelGetRecord(e);
    // An index outside the history falls back to entry 0 instead of reading past the array.
    const int32_t h = r->historyIndex >= 0 && r->historyIndex < INTEL_HISTORY ? r->historyIndex : 0;
    const int32_t sec = r->target[0].history[h];
    const int32_t esp = r->target[IntelTargetIndex(e, o, 1)].history[h];
    const int32_t sab = r->target[IntelTargetIndex(e, o, 2)].history[h];
    const int16_t *bonus = GEmpires[e].bonusWords[1];
    const double joint = (double)(uint16_t)bonus[8] + (uint16_t)bonus[9] + (uint16_t)bonus[10];
    // The bonus words act as percentages. With 20 security at 110, 10 espionage at 100, no
    // sabotage and joint bonuses of 30, the sum is 2200 + 1000 + 300 = 3500, which adds 35 to the
    // base.
    const double sum = (double)sec * (uint16_t)bonus[5] + (double)esp * (uint16_t)bonus[6] +
                       (double)sab * (uint16_t)bonus[7] + (double)(esp + sab) * joint;
    return (double)(int32_t)(GEmpires[e].tally[1].intel + 0.01 * sum);
}

// Compares the two powers as a signed step: 0 for about equal, positive when e is stronger. 6 and
// -6 stand in when one side has no power and are not limits, since 1000 against 100 gives 9.
int32_t IntelStanding(int32_t e, int32_t o)
{
    if (!_IntelEmpire(e) || !_IntelEmpire(o) || e == o || RACE_DEAD(e) || RACE_DEAD(o))
        return 0;
    const double pe = _IntelPower(e, o), po = _IntelPower(o, e);
    if (po <= 0)
        return 6;
    const int32_t rounded = MathRoundFloat((float)(pe / po));
    if (rounded >= 1)
        return rounded - 1;
    // The weaker side's ratio is turned over, as rounding it would give 0. For 40 against 100,
    // -2.5 is cut to -2 and becomes -1; for 30 against 100 the result is -2.
    return pe > 0 ? (int32_t)(-po / pe) + 1 : -6;
}

int32_t IntelIsOutmatched(int32_t e)
{
    int32_t sum = 0, n = 0;
    for (int32_t o = 0; o < INTEL_EMPIRES; o++) {
        if (o == e || RACE_DEAD(o))
            continue;
        sum += IntelStanding(e, o);
        n++;
    }
    // The division cuts toward zero, so the average must reach -1: a sum of -2 over 3 living
    // rivals gives 0, a sum of -3 gives 1. With no rivals left the answer is 0.
    return n > 0 && sum / n < 0 ? 1 : 0;
}
