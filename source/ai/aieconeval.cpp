// The AI's economic evaluation of a star system.
#include "source/ai/aieconeval.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/game/building/edifice.h"
#include "source/game/building/upgrade.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/raceset.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// One worker family: its first build type (the five empires' types follow
// it) and the owner race's first-level structure of it.
typedef struct _AIEconFamily_t {
    int32_t firstBuildType;
    int32_t (*raceStructure)(int32_t raceId, StructureDef_t *out);
} _AIEconFamily_t;

// A family covers firstBuildType up to firstBuildType + 4, so the one starting at 6 spans 6 to 10.
// The starts lie six apart, so the ranges cannot overlap, and types 5, 11, 17 and 23 fall in no
// family.
#define _FAMILY_TYPES 5
static const _AIEconFamily_t _AIFarm = {0, SolarGetRaceFarmStructure};
static const _AIEconFamily_t _AIFactory = {6, SolarGetRaceFactoryStructure};
static const _AIEconFamily_t _AIPower = {12, SolarGetRacePowerStructure};
static const _AIEconFamily_t _AIIntel = {18, SolarGetRaceIntelStructure};
static const _AIEconFamily_t _AIResearch = {24, SolarGetRaceResearchStructure};

// A structure that already stands wins over the owner race's own, so a system with another
// empire's type of farm goes on counting and adding that type. With several types present, the
// lowest build type decides.
static int32_t _AIEconFamilyStructure(int16_t systemId, const _AIEconFamily_t *family)
{
    for (int32_t t = family->firstBuildType; t < family->firstBuildType + _FAMILY_TYPES; t++) {
        const StructureId id = SolarFindStructureIdByBuildType(systemId, t);
        if (id != STRUCTURE_ID_NONE)
            return id;
    }
    // Nothing of the family stands here, so the owner's first-level structure is the one to start
    // with. def.id is read only after the call reports success. systemId must name an existing
    // system, since its owner is read without a null test.
    StructureDef_t def;
    if (family->raceStructure(GalaxyGetSystem(systemId)->owner, &def))
        return def.id;
    return STRUCTURE_ID_NONE;
}

// The workers one structure employs; 0 for none.
static int32_t _AIEconJobs(int32_t structureId)
{
    StructureDef_t def;
    // The range test has to come before the cast: as uint16_t an id of 65537 would become 1 and
    // fetch the wrong structure.
    if (structureId == STRUCTURE_ID_NONE || structureId < 0 || structureId > MAX_STRUCTURE_ID ||
        !EdificeGet((uint16_t)structureId, &def))
        return 0;
    return def.jobSlots;
}

// Counts job slots of the one structure the family lookup picks, whether or not people fill them:
// 6 structures with 5 slots give 30. Structures of the family's other build types in the same
// system are not added.
static int32_t _AIEconFamilyWorkers(int16_t systemId, const _AIEconFamily_t *family)
{
    const int32_t id = _AIEconFamilyStructure(systemId, family);
    if (id == STRUCTURE_ID_NONE)
        return 0;
    return SolarGetStructureCount(systemId, (StructureId)id) * _AIEconJobs(id);
}

int32_t AIEconEvalFarmStructure(int16_t systemId) { return _AIEconFamilyStructure(systemId, &_AIFarm); }
int32_t AIEconEvalFactoryStructure(int16_t systemId) { return _AIEconFamilyStructure(systemId, &_AIFactory); }
int32_t AIEconEvalPowerStructure(int16_t systemId) { return _AIEconFamilyStructure(systemId, &_AIPower); }
int32_t AIEconEvalIntelStructure(int16_t systemId) { return _AIEconFamilyStructure(systemId, &_AIIntel); }
int32_t AIEconEvalResearchStructure(int16_t systemId) { return _AIEconFamilyStructure(systemId, &_AIResearch); }

int32_t AIEconEvalFarmWorkers(int16_t systemId) { return _AIEconFamilyWorkers(systemId, &_AIFarm); }
int32_t AIEconEvalFactoryWorkers(int16_t systemId) { return _AIEconFamilyWorkers(systemId, &_AIFactory); }
int32_t AIEconEvalPowerWorkers(int16_t systemId) { return _AIEconFamilyWorkers(systemId, &_AIPower); }
int32_t AIEconEvalIntelWorkers(int16_t systemId) { return _AIEconFamilyWorkers(systemId, &_AIIntel); }
int32_t AIEconEvalResearchWorkers(int16_t systemId) { return _AIEconFamilyWorkers(systemId, &_AIResearch); }

// A system at exactly its maximum counts as full, and so does one above it. The answer decides
// whether growth enters the food demand and the upgrade test.
static int32_t _AIEconBelowMax(int16_t systemId)
{
    return GalaxyGetSystem(systemId)->population < SolarGetMaxPopulation(systemId);
}

// A full system gets the exact worker figure and demandKind is ignored. Below the maximum the
// result is whole structures times their slots, so it is rounded up to full farms: 3 farms of 5
// slots give 15 even if 12 workers would do.
int32_t AIEconEvalFarmWorkersNeeded(int16_t systemId, int32_t demandKind)
{
    if (!_AIEconBelowMax(systemId))
        return SolarCalcFoodWorkersNeeded(systemId, SOLAR_MODE_PROJECTION);
    const int32_t farm = AIEconEvalFarmStructure(systemId);
    if (farm == STRUCTURE_ID_NONE)
        return 0;
    return _AIEconJobs(farm) * SolarCalcFoodStructuresNeeded(systemId, demandKind, SOLAR_MODE_PROJECTION);
}

// Food is asked with demand kind 1, so a growing system holds back workers for the coming
// population too. Population 100 with 30 on farms and 20 on power leaves 50; population 40 with
// the same needs gives 0, not -10.
int32_t AIEconEvalSpareWorkers(int16_t systemId)
{
    const int32_t farm = (int16_t)AIEconEvalFarmWorkersNeeded(systemId, 1);
    const int32_t power = (int16_t)SolarCalcEnergyWorkersNeeded(systemId, SOLAR_MODE_PROJECTION);
    // The subtraction runs in 64 bits so that it cannot overflow; the result is clamped to the
    // int32_t range afterwards.
    const int64_t spare = (int64_t)GalaxyGetSystem(systemId)->population - farm - power;
    return spare > 0 ? (int32_t)(spare > INT32_MAX ? INT32_MAX : spare) : 0;
}

// The share checks: the family structure while its workers stay below the
// share of the spare workers.
static int32_t _AIEconNeedShare(int16_t systemId, const _AIEconFamily_t *family, double share)
{
    const int32_t id = _AIEconFamilyStructure(systemId, family);
    if (id == STRUCTURE_ID_NONE)
        return STRUCTURE_ID_NONE;
    const int32_t staffed = _AIEconFamilyWorkers(systemId, family);
    // With 100 spare workers and a share of 0.6 the limit is 60: 50 staffed returns the structure,
    // 60 does not. Without spare workers the limit is 0, which 0 staffed already meets, so nothing
    // is asked for.
    if ((double)staffed >= (double)AIEconEvalSpareWorkers(systemId) * share)
        return STRUCTURE_ID_NONE;
    return id;
}

int32_t AIEconEvalNeedFactoryLow(int16_t systemId, int32_t noShipyard)
{
    return _AIEconNeedShare(systemId, &_AIFactory, noShipyard ? 0.3 : 0.6);
}
int32_t AIEconEvalNeedResearchLow(int16_t systemId, int32_t noShipyard)
{
    return _AIEconNeedShare(systemId, &_AIResearch, noShipyard ? 0.4 : 0.2);
}
int32_t AIEconEvalNeedIntelLow(int16_t systemId, int32_t noShipyard)
{
    return _AIEconNeedShare(systemId, &_AIIntel, noShipyard ? 0.3 : 0.2);
}
// Without a shipyard this is the same 0.3 as the low check, so a system that has met the low share
// gets no further factories here.
int32_t AIEconEvalNeedFactoryHigh(int16_t systemId, int32_t noShipyard)
{
    return _AIEconNeedShare(systemId, &_AIFactory, noShipyard ? 0.3 : 0.7);
}
// The high shares add up to more than 1.0 (1.7 without a shipyard, 1.6 with one). They are
// ceilings for filling up after the low shares are met, not a division of the workers.
int32_t AIEconEvalNeedResearchHigh(int16_t systemId, int32_t noShipyard)
{
    return _AIEconNeedShare(systemId, &_AIResearch, noShipyard ? 0.7 : 0.5);
}
int32_t AIEconEvalNeedIntelHigh(int16_t systemId, int32_t noShipyard)
{
    return _AIEconNeedShare(systemId, &_AIIntel, noShipyard ? 0.7 : 0.4);
}

// The family structure while the system has fewer of it than needed.
static int32_t _AIEconNeedCount(int16_t systemId, const _AIEconFamily_t *family, uint16_t needed)
{
    const int32_t id = _AIEconFamilyStructure(systemId, family);
    if (id == STRUCTURE_ID_NONE)
        return STRUCTURE_ID_NONE;
    // With 3 needed, a system holding 2 gets the id and one holding 3 gets none. One call asks for
    // one more structure, however large the shortfall.
    return SolarGetStructureCount(systemId, (StructureId)id) < (int32_t)needed ? id : STRUCTURE_ID_NONE;
}

// The structure is looked up first, so the food demand is not computed for a system that could not
// build a farm anyway. Below maximum population kind 1 is used, at the maximum only the present
// need counts.
int32_t AIEconEvalNeedFarm(int16_t systemId)
{
    if (AIEconEvalFarmStructure(systemId) == STRUCTURE_ID_NONE)
        return STRUCTURE_ID_NONE;
    const int32_t kind = _AIEconBelowMax(systemId) ? 1 : 0;
    const uint16_t needed = (uint16_t)SolarCalcFoodStructuresNeeded(systemId, kind, SOLAR_MODE_PROJECTION);
    return _AIEconNeedCount(systemId, &_AIFarm, needed);
}

// Works like the farm check, but the energy demand takes no growth kind, so being below maximum
// population changes nothing here.
int32_t AIEconEvalNeedPower(int16_t systemId)
{
    if (AIEconEvalPowerStructure(systemId) == STRUCTURE_ID_NONE)
        return STRUCTURE_ID_NONE;
    const uint16_t needed = (uint16_t)SolarCalcEnergyStructuresNeeded(systemId, SOLAR_MODE_PROJECTION);
    return _AIEconNeedCount(systemId, &_AIPower, needed);
}

// -1 marks an id out of range or not in the database, which keeps it apart from a structure that
// costs 0.
static int32_t _AIEconCost(int32_t structureId)
{
    StructureDef_t def;
    if (structureId < 0 || structureId > MAX_STRUCTURE_ID || !EdificeGet((uint16_t)structureId, &def))
        return -1;
    return def.buildCost;
}

int32_t AIEconEvalCanUpgrade(int16_t systemId, int32_t buildType, int32_t maxTurns, int32_t *current, int32_t *next)
{
    *current = STRUCTURE_ID_NONE;
    *next = STRUCTURE_ID_NONE;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t from = SolarFindStructureIdByBuildType(systemId, buildType);
    if (from == STRUCTURE_ID_NONE)
        return 0;
    const int32_t to = UpgradeNext(from, buildType);
    if (to == UPGRADE_NONE || to == from)
        return 0;
    // A cheaper step is no upgrade the economy would finish.
    const int32_t costFrom = _AIEconCost(from);
    // An unknown next step costs -1, which is below any valid costFrom, so the comparison below
    // refuses it without a test of its own.
    const int32_t costTo = _AIEconCost(to);
    if (costFrom < 0 || costTo < costFrom)
        return 0;
    // The owner must be able to build something of the track, and no
    // further than that.
    const int32_t available = EmpireFindAvailableStructureByBuildType(system->owner, buildType);
    if (available == STRUCTURE_ID_NONE || UpgradeCompare(to, available, buildType) > 0)
        return 0;
    // This is the divisor of the payback, so zero or less has to leave before the division.
    const int64_t industry = SolarEstimateIndustry(systemId, SOLAR_MODE_PROJECTION);
    if (industry <= 0)
        return 0;
    // 4 structures with a cost step of 30 need 120; at industry 20 that is 6 turns. The division
    // drops the remainder, and a payback equal to maxTurns still passes.
    const int64_t payback =
        (int64_t)SolarGetStructureCount(systemId, (StructureId)from) * (int64_t)(costTo - costFrom) / industry;
    if (payback > maxTurns)
        return 0;
    if (_AIEconBelowMax(systemId)) {
        // The longer the payback and the faster the growth, the sooner this refuses: 4 turns at
        // growth 2 give 8 and pass, 5 turns give 10 and do not. A payback of 0 passes at any
        // growth.
        const uint16_t growthTurns = (uint16_t)(payback * system->output[SOLAR_MODE_PROJECTION].growth);
        if (growthTurns >= AI_ECON_GROWTH_PAYBACK_LIMIT)
            return 0;
    }
    *current = from;
    *next = to;
    return 1;
}

// The build types of the upgrade pass, in the order tried.
static const int32_t _AIUpgradeTypes[] = {6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 24, 25, 26,
                                          27, 28, 18, 19, 20, 21, 22, 12, 13, 14, 15, 16};

// On no structure, build stays untouched and the result is 0. That lets the caller chain the
// checks with || and stop at the first one that has an answer.
static int32_t _AIEconChooseStructure(Build_t *build, int32_t structureId)
{
    if (structureId == STRUCTURE_ID_NONE)
        return 0;
    build->type = AI_ECON_BUILD_STRUCTURE;
    build->structureId = (int16_t)structureId;
    build->shipClass = -1;
    build->upgradeDetail = AI_ECON_ANY_STRUCTURE_TYPE;
    return 1;
}

// Three passes in falling urgency: food, power and the low shares, then upgrades, then the high
// shares. The first hit ends the search, so an upgrade is considered only when no basic need is
// open.
int32_t AIEconEvalChooseBuild(int16_t systemId, Build_t *build)
{
    // Filled before any test, so a return of 0 leaves a structure order with no structure id in
    // it.
    std::memset(build, 0, sizeof(*build));
    build->type = AI_ECON_BUILD_STRUCTURE;
    build->structureId = STRUCTURE_ID_NONE;
    build->shipClass = -1;
    build->upgradeDetail = AI_ECON_ANY_STRUCTURE_TYPE;
    // Without the structure database there is nothing to weigh.
    if (!EdificeIsLoaded() || GalaxyGetSystem(systemId)->owner >= MAX_EMPIRES)
        return 0;
    const int32_t noShipyard = SolarHasShipyard(systemId) ? 0 : 1;
    if (_AIEconChooseStructure(build, AIEconEvalNeedFarm(systemId)) ||
        _AIEconChooseStructure(build, AIEconEvalNeedPower(systemId)) ||
        _AIEconChooseStructure(build, AIEconEvalNeedFactoryLow(systemId, noShipyard)) ||
        _AIEconChooseStructure(build, AIEconEvalNeedResearchLow(systemId, noShipyard)) ||
        _AIEconChooseStructure(build, AIEconEvalNeedIntelLow(systemId, noShipyard)))
        return 1;
    // The first type that passes is taken, not the one with the best payback, so the order of the
    // list is the priority: factories, farms, research, intelligence, power.
    for (int32_t buildType : _AIUpgradeTypes) {
        int32_t from;
        int32_t to;
        if (!AIEconEvalCanUpgrade(systemId, buildType, AI_UPGRADE_MAX_TURNS, &from, &to))
            continue;
        build->type = AI_ECON_BUILD_UPGRADE;
        // For an upgrade structureId is the structure being replaced and upgradeTo its successor;
        // for a plain build structureId is the new structure.
        build->structureId = (int16_t)from;
        build->upgradeTo = (int16_t)to;
        build->shipClass = 0;
        build->upgradeDetail = (uint8_t)buildType;
        return 1;
    }
    return _AIEconChooseStructure(build, AIEconEvalNeedFactoryHigh(systemId, noShipyard)) ||
           _AIEconChooseStructure(build, AIEconEvalNeedResearchHigh(systemId, noShipyard)) ||
           _AIEconChooseStructure(build, AIEconEvalNeedIntelHigh(systemId, noShipyard));
}

int32_t AIEconEvalMeetsRequirements(int16_t systemId, int32_t structureId)
{
    StructureDef_t def;
    if (structureId < 0 || structureId > MAX_STRUCTURE_ID || !EdificeGet((uint16_t)structureId, &def))
        return 0;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system->inhabitants >= 64 || !RaceSetHas(&def.races, system->inhabitants))
        return 0;
    if ((def.limitKind == STRUCTURE_LIMIT_SYSTEM || def.limitKind == STRUCTURE_LIMIT_EMPIRE) &&
        SolarHasStructure(systemId, (StructureId)structureId))
        return 0;
    if (!SolarSysTestSystemFlag(systemId, def.requiredResource))
        return 0;
    // A structure meant for colonies is also accepted in a home system. The reverse does not hold:
    // one meant for home systems is refused in a colony.
    if (def.membership != STRUCTURE_MEMBERSHIP_ANY && def.membership != system->status &&
        !(def.membership == SOLAR_STATUS_COLONY && system->status == SOLAR_STATUS_HOME))
        return 0;
    // A structure without a requirement record is refused, not taken as free of requirements.
    BuildReqRecord_t record;
    if (!BuildReqDBIsLoaded() || !BuildReqDBGet(structureId, &record))
        return 0;
    const uint32_t maxPopulation = SolarGetMaxPopulation(systemId);
    if (system->population < record.minPopulation || maxPopulation == 0 || maxPopulation < record.minMaxPopulation)
        return 0;
    // Population 45 of a maximum of 60 is 75 percent, which meets a minFillPercent of 75. The
    // maximum was tested for 0 above, so the division is defined.
    return (double)system->population / (double)maxPopulation * 100.0 >= (double)record.minFillPercent;
}

int32_t AIEconEvalCanBuild(AIAgent_t *agent, int16_t systemId, int32_t structureId)
{
    if (agent == NULL || structureId < 0 || structureId > MAX_STRUCTURE_ID || !ResearchIsAllocated())
        return 0;
    // Availability goes by the agent's race, not by the system's owner. The research state has to
    // be allocated before its set is fetched, hence the test above.
    const uint32_t *available = ResearchStructureSet(agent->raceId);
    if (available == NULL || !RaceTechTestBit(available, structureId))
        return 0;
    return AIEconEvalMeetsRequirements(systemId, structureId);
}

double AIEconEvalRescale(double value, double oldRangeMax, double newRangeMax)
{
    if (!GASSERT_MSG(oldRangeMax != 0.0, "oldRangeMax != 0"))
        return 0.0;
    // A value of 5 on a range of 10 becomes 50 on a range of 100. Values outside the old range are
    // scaled as well, not clamped.
    return newRangeMax / oldRangeMax * value;
}

// A null agent or a race outside the empires gets the crisis set after the assert, so these two
// failures still yield a set to work with.
const AIShipSet_t *AIEconEvalGetShipSet(AIAgent_t *agent)
{
    if (!GASSERT(agent != NULL))
        return AIShipSetCrisis();
    if (!GASSERT_MSG(agent->raceId < MAX_EMPIRES, "Invalid empire"))
        return AIShipSetCrisis();
    if (AIMilEvalEmpireInCrisis(agent))
        return AIShipSetCrisis();
    const AIEmpireData_t *data = AIEmpireGetData(agent);
    // An agent without empire data counts as agenda 0. The same agenda is the fallback when the
    // race has no set for its own, and that result is returned unchecked.
    const int32_t agenda = data != NULL ? data->agenda : 0;
    const AIShipSet_t *set = AIShipSetOf(agent->raceId, agenda);
    return GASSERT(set != NULL) ? set : AIShipSetOf(agent->raceId, 0);
}
