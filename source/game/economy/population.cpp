// Population and morale of a star system.
#include "source/game/economy/population.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econbuild.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/game/military/shipclass.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

// Both slot numbers are byte offsets into the benefit slots; _PopSlot divides them by 4 to get the
// index, so they must stay multiples of 4.
#define POP_SLOT_MORALE_A 140
#define POP_SLOT_MORALE_B 52
#define POP_MORALE_BONUS_WORD 1
// Added to a system's cooldown by each celebration or riot attempt, and the value a newly owned
// system starts with.
#define POP_COOLDOWN_STEP 50
#define POP_INDEPENDENCE_EVENT 15
#define POP_EMPIRE_FELL_EVENT 0
// A minor race's own structure has the id of the race + 51.
#define POP_MINOR_STRUCTURE_BASE 51
// The distance between the computer players' attitude levels 5 and 1.
#define POP_INDEPENDENCE_ATTITUDE_LOSS 400
// Marks the absence of a structure in a build and in the system's workerStructure list.
#define POP_NO_STRUCTURE 0x7FFF

// The trade-route divisor of each empire.
static const int32_t _popRouteDivisor[MAX_EMPIRES] = {160, 150, 125, 185, 175};

// MoraleLevel asserts that its argument lies in this range, so morale goes through here before its
// level is taken.
static int32_t _PopClamp(int32_t m)
{
    return m < MORALE_MIN ? MORALE_MIN : (m > MORALE_MAX ? MORALE_MAX : m);
}

// Tells the five empires from minor races and from unowned systems, whose numbers are higher.
// Callers use it before indexing an empire table or shifting a mask.
static int32_t _PopIsEmpire(int32_t race)
{
    return race >= 0 && race < MAX_EMPIRES;
}

// RACE_DEAD is asked only once the number is known to be an empire's.
static int32_t _PopIsLivingEmpire(int32_t race)
{
    return _PopIsEmpire(race) && !RACE_DEAD(race);
}

// The range test comes first, which also keeps the shift of the mask within bounds.
static int32_t _PopIsHumanPlayed(int32_t race)
{
    return _PopIsEmpire(race) && ((GCurrentGame.humanMask >> race) & 1) != 0;
}

static int32_t _PopSlot(const SolarSystem_t *system, int32_t offset)
{
    return system->benefits[SOLAR_MODE_ACTUAL].slot[offset / 4];
}

// 1 when the owner has exactly one unrest order for the system.
static int32_t _PopUnrestUnderWay(int16_t systemId, int32_t owner)
{
    const int32_t structureId = EmpireGetUnrestStructureId(owner);
    int32_t n = 0;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != NULL;
         o = (const Order_t *)GdlListGetNext(o)) {
        // The size is compared before the payload is read as an EconOrder_t, so an order with
        // another payload is passed over.
        if (o->typeId != ORDER_ECONOMY || o->empire != owner || o->data == NULL || o->size != sizeof(EconOrder_t))
            continue;
        const EconOrder_t *data = (const EconOrder_t *)o->data;
        n += data->typeId == ECON_BUILD && data->buildType == BUILD_UNREST && data->systemId == systemId &&
             data->structureId == structureId;
    }
    return n == 1;
}

void SolarUpdateMorale(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarOutput_t *actual = &system->output[SOLAR_MODE_ACTUAL];
    // The projection does no forecast of its own: it shows the present morale and level, and no
    // event can start from it.
    if (mode == SOLAR_MODE_PROJECTION) {
        system->output[SOLAR_MODE_PROJECTION].morale = actual->morale;
        system->output[SOLAR_MODE_PROJECTION].moraleLevel = actual->moraleLevel;
        return;
    }
    const int32_t owner = system->owner;
    if (owner >= MAX_EMPIRES)
        return;
    const int32_t unrest = _PopUnrestUnderWay(systemId, owner);
    int32_t m = actual->morale;
    // The events tally is cut to its low 16 bits and read as a signed number, so 0xFFFB counts as
    // -5.
    m += GEmpires[owner].bonusWords[SOLAR_MODE_ACTUAL][POP_MORALE_BONUS_WORD] + _PopSlot(system, POP_SLOT_MORALE_A) +
         _PopSlot(system, POP_SLOT_MORALE_B) + (int16_t)(GEmpires[owner].tally[SOLAR_MODE_ACTUAL].moraleEvents & 0xFFFF);
    m = _PopClamp(m);
    const int32_t base = system->baseMorale;
    // Morale above the base drifts back by a twentieth of the excess, rounded up so that it falls
    // by at least 1. With base 100 and morale 130 the excess of 30 gives 1.5, so 2 is taken and
    // 128 remains.
    if (m > base)
        m -= (int32_t)std::ceil((double)(m - base) * 0.05);
    // Under human control only the two conquered states change morale, and there is no recovery
    // towards the base. Elsewhere morale below the base gains a flat 3, which can carry it
    // slightly past: 99 with base 100 becomes 102.
    if (system->controlKind == SOLAR_CONTROL_HUMAN) {
        if (system->status == SOLAR_STATUS_CONQUERED)
            m -= 1;
        else if (system->status == SOLAR_STATUS_HOME_CONQUERED)
            m -= 2;
    } else if (m < base) {
        m += 3;
    }
    // The more people, and the more of them without work, the sooner the next event can come. A
    // cooldown of 50 with 400 people and 5 free drops by 20 and 5 to 25.
    int32_t cooldown = system->eventCooldown - (int32_t)(system->population / 20) - actual->freePopulation;
    system->eventCooldown = cooldown < 0 ? 0 : cooldown;
    if (unrest)
        actual->industryHalted = actual->creditsHalted = actual->researchHalted = actual->intelHalted = 1;
    // Clamped a second time because the steps since the first clamp can leave the range again, as
    // when a conquered system at 1 loses another point.
    m = _PopClamp(m);
    actual->morale = (int16_t)m;
    actual->moraleLevel = (int16_t)MoraleLevel(m);
    // The events use a halved value during unrest, while the stored morale stays whole. Both event
    // routines compare a roll with the distance of this value from 150: morale 180 gives 30, but
    // halved to 90 it gives 60.
    const int32_t h = unrest ? m / 2 : m;
    // Both events wait for the cooldown to reach 0. A celebration raises it by at least 50, and
    // the two level ranges do not overlap, so at most one event is tried per call.
    if ((actual->moraleLevel == 2 || actual->moraleLevel == 3) && system->eventCooldown == 0)
        SolarCelebrate(systemId, h);
    if ((actual->moraleLevel == -4 || actual->moraleLevel == -3) && system->eventCooldown == 0)
        SolarRiot(systemId, h);
}

// Addresses the owner the system has at the moment of the call, so a result meant for a former
// owner must be posted with the saved owner instead.
static void _PopPost(const SolarSystem_t *system, int16_t systemId, int32_t detail, uint32_t flags, int32_t value)
{
    EconomyPostResult(system->owner, detail, flags, systemId, value, 0);
}

// The build windfall of a celebration: what the current build lacks.
static int32_t _PopBuildWindfall(const SolarSystem_t *system)
{
    // A structure or ship receives only the part of its cost still missing, an upgrade its full
    // cost. Any other build type returns -1, which SolarCelebrate takes as nothing to pay, whereas
    // 0 still posts a result.
    const Build_t *b = &system->currentBuild;
    StructureDef_t def;
    switch (b->type) {
    case BUILD_STRUCTURE:
        return EdificeGet((uint16_t)b->structureId, &def) ? def.buildCost - b->progress : 0;
    case BUILD_UPGRADE:
        return EdificeGet((uint16_t)b->structureId, &def) ? def.buildCost : 0;
    case BUILD_SHIP:
        return ShipClassBuildCost(b->shipClass) - b->progress;
    default:
        return -1;
    }
}

static const int32_t _popCelebrationBenefit[4] = {SB_FOOD_INCREMENTAL, SB_ENERGY_INCREMENTAL, SB_INDUSTRY_INCREMENTAL,
                                                   SB_GEN_RESEARCH_INCREMENTAL};

void SolarCelebrate(int16_t systemId, int32_t h)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // One roll from 0 to 99 decides both whether the celebration takes place and which kind it is.
    const int32_t r = RANDOM_INT() % 100;
    // Charged before the chance is tested, so an attempt that comes to nothing also delays the
    // next event.
    system->eventCooldown += POP_COOLDOWN_STEP;
    // The threshold also limits which outcomes can occur. With h at 180 only rolls 0 to 29 pass,
    // so the growth and build outcomes below are out of reach.
    if (r >= std::abs(150 - h))
        return;
    SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
    if (r <= 10) {
        system->eventCooldown += 10;
        out->credits += (int32_t)system->population;
        _PopPost(system, systemId, ECON_RESULT_CELEBRATE_CREDITS, ECON_RESULT_FLAG_SYSTEM_NEWS, (int32_t)system->population);
    } else if (r <= 20) {
        system->eventCooldown += 10;
        out->morale = (int16_t)(out->morale + 5 > MORALE_MAX ? MORALE_MAX : out->morale + 5);
        _PopPost(system, systemId, ECON_RESULT_CELEBRATE_MORALE, ECON_RESULT_FLAG_SYSTEM_NEWS, 5);
    } else if (r <= 30) {
        system->eventCooldown += 20;
        StructureId added = STRUCTURE_ID_NONE;
        // Makes up to four random picks, which may repeat a kind, until one finds a structure of
        // that kind already in the system to add another of.
        for (int32_t i = 0; i < 4 && added == STRUCTURE_ID_NONE; i++) {
            const int32_t kind = RANDOM_INT() % 4;
            added = SolarFindStructureIdByBenefit(systemId, _popCelebrationBenefit[kind]);
        }
        // With no pick successful, the owner's farm is used; if there is none either, nothing is
        // added and no result posted.
        if (added == STRUCTURE_ID_NONE) {
            StructureDef_t farm;
            if (SolarGetRaceFarmStructure(system->owner, &farm))
                added = farm.id;
        }
        if (added != STRUCTURE_ID_NONE) {
            SolarAddStructure(systemId, added);
            _PopPost(system, systemId, ECON_RESULT_CELEBRATE_BUILT, ECON_RESULT_FLAG_SYSTEM_NEWS, added);
        }
    } else if (r <= 40) {
        system->eventCooldown += 30;
        // Fractions of a person are dropped, so 57 people gain 5.
        const uint32_t gain = (uint32_t)((double)system->population * 0.1);
        system->population += gain;
        _PopPost(system, systemId, ECON_RESULT_CELEBRATE_GROWTH, ECON_RESULT_FLAG_SYSTEM_NEWS, (int32_t)gain);
    } else if (r <= 50) {
        system->eventCooldown += 50;
        const int32_t a = _PopBuildWindfall(system);
        // A negative figure means that no build can be helped, or that its progress already
        // exceeds its cost. The cooldown has been raised all the same.
        if (a >= 0) {
            system->currentBuild.progress = (uint16_t)(system->currentBuild.progress + a);
            _PopPost(system, systemId, ECON_RESULT_CELEBRATE_BUILD, ECON_RESULT_FLAG_SYSTEM_NEWS, a);
        }
    }
}

// One random structure destroyed, with its own result; 0 when none stands.
static int32_t _PopDestroyStructure(SolarSystem_t *system, int16_t systemId)
{
    if (GalaxyGetSystem(systemId)->structures == NULL)
        return 0;
    SolarStructure_t *entry = SolarRandomStructure(systemId);
    if (entry == NULL)
        return 0;
    // The id is copied out first, because removing the structure may take the entry with it and
    // the result still needs the id.
    const StructureId id = entry->structureId;
    SolarRemoveStructures(systemId, id, 1);
    _PopPost(system, systemId, ECON_RESULT_STRUCTURE_LOST, ECON_RESULT_FLAG_WRECKED, id);
    return 1;
}

static void _PopLosePeople(SolarSystem_t *system, int16_t systemId, double share, int32_t detail)
{
    // The loss is rounded down, so it cannot exceed the population, and a small system may lose
    // nobody: 5 percent of 19 people is 0.
    const uint32_t loss = (uint32_t)((double)system->population * share);
    system->population -= loss;
    _PopPost(system, systemId, detail, ECON_RESULT_FLAG_SYSTEM_NEWS, (int32_t)loss);
}

void SolarRiot(int16_t systemId, int32_t h)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // As in SolarCelebrate, a single roll serves for both the chance and the outcome. For h of 50
    // or less the threshold is at least 100, so every roll passes the test; rolls above 50 then
    // have no effect beyond the cooldown.
    const int32_t r = RANDOM_INT() % 100;
    system->eventCooldown += POP_COOLDOWN_STEP;
    if (r >= std::abs(150 - h))
        return;
    SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
    // Saved now because the independence branch changes the system's owner, and its result must
    // still reach the one who lost the system.
    const int32_t owner = system->owner;
    // Both conditions steer rolls 43 to 50 away from independence: when the inhabitants' own
    // empire is dead, or when the owner holds fewer than two systems.
    const int32_t inhabitantsDead = system->inhabitants < MAX_EMPIRES && RACE_DEAD(system->inhabitants);
    const int32_t fewSystems = owner < MAX_EMPIRES && (GEmpires[owner].provinceList == NULL ||
                                                       GdlListGetCount(GEmpires[owner].provinceList) < 2);
    if (r <= 7) {
        system->eventCooldown += 10;
        out->credits = 0;
        _PopPost(system, systemId, ECON_RESULT_RIOT_CREDITS, ECON_RESULT_FLAG_SYSTEM_NEWS, 0);
    } else if (r <= 14) {
        system->eventCooldown += 10;
        if (owner < MAX_EMPIRES) {
            // Stops at 1, the lowest legal morale: 6 becomes 1, and 5 or less becomes 1 as well.
            out->morale = (int16_t)(out->morale > 5 ? out->morale - 5 : 1);
            // Taken again here so that the level agrees with the lowered morale for whatever reads
            // it next.
            out->moraleLevel = (int16_t)MoraleLevel(out->morale);
        }
        _PopPost(system, systemId, ECON_RESULT_RIOT_MORALE, ECON_RESULT_FLAG_SYSTEM_NEWS, 5);
    } else if (r <= 21) {
        system->eventCooldown += 10;
        _PopDestroyStructure(system, systemId);
    } else if (r <= 28) {
        system->eventCooldown += 20;
        out->industryHalted = out->creditsHalted = out->researchHalted = out->intelHalted = 1;
        _PopPost(system, systemId, ECON_RESULT_RIOT_HALT, ECON_RESULT_FLAG_SYSTEM_NEWS, 0);
    } else if (r <= 35) {
        system->eventCooldown += 30;
        _PopDestroyStructure(system, systemId);
        // A second structure goes in half of the cases.
        if (RANDOM_INT() % 2 == 1)
            _PopDestroyStructure(system, systemId);
        _PopLosePeople(system, systemId, 0.05, ECON_RESULT_RIOT_DEATHS);
    } else if (r <= 42 || (r <= 50 && (fewSystems || inhabitantsDead))) {
        // Each call picks its own structure and posts its own result, and does nothing when none
        // is left standing.
        _PopDestroyStructure(system, systemId);
        _PopDestroyStructure(system, systemId);
        system->eventCooldown += 50;
        _PopLosePeople(system, systemId, 0.1, ECON_RESULT_RIOT_MASSACRE);
    } else if (r <= 50) {
        SolarDeclareIndependence(systemId);
        // Read again after the change, to see who holds the system now.
        const int32_t now = system->owner;
        // When the system went to the inhabitants' own empire, that empire's bit is set so that it
        // sees the news too. The result itself is addressed to the former owner.
        const uint8_t alsoSeenBy = now == system->inhabitants && _PopIsEmpire(now) ? (uint8_t)(1u << now) : 0;
        EconomyPostResultSeenBy(alsoSeenBy, owner, ECON_RESULT_INDEPENDENCE, ECON_RESULT_FLAG_REBELLION, systemId, 0, 0);
    }
}

// Kills the economy orders for the system of the empire (ORDER_EMPIRE_ANY:
// of every empire).
static void _PopKillOrders(int16_t systemId, int32_t empire)
{
    Order_t query;
    EconOrder_t payload;
    std::memset(&query, 0, sizeof(query));
    query.empire = (uint16_t)empire;
    query.typeId = ORDER_ECONOMY;
    query.excludeMask = 0xFF;
    query.excludeFlags = 0xFFFFFFFFu;
    EconomyOrderInit(&payload);
    // Set after EconomyOrderInit, so that the kill is narrowed to this system's orders.
    payload.systemId = systemId;
    query.data = &payload;
    query.size = sizeof(payload);
    OrdersKill(&query, 1);
}

// The starbase in the system's sector is removed unless it belongs to
// keepOwner (-1: whoever holds it), and only when it belongs to onlyOwner
// (-1: any).
static void _PopRemoveStarbase(int16_t systemId, int32_t keepOwner, int32_t onlyOwner)
{
    const Sector_t *sector = SectorOfSystem(systemId);
    if (sector == NULL || sector->starBaseId == SECTOR_NONE)
        return;
    const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
    // The two filters serve different callers: SolarChangeOwner spares a base that belongs to the
    // new owner, while SolarDeclareIndependence removes a base only if the former owner holds it.
    if (base == NULL || (keepOwner >= 0 && base->owner == keepOwner) || (onlyOwner >= 0 && base->owner != onlyOwner))
        return;
    ShipStarbaseRemove(sector->starBaseId);
}

// The morale value of the system's inhabitants towards the empire.
static int32_t _PopRaceMoraleTowards(const SolarSystem_t *system, int32_t empire)
{
    const int32_t race = system->inhabitants;
    // A race without a record has no opinion to look up, so the system keeps its present base
    // morale. The empire is used as an index unchecked and must be 0 to 4.
    if (race >= RACE_MAX || !RaceRecordHeld(race))
        return system->baseMorale;
    return RaceRecord(race)->moraleAdjust[empire];
}

void SolarDeclareIndependence(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t e = system->owner;
    // A system that no empire holds has nothing to break away from.
    if (!_PopIsEmpire(e))
        return;
    // The loss is posted and the morale event applied while the empire still holds the system; the
    // branches below then settle who gets it.
    EconomyPostResult(e, ECON_RESULT_SYSTEM_LOST, 0, systemId, 0, 0);
    EmpireApplyMoraleEvent(e, POP_INDEPENDENCE_EVENT, systemId, 255);
    const int32_t people = system->inhabitants;
    const int32_t minor = people >= MAX_EMPIRES && people <= SOLAR_OWNER_NONE;
    // The empire's own people rebel: nobody takes the system over. It is removed from the empire's
    // holdings first, then the orders of every empire for it are killed and it is left without an
    // owner.
    if (people == e) {
        EmpireRemoveSystem(e, systemId);
        system->controlKind = SOLAR_CONTROL_COMPUTER;
        system->status = SOLAR_STATUS_REBELLED;
        _PopKillOrders(systemId, ORDER_EMPIRE_ANY);
        system->owner = SOLAR_OWNER_NONE;
    } else if (_PopIsLivingEmpire(people)) {
        // People of another living empire join that empire. SolarChangeOwner does the whole
        // transfer, so the morale lines after it must stay behind it.
        SolarChangeOwner(systemId, people);
        system->baseMorale = (uint16_t)_PopRaceMoraleTowards(system, people);
        // The joining system starts 15 above its base, capped at 200: a base of 120 gives 135,
        // level +1.
        system->output[SOLAR_MODE_ACTUAL].morale = (int16_t)_PopClamp(system->baseMorale + 15);
        system->output[SOLAR_MODE_ACTUAL].moraleLevel =
            (int16_t)MoraleLevel(system->output[SOLAR_MODE_ACTUAL].morale);
    } else if (minor) {
        // A member race is bound by a treaty, which has to be ended and removed before the system
        // can stand alone.
        if (system->status == SOLAR_STATUS_JOINED) {
            const int32_t treatyId = TreatyFindBetween(e, people);
            if (GASSERT(treatyId != INVALID_TREATY_ID)) {
                TreatyEnd(treatyId);
                TreatyRemove(treatyId);
            }
        }
        // Ending a membership hands the race its home back already.
        if (system->owner == e)
            SolarChangeOwner(systemId, people);
    }
    // Runs after the transfer and names the former owner, so a base held by another empire in the
    // sector is left in place.
    _PopRemoveStarbase(systemId, -1, e);
    if (minor) {
        // Set after the branches above, so that it holds whichever way the minor race got its
        // system back.
        system->status = SOLAR_STATUS_INDEPENDENT;
        GameAIChangeAttitude(people, e, -POP_INDEPENDENCE_ATTITUDE_LOSS);
    }
    // Comes last, when the system no longer counts among the empire's own, for the case that it
    // was its home.
    SolarReassignHomeSystem(e, systemId);
}

// Removes every one of the structure from the system.
static void _PopRemoveAll(int16_t systemId, StructureId id)
{
    // Passes the present count as the number to remove, so the kind disappears in one call.
    SolarRemoveStructures(systemId, id, SolarGetStructureCount(systemId, id));
}

// The structure ids standing in the system (the table changes while they
// are removed).
static std::vector<StructureId> _PopStructureIds(int16_t systemId)
{
    std::vector<StructureId> ids;
    const HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    // A system without a structure table gives an empty list, which callers loop over without a
    // test.
    if (table == NULL)
        return ids;
    for (const SolarStructure_t *entry = (const SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (const SolarStructure_t *)HashTableGetNext(table, entry))
        ids.push_back(entry->structureId);
    return ids;
}

// What a new owner may not build goes: unique structures of the old owner,
// every structure that needs no workers and the intelligence structures;
// the farms, power plants, laboratories and factories stay.
static void _PopRemoveBarredStructures(int16_t systemId, int32_t oldOwner, int32_t newOwner)
{
    for (StructureId id : _PopStructureIds(systemId)) {
        StructureDef_t def;
        // Bit n of excludedEmpires bars empire n: a mask of 6 bars empires 1 and 2. Whatever is
        // not barred stays, and newOwner must be an empire for the shift to be valid.
        if (!EdificeGet(id, &def) || ((def.excludedEmpires >> newOwner) & 1) == 0)
            continue;
        const int32_t unique = _PopIsEmpire(oldOwner) && EmpireHasUniqueStructure(oldOwner, id);
        // A barred structure still stays if it employs workers, is not unique to the old owner and
        // does not serve intelligence.
        if (unique || !SolarIsWorkerStructure(&def) || def.benefitType == SB_INTEL_STRENGTH_INCREMENTAL)
            _PopRemoveAll(systemId, id);
    }
}

// The minor race's own structure in its system follows the new owner:
// empires 1 and 2 keep it among their unique structures, the others lose
// one of it.
static void _PopPassMinorStructure(int16_t systemId, int32_t oldOwner, int32_t newOwner)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    // Only the system of a minor race can hold such a structure; this also keeps the id computed
    // below within the minor races' range.
    if (system->inhabitants < MAX_EMPIRES || system->inhabitants >= RACE_MAX)
        return;
    // Race 7, for example, has structure 58.
    const StructureId id = (StructureId)(system->inhabitants + POP_MINOR_STRUCTURE_BASE);
    if (!SolarHasStructure(systemId, id))
        return;
    // The old owner gives up its claim in every case, before the new one is considered.
    if (_PopIsEmpire(oldOwner))
        EmpireRemoveUniqueStructure(oldOwner, id);
    if (newOwner == 1 || newOwner == 2)
        EmpireAddUniqueStructure(newOwner, id);
    else if (_PopIsEmpire(newOwner))
        SolarRemoveStructures(systemId, id, 1);
}

// A newly owned system: no labour, the farms worked up to what the people
// allow, and at a shipyard up to two power plants.
static void _PopResetLabor(SolarSystem_t *system, int16_t systemId)
{
    // Gives the new owner some turns before a celebration or riot can happen here.
    system->eventCooldown = POP_COOLDOWN_STEP;
    system->labor.industry = system->labor.energy = system->labor.food = system->labor.research =
        system->labor.intel = 0;
    system->autoBuild = 0;
    SolarStructure_t farm, plant;
    // Only whole jobs can be worked, so 47 people count as 40.
    const int32_t people = (int32_t)(system->population - system->population % 10);
    int32_t food = 0;
    if (SolarFindStructureByBenefit(systemId, SB_FOOD_INCREMENTAL, &farm))
        food = 10 * farm.count < people ? 10 * farm.count : people;
    if (SolarHasStructureBenefit(systemId, SB_SHIPYARD) &&
        SolarFindStructureByBenefit(systemId, SB_ENERGY_INCREMENTAL, &plant)) {
        // These workers come out of the farms' share. With 40 people, 6 farms and 3 plants, food
        // starts at 40, two plants take 20, and food ends at 20.
        system->labor.energy = 10 * (plant.count < 2 ? plant.count : 2);
        food -= system->labor.energy;
        // Few people or few farms can leave less food labour than the plants take, and an
        // assignment must not be negative.
        if (food < 0)
            food = 0;
    }
    system->labor.food = food;
}

// After clearing, the ids are set to their own markers for none, because 0 is not the value that
// stands for an empty structure or ship class here.
static void _PopResetBuild(Build_t *build)
{
    std::memset(build, 0, sizeof(*build));
    build->structureId = POP_NO_STRUCTURE;
    build->upgradeTo = POP_NO_STRUCTURE;
    build->shipClass = -1;
}

// Takes the system from the old owner, then settles queue and structures, then hands it to the new
// one and starts a build. A newOwner that is no empire, or a dead one, leaves it unowned. The old
// and new owner are kept in locals because system->owner changes halfway through.
void SolarChangeOwner(int16_t systemId, int32_t newOwner)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarSystem_t *ext = GalaxyGetSystem(systemId);
    const int32_t o = system->owner;
    const int32_t n = newOwner;
    // Done while the old owner's list of unique structures still describes this system, as that
    // list decides what is removed.
    if (_PopIsEmpire(n))
        _PopRemoveBarredStructures(systemId, o, n);
    if (_PopIsEmpire(o)) {
        EmpireRemoveSystem(o, systemId);
        Sector_t *sector = SectorOfSystem(systemId);
        if (sector != NULL) {
            // Swaps the bits in the sector's territory mask: going from empire 1 to empire 3, bit
            // 1 is cleared and bit 3 set. A dead empire or a minor race gets no bit.
            sector->territoryMask = (uint8_t)(sector->territoryMask & ~(1u << o));
            if (_PopIsLivingEmpire(n))
                sector->territoryMask = (uint8_t)(sector->territoryMask | (1u << n));
        }
        // Tested after the system has left the old owner, so an empire counted as dead at this
        // point gives the new owner the morale event for its fall.
        if (RACE_DEAD(o) && _PopIsEmpire(n))
            EmpireApplyMoraleEvent(n, POP_EMPIRE_FELL_EVENT, systemId, o);
        // Passes the new owner as the one to spare, so any other empire's base in the sector goes.
        _PopRemoveStarbase(systemId, n, -1);
    }
    if (_PopIsEmpire(n))
        system->baseMorale = (uint16_t)_PopRaceMoraleTowards(system, n);
    // A system already under human control keeps its queue, emptied, if the new owner is
    // human-played. Otherwise the queue is freed and the computer takes control.
    if (system->controlKind == SOLAR_CONTROL_HUMAN) {
        if (_PopIsHumanPlayed(n)) {
            if (ext->productionQueue == NULL)
                ext->productionQueue = ProductionQueueCreate();
            // The old owner's planned builds must not carry over to the new one.
            ProductionQueueClear(systemId);
        } else {
            if (ext->productionQueue != NULL)
                ProductionQueueFree(systemId);
            system->controlKind = SOLAR_CONTROL_COMPUTER;
        }
    } else {
        // The old queue is freed before its pointer is replaced, or it would be lost.
        if (ext->productionQueue != NULL)
            ProductionQueueFree(systemId);
        ext->productionQueue = ProductionQueueCreate();
        if (_PopIsHumanPlayed(n))
            system->controlKind = SOLAR_CONTROL_HUMAN;
    }
    _PopPassMinorStructure(systemId, o, n);
    if (_PopIsEmpire(o)) {
        // The old owner's economy orders for the system would otherwise still be pending after it
        // has gone.
        _PopKillOrders(systemId, o);
        EconomyPostResult(o, ECON_RESULT_SYSTEM_LOST, 0, systemId, 0, 0);
    }
    // Must come before a build is chosen below, which would be wiped out if the reset followed it.
    _PopResetBuild(&system->currentBuild);
    if (!_PopIsEmpire(n)) {
        system->owner = SOLAR_OWNER_NONE;
        system->status = SOLAR_STATUS_INDEPENDENT;
    } else if (RACE_DEAD(n)) {
        // A dead empire cannot hold a system, so the system counts as rebelled and not as
        // independent.
        system->owner = SOLAR_OWNER_NONE;
        system->status = SOLAR_STATUS_REBELLED;
        EmpireUnassignRoutesTo(systemId);
    } else {
        // The owner is set before EmpireAddSystem and the choice of a build, so that both find the
        // system already in its new hands.
        system->owner = (uint8_t)n;
        EmpireAddSystem(n, systemId);
        EmpireUnassignRoutesTo(systemId);
    }
    if (_PopIsLivingEmpire(n)) {
        // In a multiplayer game the system is only marked for a build; otherwise one is chosen at
        // once and, under human control, also entered in the queue created or cleared above.
        if (GCurrentGame.multiPlayer) {
            EconomyMarkSystemForBuild(systemId);
        } else {
            EconomyChooseBuild(systemId);
            if (system->controlKind == SOLAR_CONTROL_HUMAN && ext->productionQueue != NULL)
                ProductionQueueAdd(systemId, &system->currentBuild);
        }
    }
    // Placed last because it counts the farms, power plants and shipyard that remain after the
    // removals.
    _PopResetLabor(system, systemId);
}

void SolarDepopulate(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarSystem_t *ext = GalaxyGetSystem(systemId);
    // Both are saved at the start, since the owner and the inhabitants are cleared before the last
    // steps that need them.
    const int32_t o = system->owner;
    const int32_t people = system->inhabitants;
    system->autoBuild = 0;
    if (_PopIsEmpire(o))
        _PopKillOrders(systemId, o);
    if (_PopIsEmpire(o)) {
        EmpireRemoveSystem(o, systemId);
        Sector_t *sector = SectorOfSystem(systemId);
        // Only the bit is cleared; no other empire takes the system over here.
        if (sector != NULL)
            sector->territoryMask = (uint8_t)(sector->territoryMask & ~(1u << o));
    } else if (people >= MAX_EMPIRES && people < RACE_MAX) {
        // An independent minor race's system has no empire to be removed from, but trade routes
        // may still lead to it.
        EmpireUnassignRoutesTo(systemId);
    }
    // A minor race dies out with its people, unless it is dead already. This needs the saved race
    // number, as the system's own is overwritten next.
    if (people >= MAX_EMPIRES && people < RACE_MAX && !RACE_DEAD(people))
        AlienEliminate(people);
    system->inhabitants = SOLAR_INHABITANTS_NONE;
    system->population = 0;
    // Goes through a list of ids made beforehand, because each removal changes the table.
    for (StructureId id : _PopStructureIds(systemId))
        _PopRemoveAll(systemId, id);
    if (_PopIsEmpire(o))
        EconomyPostResult(o, ECON_RESULT_SYSTEM_LOST, 0, systemId, 0, 0);
    system->owner = SOLAR_OWNER_NONE;
    if (ext->productionQueue != NULL)
        ProductionQueueFree(systemId);
    system->controlKind = SOLAR_CONTROL_NONE;
    // Clears both the actual figures and the projection, so no output of the dead system is
    // counted later.
    std::memset(system->output, 0, sizeof(system->output));
    std::memset(system->benefits, 0, sizeof(system->benefits));
    std::memset(&system->currentBuild, 0, sizeof(system->currentBuild));
    system->incidentFlags = 0;
    system->labor.industry = system->labor.energy = system->labor.food = system->labor.research =
        system->labor.intel = 0;
    // The marker is needed here because the array must hold no valid structure, and clearing to 0
    // would not say so.
    for (int16_t &id : system->workerStructure)
        id = POP_NO_STRUCTURE;
    // Called once the system is ownerless and empty, so it cannot pass for a home any longer.
    if (_PopIsEmpire(o))
        SolarReassignHomeSystem(o, systemId);
}

void SolarWipeOut(int16_t systemId)
{
    // Runs first, while the system still has its planets; only then are they freed.
    SolarDepopulate(systemId);
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarSystem_t *ext = GalaxyGetSystem(systemId);
    if (ext->planets != NULL)
        MemoryFree(ext->planets);
    // Pointer and count are cleared together, so no later loop runs over freed planets and a
    // second call frees nothing.
    ext->planets = NULL;
    system->planetCount = 0;
}

void SolarGrow(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarOutput_t *out = &system->output[mode == SOLAR_MODE_PROJECTION ? SOLAR_MODE_PROJECTION : SOLAR_MODE_ACTUAL];
    out->foodSurplus = (int16_t)out->food;
    // The projection and unowned systems stop here: only the actual mode changes the population.
    if (mode != SOLAR_MODE_ACTUAL || system->owner >= MAX_EMPIRES)
        return;
    // Also keeps the growth formula below from dividing by zero.
    if (system->population == 0) {
        SolarDepopulate(systemId);
        return;
    }
    // Ten units of planet space hold one person, so 2500 units allow 250.
    const int32_t maxPop = (int32_t)(SolarGetPlanetSpace(systemId) / 10);
    const int32_t population = (int32_t)system->population;
    // No shortage of food: the system grows. The other branch handles starvation.
    if ((int16_t)(out->foodNeeded - out->food) <= 0) {
        double hab = 0.0;
        // Growth by habitability needs work for the people: with half or more of them free, hab
        // stays 0 and the system gains only the minimum of 1 set below. Systems under 10 people
        // are exempt from this.
        if (system->inhabitants != SOLAR_INHABITANTS_NONE &&
            (population < 10 || out->freePopulation < population / 2)) {
            hab = SolarCalcHabitableCapacity(systemId);
            if (hab < 1.0)
                hab = 1.0;
        }
        // With a population above maxPop this wraps to a huge number, which does no harm because
        // growth is then set to 0 further down.
        const uint32_t room = (uint32_t)(maxPop - population);
        const uint32_t spare = (uint32_t)(out->food - out->foodNeeded);
        const double s = (double)(room < spare ? room : spare);
        // For 100 people, hab 2 and s 50 this is 1 * (2 + 2 * 50 / 200) = 2.5. Spare food or room,
        // whichever is smaller, thus adds to the basic rate.
        double g = 0.01 * (double)population * (hab + hab * s / (2.0 * (double)population));
        const double f = g - std::floor(g);
        // The fraction is the chance of one more person: 2.5 becomes 3 in about half of the turns
        // and is cut to 2 in the others.
        if (f > 0.0 && (double)RANDOM_REAL() < f)
            g = std::ceil(g);
        // A suspension costs one turn of growth and then clears itself.
        if (system->growthSuspended) {
            out->growth = 0;
            system->growthSuspended = 0;
        } else if (population < maxPop) {
            const int32_t t = (int32_t)g;
            // Below the maximum a fed system always gains at least one person.
            out->growth = (int16_t)(t < 1 ? 1 : t);
        } else {
            out->growth = 0;
        }
    } else {
        system->growthSuspended = 0;
        // The loss grows with the square root of the missing share. Food 75 of 100 needed is a
        // share of 0.25, the root of 25 is 5, so 200 people lose 5 percent, 10.
        const double share = 1.0 - (double)out->food / (double)out->foodNeeded;
        out->growth = (int16_t)(int32_t)(-(double)population * std::sqrt(100.0 * share) * 0.01);
        // In a small system the loss can be cut to 0, and then no starvation is reported.
        if (out->growth != 0)
            EconomyPostResult(system->owner, ECON_RESULT_STARVATION, 0, systemId, 0, out->growth);
    }
    int32_t next = population + out->growth;
    // Also brings down a population that was already above the limit, for instance after planet
    // space was lost.
    if (next > maxPop)
        next = maxPop;
    system->population = (uint32_t)(next < 0 ? 0 : next);
    // Starvation can empty the system, which is then cleared in the same turn.
    if (system->population == 0)
        SolarDepopulate(systemId);
}

int32_t SolarTradeRouteAllowance(int16_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t owner = system->owner;
    if (owner >= MAX_EMPIRES)
        return 0;
    // The actual growth is counted on top of the present population.
    const int32_t people = (uint16_t)(system->output[SOLAR_MODE_ACTUAL].growth + (int32_t)system->population);
    // Whole routes only: 500 people give empire 2 500 / 125 = 4 routes, and 499 give 3.
    int32_t allowance = people / _popRouteDivisor[owner];
    SolarStructure_t entry;
    StructureDef_t def;
    // A structure that needs energy adds its routes only while at least one of its kind is
    // powered; one that needs none adds them regardless.
    if (SolarFindStructureByBenefit(systemId, SB_TRADE_ROUTES, &entry) && EdificeGet(entry.structureId, &def) &&
        (def.energyCost == 0 || entry.powered > 0))
        allowance += def.ownerValue[owner];
    return allowance;
}

void SolarFitTradeRoutes(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // An empire without a route table cannot be given routes.
    if (mode != SOLAR_MODE_ACTUAL || system->owner >= MAX_EMPIRES || GEmpires[system->owner].tradeRoutes == NULL)
        return;
    const int32_t allowance = SolarTradeRouteAllowance(systemId);
    // Only adds routes: a system that already has more than its allowance keeps them.
    while (system->outRouteCount < allowance) {
        const uint8_t before = system->outRouteCount;
        EmpireCreateTradeRoute(system->owner, systemId, -1);
        // Creating a route may fail, and then the count stands still. Without this test the loop
        // would never end.
        if (system->outRouteCount == before)
            break;
        EconomyPostResult(system->owner, ECON_RESULT_TRADE_ROUTE, 0, systemId, 0, 0);
    }
}
