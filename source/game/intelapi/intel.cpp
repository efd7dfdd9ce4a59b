// The intelligence engine: the state, the accrual of points, the attempts
// and their grades, the orders and the saved block.
#include "source/game/intelapi/intel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "lib/containers/gdllist.h"
#include "lib/containers/gsort.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "lexwords.h"
#include "source/game/dbfile.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/util/dist.h"
#include "source/util/fieldtab.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/util/random.h"

// Values of a table record.
#define INTEL_L_ESPIONAGE_BASE 0
#define INTEL_L_SABOTAGE_BASE 1
#define INTEL_L_TARGET 2
// The 24 values of a record are two base costs (0 and 1), five target factors (2 to 6), five
// difficulty factors (7 to 11), eight defence percentages (12 to 19) and four relation percentages
// (20 to 23). _IntelApplyTable reads them by these offsets, so moving one means a new file layout.
#define INTEL_L_DIFFICULTY 7
#define INTEL_L_DEFENCE 12
#define INTEL_L_RELATION 20

#define INTEL_AREA_VALUE_MIN 1
#define INTEL_AREA_VALUE_MAX 30
// With a step of 2, a value goes from 1 to 29 in fourteen turns and is held at 30 by the
// fifteenth; on the way down 30 reaches 2 in fourteen turns and 1 in the fifteenth.
#define INTEL_AREA_VALUE_STEP 2

// The actual-mode bonus words read as percentages.
#define INTEL_BONUS_SECURITY 5
#define INTEL_BONUS_ESPIONAGE 6
#define INTEL_BONUS_SABOTAGE 7

// ---------------------------------------------------------------------------
// File images

static const FieldDesc_t _intelOrderFields[] = {
    FT_INT(IntelOrder_t, kind, 0),
    FT_INTS(IntelOrder_t, areaFocus, 4),
    FT_INTS(IntelOrder_t, allocation, 20),
    FT_INT(IntelOrder_t, attacker, 56),
    FT_INT(IntelOrder_t, victim, 57),
    FT_INT(IntelOrder_t, blamed, 58),
    FT_PAD("pad59", 59, 1),
    FT_INT(IntelOrder_t, targetIndex, 60),
    FT_INT(IntelOrder_t, grade, 64),
    FT_INT(IntelOrder_t, area, 68),
};
// The last field starts at byte 68, so an order image is 72 bytes. The offsets here and in the
// tables below are the saved layout: moving one makes existing blocks and pending orders read back
// wrongly.
const FieldTable_t GIntelOrderTable = FT_TABLE(IntelOrder_t, "IntelOrder_t", ORDER_INTEL_SIZE, _intelOrderFields);

static const FieldDesc_t _intelResultFields[] = {
    FT_INT(IntelResult_t, slot, 0),
    FT_INT(IntelResult_t, culprit, 4),
    FT_INT(IntelResult_t, race, 5),
    FT_PAD("pad6", 6, 2),
    FT_INT(IntelResult_t, category, 8),
    FT_INT(IntelResult_t, urgency, 12),
    FT_BYTES(IntelResult_t, text, 16),
};
const FieldTable_t GIntelResultTable = FT_TABLE(IntelResult_t, "IntelResult_t", RESULT_INTEL_SIZE, _intelResultFields);

static const FieldDesc_t _intelReportFields[] = {
    FT_INT(IntelReport_t, slot, 0),
    FT_INT(IntelReport_t, turn, 4),
    FT_INT(IntelReport_t, culprit, 8),
    FT_INT(IntelReport_t, race, 9),
    FT_PAD("pad10", 10, 2),
    FT_INT(IntelReport_t, area, 12),
    FT_BYTES(IntelReport_t, title, 16),
    FT_INT(IntelReport_t, blameKey, 36),
    FT_PAD("reserved40", 40, 4),
    FT_INT(IntelReport_t, introKey, 44),
    FT_INT(IntelReport_t, specificKey, 48),
    FT_INT(IntelReport_t, taglineKey, 52),
    FT_BYTES(IntelReport_t, arg, 56),
};
const FieldTable_t GIntelReportTable = FT_TABLE(IntelReport_t, "IntelReport_t", 256, _intelReportFields);

static const FieldDesc_t _intelTargetFields[] = {
    FT_INT(IntelTarget_t, lastAttemptTurn, 0),
    FT_INT(IntelTarget_t, points, 4),
    FT_INTS(IntelTarget_t, history, 8),
};
const FieldTable_t GIntelTargetTable = FT_TABLE(IntelTarget_t, "IntelTarget_t", 88, _intelTargetFields);

static const FieldDesc_t _intelRecordFields[] = {
    FT_INT(IntelRecord_t, historyIndex, 0),
    FT_INTS(IntelRecord_t, espionageCost, 4),
    FT_INTS(IntelRecord_t, sabotageCost, 24),
    FT_INTS(IntelRecord_t, moraleDefence, 44),
    FT_INTS(IntelRecord_t, relationCost, 76),
    FT_PAD("reserved92", 92, 4),
    FT_INTS(IntelRecord_t, areaFocus, 96),
    FT_INTS(IntelRecord_t, allocation, 112),
    FT_INTS(IntelRecord_t, framing, 148),
    FT_RECORD(IntelRecord_t, target, 164, GIntelTargetTable),
    FT_INTS(IntelRecord_t, areaValue, 956),
    FT_INT(IntelRecord_t, reportFirst, 1020),
    FT_INT(IntelRecord_t, reportNext, 1024),
    FT_INT(IntelRecord_t, reportCount, 1028),
    FT_RECORD(IntelRecord_t, reports, 1032, GIntelReportTable),
    FT_INTS(IntelRecord_t, lastAttempt, 11272),
};
// The nine targets of 88 bytes fill 164 to 955 and the forty reports of 256 bytes fill 1032 to
// 11271, so a change to either nested record shifts each field after it.
const FieldTable_t GIntelRecordTable = FT_TABLE(IntelRecord_t, "IntelRecord_t", 11292, _intelRecordFields);

static const FieldDesc_t _intelViewGroupFields[] = {
    FT_INTS(IntelViewGroup_t, stamp, 0),
    FT_INTS(IntelViewGroup_t, value, 20),
    FT_PAD("pad30", 30, 2),
};
const FieldTable_t GIntelViewGroupTable = FT_TABLE(IntelViewGroup_t, "IntelViewGroup_t", 32, _intelViewGroupFields);

static const FieldDesc_t _intelViewFields[] = {
    FT_RECORD(IntelView_t, group, 0, GIntelViewGroupTable),
};
const FieldTable_t GIntelViewTable = FT_TABLE(IntelView_t, "IntelView_t", 128, _intelViewFields);

static const FieldDesc_t _intelStateFields[] = {
    FT_INTS(IntelState_t, lead, 0),
    FT_RECORD(IntelState_t, workingOrder, 8, GIntelOrderTable),
    FT_INTS(IntelState_t, afterOrder, 80),
    FT_RECORD(IntelState_t, views, 88, GIntelViewTable),
    FT_RECORD(IntelState_t, records, 728, GIntelRecordTable),
};
// The five views of 128 bytes end at 728, and five records of 11292 bytes after that give 57188
// bytes, the one block size that IntelLoad accepts.
const FieldTable_t GIntelStateTable = FT_TABLE(IntelState_t, "IntelState_t", INTEL_STATE_SIZE, _intelStateFields);

static const FieldDesc_t _intelTableFields[] = {
    FT_INTS(IntelTable_t, value, 0),
};
const FieldTable_t GIntelTableTable = FT_TABLE(IntelTable_t, "IntelTable_t", INTEL_TABLE_SIZE, _intelTableFields);

static IntelState_t _intelState;
static int32_t _intelInitialised;
static int32_t _intelAreaDraws[INTEL_AREAS];

// The costs and factors of "intel.bin" (IntelLoadTable).
static IntelTable_t _intelTable;

// A framing attempt set aside in the last turn step.
typedef struct IntelFraming_t {
    // The index is the attacker's target index (1 to 8), and candidates has bit c set when empire
    // c may be blamed. IntelOrderAcceptable compares an incoming framing order with these fields,
    // so they must be exactly what the order carries.
    int32_t attacker, victim, index, grade, area;
    uint32_t candidates;
} IntelFraming_t;
static std::vector<IntelFraming_t> _intelFramings;

// ---------------------------------------------------------------------------
// Small readings of the game

static int32_t _IntelIsEmpire(int32_t e) { return e >= 0 && e < INTEL_EMPIRES; }

static int32_t _IntelIsHuman(int32_t e) { return (GCurrentGame.humanMask >> e) & 1; }

static int32_t _IntelDead(int32_t e) { return RACE_DEAD(e) ? 1 : 0; }

static int32_t _IntelOutput(int32_t e) { return GEmpires[e].tally[1].intel; }

// The level is the low half of a 32-bit word and is signed: 0xFFFE reads as -2, not 65534. The
// high half is masked off.
static int32_t _IntelMoraleLevel(int32_t e) { return (int16_t)(GEmpires[e].tally[1].reportValue & 0xFFFF); }

static int32_t _IntelModifier(int32_t e, int32_t word) { return (uint16_t)GEmpires[e].bonusWords[1][word]; }

static int32_t _IntelSystems(int32_t e) { return GCurrentGame.stats.systemsOwned[e]; }

IntelState_t *IntelGetState(void) { return &_intelState; }

IntelRecord_t *IntelGetRecord(int32_t empire)
{
    // Gives NULL for an empire outside the range, so a caller has to check the pointer before
    // using it.
    return _IntelIsEmpire(empire) ? &_intelState.records[empire] : NULL;
}

int32_t IntelIsInitialised(void) { return _intelInitialised; }

int32_t IntelAreaDrawCount(int32_t area) { return area >= 0 && area < INTEL_AREAS ? _intelAreaDraws[area] : 0; }

// ---------------------------------------------------------------------------
// Set-up

const IntelTable_t *IntelGetTable(void) { return &_intelTable; }

// "intel.bin" of the open archive, when it has one; a file of the wrong
// size is refused.
static void _IntelLoadTableFile(void)
{
    // Without the file the table keeps what it already holds, and IntelInit goes on to apply that.
    if (!UnzipFileExists(INTEL_TABLE_FILE))
        return;
    int32_t size = 0;
    void *buffer = DbFileLoadMember(INTEL_TABLE_FILE, "Cannot retrieve the intelligence table\n", &size);
    if (buffer == NULL)
        return;
    if (!IntelLoadTable((const uint8_t *)buffer, size)) {
        char reason[96];
        std::snprintf(reason, sizeof(reason), "%d bytes, the table of 5 records of 24 values needs %d", (int)size,
                      (int)INTEL_TABLE_SIZE);
        DbFileRefuse("size == sizeof(IntelTable_t)\n", INTEL_TABLE_FILE, reason);
    }
    UnzipFreeFile(buffer);
}

int32_t IntelLoadTable(const uint8_t *bytes, int32_t size)
{
    // The size is checked before anything is decoded, so a refused file leaves the current table
    // untouched. Loading alone changes no cost in the records; _IntelApplyTable has to run
    // afterwards.
    if (bytes == NULL || size != INTEL_TABLE_SIZE)
        return 0;
    FieldTableDecode(&GIntelTableTable, bytes, &_intelTable);
    return 1;
}

// The cost and percentage fields of each record from the table.
static void _IntelApplyTable(void)
{
    // Difficulties 1 to 5 pick columns 0 to 4; any other value uses the middle column, 2.
    const int32_t d = GCurrentGame.difficulty >= 1 && GCurrentGame.difficulty <= 5 ? GCurrentGame.difficulty - 1 : 2;
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        IntelRecord_t *r = &_intelState.records[e];
        const int32_t *l = _intelTable.value[e];
        for (int32_t t = 0; t < INTEL_EMPIRES; t++) {
            // Both factors are percentages, hence the division by 10000 below. A base of 500, a
            // target factor of 120 and a difficulty factor of 80 give 500 * 9600 / 10000 = 480.
            // The 64-bit type keeps the triple product from overflowing before it is divided.
            const int64_t f = (int64_t)l[INTEL_L_TARGET + t] * l[INTEL_L_DIFFICULTY + d];
            r->espionageCost[t] = (int32_t)(l[INTEL_L_ESPIONAGE_BASE] * f / 10000);
            r->sabotageCost[t] = (int32_t)(l[INTEL_L_SABOTAGE_BASE] * f / 10000);
        }
        for (int32_t m = 0; m < 8; m++)
            r->moraleDefence[m] = l[INTEL_L_DEFENCE + m];
        for (int32_t s = 0; s < 4; s++)
            r->relationCost[s] = l[INTEL_L_RELATION + s];
    }
}

// The working order of the intelligence screen: focus 0, all to security.
static void _IntelInitShared(void)
{
    IntelOrder_t *w = &_intelState.workingOrder;
    IntelOrderInit(w);
    for (int32_t r = 0; r < INTEL_RIVALS; r++)
        w->areaFocus[r] = 0;
    w->allocation[0] = 100;
    _intelState.afterOrder[0] = _intelState.afterOrder[1] = -1;
}

void IntelInit(void)
{
    // The clearing must come first, since the table's costs, the working order and the starting
    // allocations are all written into this state afterwards.
    std::memset(&_intelState, 0, sizeof(_intelState));
    _IntelLoadTableFile();
    _IntelApplyTable();
    _IntelInitShared();
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        IntelRecord_t *r = &_intelState.records[e];
        // A new empire spends its whole output on security and nothing against its rivals, so the
        // shares add up to 100 from the start.
        r->allocation[0] = 100;
        for (int32_t s = 0; s < INTEL_RIVALS; s++)
            for (int32_t a = 0; a < INTEL_AREAS; a++)
                r->areaValue[s][a] = INTEL_AREA_VALUE_MIN;
    }
    std::memset(_intelAreaDraws, 0, sizeof(_intelAreaDraws));
    _intelFramings.clear();
    IntelInitAreaTables();
    IntelSetAttempt(INTEL_GRADE_NONE, INTEL_NO_EMPIRE);
    _intelInitialised = 1;
}

// ---------------------------------------------------------------------------
// Targets

int32_t IntelTargetEmpire(int32_t empire, int32_t index)
{
    if (!_IntelIsEmpire(empire) || index < 1 || index >= INTEL_TARGETS)
        return -1;
    // Indices 1 to 4 are espionage and 5 to 8 sabotage against the same four rivals. The slots
    // skip the empire itself: for empire 2, slots 0 to 3 are empires 0, 1, 3 and 4, so both index
    // 3 and index 7 give slot 2, which is empire 3.
    const int32_t slot = (index - 1) % INTEL_RIVALS;
    return slot < empire ? slot : slot + 1;
}

int32_t IntelTargetIndex(int32_t empire, int32_t other, int32_t kind)
{
    // Kind 0 is the empire's own security and gives index 0 whatever the other arguments are, even
    // invalid ones.
    if (kind == 0)
        return 0;
    if (!_IntelIsEmpire(empire) || !_IntelIsEmpire(other) || other == empire || (kind != 1 && kind != 2))
        return -1;
    // The inverse of IntelTargetEmpire: for empire 2 and rival 3 the slot is 2, which gives index
    // 3 for kind 1 and index 7 for kind 2.
    const int32_t slot = other < empire ? other : other - 1;
    return slot + 1 + (kind == 2 ? INTEL_RIVALS : 0);
}

// ---------------------------------------------------------------------------
// Accrual

int32_t IntelAccrualSlot(int32_t output, int32_t allocation, int32_t modifier)
{
    // The modifier is added to the allocation as further percent of the output. An output of 200
    // with allocation 25 and modifier 10 gives 0.01 * (5000 + 2000) = 70 points.
    if (allocation > 0)
        return MathRoundFloat((float)(0.01 * ((double)output * allocation + (double)modifier * output)));
    // A target without a share loses 2 percent of the output each turn, so an output of 200 gives
    // -4. The modifier plays no part here.
    return MathRoundFloat((float)(-0.02 * output));
}

void IntelAccruePoints(int32_t e)
{
    if (!_IntelIsEmpire(e))
        return;
    IntelRecord_t *r = &_intelState.records[e];
    for (int32_t s = 0; s < INTEL_RIVALS; s++) {
        for (int32_t a = 0; a < INTEL_AREAS; a++) {
            int32_t *v = &r->areaValue[s][a];
            // Focus 0 raises all four areas of the rival. A focus of 1 to 3 raises that one area
            // and lowers the others, so the weights that IntelChooseArea draws from drift towards
            // the focus over several turns instead of jumping.
            if (r->areaFocus[s] == 0 || r->areaFocus[s] == a)
                *v = *v + INTEL_AREA_VALUE_STEP > INTEL_AREA_VALUE_MAX ? INTEL_AREA_VALUE_MAX : *v + INTEL_AREA_VALUE_STEP;
            else
                *v = *v - INTEL_AREA_VALUE_STEP < INTEL_AREA_VALUE_MIN ? INTEL_AREA_VALUE_MIN : *v - INTEL_AREA_VALUE_STEP;
        }
    }
    const int32_t h = r->historyIndex >= 0 && r->historyIndex < INTEL_HISTORY ? r->historyIndex : 0;
    const int32_t output = _IntelOutput(e);
    const int32_t turn = GCurrentGame.turn;
    for (int32_t j = 0; j < INTEL_TARGETS; j++) {
        const int32_t word = j == 0 ? INTEL_BONUS_SECURITY : j <= INTEL_RIVALS ? INTEL_BONUS_ESPIONAGE : INTEL_BONUS_SABOTAGE;
        int32_t slot = IntelAccrualSlot(output, r->allocation[j], _IntelModifier(e, word));
        // The decay applies only against a living rival that the empire has met; for others the
        // slot becomes 0. Security, index 0, is exempt from this test and does decay without a
        // share.
        if (r->allocation[j] <= 0 && j > 0) {
            const int32_t t = IntelTargetEmpire(e, j);
            if (!RaceSetHas(&GEmpires[e].racesMet, t) || _IntelDead(t))
                slot = 0;
        }
        // The history takes the amount before the structure bonus is added, so for security the
        // bonus reaches the points but not the history that IntelRollAttempt averages.
        r->target[j].history[h] = slot;
        IntelTarget_t *target = &r->target[j];
        if (j == 0) {
            // A running average over the turns.
            slot += IntelStructureBonus(e);
            // The stored value is weighted by the turns already played. On turn 9, with 50 points
            // and a slot of 100, the result is (450 + 100) / 10 = 55, so a single turn moves the
            // security points less and less as the game goes on.
            const double mean = ((double)target->points * turn + slot) / (turn + 1.0);
            target->points = MathRoundFloat((float)mean);
        } else {
            target->points += slot;
        }
        // Decay can take the sum below zero. Points are held at 0 so that a later allocation
        // starts from nothing and not from a debt.
        if (target->points < 0)
            target->points = 0;
    }
    // The index moves once per turn, after all nine targets have written to the same position h.
    // The histories of one empire therefore stay aligned, and the oldest of the 20 entries is
    // overwritten next.
    r->historyIndex = (h + 1) % INTEL_HISTORY;
}

// ---------------------------------------------------------------------------
// Attempts

int32_t IntelAttemptCost(int32_t relationCost, int32_t base, int32_t lastAttemptTurn)
{
    // The factor grows with the turn number of the last attempt, not with the turns since then.
    // With a relation percentage of 100, a base of 200 and a last attempt on turn 50, the cost is
    // 200 * 1.5 = 300. A target never tried has turn 0 and pays no surcharge.
    const double f = 1.0 + 0.01 * lastAttemptTurn;
    return (int32_t)((double)relationCost * 0.01 * base * f);
}

int32_t IntelAttemptReady(int32_t e, int32_t j)
{
    if (!_IntelIsEmpire(e))
        return 0;
    IntelRecord_t *r = &_intelState.records[e];
    const int32_t t = IntelTargetEmpire(e, j);
    // Index 0 has no target empire, so security can never become an attempt. Targets with no
    // points stop here even if their cost would work out as 0.
    if (t < 0 || r->target[j].points <= 0 || _IntelDead(t))
        return 0;
    const int32_t state = GEmpires[e].relation[t];
    // A relation state outside 0 to 3 is charged at the neutral 100 percent, which also keeps the
    // subscript inside the array.
    const int32_t relationCost = state >= 0 && state < 4 ? r->relationCost[state] : 100;
    const int32_t base = j <= INTEL_RIVALS ? r->espionageCost[t] : r->sabotageCost[t];
    const int32_t cost = IntelAttemptCost(relationCost, base, r->target[j].lastAttemptTurn);
    if (r->target[j].points < cost)
        return 0;
    // This is more than a query: a yes also records the turn for the rival. Call it only where the
    // attempt will really be made, as IntelProcessTurn does.
    r->lastAttempt[t] = GCurrentGame.turn;
    return 1;
}

int32_t IntelChooseArea(int32_t e, int32_t j)
{
    const int32_t slot = (j - 1) % INTEL_RIVALS;
    const int32_t *values = _intelState.records[e].areaValue[slot];
    int32_t sum = 0;
    for (int32_t a = 0; a < INTEL_AREAS; a++)
        sum += values[a];
    if (sum <= 0)
        return INTEL_AREA_GENERAL;
    // The area values are weights. With values 1, 30, 1 and 1 the sum is 33: draw 0 gives general,
    // 1 to 30 economy, 31 science and 32 military. Since values stay at 1 or above, an area out of
    // focus can still come up.
    const int32_t draw = RANDOM_INT() % sum;
    int32_t running = 0;
    for (int32_t a = 0; a < INTEL_AREAS; a++) {
        running += values[a];
        if (running > draw)
            return a;
    }
    return INTEL_AREA_MILITARY;
}

int32_t IntelRatioModifier(int32_t attack, int32_t defence)
{
    // The defence is tested first, so an attempt with no strength on either side gets the full
    // +50.
    if (defence <= 0)
        return 50;
    if (attack <= 0)
        return -50;
    // The scale is symmetric around equal strength. 200 against 100 gives (2 - 1) * 15 = 15, and
    // 100 against 200 gives 15 * (1 - 2) = -15. The limits of 50 are reached when one side is a
    // little over four times the other.
    const double ratio = (double)attack / defence;
    if (ratio > 1.0) {
        const int32_t m = (int32_t)((ratio - 1.0) * 15.0);
        return m > 50 ? 50 : m;
    }
    const int32_t m = (int32_t)(15.0 * (1.0 - 1.0 / ratio));
    return m < -50 ? -50 : m;
}

int32_t IntelDifficultyModifier(int32_t difficulty, int32_t attackerHuman, int32_t defenderHuman,
                                int32_t attackerSystems, int32_t defenderSystems, int32_t m1)
{
    if (difficulty != 4 && difficulty != 5)
        return 0;
    // Only attempts between a human and a computer empire are adjusted, and only at difficulties 4
    // and 5. A computer attacker with 6 systems gains 6 at difficulty 4 and 15 at difficulty 5, up
    // to 15 and 25.
    if (!attackerHuman && defenderHuman) {
        if (difficulty == 4)
            return attackerSystems < 15 ? attackerSystems : 15;
        const double b = 2.5 * attackerSystems;
        return (int32_t)(b < 25.0 ? b : 25.0);
    }
    if (attackerHuman && !defenderHuman) {
        if (difficulty == 4) {
            // The penalty limit rises with the strength modifier, so a strong attacker cannot
            // simply outweigh it. At difficulty 4 with m1 at 40 the limit is 20, and a defender
            // with 30 systems gives -20; with m1 at 30 or less the limit stays at 15.
            const int32_t cap = (int32_t)(0.5 * m1 > 15.0 ? 0.5 * m1 : 15.0);
            return -(defenderSystems < cap ? defenderSystems : cap);
        }
        const int32_t cap = (int32_t)(0.7 * m1 > 25.0 ? 0.7 * m1 : 25.0);
        const double b = 2.5 * defenderSystems;
        return -(int32_t)(b < cap ? b : (double)cap);
    }
    return 0;
}

int32_t IntelGradeOfTotal(int32_t total)
{
    // The limits are exclusive and must stay in falling order, since the first one passed wins. A
    // total of 96 or more is grade 0, 95 is grade 1, 61 to 69 is grade 4, 37 to 60 is
    // INTEL_GRADE_NONE, 28 to 36 is grade 5, and 5 or less is grade 9.
    static const int32_t above[] = {95, 84, 77, 69, 60, 36, 27, 18, 11, 5};
    static const int32_t grade[] = {0, 1, 2, 3, 4, INTEL_GRADE_NONE, 5, 6, 7, 8};
    for (int32_t i = 0; i < 10; i++)
        if (total > above[i])
            return grade[i];
    return 9;
}

static int32_t _IntelHistorySum(const IntelTarget_t *t)
{
    int32_t sum = 0;
    for (int32_t k = 0; k < INTEL_HISTORY; k++)
        sum += t->history[k];
    return sum;
}

int32_t IntelRollAttempt(int32_t e, int32_t j)
{
    const int32_t t = IntelTargetEmpire(e, j);
    const IntelRecord_t *r = &_intelState.records[e];
    // Espionage and sabotage against the same rival support each other: index 3 pairs with 7. The
    // attack is the average per turn of both histories together, while the points that paid for
    // the attempt do not count.
    const int32_t opposite = j <= INTEL_RIVALS ? j + INTEL_RIVALS : j - INTEL_RIVALS;
    const int32_t attack = (_IntelHistorySum(&r->target[j]) + _IntelHistorySum(&r->target[opposite])) / INTEL_HISTORY;
    const IntelRecord_t *v = &_intelState.records[t];
    // Levels -4 to 3 map to the eight defence percentages 0 to 7; levels beyond either end use the
    // nearest one.
    int32_t m = _IntelMoraleLevel(t) + 4;
    m = m < 0 ? 0 : m > 7 ? 7 : m;
    // Security is 2 percent of the victim's stored points plus its average history, which is
    // divided as integers. With 500 points and a history sum of 800 it is 10 + 40 = 50, and a
    // morale percentage of 80 makes that a defence of 40.
    const int32_t security = (int32_t)(0.02 * v->target[0].points + _IntelHistorySum(&v->target[0]) / INTEL_HISTORY);
    const int32_t defence = (int32_t)(v->moraleDefence[m] * 0.01 * security);
    const int32_t m1 = IntelRatioModifier(attack, defence);
    const int32_t tech = ResearchFieldLevel(e, 1) - ResearchFieldLevel(t, 1);
    const int32_t adjust = IntelDifficultyModifier(GCurrentGame.difficulty, _IntelIsHuman(e), _IntelIsHuman(t),
                                                   _IntelSystems(e), _IntelSystems(t), m1);
    // The draw of 0 to 99 is shifted by the modifiers and not clamped, so the total may fall below
    // 0 or pass 99. IntelGradeOfTotal takes either end.
    const int32_t total = RANDOM_INT() % 100 + m1 + tech + adjust;
    return IntelGradeOfTotal(total);
}

int32_t IntelFailureLoss(int32_t grade, int32_t g, int32_t h)
{
    // g picks the severity and h spreads it by 0 to 9. For grade 9, g of 0 to 3 costs 30 to 39
    // percent, 4 to 7 costs 20 to 29, 8 to 11 costs 10 to 19, 12 and 13 cost 5 to 14, and 14 and
    // 15 cost nothing. Grades 5 and 6 lose nothing.
    switch (grade) {
    case 7:
        return g > 11 ? 0 : g > 5 ? h + 5 : h + 10;
    case 8:
        return g <= 4 ? h + 20 : g <= 8 ? h + 10 : g <= 12 ? h + 5 : 0;
    case 9:
        return g <= 3 ? h + 30 : g <= 7 ? h + 20 : g <= 11 ? h + 10 : g <= 13 ? h + 5 : 0;
    default:
        return 0;
    }
}

void IntelFailure(int32_t e, int32_t j, int32_t grade)
{
    // Both numbers are drawn for each failure, also for grades that lose nothing, so the count of
    // draws taken from the generator does not depend on the grade.
    const int32_t g = RANDOM_INT() % 16;
    const int32_t h = RANDOM_INT() % 10;
    const int32_t loss = IntelFailureLoss(grade, g, h);
    if (loss > 0) {
        IntelTarget_t *target = &_intelState.records[e].target[j];
        for (int32_t k = 0; k < INTEL_HISTORY; k++) {
            const int32_t u = target->history[k];
            // Only gains shrink; the negative entries of turns without a share stay as they are. A
            // loss of 25 turns an entry of 100 into 75. As IntelRollAttempt averages these
            // entries, the failure weakens attempts until they leave the history.
            if (u > 0)
                target->history[k] = (int32_t)(u - loss * 0.01 * u);
        }
    }
    IntelPostFailureReports(e, j, grade);
}

uint32_t IntelFailureKey(int32_t index, int32_t grade) { return IntelFailureKeyOf(index > INTEL_RIVALS, grade); }

static const char *_IntelName(const char *(*name)(int32_t), int32_t e)
{
    // The naming functions are called only once words are loaded; without a lexicon the reports
    // carry empty names.
    return LexiconGetWordCount() > 0 ? name(e) : "";
}

void IntelPostFailureReports(int32_t e, int32_t j, int32_t grade)
{
    const int32_t t = IntelTargetEmpire(e, j);
    if (t < 0)
        return;
    const uint32_t key = IntelFailureKey(j, grade);
    const char *title = LexiconGetWordCount() > 0 ? LexiconGetWord(WORD_EMPIRE_UNKNOWN) : "";
    IntelSetAttempt(grade, INTEL_NO_EMPIRE);
    // The arguments are written straight into the slot that IntelReportNext names, and they must
    // be in place before IntelPostReport is called for that empire. The slot is cleared first
    // because the ring reuses old reports.
    IntelReport_t *mine = IntelReportSlot(e, IntelReportNext(e));
    std::memset(mine->arg, 0, sizeof(mine->arg));
    std::snprintf(mine->arg[0], INTEL_ARG_SIZE, "%s", _IntelName(LexiconGetEmpirePeopleName, t));
    std::snprintf(mine->arg[1], INTEL_ARG_SIZE, "%s", _IntelName(LexiconGetEmpireShortName, t));
    IntelPostReport(e, e, t, title, key, _IntelName(LexiconGetEmpireRaceName, t),
                    _IntelName(LexiconGetEmpireShortName, t));
    IntelReport_t *theirs = IntelReportSlot(t, IntelReportNext(t));
    std::memset(theirs->arg, 0, sizeof(theirs->arg));
    std::snprintf(theirs->arg[0], INTEL_ARG_SIZE, "%s", _IntelName(LexiconGetEmpireRaceName, e));
    std::snprintf(theirs->arg[1], INTEL_ARG_SIZE, "%s", _IntelName(LexiconGetEmpireShortName, e));
    std::snprintf(theirs->arg[2], INTEL_ARG_SIZE, "%s", _IntelName(LexiconGetEmpirePeopleName, e));
    // The victim's text is the key after the attacker's, so the two must stay next to each other.
    // The names are turned round as well: the attacker reads about the victim and the victim about
    // the attacker.
    IntelPostReport(t, e, t, title, key + 1, _IntelName(LexiconGetEmpireRaceName, e),
                    _IntelName(LexiconGetEmpireShortName, e));
}

int32_t IntelAttackerIdentified(int32_t grade, int32_t draw)
{
    static const int32_t threshold[5] = {70, 58, 46, 34, 22};
    if (grade < 0 || grade > 4)
        return 1;
    return draw < threshold[grade] ? 1 : 0;
}

uint32_t IntelFramingCandidates(int32_t attacker, int32_t victim)
{
    uint32_t mask = 0;
    for (int32_t c = 0; c < INTEL_EMPIRES; c++) {
        // A candidate must be alive and known to both sides. At most three bits can be set,
        // because two of the five empires are the attacker and the victim.
        if (c == attacker || c == victim || _IntelDead(c))
            continue;
        if (RaceSetHas(&GEmpires[attacker].racesMet, c) && RaceSetHas(&GEmpires[victim].racesMet, c))
            mask |= 1u << c;
    }
    return mask;
}

int32_t IntelFramingCulprit(int32_t blamed, uint32_t candidates)
{
    // The range test comes before the shift, so the no-empire value is never used as a shift
    // count. An empire that is not a candidate also comes back as nobody.
    if (!_IntelIsEmpire(blamed))
        return INTEL_NO_EMPIRE;
    return (candidates >> blamed) & 1u ? blamed : INTEL_NO_EMPIRE;
}

// Framing of a successful attempt: 1 when it took the attempt over.
static int32_t _IntelSubmitFraming(int32_t e, int32_t t, int32_t j, int32_t grade, int32_t area, int32_t blamed);

static int32_t _IntelTryFraming(int32_t e, int32_t j, int32_t grade, int32_t area)
{
    const int32_t draw = RANDOM_INT() % 100;
    // The better the grade, the likelier a framing: grade 0 goes on for draws of 70 percent of the
    // range, grade 4 for only 30 percent. A return of 0 tells the caller to run the attempt itself
    // at once.
    if (draw < 30 + 10 * grade)
        return 0;
    const int32_t t = IntelTargetEmpire(e, j);
    const uint32_t candidates = IntelFramingCandidates(e, t);
    if (candidates == 0)
        return 0;
    if (_IntelIsHuman(e)) {
        // The player's own machine asks the question and submits the order;
        // every machine keeps the attempt so that the order can be matched.
        IntelNoteFraming(e, t, j, grade, area, candidates);
        if (e != GCurrentGame.playerEmpire)
            return GCurrentGame.multiPlayer ? 1 : 0;
        const int32_t blamed = IntelAskBlame(e, t, j, area, candidates);
        if (blamed == INTEL_NO_EMPIRE && !GCurrentGame.multiPlayer)
            return 0;
        // In a multiplayer game the other machines dropped the attempt: it
        // runs a turn later everywhere, framed or (blamed 255) not.
        return _IntelSubmitFraming(e, t, j, grade, area, blamed);
    }
    int32_t count = 0;
    for (int32_t c = 0; c < INTEL_EMPIRES; c++)
        count += (int32_t)((candidates >> c) & 1u);
    // The pick counts through the set bits only. With candidates 0x14 (empires 2 and 4) and a pick
    // of 1, empire 2 uses up the count and empire 4 is blamed.
    int32_t pick = RANDOM_INT() % count;
    int32_t blamed = 0;
    for (int32_t c = 0; c < INTEL_EMPIRES; c++) {
        if (((candidates >> c) & 1u) && pick-- == 0) {
            blamed = c;
            break;
        }
    }
    // The attempt must be noted before its order comes back in the next turn step, since
    // IntelOrderAcceptable refuses a framing order that has no matching note.
    IntelNoteFraming(e, t, j, grade, area, candidates);
    return _IntelSubmitFraming(e, t, j, grade, area, blamed);
}

int32_t IntelAskBlame(int32_t e, int32_t t, int32_t j, int32_t area, uint32_t candidates)
{
    static const int32_t areaWords[INTEL_AREAS] = {-1, WORD_INTEL_AREA_ECONOMY, WORD_INTEL_AREA_SCIENCE,
                                                   WORD_INTEL_AREA_MILITARY};
    if (LexiconGetWordCount() == 0 || area < 0 || area >= INTEL_AREAS)
        return INTEL_NO_EMPIRE;
    const char *frame = j > INTEL_RIVALS ? LexiconGetSabotageFrameText(e) : LexiconGetEspionageFrameText(e);
    const char *phrase = areaWords[area] < 0 ? "" : LexiconGetWord(areaWords[area]);
    char question[LARGE_STRING_BUFFER];
    d_charFormat(question, frame,
                 {phrase, LexiconGetEmpireShortName(t), LexiconGetEmpireShortName(t), LexiconGetEmpirePeopleName(t)});
    int32_t count = 0;
    uint32_t ids = 0;
    // The candidates are packed one per byte from the lowest up: mask 0x1A gives a count of 3 and
    // ids 0x040301. An id of 0 is a real empire, so only the count tells how many bytes are used.
    for (int32_t c = 0; c < INTEL_EMPIRES && count < 3; c++)
        if ((candidates >> c) & 1u)
            ids |= (uint32_t)c << (8 * count++);
    // The processing dialog is closed for the question and opened again once it is answered, so
    // the two calls have to stay paired around ViewBlameAsk.
    ViewTurnCloseProcessingDialog();
    const int32_t answer = ViewBlameAsk((uint32_t)(e & 0xFF) | (uint32_t)(t & 0xFF) << 8, count, ids, question);
    ViewTurnOpenProcessingDialog();
    // The answer is checked against the candidates, so anything that is not one of them counts as
    // blaming nobody.
    return IntelFramingCulprit(answer, candidates);
}

// The framing order of an attempt, for the next turn step: 1.
static int32_t _IntelSubmitFraming(int32_t e, int32_t t, int32_t j, int32_t grade, int32_t area, int32_t blamed)
{
    Order_t *order = OrdersNew(ORDER_INTEL, e);
    // The 0 makes _IntelTryFraming report that nothing was taken over, and the attempt then runs
    // unframed in the same turn.
    if (!GASSERT(order != NULL))
        return 0;
    IntelOrder_t image;
    IntelOrderInit(&image);
    image.attacker = (uint8_t)e;
    image.victim = (uint8_t)t;
    image.blamed = (uint8_t)blamed;
    image.targetIndex = j;
    image.grade = grade;
    image.area = area;
    IntelOrderSetFraming((IntelOrder_t *)order->data, &image);
    OrdersSubmit(order);
    OrdersFree(order);
    return 1;
}

// The success of an attempt in its area.
static void _IntelRunArea(int32_t e, int32_t j, int32_t grade, int32_t area, int32_t framingCulprit)
{
    // Grade and culprit are set only for the length of the call, so that the actions in
    // IntelRunArea can rely on them, and are reset afterwards so that nothing later sees this
    // attempt.
    IntelSetAttempt(grade, framingCulprit);
    IntelRunArea(e, j, grade, area);
    IntelSetAttempt(INTEL_GRADE_NONE, INTEL_NO_EMPIRE);
    if (area >= 0 && area < INTEL_AREAS)
        _intelAreaDraws[area]++;
}

// ---------------------------------------------------------------------------
// Orders

void IntelOrderInit(void *payload)
{
    IntelOrder_t *o = (IntelOrder_t *)payload;
    std::memset(o, 0, sizeof(*o));
    // Kind -1 is the wildcard of IntelOrderMatches: a freshly initialised order used as a template
    // matches each intelligence order. An order sent with this kind is refused by
    // IntelOrderAcceptable.
    o->kind = -1;
    for (int32_t r = 0; r < INTEL_RIVALS; r++)
        o->areaFocus[r] = -1;
    o->attacker = o->victim = o->blamed = INTEL_NO_EMPIRE;
    o->targetIndex = o->grade = o->area = -1;
}

static int32_t _IntelSameFraming(const IntelOrder_t *a, const IntelOrder_t *b)
{
    return a->attacker == b->attacker && a->victim == b->victim && a->blamed == b->blamed &&
           a->targetIndex == b->targetIndex && a->grade == b->grade && a->area == b->area;
}

int32_t IntelOrderMatches(const void *templatePayload, const void *payload)
{
    const IntelOrder_t *t = (const IntelOrder_t *)templatePayload, *o = (const IntelOrder_t *)payload;
    if (t->kind == -1)
        return 1;
    if (t->kind != o->kind)
        return 0;
    // Only the fields that belong to the kind are compared, so two focus orders with different
    // leftovers elsewhere still match.
    if (t->kind == INTEL_ORDER_FOCUS)
        return std::memcmp(t->areaFocus, o->areaFocus, sizeof(t->areaFocus)) == 0;
    if (t->kind == INTEL_ORDER_ALLOCATION)
        return std::memcmp(t->allocation, o->allocation, sizeof(t->allocation)) == 0;
    return _IntelSameFraming(t, o);
}

int32_t IntelOrderSameAllocation(const IntelOrder_t *a, const IntelOrder_t *b)
{
    return std::memcmp(a->allocation, b->allocation, sizeof(a->allocation)) == 0 ? 1 : 0;
}

static void _IntelClearFramingFields(IntelOrder_t *o)
{
    o->attacker = o->victim = o->blamed = INTEL_NO_EMPIRE;
    o->pad59 = 0;
    o->targetIndex = o->grade = o->area = -1;
}

void IntelOrderSetAreaFocus(IntelOrder_t *order, const IntelOrder_t *image)
{
    // The whole image is copied and then the parts of the other kinds are blanked, so an order
    // carries nothing left over from the screen's working order. The setters below do the same for
    // their own kinds.
    std::memcpy(order, image, sizeof(*order));
    order->kind = INTEL_ORDER_FOCUS;
    std::memset(order->allocation, 0, sizeof(order->allocation));
    _IntelClearFramingFields(order);
}

void IntelOrderSetAllocation(IntelOrder_t *order, const IntelOrder_t *image)
{
    std::memcpy(order, image, sizeof(*order));
    order->kind = INTEL_ORDER_ALLOCATION;
    for (int32_t r = 0; r < INTEL_RIVALS; r++)
        order->areaFocus[r] = -1;
    _IntelClearFramingFields(order);
}

void IntelOrderSetFraming(IntelOrder_t *order, const IntelOrder_t *image)
{
    std::memcpy(order, image, sizeof(*order));
    order->kind = INTEL_ORDER_FRAMED;
    std::memset(order->allocation, 0, sizeof(order->allocation));
    for (int32_t r = 0; r < INTEL_RIVALS; r++)
        order->areaFocus[r] = -1;
}

int32_t IntelRecordApplyOrder(IntelRecord_t *record, const IntelOrder_t *order)
{
    switch (order->kind) {
    case INTEL_ORDER_FOCUS:
        std::memcpy(record->areaFocus, order->areaFocus, sizeof(record->areaFocus));
        break;
    case INTEL_ORDER_ALLOCATION:
        std::memcpy(record->allocation, order->allocation, sizeof(record->allocation));
        break;
    case INTEL_ORDER_FRAMED:
        // The three empires share one word, one byte each: attacker 1, victim 2 and blamed 3 give
        // 0x030201. The turn step sends framed orders to _IntelExecuteFramed and does not come
        // through this case.
        record->framing[0] = (int32_t)(order->attacker | (uint32_t)order->victim << 8 | (uint32_t)order->blamed << 16);
        record->framing[1] = order->targetIndex;
        record->framing[2] = order->grade;
        record->framing[3] = order->area;
        break;
    default:
        break;
    }
    return order->kind;
}

void IntelClearFramings(void) { _intelFramings.clear(); }

void IntelNoteFraming(int32_t attacker, int32_t victim, int32_t index, int32_t grade, int32_t area,
                      uint32_t candidates)
{
    // A note lives until the next _IntelApplyOrders empties the list, so its order has exactly one
    // turn step in which to arrive.
    _intelFramings.push_back(IntelFraming_t{attacker, victim, index, grade, area, candidates});
}

int32_t IntelOrderAcceptable(int32_t issuer, const IntelOrder_t *o)
{
    if (!_IntelIsEmpire(issuer) || o == NULL)
        return 0;
    switch (o->kind) {
    case INTEL_ORDER_FOCUS:
        // Each rival needs a focus of 0 to 3. The -1 that IntelOrderInit writes is refused, so an
        // order that was never filled in changes nothing.
        for (int32_t r = 0; r < INTEL_RIVALS; r++)
            if (o->areaFocus[r] < 0 || o->areaFocus[r] > 3)
                return 0;
        return 1;
    case INTEL_ORDER_ALLOCATION: {
        int32_t sum = 0;
        for (int32_t j = 0; j < INTEL_TARGETS; j++) {
            if (o->allocation[j] < 0 || o->allocation[j] > 100)
                return 0;
            // Shares may add up to less than 100 but not more: 60 and 40 pass, 60 and 41 do not.
            // Checking each share for 0 to 100 first also rules out a negative share that would
            // hide an excess.
            sum += o->allocation[j];
        }
        return sum <= 100;
    }
    case INTEL_ORDER_FRAMED:
        // An empire can only order a framing in its own name; the stored attempt must then agree
        // in all its fields.
        if (o->attacker != issuer)
            return 0;
        for (const IntelFraming_t &f : _intelFramings) {
            // The last test accepts a candidate and also the no-empire value, which
            // IntelFramingCulprit returns unchanged. An empire that is not a candidate comes back
            // as nobody, differs from the order and is refused.
            if (f.attacker == o->attacker && f.victim == o->victim && f.index == o->targetIndex &&
                f.grade == o->grade && f.area == o->area && IntelFramingCulprit(o->blamed, f.candidates) == o->blamed)
                return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// A framed attack: the stored attempt runs with the blamed empire as its
// culprit, and the blamed empire hears of it.
static void _IntelExecuteFramed(const IntelOrder_t *o)
{
    // A turn has passed since the attempt, so the empires are checked again. If the victim, or the
    // empire to be blamed, has died meanwhile, the attempt is dropped altogether.
    if (_IntelDead(o->victim))
        return;
    if (!_IntelIsEmpire(o->blamed)) {
        // The player chose nobody: the attempt runs unframed.
        _IntelRunArea(o->attacker, o->targetIndex, o->grade, o->area, INTEL_NO_EMPIRE);
        return;
    }
    if (_IntelDead(o->blamed))
        return;
    _IntelRunArea(o->attacker, o->targetIndex, o->grade, o->area, o->blamed);
    IntelPostFramingNotice(o->blamed, o->victim, o->area);
}

static void _IntelApplyOrders(void)
{
    Order_t *templateOrder = OrdersNew(ORDER_INTEL, ORDER_EMPIRE_ANY);
    if (!GASSERT(templateOrder != NULL))
        return;
    GdlList_t *query = OrdersQuery(templateOrder);
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(query); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        // The size is checked before the payload is read as an IntelOrder_t, and the empire before
        // it is used as a subscript of the records.
        if (order->data == NULL || order->size != sizeof(IntelOrder_t) || !_IntelIsEmpire(order->empire))
            continue;
        const IntelOrder_t *o = (const IntelOrder_t *)order->data;
        if (!IntelOrderAcceptable(order->empire, o))
            continue;
        if (o->kind == INTEL_ORDER_FRAMED)
            _IntelExecuteFramed(o);
        else
            IntelRecordApplyOrder(&_intelState.records[order->empire], o);
    }
    OrdersFreeQuery(query);
    OrdersKill(templateOrder, 1);
    OrdersFree(templateOrder);
    // The notes of the last turn are used up here, before the attempts of this turn add new ones.
    // Clearing them later would throw away framings whose orders are still to come.
    _intelFramings.clear();
}

void IntelRegister(void)
{
    OrderPayloadFuncs_t funcs;
    // The structure is cleared so that the callbacks not set here are null and not random.
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = IntelOrderInit;
    funcs.match = IntelOrderMatches;
    OrdersSetPayloadFuncs(ORDER_INTEL, &funcs);
    IntelRegisterResults();
}

// ---------------------------------------------------------------------------
// Turn step

void IntelProcessTurn(void)
{
    if (!_intelInitialised)
        return;
    IntelClearPostedAbout();
    IntelTextLoad();
    // Orders come first, so a new allocation or focus already counts in this turn's accrual, and
    // framings put aside a turn ago run before new attempts are rolled.
    _IntelApplyOrders();
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        if (_IntelDead(e))
            continue;
        // Points are added before the attempts are tested, so what an empire gains this turn can
        // pay for an attempt in the same turn. Empires are handled in index order, and a later one
        // meets the effects of the earlier ones.
        IntelAccruePoints(e);
        for (int32_t j = 1; j < INTEL_TARGETS; j++) {
            if (!IntelAttemptReady(e, j))
                continue;
            const int32_t area = IntelChooseArea(e, j);
            const int32_t grade = IntelRollAttempt(e, j);
            // Grades 5 to 9 are failures and 0 to 4 successes; a negative grade takes neither
            // branch. A success runs now unless a framing has taken it over.
            if (grade >= 5)
                IntelFailure(e, j, grade);
            else if (grade >= 0 && !_IntelTryFraming(e, j, grade, area))
                _IntelRunArea(e, j, grade, area, INTEL_NO_EMPIRE);
            IntelTarget_t *target = &_intelState.records[e].target[j];
            // The points are spent and the turn is recorded whatever the outcome, also for an
            // attempt set aside for framing. IntelRestoreFramings relies on this turn to recognise
            // such an attempt after a load.
            target->lastAttemptTurn = GCurrentGame.turn;
            target->points = 0;
        }
    }
    IntelTextRelease();
    IntelUpdateAllyViews();
}

// ---------------------------------------------------------------------------
// Reports

int32_t IntelReportNext(int32_t empire) { return _IntelIsEmpire(empire) ? _intelState.records[empire].reportNext : 0; }

int32_t IntelReportCount(int32_t empire)
{
    return _IntelIsEmpire(empire) ? _intelState.records[empire].reportCount : 0;
}

IntelReport_t *IntelReportSlot(int32_t empire, int32_t slot)
{
    if (!_IntelIsEmpire(empire) || slot < 0 || slot >= INTEL_RING)
        return NULL;
    return &_intelState.records[empire].reports[slot];
}

int32_t IntelReportAdvance(int32_t empire)
{
    IntelRecord_t *r = &_intelState.records[empire];
    const int32_t written = r->reportNext;
    // Until the ring is full only the count grows; after that each new report pushes out the
    // oldest. With 40 reports and both positions at 5, slot 5 is returned for writing and both
    // positions move to 6.
    if (r->reportCount < INTEL_RING)
        r->reportCount++;
    else
        r->reportFirst = (r->reportFirst + 1) % INTEL_RING;
    r->reportNext = (written + 1) % INTEL_RING;
    return written;
}

static int _IntelCompareTurnDescending(const void *a, const void *b)
{
    // Only the low 16 bits are compared, as signed numbers. The turn of -1 that marks a destroyed
    // report therefore sorts behind turns 0 to 32767.
    const int16_t ta = (int16_t)(((const IntelReport_t *)a)->turn & 0xFFFF);
    const int16_t tb = (int16_t)(((const IntelReport_t *)b)->turn & 0xFFFF);
    return ta > tb ? -1 : ta < tb ? 1 : 0;
}

int32_t IntelDestroyRandomReports(int32_t empire, int32_t n)
{
    IntelRecord_t *r = &_intelState.records[empire];
    const int32_t d = r->reportCount;
    if (n > d)
        n = d;
    if (n <= 0)
        return 0;
    // When everything goes the ring is just emptied, without a draw. This also means the code
    // below has at least two reports, so d - 1 is at least 1.
    if (n == d) {
        r->reportFirst = r->reportNext = r->reportCount = 0;
        return n;
    }
    std::vector<IntelReport_t> work((size_t)d);
    // The ring is unrolled from the oldest report on, so the work list has no gap or wrap whatever
    // the value of reportFirst.
    for (int32_t k = 0; k < d; k++)
        work[(size_t)k] = r->reports[(r->reportFirst + k) % INTEL_RING];
    const int32_t s = RANDOM_INT() % d;
    // Stepping round the list by a number that shares no factor with d hits n different reports
    // with a single draw. With d 10, a start of 3 and a step of 7, three reports are positions 3,
    // 0 and 7.
    int32_t p = MathLargestPrime(d - 1);
    if (p < 1)
        p = 1;
    for (int32_t k = 0; k < n; k++)
        work[(size_t)((s + (int64_t)k * p) % d)].turn = -1;
    GSort(work.data(), work.size(), sizeof(IntelReport_t), _IntelCompareTurnDescending);
    // The survivors are written back from slot 0, newest first, with the marked ones cut off
    // because they sorted last. As n is below d, the next free slot is d - n and lies inside the
    // ring.
    std::memset(r->reports, 0, sizeof(r->reports));
    for (int32_t k = 0; k < d - n; k++)
        r->reports[k] = work[(size_t)k];
    r->reportFirst = 0;
    r->reportNext = r->reportCount = d - n;
    return n;
}

// ---------------------------------------------------------------------------
// Areas and actions

// Per area (general, economy, science, military), side and grade.
static const uint32_t _intelActionMasks[INTEL_AREAS][2][5] = {
    {{0xff, 0xff, 0xfc, 0xe9, 0xc9}, {0xf, 0xf, 0xf, 0xd, 0xd}},
    {{6, 6, 7, 7, 4}, {5, 5, 7, 6, 6}},
    {{0x1e, 0x1e, 0x1c, 0xd, 9}, {5, 7, 7, 7, 6}},
    {{0xd, 0x3d, 0x3f, 0xf, 8}, {0x1c, 0x15, 7, 6, 4}},
};

// Bits that are in an action mask but not in this one are drawn like the others and then passed
// over without being tried. For the general area's first side, 0x90 leaves only actions 4 and 7 to
// be tried.
static const uint32_t _intelActionsNamed[INTEL_AREAS][2] = {{0x90, 0xf}, {7, 7}, {0x1f, 7}, {0x3f, 0x1e}};

uint32_t IntelActionsNamed(int32_t area, int32_t side)
{
    return area >= 0 && area < INTEL_AREAS && side >= 0 && side <= 1 ? _intelActionsNamed[area][side] : 0;
}

uint32_t IntelActionMask(int32_t area, int32_t side, int32_t grade)
{
    if (area < 0 || area >= INTEL_AREAS || side < 0 || side > 1 || grade < 0 || grade > 4)
        return 0;
    return _intelActionMasks[area][side][grade];
}

int32_t IntelRunAreaActions(int32_t area, int32_t side, int32_t grade, IntelActionFunc_t tryAction,
                            void *userData, int32_t *gradeUsed)
{
    // Starts at the grade achieved and moves on to weaker grades when none of its actions
    // succeeds, so a strong result can end in a smaller effect but never in a larger one.
    for (int32_t g = grade < 0 ? 0 : grade; g <= 4; g++) {
        uint32_t mask = IntelActionMask(area, side, g);
        int32_t n = 0;
        for (uint32_t m = mask; m != 0; m &= m - 1)
            n++;
        while (n > 0) {
            // Picks one of the bits still set, each with the same chance: for mask 0xd (bits 0, 2
            // and 3) a pick of 1 gives bit 2. A bit that fails is removed below, so no action is
            // tried twice within a grade.
            int32_t pick = RANDOM_INT() % n;
            int32_t bit = 0;
            for (; bit < 32; bit++)
                if (((mask >> bit) & 1u) && pick-- == 0)
                    break;
            const int32_t named = (int32_t)((IntelActionsNamed(area, side) >> bit) & 1u);
            if (named && tryAction != NULL && tryAction(area, side, bit, g, userData)) {
                if (gradeUsed != NULL)
                    *gradeUsed = g;
                return bit;
            }
            mask &= ~(1u << bit);
            n--;
        }
    }
    // When nothing worked the grade is reported as 4 and the result is -1, so callers must test
    // the result and not the grade.
    if (gradeUsed != NULL)
        *gradeUsed = 4;
    return -1;
}

int32_t IntelPopulationLoss(int32_t p, int32_t grade, int32_t homeSystem)
{
    static const double k[5] = {0.15, 0.12, 0.09, 0.06, 0.03};
    static const double floor[5] = {50, 40, 30, 20, 10};
    if (grade < 0 || grade > 4 || p <= 0)
        return 0;
    const double raw = p * k[grade];
    // The floor matters for small populations: at grade 0 a population of 1000 loses 150, while
    // 100 loses 50 and not 15.
    int32_t h = (int32_t)(raw > floor[grade] ? raw : floor[grade]);
    // A loss that would take the whole population follows the rule of a
    // larger one.
    if (p <= h) {
        // A home system keeps half: at grade 0 a population of 40 faces a loss of 50 and loses 20.
        // Elsewhere the same 40 drops to 1, and at grade 2 a population of 15 loses 11. No case
        // here takes the last inhabitant.
        if (homeSystem)
            h = (int32_t)(p * 0.5);
        else if (p <= 10 || grade <= 1)
            h = p - 1;
        else
            h = (int32_t)(p * (grade == 2 ? 0.75 : 0.5));
    }
    // A loss of 1 is dropped, so a population of 2 loses nothing.
    return h < 2 ? 0 : h;
}

int32_t IntelCreditsAmount(int32_t treasury, int32_t victimHuman, int32_t difficulty, int32_t grade)
{
    static const double k[5] = {0.4, 0.3, 0.2, 0.1, 0.05};
    if (grade < 0 || grade > 4)
        return 0;
    int32_t base = treasury;
    // At difficulty 3 and above a computer victim's treasury counts for less: 1000 at difficulty 5
    // becomes 250, of which grade 0 takes 100. The test for 3 also keeps the divisor at 2 or more.
    if (!victimHuman && difficulty >= 3)
        base /= difficulty - 1;
    if (base <= 0)
        return 0;
    return (int32_t)(base * k[grade]);
}

int32_t IntelStructuresRemoved(int32_t c, int32_t grade)
{
    static const double k[5] = {0.25, 0.2, 0.15, 0.1, 0.05};
    static const double floor[5] = {5, 4, 3, 2, 1};
    if (grade < 0 || grade > 4 || c <= 0)
        return 0;
    const double raw = c * k[grade];
    const int32_t r = (int32_t)(raw > floor[grade] ? raw : floor[grade]);
    // The floor may exceed what is there, so the result is held to the count: at grade 0, 100
    // structures lose 25, 10 lose 5 and 3 lose all 3.
    return r < c ? r : c;
}

// ---------------------------------------------------------------------------
// Elimination

void IntelEmpireEliminated(int32_t x)
{
    if (!_IntelIsEmpire(x))
        return;
    std::memset(_intelState.records[x].allocation, 0, sizeof(_intelState.records[x].allocation));
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        if (e == x)
            continue;
        IntelRecord_t *r = &_intelState.records[e];
        for (int32_t kind = 1; kind <= 2; kind++) {
            // Both shares aimed at the lost empire move to security, so the total does not change:
            // 40 for security with 30 and 10 against x becomes 80. Skipping e equal to x above
            // keeps this index from being -1.
            const int32_t j = IntelTargetIndex(e, x, kind);
            r->allocation[0] += r->allocation[j];
            r->allocation[j] = 0;
        }
    }
    // Pending allocations that give x a share keep the share in security;
    // every other pending intelligence order goes.
    Order_t *templateOrder = OrdersNew(ORDER_INTEL, ORDER_EMPIRE_ANY);
    if (!GASSERT(templateOrder != NULL))
        return;
    // The pending orders are queried before they are killed and read from this list afterwards, so
    // the order of these calls matters.
    GdlList_t *kept = OrdersQuery(templateOrder);
    OrdersKill(templateOrder, 1);
    OrdersFree(templateOrder);
    for (Order_t *order = (Order_t *)GdlListGetFirst(kept); order != NULL; order = (Order_t *)GdlListGetNext(order)) {
        if (order->data == NULL || order->size != sizeof(IntelOrder_t) || !_IntelIsEmpire(order->empire) ||
            order->empire == x)
            continue;
        IntelOrder_t *o = (IntelOrder_t *)order->data;
        if (o->kind != INTEL_ORDER_ALLOCATION)
            continue;
        int32_t share = 0;
        for (int32_t kind = 1; kind <= 2; kind++) {
            // The index depends on who issued the order, because each empire numbers its rivals
            // without itself. The same lost empire can be index 3 for one and index 4 for another.
            const int32_t j = IntelTargetIndex(order->empire, x, kind);
            share += o->allocation[j];
            o->allocation[0] += o->allocation[j];
            o->allocation[j] = 0;
        }
        if (share != 0)
            OrdersSubmit(order);
    }
    OrdersFreeQuery(kept);
}

// ---------------------------------------------------------------------------
// Saved game

int32_t IntelSave(void)
{
    std::vector<uint8_t> bytes(INTEL_STATE_SIZE);
    FieldTableEncode(&GIntelStateTable, &_intelState, bytes.data());
    const int32_t n = ArcWriteBlock(bytes.data(), INTEL_BLOCK, INTEL_STATE_SIZE);
    return GASSERT(n >= 0) ? 1 : 0;
}

// The block read into a zeroed state: NULL when it may be taken, else what
// is wrong.
static const char *_IntelDecodeBlock(const uint8_t *bytes, int32_t size, IntelState_t *state)
{
    if (bytes == NULL || size != INTEL_STATE_SIZE)
        return "the block is not 57188 bytes";
    // Decoding goes into the caller's scratch state, so a refused block leaves the running game as
    // it was.
    std::memset(state, 0, sizeof(*state));
    FieldTableDecode(&GIntelStateTable, bytes, state);
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        const IntelRecord_t *r = &state->records[e];
        // These positions are later used as subscripts without a further check, in
        // IntelReportAdvance for one, so they have to be proved here. The count may be 40, a full
        // ring, while positions end at 39.
        if (r->historyIndex < 0 || r->historyIndex >= INTEL_HISTORY)
            return "a history index lies outside 0-19";
        if (r->reportFirst < 0 || r->reportFirst >= INTEL_RING || r->reportNext < 0 || r->reportNext >= INTEL_RING)
            return "a report ring position lies outside 0-39";
        if (r->reportCount < 0 || r->reportCount > INTEL_RING)
            return "a report count lies outside 0-40";
        for (int32_t s = 0; s < INTEL_RIVALS; s++)
            for (int32_t a = 0; a < INTEL_AREAS; a++)
                if (r->areaValue[s][a] < INTEL_AREA_VALUE_MIN || r->areaValue[s][a] > INTEL_AREA_VALUE_MAX)
                    return "an area value lies outside 1-30";
        for (int32_t j = 0; j < INTEL_TARGETS; j++)
            if (r->allocation[j] < 0 || r->allocation[j] > 100)
                return "an allocation lies outside 0-100";
    }
    return NULL;
}

int32_t IntelLoad(void)
{
    if (ArcGetBlockSize(INTEL_BLOCK) != INTEL_STATE_SIZE)
        return 0;
    std::vector<uint8_t> bytes(INTEL_STATE_SIZE);
    std::vector<IntelState_t> state(1);
    if (ArcReadBlock(bytes.data(), INTEL_BLOCK) < 0 ||
        _IntelDecodeBlock(bytes.data(), (int32_t)bytes.size(), state.data()) != NULL)
        return 0;
    // The live state is replaced only after the read and all the checks have succeeded. The costs
    // come with the records, so the table is not applied again.
    _intelState = state[0];
    // This compares the attempt turns of the state just taken over with the current turn and reads
    // the pending orders, so the state must be in place, and the game's turn and order list have
    // to be loaded before IntelLoad is called.
    IntelRestoreFramings();
    IntelInitAreaTables();
    IntelSetAttempt(INTEL_GRADE_NONE, INTEL_NO_EMPIRE);
    _intelInitialised = 1;
    return 1;
}

// The attempts set aside are not part of the block: the framing orders they
// made wait in the order list, which the saved game holds, so each attempt
// is taken back from its order. An order counts only when its issuer is its
// attacker, its target index names its victim, that target was tried in the
// turn before the current one and its grade and area are those of a success;
// the candidates are those of the attempt's two empires now.
void IntelRestoreFramings(void)
{
    _intelFramings.clear();
    Order_t *templateOrder = OrdersNew(ORDER_INTEL, ORDER_EMPIRE_ANY);
    if (!GASSERT(templateOrder != NULL))
        return;
    // The list holds pointers to the pending orders, hence the double pointer in the loop. It is
    // released with GdlListDestroy and not with OrdersFreeQuery, and the orders themselves stay
    // where they are.
    GdlList_t *refs = OrdersQueryRefs(templateOrder);
    OrdersFree(templateOrder);
    for (Order_t **item = (Order_t **)GdlListGetFirst(refs); item != NULL;
         item = (Order_t **)GdlListGetNext(item)) {
        const Order_t *order = *item;
        if (order->data == NULL || order->size != sizeof(IntelOrder_t) || !_IntelIsEmpire(order->empire))
            continue;
        const IntelOrder_t *o = (const IntelOrder_t *)order->data;
        if (o->kind != INTEL_ORDER_FRAMED || o->attacker != order->empire || o->targetIndex < 1 ||
            o->targetIndex >= INTEL_TARGETS || IntelTargetEmpire(o->attacker, o->targetIndex) != o->victim ||
            o->grade < 0 || o->grade > 4 || o->area < 0 || o->area >= INTEL_AREAS)
            continue;
        // An attempt made on turn 41 has its order waiting on turn 42, and only that pairing is
        // taken. The index was checked above, before it is used as a subscript here.
        if (_intelState.records[o->attacker].target[o->targetIndex].lastAttemptTurn + 1 != GCurrentGame.turn)
            continue;
        IntelNoteFraming(o->attacker, o->victim, o->targetIndex, o->grade, o->area,
                         IntelFramingCandidates(o->attacker, o->victim));
    }
    GdlListDestroy(refs);
}

const char *IntelCheckBlock(const uint8_t *bytes, int32_t size)
{
    // The state is more than 57000 bytes, so it lives on the heap. The result is NULL for a good
    // block and otherwise a text naming the first thing found wrong; the live state is not
    // touched.
    std::vector<IntelState_t> state(1);
    return _IntelDecodeBlock(bytes, size, state.data());
}
