// Missions.
#include "source/game/military/mission.h"

#include <cstring>
#include <initializer_list>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/building/edifformat.h"
#include "source/game/economy/econbuild.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milresult.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milturn.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/shipname.h"
#include "source/game/race.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/turn/results.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

// Carries out the mission orders of task forces while a turn is processed.
// MilitaryResolveMissionStage queries the pending mission orders of one stage and walks the
// resulting list; MilitaryResolveMission checks an order, writes its mission into the task force
// and passes both to a handler. Handlers change the galaxy, the task force or the empire's tally,
// post results and end the order through _MissionEnd when the mission is over. An order that is
// not ended turns up again in a later query, which is how terraforming, building and training go
// on over several turns. Handlers that destroy ships or task forces first copy the ids they still
// need.
#define MISSION_SHIELD_BENEFIT 19
#define MISSION_TRAINING_BENEFIT 16
#define MISSION_SHIELD_DEFENSE 15
#define MISSION_STARBASE_DEFENSE 20
// Chance points for each step of scanner range: a range of 4 takes 12 from a raid's chance.
#define MISSION_SCANNER_DEFENSE 3
#define MISSION_RAID_TECH_FIELD 1
// Highest experience level that training gives; the grounds listed in _eliteTraining use the
// higher cap below.
#define MISSION_TRAINING_CAP 4
#define MISSION_ELITE_TRAINING_CAP 5
#define MISSION_COLONY_MORALE_EVENT 9
// Share of the new class's cost that counts as built when an outpost is upgraded: a cost of 400
// starts at 100.
#define MISSION_UPGRADE_START 0.25

// Rows are indexed by the capacity of the colony ship's class: capacity 4 founds a colony with
// population 30, 3 farms and 2 factories. Raising MAX_COLONIZE_LEVEL without adding rows would
// leave zeroed levels at the end.
static const MissionColonyLevel_t _colonizeLevels[MAX_COLONIZE_LEVEL + 1] = {
    {10, 1, 0}, {10, 2, 0}, {20, 2, 1}, {20, 3, 1}, {30, 3, 2},
    {30, 4, 2}, {40, 4, 3}, {40, 5, 3}, {50, 5, 4},
};

// The training grounds whose crews reach the top level.
static const int32_t _eliteTraining[] = {43, 57, 85};

// Returns NULL outside 0 to MAX_COLONIZE_LEVEL, so a caller must test the pointer before reading
// the row.
const MissionColonyLevel_t *MilitaryColonizeLevel(int32_t level)
{
    return level >= 0 && level <= MAX_COLONIZE_LEVEL ? &_colonizeLevels[level] : NULL;
}

// ---------------------------------------------------------------------------
// Helpers

static int32_t _MissionIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// Race 2 gives 4, and a race that is not an empire gives 0, so masks can be combined without
// checking the race first.
static uint8_t _MissionEmpireBit(int32_t race) { return _MissionIsEmpire(race) ? (uint8_t)(1u << race) : 0; }

// Also false while no sector array exists, so the position helpers built on it return "none"
// instead of reading through a null pointer.
static int32_t _MissionInGrid(SectorPos_t p)
{
    return GGalaxy.sectors != NULL && p.row >= 0 && p.col >= 0 && p.row < GalaxyGetNumRows() &&
           p.col < GalaxyGetNumCols();
}

static Sector_t *_MissionSector(SectorPos_t p)
{
    return _MissionInGrid(p) ? &GGalaxy.sectors[SectorIndex(p.row, p.col)] : NULL;
}

// The system in the sector, -1 when none.
static int16_t _MissionSystemAt(SectorPos_t p)
{
    const Sector_t *sector = _MissionSector(p);
    // The id is checked against the system count too, so a result of 0 or more can go straight to
    // GalaxyGetSystem.
    if (sector == NULL || sector->systemId < 0 || sector->systemId >= (int32_t)GGalaxy.systemCount)
        return -1;
    return sector->systemId;
}

// The order (this copy's original) leaves the list.
static void _MissionEnd(const Order_t *order) { OrdersKill(order, 0); }

// Clears missionData along with the mission; it becomes -1 because 0 is a valid planet index for
// terraforming.
static void _MissionStandBy(TaskForce_t *taskForce)
{
    taskForce->mission = TF_MISSION_STANDBY;
    taskForce->missionData = -1;
}

// Zeroes the record first, so that its fields do not hold stack contents if the read fails.
// Callers use the return value as a truth value.
static int32_t _MissionClass(int32_t classId, ShipClassRecord_t *record)
{
    std::memset(record, 0, sizeof(*record));
    return ShipClassGet(classId, record);
}

// ---------------------------------------------------------------------------
// Results. Each kind is posted in one place, through the military results.

static void _MissionPostTerraformNothing(const Order_t *order)
{
    Result_t *result = MilitaryResultNew(order, MIL_RESULT_NOTHING_TO_TERRAFORM, 0);
    if (GASSERT(result != NULL))
        ResultsAdd(result);
}

static void _MissionPostTerraformComplete(const Order_t *order, int32_t taskForceId, int16_t systemId)
{
    Result_t *result = MilitaryResultNew(order, MIL_RESULT_TERRAFORMED, 0);
    // A NULL result gives a NULL data pointer, so the single assertion below covers both failures,
    // and nothing is posted then.
    MilitaryResult_t *data = result != NULL ? MilitaryResultData(result) : NULL;
    if (!GASSERT(data != NULL))
        return;
    data->taskForceId = (int16_t)taskForceId;
    data->systemId = systemId;
    ResultsAdd(result);
}

static void _MissionPostColonyFounded(const Order_t *order, int32_t owner, int32_t taskForceId, int16_t systemId)
{
    Result_t *result = MilitaryResultNew(order, MIL_RESULT_COLONY_FOUNDED, MIL_RESULT_FLAG_COLONY);
    MilitaryResult_t *data = result != NULL ? MilitaryResultData(result) : NULL;
    if (!GASSERT(data != NULL))
        return;
    result->race = (uint16_t)owner;
    data->taskForceId = (int16_t)taskForceId;
    data->systemId = systemId;
    ResultsAdd(result);
}

// The raid's report: the raider, the raided system's owner, the margin by
// which the draw fell below the chance, the defences and sightings seen.
typedef struct MissionRaid_t {
    int32_t actor;
    int32_t otherRace;
    int16_t systemId;
    int32_t taskForceId;
    // Chance minus draw. It is at least 1 in a posted raid, because a draw equal to the chance
    // already fails.
    int32_t margin;
    int32_t defenses;
    // Runs from 0 to 2: 1 for a planetary shield met during the raid, and 1 more for a scanner
    // when the raiders' tech level is above 6.
    int32_t sightings;
} MissionRaid_t;

static void _MissionPostRaid(const Order_t *order, const MissionRaid_t *raid)
{
    Result_t *result = MilitaryResultNew(order, MIL_RESULT_RAID, MIL_RESULT_FLAG_RAID);
    if (!GASSERT(result != NULL))
        return;
    MilitaryResultSetRaid(result, raid->actor, raid->otherRace, raid->systemId, (int16_t)raid->taskForceId, 0,
                          raid->margin);
    // Only the empires among the two parties see the report; a minor race or RACE_NONE on the
    // other side adds no bit.
    result->visibleMask = (uint8_t)(_MissionEmpireBit(raid->actor) | _MissionEmpireBit(raid->otherRace));
    MilitaryResult_t *data = MilitaryResultData(result);
    // A raid result uses these two fields for the powered defences and the sightings found; the
    // raid itself removes no structures.
    data->defensesDestroyed = raid->defenses;
    data->structuresDestroyed = raid->sightings;
    ResultsAdd(result);
}

static void _MissionPostStarbaseComplete(int32_t owner, int32_t starBaseId)
{
    // Starts from an owner instead of an order, and the data is filled in after the call; there is
    // no ResultsAdd step as in the other posts.
    MilitaryResult_t *data =
        MilitaryPostResult(owner, _MissionEmpireBit(owner), MIL_RESULT_STARBASE_COMPLETED, 0);
    if (!GASSERT(data != NULL))
        return;
    data->actor = (uint8_t)owner;
    data->starBaseId = (int16_t)starBaseId;
}

// Reads owner, id, position and ship count from the task force, so it has to run before the task
// force is deleted.
static void _MissionPostWormholeLost(const Order_t *order, const TaskForce_t *taskForce)
{
    Result_t *result = MilitaryResultNew(order, MIL_RESULT_WORMHOLE_LOST, MIL_RESULT_FLAG_REPORT);
    MilitaryResult_t *data = result != NULL ? MilitaryResultData(result) : NULL;
    if (!GASSERT(data != NULL))
        return;
    result->race = taskForce->owner;
    data->taskForceId = taskForce->taskForceId;
    data->sectorPos = taskForce->sectorPos;
    data->shipCount = taskForce->shipCount;
    ResultsAdd(result);
}

// ---------------------------------------------------------------------------
// Resolution

int MilitaryResolveMission(void *item, void *userData)
{
    (void)userData;
    const Order_t *order = (const Order_t *)item;
    if (order == NULL || order->typeId != ORDER_MILITARY)
        return 0;
    const MilitaryOrder_t *data = MilitaryOrderGetData(order);
    // Orders of another kind or with mission 0 are passed over silently and stay in the list,
    // unlike those refused further down.
    if (data == NULL || data->typeId != MILITARY_ORDER_MISSION || data->mission == 0)
        return 0;
    TaskForce_t *taskForce = ShipTaskForceFind(data->taskForceId, 0);
    const char *reason = NULL;
    // The order of the tests matters: the owner is read only after the NULL test. Once a reason is
    // set, the order is reported and removed, so it does not come up again at the next resolution.
    if (data->mission < 1 || data->mission > TF_MISSION_LAST)
        reason = "its mission is outside 1-14";
    else if (taskForce == NULL)
        reason = "no task force has its id";
    else if (taskForce->owner != order->empire)
        reason = "the task force is another race's";
    if (reason != NULL) {
        MilitaryReportRefusedOrder("mission", order, reason);
        _MissionEnd(order);
        return 0;
    }
    // Set before the handler runs, because a handler may replace it with standby or a default.
    // Engage and intercept orders are dropped at once and this value is what remains of them;
    // OobBuild reads it to decide who attacks.
    taskForce->mission = data->mission;
    switch (data->mission) {
    case MISSION_TERRAFORM:
        MilitaryTerraformMission(order, taskForce);
        break;
    case MISSION_COLONIZE:
        MilitaryColonizeMission(order, taskForce);
        break;
    case TF_MISSION_RAID:
        MilitaryRaidMission(order, taskForce);
        break;
    case TF_MISSION_ENGAGE:
        ShipDumpTaskForces("Mission Engage Orders");
        _MissionEnd(order);
        break;
    case TF_MISSION_INTERCEPT:
    case TF_MISSION_STANDBY:
        _MissionEnd(order);
        break;
    case MISSION_BUILD_STARBASE:
    case MISSION_UPGRADE_STARBASE:
        MilitaryStarbaseMission(order, taskForce);
        break;
    case MISSION_TRAIN:
        MilitaryTrainingMission(order, taskForce);
        break;
    case MISSION_SCRAP:
        // Scrapping deletes the task force, and a wormhole can do so too, so nothing after the
        // switch may use taskForce.
        MilitaryScrapTaskForceMission(order, taskForce);
        break;
    case MISSION_WORMHOLE:
        MilitaryWormholeMission(order, taskForce);
        break;
    case MISSION_ATTACK:
        MilitaryAttackMission(order, taskForce);
        break;
    default:  // 10 and 11 stand
        break;
    }
    return 0;
}

void MilitaryResolveMissionStage(int32_t afterCombat)
{
    // Template for the query: the kind of order and the stage narrow it, and the empire is a
    // wildcard. It points at the local data, so it must not outlive this call.
    Order_t templ;
    MilitaryOrder_t data;
    std::memset(&templ, 0, sizeof(templ));
    MilitaryOrderAllocData(&data, MILITARY_ORDER_MISSION);
    data.afterCombat = afterCombat;
    templ.typeId = ORDER_MILITARY;
    templ.empire = ORDER_EMPIRE_ANY;
    templ.data = &data;
    templ.size = ORDER_MILITARY_SIZE;
    GdlList_t *orders = OrdersQuery(&templ);
    // The walk goes over the query's own list, so handlers can remove orders from the game's list
    // without disturbing it.
    GdlListForEach(orders, MilitaryResolveMission, NULL);
    OrdersFreeQuery(orders);
}

// ---------------------------------------------------------------------------
// Terraforming

void MilitaryTerraformMission(const Order_t *order, TaskForce_t *taskForce)
{
    const MilitaryOrder_t *data = MilitaryOrderGetData(order);
    const int16_t systemId = _MissionSystemAt(taskForce->sectorPos);
    const SolarSystem_t *ext = systemId >= 0 ? GalaxyGetSystem(systemId) : NULL;
    const int32_t planet = data->param;
    // The planet number comes from the order but the system from where the task force stands now,
    // so the two need not match. A number outside 0 to planetCount - 1 ends the mission.
    if (ext == NULL || ext->planets == NULL || planet < 0 || planet >= GalaxyGetSystem(systemId)->planetCount) {
        _MissionEnd(order);
        _MissionStandBy(taskForce);
        return;
    }
    taskForce->missionData = planet;
    // Each ship brings 100 points per unit of its class capacity at every resolution: ships of
    // capacity 3 and 2 make 500. Slots whose ship cannot be found add nothing.
    int32_t points = 0;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship != NULL)
            points += ShipClassGetCapacity(ship->classId);
    }
    points *= 100;
    const Planet_t *record = &ext->planets[planet];
    // Without this test a planet with cost 0 and progress 0 would pass the equality check below
    // and be reported as terraformed.
    if (record->terraformCost == 0) {
        _MissionStandBy(taskForce);
        _MissionPostTerraformNothing(order);
        return;
    }
    // The advance is limited to what is missing, so progress can land exactly on the cost, as the
    // equality test below requires. With cost 1200, progress 900 and 500 points, 300 are added and
    // the planet is done.
    const int32_t missing = (int32_t)record->terraformCost - (int32_t)record->terraformProgress;
    SolarAdvanceTerraform(systemId, planet, points < missing ? points : missing);
    // Read again so that the test sees the new progress. While cost and progress differ, the order
    // and the mission stay and the work continues at the next resolution.
    record = &GalaxyGetSystem(systemId)->planets[planet];
    if (record->terraformCost != record->terraformProgress)
        return;
    _MissionStandBy(taskForce);
    _MissionEnd(order);
    _MissionPostTerraformComplete(order, taskForce->taskForceId, systemId);
}

// ---------------------------------------------------------------------------
// Colonising

// The task force's colony ship: its capacity ship, or (a colony ship of
// level 0 carries no capacity) its first ship of the colony role; NULL when
// it has none left.
static const Ship_t *_MissionColonyShip(const TaskForce_t *taskForce)
{
    // The stored id alone is not enough: the ship must still name this task force, or the search
    // below takes over.
    const Ship_t *ship = taskForce->capacityShip >= 0 ? ShipGet(taskForce->capacityShip) : NULL;
    if (ship != NULL && ship->taskForce == taskForce->taskForceId)
        return ship;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        ship = ShipGet(taskForce->ships[i]);
        if (ship != NULL && ShipClassGetRole(ship->classId) == SHIP_ROLE_COLONY)
            return ship;
    }
    return NULL;
}

// Turns an empty system into a colony of the task force's owner and uses up the colony ship. The
// checks come first, then the system is filled in, then the ship is destroyed and the result
// posted. A return before system->owner is set leaves the system unchanged.
void MilitaryColonizeMission(const Order_t *order, TaskForce_t *taskForce)
{
    // Set at the top so that the early returns leave the task force idle; a missing colony ship
    // gives it its default mission instead.
    taskForce->mission = TF_MISSION_STANDBY;
    const int16_t systemId = _MissionSystemAt(taskForce->sectorPos);
    if (systemId < 0) {
        _MissionEnd(order);
        return;
    }
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // The system must be both unowned and uninhabited: a population without an owner prevents
    // founding as well.
    if (system->owner != RACE_NONE || system->inhabitants != SOLAR_INHABITANTS_NONE)
        return;
    if (GalaxyGetSystem(systemId)->planets == NULL) {
        _MissionEnd(order);
        taskForce->missionData = -1;
        return;
    }
    // A colony ship lost in the turn's battles leaves nothing to found with.
    const Ship_t *colonyShip = _MissionColonyShip(taskForce);
    if (colonyShip == NULL) {
        _MissionEnd(order);
        taskForce->mission = ShipTaskForceDefaultMission(taskForce);
        return;
    }
    // Copied now, because the steps after ShipTaskForceDestroyShip work from these values and no
    // longer from the task force or the ship.
    const int32_t owner = taskForce->owner;
    const int32_t taskForceId = taskForce->taskForceId;
    const int32_t shipId = colonyShip->shipId;
    // The capacity doubles as the row number of the colony table; 9 or more fails the assertion
    // and nothing is founded.
    const int32_t level = ShipClassGetCapacity(colonyShip->classId);
    if (!GASSERT_MSG(level < MAX_COLONIZE_LEVEL + 1, "colonyIndex < (MAX_COLONIZE_LEVEL + 1)"))
        return;
    // Both structures are looked up before the first write to the system, so a race lacking either
    // one leaves no half-founded colony behind.
    StructureDef_t farm, factory;
    if (!GASSERT_MSG(SolarGetRaceFarmStructure(owner, &farm), "No puny farm!\n") ||
        !GASSERT_MSG(SolarGetRaceFactoryStructure(owner, &factory), "No puny factory!\n"))
        return;
    const MissionColonyLevel_t *row = &_colonizeLevels[level];

    system->owner = (uint8_t)owner;
    system->status = SOLAR_STATUS_COLONY;
    system->inhabitants = (uint16_t)owner;
    system->controlKind = ((GCurrentGame.humanMask >> owner) & 1) != 0 && _MissionIsEmpire(owner)
                              ? SOLAR_CONTROL_HUMAN
                              : SOLAR_CONTROL_COMPUTER;
    system->population = (uint32_t)row->population;
    // Starting morale is the race's moraleAdjust entry for itself, or 0 when the race records are
    // not loaded or the owner is not an empire.
    const RaceDef_t *race = RaceRecordsLoaded() && _MissionIsEmpire(owner) ? RaceRecord(owner) : NULL;
    const int16_t morale = race != NULL ? (int16_t)race->moraleAdjust[owner] : 0;
    system->baseMorale = (uint16_t)morale;
    system->output[1].morale = morale;
    for (int32_t i = 0; i < row->farms; i++)
        SolarAddStructure(systemId, farm.id);
    for (int32_t i = 0; i < row->factories; i++)
        SolarAddStructure(systemId, factory.id);
    // The whole starting population works on food, so a colony of 30 has labor.food 30 and the
    // other kinds of labour at 0.
    std::memset(&system->labor, 0, sizeof(system->labor));
    system->labor.systemId = systemId;
    system->labor.food = row->population;
    // Comes after structures and labour are in place. A single-player game chooses the build at
    // once, while a multiplayer game only marks the system.
    if (GCurrentGame.multiPlayer)
        EconomyMarkSystemForBuild(systemId);
    else
        EconomyChooseBuild(systemId);
    if (_MissionIsEmpire(owner)) {
        EmpireAddSystem(owner, systemId);
        EmpireApplyMoraleEvent(owner, MISSION_COLONY_MORALE_EVENT, systemId, owner);
    }
    // The ship is spent once the colony stands. From here on neither colonyShip nor taskForce is
    // read.
    ShipTaskForceDestroyShip(taskForceId, shipId);
    _MissionPostColonyFounded(order, owner, taskForceId, systemId);
    _MissionEnd(order);
}

// ---------------------------------------------------------------------------
// Raiding

int32_t MilitaryRaidDefenseValue(int16_t systemId)
{
    // Adds up the same terms that MilitaryRaidMission takes from its chance, so a change to one
    // belongs in the other too. Six powered defences, a shield, scanner range 2 and a starbase
    // give 6 + 15 + 6 + 20 = 47.
    int32_t value = SolarGetPoweredDefenseCount(systemId);
    if (SolarHasStructureBenefit(systemId, MISSION_SHIELD_BENEFIT))
        value += MISSION_SHIELD_DEFENSE;
    value += MISSION_SCANNER_DEFENSE * SolarGetScannerRange(systemId);
    // Only the starbase's id is tested, so one still under construction counts in full.
    const int32_t index = SectorIndexOfSystem(systemId);
    if (index >= 0 && GGalaxy.sectors != NULL && GGalaxy.sectors[index].starBaseId >= 0)
        value += MISSION_STARBASE_DEFENSE;
    return value;
}

// A treaty between the raiders and the raided: only an empire and an empire
// or minor race can hold one.
static int32_t _MissionTreaty(int32_t a, int32_t b)
{
    const int32_t known = (_MissionIsEmpire(a) && b >= 0 && b < RACE_NONE) ||
                          (_MissionIsEmpire(b) && a >= 0 && a < RACE_NONE);
    return known && AlienHasTreaty(a, b);
}

static int32_t _MissionIsMinorOrNone(int32_t race) { return race >= RACE_MINOR_FIRST && race <= RACE_NONE; }

// Tries the eligible systems in the 3 x 3 block of sectors around the task force, so one raid can
// post several results. The order is not ended here, and the task force raids again at the next
// resolution.
void MilitaryRaidMission(const Order_t *order, TaskForce_t *taskForce)
{
    const Sector_t *own = _MissionSector(taskForce->sectorPos);
    if (own == NULL)
        return;
    // A running value: it starts from the task force's raid value and shrinks as systems are
    // passed, so the row by row scan order affects which systems face the higher chance.
    int32_t chance = MilitaryRaidValue(taskForce);
    const int32_t level = ResearchFieldLevel(taskForce->owner, MISSION_RAID_TECH_FIELD);
    const uint8_t mask = own->territoryMask;
    const int32_t owner = taskForce->owner;
    int32_t sighted = 0;
    for (int32_t row = taskForce->sectorPos.row - 1; row <= taskForce->sectorPos.row + 1; row++) {
        for (int32_t col = taskForce->sectorPos.col - 1; col <= taskForce->sectorPos.col + 1; col++) {
            const SectorPos_t at = {row, col};
            const Sector_t *sector = _MissionSector(at);
            const int16_t systemId = _MissionSystemAt(at);
            // Sectors off the grid come back as NULL, so the block may overlap the edge of the
            // map.
            if (sector == NULL || systemId < 0 || !PathFindInTaskForceRange(taskForce, at))
                continue;
            const SolarSystem_t *system = GalaxyGetSystem(systemId);
            // mask holds the empires with territory in the raiders' own sector. If it has any,
            // systems of other empires are skipped before they can lower the chance; unowned and
            // minor-race systems are not filtered by it.
            if (mask != 0 && _MissionIsEmpire(system->owner) && (mask & (1u << system->owner)) == 0)
                continue;
            // Every system seen, the raiders' own too, takes its defences
            // from the chance for the rest of the raid.
            const int32_t defenses = SolarGetPoweredDefenseCount(systemId);
            const int32_t scanner = SolarGetScannerRange(systemId);
            // From a chance of 60, a system with 10 powered defences, a shield and scanner range 2
            // leaves 60 - 10 - 15 - 6 = 29, and the next system starts from 29.
            chance -= defenses;
            if (sector->starBaseId >= 0)
                chance -= MISSION_STARBASE_DEFENSE;
            if (SolarHasStructureBenefit(systemId, MISSION_SHIELD_BENEFIT)) {
                chance -= MISSION_SHIELD_DEFENSE;
                sighted = 1;
            }
            chance -= MISSION_SCANNER_DEFENSE * scanner;
            // These tests follow the subtractions, so a system that cannot be raided still lowers
            // the chance. A target must belong to someone else, be explored by the raiders' empire
            // and be inhabited.
            if (system->owner == owner || !_MissionIsEmpire(owner) || (system->exploredBy & (1u << owner)) == 0 ||
                system->inhabitants == SOLAR_INHABITANTS_NONE ||
                (_MissionIsMinorOrNone(system->owner) && _MissionIsMinorOrNone(owner)))
                continue;
            // An unowned system is represented by its inhabitants, so a treaty with the race
            // living there protects it as well.
            const int32_t target = system->owner == RACE_NONE ? system->inhabitants : system->owner;
            if (_MissionTreaty(target, owner))
                continue;
            // The draw comes after the tests, so the generator advances only for systems that can
            // be raided; moving it up would shift later draws. Against a chance of 29, a draw of
            // 12 succeeds with margin 17 and a draw of 29 fails.
            const int32_t draw = RandomInt("military", 3073) % 100;
            if (draw >= chance)
                continue;
            MissionRaid_t raid;
            raid.actor = order->empire;
            raid.otherRace = system->owner;
            raid.systemId = systemId;
            raid.taskForceId = taskForce->taskForceId;
            raid.margin = chance - draw;
            raid.sightings = sighted;
            // Better tech gives a fuller report: the defence count is filled in from level 6, and
            // a scanner range other than 0 adds a sighting from level 7.
            raid.defenses = level > 5 ? defenses : 0;
            if (level > 6 && scanner != 0)
                raid.sightings++;
            _MissionPostRaid(order, &raid);
        }
    }
}

// ---------------------------------------------------------------------------
// Starbases

int32_t MilitaryClassOfRole(int32_t race, int32_t role)
{
    // The lowest class id wins when several classes qualify. One field below its required level
    // rules a class out: needs of 3 and 5 are not met by levels 4 and 4.
    for (int32_t classId = 0; classId < SHIP_CLASS_COUNT; classId++) {
        ShipTechRecord_t tech;
        if (!ShipClassGetTech(classId, &tech) || tech.race != race || ShipClassGetRole(classId) != role)
            continue;
        int32_t reached = 1;
        for (int32_t f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
            if ((int32_t)tech.techLevel[f] > ResearchFieldLevel(race, f))
                reached = 0;
        if (reached)
            return classId;
    }
    return -1;
}

// The starbase takes a name from its class's list (list 0 when the class
// cannot be read).
static void _MissionNameStarbase(StarBase_t *starBase, int32_t classId)
{
    ShipClassRecord_t record;
    const int32_t list = _MissionClass(classId, &record) ? record.nameList : 0;
    char name[SHIP_NAME_SIZE];
    ShipNameNext(list, name);
    // Clearing the field and copying one byte less than its size keeps the last byte 0, so the
    // stored name is terminated.
    std::memset(starBase->name, 0, sizeof(starBase->name));
    std::memcpy(starBase->name, name, sizeof(starBase->name) - 1);
}

int MilitaryCancelSectorMission(void *item, void *userData)
{
    // The id is copied out of the list item, and the task force is looked up again after the order
    // is removed, so no task force pointer is carried across OrdersKill.
    const int32_t taskForceId = *(const int16_t *)item;
    const int32_t mission = *(const int32_t *)userData;
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    if (taskForce == NULL)
        return 0;
    Order_t templ;
    MilitaryOrder_t data;
    std::memset(&templ, 0, sizeof(templ));
    MilitaryOrderAllocData(&data, MILITARY_ORDER_ANY);
    // The template matches by owner, sector and mission; the task force id is not part of it.
    data.sectorPos = taskForce->sectorPos;
    data.mission = mission;
    templ.typeId = ORDER_MILITARY;
    templ.empire = taskForce->owner;
    templ.data = &data;
    templ.size = ORDER_MILITARY_SIZE;
    GdlList_t *found = OrdersQuery(&templ);
    const int32_t any = GdlListGetCount(found) > 0;
    OrdersFreeQuery(found);
    if (any)
        OrdersKill(&templ, 0);
    taskForce = ShipTaskForceFind(taskForceId, 0);
    taskForce->mission = ShipTaskForceDefaultMission(taskForce);
    return 0;
}

// The steps run on into each other: lay an outpost if the sector has no starbase, convert it if an
// upgrade is ordered, add construction points, and finish when built reaches cost. While it falls
// short, the order stays and the next resolution adds more.
void MilitaryStarbaseMission(const Order_t *order, TaskForce_t *taskForce)
{
    const MilitaryOrder_t *data = MilitaryOrderGetData(order);
    const int32_t empire = order->empire;
    const int32_t taskForceId = taskForce->taskForceId;
    const SectorPos_t position = taskForce->sectorPos;
    Sector_t *sector = _MissionSector(position);
    taskForce->mission = data->mission;
    if (sector == NULL) {
        _MissionStandBy(taskForce);
        _MissionEnd(order);
        return;
    }
    if (ShipStarbaseGet(sector->starBaseId) == NULL) {
        const int32_t classId = MilitaryClassOfRole(empire, SHIP_ROLE_OUTPOST);
        if (classId < 0) {
            taskForce->mission = TF_MISSION_STANDBY;
            _MissionEnd(order);
            return;
        }
        // Filled in as a local before ShipStarbaseAdd returns its id. Storing that id in the
        // sector is what lets later resolutions find this starbase instead of laying another.
        StarBase_t fresh;
        ShipStarbaseInit(&fresh);
        fresh.owner = (uint16_t)empire;
        fresh.sectorPos = position;
        ShipStarbaseSetClass(&fresh, classId);
        _MissionNameStarbase(&fresh, classId);
        const int32_t id = ShipStarbaseAdd(&fresh);
        if (id < 0)
            return;
        sector->starBaseId = (int16_t)id;
    }
    StarBase_t *starBase = ShipStarbaseGet(sector->starBaseId);
    if (starBase->owner != empire) {
        taskForce->mission = TF_MISSION_STANDBY;
        _MissionEnd(order);
        return;
    }
    // Happens once per upgrade: when the new class has changed the role, later resolutions skip
    // this block and keep the progress made.
    if (starBase->role == SHIP_ROLE_OUTPOST && taskForce->mission == MISSION_UPGRADE_STARBASE) {
        const int32_t classId = MilitaryClassOfRole(empire, SHIP_ROLE_STARBASE);
        if (classId < 0) {
            taskForce->mission = TF_MISSION_STANDBY;
            return;
        }
        ShipStarbaseSetClass(starBase, classId);
        // The cost must be read after the class change, since the start is a quarter of the new
        // class's cost. The points put into the outpost are replaced, not added.
        starBase->built = MISSION_UPGRADE_START * starBase->cost;
        _MissionNameStarbase(starBase, classId);
    }
    // Finished before any work was done: the order ends without a report and without using up a
    // ship.
    if (starBase->built >= starBase->cost) {
        taskForce->mission = TF_MISSION_STANDBY;
        _MissionEnd(order);
        return;
    }
    int32_t builder = -1;
    // Ships of role SHIP_ROLE_TROOPS do the building, each adding its class capacity. builder
    // keeps the last of them, and that one ship is spent on completion. With cost 300, built 250
    // and two ships of capacity 30, built reaches 310 and the second ship is used up.
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship == NULL || ShipClassGetRole(ship->classId) != SHIP_ROLE_TROOPS)
            continue;
        starBase->built += (double)ShipClassGetCapacity(ship->classId);
        builder = ship->shipId;
    }
    if (starBase->built < starBase->cost)
        return;
    taskForce->mission = TF_MISSION_STANDBY;
    _MissionEnd(order);
    _MissionPostStarbaseComplete(starBase->owner, starBase->starBaseId);
    if (builder >= 0)
        ShipTaskForceDestroyShip(taskForceId, builder);
    // Looked up through the copied position, because the builder's loss may have changed the task
    // force. Both mission numbers are cancelled, since task forces here may hold either one.
    GdlList_t *list = GGalaxy.sectors[SectorIndex(position.row, position.col)].taskForces;
    for (int32_t mission : {MISSION_BUILD_STARBASE, MISSION_UPGRADE_STARBASE})
        if (list != NULL)
            GdlListForEach(list, MilitaryCancelSectorMission, &mission);
}

// ---------------------------------------------------------------------------
// Training, scrapping, wormholes and attacks

void MilitaryTrainingMission(const Order_t *order, TaskForce_t *taskForce)
{
    const MilitaryOrder_t *data = MilitaryOrderGetData(order);
    const int16_t systemId = _MissionSystemAt(data->sectorPos);
    SolarStructure_t entry;
    const int32_t here = data->sectorPos.row == taskForce->sectorPos.row &&
                         data->sectorPos.col == taskForce->sectorPos.col;
    // The task force must stand in the sector the order names, and the training structure there
    // must be using energy. While that holds, the order stays and each resolution trains the ships
    // again.
    if (!here || systemId < 0 || !SolarFindStructureByBenefit(systemId, MISSION_TRAINING_BENEFIT, &entry) ||
        SolarGetStructureEnergyUse(systemId, &entry) == 0) {
        taskForce->mission = TF_MISSION_STANDBY;
        _MissionEnd(order);
        return;
    }
    // The points are summed over the system, while the cap depends on the single structure found
    // above.
    const int32_t points = SolarSumStructureValue(systemId, MISSION_TRAINING_BENEFIT);
    int32_t cap = MISSION_TRAINING_CAP;
    for (int32_t id : _eliteTraining)
        if (entry.structureId == id)
            cap = MISSION_ELITE_TRAINING_CAP;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship == NULL)
            continue;
        ship->experience += points;
        // Experience itself is not limited here, only the level: if it is worth level 6, the ship
        // gets 5 at an elite ground and 4 elsewhere.
        const int32_t level = ShipExperienceLevel(ship->experience);
        ship->experienceLevel = level < cap ? level : cap;
    }
}

// Pays credits only in a system the owner holds, but deletes the task force wherever it stands.
void MilitaryScrapTaskForceMission(const Order_t *order, TaskForce_t *taskForce)
{
    const int16_t systemId = _MissionSystemAt(taskForce->sectorPos);
    const int32_t owner = taskForce->owner;
    if (systemId >= 0 && GalaxyGetSystem(systemId)->owner == owner && _MissionIsEmpire(owner)) {
        int32_t credits = 0;
        for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
            const Ship_t *ship = ShipGet(taskForce->ships[i]);
            ShipClassRecord_t record;
            // A class hull of 0 would divide by zero below, so such a ship brings no credits but
            // is still scrapped.
            if (ship == NULL || !_MissionClass(ship->classId, &record) || record.hull == 0)
                continue;
            credits += ship->hull / record.hull * (int32_t)record.buildCost;
        }
        GEmpires[owner].tally[1].credits += credits;
    }
    const int32_t taskForceId = taskForce->taskForceId;
    _MissionEnd(order);
    ShipTaskForceDelete(taskForceId);
}

// x runs along the columns and y along the rows: with 5 cells a sector, cell x 12, y 7 lies in row
// 1, column 2. Cells beyond the map fall into the nearest edge sector.
SectorPos_t MilitarySectorOfCell(int32_t cellX, int32_t cellY)
{
    SectorPos_t position;
    position.row = cellY / SECTOR_CELLS;
    position.col = cellX / SECTOR_CELLS;
    const int32_t rows = GalaxyGetNumRows(), cols = GalaxyGetNumCols();
    position.row = position.row < 0 ? 0 : (position.row >= rows ? rows - 1 : position.row);
    position.col = position.col < 0 ? 0 : (position.col >= cols ? cols - 1 : position.col);
    return position;
}

// A linked wormhole moves the task force, one without a link destroys it, and an invalid link
// leaves it where it is. The order ends in each case, so one order makes one attempt.
void MilitaryWormholeMission(const Order_t *order, TaskForce_t *taskForce)
{
    const Sector_t *sector = _MissionSector(taskForce->sectorPos);
    const int32_t index = sector != NULL ? sector->stellarIndex : -1;
    if (index < 0 || index >= GGalaxy.stellarCount || GalaxyGetStellarObject(index)->kind != STELLAR_KIND_WORMHOLE) {
        _MissionEnd(order);
        return;
    }
    StellarObject_t *wormhole = GalaxyGetStellarObject(index);
    // The test keeps the shift within the 32 bits of the mask. The visit is recorded even if the
    // task force is lost afterwards.
    if (taskForce->owner < 32)
        wormhole->visitedBy |= 1u << taskForce->owner;
    const int32_t taskForceId = taskForce->taskForceId;
    const int32_t link = wormhole->link;
    // STELLAR_NO_LINK is a valid state, handled below; a link of another value must name a
    // different object within the range.
    if (link != STELLAR_NO_LINK && (link < 0 || link >= GGalaxy.stellarCount || link == index)) {
        _MissionEnd(order);
        return;
    }
    if (link != STELLAR_NO_LINK) {
        const StellarObject_t *exit = GalaxyGetStellarObject(link);
        const SectorPos_t position = MilitarySectorOfCell(exit->x1, exit->y1);
        // Moving the task force and entering it in the new sector's list are separate calls, and
        // both are needed. Afterwards it is fetched by id again instead of through the old
        // pointer.
        ShipTaskForceRelocate(taskForceId, position);
        SectorAddTaskForceId(SectorIndex(position.row, position.col), (int16_t)taskForceId);
        ShipTaskForceGet(taskForceId, 0)->mission = TF_MISSION_STANDBY;
        _MissionEnd(order);
        return;
    }
    _MissionPostWormholeLost(order, taskForce);
    _MissionEnd(order);
    ShipTaskForceDelete(taskForceId);
}

void MilitaryAttackMission(const Order_t *order, TaskForce_t *taskForce)
{
    MilitaryAddAttackSector(taskForce->sectorPos);
    // The order's param is handed on only if the task force has a ship of this role; otherwise
    // missionData keeps its former value. The order itself stays in the list.
    if (ShipTaskForceHasRole(taskForce, SHIP_ROLE_TROOPS))
        taskForce->missionData = MilitaryOrderGetData(order)->param;
}
