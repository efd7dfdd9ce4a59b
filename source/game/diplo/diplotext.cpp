// The diplomacy results' texts and reports, and the diplomacy text files.
#include "source/game/diplo/diplotext.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"

// ---------------------------------------------------------------------------
// The words

// The columns of the word table: peace by level, then types 2 to 9.
#define _DIPLO_COL_PEACE_0 0
// Columns 0 to 2 hold the three peace levels, so a type from 2 on lies one past its own number:
// type 2 is column 3 and type 9 is column 10.
#define _DIPLO_COL_OF_TYPE(type) ((type) + 1)
// Three peace levels and eight further types. Each words row must list all eleven, because an
// omitted entry would be filled with 0, which differs from _NO and would pass as a word.
#define _DIPLO_COLUMNS 11
#define _NO (-1)

// How a detail's %1 and %2 are taken.
enum _DiploArgs_t {
    _DIPLO_ARGS_B_A,   // treaty parties B, A (membership: minor race, empire)
    _DIPLO_ARGS_A_B,
    _DIPLO_ARGS_P_R,   // the payload's race, the result's race
    _DIPLO_ARGS_R_P,
};

// One row per result detail whose wording depends on the treaty type. DiploResultWord finds the
// row by detail, then picks the word by column.
typedef struct _DiploTextRow_t {
    uint32_t detail;
    int32_t args;
    // Set for the ended and expired rows. An ended result is posted without an order copy (see
    // _TreatyPostEnded), so only its payload can tell the type.
    int32_t fromPayload;   // type and level from the payload, not the order copy
    int32_t words[_DIPLO_COLUMNS];
} _DiploTextRow_t;

// The friendship and affiliation words appear twice in most rows, once for the peace level and
// once for the minor-race treaty. A gift (type 8, column 9) has a word only in the void row.
static const _DiploTextRow_t _diploTextRows[] = {
    {DIPLO_RESULT_TREATY_ACCEPTED, _DIPLO_ARGS_B_A, 0,
     {WORD_DIPLO_ACCEPTED_PEACE_0, WORD_DIPLO_ACCEPTED_FRIENDSHIP, WORD_DIPLO_ACCEPTED_AFFILIATION,
      WORD_DIPLO_ACCEPTED_ALLIANCE, WORD_DIPLO_ACCEPTED_WAR_PACT, WORD_DIPLO_ACCEPTED_DEMAND,
      WORD_DIPLO_ACCEPTED_FRIENDSHIP, WORD_DIPLO_ACCEPTED_AFFILIATION, WORD_DIPLO_ACCEPTED_MEMBERSHIP, _NO,
      WORD_DIPLO_ACCEPTED_BRIBE}},
    {DIPLO_RESULT_REJECTED, _DIPLO_ARGS_B_A, 0,
     {WORD_DIPLO_REJECTED_PEACE_0, WORD_DIPLO_REJECTED_FRIENDSHIP, WORD_DIPLO_REJECTED_AFFILIATION,
      WORD_DIPLO_REJECTED_ALLIANCE, WORD_DIPLO_REJECTED_WAR_PACT, WORD_DIPLO_REJECTED_DEMAND,
      WORD_DIPLO_REJECTED_FRIENDSHIP, WORD_DIPLO_REJECTED_AFFILIATION, WORD_DIPLO_REJECTED_MEMBERSHIP, _NO,
      WORD_DIPLO_REJECTED_BRIBE}},
    {DIPLO_RESULT_VOID, _DIPLO_ARGS_A_B, 0,
     {WORD_DIPLO_VOID_PEACE_0, WORD_DIPLO_VOID_FRIENDSHIP, WORD_DIPLO_VOID_AFFILIATION, WORD_DIPLO_VOID_ALLIANCE,
      WORD_DIPLO_VOID_WAR_PACT, WORD_DIPLO_VOID_DEMAND, WORD_DIPLO_VOID_FRIENDSHIP, WORD_DIPLO_VOID_AFFILIATION,
      WORD_DIPLO_VOID_MEMBERSHIP, WORD_DIPLO_VOID_GIFT, WORD_DIPLO_VOID_BRIBE}},
    {DIPLO_RESULT_UNANSWERED, _DIPLO_ARGS_B_A, 0,
     {WORD_DIPLO_UNANSWERED_PEACE_0, WORD_DIPLO_UNANSWERED_FRIENDSHIP, WORD_DIPLO_UNANSWERED_AFFILIATION,
      WORD_DIPLO_UNANSWERED_ALLIANCE, WORD_DIPLO_UNANSWERED_WAR_PACT, WORD_DIPLO_UNANSWERED_DEMAND,
      WORD_DIPLO_UNANSWERED_FRIENDSHIP, WORD_DIPLO_UNANSWERED_AFFILIATION, WORD_DIPLO_UNANSWERED_MEMBERSHIP, _NO,
      WORD_DIPLO_UNANSWERED_BRIBE}},
    {DIPLO_RESULT_PROPOSAL_RECEIVED, _DIPLO_ARGS_A_B, 0,
     {WORD_DIPLO_RECEIVED_PEACE_0, WORD_DIPLO_RECEIVED_FRIENDSHIP, WORD_DIPLO_RECEIVED_AFFILIATION,
      WORD_DIPLO_RECEIVED_ALLIANCE, WORD_DIPLO_RECEIVED_WAR_PACT, WORD_DIPLO_RECEIVED_DEMAND,
      WORD_DIPLO_RECEIVED_FRIENDSHIP, WORD_DIPLO_RECEIVED_AFFILIATION, WORD_DIPLO_RECEIVED_MEMBERSHIP, _NO,
      WORD_DIPLO_RECEIVED_BRIBE}},
    {DIPLO_RESULT_TREATY_ENDED, _DIPLO_ARGS_P_R, 1,
     {WORD_DIPLO_ENDED_PEACE_0, WORD_DIPLO_ENDED_FRIENDSHIP, WORD_DIPLO_ENDED_AFFILIATION, WORD_DIPLO_ENDED_ALLIANCE,
      _NO, _NO, WORD_DIPLO_ENDED_FRIENDSHIP, WORD_DIPLO_ENDED_AFFILIATION, WORD_DIPLO_ENDED_MEMBERSHIP, _NO, _NO}},
    {DIPLO_RESULT_PEACE_EXPIRED, _DIPLO_ARGS_R_P, 1,
     {WORD_DIPLO_EXPIRED_PEACE_0, WORD_DIPLO_EXPIRED_FRIENDSHIP, WORD_DIPLO_EXPIRED_AFFILIATION, _NO, _NO, _NO, _NO,
      _NO, _NO, _NO, _NO}},
};

// Details with one word for every type.
typedef struct _DiploOneWord_t {
    uint32_t detail;
    int32_t args;
    int32_t word;
} _DiploOneWord_t;

// Searched before _diploTextRows, so these details never need a treaty type or a column.
static const _DiploOneWord_t _diploOneWords[] = {
    {DIPLO_RESULT_WAR_DECLARED, _DIPLO_ARGS_R_P, WORD_DIPLO_WAR_DECLARED},
    {DIPLO_RESULT_STATEMENT, _DIPLO_ARGS_P_R, WORD_DIPLO_STATEMENT},
    {DIPLO_RESULT_ENACTED, _DIPLO_ARGS_A_B, WORD_DIPLO_ENACTED},
};

static void _DiploLog(const Result_t *result, const char *what)
{
    std::fprintf(stderr, "diplomacy: result %08X (detail %06X) has no text: %s\n", (unsigned)result->id,
                 (unsigned)result->detail, what);
}

// Returns a pointer into the result's own order copy, so it must not outlive the result. The type
// and size tests come first because the payload is then read as a whole DiploOrder_t.
static const Treaty_t *_DiploCopyTreaty(const Result_t *result)
{
    const Order_t *order = result->order;
    if (order == NULL || order->typeId != ORDER_DIPLOMACY || order->data == NULL ||
        order->size != sizeof(DiploOrder_t))
        return NULL;
    return &((const DiploOrder_t *)order->data)->treaty;
}

// The races of %1 and %2; 0 when the result lacks what the rule needs.
static int32_t _DiploArgs(const Result_t *result, int32_t args, int32_t *first, int32_t *second)
{
    const DiploResult_t *data = DiploResultData(result);
    // Either source may be NULL here; only the one that the rule reads has to be present.
    const Treaty_t *treaty = _DiploCopyTreaty(result);
    switch (args) {
    case _DIPLO_ARGS_B_A:
    case _DIPLO_ARGS_A_B:
        if (treaty == NULL)
            return 0;
        *first = args == _DIPLO_ARGS_A_B ? treaty->partyA : treaty->partyB;
        *second = args == _DIPLO_ARGS_A_B ? treaty->partyB : treaty->partyA;
        return 1;
    // The two remaining rules pair the result's own race with the payload's race and need no order
    // copy.
    default:
        if (data == NULL)
            return 0;
        *first = args == _DIPLO_ARGS_P_R ? data->race : (int32_t)result->race;
        *second = args == _DIPLO_ARGS_P_R ? (int32_t)result->race : data->race;
        return 1;
    }
}

// The table column of a type and peace level, -1 when there is none.
static int32_t _DiploColumn(int32_t type, int32_t peaceLevel)
{
    // Peace has no column of its own type: level 2 gives column 2, and level 3 gives -1.
    if (type == TREATY_PEACE)
        return peaceLevel >= 0 && peaceLevel < TREATY_PEACE_LEVELS ? _DIPLO_COL_PEACE_0 + peaceLevel : -1;
    // Type 0 falls out here with -1, which is also how a result without a usable payload or order
    // copy ends up without a word.
    return type > TREATY_PEACE && type < TREATY_TYPE_COUNT ? _DIPLO_COL_OF_TYPE(type) : -1;
}

// The first and second races are written only once a row has been found and its source is present,
// so callers should use them only when the return value is not -1.
int32_t DiploResultWord(const Result_t *result, int32_t *first, int32_t *second)
{
    const uint32_t detail = result->detail;
    for (const _DiploOneWord_t &row : _diploOneWords)
        if (row.detail == detail) {
            if (!_DiploArgs(result, row.args, first, second)) {
                _DiploLog(result, "its order or payload is missing");
                return -1;
            }
            return row.word;
        }
    for (const _DiploTextRow_t &row : _diploTextRows) {
        if (row.detail != detail)
            continue;
        // These zeros stay when the source is missing. Type 0 has no column, so such a result is
        // logged and refused below instead of reading through NULL.
        int32_t type = 0, level = 0;
        if (row.fromPayload) {
            const DiploResult_t *data = DiploResultData(result);
            if (data != NULL) {
                type = data->treatyType;
                level = data->peaceLevel;
            }
        } else {
            const Treaty_t *treaty = _DiploCopyTreaty(result);
            if (treaty != NULL) {
                type = treaty->type;
                level = treaty->peaceLevel;
            }
        }
        const int32_t column = _DiploColumn(type, level);
        // The column is tested first because -1 must not index the row. A valid column can still
        // hold _NO, as an expired alliance does.
        if (column < 0 || row.words[column] == _NO) {
            _DiploLog(result, type == TREATY_PEACE ? "unknown peace level" : "no word for its treaty type");
            return -1;
        }
        if (!_DiploArgs(result, row.args, first, second)) {
            _DiploLog(result, "its order or payload is missing");
            return -1;
        }
        // The B, A rule names the minor race first only if it is party B. With A = 12 and B = 3 it
        // yields 3 and 12, and the swap turns them into 12 and 3.
        if (detail == DIPLO_RESULT_TREATY_ACCEPTED && type == TREATY_MEMBERSHIP && *first < MAX_EMPIRES &&
            *second >= MAX_EMPIRES) {
            // The minor race is always named first.
            const int32_t swap = *first;
            *first = *second;
            *second = swap;
        }
        return row.words[column];
    }
    _DiploLog(result, "unknown detail");
    return -1;
}

// An id outside the race table, such as the -1 of a payload without a second race, becomes an
// empty name, so the formatter still gets a string.
static const char *_DiploRaceName(int32_t race)
{
    return race >= 0 && race < RACE_MAX ? LexiconGetRaceName(race) : "";
}

// Changes only a to z. An empty text or one that begins with any other character stays as it is.
static void _DiploUpperFirst(char *text)
{
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = (char)(text[0] - 'a' + 'A');
}

char *DiploResultText(const Result_t *result)
{
    int32_t first = -1, second = -1;
    const int32_t word = DiploResultWord(result, &first, &second);
    if (word < 0)
        return NULL;
    char text[LARGE_STRING_BUFFER];
    // The word is the format; its %1 and %2 take the two names in the order DiploResultWord chose.
    d_charFormat(text, LexiconGetWord(word), {_DiploRaceName(first), _DiploRaceName(second)});
    // The text goes through "%s" because it is already formatted, and a percent sign in it must
    // not be read as a format again.
    char *copy = d_charPrintf("%s", text);
    if (copy != NULL)
        _DiploUpperFirst(copy);
    return copy;
}

// ---------------------------------------------------------------------------
// The reports

int32_t DiploComposeReport(const Result_t *result, DiploReport_t *out)
{
    // Emptying the report first means that each early return leaves no stale text behind, and that
    // the picture stays empty when no empire is found for it.
    std::memset(out, 0, sizeof(*out));
    const Treaty_t *treaty = _DiploCopyTreaty(result);
    int32_t titleWord = -1, textWord = -1, first = -1, second = -1, pictureEmpire = -1;
    // A war report reads its second race from the payload, so without one there is no report. The
    // names come in the same order as in the turn log line.
    if (result->detail == DIPLO_RESULT_WAR_DECLARED) {
        const DiploResult_t *data = DiploResultData(result);
        if (data == NULL)
            return 0;
        titleWord = WORD_DIPLO_WAR_TITLE;
        textWord = WORD_DIPLO_WAR_DECLARED;
        first = result->race;
        second = data->race;
        pictureEmpire = first;
    } else if (result->detail == DIPLO_RESULT_TREATY_ACCEPTED && treaty != NULL &&
               (treaty->type == TREATY_ALLIANCE || treaty->type == TREATY_PEACE)) {
        // The proposer supplies the picture for both treaty kinds; a minor race is replaced
        // further down.
        pictureEmpire = treaty->partyA;
        if (treaty->type == TREATY_ALLIANCE) {
            titleWord = WORD_DIPLO_ALLIANCE_TITLE;
            textWord = WORD_DIPLO_ALLIANCE_REPORT;
            first = treaty->partyA;
            second = treaty->partyB;
        } else {
            static const int32_t levels[TREATY_PEACE_LEVELS] = {WORD_DIPLO_PEACE_REPORT_0, WORD_DIPLO_PEACE_REPORT_1,
                                                                WORD_DIPLO_PEACE_REPORT_2};
            // The level comes from the order copy and indexes the array, so it is checked first.
            if (treaty->peaceLevel < 0 || treaty->peaceLevel >= TREATY_PEACE_LEVELS) {
                _DiploLog(result, "unknown peace level");
                return 0;
            }
            titleWord = WORD_DIPLO_PEACE_TITLE;
            textWord = levels[treaty->peaceLevel];
            // Peace names the accepting party first, while the alliance report above names the
            // proposer first. The words expect their own order, so the two branches must not be
            // merged.
            first = treaty->partyB;
            second = treaty->partyA;
        }
    } else {
        // Other accepted treaties, such as a war pact or a gift, have only their line in the turn
        // log.
        return 0;
    }
    d_charFormat(out->title, LexiconGetWord(titleWord), {_DiploRaceName(first), _DiploRaceName(second)});
    d_charFormat(out->text, LexiconGetWord(textWord), {_DiploRaceName(first), _DiploRaceName(second)});
    _DiploUpperFirst(out->text);
    // Only empires have a picture letter. If the party is a minor race, say 12, the player's own
    // empire is shown instead.
    if (pictureEmpire < 0 || pictureEmpire >= MAX_EMPIRES)
        pictureEmpire = GCurrentGame.playerEmpire;
    // Tested again because the player's empire may itself be out of range; the report then goes
    // out without a picture name.
    if (pictureEmpire >= 0 && pictureEmpire < MAX_EMPIRES)
        std::snprintf(out->picture, sizeof(out->picture), DIPLO_PICTURE_FORMAT, EmpireGetLetter(pictureEmpire));
    return 1;
}

// Does nothing for a result that has no report, so it can be called for any diplomacy result.
void DiploShowResultReport(const Result_t *result)
{
    DiploReport_t report;
    if (DiploComposeReport(result, &report))
        IncidentShowReportDialog(result, report.picture, report.title, report.text);
}

// ---------------------------------------------------------------------------
// The text files

static const char *const _diploTextFiles[RACE_MAX] = {
    "kdiplomt.tdb", "vdiplomt.tdb", "pdiplomt.tdb", "ddiplomt.tdb", "sdiplomt.tdb",   // 0-4
    "minor1.tdb",   "minor2.tdb",   "minor1.tdb",   "minor4.tdb",   "minor5.tdb",     // 5-9
    "minor2.tdb",   "minor4.tdb",   "minor1.tdb",   "minor1.tdb",   "minor1.tdb",     // 10-14
    "minor1.tdb",   "minor1.tdb",   "minor3.tdb",   "minor1.tdb",   "minor2.tdb",     // 15-19
    "minor1.tdb",   "minor1.tdb",   "minor1.tdb",   "minor3.tdb",   "minor6.tdb",     // 20-24
    "minor7.tdb",   "minor8.tdb",   "minor2.tdb",   "minor2.tdb",   "minor9.tdb",     // 25-29
    "minor1.tdb",   "minor1.tdb",   "minor1.tdb",   "minor2.tdb",   "minor2.tdb",     // 30-34
};

// Several minor races share a file: 5, 7 and 12 all read minor1.tdb, so an edit to that file
// changes the messages of each of them.
const char *DiploTextDBName(int32_t race) { return race >= 0 && race < RACE_MAX ? _diploTextFiles[race] : NULL; }

TextDB_t *DiploTextDBLoad(int32_t race)
{
    const char *name = DiploTextDBName(race);
    // An id without a file name is answered here, so the loader is never called with NULL.
    return name != NULL ? TextDBLoad(name) : NULL;
}
