// The military course of a game.
#include "tools/autoplay/miltally.h"

#include <vector>

#include "lib/containers/gdllist.h"
#include "source/game/empireids.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/milresult.h"
#include "source/game/raceset.h"
#include "source/game/starbase.h"
#include "source/game/turn/results.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

namespace {

// The fields live differently: explored, reach, reachExplored and outposts are counted afresh at
// each sample, colonies, monsterBattles and monsters add up over the game, and allExploredTurn is
// set once.
struct EmpireTally {
    int32_t explored = 0;
    int32_t reach = 0;            // system sectors its ships may enter
    int32_t reachExplored = 0;    // of those, explored
    // -1 until a sample finds each system's sector explored.
    int32_t allExploredTurn = -1;
    int32_t colonies = 0;
    int32_t outposts = 0;
    int32_t monsterBattles = 0;
    int32_t monsters = 0;
};

EmpireTally _tally[MAX_EMPIRES];
std::vector<uint16_t> _owners;  // each system's owner at the last sample

void TakeOwners()
{
    _owners.assign((size_t)GGalaxy.systemCount, SOLAR_OWNER_NONE);
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++)
        _owners[(size_t)s] = GalaxyGetSystem((int16_t)s)->owner;
}

// A battle summary with a monster on either side: the races with survivors
// or losses.
bool HasMonster(const MilitaryResult_t *battle)
{
    if (battle == nullptr)
        return false;
    for (int32_t race = RACE_MONSTER_FIRST; race <= RACE_MONSTER_LAST; race++)
        if (RaceSetHas(&battle->battleSides[0], race) || RaceSetHas(&battle->battleSides[1], race))
            return true;
    return false;
}

}  // namespace

void MilTallyReset(void)
{
    for (EmpireTally &t : _tally)
        t = EmpireTally();
    // The starting owners are the baseline, so systems already owned at the reset do not count as
    // colonies.
    TakeOwners();
}

void MilTallySample(int32_t turn)
{
    const int32_t systems = (int32_t)GGalaxy.systemCount;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        EmpireTally &t = _tally[e];
        t.explored = 0;
        t.reach = 0;
        t.reachExplored = 0;
        for (int32_t s = 0; s < systems; s++) {
            SectorPos_t at;
            SolarGetSectorPos((int16_t)s, &at);
            const Sector_t *sector = GalaxyGetSector(at);
            const int32_t explored = sector != nullptr && RaceSetHas(&sector->explored, e);
            const int32_t zone = PathFindGetOpenRangeZone(e, at);
            // The test relies on the zone constants being ordered, with the zones that ships may
            // enter lying from SHORT to LONG.
            const int32_t inReach = zone >= PATHFIND_ZONE_SHORT && zone <= PATHFIND_ZONE_LONG;
            t.explored += explored;
            t.reach += inReach;
            t.reachExplored += inReach && explored;
        }
        // The first turn that qualifies is kept. Without the systems > 0 test an empty galaxy
        // would pass as 0 == 0.
        if (t.allExploredTurn < 0 && systems > 0 && t.explored == systems)
            t.allExploredTurn = turn;
        t.outposts = 0;
        for (int32_t b = 0; b < (int32_t)GGalaxy.starBaseCount; b++)
            t.outposts += GGalaxy.starBases[b].owner == e;
    }
    // Only a change from no owner to an empire counts, so a system taken from another empire does
    // not. The size test covers a system count that has grown since the last sample.
    for (int32_t s = 0; s < systems && (size_t)s < _owners.size(); s++) {
        const uint16_t owner = GalaxyGetSystem((int16_t)s)->owner;
        if (_owners[(size_t)s] == SOLAR_OWNER_NONE && owner < MAX_EMPIRES)
            _tally[owner].colonies++;
    }
    // This must follow the colony count, which compares against the old owners; taken earlier, the
    // comparison would find no change.
    TakeOwners();
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
         r = (const Result_t *)GdlListGetNext(r)) {
        if (r->resultClass != RESULT_MILITARY)
            continue;
        // The upper bits of detail hold the kind of military result.
        const int32_t kind = (int32_t)(r->detail >> RESULT_DETAIL_SHIFT);
        // The payload is read as a battle summary only after the kind is known to be a battle,
        // thanks to the short circuit.
        const int32_t monsterBattle = kind == MIL_RESULT_BATTLE && HasMonster((const MilitaryResult_t *)r->data);
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            // A result counts for each empire that can see it: a mask of 5 credits empires 0 and
            // 2.
            if (((r->visibleMask >> e) & 1) == 0)
                continue;
            _tally[e].monsters += kind == MIL_RESULT_MONSTER_DESTROYED;
            _tally[e].monsterBattles += monsterBattle;
        }
    }
}

// The explored and reach figures are those of the last sample, while the system total is read from
// the galaxy at the time of writing.
void MilTallyWriteSummary(FILE *out)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const EmpireTally &t = _tally[e];
        std::fprintf(out,
                     "empire %d explored %d/%d in-reach %d/%d all-by-turn %d colonies %d outposts %d "
                     "monster-battles %d monsters %d\n",
                     (int)e, (int)t.explored, (int)GGalaxy.systemCount, (int)t.reachExplored, (int)t.reach,
                     (int)t.allExploredTurn, (int)t.colonies, (int)t.outposts, (int)t.monsterBattles,
                     (int)t.monsters);
    }
}
