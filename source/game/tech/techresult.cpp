// The research order, tech results with their texts and report, the
// structures a tech makes available, the per-race ship-class lists and the
// previous-turn result log.
#include "source/game/tech/techresult.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/military/shipclass.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "lexwords.h"
#include "source/system/memory.h"

// Fills and reads the payloads of research orders and tech results, and works out from a race's
// research levels which structures and ship classes a tech brings it. A tech result keeps just a
// name, a race and a field; the report looks the name up in the tech hash and collects the rest at
// the time it is composed. Ship classes move from a race's pending list to its buildable list as
// levels rise, so TechResultBuildShipLists needs the research levels in place first, and
// TechResultUpdateShips must follow a level change. The player's result log owns copies, apart
// from the results it was given.
static ResultLog_t *_resultLogPlayer;

ResultLog_t *ResultLogCreate(void) { return GdlListCreate(MemoryAllocStrategic, MemoryFree); }

void ResultLogAppend(ResultLog_t *log, const Result_t *result)
{
    if (!GASSERT(log != NULL) || !GASSERT(result != NULL))
        return;
    // The log owns what it holds: ResultLogClear hands each item to ResultsFree, so only a
    // duplicate may be appended, not the caller's own result.
    Result_t *copy = ResultsDuplicate(result);
    if (copy != NULL)
        GdlListAppend(log, copy);
}

void ResultLogClear(ResultLog_t *log)
{
    if (log == NULL)
        return;
    Result_t *result = (Result_t *)GdlListGetFirst(log);
    while (result != NULL) {
        // The successor is read first, because the links of a removed and freed result can no
        // longer be followed.
        Result_t *next = (Result_t *)GdlListGetNext(result);
        GdlListRemove(log, result);
        ResultsFree(result);
        result = next;
    }
}

void ResultLogFree(ResultLog_t *log)
{
    if (log == NULL)
        return;
    // The results go first, through ResultsFree, so that the list is already empty when it is
    // destroyed.
    ResultLogClear(log);
    GdlListDestroy(log);
}

Result_t *ResultLogGetNth(const ResultLog_t *log, int32_t n)
{
    // Positions count from 1: with three results, 1 to 3 are valid while 0 and 4 give NULL.
    if (log == NULL || n < 1 || n > GdlListGetCount(log))
        return NULL;
    return (Result_t *)GdlListGetNth(log, n);
}

int32_t ResultLogGetCount(const ResultLog_t *log) { return log != NULL ? GdlListGetCount(log) : 0; }

ResultLog_t *ResultLogGetPlayerLog(void) { return _resultLogPlayer; }

// Only the pointer is replaced; a log held here before is not freed by this call.
void ResultLogSetPlayerLog(ResultLog_t *log) { _resultLogPlayer = log; }

// ---------------------------------------------------------------------------
// The research order

void TechResultOrderAlloc(void *payload)
{
    std::memset(payload, 0, sizeof(TechOrder_t));
}

int32_t TechResultOrderEqual(const void *templatePayload, const void *payload)
{
    const TechOrder_t *t = (const TechOrder_t *)templatePayload;
    const TechOrder_t *o = (const TechOrder_t *)payload;
    // Only the first share is tested for the wildcard; a -1 in a later share is compared like an
    // ordinary value.
    if (t->shares[0] == TECH_ORDER_ANY_SHARE)
        return 1;
    for (int32_t f = 0; f < TECH_ORDER_SHARES; f++)
        if (t->shares[f] != o->shares[f])
            return 0;
    return 1;
}

int32_t TechResultOrderDiffers(const Order_t *templateOrder, const Order_t *order)
{
    if (order->typeId != templateOrder->typeId || order->empire != templateOrder->empire)
        return 1;
    // With at least one payload absent, the pointers are equal only if both are NULL, so two empty
    // orders count as the same and one empty order as different.
    if (templateOrder->data == NULL || order->data == NULL)
        return templateOrder->data != order->data;
    // The payload is six 16-bit shares in 12 bytes with no padding, so comparing bytes compares
    // exactly the shares. Unlike TechResultOrderEqual, a first share of -1 has no special meaning
    // here.
    return std::memcmp(templateOrder->data, order->data, sizeof(TechOrder_t)) != 0;
}

TechOrder_t *TechOrderData(Order_t *order)
{
    if (!GASSERT(order->typeId == ORDER_TECH))
        return NULL;
    return (TechOrder_t *)order->data;
}

void TechResultGetShares(int16_t out[TECH_ORDER_SHARES], const int32_t values[TECH_ORDER_SHARES])
{
    // The cast narrows without a range check, so callers must pass values that fit 16 bits.
    for (int32_t f = 0; f < TECH_ORDER_SHARES; f++)
        out[f] = (int16_t)values[f];
}

void TechResultSetOrderShares(Order_t *order, const int32_t values[TECH_ORDER_SHARES])
{
    TechOrder_t *data = TechOrderData(order);
    if (data != NULL)
        TechResultGetShares(data->shares, values);
}

// ---------------------------------------------------------------------------
// Tech results

void TechResultSet(Result_t *result, int32_t race, const char *text, int32_t field)
{
    if (!GASSERT(result != NULL) || !GASSERT(result->resultClass == RESULT_TECH))
        return;
    result->race = (uint16_t)race;
    // One bit per empire: race 3 gives 1 << 3 = 8. Any other race gives 0, as the mask has bits
    // for races 0-4 only.
    result->visibleMask = race >= 0 && race < 5 ? (uint8_t)(1u << race) : 0;
    ResultsSetDetail(result, TECH_RESULT_DETAIL);
    ResultsSetFlags(result, TECH_RESULT_FLAGS);
    TechResult_t *data = (TechResult_t *)result->data;
    // The header fields above are set even when the payload is absent or too small; only the
    // payload itself is then left alone.
    if (data == NULL || result->size < sizeof(TechResult_t))
        return;
    // Clearing first leaves the bytes behind a short text zero instead of leftover memory.
    std::memset(data, 0, sizeof(*data));
    std::snprintf(data->text, sizeof(data->text), "%s", text != NULL ? text : "");
    data->race = (int16_t)race;
    data->field = (int16_t)field;
}

void TechResultAlloc(void *payload) { std::memset(payload, 0, sizeof(TechResult_t)); }

// The word, "" while the dictionary lacks it.
static const char *_TechResultWord(int32_t word)
{
    // Word numbers start at 0, so a dictionary of 1019 words ends at 1018 and word 1019 yields the
    // empty text.
    return word >= 0 && LexiconGetWordCount() > word ? LexiconGetWord(word) : "";
}

static const TechResult_t *_TechResultData(const Result_t *result)
{
    // Class and size are both checked before the cast, so the callers can read every field of the
    // payload once they get a pointer.
    if (result == NULL || result->resultClass != RESULT_TECH || result->data == NULL ||
        result->size < sizeof(TechResult_t))
        return NULL;
    return (const TechResult_t *)result->data;
}

// The payload's text, terminated whatever the payload holds.
static void _TechResultPayloadText(const TechResult_t *data, char out[TECH_RESULT_TEXT_SIZE])
{
    std::memcpy(out, data->text, TECH_RESULT_TEXT_SIZE);
    out[TECH_RESULT_TEXT_SIZE - 1] = 0;
}

char *TechResultText(const Result_t *result)
{
    const TechResult_t *data = _TechResultData(result);
    // The detail is checked here and not in _TechResultData, so TechResultComposeReport accepts a
    // tech result whatever its detail.
    if (data == NULL || ResultsGetDetail(result) != TECH_RESULT_DETAIL)
        return NULL;
    char name[TECH_RESULT_TEXT_SIZE];
    _TechResultPayloadText(data, name);
    char text[TECH_REPORT_TITLE_SIZE + TECH_RESULT_TEXT_SIZE];
    const char *race = LexiconGetRaceName(result->race);
    d_charFormat(text, _TechResultWord(WORD_TECH_RESULT_LINE), {race != NULL ? race : "", name});
    // The finished text goes in as an argument, not as the format, so a percent sign in a name is
    // printed as it stands.
    return d_charPrintf("%s", text);
}

void TechResultRegister(void)
{
    ResultClassFuncs_t funcs;
    // Routines not assigned below stay NULL.
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = TechResultAlloc;
    funcs.text = TechResultText;
    ResultsSetClassFuncs(RESULT_TECH, &funcs);
}

// The picture and the word of each field 0-6 in the reports.
static const char *const _techFieldPictures[TECH_FIELD_WORDS] = {
    "bio_b.tga", "comp_b.tga", "cnst_b.tga", "engy_b.tga", "prop_b.tga", "weap_b.tga", "ev_ftek.tga",
};
static const uint16_t _techFieldWords[TECH_FIELD_WORDS] = {
    WORD_TECH_FIELD_WORD_0, WORD_TECH_FIELD_WORD_1, WORD_TECH_FIELD_WORD_2, WORD_TECH_FIELD_WORD_3,
    WORD_TECH_FIELD_WORD_4, WORD_TECH_FIELD_WORD_5, WORD_TECH_FIELD_WORD_6,
};

const char *TechFieldPicture(int32_t field)
{
    return field >= 0 && field < TECH_FIELD_WORDS ? _techFieldPictures[field] : NULL;
}

const char *TechFieldWord(int32_t field)
{
    return field >= 0 && field < TECH_FIELD_WORDS ? LexiconGetWord(_techFieldWords[field]) : NULL;
}

// ---------------------------------------------------------------------------
// Structures

static int32_t _TechResultIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// Bit race of the byte (bits above 7 never match).
static int32_t _TechResultExcludes(const StructureDef_t *def, int32_t race)
{
    // Example: a byte of 0x05 excludes races 0 and 2. The range test also keeps the shift count
    // valid for negative and large race ids.
    return race >= 0 && race < 8 && ((def->excludedEmpires >> race) & 1u);
}

void TechResultAddStructures(int32_t race, int32_t field, int32_t level, uint32_t *structureSet)
{
    if (field < 0 || field >= TECH_FIELD_COUNT || level < 0 || level > TECH_MAX_LEVEL || structureSet == NULL)
        return;
    const StructureDef_t *first = EdificeFirstInField(field, level);
    const int32_t count = EdificeCountInField(field, level);
    // Only empires have a keep set; for a minor race the replaced structure is removed directly,
    // without a walk down the chain.
    const uint32_t *keep = _TechResultIsEmpire(race) ? EdificeEmpireKeepSet(race) : NULL;
    for (int32_t i = 0; first != NULL && i < count; i++) {
        const StructureDef_t *def = &first[i];
        if (_TechResultIsEmpire(race) && _TechResultExcludes(def, race))
            continue;
        // The bit is set before the replaced one is cleared, and structures are handled in file
        // order, so a later structure of the same tech can take out one added earlier in this
        // loop.
        RaceTechSetBit(structureSet, def->id);
        if (def->replaces == (int16_t)STRUCTURE_ID_NONE)
            continue;
        int32_t removed = def->replaces;
        if (keep != NULL) {
            // Down the chain of what the empire keeps, to the first it does not.
            int32_t steps = 0;
            // Example: the new structure replaces C, C replaces B, B replaces A, and the empire
            // keeps C and B. The walk passes C and B, stops at A, and only A is cleared. The step
            // count ends the walk if the replacement data forms a loop.
            while (removed != STRUCTURE_ID_NONE && RaceTechTestBit(keep, removed) && steps++ < STRUCTURE_ID_COUNT) {
                StructureDef_t replaced;
                if (!EdificeGet((uint16_t)removed, &replaced)) {
                    removed = STRUCTURE_ID_NONE;
                    break;
                }
                // The cast widens the signed 16-bit field without sign extension, the form in
                // which the loop compares it with STRUCTURE_ID_NONE.
                removed = (uint16_t)replaced.replaces;
            }
        }
        if (removed != STRUCTURE_ID_NONE)
            RaceTechClearBit(structureSet, removed);
    }
}

// A minor race's own building: its race set holds that one race alone.
static int32_t _TechResultIsMinorsOwn(const StructureDef_t *def)
{
    int32_t found = -1;
    for (int32_t r = 0; r < 64; r++) {
        if (!RaceSetHas(&def->races, r))
            continue;
        // A second race in the set settles it: a building shared by two minor races is not one
        // race's own. An empty set leaves found at -1 and fails the range test below.
        if (found >= 0)
            return 0;
        found = r;
    }
    return found >= MAX_EMPIRES && found < RACE_MAX;
}

static void _TechResultCollectStructures(int32_t race, int32_t field, int32_t level, StructureDef_t *out, int32_t max,
                                         int32_t *count)
{
    const StructureDef_t *first = EdificeFirstInField(field, level);
    const int32_t n = EdificeCountInField(field, level);
    for (int32_t i = 0; first != NULL && i < n; i++) {
        const StructureDef_t *def = &first[i];
        if (_TechResultIsMinorsOwn(def) || _TechResultExcludes(def, race))
            continue;
        // The count runs on past max while copying stops, so a caller can tell that its array was
        // too small; only the first max records are filled.
        if (out != NULL && *count < max)
            out[*count] = *def;
        (*count)++;
    }
}

int32_t TechResultNewStructures(int32_t race, const TechTreeRecord_t *tech, StructureDef_t *out, int32_t max)
{
    if (tech == NULL || tech->techField >= TECH_FIELD_COUNT || tech->techLevel > TECH_MAX_LEVEL)
        return 0;
    int32_t count = 0;
    _TechResultCollectStructures(race, tech->techField, tech->techLevel, out, max, &count);
    // Example: a field 2 tech of level 4 also brings the field 6 structures of level 4 if the race
    // stands at level 4 there. The levels are the current ones, so the research state must already
    // include the advance. A field 6 tech skips this pass, which would list its structures twice.
    if (tech->techField != TECH_COMBINED_FIELD && ResearchFieldLevel(race, TECH_COMBINED_FIELD) == tech->techLevel)
        _TechResultCollectStructures(race, TECH_COMBINED_FIELD, tech->techLevel, out, max, &count);
    return count;
}

// ---------------------------------------------------------------------------
// Ship classes

// The pending and buildable lists of each race id.
static GdlList_t *_techPending[RACE_MAX];
// Both slots are NULL for a race not in the game, which is how the functions below recognise one.
static GdlList_t *_techBuildable[RACE_MAX];

static int32_t _TechResultHasLevels(int32_t race, const ShipTechRecord_t *entry)
{
    // All six levels must be reached; a single field that falls short keeps the class out.
    for (int32_t f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
        if (ResearchFieldLevel(race, f) < entry->techLevel[f])
            return 0;
    return 1;
}

// Takes the address of the slot so that it can reset it to NULL; a second call then returns at
// once.
static void _TechResultFreeList(GdlList_t **list)
{
    if (*list == NULL)
        return;
    void *item = GdlListGetFirst(*list);
    while (item != NULL) {
        void *next = GdlListGetNext(item);
        GdlListRemove(*list, item);
        MemoryFree(item);
        item = next;
    }
    GdlListDestroy(*list);
    *list = NULL;
}

void TechResultUpdateShips(int32_t race)
{
    if (race < 0 || race >= RACE_MAX || _techPending[race] == NULL || _techBuildable[race] == NULL)
        return;
    ShipTechRecord_t *entry = (ShipTechRecord_t *)GdlListGetFirst(_techPending[race]);
    while (entry != NULL) {
        // Read before the entry moves: once appended to the buildable list, its links belong to
        // that list and the walk would leave the pending one.
        ShipTechRecord_t *next = (ShipTechRecord_t *)GdlListGetNext(entry);
        if (_TechResultHasLevels(race, entry)) {
            GdlListRemove(_techPending[race], entry);
            // The replaced class is dropped only if it is already buildable. In a fresh build both
            // may move in the same pass: the older one, met first, is appended and then taken out
            // again when its successor's turn comes.
            if (entry->replaces != TECH_SHIP_NO_CLASS) {
                for (ShipTechRecord_t *old = (ShipTechRecord_t *)GdlListGetFirst(_techBuildable[race]); old != NULL;
                     old = (ShipTechRecord_t *)GdlListGetNext(old)) {
                    if (old->classId != entry->replaces)
                        continue;
                    GdlListRemove(_techBuildable[race], old);
                    MemoryFree(old);
                    break;
                }
            }
            // The entry itself moves, without a copy, so from here on the buildable list owns it.
            GdlListAppend(_techBuildable[race], entry);
        }
        entry = next;
    }
}

void TechResultBuildShipLists(void)
{
    // Drops the lists of an earlier game first, which would otherwise leak when the slots are
    // overwritten.
    TechResultFreeShipLists();
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (!RaceSetHas(&GCurrentGame.racesInGame, race))
            continue;
        _techPending[race] = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        _techBuildable[race] = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        ShipClassListForRace(_techPending[race], race);
        // Every class starts out pending; this first pass promotes those the race's present levels
        // already allow.
        TechResultUpdateShips(race);
    }
}

void TechResultFreeShipLists(void)
{
    for (int32_t race = 0; race < RACE_MAX; race++) {
        _TechResultFreeList(&_techPending[race]);
        _TechResultFreeList(&_techBuildable[race]);
    }
}

GdlList_t *TechResultBuildableShips(int32_t race) { return race >= 0 && race < RACE_MAX ? _techBuildable[race] : NULL; }

int32_t TechResultShipOfRole(int32_t race, int32_t role)
{
    GdlList_t *list = TechResultBuildableShips(race);
    if (list == NULL)
        return TECH_SHIP_NO_CLASS;
    // The list is in the order in which classes became buildable, so with several of one role the
    // earliest still on the list wins.
    for (const ShipTechRecord_t *entry = (const ShipTechRecord_t *)GdlListGetFirst(list); entry != NULL;
         entry = (const ShipTechRecord_t *)GdlListGetNext(entry))
        if (ShipClassGetRole(entry->classId) == role)
            return entry->classId;
    return TECH_SHIP_NO_CLASS;
}

int32_t TechResultNewShipClasses(int32_t race, const void *techRecord, ShipClassRecord_t *out, int32_t max)
{
    const TechTreeRecord_t *tech = (const TechTreeRecord_t *)techRecord;
    if (tech == NULL || tech->techField >= SHIP_CLASS_TECH_FIELDS || race < 0 || race >= RACE_MAX)
        return 0;
    GdlList_t *classes = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (classes == NULL)
        return 0;
    // Starts from all classes of the race instead of the pending list, so the answer does not
    // depend on whether TechResultUpdateShips has already moved them.
    ShipClassListForRace(classes, race);
    int32_t count = 0;
    for (const ShipTechRecord_t *entry = (const ShipTechRecord_t *)GdlListGetFirst(classes); entry != NULL;
         entry = (const ShipTechRecord_t *)GdlListGetNext(entry)) {
        // Example: a class needing levels 3, 2, 0, 0, 1, 0 is listed for the level 3 tech of field
        // 0 once all six are reached, but not for the level 4 tech of that field, although it is
        // buildable then too.
        if (!_TechResultHasLevels(race, entry) || entry->techLevel[tech->techField] != tech->techLevel)
            continue;
        // A record that cannot be fetched is not counted, so its slot is reused by the next class.
        // When out is NULL or full, classes are counted without a fetch.
        if (out != NULL && count < max && !ShipClassGet(entry->classId, &out[count]))
            continue;
        count++;
    }
    _TechResultFreeList(&classes);
    return count;
}

void TechResultRefitShips(int32_t empire, const void *classRecord)
{
    (void)empire;
    (void)classRecord;
}

// ---------------------------------------------------------------------------
// The report

// Appends text to the report's text, cut at its end.
static void _TechReportAppend(TechReport_t *out, const char *text)
{
    const size_t used = std::strlen(out->text);
    // The size passed is the room left including the terminator, so a long list is cut and the
    // text stays terminated.
    std::snprintf(out->text + used, sizeof(out->text) - used, "%s", text);
}

int32_t TechResultComposeReport(const Result_t *result, TechReport_t *out)
{
    const TechResult_t *data = _TechResultData(result);
    if (data == NULL || out == NULL)
        return 0;
    std::memset(out, 0, sizeof(*out));
    const int32_t race = data->race;
    char name[TECH_RESULT_TEXT_SIZE];
    _TechResultPayloadText(data, name);

    const char *picture = TechFieldPicture(data->field);
    std::snprintf(out->picture, sizeof(out->picture), "%s", picture != NULL ? picture : "");
    const char *shortName = _TechResultIsEmpire(race) ? LexiconGetEmpireShortName(race) : NULL;
    d_charFormat(out->title, _TechResultWord(WORD_TECH_REPORT_TITLE), {shortName != NULL ? shortName : "", name});
    // Only the letters a-z change; accented characters keep the case they have.
    for (char *c = out->title; *c != 0; c++)
        if (*c >= 'a' && *c <= 'z')
            *c = (char)(*c - 'a' + 'A');

    // The hash stores tech names in upper case, so the payload's name must be converted before the
    // lookup.
    char upper[TECH_NAME_SIZE];
    TechUpperName(name, upper);
    TechHashEntry_t entry;
    TechTreeRecord_t tech;
    const char *raceName = LexiconGetRaceName(race);
    // A name that is no tech of the tree is taken as a future level and gets the general text. The
    // order of the tests matters: entry is read only after the lookup has filled it.
    if (!TechHashFind(upper, &entry) || entry.kind != TECH_HASH_KIND_TECH || !TechTreeGetByIndex(entry.index, &tech)) {
        d_charFormat(out->text, _TechResultWord(WORD_TECH_REPORT_FUTURE), {raceName != NULL ? raceName : ""});
        return 1;
    }
    std::snprintf(out->text, sizeof(out->text), "%s", TechTreeRecordDescription(&tech));

    StructureDef_t structures[TECH_RESULT_REPORT_LIMIT];
    const int32_t structureCount = TechResultNewStructures(race, &tech, structures, TECH_RESULT_REPORT_LIMIT);
    // The count can exceed the array, as only the copying is limited; the loops below rely on this
    // check to stay inside it.
    if (!GASSERT_MSG(structureCount <= TECH_RESULT_REPORT_LIMIT,
                     "Building count for tech advancement pop up is too large\n"))
        return 0;
    // Static, so the records take no stack space; each call overwrites them, which fits use from
    // one thread only.
    static ShipClassRecord_t classes[TECH_RESULT_REPORT_LIMIT + 1];
    const int32_t classCount = TechResultNewShipClasses(race, &tech, classes, TECH_RESULT_REPORT_LIMIT + 1);
    if (!GASSERT_MSG(classCount <= TECH_RESULT_REPORT_LIMIT, "Ship count for tech advancement pop up is too large\n"))
        return 0;

    if (structureCount > 0 || classCount > 0) {
        _TechReportAppend(out, "\n\n");
        _TechReportAppend(out, _TechResultWord(WORD_TECH_REPORT_BRINGS));
        _TechReportAppend(out, ":\n     ");
    }
    for (int32_t i = 0; i < structureCount; i++) {
        structures[i].name[sizeof(structures[i].name) - 1] = 0;
        if (i > 0)
            _TechReportAppend(out, ", ");
        _TechReportAppend(out, structures[i].name);
    }
    for (int32_t i = 0; i < classCount; i++) {
        classes[i].name[sizeof(classes[i].name) - 1] = 0;
        // The comma also joins the two lists: two structures and one class read "A, B, C."
        if (i > 0 || structureCount > 0)
            _TechReportAppend(out, ", ");
        _TechReportAppend(out, classes[i].name);
    }
    if (structureCount > 0 || classCount > 0)
        _TechReportAppend(out, ".");
    return 1;
}

void TechResultShowReport(const Result_t *result)
{
    TechReport_t report;
    if (TechResultComposeReport(result, &report))
        IncidentShowReportDialog(result, report.picture, report.title, report.text);
}
