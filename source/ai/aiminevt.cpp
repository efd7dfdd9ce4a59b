// The minor-race agent's event handlers: last turn's contacts, liberations,
// gifts, trade, invasions, raids, conquests, battles, declarations of war
// and treaties, turned into changes of the race's attitude and memory
// towards the empires and into its reactions.
#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiempevt.h"
#include "source/ai/aimindip.h"
#include "source/ai/aiminor.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milresult.h"
#include "source/game/raceset.h"
#include "source/game/trade.h"
#include "source/game/turn/results.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// Memory kinds the handlers record.
#define _AI_MINEVT_RAIDED 0
// A kind is a bit number in a relation's memoryTouched, and the raid and battle kinds also pick
// the memory weight that scales their loss, so renumbering one changes what it is matched with.
#define _AI_MINEVT_WAR_DECLARED 1
#define _AI_MINEVT_DEFEATED 2
#define _AI_MINEVT_INVADED 3
#define _AI_MINEVT_TREATY_BROKEN 4
#define _AI_MINEVT_GIFT 8
#define _AI_MINEVT_CONQUERED 10
#define _AI_MINEVT_RAID_WEIGHT 1.0
// A quarter of the raid's step, so four battles add as much to their memory weight as one raid
// adds to its own.
#define _AI_MINEVT_BATTLE_WEIGHT 0.25

#define _AI_MINEVT_HARM 400             // contacts, invasions, conquests, wars on friends
#define _AI_MINEVT_LIBERATED 200
#define _AI_MINEVT_LIBERATED_LEVEL 5    // raised to its middle
// Compared with a strict greater-than, so level 5 itself does not count as close; level 6 is the
// first that does.
#define _AI_MINEVT_CLOSE_LEVEL 5        // a level above it
#define _AI_MINEVT_GIFT_NOTED 40
#define _AI_MINEVT_TRADE_FACTOR 7
#define _AI_MINEVT_TRADE_EMPIRE 2       // whose routes count less
#define _AI_MINEVT_TRADE_REDUCED 0.35
#define _AI_MINEVT_RAID_ATTITUDE 25.0
#define _AI_MINEVT_BATTLE_LOST 200.0
#define _AI_MINEVT_BATTLE 50.0
#define _AI_MINEVT_BATTLE_DESTROYED_OFFSET 16   // the destroyed mask in the battle's name
#define _AI_MINEVT_WAR_ATTITUDE 100     // the middle of level 0
#define _AI_MINEVT_APPEAL_LEVEL 3
#define _AI_MINEVT_RIVAL_A 25           // two minor races that side against each other
#define _AI_MINEVT_RIVAL_B 9
#define _AI_MINEVT_RIVAL_ATTITUDE 500
#define _AI_MINEVT_SIDE_LEVEL 3
#define _AI_MINEVT_HATED_LEVEL 1
#define _AI_MINEVT_SIDE_ATTITUDE 80
#define _AI_MINEVT_CONCLUDED 25
#define _AI_MINEVT_MEMBER_RAISE 20
// An index into the relation's proposalTurns, not a number of turns.
#define _AI_MINEVT_GIFT_TURN 7

static int32_t _Turn(void) { return GCurrentGame.turn; }
static int32_t _Own(const AIAgent_t *agent, int32_t race) { return race == (int32_t)agent->raceId; }

static const AlienInfo_t *_Alien(const AIAgent_t *agent)
{
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    GASSERT(alien != NULL);
    return alien;
}

// An empire the race holds a relation with.
static AIRelation_t *_Relation(AIAgent_t *agent, int32_t empire)
{
    // The range test comes first, so the handlers can pass an id straight from a result or treaty;
    // a minor race or a bad id gives NULL, which they take as "not an empire we deal with".
    return AIEmpEvtIsEmpire(empire) ? AIAgentGetRelation(agent, empire) : NULL;
}

static int32_t _MetEmpire(AIAgent_t *agent, int32_t empire)
{
    // Holding a relation is not enough: indirect effects, such as jealousy over a gift, are kept
    // to empires the race has met.
    return _Relation(agent, empire) != NULL && AIEmpEvtHasMet(agent, empire);
}

static int32_t _Level(const AIAgent_t *agent, int32_t empire) { return AIAgentGetAttitudeLevel(agent->id, empire); }

// The race's treaty state with the empire is affiliation or membership.
static int32_t _Bound(const AlienInfo_t *alien, int32_t empire)
{
    // The range test must stay in front, because the id indexes treatyState directly.
    return AIEmpEvtIsEmpire(empire) && (alien->treatyState[empire] == ALIEN_TREATY_AFFILIATION ||
                                        alien->treatyState[empire] == ALIEN_TREATY_MEMBERSHIP);
}

// The kind is shifted, not used as a mask: kind 8 sets bit 0x100. Kinds must stay below 32.
static void _Touch(AIRelation_t *relation, int32_t kind) { relation->memoryTouched |= 1u << kind; }

// One slot per empire is shared by thanks, defiance, appeals and siding, so a stamp from one kind
// of reaction also counts as the last turn of the others.
static void _Stamp(AIRelation_t *relation) { relation->statementTurns[AI_MINDIP_KIND_REACTION] = (int16_t)_Turn(); }

static const MilitaryResult_t *_Data(const Result_t *result)
{
    // A record too short to hold the military data gives NULL instead of a read past its end; the
    // handlers test for this before using a field.
    return result->size >= sizeof(MilitaryResult_t) ? MilitaryResultData(result) : NULL;
}

// The system id read from a result is a system inhabited by the race.
static int32_t _InhabitedByUs(const AIAgent_t *agent, int32_t systemId)
{
    if (GGalaxy.systems == NULL || systemId < 0 || systemId >= (int32_t)GGalaxy.systemCount)
        return 0;
    // Looks at who lives in the system, not at who owns it, so a system of the race's people under
    // an empire's rule still counts.
    return GalaxyGetSystem(systemId)->inhabitants == agent->raceId;
}

// The race's home system is still in no empire's hands.
static int32_t _HomeNative(const AlienInfo_t *alien)
{
    // A missing galaxy or a home id out of range also answers 0. The trade handler then stops,
    // while the conquest handler goes on as if the home had fallen.
    if (GGalaxy.systems == NULL || alien->homeSystem < 0 || alien->homeSystem >= (int32_t)GGalaxy.systemCount)
        return 0;
    return GalaxyGetSystem(alien->homeSystem)->owner == SOLAR_OWNER_NONE;
}

// The reaction to an aggressor by the race's personality, with the gap test,
// stamped.
static void _ReactToAggressor(AIAgent_t *agent, int32_t empire)
{
    AIRelation_t *relation = _Relation(agent, empire);
    if (relation == NULL || !AIAgentMayMakeStatement(agent, empire, AI_MINDIP_KIND_REACTION))
        return;
    // Personalities 2 and 3 answer with defiance, the others with the plain invasion statement.
    // Kind data too short to hold a personality reads as 0 and so falls in the second group.
    const int32_t personality = AIMinorGetPersonality(agent);
    AIMinDipSay(agent, empire, personality == 2 || personality == 3 ? AI_MINDIP_SAY_DEFIANCE : AI_MINDIP_SAY_INVADED,
                -1);
    _Stamp(relation);
}

// Attitude -amount towards every met empire other than the one spared.
static void _LowerOthers(AIAgent_t *agent, int32_t spared, int32_t amount)
{
    // Empires not yet met are left alone. An amount of 0 asks for no change, which is what a
    // worthless gift or route passes in.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != spared && _MetEmpire(agent, e))
            AIAgentDecreaseAttitude(agent->id, e, amount);
}

// ---------------------------------------------------------------------------
// Contacts and liberations

static void _FirstContact(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _Data(result);
    const int32_t a = result->race;
    if (data == NULL || !_Own(agent, data->otherRace) || _Relation(agent, a) == NULL)
        return;
    const AlienInfo_t *alien = _Alien(agent);
    if (alien == NULL)
        return;
    // The newly met empire is disliked on behalf of the race's partners: d must be bound to the
    // race by treaty, well liked and at war with the newcomer. The loss is taken once per such
    // partner, so two of them cost 800 points before any limit.
    for (int32_t d = 0; d < MAX_EMPIRES; d++)
        if (d != a && _MetEmpire(agent, d) && _Bound(alien, d) && GEmpires[d].relation[a] == EMPIRE_RELATION_WAR &&
            _Level(agent, d) > _AI_MINEVT_CLOSE_LEVEL) {
            AIAgentDecreaseAttitude(agent->id, a, _AI_MINEVT_HARM);
        }
}

static void _Liberated(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _Data(result);
    const int32_t l = result->race;
    AIRelation_t *relation = _Relation(agent, l);
    if (data == NULL || relation == NULL || !_InhabitedByUs(agent, data->systemId))
        return;
    AIAgentIncreaseAttitude(agent->id, l, _AI_MINEVT_LIBERATED);
    // The gain of 200 comes first and the floor second, so a liberator the race hated still ends
    // at the middle of level 5, while one already above it keeps the full gain.
    const int32_t middle = AIAgentAttitudeMidpoint(_AI_MINEVT_LIBERATED_LEVEL);
    if (relation->attitude < middle)
        relation->attitude = (int16_t)middle;
    AIMinDipSay(agent, l, AI_MINDIP_SAY_LIBERATED, -1);
    _Stamp(relation);
}

// ---------------------------------------------------------------------------
// Gifts and trade

static void _Gift(AIAgent_t *agent, const Treaty_t *treaty)
{
    const int32_t g = treaty->partyA;
    AIRelation_t *relation = _Relation(agent, g);
    if (!_Own(agent, treaty->partyB) || relation == NULL)
        return;
    // Touched before the worth is known, so a gift too small to move the attitude still marks the
    // memory.
    _Touch(relation, _AI_MINEVT_GIFT);
    // A negative amount counts as 0, so a treaty cannot turn the gain into a loss.
    const int32_t amount = treaty->amount[TREATY_PARTY_A] > 0 ? treaty->amount[TREATY_PARTY_A] : 0;
    // For example, 1000 credits from an empire other than 1, to an unbound race with average
    // research level 5 and a personality above 3, are worth 1000 / 25 = 40 points: the giver gains
    // 40, the other met empires lose 20, and the gift just reaches the mark that notes its turn.
    // The credits are divided as integers, so fewer than 25 are worth nothing.
    const int32_t worth = AIMinorAmountWanted(agent, g, amount);
    AIAgentIncreaseAttitude(agent->id, g, worth);
    _LowerOthers(agent, g, worth / 2);
    if (worth >= _AI_MINEVT_GIFT_NOTED)
        relation->proposalTurns[_AI_MINEVT_GIFT_TURN] = (int16_t)_Turn();
}

static void _TradeRoutes(AIAgent_t *agent)
{
    const AlienInfo_t *alien = _Alien(agent);
    // Trade pleases the race only while its home system is unowned; this test also proves the home
    // id valid for the lookups below.
    if (alien == NULL || !_HomeNative(alien))
        return;
    const SolarSystem_t *home = GalaxyGetSystem(alien->homeSystem);
    const SolarSystem_t *ext = GalaxyGetSystem(alien->homeSystem);
    if (ext == NULL || ext->inRoutes == NULL)
        return;
    // Routes are settled one by one, and an owner's gain is a loss to its rivals. With a route
    // worth 28 from one met empire and one worth 10 from another, the first ends 18 up and the
    // second 18 down, before any limit.
    for (int32_t i = 0; i < home->inRouteCount; i++) {
        const int32_t key = ext->inRoutes[i];
        const int32_t o = TRADE_ROUTE_KEY_OWNER(key);
        if (_Relation(agent, o) == NULL)
            continue;
        // A key that finds no route with its owner is passed over.
        const TradeRoute_t *route = EmpireGetTradeRoute(o, key);
        if (route == NULL)
            continue;
        const int32_t value = route->sourceValue > 0 ? route->sourceValue : 0;
        // The route's value is multiplied by 7 and then priced like a gift of credits. A value of
        // 100 gives 700 credits, or 28 points at neutral factors; for empire 2 without a treaty
        // that becomes 28 * 0.35 = 9.8, cut to 9.
        double w = (double)AIMinorAmountWanted(agent, o, _AI_MINEVT_TRADE_FACTOR * value);
        if (o == _AI_MINEVT_TRADE_EMPIRE) {
            if (alien->treatyState[o] == ALIEN_TREATY_NONE)
                w *= _AI_MINEVT_TRADE_REDUCED;
            else if (alien->treatyState[o] == ALIEN_TREATY_WAR)
                w = 0.0;
        }
        const int32_t p = (int32_t)w;
        AIAgentIncreaseAttitude(agent->id, o, p);
        _LowerOthers(agent, o, p);
    }
}

// ---------------------------------------------------------------------------
// Invasions, raids, conquests and battles

static void _Invaded(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _Data(result);
    const int32_t c = result->race;
    AIRelation_t *relation = _Relation(agent, c);
    const AlienInfo_t *alien = _Alien(agent);
    // A race already subjugated does not react. Otherwise the attack counts for a system the race
    // inhabits, whoever owns it.
    if (data == NULL || relation == NULL || alien == NULL || !_InhabitedByUs(agent, data->systemId) ||
        alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED)
        return;
    AIAgentDecreaseAttitude(agent->id, c, _AI_MINEVT_HARM);
    _Touch(relation, _AI_MINEVT_INVADED);
    _ReactToAggressor(agent, c);
}

static void _Raided(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _Data(result);
    if (data == NULL)
        return;
    const int32_t r = data->actor;
    AIRelation_t *relation = _Relation(agent, r);
    // Unlike invasions, a raid counts by who holds the system: raids on the race's people under an
    // empire's rule are passed over here.
    if (relation == NULL || _Own(agent, r) || AIEmpEvtSystemHolder(data->systemId) != (int32_t)agent->raceId)
        return;
    // The weight is read before this raid raises it, so the loss reflects the earlier raids: at
    // weight 2.0 it is 25 * 2 = 50 points, and the raise is felt from the next raid on. Swapping
    // the two steps would make each raid cost more.
    const double weight = AIAgentGetMemoryWeight(agent, _AI_MINEVT_RAIDED, r);
    AIAgentDecreaseAttitude(agent->id, r, (int32_t)(_AI_MINEVT_RAID_ATTITUDE * weight));
    AIAgentRaiseMemoryWeight(agent, _AI_MINEVT_RAIDED, r, _AI_MINEVT_RAID_WEIGHT);
    // The memory's turn is stamped only once the weight has reached its maximum, so it is read
    // again after the raise.
    if (AIAgentGetMemoryWeight(agent, _AI_MINEVT_RAIDED, r) >= AI_MEMORY_WEIGHT_MAX)
        AIAgentStampMemory(agent, _AI_MINEVT_RAIDED, r);
    _Touch(relation, _AI_MINEVT_RAIDED);
}

static void _Conquered(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _Data(result);
    const int32_t c = result->race;
    AIRelation_t *relation = _Relation(agent, c);
    // The race is concerned if it is in the result's race set or named as the other race; either
    // is enough.
    if (data == NULL || relation == NULL ||
        (!RaceSetHas(&data->raceSet, agent->raceId) && !_Own(agent, data->otherRace)))
        return;
    AlienInfo_t *alien = AlienGetLive(agent->raceId);
    // While the home system is unowned, the loss was of some other system and this handler changes
    // nothing.
    if (!GASSERT(alien != NULL) || _HomeNative(alien))
        return;
    AIAgentDecreaseAttitude(agent->id, c, _AI_MINEVT_HARM);
    _Touch(relation, _AI_MINEVT_CONQUERED);
    // With the home gone, the race's wars with the other empires are ended in its treaty states; a
    // war with the conqueror is left as it stands.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != c && alien->treatyState[e] == ALIEN_TREATY_WAR)
            alien->treatyState[e] = ALIEN_TREATY_NONE;
    _ReactToAggressor(agent, c);
}

static void _Battle(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _Data(result);
    // Only battles with the race on side 1 are judged, and the blame below falls on the empires of
    // side 0.
    if (data == NULL || !RaceSetHas(&data->battleSides[1], agent->raceId))
        return;
    RaceSet destroyed;
    const uint8_t *name = (const uint8_t *)data->name;
    // The set of destroyed races lies in the name field as two 32-bit words from byte 16. They are
    // read as little-endian bytes, so the result does not depend on the machine's byte order or on
    // alignment.
    destroyed.words[0] = LeRead32(name + _AI_MINEVT_BATTLE_DESTROYED_OFFSET);
    destroyed.words[1] = LeRead32(name + _AI_MINEVT_BATTLE_DESTROYED_OFFSET + 4);
    const double base = RaceSetHas(&destroyed, agent->raceId) ? _AI_MINEVT_BATTLE_LOST : _AI_MINEVT_BATTLE;
    // The loss is not shared out: each empire on the other side is charged in full by its own
    // memory weight. At weight 1.25 a battle costs 50 * 1.25 = 62 points, or 250 if the race was
    // destroyed in it.
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        AIRelation_t *relation = _Relation(agent, i);
        if (relation == NULL || !RaceSetHas(&data->battleSides[0], i))
            continue;
        const double weight = AIAgentGetMemoryWeight(agent, _AI_MINEVT_DEFEATED, i);
        AIAgentDecreaseAttitude(agent->id, i, (int32_t)(base * weight));
        AIAgentRaiseMemoryWeight(agent, _AI_MINEVT_DEFEATED, i, _AI_MINEVT_BATTLE_WEIGHT);
        _Touch(relation, _AI_MINEVT_DEFEATED);
    }
}

// ---------------------------------------------------------------------------
// Declarations of war

// The best-liked met empire other than the aggressor, of level 3 or more,
// hears the race's appeal naming the aggressor.
static void _AppealForHelp(AIAgent_t *agent, int32_t aggressor)
{
    int32_t helper = -1;
    // Starts below 0 so that an attitude of 0 could still be chosen. The comparison is strict, so
    // on a tie the empire with the lowest id is asked.
    int32_t best = -1;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (e == aggressor || !_MetEmpire(agent, e) || _Level(agent, e) < _AI_MINEVT_APPEAL_LEVEL)
            continue;
        const int32_t attitude = AIAgentGetAttitude(agent->id, e);
        if (attitude > best) {
            helper = e;
            best = attitude;
        }
    }
    // With no empire liked well enough, nothing is said and nothing stamped.
    if (helper < 0)
        return;
    AIMinDipSay(agent, helper, AI_MINDIP_SAY_APPEAL, aggressor);
    _Stamp(_Relation(agent, helper));
}

static void _WarOnUs(AIAgent_t *agent, int32_t a)
{
    AIRelation_t *relation = _Relation(agent, a);
    if (relation == NULL)
        return;
    // Set outright, whatever the attitude was, so earlier gains of the same turn, such as a gift
    // from the aggressor, do not soften it.
    relation->attitude = _AI_MINEVT_WAR_ATTITUDE;
    _Touch(relation, _AI_MINEVT_WAR_DECLARED);
    _AppealForHelp(agent, a);
    const int32_t personality = AIMinorGetPersonality(agent);
    // Personalities other than 2 and 3 say nothing to the aggressor itself; the appeal to a helper
    // goes out for any personality.
    if (personality == 2 || personality == 3) {
        AIMinDipSay(agent, a, AI_MINDIP_SAY_DEFIANCE, -1);
        _Stamp(relation);
    }
}

// The race sides with the friend against the enemy: +80 and the statement
// by the enemy's id; the relation towards the enemy stamped.
static void _SideWith(AIAgent_t *agent, int32_t friendly, int32_t enemy)
{
    AIRelation_t *enemyRelation = _Relation(agent, enemy);
    if (!GASSERT_MSG(AIEmpEvtIsEmpire(enemy), "Invalid empireId encountered") || enemyRelation == NULL)
        return;
    AIAgentIncreaseAttitude(agent->id, friendly, _AI_MINEVT_SIDE_ATTITUDE);
    // The statement's number is a base plus the enemy's empire id, so the statements must stay in
    // empire order, and the id must pass the range test above.
    AIMinDipSay(agent, friendly, AI_MINDIP_SAY_ENEMY_OF + enemy, -1);
    enemyRelation->statementTurns[AI_MINDIP_KIND_REACTION] = (int16_t)_Turn();
}

static void _WarBetweenEmpires(AIAgent_t *agent, int32_t d, int32_t t)
{
    const AlienInfo_t *alien = _Alien(agent);
    if (alien == NULL || d == t || !_MetEmpire(agent, d) || !_MetEmpire(agent, t))
        return;
    // Both levels are read before any change, so the loss of 400 just below cannot sway the choice
    // of side that follows.
    const int32_t lD = _Level(agent, d), lT = _Level(agent, t);
    const int32_t hD = AIMinDipIsThreatenedBy(agent, d), hT = AIMinDipIsThreatenedBy(agent, t);
    // Here d declared the war and t is its target. If the race is bound and close to both, the
    // first branch wins and the target bears the loss.
    if (lD > _AI_MINEVT_CLOSE_LEVEL && _Bound(alien, d))
        AIAgentDecreaseAttitude(agent->id, t, _AI_MINEVT_HARM);
    else if (lT > _AI_MINEVT_CLOSE_LEVEL && _Bound(alien, t))
        AIAgentDecreaseAttitude(agent->id, d, _AI_MINEVT_HARM);
    // Taking sides needs a feared or hated empire on one side and one of level 3 or more on the
    // other. With d at level 1 and t at level 4, t gains 80 and hears the statement; with both at
    // level 2 and neither a threat, the race stays out.
    if ((hD || lD <= _AI_MINEVT_HATED_LEVEL) && lT >= _AI_MINEVT_SIDE_LEVEL)
        _SideWith(agent, t, d);
    else if ((hT || lT <= _AI_MINEVT_HATED_LEVEL) && lD >= _AI_MINEVT_SIDE_LEVEL)
        _SideWith(agent, d, t);
}

static void _WarDeclared(AIAgent_t *agent, const Result_t *result)
{
    const DiploResult_t *data = DiploResultData(result);
    const int32_t a = result->race;
    if (data == NULL || !AIEmpEvtIsEmpire(a) || !AIEmpEvtIsRace(data->race))
        return;
    const int32_t target = data->race;
    // A war on the race itself is settled first and ends the handling, since the cases below are
    // about wars between others.
    if (_Own(agent, target)) {
        _WarOnUs(agent, a);
        return;
    }
    if ((_Own(agent, _AI_MINEVT_RIVAL_A) && target == _AI_MINEVT_RIVAL_B) ||
        (_Own(agent, _AI_MINEVT_RIVAL_B) && target == _AI_MINEVT_RIVAL_A)) {
        AIAgentIncreaseAttitude(agent->id, target, _AI_MINEVT_RIVAL_ATTITUDE);
        return;
    }
    // A war on any other minor race falls through here and changes nothing.
    if (AIEmpEvtIsEmpire(target))
        _WarBetweenEmpires(agent, a, target);
}

// ---------------------------------------------------------------------------
// Treaties

static void _Concluded(AIAgent_t *agent, const Treaty_t *treaty)
{
    int32_t a;
    // The race may stand on either side of the treaty; the other party is the one judged, and a
    // treaty between two others is ignored.
    if (_Own(agent, treaty->partyA))
        a = treaty->partyB;
    else if (_Own(agent, treaty->partyB))
        a = treaty->partyA;
    else
        return;
    AIRelation_t *relation = _Relation(agent, a);
    const AlienInfo_t *alien = _Alien(agent);
    if (relation == NULL || alien == NULL)
        return;
    AIAgentIncreaseAttitude(agent->id, a, _AI_MINEVT_CONCLUDED);
    const int32_t t = treaty->type;
    if (t == TREATY_MINOR_FRIENDSHIP || t == TREATY_MINOR_AFFILIATION || t == TREATY_MEMBERSHIP) {
        // The treaty type's own value is passed as the attitude level, so renumbering these types
        // would move the floor they give.
        const int32_t middle = AIAgentAttitudeMidpoint(t);
        if (relation->attitude < middle)
            relation->attitude = (int16_t)middle;
    }
    // Asked after the raise, so the new treaty's floor can itself lift the empire over the limit.
    // The bond is read from the race's treaty state, not from this treaty, so a treaty of any type
    // with a bound, close empire turns the race against that empire's enemies.
    if (!_Bound(alien, a) || _Level(agent, a) <= _AI_MINEVT_CLOSE_LEVEL)
        return;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != a && _MetEmpire(agent, e) && GEmpires[e].relation[a] == EMPIRE_RELATION_WAR)
            AIAgentDecreaseAttitude(agent->id, e, _AI_MINEVT_HARM);
}

// The attitude a broken treaty of the type leaves at most; -1 for a type
// the race holds none of.
static int32_t _BrokenCeiling(int32_t type)
{
    // The closer the broken tie, the lower the ceiling.
    switch (type) {
    case TREATY_MINOR_FRIENDSHIP:
        return 500;
    case TREATY_MINOR_AFFILIATION:
        return 400;
    case TREATY_MEMBERSHIP:
        return 300;
    default:
        return -1;
    }
}

static void _Broken(AIAgent_t *agent, const Result_t *result)
{
    const DiploResult_t *data = DiploResultData(result);
    if (data == NULL || !_Own(agent, result->race))
        return;
    const int32_t b = data->race;
    AIRelation_t *relation = _Relation(agent, b);
    const int32_t ceiling = _BrokenCeiling(data->treatyType);
    // A treaty of another type (from another machine or a damaged file) is
    // passed over.
    if (relation == NULL || ceiling < 0)
        return;
    // A ceiling, not a loss: after a broken affiliation an attitude of 450 falls to 400, while one
    // of 350 stays.
    if (relation->attitude > ceiling)
        relation->attitude = (int16_t)ceiling;
    _Touch(relation, _AI_MINEVT_TREATY_BROKEN);
}

static void _MembershipUpkeep(AIAgent_t *agent)
{
    const AlienInfo_t *alien = _Alien(agent);
    if (alien == NULL)
        return;
    // Runs each turn the membership lasts, so the gain of 20 adds up: five turns give 100 points
    // before any limit.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (alien->treatyState[e] == ALIEN_TREATY_MEMBERSHIP && _Relation(agent, e) != NULL)
            AIAgentIncreaseAttitude(agent->id, e, _AI_MINEVT_MEMBER_RAISE);
}

// ---------------------------------------------------------------------------
// The step

static uint32_t _Mil(int32_t subKind) { return (uint32_t)subKind << RESULT_DETAIL_SHIFT; }

// The order of the steps matters, since later handlers act on the attitudes earlier ones left.
// From 300, a gift worth 40 gives 340, a declaration of war by the giver sets 100, and an accepted
// treaty of a type without a floor then makes it 125. Moving the gifts behind the wars would let a
// gift soften the aggressor's 100.
void AIMinEvtProcessTurn(AIAgent_t *agent)
{
    if (agent == NULL || _Alien(agent) == NULL)
        return;
    AIAgentClearAnsweredProposals(agent);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, _Mil(MIL_RESULT_FIRST_CONTACT), _FirstContact);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, _Mil(MIL_RESULT_SYSTEM_LIBERATED), _Liberated);
    AIEmpEvtForEachTreaty(agent, DIPLO_RESULT_ENACTED, _Gift);
    _TradeRoutes(agent);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, _Mil(MIL_RESULT_SYSTEM_ATTACKED), _Invaded);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, _Mil(MIL_RESULT_RAID), _Raided);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, _Mil(MIL_RESULT_SYSTEM_CONQUERED), _Conquered);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, _Mil(MIL_RESULT_BATTLE), _Battle);
    // Diplomacy results are selected by their plain sub-kind, while the military ones above need
    // theirs shifted into the detail bits by _Mil.
    AIEmpEvtForEachResult(agent, RESULT_DIPLOMACY, DIPLO_RESULT_WAR_DECLARED, _WarDeclared);
    AIEmpEvtForEachTreaty(agent, DIPLO_RESULT_TREATY_ACCEPTED, _Concluded);
    AIEmpEvtForEachResult(agent, RESULT_DIPLOMACY, DIPLO_RESULT_TREATY_ENDED, _Broken);
    // Comes last, so a membership that the conquest or war handlers have affected is judged by the
    // treaty states as they now stand.
    _MembershipUpkeep(agent);
}
