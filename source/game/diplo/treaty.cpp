// The treaty store, the per-type handlers, payments and the saved block.
#include "source/game/diplo/treaty.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/population.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/trade.h"
#include "source/system/memory.h"
#include "source/util/fieldtab.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// Stores treaties in a hash table keyed by id and carries them through their life. TreatyCreate
// copies a treaty in under the next id, TreatyEnact and TreatyTurnUpdate run the handlers of its
// type, TreatyEnd undoes lasting effects, and TreatyRemove frees the record. Handlers change
// empire relations, minor-race states, sectors and fleets, and some call back into the diplomacy
// code, which can end other treaties in this same store. Payments leave as economy orders. The
// table and its id counter are saved and loaded as one block.
typedef void (*TreatyHandler_t)(int32_t treatyId);

// The slot numbers are the columns of _treatyHandlers, so a change to their order must be made in
// each row of that table too.
#define TREATY_SLOT_PROPOSED 0
#define TREATY_SLOT_ENACT 1
#define TREATY_SLOT_END 2
#define TREATY_SLOT_TURN 3
#define TREATY_SLOTS 4

// NULL until DiploInit or the first TreatyCreate. The table owns its records, and pointers handed
// out stay valid only until the record is removed.
static HashTable_t *_treatyHash;
// Only grows while the store lives, so the id of a removed treaty is not given out again. It is
// saved with the treaties for the same reason.
static int32_t _treatyNextId;

// The last number of each entry is the field's byte offset in the saved record, so moving a field
// changes the format of saved games. The two pad bytes at 114 bring the record to 116 bytes.
static const FieldDesc_t _treatyFields[] = {
    FT_BYTES(Treaty_t, text, 0),
    FT_INT(Treaty_t, status, 40),
    FT_INT(Treaty_t, id, 44),
    FT_INT(Treaty_t, type, 48),
    FT_INT(Treaty_t, partyA, 52),
    FT_INT(Treaty_t, partyB, 54),
    FT_INT(Treaty_t, duration, 56),
    FT_INT(Treaty_t, turnStarted, 60),
    FT_INT(Treaty_t, turnEnds, 64),
    FT_INTS(Treaty_t, pays, 68),
    FT_INTS(Treaty_t, cedes, 76),
    FT_INTS(Treaty_t, amount, 84),
    FT_INTS(Treaty_t, paymentMode, 92),
    FT_INT(Treaty_t, peaceLevel, 100),
    FT_INTS(Treaty_t, joinsWar, 104),
    FT_INT(Treaty_t, targetRace, 112),
    FT_PAD("pad114", 114, 2),
};
const FieldTable_t GTreatyTable = FT_TABLE(Treaty_t, "Treaty_t", TREATY_RECORD_SIZE, _treatyFields);

// The empire that trades without a trade agreement.
#define _TREATY_FREE_TRADER TRADE_MINOR_FREE_EMPIRE

// ---------------------------------------------------------------------------
// The parties

static int32_t _TreatyIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }
// Minor races are the ids 5 to 34, directly after the empires 0 to 4.
static int32_t _TreatyIsMinor(int32_t race) { return race >= MAX_EMPIRES && race < RACE_MAX; }

// The empire party and the minor party of a minor-race treaty.
static int32_t _TreatyEmpireOf(const Treaty_t *treaty)
{
    // With A = 12 and B = 3 the empire is 3. A party of -1 also passes this test, which is why
    // callers check the result with _TreatyIsEmpire before they index by it.
    return treaty->partyA < MAX_EMPIRES ? treaty->partyA : treaty->partyB;
}
static int32_t _TreatyMinorOf(const Treaty_t *treaty)
{
    return treaty->partyA < MAX_EMPIRES ? treaty->partyB : treaty->partyA;
}

// Relations between empires are mutual, so both entries are written together. A pair with a minor
// race is ignored here, because its state lives in AlienInfo_t.
static void _TreatySetRelation(int32_t a, int32_t b, int32_t state)
{
    if (!_TreatyIsEmpire(a) || !_TreatyIsEmpire(b))
        return;
    GEmpires[a].relation[b] = state;
    GEmpires[b].relation[a] = state;
}

static void _TreatySetPassage(int32_t a, int32_t b, int32_t open)
{
    if (!_TreatyIsEmpire(a) || !_TreatyIsEmpire(b))
        return;
    GEmpires[a].passage[b] = open;
    GEmpires[b].passage[a] = open;
}

// Unlike passage and relation, trade may differ by direction: each empire keeps its own permission
// towards the other.
static void _TreatySetTrade(int32_t a, int32_t b, int32_t aToB, int32_t bToA)
{
    if (!_TreatyIsEmpire(a) || !_TreatyIsEmpire(b))
        return;
    GEmpires[a].tradePermission[b] = aToB;
    GEmpires[b].tradePermission[a] = bToA;
}

// The permissions without a trade agreement: empire 2 may trade with
// anybody, nobody else.
static void _TreatySetDefaultTrade(int32_t a, int32_t b)
{
    // For a = 2 and b = 4 the first empire keeps its permission (1) and the second gets none (0).
    _TreatySetTrade(a, b, a == _TREATY_FREE_TRADER ? 1 : 0, b == _TREATY_FREE_TRADER ? 1 : 0);
}

static void _TreatyMorale(int32_t empire, int32_t event, int32_t systemId, int32_t other)
{
    if (_TreatyIsEmpire(empire))
        EmpireApplyMoraleEvent(empire, event, systemId, other);
}

static void _TreatyRevealSystems(int32_t owner, int32_t race)
{
    if (_TreatyIsEmpire(owner))
        EmpireRevealSystemsTo(owner, race);
}

static void _TreatyShareTerritory(int32_t owner, int32_t race)
{
    if (_TreatyIsEmpire(owner))
        SectorShareExplored(owner, race);
}

static void _TreatyWithdraw(int32_t empire, int32_t from)
{
    if (_TreatyIsEmpire(empire) && _TreatyIsEmpire(from))
        ShipTaskForcesWithdraw(empire, from);
}

// Every sector both hold: the ceding party's claim passes to the receiver.
static void _TreatyCede(int32_t ceding, int32_t receiving)
{
    // Both ids are used as shift counts and array indexes below, so anything but two empires
    // leaves the sectors alone.
    if (!_TreatyIsEmpire(ceding) || !_TreatyIsEmpire(receiving) || GGalaxy.sectors == NULL)
        return;
    // Ceding 1 and receiving 3 give the mask 0x0A. A sector held by 0x0B matches, and one held by
    // 0x08 does not, since both bits must be set.
    const uint8_t both = (uint8_t)((1u << ceding) | (1u << receiving));
    for (int32_t i = 0; i < (int32_t)GGalaxy.sectorCount; i++) {
        Sector_t *sector = &GGalaxy.sectors[i];
        if ((sector->territoryMask & both) == both)
            sector->claim[ceding] = receiving;
    }
}

// The minor race's home system becomes explored by the empire, with its
// sector.
static void _TreatyExploreHome(int32_t minor, int32_t empire)
{
    const AlienInfo_t *alien = AlienGetLive(minor);
    // A dead race or a home outside the galaxy is skipped before the id is used to look up a
    // system.
    if (alien == NULL || !_TreatyIsEmpire(empire) || alien->homeSystem < 0 ||
        alien->homeSystem >= (int32_t)GGalaxy.systemCount)
        return;
    GalaxyGetSystem(alien->homeSystem)->exploredBy |= (uint8_t)(1u << empire);
    Sector_t *sector = SectorOfSystem(alien->homeSystem);
    if (sector != NULL)
        RaceSetAdd(&sector->explored, empire);
}

// The kind names a group of treaties that start alike, not the treaty's own type; the
// _TREATY_STARTS_ names below are the values to pass.
static void _TreatyStartTurns(Treaty_t *treaty, int32_t kind)
{
    treaty->turnStarted = GCurrentGame.turn;
    switch (kind) {
    case TREATY_PEACE:   // peace and alliance
        // A duration of 10 begun in turn 20 ends in turn 30. TreatyHasExpired reads 0 as no end.
        treaty->turnEnds = treaty->duration == TREATY_DURATION_UNLIMITED ? 0 : GCurrentGame.turn + treaty->duration;
        break;
    case TREATY_MINOR_FRIENDSHIP:   // the three minor-race treaties
        treaty->turnEnds = 0;
        break;
    default:   // the one-turn treaties
        treaty->turnEnds = GCurrentGame.turn + 1;
        break;
    }
}

// Each name borrows one member of its group as the value, so it must agree with the switch in
// _TreatyStartTurns. The gift has no case there and takes the default.
#define _TREATY_STARTS_STANDING TREATY_PEACE
#define _TREATY_STARTS_MINOR TREATY_MINOR_FRIENDSHIP
#define _TREATY_STARTS_ONE_TURN TREATY_GIFT

// ---------------------------------------------------------------------------
// The handlers

static void _TreatyPeaceEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    const int32_t a = treaty->partyA, b = treaty->partyB;
    _TreatyStartTurns(treaty, _TREATY_STARTS_STANDING);
    _TreatySetRelation(a, b, EMPIRE_RELATION_PEACE);
    // Only the affiliation level leaves the borders open. The other levels close them, and then
    // each side's task forces withdraw from the other.
    if (treaty->peaceLevel == TREATY_PEACE_AFFILIATION) {
        _TreatySetPassage(a, b, 1);
    } else {
        _TreatySetPassage(a, b, 0);
        _TreatyWithdraw(b, a);
        _TreatyWithdraw(a, b);
    }
    // From friendship up, both may trade and each sees the other's systems.
    if (treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP || treaty->peaceLevel == TREATY_PEACE_AFFILIATION) {
        _TreatySetTrade(a, b, 1, 1);
        _TreatyRevealSystems(a, b);
        _TreatyRevealSystems(b, a);
    } else if (a == _TREATY_FREE_TRADER) {
        // At the lowest level the free trader still keeps its own permission, and the other
        // empire's systems are revealed to it. The next branch is the mirror case.
        _TreatySetTrade(a, b, 1, 0);
        _TreatyRevealSystems(b, a);
    } else if (b == _TREATY_FREE_TRADER) {
        _TreatySetTrade(a, b, 0, 1);
        _TreatyRevealSystems(a, b);
    } else {
        _TreatySetTrade(a, b, 0, 0);
    }
    // In a peace treaty only party A can cede; the second entry is not read.
    if (treaty->cedes[0] == 1)
        _TreatyCede(a, b);
    _TreatyMorale(a, TREATY_MORALE_PEACE, -1, b);
    _TreatyMorale(b, TREATY_MORALE_PEACE, -1, a);
    _TreatyShareTerritory(a, b);
    _TreatyShareTerritory(b, a);
}

// Peace and alliance alike.
static void _TreatyRelationsReset(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    // The end of a treaty does not mean war: the relation goes back to none, passage opens again
    // and trade falls back to the default.
    _TreatySetRelation(treaty->partyA, treaty->partyB, EMPIRE_RELATION_NONE);
    _TreatySetPassage(treaty->partyA, treaty->partyB, 1);
    _TreatySetDefaultTrade(treaty->partyA, treaty->partyB);
}

// Peace pays here and not when it is enacted. A single payment is due only in the turn the treaty
// started, so the turn update has to reach the treaty in that same turn.
static void _TreatyPayA(int32_t id) { TreatyPay(id, TREATY_PARTY_A); }

static void _TreatyAllianceEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    const int32_t a = treaty->partyA, b = treaty->partyB;
    _TreatyStartTurns(treaty, _TREATY_STARTS_STANDING);
    // Alliance has no levels: passage, trade, territory and systems are all opened both ways, and
    // nothing is paid or ceded.
    _TreatySetRelation(a, b, EMPIRE_RELATION_ALLIANCE);
    _TreatySetPassage(a, b, 1);
    _TreatySetTrade(a, b, 1, 1);
    _TreatyMorale(a, TREATY_MORALE_ALLIANCE, -1, b);
    _TreatyMorale(b, TREATY_MORALE_ALLIANCE, -1, a);
    _TreatyShareTerritory(a, b);
    _TreatyShareTerritory(b, a);
    _TreatyRevealSystems(a, b);
    _TreatyRevealSystems(b, a);
}

// A party of a war pact declares war on the target unless it already is at
// war with that empire.
static void _TreatyJoinWar(int32_t party, int32_t target)
{
    // Both ids are tested before they index the relation table. When either is a minor race, the
    // relation cannot be read and the declaration always goes out.
    if (_TreatyIsEmpire(party) && _TreatyIsEmpire(target) &&
        GEmpires[party].relation[target] == EMPIRE_RELATION_WAR)
        return;
    DiploDeclareWar(party, target);
}

static void _TreatyWarPactEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    // Copied out because the declarations below can change the store while this function still
    // needs the parties.
    const int32_t a = treaty->partyA, b = treaty->partyB, target = treaty->targetRace;
    if (treaty->joinsWar[0] == 1)
        _TreatyJoinWar(a, target);
    if (treaty->joinsWar[1] == 1)
        _TreatyJoinWar(b, target);
    // A declaration may have ended standing treaties: the record stays (the
    // war pact is not standing), but look it up anew.
    treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    // The start turn must be set before TreatyPay, which compares it with the current turn to
    // decide whether a single payment is due.
    _TreatyStartTurns(treaty, _TREATY_STARTS_ONE_TURN);
    if (treaty->cedes[0] == 1)
        _TreatyCede(a, b);
    TreatyPay(id, TREATY_PARTY_A);
}

static void _TreatyDemandEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    _TreatyStartTurns(treaty, _TREATY_STARTS_ONE_TURN);
    // Land passes one way at most: if both entries are set, party A's cession is the one carried
    // out.
    if (treaty->cedes[0] == 1)
        _TreatyCede(treaty->partyA, treaty->partyB);
    else if (treaty->cedes[1] == 1)
        _TreatyCede(treaty->partyB, treaty->partyA);
    // A demand is the one treaty here in which both parties may pay, each by its own terms.
    TreatyPay(id, TREATY_PARTY_A);
    TreatyPay(id, TREATY_PARTY_B);
}

static void _TreatyGiftEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    // Sets the start turn that the payment on the next line depends on.
    _TreatyStartTurns(treaty, _TREATY_STARTS_ONE_TURN);
    TreatyPay(id, TREATY_PARTY_A);
    if (treaty->cedes[0] == 1)
        _TreatyCede(treaty->partyA, treaty->partyB);
}

// A bribe moves no credits: the payment terms its proposer filled are only
// carried.
static void _TreatyBribeEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    _TreatyStartTurns(treaty, _TREATY_STARTS_ONE_TURN);
    // The bribed race is the minor party, whichever side it is on; when A is an empire, B is
    // taken.
    const int32_t bribed = treaty->partyA >= MAX_EMPIRES ? treaty->partyA : treaty->partyB;
    const int32_t target = treaty->targetRace;
    // Standing treaties end first, then the open proposals and acceptances between the two are
    // voided, so that none of them brings a new treaty after the break.
    DiploEndTreatiesBetween(bribed, target);
    DiploVoidProposals(bribed, target);
    DiploVoidAcceptances(bribed, target);
}

static void _TreatyVoidWithOtherEmpires(int32_t minor, int32_t empire)
{
    // The empire that made the treaty is skipped, so its own dealings with the minor race stay
    // open.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != empire) {
            DiploVoidProposals(minor, e);
            DiploVoidAcceptances(minor, e);
        }
}

// The opening of a friendship or an affiliation: the treaty starts in the
// minor race's way and the race records the new state towards the empire.
// Returns the treaty, NULL when the id names none.
static Treaty_t *_TreatyMinorEnactStart(int32_t id, int32_t state)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return NULL;
    const int32_t empire = _TreatyEmpireOf(treaty);
    _TreatyStartTurns(treaty, _TREATY_STARTS_MINOR);
    AlienInfo_t *alien = AlienGetLive(_TreatyMinorOf(treaty));
    // If the minor race is dead, the treaty still starts but there is no state to record. The
    // empire is checked because it indexes the array.
    if (alien != NULL && _TreatyIsEmpire(empire))
        alien->treatyState[empire] = state;
    return treaty;
}

static void _TreatyFriendshipEnact(int32_t id)
{
    const Treaty_t *treaty = _TreatyMinorEnactStart(id, ALIEN_TREATY_FRIENDSHIP);
    if (treaty == NULL)
        return;
    // Works even if the payment below is not due, since the two are independent. Friendship leaves
    // the race's treaties with others alone, unlike affiliation and membership.
    _TreatyExploreHome(_TreatyMinorOf(treaty), _TreatyEmpireOf(treaty));
    TreatyPay(id, TREATY_PARTY_A);
}

static void _TreatyAffiliationEnact(int32_t id)
{
    const Treaty_t *treaty = _TreatyMinorEnactStart(id, ALIEN_TREATY_AFFILIATION);
    if (treaty == NULL)
        return;
    const int32_t empire = _TreatyEmpireOf(treaty), minor = _TreatyMinorOf(treaty);
    DiploEndOtherTreatiesOf(minor, id);
    TreatyPay(id, TREATY_PARTY_A);
    _TreatyExploreHome(minor, empire);
    // Affiliation excludes the other empires, so whatever they still have pending with this race
    // is voided as well.
    _TreatyVoidWithOtherEmpires(minor, empire);
}

// Friendship and affiliation alike.
static void _TreatyMinorStateClear(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    const int32_t empire = _TreatyEmpireOf(treaty);
    AlienInfo_t *alien = AlienGetLive(_TreatyMinorOf(treaty));
    // Only this empire's entry is cleared; the race's states towards the others are kept.
    if (alien != NULL && _TreatyIsEmpire(empire))
        alien->treatyState[empire] = ALIEN_TREATY_NONE;
}

// Task forces a new member brings beyond this many lose half their number.
#define _TREATY_MEMBER_FLEET_KEPT 6

// The first task force of the race's list is destroyed ship by ship; 0 when
// the list was empty or the task force could not be destroyed.
static int32_t _TreatyDestroyFirstTaskForce(int32_t race)
{
    GdlList_t *list = AlienGetTaskForceList(race);
    const int16_t *first = list != NULL ? (const int16_t *)GdlListGetFirst(list) : NULL;
    if (first == NULL)
        return 0;
    // Copied by value because the list item may be gone once the task force is destroyed.
    const int16_t id = *first;
    // The bound stops the loop if a ship cannot be destroyed and the count therefore never falls.
    for (int32_t guard = 0; guard <= MAX_SHIPS_PER_TASKFORCE; guard++) {
        // Looked up anew on each pass, because destroying the last ship can remove the task force
        // itself.
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        if (taskForce == NULL || taskForce->shipCount <= 0)
            break;
        ShipTaskForceDestroyShip(id, taskForce->ships[0]);
    }
    list = AlienGetTaskForceList(race);
    first = list != NULL ? (const int16_t *)GdlListGetFirst(list) : NULL;
    // Success means that another task force, or none, now heads the list. If the same id is still
    // first, the caller stops instead of trying it again.
    return first == NULL || *first != id;
}

static void _TreatyHandOverFleet(int32_t minor, int32_t empire, int16_t homeSystem)
{
    GdlList_t *list = AlienGetTaskForceList(minor);
    const int32_t count = list != NULL ? GdlListGetCount(list) : 0;
    // With 6 task forces all are kept; with 7, 3 are destroyed and 4 kept; with 8, 4 and 4. The
    // count is taken once, so the shrinking list does not change the number of passes.
    if (count > _TREATY_MEMBER_FLEET_KEPT)
        for (int32_t i = 0; i < count / 2; i++)
            if (!_TreatyDestroyFirstTaskForce(minor))
                break;
    // The ids are gathered before any owner changes, because a change of owner may alter the list
    // being walked.
    std::vector<int16_t> ids;
    list = AlienGetTaskForceList(minor);
    for (const int16_t *item = list != NULL ? (const int16_t *)GdlListGetFirst(list) : NULL; item != NULL;
         item = (const int16_t *)GdlListGetNext(item))
        ids.push_back(*item);
    SectorPos_t home;
    SectorPosOfSystem(homeSystem, &home);
    for (int16_t id : ids) {
        // A task force that does not change hands is neither moved nor placed in the sector.
        if (!ShipTaskForceChangeOwner(id, empire))
            continue;
        ShipTaskForceRelocate(id, home);
        // Looked up again after the move, so that the sector receives the current record and
        // nothing is added if it is gone.
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        if (taskForce != NULL)
            ShipTaskForceAddToSector(taskForce);
    }
}

static void _TreatyMembershipEnact(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    const int32_t empire = _TreatyEmpireOf(treaty), minor = _TreatyMinorOf(treaty);
    _TreatyStartTurns(treaty, _TREATY_STARTS_MINOR);
    AlienInfo_t *alien = AlienGetLive(minor);
    // A race that died since the order was given has nothing left to join.
    if (alien == NULL || !_TreatyIsEmpire(empire))
        return;
    // Kept in a local because the race's record is looked up again further down.
    const int16_t home = alien->homeSystem;
    const int32_t homeValid = home >= 0 && home < (int32_t)GGalaxy.systemCount;
    if (homeValid)
        GalaxyGetSystem(home)->status = SOLAR_STATUS_JOINED;
    // A war is a state and not a stored treaty, so ending the treaties below would not clear it.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (alien->treatyState[e] == ALIEN_TREATY_WAR)
            alien->treatyState[e] = ALIEN_TREATY_NONE;
    // Must come before the membership state is set. An older friendship with the same empire ends
    // here too, and its end handler would wipe the new state.
    DiploEndOtherTreatiesOf(minor, id);
    // Fetched again because the end handlers have run in between; the race may no longer be there.
    alien = AlienGetLive(minor);
    if (alien == NULL)
        return;
    alien->treatyState[empire] = ALIEN_TREATY_MEMBERSHIP;
    alien->diplomacyStatus = ALIEN_STATUS_MEMBER;
    if (homeValid) {
        SolarChangeOwner(home, empire);
        _TreatyMorale(empire, TREATY_MORALE_MEMBERSHIP, home, minor);
        // Follows the change of owner, so labour is fitted while the system already belongs to the
        // empire.
        SolarFitLaborToPopulation(home);
        Sector_t *sector = SectorOfSystem(home);
        if (sector != NULL)
            RaceSetAdd(&sector->explored, empire);
        SolarSystem_t *system = GalaxyGetSystem(home);
        if (RaceRecordHeld(minor)) {
            const RaceDef_t *def = RaceRecord(minor);
            // The race's base morale is shifted by its attitude to this empire: a base of 50 and
            // an adjustment of 5 give 55.
            system->baseMorale = (uint16_t)(def->baseMorale + def->moraleAdjust[empire]);
        }
        system->exploredBy |= (uint8_t)(1u << empire);
        // A new member starts 15 above its base morale, so 55 gives 70.
        system->output[SOLAR_MODE_ACTUAL].morale = (int16_t)(system->baseMorale + 15);
        // Comes after the system has changed owner, since the task forces are moved to this home
        // under the new empire.
        _TreatyHandOverFleet(minor, empire, home);
        SolarCancelIncomingTradeRoutes(home);
    }
    _TreatyVoidWithOtherEmpires(minor, empire);
    // Paid last. A race that died or an invalid empire has already returned above, so no payment
    // goes out for a membership that did not happen.
    TreatyPay(id, TREATY_PARTY_A);
}

static void _TreatyMembershipEnd(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    const int32_t empire = _TreatyEmpireOf(treaty), minor = _TreatyMinorOf(treaty);
    AlienInfo_t *alien = AlienGetLive(minor);
    if (alien == NULL || !_TreatyIsEmpire(empire))
        return;
    alien->treatyState[empire] = ALIEN_TREATY_NONE;
    // A subjugated race keeps that status and its home keeps its present owner; only the treaty
    // state is cleared. Otherwise the race becomes independent and gets its home back.
    if (alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED)
        return;
    alien->diplomacyStatus = ALIEN_STATUS_INDEPENDENT;
    if (alien->homeSystem >= 0 && alien->homeSystem < (int32_t)GGalaxy.systemCount)
        SolarChangeOwner(alien->homeSystem, minor);
}

// One row of four handler slots per treaty type; a NULL slot does nothing.
static const TreatyHandler_t _treatyHandlers[TREATY_TYPE_COUNT][TREATY_SLOTS] = {
    {NULL, NULL, NULL, NULL},
    {NULL, _TreatyPeaceEnact, _TreatyRelationsReset, _TreatyPayA},
    {NULL, _TreatyAllianceEnact, _TreatyRelationsReset, NULL},
    {NULL, _TreatyWarPactEnact, NULL, NULL},
    {NULL, _TreatyDemandEnact, NULL, NULL},
    {NULL, _TreatyFriendshipEnact, _TreatyMinorStateClear, NULL},
    {NULL, _TreatyAffiliationEnact, _TreatyMinorStateClear, NULL},
    {NULL, _TreatyMembershipEnact, _TreatyMembershipEnd, NULL},
    {NULL, _TreatyGiftEnact, NULL, NULL},
    {NULL, _TreatyBribeEnact, NULL, NULL},
};

// The hash of the id's decimal text. The digits are written by hand: the
// table rehashes an item at every step of a walk (HashTableGetNext), and a
// formatted print there cost more than the walks' own work.
static uint32_t _TreatyHash(const void *item)
{
    char text[16];
    // Widened to 64 bits before the sign is dropped, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const int64_t id = (int64_t)((const Treaty_t *)item)->id;
    uint64_t rest = (uint64_t)(id < 0 ? -id : id);
    char digits[16];
    int32_t count = 0;
    // A do loop, so that id 0 still yields the digit "0" and not an empty text.
    do {
        digits[count++] = (char)('0' + (int32_t)(rest % 10u));
        rest /= 10u;
    } while (rest != 0);
    int32_t at = 0;
    if (id < 0)
        text[at++] = '-';
    // The digits were collected from the right: 407 comes as 7, 0, 4 and is written back as "407".
    while (count > 0)
        text[at++] = digits[--count];
    text[at] = 0;
    return HashStringElf2(text);
}

// Follows the strcmp manner: 0 means equal. Only the id is compared, so a lookup key needs no
// other field.
static int _TreatyCompare(const void *key, const void *item)
{
    return ((const Treaty_t *)key)->id == ((const Treaty_t *)item)->id ? 0 : 1;
}

void TreatyInit(Treaty_t *treaty)
{
    // Clears the padding too, so that fresh treaties compare equal byte for byte when their fields
    // do.
    std::memset(treaty, 0, sizeof(*treaty));
    treaty->text[0] = 0;
    treaty->status = 1;
    treaty->id = -1;
    treaty->type = TREATY_NONE;
    // The parties and the target use -1 for none, because 0 is a real empire.
    treaty->partyA = -1;
    treaty->partyB = -1;
    treaty->targetRace = -1;
}

void TreatyCopy(const Treaty_t *source, Treaty_t *destination) { std::memcpy(destination, source, sizeof(Treaty_t)); }

void DiploInit(void)
{
    // A second call starts afresh: the old records are freed first and ids begin at 0 again.
    if (_treatyHash != NULL)
        DiploShutdown();
    _treatyHash = HashTableCreate(TREATY_HASH_BUCKETS, _TreatyHash, _TreatyCompare, MemoryAllocStrategic, MemoryFree);
    _treatyNextId = 0;
}

void DiploShutdown(void)
{
    if (_treatyHash != NULL) {
        Treaty_t *treaty = (Treaty_t *)HashTableGetFirst(_treatyHash);
        while (treaty != NULL) {
            // The successor is read before the record is freed, since the walk needs the current
            // item to find the next.
            Treaty_t *next = (Treaty_t *)HashTableGetNext(_treatyHash, treaty);
            HashTableRemove(_treatyHash, treaty);
            HashTableFreeItem(_treatyHash, treaty);
            treaty = next;
        }
        HashTableDestroy(_treatyHash);
    }
    _treatyHash = NULL;
    _treatyNextId = 0;
}

// Stores a copy, so the caller keeps its own treaty, and returns the new id or -1 when no record
// could be made. No handler runs; that is left to TreatyEnact.
int32_t TreatyCreate(const Treaty_t *treaty)
{
    if (_treatyHash == NULL)
        DiploInit();
    Treaty_t *newTreaty = (Treaty_t *)HashTableAllocItem(_treatyHash, sizeof(Treaty_t));
    if (!GASSERT(newTreaty != NULL))
        return -1;
    TreatyCopy(treaty, newTreaty);
    // Overwrites the id copied from the caller. It has to be set before the insert, because the
    // bucket is computed from it.
    newTreaty->id = _treatyNextId++;
    HashTableInsert(_treatyHash, newTreaty);
    return newTreaty->id;
}

Treaty_t *TreatyGet(int32_t id)
{
    if (_treatyHash == NULL)
        return NULL;
    Treaty_t key;
    // Hash and compare read only the id, so the rest of the key can stay unset.
    key.id = id;
    return (Treaty_t *)HashTableFind(_treatyHash, &key);
}

// Standing treaties are those that last until they are ended. War pacts, demands, gifts and bribes
// take effect once and are skipped by the searches here.
int32_t TreatyIsStanding(int32_t type)
{
    return type == TREATY_PEACE || type == TREATY_ALLIANCE || type == TREATY_MINOR_FRIENDSHIP ||
           type == TREATY_MINOR_AFFILIATION || type == TREATY_MEMBERSHIP;
}

// The order of the two races does not matter. If several treaties match, the first in the table's
// walk order is returned.
int32_t TreatyFindBetween(int32_t race1, int32_t race2)
{
    if (_treatyHash == NULL)
        return INVALID_TREATY_ID;
    for (const Treaty_t *treaty = (const Treaty_t *)HashTableGetFirst(_treatyHash); treaty != NULL;
         treaty = (const Treaty_t *)HashTableGetNext(_treatyHash, treaty)) {
        if (!TreatyIsStanding(treaty->type))
            continue;
        if ((treaty->partyA == race1 && treaty->partyB == race2) ||
            (treaty->partyA == race2 && treaty->partyB == race1))
            return treaty->id;
    }
    return INVALID_TREATY_ID;
}

static void _TreatyRunSlot(int32_t type, int32_t slot, int32_t id)
{
    // The type indexes the handler table, so an unknown one is ignored.
    if (type < 0 || type >= TREATY_TYPE_COUNT)
        return;
    TreatyHandler_t handler = _treatyHandlers[type][slot];
    if (handler != NULL)
        handler(id);
}

void TreatyNotifyProposed(const Treaty_t *treaty)
{
    // Uses the given treaty's own type and id without a lookup, so a proposal that was never
    // stored can be passed.
    if (treaty != NULL)
        _TreatyRunSlot(treaty->type, TREATY_SLOT_PROPOSED, treaty->id);
}

void TreatyEnact(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (treaty != NULL)
        _TreatyRunSlot(treaty->type, TREATY_SLOT_ENACT, id);
}

// Runs the end handler but leaves the record in the store. Call TreatyRemove afterwards, not
// before, because the handler looks the treaty up by id.
void TreatyEnd(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    _TreatyRunSlot(treaty->type, TREATY_SLOT_END, id);
}

void TreatyTurnUpdate(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (treaty != NULL)
        _TreatyRunSlot(treaty->type, TREATY_SLOT_TURN, id);
}

int32_t TreatyGetCount(void) { return _treatyHash != NULL ? HashTableGetSize(_treatyHash) : 0; }

Treaty_t *TreatyGetFirst(void) { return _treatyHash != NULL ? (Treaty_t *)HashTableGetFirst(_treatyHash) : NULL; }

// Needs the current record to be in the table still, so fetch the next one before removing it.
Treaty_t *TreatyGetNext(const Treaty_t *treaty)
{
    return _treatyHash != NULL && treaty != NULL ? (Treaty_t *)HashTableGetNext(_treatyHash, treaty) : NULL;
}

void TreatyRemove(int32_t id)
{
    Treaty_t *treaty = TreatyGet(id);
    if (treaty == NULL)
        return;
    // Taken out of the table first and freed second, so the table never holds a freed record. An
    // unknown id has already returned above.
    HashTableRemove(_treatyHash, treaty);
    HashTableFreeItem(_treatyHash, treaty);
}

int32_t TreatyGetNextId(void) { return _treatyNextId; }

int32_t TreatyHasExpired(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return 0;
    // A treaty that ends in turn 30 still holds in turn 29 and has expired in turn 30. With
    // turnEnds at 0 it never expires.
    return treaty->turnEnds != 0 && GCurrentGame.turn >= treaty->turnEnds;
}

// 1 when the party's payment is made this turn.
static int32_t _TreatyPaymentDue(const Treaty_t *treaty, int32_t party)
{
    if (treaty->pays[party] == 0)
        return 0;
    const int32_t mode = treaty->paymentMode[party];
    // Mode 0 is a single payment in the turn the treaty was enacted.
    if (mode == 0)
        return GCurrentGame.turn == treaty->turnStarted;
    if (mode == 1 && treaty->duration == TREATY_DURATION_UNLIMITED)
        return 1;
    // A treaty started in turn 20 with duration 5 pays in turns 20 to 24, since the sum 25 must be
    // greater than the current turn. The sum is unsigned, so a huge duration wraps without signed
    // overflow.
    const uint32_t ends = (uint32_t)treaty->turnStarted + (uint32_t)treaty->duration;
    return !(ends <= (uint32_t)GCurrentGame.turn);
}

// Does nothing when no payment is due, so handlers can call it without a check of their own. The
// credits are not moved here; the payer issues a transfer order to the economy.
void TreatyPay(int32_t id, int32_t party)
{
    if (!GASSERT_MSG(party == TREATY_PARTY_A || party == TREATY_PARTY_B, "Invalid party num found"))
        return;
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL) || !_TreatyPaymentDue(treaty, party))
        return;
    const int32_t payer = party == TREATY_PARTY_A ? treaty->partyA : treaty->partyB;
    const int32_t payee = party == TREATY_PARTY_A ? treaty->partyB : treaty->partyA;
    Order_t *order = OrdersNew(ORDER_ECONOMY, payer);
    if (!GASSERT(order != NULL))
        return;
    EconOrder_t *data = EconomyOrderData(order);
    if (data != NULL) {
        data->typeId = ECON_CREDIT_TRANSFER;
        data->targetRace = (uint16_t)payee;
        data->amount = treaty->amount[party];
        OrdersSubmit(order);
    }
    // Freed on both paths, whether or not the order was filled and submitted.
    OrdersFree(order);
}

// ---------------------------------------------------------------------------
// Ending standing treaties with a result

// The "treaty ended" result of a standing treaty ended by another's doing:
// about A unless A is a minor race, else about B; the payload names the
// other party and the type; the parties that are empires see it.
static void _TreatyPostEnded(const Treaty_t *treaty)
{
    const int32_t a = treaty->partyA, b = treaty->partyB;
    // With A = 12 and B = 3 the result is about empire 3 and names 12 as the other race. With two
    // empires it is about A.
    const int32_t about = _TreatyIsMinor(a) ? b : a;
    const int32_t other = about == a ? b : a;
    // Posted without an order, so the payload filled below is where the text finds the other race
    // and the treaty type.
    DiploResult_t *data = DiploPostResult(about, (uint8_t)(DiploEmpireBit(a) | DiploEmpireBit(b)),
                                          DIPLO_RESULT_TREATY_ENDED, 0, NULL);
    if (data == NULL)
        return;
    data->race = (int16_t)other;
    data->treatyType = treaty->type;
}

// Ends every standing treaty the test picks, in hash order.
static void _TreatyEndWhere(int32_t (*pick)(const Treaty_t *, int32_t, int32_t), int32_t x, int32_t y)
{
    // The ids are collected first because ending a treaty removes records, which must not happen
    // during a walk of the table.
    std::vector<int32_t> ids;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty))
        if (TreatyIsStanding(treaty->type) && pick(treaty, x, y))
            ids.push_back(treaty->id);
    for (int32_t id : ids) {
        const Treaty_t *treaty = TreatyGet(id);
        // An end handler that ran earlier in this loop may already have removed this one.
        if (treaty == NULL)
            continue;
        // The order matters: the result reads the record, the end handler looks it up, and only
        // then may it be removed.
        _TreatyPostEnded(treaty);
        TreatyEnd(id);
        TreatyRemove(id);
    }
}

static int32_t _TreatyIsBetween(const Treaty_t *treaty, int32_t race, int32_t other)
{
    return (treaty->partyA == race && treaty->partyB == other) || (treaty->partyA == other && treaty->partyB == race);
}

// Picks each treaty of the race except the kept one. The third argument is a treaty id here, while
// _TreatyIsBetween takes a second race in that place.
static int32_t _TreatyIsOtherOf(const Treaty_t *treaty, int32_t race, int32_t kept)
{
    return treaty->id != kept && (treaty->partyA == race || treaty->partyB == race);
}

void DiploEndTreatiesBetween(int32_t race, int32_t otherRace) { _TreatyEndWhere(_TreatyIsBetween, race, otherRace); }

void DiploEndOtherTreatiesOf(int32_t race, int32_t keptTreatyId)
{
    _TreatyEndWhere(_TreatyIsOtherOf, race, keptTreatyId);
}

// ---------------------------------------------------------------------------
// The saved block

int32_t DiploEncodeTreaties(uint8_t *out, int32_t capacity)
{
    const int32_t count = TreatyGetCount();
    // Three treaties need the header plus 3 * 116 = 348 bytes.
    const int32_t size = TREATY_BLOCK_HEADER_SIZE + count * TREATY_RECORD_SIZE;
    // With no buffer or one too small, nothing is written and the needed size is returned.
    // DiploSave uses this to size its buffer.
    if (out == NULL || capacity < size)
        return size;
    LeWrite32(out, (uint32_t)count);
    LeWrite32(out + 4, (uint32_t)_treatyNextId);
    int32_t at = TREATY_BLOCK_HEADER_SIZE;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty)) {
        FieldTableEncode(&GTreatyTable, treaty, out + at);
        at += TREATY_RECORD_SIZE;
    }
    return at;
}

static int32_t _TreatyRecordValid(const Treaty_t *treaty, int32_t nextId)
{
    // An id at or above the group's next id is refused, because a treaty created later could be
    // given the same id.
    if (treaty->id < 0 || treaty->id >= nextId)
        return 0;
    // Also keeps the type within the handler table when the treaty is run later.
    if (treaty->type < TREATY_PEACE || treaty->type > TREATY_BRIBE)
        return 0;
    if (treaty->partyA < 0 || treaty->partyA >= RACE_MAX || treaty->partyB < 0 || treaty->partyB >= RACE_MAX)
        return 0;
    // A treaty of a race with itself is refused.
    return treaty->partyA != treaty->partyB;
}

namespace {
// A group of the treaty block: where its records begin, their count and the
// group's next id.
struct _TreatyGroup_t {
    int32_t at, count, nextId;
};
}  // namespace

// The block's groups, every record checked; 0 for a damaged block.
static int32_t _DiploParseTreaties(const uint8_t *bytes, int32_t size, std::vector<_TreatyGroup_t> *groups)
{
    if (bytes == NULL || size < TREATY_BLOCK_HEADER_SIZE)
        return 0;
    // Shared by all groups, so an id used twice anywhere in the block makes it invalid.
    std::vector<int32_t> ids;
    int32_t at = 0;
    // Groups follow each other until the block is used up; a remainder too short for a header
    // means damage.
    while (at < size) {
        if (size - at < TREATY_BLOCK_HEADER_SIZE)
            return 0;
        const uint32_t count = LeRead32(bytes + at);
        const int32_t nextId = LeReadI32(bytes + at + 4);
        const int32_t left = size - at - TREATY_BLOCK_HEADER_SIZE;
        // Dividing the space left avoids multiplying a huge count, which could overflow. With 240
        // bytes left two records fit, so a count of 3 is refused.
        if (count > (uint32_t)(left / TREATY_RECORD_SIZE))
            return 0;
        _TreatyGroup_t group = {at + TREATY_BLOCK_HEADER_SIZE, (int32_t)count, nextId};
        for (int32_t i = 0; i < group.count; i++) {
            Treaty_t treaty;
            TreatyInit(&treaty);
            FieldTableDecode(&GTreatyTable, bytes + group.at + i * TREATY_RECORD_SIZE, &treaty);
            if (!_TreatyRecordValid(&treaty, nextId))
                return 0;
            for (int32_t id : ids)
                if (id == treaty.id)
                    return 0;
            ids.push_back(treaty.id);
        }
        groups->push_back(group);
        at = group.at + group.count * TREATY_RECORD_SIZE;
    }
    return at == size;
}

// Runs the same checks as loading but leaves the treaty store untouched.
int32_t DiploCheckTreaties(const uint8_t *bytes, int32_t size)
{
    std::vector<_TreatyGroup_t> groups;
    return _DiploParseTreaties(bytes, size, &groups);
}

int32_t DiploDecodeTreaties(const uint8_t *bytes, int32_t size)
{
    std::vector<_TreatyGroup_t> groups;
    // The whole block is checked before the store is cleared, so a damaged block leaves the
    // present treaties in place.
    if (!_DiploParseTreaties(bytes, size, &groups))
        return 0;
    DiploShutdown();
    DiploInit();
    for (const _TreatyGroup_t &group : groups)
        for (int32_t i = group.count - 1; i >= 0; i--) {
            Treaty_t *item = (Treaty_t *)HashTableAllocItem(_treatyHash, sizeof(Treaty_t));
            if (!GASSERT(item != NULL))
                break;
            TreatyInit(item);
            FieldTableDecode(&GTreatyTable, bytes + group.at + i * TREATY_RECORD_SIZE, item);
            // Inserted only after decoding, because the bucket depends on the id, which is kept as
            // saved.
            HashTableInsert(_treatyHash, item);
        }
    // There is always a last group here, since the parser refuses a block shorter than one header.
    _treatyNextId = groups.back().nextId;
    return 1;
}

int32_t DiploSave(void)
{
    // The first call only measures; the second one fills the buffer and must report the same size.
    const int32_t numBytes = DiploEncodeTreaties(NULL, 0);
    uint8_t *buffer = (uint8_t *)MemoryAllocStrategic((size_t)numBytes);
    if (!GASSERT(buffer != NULL))
        return 0;
    const int32_t n = DiploEncodeTreaties(buffer, numBytes);
    int32_t ok = GASSERT(n == numBytes);
    if (ok) {
        const int32_t written = ArcWriteBlock(buffer, TREATY_BLOCK, numBytes);
        ok = GASSERT(written >= 0);
    }
    // Reached after a failed encode or write as well, so the buffer is released either way.
    MemoryFree(buffer);
    return ok ? 1 : 0;
}

int32_t DiploLoad(void)
{
    const int32_t size = ArcGetBlockSize(TREATY_BLOCK);
    // A missing or too short block returns 0 without the message below.
    if (size < TREATY_BLOCK_HEADER_SIZE)
        return 0;
    uint8_t *buffer = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (buffer == NULL)
        return 0;
    int32_t ok = ArcReadBlock(buffer, TREATY_BLOCK) >= 0;
    // Decoding starts only after a successful read, and a failure in either step leaves the
    // treaties in memory as they were.
    if (ok)
        ok = DiploDecodeTreaties(buffer, size);
    MemoryFree(buffer);
    if (!ok)
        std::fprintf(stderr, "diplomacy: the saved treaty block is damaged and was not read\n");
    return ok;
}
