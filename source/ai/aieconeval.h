// The AI's economic evaluation of one star system: which structure of the
// five worker families (farm, factory, power, intelligence, research) the
// system lacks, whether a family should be upgraded with a short payback,
// whether a structure may be built there now, and as one call what the
// system should build next (the colony economy's question for every
// computer-run system). Also the rescaling that the AI's valuations use and
// the choice of an empire's ship set. It keeps no state: every answer is
// computed from the system, the structure database and the research state
// of the moment.
//
// Systems are named by id; structure ids are 0x7FFF (STRUCTURE_ID_NONE)
// for none.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/ai/buildreq.h"

struct Build_t;

#define AI_UPGRADE_MAX_TURNS 25
#define AI_ECON_BUILD_STRUCTURE 1
#define AI_ECON_BUILD_UPGRADE 2
#define AI_ECON_ANY_STRUCTURE_TYPE 34
// Below maximum population, payback turns x growth per turn must stay under this.
#define AI_ECON_GROWTH_PAYBACK_LIMIT 10

// The family's structure for the system: its first structure of the
// family's build types (tried in order), else the owner race's first-level
// structure of the family; 0x7FFF when there is none.
int32_t AIEconEvalFarmStructure(int16_t systemId);
int32_t AIEconEvalFactoryStructure(int16_t systemId);
int32_t AIEconEvalPowerStructure(int16_t systemId);
int32_t AIEconEvalIntelStructure(int16_t systemId);
int32_t AIEconEvalResearchStructure(int16_t systemId);

// The workers the system's family structures employ: their count x the
// workers of one; 0 when the system has none of them.
int32_t AIEconEvalFarmWorkers(int16_t systemId);
int32_t AIEconEvalFactoryWorkers(int16_t systemId);
int32_t AIEconEvalPowerWorkers(int16_t systemId);
int32_t AIEconEvalIntelWorkers(int16_t systemId);
int32_t AIEconEvalResearchWorkers(int16_t systemId);

// Workers the food demand of the kind (0 need, 1 with the growth allowance,
// 2 half-way to growth) needs on farms.
int32_t AIEconEvalFarmWorkersNeeded(int16_t systemId, int32_t demandKind);
// Population less the farm and power workers needed, not below 0.
int32_t AIEconEvalSpareWorkers(int16_t systemId);

// The family structure when the system needs one more, else 0x7FFF.
int32_t AIEconEvalNeedFarm(int16_t systemId);
int32_t AIEconEvalNeedPower(int16_t systemId);
// The family structure when its structures employ too small a share of the
// spare workers (noShipyard: 1 when the system has no shipyard), else 0x7FFF.
int32_t AIEconEvalNeedFactoryLow(int16_t systemId, int32_t noShipyard);
int32_t AIEconEvalNeedResearchLow(int16_t systemId, int32_t noShipyard);
int32_t AIEconEvalNeedIntelLow(int16_t systemId, int32_t noShipyard);
int32_t AIEconEvalNeedFactoryHigh(int16_t systemId, int32_t noShipyard);
int32_t AIEconEvalNeedResearchHigh(int16_t systemId, int32_t noShipyard);
int32_t AIEconEvalNeedIntelHigh(int16_t systemId, int32_t noShipyard);

// 1 when the family of the build type should be upgraded now, with the
// structure replaced in *current and its replacement in *next (both 0x7FFF
// first). Refused: no structure of the type, no next step, a next step
// cheaper than the current one, a next step beyond what the owner may build
// or on a track where it may build nothing, no industry, a payback (the
// count x the cost step / industry, in 64 bits) longer than maxTurns, or
// below maximum population a payback x growth of 10 or more.
int32_t AIEconEvalCanUpgrade(int16_t systemId, int32_t buildType, int32_t maxTurns, int32_t *current,
                             int32_t *next);

// What the system should build next: 1 with build filled (a structure, or
// an upgrade of a family), 0 when nothing is worth building (the economy
// then turns the production into credits). Systems of no empire, and every
// system while the structure database is not loaded, get 0.
int32_t AIEconEvalChooseBuild(int16_t systemId, Build_t *build);

// 1 when the agent's race may build the structure in the system now: it is
// available to the race, usable by the system's inhabitants, not a second
// one of a unique kind, its required flag and status are met, and the
// build-requirement record's population, maximum population and fill are.
int32_t AIEconEvalCanBuild(AIAgent_t *agent, int16_t systemId, int32_t structureId);
// The tests of AIEconEvalCanBuild after the race's available set: 1 when
// they all hold (0 while the build-requirement database is not loaded).
int32_t AIEconEvalMeetsRequirements(int16_t systemId, int32_t structureId);

// value x newRangeMax / oldRangeMax (asserts "oldRangeMax != 0").
double AIEconEvalRescale(double value, double oldRangeMax, double newRangeMax);

// The ship set of an empire agent: the crisis set in a military crisis,
// else its race's set for its agenda (asserts "Invalid empire" for a race
// above 4).
const AIShipSet_t *AIEconEvalGetShipSet(AIAgent_t *agent);
