// The diplomatic course of a game.
#include "tools/autoplay/diptally.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/milresult.h"
#include "source/game/turn/results.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

namespace {

// Running totals for one empire. They grow by comparing the game with a snapshot of the previous
// sample: DipTallyReset zeroes them and takes the first snapshot, DipTallySample adds the
// differences and renews it, and DipTallyWriteSummary prints them without changing them.
struct DipCounts {
    int32_t treatiesMade = 0;
    int32_t treatiesEnded = 0;
    int32_t warsDeclared = 0;
    int32_t warsEnded = 0;
    int32_t invasions = 0;
    int32_t conquests = 0;
    int32_t intelligenceChanges = 0;
};

DipCounts _counts[MAX_EMPIRES];
int32_t _relations[MAX_EMPIRES][MAX_EMPIRES];  // at the last sample
// Compared as raw bytes with the live records. An empire without a record keeps its earlier copy.
int32_t _allocations[MAX_EMPIRES][INTEL_TARGETS];
std::vector<uint16_t> _owners;                  // each system's owner
std::set<std::pair<int32_t, int32_t>> _attacks;  // (attacker, system) of the last turn

// The attacks of the turn on systems another empire defends: the attacking
// empire and the system of every system-attack result (under siege,
// repelled or taken).
std::set<std::pair<int32_t, int32_t>> AttacksOfTurn()
{
    // A set, so several results for the same attacker and system in one turn become one attack.
    std::set<std::pair<int32_t, int32_t>> attacks;
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
         r = (const Result_t *)GdlListGetNext(r)) {
        if (r->resultClass != RESULT_MILITARY || r->data == nullptr)
            continue;
        const int32_t kind = (int32_t)(r->detail >> RESULT_DETAIL_SHIFT);
        if (kind != MIL_RESULT_SYSTEM_ATTACKED && kind != MIL_RESULT_INVASION_REPELLED &&
            kind != MIL_RESULT_SYSTEM_CONQUERED)
            continue;
        const MilitaryResult_t *data = (const MilitaryResult_t *)r->data;
        // The attacker later indexes _counts, so it must be in range. Attacks without another
        // empire as the defender drop out here.
        if (r->race < MAX_EMPIRES && data->otherRace >= 0 && data->otherRace < MAX_EMPIRES &&
            data->otherRace != r->race)
            attacks.insert({(int32_t)r->race, (int32_t)data->systemId});
    }
    return attacks;
}

// Treating both relations as one group means a move from peace to alliance neither makes nor ends
// a treaty.
bool IsTreaty(int32_t relation)
{
    return relation == EMPIRE_RELATION_PEACE || relation == EMPIRE_RELATION_ALLIANCE;
}

void Take()
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        for (int32_t k = 0; k < MAX_EMPIRES; k++)
            _relations[e][k] = GEmpires[e].relation[k];
        const IntelRecord_t *record = IntelGetRecord(e);
        if (record != nullptr)
            std::memcpy(_allocations[e], record->allocation, sizeof(_allocations[e]));
    }
    _owners.assign((size_t)GGalaxy.systemCount, SOLAR_OWNER_NONE);
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++)
        _owners[(size_t)s] = GalaxyGetSystem((int16_t)s)->owner;
}

}  // namespace

void DipTallyReset(void)
{
    for (DipCounts &c : _counts)
        c = DipCounts();
    // With no remembered attacks, a siege already under way counts as an invasion at the first
    // sample.
    _attacks.clear();
    Take();
}

// Call once per turn: a change that is undone between two samples is not seen. Each empire's own
// relation row is compared, so a war entered in both rows counts once for each side.
void DipTallySample(void)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        DipCounts &c = _counts[e];
        for (int32_t k = 0; k < MAX_EMPIRES; k++) {
            const int32_t was = _relations[e][k], now = GEmpires[e].relation[k];
            // Unchanged relations must be skipped, because the war counts below look at one side
            // of the change only. Alliance to war adds a treaty ended and a war declared.
            if (k == e || was == now)
                continue;
            c.treatiesMade += IsTreaty(now) && !IsTreaty(was);
            c.treatiesEnded += IsTreaty(was) && !IsTreaty(now);
            c.warsDeclared += now == EMPIRE_RELATION_WAR;
            c.warsEnded += was == EMPIRE_RELATION_WAR;
        }
        const IntelRecord_t *record = IntelGetRecord(e);
        // Adds at most one per sample, however many targets changed.
        c.intelligenceChanges +=
            record != nullptr && std::memcmp(_allocations[e], record->allocation, sizeof(_allocations[e])) != 0;
    }
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount && (size_t)s < _owners.size(); s++) {
        const uint16_t was = _owners[(size_t)s], now = GalaxyGetSystem((int16_t)s)->owner;
        // Both owners must be empires, so taking an unowned system or abandoning one is no
        // conquest.
        if (was != now && was < MAX_EMPIRES && now < MAX_EMPIRES)
            _counts[now].conquests++;
    }
    // An invasion is counted in the turn its attack begins: a siege of
    // several turns is one invasion.
    std::set<std::pair<int32_t, int32_t>> attacks = AttacksOfTurn();
    // An attack seen on turns 5, 6 and 8 gives two invasions: turn 6 finds the pair from turn 5,
    // while turn 7 replaced the set without it.
    for (const auto &attack : attacks)
        _counts[attack.first].invasions += _attacks.count(attack) == 0;
    _attacks = std::move(attacks);
    // Must come last, since it overwrites the state that the comparisons above read.
    Take();
}

void DipTallyWriteSummary(FILE *out)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const DipCounts &c = _counts[e];
        std::fprintf(out,
                     "empire %d treaties-made %d treaties-ended %d wars-declared %d wars-ended %d invasions %d "
                     "conquests %d intelligence-changes %d\n",
                     (int)e, (int)c.treatiesMade, (int)c.treatiesEnded, (int)c.warsDeclared, (int)c.warsEnded,
                     (int)c.invasions, (int)c.conquests, (int)c.intelligenceChanges);
    }
}
