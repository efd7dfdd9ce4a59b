// Fought battles: the combat-turn loop, the order phase, the replay wait and
// the end test.
#include "source/game/military/battlefight.h"

#include <cstdio>
#include <cstring>

#include "lib/tactical/tc.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcradius.h"
#include "lib/tactical/tcturn.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battle.h"
#include "source/game/military/battleai.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/oob.h"
#include "source/game/raceset.h"
#include "source/game/shipfleet.h"
#include "source/game/view.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#define _FIGHT_MAX_SIDES OOB_MAX_SIDES
// Owner numbers run over empires, minor races and monster kinds together. BattleApplyCloak keeps
// one array element per owner and leaves out an entity whose owner is not 0-63.
#define _FIGHT_OWNERS 64

// The Thrennel's beam when its class gives it none.
#define _FIGHT_THRENNEL_RANGE 1000.0
#define _FIGHT_THRENNEL_ACCURACY 999
#define _FIGHT_THRENNEL_DAMAGE 600

// Voice: the addressee code of the player, the speaker categories of a
// starbase and of an abstract battle.
#define _FIGHT_TO_PLAYER '%'
#define _FIGHT_CATEGORY_STARBASE 4
#define _FIGHT_CATEGORY_ABSTRACT 5

#define _FIGHT_TEXT_SIZE 512

// BattleCommitPlayerOrders sets it and BattleOpenOrders clears it, so one commit counts per combat
// turn. The waiting loops in BattleOrderPhase and BattleFight end on it.
static int32_t _ordersCommitted;   // the player's orders of this combat turn are in
// _FightShowWait and the cloak notice in BattleFight set it. _FightCloseDialog closes a dialog
// only while it is 1, so a repeated close does nothing.
static int32_t _battleDlg;         // a battle text dialog is open
// BattleCheckEnd also runs after an abstract resolution. This mark is 1 only while BattleFight
// runs and keeps the end test from starting spectator mode and opening the wait dialog for an
// abstract battle.
static int32_t _fighting;          // a battle is fought (not resolved abstractly)

static int32_t _FightIsUnit(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE || entity->type == TC_ENTITY_MONSTER;
}

static int32_t _FightIsActive(const TcEntity_t *entity) { return (entity->flags & TC_FLAG_ACTIVE) != 0; }

static int32_t _FightIsPlayers(const TcEntity_t *entity)
{
    return TcEntityOwner(entity) == GCurrentGame.playerEmpire;
}

static int32_t _FightIsHuman(int32_t owner)
{
    // The race test must come before the shift: an owner can be a monster kind, and shifting by 32
    // or more is undefined.
    return IS_MAJOR_RACE(owner) && (GCurrentGame.humanMask & (1u << owner)) != 0;
}

// A starbase keeps the mark in its own baseFlags, a ship or monster in the flags of its ship
// record, so the type picks the word to read. The caller passes only these three unit types.
static int32_t _FightHasOrders(const TcEntity_t *entity)
{
    if (entity->type == TC_ENTITY_STARBASE)
        return (entity->base.baseFlags & TC_BASE_ORDERS_GIVEN) != 0;
    return (TcEntityShipRecord((TcEntity_t *)entity)->flags & TC_SHIP_ORDERS_GIVEN) != 0;
}

int32_t BattleEntityIsCommanded(int32_t entity)
{
    return entity >= 0 && entity < GTcEntityCount && GTcEntity[entity].type == TC_ENTITY_SHIP &&
           (GTcEntity[entity].ship.shipFlags & TC_SHIPFLAG_COMMANDED) != 0;
}

int32_t BattleSpectatorTurn(void) { return GTcSpectatorTurn; }

// ---------------------------------------------------------------------------
// Set-up steps

void BattleApplyStellarEffects(const Sector_t *sector)
{
    // A missing sector, an index outside the galaxy's list or a galaxy without a list leaves every
    // entity as it was set up.
    if (sector == NULL || sector->stellarIndex < 0 || sector->stellarIndex >= (int32_t)GGalaxy.stellarCount ||
        GGalaxy.stellarObjects == NULL)
        return;
    const int32_t kind = GalaxyGetStellarObject(sector->stellarIndex)->kind;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        // The division works on the current value, so a second call for the same battle would slow
        // the ships again: 9.0 becomes 3.0, then 1.0. BattleFight calls it once, after
        // TcSetupBattle.
        if (kind == STELLAR_KIND_SECTOR_CENTRE && entity->type == TC_ENTITY_SHIP)
            entity->maxSpeed = entity->maxSpeed / 3.0;
        if (kind == STELLAR_KIND_SPREAD &&
            (entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE ||
             (entity->type == TC_ENTITY_MONSTER && TcEntityOwner(entity) == MONSTER_RACE_BLOOM)))
            TcEntityHull(entity)->shields = 0;
    }
}

void BattleArmThrennel(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (entity->type != TC_ENTITY_MONSTER || TcEntityOwner(entity) != MONSTER_RACE_THRENNEL)
            continue;
        TcBeamWeapon_t *beam = TcInfoGetBeamWeapon(entity, 0);
        // A beam that already has shots keeps its own values. Since the code below leaves shots at
        // 1, a second call changes nothing.
        if (beam == NULL || beam->shots != 0)
            continue;
        beam->range = _FIGHT_THRENNEL_RANGE;
        beam->accuracy = _FIGHT_THRENNEL_ACCURACY;
        beam->shots = 1;
        beam->multiplier = 1;
        beam->damage = _FIGHT_THRENNEL_DAMAGE;
    }
}

// Makes a ship or monster hold, and a ship that leads its group passes the hold on as the group's
// tactic. With ordersGiven 1 BattleOrderPhase skips the unit, so the hold stands; with 0 the unit
// can still be given other orders before the turn is fought.
static void _FightHold(TcEntity_t *entity, int32_t index, int32_t ordersGiven)
{
    Ship_t *record = TcEntityShipRecord(entity);
    record->order = TACTIC_HOLD;
    if (entity->type == TC_ENTITY_SHIP && GROUP(entity)->leader == index)
        GROUP(entity)->tactic = TACTIC_HOLD;
    record->flags |= TC_SHIP_OUT_OF_FIGHT;
    if (ordersGiven)
        record->flags |= TC_SHIP_ORDERS_GIVEN;
}

// The cloak is noted in three places: the entity's pfs, its hull and its ship record. All are
// reset together so that none of them still calls the unit cloaked, and the shields-down mark goes
// with them.
static void _FightDecloak(TcEntity_t *entity)
{
    entity->pfs.cloaked = 0;
    TcHull_t *hull = TcEntityHull(entity);
    hull->cloakState = TC_CLOAK_NONE;
    hull->cloakTime = 0.0;
    hull->hullFlags &= ~TC_HULL_SHIELDS_DOWN;
    TcEntityShipRecord(entity)->flags &= (uint8_t)~TC_SHIP_CLOAKED;
}

int32_t BattleApplyCloak(void)
{
    // An owner is cloaked when every one of its units is.
    int32_t present[_FIGHT_OWNERS] = {0}, cloaked[_FIGHT_OWNERS] = {0}, sideOf[_FIGHT_OWNERS] = {0};
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        const int32_t owner = TcEntityOwner(entity);
        if (!_FightIsUnit(entity) || owner < 0 || owner >= _FIGHT_OWNERS)
            continue;
        // The first unit of an owner enters it as cloaked and records its side, and any uncloaked
        // unit, the first included, clears the entry. Three cloaked ships and one uncloaked
        // starbase therefore make an uncloaked owner.
        if (!present[owner]) {
            present[owner] = 1;
            cloaked[owner] = 1;
            sideOf[owner] = TcEntitySide(entity);
        }
        if (!entity->pfs.cloaked)
            cloaked[owner] = 0;
    }
    int32_t markedSide[_FIGHT_MAX_SIDES] = {0}, marked = 0, everyOwnerCloaked = 1, monster = 0;
    for (int32_t owner = 0; owner < _FIGHT_OWNERS; owner++) {
        if (!present[owner])
            continue;
        everyOwnerCloaked &= cloaked[owner];
        // markedSide keeps a side from being counted twice when two of its owners are cloaked, so
        // marked counts sides and not owners.
        if (cloaked[owner] && sideOf[owner] >= 0 && sideOf[owner] < _FIGHT_MAX_SIDES && !markedSide[sideOf[owner]]) {
            markedSide[sideOf[owner]] = 1;
            marked++;
        }
    }
    if (marked == 0)
        return 0;
    // With cloaked owners on two or more sides nobody is made to hold. If every owner present is
    // cloaked, all ships and monsters also lose their cloaks; if one owner is not, the cloaks
    // stay.
    if (marked > 1) {
        if (everyOwnerCloaked)
            for (int32_t i = 0; i < GTcEntityCount; i++)
                if (GTcEntity[i].type == TC_ENTITY_SHIP || GTcEntity[i].type == TC_ENTITY_MONSTER)
                    _FightDecloak(&GTcEntity[i]);
        return 0;
    }
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        const int32_t owner = TcEntityOwner(entity);
        if (!_FightIsUnit(entity) || owner < 0 || owner >= _FIGHT_OWNERS)
            continue;
        // The player's units hold by default but stay without the orders-given mark, so the player
        // can still order them. With manual orders BattleCommitPlayerOrders asserts that this mark
        // is clear on the player's ships.
        const int32_t ordersGiven = !_FightIsPlayers(entity);
        if (entity->type == TC_ENTITY_MONSTER) {
            monster = 1;
            // Only these monster kinds hold, cloaked or not; the others stay without orders until
            // BattleAIMonsterOrders.
            if (owner == MONSTER_RACE_BLOOM || owner > MONSTER_RACE_GUARDIANS)
                _FightHold(entity, i, 1);
        } else if (!cloaked[owner] && entity->type == TC_ENTITY_SHIP) {
            _FightHold(entity, i, ordersGiven);
        } else if (!cloaked[owner]) {
            entity->base.baseFlags |= TC_BASE_HOLD_FIRE;
            if (ordersGiven)
                entity->base.baseFlags |= TC_BASE_ORDERS_GIVEN;
        }
    }
    // Any monster in the battle, holding or not, keeps the cloaked ships from getting the forward
    // mark.
    if (!monster)
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            TcEntity_t *entity = &GTcEntity[i];
            const int32_t owner = TcEntityOwner(entity);
            if (entity->type == TC_ENTITY_SHIP && owner >= 0 && owner < _FIGHT_OWNERS && cloaked[owner])
                entity->ship.shipFlags |= TC_SHIPFLAG_FORWARD;
        }
    const int32_t player = GCurrentGame.playerEmpire;
    return player < _FIGHT_OWNERS && !cloaked[player] ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The order phase

void BattleCommitPlayerOrders(void)
{
    // The battle screen's callback and BattleOrderPhase can both call this in one combat turn. The
    // second call ends here, so nothing is marked or sent twice.
    if (_ordersCommitted)
        return;
    const int32_t automatic = ViewTacticalAutoOrders();
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_FightIsActive(entity) || !_FightIsPlayers(entity))
            continue;
        if (entity->type == TC_ENTITY_SHIP) {
            Ship_t *record = &entity->ship.shipData;
            if (automatic) {
                if ((record->flags & TC_SHIP_ORDERS_GIVEN) == 0) {
                    // The player's own orders draw nothing from the battle's
                    // sequence, which every machine shares.
                    const int32_t seed = RandomGetCombatSeed();
                    BattleAIGiveOrders(i, GOrderOfBattle);
                    RandomSeedCombat(seed, 1);
                }
            } else {
                // This branch writes no order of its own: what the ship record holds now, a
                // default tactic if nothing else, is marked and sent. BattleCheckEnd clears the
                // mark after each turn, so one already set would mean that the ship was ordered
                // twice.
                GASSERT_MSG((record->flags & TC_SHIP_ORDERS_GIVEN) == 0, "(ship->flags & TC_SHIP_ORDERS_GIVEN) == 0");
                record->flags |= TC_SHIP_ORDERS_GIVEN;
                entity->ship.shipFlags |= TC_SHIPFLAG_COMMANDED;
            }
        } else if (entity->type == TC_ENTITY_STARBASE) {
            if (automatic)
                entity->base.target = -1;
            entity->base.baseFlags |= TC_BASE_ORDERS_GIVEN;
        } else {
            continue;
        }
        // Sent after the flags are set, because the message copies the order, the target and the
        // commanded flag from the entity as it stands.
        BattleSendEntityOrders(i);
    }
    _ordersCommitted = 1;
}

// The orders-given marks are left alone here; BattleCheckEnd clears those. BattleFight depends on
// this at the start, when BattleApplyCloak has already marked the units that must hold.
void BattleOpenOrders(void)
{
    _ordersCommitted = 0;
    for (int32_t i = 0; i < GTcEntityCount; i++)
        if (GTcEntity[i].type == TC_ENTITY_SHIP)
            GTcEntity[i].ship.shipFlags &= ~TC_SHIPFLAG_COMMANDED;
}

void BattleCommitOrdersButton(void) { ViewTacticalScreenCommitOrders(); }

// A unit of a human on another machine whose orders did not arrive holds.
static void _FightHoldUnordered(TcEntity_t *entity)
{
    if (entity->type == TC_ENTITY_SHIP) {
        entity->ship.shipData.order = TACTIC_HOLD;
        entity->ship.shipData.flags |= TC_SHIP_ORDERS_GIVEN;
    } else {
        entity->base.target = -1;
        entity->base.baseFlags |= TC_BASE_ORDERS_GIVEN;
    }
}

// The phase has three steps: commit the player's orders, exchange orders with the other machines,
// then order each active unit that still has none. The last must follow BattleSendTurnMessage,
// which waits for and applies the other humans' orders; earlier, their units would be made to
// hold. Walking the entities by index keeps the AI's combat draws in the same order on every
// machine.
void BattleOrderPhase(int32_t human)
{
    if (!_ordersCommitted) {
        if (!human || GTcSpectatorTurn != 0 || !ViewTacticalIsShown()) {
            BattleCommitPlayerOrders();
        } else {
            // The loop ends when the screen's callback commits the orders or the screen goes away.
            // In the second case the call below commits for the player; in the first it returns at
            // once.
            while (!_ordersCommitted && ViewTacticalIsShown()) {
                BattleApplyReceivedOrders();
                ViewMainModalIdle();
            }
            BattleCommitPlayerOrders();
        }
    }
    BattleSendTurnMessage();
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_FightIsActive(entity))
            continue;
        if (entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE) {
            if (_FightHasOrders(entity))
                continue;
            const int32_t owner = TcEntityOwner(entity);
            // The commit has marked each active ship and starbase of the player, so none should
            // get here. One that does is skipped, since AI orders for it would use up combat draws
            // on this machine alone.
            if (!GASSERT_MSG(owner != GCurrentGame.playerEmpire, "owner != playerEmpire"))
                continue;
            if (_FightIsHuman(owner))
                _FightHoldUnordered(entity);
            else
                BattleAIGiveOrders(i, GOrderOfBattle);
        } else if (entity->type == TC_ENTITY_MONSTER && !_FightHasOrders(entity)) {
            BattleAIMonsterOrders(i);
        }
    }
}

// ---------------------------------------------------------------------------
// The replay and the text dialogs

// A dictionary word; empty while no dictionary holds it (a game without
// its texts loaded shows nothing anyway).
static const char *_FightWord(int32_t word) { return word < LexiconGetWordCount() ? LexiconGetWord(word) : ""; }

static void _FightShowWait(int32_t noUnits)
{
    char text[_FIGHT_TEXT_SIZE];
    if (noUnits)
        std::snprintf(text, sizeof(text), "%s\n%s", _FightWord(BATTLE_WORD_NO_UNITS), _FightWord(BATTLE_WORD_WAIT));
    else
        std::snprintf(text, sizeof(text), "%s", _FightWord(BATTLE_WORD_WAIT));
    ViewBattleDlgShowWait(text);
    _battleDlg = 1;
}

static void _FightCloseDialog(void)
{
    if (!_battleDlg)
        return;
    ViewBattleDlgClose(BATTLE_WAIT_DIALOG_MS);
    _battleDlg = 0;
}

void BattleReplayTurn(int32_t last)
{
    _FightCloseDialog();
    if (GTcSpectatorTurn != 0 && ViewTacticalIsShown()) {
        // For a watching player the turns pass without a replay and are shown together at the end.
        // With GTcSpectatorTurn 4 the view is set to turn 3 and TcNextCombatTurn is called once
        // before the replay begins.
        GTcViewTurn = GTcSpectatorTurn - 1;
        TcNextCombatTurn();
    }
    ViewTacticalBeginReplay(last);
    for (;;) {
        const int32_t state = ViewTacticalReplayState();
        if (state == VIEW_REPLAY_FINISHED)
            break;
        // Between turns a stopped replay is ended here. With last set it stays up until its state
        // becomes finished.
        if (!last && state == VIEW_REPLAY_STOPPED)
            ViewTacticalScreenEndReplay();
        ViewMainModalIdle();
    }
}

// ---------------------------------------------------------------------------
// The end test

// 1 when the living-ship monster leaves the battle quiet: bonded to a race
// that still has units, all of them on that race's side.
static int32_t _FightThrennelQuiet(const TcEntity_t *monster)
{
    const int32_t bonded = monster->monster.monsterData.bondValue;
    if (bonded < 0)
        return 0;
    int32_t side = -1;
    // The first pass takes the side of the first active ship or starbase of the bonded race, the
    // second looks for an active one on any other side. Other monsters count in neither.
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if ((entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE) && _FightIsActive(entity) &&
            TcEntityOwner(entity) == bonded) {
            side = TcEntitySide(entity);
            break;
        }
    }
    if (side < 0)
        return 0;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if ((entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE) && _FightIsActive(entity) &&
            TcEntitySide(entity) != side)
            return 0;
    }
    return 1;
}

// 0 when the active unit keeps the battle going.
static int32_t _FightUnitIsQuiet(const TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP: {
        const int32_t order = entity->ship.shipData.order;
        // An order outside this range that is neither ram nor hold counts as quiet. Hold counts as
        // fighting, so units that merely wait do not end the battle.
        return !((order >= TACTIC_CLOSE_ASSAULT && order <= TACTIC_EVADE) || order == TACTIC_RAM ||
                 order == TACTIC_HOLD);
    }
    case TC_ENTITY_STARBASE: return (entity->base.baseFlags & TC_BASE_HOLD_FIRE) != 0;
    default: {
        const int32_t kind = TcEntityOwner(entity);
        if (kind == MONSTER_RACE_BLIGHT || kind == MONSTER_RACE_WRAITH || kind == MONSTER_RACE_SERPENT ||
            kind == MONSTER_RACE_DRONE)
            return 0;
        // This kind counts as quiet through combat turn 2 and keeps the battle going from turn 3
        // on.
        if (kind == MONSTER_RACE_LANTERN && GTcCombatTurn > 2)
            return 0;
        if (kind == MONSTER_RACE_THRENNEL)
            return _FightThrennelQuiet(entity);
        return 1;
    }
    }
}

// The marks of BattleApplyCloak are cleared here too, so a side held by the cloak is kept out of
// the fight for one combat turn. The hold order itself stays in the ship record until a default
// tactic or a new order replaces it.
static void _FightClearOrderFlags(TcEntity_t *entity)
{
    if (entity->type == TC_ENTITY_STARBASE)
        entity->base.baseFlags &= ~(TC_BASE_ORDERS_GIVEN | TC_BASE_HOLD_FIRE);
    else
        TcEntityShipRecord(entity)->flags &= (uint8_t)~(TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT);
}

// The first test that holds decides, and units still active weigh more than units that escaped in
// the last turn. Own units active give 6 if an enemy escaped and 3 if none did; nobody active and
// escapes on both sides give 2. BattleSayOutcome uses the result minus one as an index, so it must
// stay within 1-7.
static int32_t _FightOutcome(int32_t quiet, int32_t ownActive, int32_t otherActive, int32_t ownLeft,
                             int32_t otherLeft)
{
    if (GTcCombatTurn > BATTLE_MAX_COMBAT_TURNS)
        return BATTLE_OUTCOME_STOPPED;
    if (quiet)
        return BATTLE_OUTCOME_QUIET;
    if (ownActive)
        return otherLeft ? 6 : 3;
    if (otherActive)
        return ownLeft ? 4 : 5;
    if (ownLeft && otherLeft)
        return 2;
    if (ownLeft)
        return 3;
    return otherLeft ? 5 : BATTLE_OUTCOME_STOPPED;
}

int32_t BattleCheckEnd(int32_t clearOrderFlags)
{
    int32_t playerSide = -1;
    for (int32_t i = 0; i < GTcEntityCount && playerSide < 0; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if ((entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE) && _FightIsPlayers(entity))
            playerSide = TcEntitySide(entity);
    }
    // quiet starts at 1 and is cleared by any active unit that still fights, and by any unit
    // destroyed or escaped in this combat turn. A turn with a loss is therefore never the quiet
    // end.
    int32_t quiet = 1, changes = 0, lastSide = -1;
    int32_t ownActive = 0, otherActive = 0, ownLeft = 0, otherLeft = 0;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_FightIsUnit(entity))
            continue;
        const int32_t side = TcEntitySide(entity);
        const int32_t own = playerSide >= 0 && side == playerSide;
        if (_FightIsActive(entity)) {
            if (!_FightUnitIsQuiet(entity))
                quiet = 0;
            // Cleared only after the quiet test above, which reads a starbase's hold-fire mark.
            // The other way round every starbase would count as fighting.
            if (clearOrderFlags)
                _FightClearOrderFlags(entity);
            // Counts how often the side differs from that of the active unit before. One side
            // alone gives 1 however many units it has, and two sides give at least 2 in whatever
            // order they are listed.
            if (side != lastSide) {
                changes++;
                lastSide = side;
            }
            own ? ownActive++ : otherActive++;
        } else if (GTcCombatTurn > 0 && entity->destroyedTurn == GTcCombatTurn) {
            quiet = 0;
            if (entity->flags & TC_FLAG_ESCAPED)
                own ? ownLeft++ : otherLeft++;
        }
    }
    if (changes < 2 || quiet || GTcCombatTurn > BATTLE_MAX_COMBAT_TURNS) {
        BattleGetPhase()->outcome = _FightOutcome(quiet, ownActive, otherActive, ownLeft, otherLeft);
        return BATTLE_END_OVER;
    }
    const int32_t result = ownActive && !ViewTacticalAutoOrders() ? BATTLE_END_UNITS : BATTLE_END_NO_UNITS;
    // The spectator turn is set once, after the first combat turn that leaves the player nothing
    // to command; later turns find it non-zero and open no second dialog. The check before the
    // first turn is kept out by GTcCombatTurn > 0, and BattleFight handles that case itself.
    if (_fighting && result == BATTLE_END_NO_UNITS && GTcSpectatorTurn == 0 && GTcCombatTurn > 0) {
        GTcSpectatorTurn = GTcCombatTurn;
        _FightCloseDialog();
        _FightShowWait(!ownActive);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Voices

// The speaker category of the player's first ship or starbase; -1 when the
// player has none in the battle.
static int32_t _FightPlayerCategory(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (entity->type == TC_ENTITY_SHIP && _FightIsPlayers(entity))
            return ShipBattleCategory(&entity->ship.shipData);
        if (entity->type == TC_ENTITY_STARBASE && _FightIsPlayers(entity))
            return _FIGHT_CATEGORY_STARBASE;
    }
    return -1;
}

void BattleSayOutcome(int32_t abstract)
{
    static const int32_t lines[7] = {43, 44, 50, 49, 48, 47, 46};
    ViewSoundStopVoice();
    int32_t category = _FightPlayerCategory();
    const int32_t outcome = BattleGetPhase()->outcome;
    // Tested before the abstract category replaces the player's own, so an abstract battle without
    // a unit of the player stays silent too.
    if (category < 0 || outcome < 1 || outcome > 7)
        return;
    if (abstract)
        category = _FIGHT_CATEGORY_ABSTRACT;
    ViewSoundVoiceSay(GCurrentGame.playerEmpire, _FIGHT_TO_PLAYER, lines[outcome - 1], 0, category);
    while (ViewSoundVoiceIsPlaying())
        ViewMainModalIdle();
    ViewMainWait(ViewSoundVoiceGetLengthMs());
}

void BattleAnnounceMonster(void)
{
    const TcEntity_t *monster = NULL;
    for (int32_t i = 0; i < GTcEntityCount && monster == NULL; i++)
        if (GTcEntity[i].type == TC_ENTITY_MONSTER)
            monster = &GTcEntity[i];
    if (monster == NULL)
        return;
    const int32_t kind = TcEntityOwner(monster);
    const int32_t player = GCurrentGame.playerEmpire;
    if (!IS_MAJOR_RACE(player))
        return;
    // A kind the player has already met is not announced again, except RACE_MONSTER_FIRST.
    if (kind != RACE_MONSTER_FIRST && RaceSetHas(&GEmpires[player].racesMet, kind))
        return;
    const int32_t category = _FightPlayerCategory();
    if (category < 0)
        return;
    int32_t line;
    switch (kind) {
    case 36: line = 7; break;
    case 37: line = 82; break;
    case 39: line = 81; break;
    case 40: line = 85; break;
    case 42: line = 84; break;
    case 43: line = 83; break;
    default: return;
    }
    ViewSoundVoiceSay(player, _FIGHT_TO_PLAYER, line, 0, category);
}

// ---------------------------------------------------------------------------
// The battle

// The first fought battle of the phase makes the battle screen resident.
static void _FightMakeScreenResident(void)
{
    BattlePhase_t *phase = BattleGetPhase();
    if (phase->screenResident)
        return;
    ViewTimeLimitStrategicPause();
    ViewScreensSwitchTo(SCREEN_TACTICAL, 0);
    ViewScreensSetVolatile(SCREEN_TACTICAL, 0);
    phase->screenResident = 1;
}

void BattleFight(BattleEntry_t *battle, OrderOfBattle_t *orderOfBattle)
{
    BattlePhase_t *phase = BattleGetPhase();
    phase->outcome = 0;
    _battleDlg = 0;
    _fighting = 1;
    BattleAIInstallHooks();
    TcSetupBattle(orderOfBattle);
    TcGiveRadii();
    BattleArmThrennel();
    BattleApplyStellarEffects(phase->battleSector);
    // The default tactics must come before BattleApplyCloak. With all = 1 they go to every group's
    // ships and would overwrite its hold.
    BattleSetDefaultTactics(orderOfBattle, 1);
    const int32_t notice = BattleApplyCloak();
    BattleAICreate();
    _FightMakeScreenResident();
    BattleOpenOrders();
    ViewTacticalSetup(phase->battleSector, BattleCommitPlayerOrders);
    TcDeploy();
    ViewTacticalStart();
    BattleAnnounceMonster();
    // Passing 0 lets the marks set by BattleApplyCloak live on into the first order phase. Even a
    // result of over leads to one combat turn, because the loop below runs at least once and its
    // last check sets the outcome again.
    if (BattleCheckEnd(0) == BATTLE_END_NO_UNITS) {
        GTcSpectatorTurn = 1;
        _FightShowWait(0);
    } else if (notice && ViewTacticalIsShown()) {
        ViewBattleDlgShowNotice(_FightWord(BATTLE_WORD_CLOAK_NOTICE), BattleCommitOrdersButton);
        _battleDlg = 1;
        // The first turn's orders are awaited here, so BattleOrderPhase then finds them committed.
        while (!_ordersCommitted && ViewTacticalIsShown())
            ViewMainModalIdle();
    }
    int32_t end;
    do {
        BattleOrderPhase(GTcSpectatorTurn == 0);
        TcCombatTurn();
        BattleOpenOrders();
        BattleSendHeartBeat();
        end = BattleCheckEnd(1);
        // Without units to command the turn is not replayed. The remaining turns are fought
        // straight through and shown in one replay when the battle is over.
        if (end != BATTLE_END_NO_UNITS)
            BattleReplayTurn(end == BATTLE_END_OVER);
        BattleSetDefaultTactics(orderOfBattle, 0);
    } while (end != BATTLE_END_OVER);
    while (ViewTacticalReplayState() != VIEW_REPLAY_FINISHED)
        ViewMainModalIdle();
    _FightCloseDialog();
    ViewTacticalEnd();
    BattleWriteBack(battle);
    // Picks the speaker from the entity list, so it has to run before TcCleanupBattle.
    BattleSayOutcome(0);
    BattleAIFree();
    TcCleanupBattle();
    _fighting = 0;
}
