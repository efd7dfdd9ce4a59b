// The text keys of intelligence reports: their fields, the keys of every
// action and failure, and the intro and blame keys derived from them. Shared
// by the game and the resource builder, which checks that the text
// databases hold a text for every key the rules form.
#pragma once

#include <cstdint>
#include <vector>

#include "source/game/empireids.h"

// The fields of a text key.
#define INTEL_KEY_SIDE(k) ((k) & 3u)
#define INTEL_KEY_KIND(k) (((k) >> 2) & 7u)
#define INTEL_KEY_PARTY(k) (((k) >> 5) & 0x3Fu)
#define INTEL_KEY_EVENT(k) (((k) >> 11) & 0x3Fu)
#define INTEL_KEY_DETAIL(k) (((k) >> 17) & 0x3Fu)
#define INTEL_KEY_OUTCOME(k) (((k) >> 23) & 3u)
#define INTEL_KEY_NUMBER(k) (((k) >> 25) & 3u)
#define INTEL_KEY_VARIANT(k) ((k) >> 27)
#define INTEL_KEY_MATCH_MASK 0x07FFFFFFu
#define INTEL_KEY_KEEP 0xF9800000u   // bits 23-24 and 27-31
#define INTEL_KEY_NO_EMPIRE 255

// Count classes: one thing (for structures: below 2), several.
#define INTEL_COUNT_ONE 0x2000000u
#define INTEL_COUNT_MANY 0x4000000u

// The attacker's keys of the actions (the victim's is one more unless said).
#define INTEL_KEY_SYSTEM_VALUE 0x3008350u        // | food, energy or industry code
#define INTEL_KEY_STRENGTH_ECONOMIC 0x3305b50u
#define INTEL_KEY_STRENGTH_MILITARY 0x3307bb0u
#define INTEL_KEY_STRENGTH_TECH 0x3308bd0u
#define INTEL_KEY_STEAL_CREDITS 0x330fb5cu
#define INTEL_KEY_DESTROY_CREDITS 0x330d35cu
#define INTEL_KEY_MORALE 0x330b390u
#define INTEL_KEY_INCITE 0x330cb9cu
#define INTEL_KEY_KILL 0x330e39cu
#define INTEL_KEY_LOWER_MORALE 0x330db9cu
#define INTEL_KEY_FALLBACK 0x330f38cu
#define INTEL_KEY_SHIP_COUNTS 0x10093b0u         // | count code | count class
#define INTEL_KEY_SHIP_COUNTS_VICTIM 0x30093b1u  // | count code
#define INTEL_KEY_INTEL_EFFORT 0x3006bb0u        // | reading code
#define INTEL_KEY_SHIPYARDS 0x131bbb0u           // | count class
#define INTEL_KEY_SHIPYARD_SLOTS 0x131c3b0u      // | count class
#define INTEL_KEY_DESTROY_REPORTS 0x130ebbcu     // | count class
#define INTEL_KEY_STEAL_SHIP 0x3010bbcu          // | role code
#define INTEL_KEY_DESTROY_SHIP 0x30043bcu        // | role code; also a removed starbase
#define INTEL_KEY_DAMAGE_STARBASE 0x301cbbcu     // | role code
#define INTEL_KEY_TECH_LEVEL 0x3009bd0u          // | field code
#define INTEL_KEY_STEAL_TECH 0x301abd0u          // | field code
#define INTEL_KEY_STEAL_RESEARCH 0x30103dcu      // | field code
#define INTEL_KEY_DESTROY_RESEARCH 0x301b3dcu    // | field code
#define INTEL_KEY_STRUCTURE 0x1000000u           // | area code | area word | side tail | count class
#define INTEL_KEY_STRUCTURE_SABOTAGE 0x381cu
#define INTEL_KEY_STRUCTURE_ESPIONAGE 0x5010u

static const uint32_t INTEL_SYSTEM_VALUE_CODES[3] = {0x240000u, 0x200000u, 0x2a0000u};
static const uint32_t INTEL_SHIP_COUNT_CODES[6] = {0x20000u, 0x100000u, 0x460000u, 0x60000u, 0x340000u, 0x420000u};
static const uint32_t INTEL_EFFORT_CODES[5] = {0x260000u, 0x320000u, 0x220000u, 0x3a0000u, 0x400000u};
static const uint32_t INTEL_FIELD_CODES[6] = {0xe0000u, 0x140000u, 0x160000u, 0x200000u, 0x360000u, 0x4a0000u};
static const uint32_t INTEL_AREA_CODES[4] = {0x260000u, 0x1e0000u, 0x3c0000u, 0x2e0000u};
static const uint32_t INTEL_AREA_WORDS[4] = {896u, 832u, 960u, 928u};

// The kind code of a ship or starbase role; 0 for a role without one.
static inline uint32_t IntelRoleCode(int32_t role)
{
    switch (role) {
    case 0: return 0x3e0000u;
    case 1: return 0x380000u;
    case 2: return 0x480000u;
    case 3: return 0x40000u;
    case 4: return 0x120000u;
    case 5: return 0x100000u;
    case 6: return 0x340000u;
    case 7: return 0x420000u;
    case 9: return 0x460000u;
    default: return 0;
    }
}

static inline uint32_t IntelCountClass(int32_t n) { return n == 1 ? INTEL_COUNT_ONE : INTEL_COUNT_MANY; }

// The key of a structure action: area 0-3, sabotage or espionage, a count
// below 2 or not.
static inline uint32_t IntelStructureKey(int32_t area, int32_t sabotage, int32_t single)
{
    return INTEL_KEY_STRUCTURE | INTEL_AREA_CODES[area] | INTEL_AREA_WORDS[area] |
           (sabotage ? INTEL_KEY_STRUCTURE_SABOTAGE : INTEL_KEY_STRUCTURE_ESPIONAGE) |
           (single ? INTEL_COUNT_ONE : INTEL_COUNT_MANY);
}

// The attacker's key of a failure at grade 5-9 of an espionage (index 1-4)
// or sabotage attempt; the victim's is one more.
static inline uint32_t IntelFailureKeyOf(int32_t sabotage, int32_t grade)
{
    const uint32_t kind = sabotage ? 7u : 4u;
    const uint32_t event = grade <= 6 ? 36u : grade <= 8 ? 34u : 35u;
    return kind << 2 | 0x360u | event << 11 | 0x2b00000u;
}

static inline uint32_t IntelTextKeyMake(uint32_t side, uint32_t kind, uint32_t party, uint32_t event, uint32_t detail,
                                        uint32_t outcome, uint32_t number)
{
    return (side & 3u) | (kind & 7u) << 2 | (party & 0x3Fu) << 5 | (event & 0x3Fu) << 11 | (detail & 0x3Fu) << 17 |
           (outcome & 3u) << 23 | (number & 3u) << 25;
}

static inline int32_t IntelTextKeysMatch(uint32_t a, uint32_t b) { return ((a ^ b) & INTEL_KEY_MATCH_MASK) == 0; }

// The code tables of the intro and blame keys.
static const uint32_t INTEL_OUTCOME_EVENT[10] = {48, 47, 47, 49, 49, 36, 36, 34, 34, 35};
static const uint32_t INTEL_FRAMED_EVENT[5] = {37, 38, 39, 40, 41};
static const uint32_t INTEL_CULPRIT_EVENT[6] = {1, 2, 3, 4, 6, 5};   // culprits 0-4, unknown
static const uint32_t INTEL_ALLY_EVENT[5] = {42, 43, 44, 45, 46};
static const uint32_t INTEL_OWNER_PARTY[5] = {21, 22, 23, 24, 25};
static const uint32_t INTEL_VICTIM_PARTY_ESPIONAGE[5] = {6, 7, 8, 9, 10};
static const uint32_t INTEL_VICTIM_PARTY_SABOTAGE[5] = {16, 17, 18, 19, 20};
static const uint32_t INTEL_ATTACKER_PARTY_ESPIONAGE[5] = {1, 2, 3, 4, 5};
static const uint32_t INTEL_ATTACKER_PARTY_SABOTAGE[5] = {11, 12, 13, 14, 15};
static const uint32_t INTEL_OUTCOME_DETAIL[5] = {20, 34, 34, 22, 22};

static inline int32_t _IntelKeyEmpire(int32_t e) { return e >= 0 && e < MAX_EMPIRES; }

// The intro key of a report of owner with culprit at the attempt's grade.
static inline uint32_t IntelIntroKey(uint32_t key, int32_t owner, int32_t culprit, int32_t grade)
{
    const uint32_t side = INTEL_KEY_SIDE(key), kind = INTEL_KEY_KIND(key), outcome = INTEL_KEY_OUTCOME(key);
    const int32_t own = owner == culprit;
    const int32_t g = grade < 0 ? 0 : grade > 9 ? 9 : grade;
    const uint32_t event = own || side == 1 || !_IntelKeyEmpire(culprit) ? INTEL_OUTCOME_EVENT[g] : INTEL_ALLY_EVENT[culprit];
    uint32_t detail = 24;
    if (kind == 3)
        detail = 49;
    else if (side == 0 && outcome == 2 && own)
        detail = kind == 4 ? 17 : kind == 7 ? 29 : 24;
    const uint32_t party = _IntelKeyEmpire(owner) ? INTEL_OWNER_PARTY[owner] : 0;
    return (key & INTEL_KEY_KEEP) | IntelTextKeyMake(side, 6, party, event, detail, 0, 1);
}

// The blame key of a report about race with culprit, the framing culprit
// (255 none) and the attempt's grade.
static inline uint32_t IntelBlameKey(uint32_t key, int32_t culprit, int32_t race, int32_t framingCulprit, int32_t grade)
{
    const uint32_t side = INTEL_KEY_SIDE(key), kind = INTEL_KEY_KIND(key);
    uint32_t party = INTEL_KEY_PARTY(key), event, blameKind = 1;
    if (side != 0) {
        if ((kind == 3 || kind == 4) && _IntelKeyEmpire(race))
            party = INTEL_VICTIM_PARTY_ESPIONAGE[race];
        else if (kind == 7 && _IntelKeyEmpire(race))
            party = INTEL_VICTIM_PARTY_SABOTAGE[race];
        event = INTEL_CULPRIT_EVENT[_IntelKeyEmpire(culprit) ? culprit : MAX_EMPIRES];
    } else {
        const int32_t framed = _IntelKeyEmpire(framingCulprit);
        if ((kind == 4 || (kind == 3 && framed)) && _IntelKeyEmpire(culprit))
            party = INTEL_ATTACKER_PARTY_ESPIONAGE[culprit];
        else if (kind == 7 && _IntelKeyEmpire(culprit))
            party = INTEL_ATTACKER_PARTY_SABOTAGE[culprit];
        if (framed) {
            blameKind = 5;
            event = INTEL_FRAMED_EVENT[framingCulprit];
        } else {
            event = INTEL_KEY_EVENT(key);
        }
    }
    const uint32_t detail =
        INTEL_KEY_OUTCOME(key) == 2 && grade >= 0 && grade <= 4 ? INTEL_OUTCOME_DETAIL[grade] : INTEL_KEY_DETAIL(key);
    return (key & INTEL_KEY_KEEP) | IntelTextKeyMake(side, blameKind, party, event, detail, 0, 1);
}

// One action's keys as the rules form them.
typedef struct IntelKeyUse_t {
    uint32_t key;         // the attacker's
    uint32_t victimKey;
    int32_t shared;       // copies go to the attacker's allies
    int32_t framable;     // a success (framing may take it over); failures are not
} IntelKeyUse_t;

// Every action and failure key the rules form.
static inline std::vector<IntelKeyUse_t> IntelActionKeys(void)
{
    std::vector<IntelKeyUse_t> keys;
    auto add = [&keys](uint32_t key, int32_t shared) { keys.push_back(IntelKeyUse_t{key, key + 1, shared, 1}); };
    for (uint32_t code : INTEL_SYSTEM_VALUE_CODES)
        add(code | INTEL_KEY_SYSTEM_VALUE, 1);
    add(INTEL_KEY_STRENGTH_ECONOMIC, 1);
    add(INTEL_KEY_STRENGTH_MILITARY, 1);
    add(INTEL_KEY_STRENGTH_TECH, 1);
    add(INTEL_KEY_STEAL_CREDITS, 0);
    add(INTEL_KEY_DESTROY_CREDITS, 0);
    add(INTEL_KEY_MORALE, 1);
    add(INTEL_KEY_INCITE, 0);
    add(INTEL_KEY_KILL, 0);
    add(INTEL_KEY_LOWER_MORALE, 0);
    add(INTEL_KEY_FALLBACK, 0);
    for (uint32_t code : INTEL_SHIP_COUNT_CODES)
        for (uint32_t count : {INTEL_COUNT_ONE, INTEL_COUNT_MANY})
            keys.push_back(IntelKeyUse_t{code | INTEL_KEY_SHIP_COUNTS | count, code | INTEL_KEY_SHIP_COUNTS_VICTIM, 1, 1});
    for (uint32_t code : INTEL_EFFORT_CODES)
        add(code | INTEL_KEY_INTEL_EFFORT, 1);
    for (uint32_t count : {INTEL_COUNT_ONE, INTEL_COUNT_MANY}) {
        add(count | INTEL_KEY_SHIPYARDS, 1);
        add(count | INTEL_KEY_SHIPYARD_SLOTS, 1);
        add(count | INTEL_KEY_DESTROY_REPORTS, 0);
    }
    for (int32_t role : {0, 1, 2, 3, 4})
        add(IntelRoleCode(role) | INTEL_KEY_STEAL_SHIP, 0);
    for (int32_t role : {0, 1, 2, 3, 4, 5, 6, 7, 9})
        add(IntelRoleCode(role) | INTEL_KEY_DESTROY_SHIP, 0);
    for (int32_t role : {6, 7})
        add(IntelRoleCode(role) | INTEL_KEY_DAMAGE_STARBASE, 0);
    for (uint32_t code : INTEL_FIELD_CODES) {
        add(code | INTEL_KEY_TECH_LEVEL, 1);
        add(code | INTEL_KEY_STEAL_TECH, 0);
        add(code | INTEL_KEY_STEAL_RESEARCH, 0);
        add(code | INTEL_KEY_DESTROY_RESEARCH, 0);
    }
    for (int32_t area = 0; area < 4; area++)
        for (int32_t sabotage = 0; sabotage <= 1; sabotage++)
            for (int32_t single = 0; single <= 1; single++)
                add(IntelStructureKey(area, sabotage, single), !sabotage);
    for (int32_t sabotage = 0; sabotage <= 1; sabotage++)
        for (int32_t grade : {5, 7, 9}) {
            const uint32_t key = IntelFailureKeyOf(sabotage, grade);
            keys.push_back(IntelKeyUse_t{key, key + 1, 0, 0});
        }
    return keys;
}
