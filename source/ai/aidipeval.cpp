// The diplomatic evaluation's judgements.
#include "source/ai/aidipeval.h"

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/ai/aiminor.h"
#include "source/ai/aitask.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/map/pathfind.h"
#include "source/game/tech/research.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// The temperaments, by the evaluating agent's empire id

typedef struct _AIDipTemper_t {
    // AIDipEvalWarScore multiplies each weight by its own term. Power ratio and best target are
    // capped at 4.0 first, so with these rows they add at most 8 and 4 points.
    double warMilitary, warAttack, warAttitude, warTrust, warMemories, warTerritory, warHome, warPeople;
    // Upper bound for AIDipEvalIsFarWeaker: a power ratio equal to it still counts as far weaker.
    double farWeaker;
    // Reaching either bound lets AIDipEvalCanMakeDemand say yes. The attack bound is tested first,
    // and _NB in demandMilitary switches off the power test alone.
    double demandAttack, demandMilitary;
    // Lowest value of attitude minus missing trust at which AIDipEvalKeepsTreaty still holds to a
    // treaty.
    int32_t keepTreaty;
    // Power ratio that AIDipEvalWantsWar asks for once the attitude level is above 2; at level 2
    // or below it is not read.
    double warBound;
    // conquest1 is compared with the power ratio, conquest2 with the value of the best target
    // system; reaching one of them is enough.
    double conquest1, conquest2;
    // Read for human partners only: goodwill must be above this value, so equal is not enough.
    int32_t friendGoodwill;
    // Lowest trade gain as a share of the empire's income. Rows 1 and 2 hold 0.0, and
    // AIDipEvalWantsFriendship returns for those empires before reading it.
    double friendTrade;
    // Alliance count at which friendship is no longer sought; AIDipEvalWantsFriendship raises it
    // by 1 or 2 for an empire that trails in score.
    int32_t friendPartners;
    // A power ratio above the ceiling stops the offer; _NB means the offer is made at any ratio.
    double offerCeiling[4];    // non-aggression by duration row 25, 50, 100, unlimited
    double offerSweetener[4];
    // A power ratio above the bound does not refuse the treaty, it puts a price on it.
    double acceptBound[4];
    // The bounds fall from [0] to [3], and the peace tests rely on that order: they try the lowest
    // bounds first, so a weaker agent gets the more willing answer.
    double offerPeace[4];      // peace bounds 1-4
    double acceptPeace[4];
} _AIDipTemper_t;

// Tested with ==, which is exact because the table stores this same constant. Test for it before
// comparing a ratio: any ratio of zero or more would lie above -1.0.
#define _NB (-1.0)  // no bound

// Indexed by empire id, so the order of the rows is fixed. Several methods also test ids 0 to 4
// directly, and those rules have to move with the rows.
static const _AIDipTemper_t _aiDipTemper[MAX_EMPIRES] = {
    {2.0, 1.0, 0.02, 0.04, 2.0, 0.005, 4.0, 1.0, 0.6, 2.0, 1.4, 450, 0.5, 1.2, 1.35, 0, 0.02, 2,
     {_NB, 1.0, 0.8, 0.7}, {_NB, 0.75, 0.6, 0.5}, {_NB, _NB, _NB, _NB},
     {0.8, 0.6, 0.4, 0.2}, {0.8, 0.6, 0.4, 0.2}},
    {2.0, 1.0, 0.02, 0.04, 2.0, 0.005, 4.0, 1.0, 0.6, 2.0, 1.4, 200, 0.9, 1.3, 1.5, 0, 0.0, 4,
     {_NB, 1.5, 1.0, 0.8}, {_NB, 0.85, 0.7, 0.5}, {_NB, _NB, _NB, _NB},
     {0.8, 0.7, 0.5, 0.4}, {0.8, 0.7, 0.5, 0.4}},
    {2.0, 1.0, 0.02, 0.04, 2.0, 0.005, 4.0, 1.0, 0.6, 2.0, 1.4, 400, 1.75, 1.3, 1.7, 2, 0.0, 4,
     {_NB, 1.5, 1.0, 0.8}, {_NB, 0.85, 0.7, 0.5}, {_NB, 1.25, 1.0, 0.8},
     {0.8, 0.7, 0.6, 0.4}, {0.8, 0.7, 0.5, 0.4}},
    {2.0, 1.0, 0.02, 0.04, 2.0, 0.005, 4.0, 1.0, 0.6, 2.0, 1.4, 250, 0.5, 1.1, 1.2, 2, 0.02, 1,
     {0.8, 0.7, 0.6, 0.5}, {_NB, 0.6, 0.5, 0.4}, {0.8, 0.7, 0.6, 0.5},
     {0.7, 0.5, 0.3, 0.2}, {0.7, 0.5, 0.3, 0.2}},
    {2.0, 1.0, 0.02, 0.04, 2.0, 0.005, 4.0, 1.0, 0.6, 2.0, 1.4, 350, 0.5, 1.25, 1.5, 4, 0.02, 1,
     {_NB, 0.8, 0.7, 0.6}, {_NB, 0.7, 0.6, 0.5}, {_NB, 0.8, 0.7, 0.6},
     {0.8, 0.7, 0.6, 0.2}, {0.8, 0.7, 0.6, 0.2}},
};

// Least quotient of first over second score for a runaway leader: 150 against 100 qualifies, 149
// does not.
#define _AI_DIPEVAL_LEADER_FACTOR 1.5
// Compared with >, so a score of exactly twice the other's does not pass.
#define _AI_DIPEVAL_SCORE_CAP 2.0          // conquest, peace, affiliation offer
#define _AI_DIPEVAL_AFFILIATION_ACCEPT_CAP 1.5
#define _AI_DIPEVAL_PACT_LEADER_CAP 1.5
#define _AI_DIPEVAL_PACT_WEAK_CAP 0.66
#define _AI_DIPEVAL_MEMORY_INSULT 4        // the memory kind whose weight bars treaties
#define _AI_DIPEVAL_MEMORY_CAP 2.0
#define _AI_DIPEVAL_WAR_CLAMP 4.0
#define _AI_DIPEVAL_TRUST 750
// The last turn counts: a gift on turn 30 blocks demands up to and including turn 40.
#define _AI_DIPEVAL_GIFT_WINDOW 10
#define _AI_DIPEVAL_MEMORY_WINDOW 10
#define _AI_DIPEVAL_TREATY_NEW 5
#define _AI_DIPEVAL_TREATY_ENDING 6
#define _AI_DIPEVAL_TRUSTED_AHEAD 5
#define _AI_DIPEVAL_KEEP_TRADE 0.25
// AIDipEvalHasCommonEnemy uses this bound; _SharedFoe uses the stricter 300 below, so an empire
// can be a common enemy for friendship and not for affiliation.
#define _AI_DIPEVAL_COLD_ATTITUDE 350      // the lower bound of level 3
#define _AI_DIPEVAL_SHARED_ENEMY_ATTITUDE 300
#define _AI_DIPEVAL_GIFT_TURN_SLOT 7       // proposalTurns: the last substantial gift
#define _AI_DIPEVAL_ALLIANCE_ACCEPTED 0x10 // proposalsIn: an alliance accepted this turn
#define _AI_DIPEVAL_SHARED_SYSTEM 120
#define _AI_DIPEVAL_SHARED_SECTOR 40

// ---------------------------------------------------------------------------
// Small readings

static int32_t _IsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }
static int32_t _IsMinor(int32_t race) { return race >= MAX_EMPIRES && race < RACE_MAX; }
// A NULL agent becomes -1, which fails both range tests above, so readings that take a race give
// their neutral answer.
static int32_t _Race(const AIAgent_t *agent) { return agent != NULL ? (int32_t)agent->raceId : -1; }
// Guards _Temper: callers have to pass this test before they index the temperament table by
// raceId.
static int32_t _AgentEmpire(const AIAgent_t *agent)
{
    return agent != NULL && agent->kind == AI_KIND_EMPIRE && _IsEmpire(agent->raceId);
}
// No check here; the agent must be an empire's, with raceId below MAX_EMPIRES.
static const _AIDipTemper_t *_Temper(const AIAgent_t *agent) { return &_aiDipTemper[agent->raceId]; }
static int32_t _Score(int32_t empire) { return _IsEmpire(empire) ? GCurrentGame.stats.lastScoreGain[empire] : 0; }
// Unlike the readings beside it this has no range check, so the id must be a valid empire.
static int32_t _Place(int32_t empire) { return GCurrentGame.stats.gainRank[empire]; }
static int32_t _Strength(int32_t empire) { return _IsEmpire(empire) ? GCurrentGame.stats.power1[empire] : 0; }
static int32_t _Income(int32_t empire) { return _IsEmpire(empire) ? GEmpires[empire].tally[1].income : 0; }
// The empire relation state of two empires (none for anything else).
static int32_t _State(int32_t empire, int32_t other)
{
    // Reads only the first empire's own record of the other. The range checks come first because
    // the ids index the arrays directly.
    return _IsEmpire(empire) && _IsEmpire(other) ? GEmpires[empire].relation[other] : EMPIRE_RELATION_NONE;
}
static int32_t _Level(const AIRelation_t *relation) { return AIAgentAttitudeToLevel(relation->attitude); }
// An empire no computer plays.
static int32_t _IsHuman(int32_t race) { return AIAgentGetByRace(race) == NULL; }
// The treaty state of a live minor race with an empire; none otherwise.
static int32_t _MinorState(int32_t minor, int32_t empire)
{
    // A dead minor race gives the same answer as one without a treaty, so callers can't tell the
    // two apart.
    const AlienInfo_t *alien = _IsMinor(minor) && _IsEmpire(empire) ? AlienGetLive(minor) : NULL;
    return alien != NULL ? alien->treatyState[empire] : ALIEN_TREATY_NONE;
}
// The standing treaty of two races, NULL when none.
static const Treaty_t *_Standing(int32_t race, int32_t other) { return TreatyGet(TreatyFindBetween(race, other)); }
static int32_t _Turn(void) { return GCurrentGame.turn; }
// The cast keeps the difference in 16 bits: turn 12 less turn 10 gives 2, while a start turn later
// than now gives a large number and not a negative one.
static uint16_t _TurnsSince(int32_t turn) { return (uint16_t)(_Turn() - turn); }

static SectorPos_t _SystemPos(int16_t systemId)
{
    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    return at;
}

static int32_t _InReach(const AIAgent_t *agent, int16_t systemId)
{
    // Only the short and medium zones count as reach; any other zone the path finder returns does
    // not.
    const int32_t zone = PathFindGetRangeZone(_Race(agent), _SystemPos(systemId));
    return zone == PATHFIND_ZONE_SHORT || zone == PATHFIND_ZONE_MEDIUM;
}

static const GdlList_t *_Provinces(int32_t empire) { return _IsEmpire(empire) ? GEmpires[empire].provinceList : NULL; }

// Walks the ids of an empire's province list and runs no pass when there is none. The next step
// starts from the current element, so the body must not remove it. The body may use break and
// continue.
#define _FOR_PROVINCES(empire, id)                                                                           \
    for (const int16_t *id = _Provinces(empire) != NULL ? (const int16_t *)GdlListGetFirst(_Provinces(empire)) \
                                                        : NULL;                                                \
         id != NULL; id = (const int16_t *)GdlListGetNext(id))

int32_t AIDipEvalHasMet(int32_t raceId, int32_t otherRace)
{
    // Also turns away the -1 that _Race gives for a NULL agent, before the id reaches
    // AlienGetRacesMet.
    if (raceId < 0 || raceId >= RACE_MAX || otherRace < 0 || otherRace >= RACE_MAX)
        return 0;
    RaceSet met;
    AlienGetRacesMet(raceId, &met);
    return RaceSetHas(&met, otherRace);
}

// ---------------------------------------------------------------------------
// Leaders, growth and counts

int32_t AIDipEvalGetLeadingEmpire(void)
{
    // Finds the runaway leader: the empire in first place, provided its score gain is at least 1.5
    // times that of second place. INVALID_EMPIRE_ID is the normal answer in a close game, so
    // callers have to test for it.
    int32_t first = INVALID_EMPIRE_ID;
    int32_t second = INVALID_EMPIRE_ID;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // If two empires share a place, the lower id is taken, since a slot is filled only while
        // it is still empty.
        if (_Place(e) == 1 && first == INVALID_EMPIRE_ID)
            first = e;
        else if (_Place(e) == 2 && second == INVALID_EMPIRE_ID)
            second = e;
    }
    // Both places must be found. With no empire ranked second, for instance, there is nothing to
    // compare with and the answer is no leader.
    if (!GASSERT_MSG(first != INVALID_EMPIRE_ID && second != INVALID_EMPIRE_ID,
                     "firstPlace != INVALID_EMPIRE_ID && secondPlace != INVALID_EMPIRE_ID"))
        return INVALID_EMPIRE_ID;
    // Avoids the division by zero. Whoever ranks first is then the leader, whatever its own score.
    if (_Score(second) == 0)
        return first;
    return (double)_Score(first) / (double)_Score(second) >= _AI_DIPEVAL_LEADER_FACTOR ? first : INVALID_EMPIRE_ID;
}

// Tells whether an empire still has room to expand without war; AIDipEvalWantsWar and
// AIDipEvalIsConquestTarget hold back on it for some empires. A runaway leader, the agent's own
// empire included, turns the answer to no.
int32_t AIDipEvalCanGrowPeacefully(AIAgent_t *agent)
{
    const int32_t race = _Race(agent);
    if (!_IsEmpire(race) || AIDipEvalGetLeadingEmpire() != INVALID_EMPIRE_ID)
        return 0;
    const int32_t colonizing = AIMilEvalHasColonizeTask(agent);
    switch (race) {
    case 0:
        // Empire 0 needs two things: it lags in research or intelligence, and it has an
        // independent minor race in reach or a colonize task.
        return (ResearchIsBehindRivals(race) || IntelIsOutmatched(race)) &&
               (AIDipEvalCountFreeMinorsInReach(agent) > 0 || colonizing);
    case 1:
        return colonizing || AIDipEvalCountOpenMinorsInReach(agent) > 0;
    // For empire 3 the answer is no in every case.
    case 3:
        return 0;
    // Empires 2 and 4: a colonize task or a minor race in reach by either count is enough.
    default:
        return colonizing || AIDipEvalCountOpenMinorsInReach(agent) > 0 || AIDipEvalCountFreeMinorsInReach(agent) > 0;
    }
}

// Counts systems the empire holds by conquest over people of another race, within the agent's
// reach. Systems inhabited by the agent's own race count too.
int32_t AIDipEvalCountSubjectSystemsInReach(AIAgent_t *agent, int32_t empireId)
{
    if (!_AgentEmpire(agent) || !_IsEmpire(empireId))
        return 0;
    int32_t count = 0;
    _FOR_PROVINCES(empireId, id)
    {
        // The list gives only ids, so existence and present owner are checked again on the system
        // itself.
        const SolarSystem_t *system = AISystemGet(*id);
        if (system != NULL && system->owner == empireId && system->inhabitants != SOLAR_INHABITANTS_NONE &&
            system->inhabitants != empireId && system->status == SOLAR_STATUS_CONQUERED &&
            _InReach(agent, *id))
            count++;
    }
    return count;
}

// The living minor races met by the agent whose status passes the test,
// whose home is in reach and whose home sector's influence is nobody's or
// includes the agent's empire.
static int32_t _CountMinorsInReach(AIAgent_t *agent, int32_t freeOnly)
{
    if (!_AgentEmpire(agent))
        return 0;
    int32_t count = 0;
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        const AlienInfo_t *alien = AlienGetLive(race);
        if (alien == NULL || !AIDipEvalHasMet(agent->raceId, race))
            continue;
        // The strict count takes independent races alone; the wide one takes every status except
        // subjugated.
        if (freeOnly ? alien->diplomacyStatus != ALIEN_STATUS_INDEPENDENT
                     : alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED)
            continue;
        if (alien->homeSystem < 0 || AISystemGet(alien->homeSystem) == NULL || !_InReach(agent, alien->homeSystem))
            continue;
        const SectorPos_t home = _SystemPos(alien->homeSystem);
        // One bit per empire. For empire 2 a mask of 5 (bits 0 and 2) passes, since 5 >> 2 is 1 in
        // its lowest bit; a mask of 1 does not.
        const uint8_t owners = AIMilEvalInfluenceOwners(home.row, home.col);
        if (owners == 0 || (owners >> agent->raceId) & 1u)
            count++;
    }
    return count;
}

int32_t AIDipEvalCountFreeMinorsInReach(AIAgent_t *agent) { return _CountMinorsInReach(agent, 1); }
int32_t AIDipEvalCountOpenMinorsInReach(AIAgent_t *agent) { return _CountMinorsInReach(agent, 0); }

// Needs the relations of both sides, so it gives 0 when no computer plays the other empire.
// _SharedFoe is the variant that also handles a human partner.
int32_t AIDipEvalHasCommonEnemy(AIAgent_t *agent, int32_t empireId)
{
    AIAgent_t *other = _IsEmpire(empireId) ? AIAgentGetByRace(empireId) : NULL;
    if (!_AgentEmpire(agent) || other == NULL)
        return 0;
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        if (i == agent->raceId || i == empireId || !AIDipEvalHasMet(agent->raceId, i))
            continue;
        const AIRelation_t *mine = AIAgentGetRelation(agent, i);
        const AIRelation_t *theirs = AIAgentGetRelation(other, i);
        if (mine == NULL || theirs == NULL)
            continue;
        if (AIAgentStanceIsHostile(mine->stance) && AIAgentStanceIsHostile(theirs->stance))
            return 1;
        // No hostile stance is needed: two attitudes below 350 towards the same empire are enough,
        // but one alone is not.
        if (mine->attitude < _AI_DIPEVAL_COLD_ATTITUDE && theirs->attitude < _AI_DIPEVAL_COLD_ATTITUDE)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Friends, partners, threats

int32_t AIDipEvalIsFriendly(int32_t raceA, int32_t raceB)
{
    // Comes before the test for having met, so a race is friendly to itself whatever its set of
    // met races holds.
    if (raceA == raceB)
        return 1;
    if (!AIDipEvalHasMet(raceA, raceB))
        return 0;
    // A minor race's treaty state is kept on its own record, so the minor one of the pair is
    // passed first. For two minor races _MinorState gives none, and the answer is 0.
    if (_IsMinor(raceB) || _IsMinor(raceA)) {
        const int32_t state = _IsMinor(raceB) ? _MinorState(raceB, raceA) : _MinorState(raceA, raceB);
        return state == ALIEN_TREATY_AFFILIATION || state == ALIEN_TREATY_MEMBERSHIP;
    }
    const int32_t state = _State(raceA, raceB);
    if (state == EMPIRE_RELATION_ALLIANCE)
        return 1;
    if (state != EMPIRE_RELATION_PEACE)
        return 0;
    // A peace state alone is not enough: the standing treaty must be a peace at affiliation level,
    // so friendship or non-aggression gives 0.
    const Treaty_t *treaty = _Standing(raceA, raceB);
    return treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_AFFILIATION;
}

// Asks for trust of at least 750 and a stance that is not hostile, then for an alliance or a peace
// above non-aggression that has time left to run.
int32_t AIDipEvalIsTrustedPartner(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || relation->trust < _AI_DIPEVAL_TRUST || AIAgentStanceIsHostile(relation->stance))
        return 0;
    const int32_t state = _State(_Race(agent), raceId);
    if (state == EMPIRE_RELATION_ALLIANCE)
        return 1;
    if (state != EMPIRE_RELATION_PEACE)
        return 0;
    const Treaty_t *treaty = _Standing(_Race(agent), raceId);
    if (treaty == NULL || treaty->peaceLevel == TREATY_PEACE_NON_AGGRESSION)
        return 0;
    // An end turn of 0 is read as a treaty without an end.
    if (treaty->duration == TREATY_DURATION_UNLIMITED || treaty->turnEnds == 0)
        return 1;
    // A treaty close to its end no longer counts: with turnEnds 20 the partner is trusted on turn
    // 14 (6 left) and not on turn 15 (5 left).
    return (uint16_t)(treaty->turnEnds - _Turn()) > _AI_DIPEVAL_TRUSTED_AHEAD;
}

int32_t AIDipEvalIsHostile(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !AIDipEvalHasMet(_Race(agent), raceId))
        return 0;
    // Only one of the two tests can apply: _State answers for empires, _MinorState for minor
    // races, and each gives none for the other kind.
    if (_State(_Race(agent), raceId) == EMPIRE_RELATION_WAR || _MinorState(raceId, _Race(agent)) == ALIEN_TREATY_WAR)
        return 1;
    // For empire 1 a hostile stance is not enough; it calls a race hostile only when there is open
    // war.
    return AIAgentStanceIsHostile(relation->stance) && _Race(agent) != 1;
}

int32_t AIDipEvalIsHostileTarget(AIAgent_t *agent, int32_t raceId) { return AIDipEvalIsHostile(agent, raceId); }

static uint8_t _TerritoryOf(SectorPos_t sector)
{
    // A sector off the map, or a galaxy not yet built, gives an empty mask, which both callers
    // treat as claimed by nobody.
    if (GGalaxy.sectors == NULL || sector.row < 0 || sector.col < 0 || sector.row >= GalaxyGetNumRows() ||
        sector.col >= GalaxyGetNumCols())
        return 0;
    return GalaxyGetSector(sector)->territoryMask;
}

int32_t AIDipEvalIsSectorUnclaimed(AIAgent_t *agent, SectorPos_t sector)
{
    const uint8_t mask = _TerritoryOf(sector);
    // Comes before the test of the agent, so an unclaimed sector gives 1 even for a minor race or
    // a NULL agent.
    if (mask == 0)
        return 1;
    const int32_t race = _Race(agent);
    if (!_IsEmpire(race))
        return 0;
    // The mask must hold the agent's bit and no other: for empire 2 a mask of 4 passes and 5 does
    // not.
    return mask == (uint8_t)(1u << race);
}

int32_t AIDipEvalIsSectorOpen(AIAgent_t *agent, SectorPos_t sector)
{
    if (!_AgentEmpire(agent))
        return 0;
    const uint8_t mask = _TerritoryOf(sector);
    // Looser than AIDipEvalIsSectorUnclaimed: claims by empires the agent is at war with do not
    // close the sector, while a single other claim does.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != agent->raceId && ((mask >> e) & 1u) && _State(agent->raceId, e) != EMPIRE_RELATION_WAR)
            return 0;
    return 1;
}

int32_t AIDipEvalIsThreat(AIAgent_t *agent, int32_t raceId)
{
    const int32_t race = _Race(agent);
    if (agent == NULL || raceId == race)
        return 0;
    // For a minor race, an empire without a treaty is as much a threat as one at war. The range
    // test on raceId matters, because _MinorState also gives none for ids that are no empire.
    if (agent->kind == AI_KIND_MINOR) {
        const int32_t state = _MinorState(race, raceId);
        return _IsEmpire(raceId) && (state == ALIEN_TREATY_NONE || state == ALIEN_TREATY_WAR);
    }
    if (!_AgentEmpire(agent))
        return 0;
    if (_IsEmpire(raceId)) {
        const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
        if (relation == NULL)
            return 0;
        const int32_t state = _State(race, raceId);
        if (state == EMPIRE_RELATION_WAR || AIAgentStanceIsHostile(relation->stance))
            return 1;
        // Has to come before the next test, which counts every remaining relation state, an
        // alliance included, as a threat.
        if (AIDipEvalIsTrustedPartner(agent, raceId))
            return 0;
        if (state != EMPIRE_RELATION_NONE)
            return 1;
        // Without any relation the attitude decides: levels below 3, that is under 350, are a
        // threat.
        return _Level(relation) < 3;
    }
    // Ids up to RACE_NONE that are no empire are a threat only through a minor race's war. Larger
    // ids go on to the monster rules below.
    if (raceId <= RACE_NONE)
        return _MinorState(raceId, race) == ALIEN_TREATY_WAR;
    if (raceId == MONSTER_RACE_THRENNEL)
        return 0;
    // The guardians are judged by the agent's treaty with the race they guard: affiliation or
    // membership makes them harmless to it.
    if (raceId == MONSTER_RACE_GUARDIANS) {
        const int32_t state = _MinorState(RACE_GUARDED, race);
        return !(state == ALIEN_TREATY_AFFILIATION || state == ALIEN_TREATY_MEMBERSHIP);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Prices of attitude

int32_t AIDipEvalCreditsForAttitude(AIAgent_t *agent, int32_t raceId, int32_t lo, int32_t hi)
{
    if (!_AgentEmpire(agent))
        return 0;
    AIAgent_t *receiver = (_IsMinor(raceId) || _IsEmpire(raceId)) ? AIAgentGetByRace(raceId) : NULL;
    int32_t desired;
    int32_t minimum;
    // With no computer agent on the receiving side, the agent's own weighting stands in for it.
    // That works only for empires, so a minor race without an agent gives 0.
    if (receiver == NULL) {
        if (!_IsEmpire(raceId))
            return 0;
        desired = AIEmpDipAmountWeight(agent, hi);
        minimum = AIEmpDipAmountWeight(agent, lo);
    } else {
        const int32_t attitude = AIAgentGetAttitude(receiver->id, agent->raceId);
        // Doesn't pay for attitude beyond the maximum. If the receiver is 50 below it and hi is
        // 80, m becomes 50.
        const int32_t m = attitude + hi > AI_ATTITUDE_MAX ? AI_ATTITUDE_MAX - attitude : hi;
        if (_IsMinor(raceId)) {
            desired = AIMinorPersonalityValue(receiver, agent->raceId, m);
            // Once hi has been cut, lo might exceed what is left, so the minimum is set to the
            // desired amount. The branch for empires does the same.
            minimum = m == hi ? AIMinorPersonalityValue(receiver, agent->raceId, lo) : desired;
        } else {
            desired = AIEmpDipAmountWeight(receiver, m);
            minimum = m == hi ? AIEmpDipAmountWeight(receiver, lo) : desired;
        }
    }
    return AIEmpireAllottedAvailable(agent, AI_EXPENDITURE_DIPLOMACY, minimum, desired);
}

// ---------------------------------------------------------------------------
// War and conquest

static double _Clamp(double value, double cap) { return value > cap ? cap : value; }

int32_t AIDipEvalSharedTerritoryValue(int32_t raceA, int32_t raceB)
{
    if (!_IsEmpire(raceA) || !_IsEmpire(raceB) || GGalaxy.sectors == NULL)
        return 0;
    // Both bits must be set in a sector's mask; a sector claimed by one of the two adds nothing.
    const uint8_t both = (uint8_t)((1u << raceA) | (1u << raceB));
    int32_t value = 0;
    for (int32_t r = 0; r < GalaxyGetNumRows(); r++)
        for (int32_t c = 0; c < GalaxyGetNumCols(); c++) {
            const Sector_t *sector = GalaxyGetSector(SectorPos_t{r, c});
            // Two shared sectors with a system and three without give 2 * 120 + 3 * 40 = 360,
            // which at a warTerritory of 0.005 adds 1.8 to the war score.
            if ((sector->territoryMask & both) == both)
                value += sector->systemId >= 0 ? _AI_DIPEVAL_SHARED_SYSTEM : _AI_DIPEVAL_SHARED_SECTOR;
        }
    return value;
}

double AIDipEvalWarScore(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0.0;
    const _AIDipTemper_t *t = _Temper(agent);
    const int32_t race = agent->raceId;
    double score;
    // This step outweighs most others: 200 for a human runaway leader, 50 for a computer one. Any
    // other race gets 100 when its score is at most half the agent's, and 0 otherwise.
    if (raceId == AIDipEvalGetLeadingEmpire())
        score = _IsHuman(raceId) ? 200.0 : 50.0;
    else
        score = AIMilEvalScoreRatio(raceId, race) > 0.5 ? 0.0 : 100.0;
    // The cap keeps a near defenceless enemy, with a huge ratio, from drowning the other terms.
    score += t->warMilitary * _Clamp(AIMilEvalPowerRatio(race, raceId), _AI_DIPEVAL_WAR_CLAMP);
    score += t->warAttack * _Clamp(AIMilEvalBestTargetSystem(race, raceId, NULL), _AI_DIPEVAL_WAR_CLAMP);
    // Grows as attitude drops: 100 points below the maximum add 0.02 * 100 = 2. Trust works the
    // same way with 0.04, so 100 missing points add 4.
    score += t->warAttitude * (double)(AI_ATTITUDE_MAX - relation->attitude);
    score += t->warTrust * (double)(AI_TRUST_MAX - relation->trust);
    int32_t recent = 0;
    for (int32_t k = 0; k < AI_MEMORY_KINDS; k++)
        if (relation->memoryTurns[k] != 0 && _Turn() - relation->memoryTurns[k] <= _AI_DIPEVAL_MEMORY_WINDOW)
            recent++;
    score += t->warMemories * (double)recent;
    score += t->warTerritory * (double)AIDipEvalSharedTerritoryValue(race, raceId);
    // The bonus applies while the race holds the agent's home system. The id is checked against
    // GALAXY_NO_HOME before the lookup.
    const int16_t home = GRaceHomeSystem[race];
    const SolarSystem_t *homeSystem = home != GALAXY_NO_HOME ? AISystemGet(home) : NULL;
    if (homeSystem != NULL && homeSystem->owner == raceId)
        score += t->warHome;
    // Counts the race's systems that are inhabited by the agent's own people.
    int32_t people = 0;
    _FOR_PROVINCES(raceId, id)
    {
        const SolarSystem_t *system = AISystemGet(*id);
        if (system != NULL && system->owner == raceId && system->inhabitants == race)
            people++;
    }
    score += t->warPeople * (double)people;
    return score;
}

// A recent gift from the race, or no relation: no demands.
static const AIRelation_t *_DemandRelation(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return NULL;
    // Turn 0 means no gift is on record; without that test a missing gift would block demands
    // during the first ten turns.
    const int32_t gift = relation->proposalTurns[_AI_DIPEVAL_GIFT_TURN_SLOT];
    if (gift != 0 && _Turn() - gift <= _AI_DIPEVAL_GIFT_WINDOW)
        return NULL;
    return relation;
}

int32_t AIDipEvalIsFarWeaker(AIAgent_t *agent, int32_t raceId)
{
    if (_DemandRelation(agent, raceId) == NULL)
        return 0;
    return AIMilEvalPowerRatio(agent->raceId, raceId) <= _Temper(agent)->farWeaker;
}

int32_t AIDipEvalCanMakeDemand(AIAgent_t *agent, int32_t raceId)
{
    if (_DemandRelation(agent, raceId) == NULL)
        return 0;
    const _AIDipTemper_t *t = _Temper(agent);
    if (AIMilEvalBestTargetSystem(agent->raceId, raceId, NULL) >= t->demandAttack)
        return 1;
    // The _NB test has to come first: any ratio of zero or more is above -1.0 and would pass the
    // comparison.
    return t->demandMilitary != _NB && AIMilEvalPowerRatio(agent->raceId, raceId) >= t->demandMilitary;
}

// The trade the empire would gain with the partner over its income (the
// tabulation keeps an income of at least 1).
static double _TradeGain(AIAgent_t *agent, int32_t empire, int32_t partner)
{
    const int32_t income = _Income(empire);
    return (double)AIEmpireTradePartnerValue(agent, empire, partner) / (double)(income > 1 ? income : 1);
}

// Tells whether the agent means to honour its treaty with the race. The reasons to keep it come
// first, so strong trade, a fresh treaty or one about to end outweigh grudges and allies. Without
// a treaty the answer is 0.
int32_t AIDipEvalKeepsTreaty(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0;
    const int32_t race = agent->raceId;
    const Treaty_t *treaty = TreatyGetFirst();
    // Either race may be stored as partyA, so both orders are compared.
    while (treaty != NULL && !((treaty->partyA == race && treaty->partyB == raceId) ||
                               (treaty->partyA == raceId && treaty->partyB == race)))
        treaty = TreatyGetNext(treaty);
    if (treaty == NULL)
        return 0;
    // Trade worth a quarter of income holds the treaty by itself: a value of 30 on an income of
    // 100 gives 0.3 and keeps it. Non-aggression treaties are left out.
    if ((treaty->type == TREATY_ALLIANCE ||
         (treaty->type == TREATY_PEACE && treaty->peaceLevel != TREATY_PEACE_NON_AGGRESSION)) &&
        _TradeGain(agent, race, raceId) >= _AI_DIPEVAL_KEEP_TRADE)
        return 1;
    if (_TurnsSince(treaty->turnStarted) <= _AI_DIPEVAL_TREATY_NEW)
        return 1;
    // With fewer than six turns left the treaty is allowed to run out: ending on turn 40 it is
    // kept from turn 35 on.
    if (treaty->duration != TREATY_DURATION_UNLIMITED && treaty->turnEnds - _Turn() < _AI_DIPEVAL_TREATY_ENDING)
        return 1;
    // Missing trust is taken off the attitude: attitude 520 with trust 100 below its maximum gives
    // 420, too low for empire 0 (450) and enough for empire 2 (400).
    if (relation->grudge > 2 || relation->attitude - (AI_TRUST_MAX - relation->trust) < _Temper(agent)->keepTreaty)
        return 0;
    RaceSet met;
    AlienGetRacesMet(race, &met);
    // An ally at war with the race overrides good feeling, and the treaty is not kept.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (RaceSetHas(&met, e) && e != raceId && _State(race, e) == EMPIRE_RELATION_ALLIANCE &&
            _State(e, raceId) == EMPIRE_RELATION_WAR)
            return 0;
    return 1;
}

int32_t AIDipEvalWantsWar(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0;
    const int32_t race = agent->raceId;
    // The agent starts one war at a time and needs a fleet; both hold before any attitude is
    // looked at.
    if (AIAgentCountWars(agent) > 0 || !AIMilEvalHasFleet(race))
        return 0;
    const int32_t level = _Level(relation);
    if (race == 1 && level >= 4)
        return 0;
    if (AIDipEvalIsFriendly(race, raceId) && level > 2)
        return 0;
    // Empires 1 and 4 stay at peace from level 4 up while they can still grow; empire 2 does so
    // from level 5 up.
    if ((race == 1 || race == 4) && level > 3 && AIDipEvalCanGrowPeacefully(agent))
        return 0;
    if (race == 2 && level > 4 && AIDipEvalCanGrowPeacefully(agent))
        return 0;
    // A low attitude is reason enough here, without a look at the power ratio.
    if (level <= 2)
        return 1;
    return AIMilEvalPowerRatio(race, raceId) >= _Temper(agent)->warBound;
}

// Tells whether the agent should aim to conquer the race. Several treaty tests use it as a bar, so
// a change here also moves friendship and non-aggression.
int32_t AIDipEvalIsConquestTarget(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0;
    const int32_t race = agent->raceId;
    if (AIMilEvalMonsterMenace(race) || AIDipEvalKeepsTreaty(agent, raceId))
        return 0;
    // More than twice the race's score settles it, before attitude, reach and strength are
    // considered.
    if (AIMilEvalScoreRatio(race, raceId) > _AI_DIPEVAL_SCORE_CAP)
        return 1;
    const int32_t level = _Level(relation);
    if (level > 4)
        return 0;
    int32_t reachable = 0;
    _FOR_PROVINCES(raceId, id)
    {
        if (_InReach(agent, *id)) {
            reachable = 1;
            break;
        }
    }
    // Empire 1 gives up peaceful growth for conquest only if the target holds a subject system
    // within reach.
    if (race == 1 && AIDipEvalCanGrowPeacefully(agent) && AIDipEvalCountSubjectSystemsInReach(agent, raceId) == 0)
        return 0;
    if (race == 4 && level > 2 && AIDipEvalCanGrowPeacefully(agent))
        return 0;
    if (race == 2 && level > 1 && AIDipEvalCanGrowPeacefully(agent))
        return 0;
    // At least one province must be in reach; the loop above stops at the first one found.
    if (!reachable)
        return 0;
    const _AIDipTemper_t *t = _Temper(agent);
    if (AIMilEvalPowerRatio(race, raceId) >= t->conquest1)
        return 1;
    return AIMilEvalBestTargetSystem(race, raceId, NULL) >= t->conquest2;
}

static void _SetPoints(int32_t *out, int32_t points)
{
    if (out != NULL)
        *out = points;
}

int32_t AIDipEvalWarPactPrice(AIAgent_t *agent, int32_t proposer, int32_t target, int32_t joint, int32_t *price)
{
    // The price is cleared first, so each return below leaves a defined value; a result of 1 with
    // price 0 means the agent joins for free.
    _SetPoints(price, 0);
    const AIRelation_t *toProposer = AIAgentGetRelation(agent, proposer);
    const AIRelation_t *toTarget = AIAgentGetRelation(agent, target);
    if (toProposer == NULL || toTarget == NULL || !_AgentEmpire(agent))
        return 0;
    const int32_t race = agent->raceId;
    if (_State(race, proposer) == EMPIRE_RELATION_WAR)
        return 0;
    // For a joint war the agent is already fighting there is nothing to pay.
    if (_State(race, target) == EMPIRE_RELATION_WAR && joint)
        return 1;
    if (AIDipEvalKeepsTreaty(agent, target))
        return 0;
    if (target == AIDipEvalGetLeadingEmpire() && AIMilEvalScoreRatio(target, race) > _AI_DIPEVAL_PACT_LEADER_CAP)
        return 1;
    // A target with less than 0.66 of the agent's score is attacked without a price, as is a
    // strong runaway leader above.
    if (AIMilEvalScoreRatio(target, race) < _AI_DIPEVAL_PACT_WEAK_CAP)
        return 1;
    // From here on the pact is a favour with a price, so the proposer needs trust of at least 750
    // and no cold war.
    if (toProposer->trust < _AI_DIPEVAL_TRUST || toProposer->stance == AI_STANCE_COLDWAR)
        return 0;
    // The agent charges for liking the target more than the proposer: attitudes of 500 and 440 add
    // 60 points, and a cooler view of the target adds none.
    const int32_t warmer = toTarget->attitude - toProposer->attitude;
    int32_t points = warmer > 0 ? warmer : 0;
    points += AIDipEvalIsConquestTarget(agent, target) && AIMilEvalHomeSecure(agent) ? AI_DIPEVAL_POINTS_SMALL
                                                                                     : AI_DIPEVAL_POINTS_LARGE;
    const int32_t strength = _Strength(race) + (joint ? _Strength(proposer) : 0);
    // With no strength to divide by, the pact is refused and not priced.
    if (strength == 0)
        return 0;
    // The price follows the target's share of strength. With 140 points, a target of 200 and a
    // joint side of 300 + 100, it is 200 / 400 * 140 = 70.
    _SetPoints(price, (int32_t)((double)_Strength(target) / (double)strength * (double)points));
    return 1;
}

// ---------------------------------------------------------------------------
// Alliances, affiliations and friendship

// The agent is allied with an empire, or accepted an alliance this turn.
static int32_t _Allied(AIAgent_t *agent)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != agent->raceId && _State(agent->raceId, e) == EMPIRE_RELATION_ALLIANCE)
            return 1;
    for (int32_t r = 0; r < RACE_MAX; r++) {
        const AIRelation_t *relation = AIAgentGetRelation(agent, r);
        if (relation != NULL && (relation->proposalsIn & _AI_DIPEVAL_ALLIANCE_ACCEPTED))
            return 1;
    }
    return 0;
}

int32_t AIDipEvalWantsAlliance(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent) || _Allied(agent))
        return 0;
    // Computer partners face a light test, with no look at attitude or trust, but one that leads
    // in score gain is passed over.
    if (!_IsHuman(raceId))
        return relation->grudge <= 3 && !AIMilEvalScoreGainLeading(raceId);
    if (_Level(relation) < 4 || !AIDipEvalIsTrustedPartner(agent, raceId))
        return 0;
    // A trusted human who is the runaway leader is wanted as an ally without regard to goodwill or
    // grudge.
    if (raceId == AIDipEvalGetLeadingEmpire())
        return 1;
    return relation->goodwill >= 20 && relation->grudge <= 3;
}

int32_t AIDipEvalAcceptsAlliance(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent) || _Allied(agent))
        return 0;
    // Stricter than the test for proposing: a human who asks needs level 7, where
    // AIDipEvalWantsAlliance settles for level 4 with trust.
    if (_IsHuman(raceId))
        return _Level(relation) >= 7 && relation->goodwill >= 20 && relation->grudge <= 3;
    if (relation->grudge > 3)
        return 0;
    // An agent that does not lead in score gain accepts, and empire 1 accepts in either case. The
    // others, when leading, accept only against another empire's runaway lead.
    if (!AIMilEvalScoreGainLeading(agent->raceId) || agent->raceId == 1)
        return 1;
    const int32_t leader = AIDipEvalGetLeadingEmpire();
    return leader != INVALID_EMPIRE_ID && leader != agent->raceId;
}

// An empire met by both that both hold a hostile stance towards, or whose
// attitude both put below 300 (a computer partner); one the agent is hostile
// to and the human partner at war with.
static int32_t _SharedFoe(AIAgent_t *agent, int32_t raceId)
{
    AIAgent_t *partner = AIAgentGetByRace(raceId);
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        if (i == agent->raceId || i == raceId || !AIDipEvalHasMet(agent->raceId, i) || !AIDipEvalHasMet(raceId, i))
            continue;
        const AIRelation_t *mine = AIAgentGetRelation(agent, i);
        if (mine == NULL)
            continue;
        // A human has no stance or attitude to read, so a war between the partner and the third
        // empire stands in for them.
        if (partner == NULL) {
            if (AIAgentStanceIsHostile(mine->stance) && _State(raceId, i) == EMPIRE_RELATION_WAR)
                return 1;
            continue;
        }
        const AIRelation_t *theirs = AIAgentGetRelation(partner, i);
        if (theirs == NULL)
            continue;
        if (AIAgentStanceIsHostile(mine->stance) && AIAgentStanceIsHostile(theirs->stance))
            return 1;
        if (mine->attitude < _AI_DIPEVAL_SHARED_ENEMY_ATTITUDE && theirs->attitude < _AI_DIPEVAL_SHARED_ENEMY_ATTITUDE)
            return 1;
    }
    return 0;
}

// Shared test for offering and accepting. Urgent reasons, monsters or a threatening leader, come
// first; after them follow friendship, goodwill and the balance of strength.
static int32_t _Affiliation(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t accepting)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0;
    const int32_t race = agent->raceId;
    const int32_t peace = _State(race, raceId) == EMPIRE_RELATION_PEACE;
    // An offer needs peace from the start. An acceptance can still pass on the two urgent reasons
    // below, and needs peace only after them.
    if (!accepting && !peace)
        return 0;
    const int32_t level = _Level(relation);
    // Under monster menace an acceptance takes any duration up to 50, while an offer is made for
    // exactly 50 turns.
    if (AIMilEvalMonsterMenace(race) && level >= 4 &&
        (accepting ? duration <= 50 && relation->grudge <= 2 : duration == 50 && relation->grudge < 3))
        return 1;
    const int32_t leader = AIDipEvalGetLeadingEmpire();
    // The leader must be a third empire that is not friendly to the agent. Its score has to be
    // above 1.5 times the agent's to accept, and above twice to offer.
    if (leader != INVALID_EMPIRE_ID && leader != race && leader != raceId && !AIDipEvalIsFriendly(leader, race) &&
        AIMilEvalScoreRatio(leader, race) > (accepting ? _AI_DIPEVAL_AFFILIATION_ACCEPT_CAP : _AI_DIPEVAL_SCORE_CAP))
        return 1;
    if (!peace)
        return 0;
    const Treaty_t *treaty = _Standing(race, raceId);
    const int32_t friends = treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP;
    // A standing friendship treaty replaces the wish for one, so AIDipEvalWantsFriendship is asked
    // only without it.
    if (!friends && !AIDipEvalWantsFriendship(agent, raceId))
        return 0;
    if (relation->grudge > 2)
        return 0;
    if (_IsHuman(raceId)) {
        // A human has to earn goodwill of 9. A computer partner needs level 4 and goodwill above 0
        // for an offer, or at least 0 for an acceptance.
        if (level < 6 || relation->goodwill < 9)
            return 0;
    } else if (level < 4 || (accepting ? relation->goodwill < 0 : relation->goodwill <= 0))
        return 0;
    int32_t others = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != race && e != raceId)
            others += _Strength(e);
    // Passes when the pair is at least twice as strong as all the others together: 300 + 200
    // allows others of up to 250.
    if (2 * others <= _Strength(race) + _Strength(raceId))
        return 1;
    if (relation->stance != AI_STANCE_PEACE)
        return 0;
    return _SharedFoe(agent, raceId);
}

int32_t AIDipEvalWantsAffiliation(AIAgent_t *agent, int32_t raceId, int32_t duration)
{
    return _Affiliation(agent, raceId, duration, 0);
}

int32_t AIDipEvalAcceptsAffiliation(AIAgent_t *agent, int32_t raceId, int32_t duration)
{
    return _Affiliation(agent, raceId, duration, 1);
}

int32_t AIDipEvalWantsFriendship(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0;
    const _AIDipTemper_t *t = _Temper(agent);
    const int32_t race = agent->raceId;
    if (_Level(relation) <= 2 || (_IsHuman(raceId) && relation->goodwill <= t->friendGoodwill))
        return 0;
    // Bars an empire that is marked for conquest, so no friendship is sought with the next victim.
    if (relation->memoryWeights[_AI_DIPEVAL_MEMORY_INSULT] > _AI_DIPEVAL_MEMORY_CAP ||
        AIDipEvalIsConquestTarget(agent, raceId) || AIAgentStanceIsHostile(relation->stance))
        return 0;
    const double gain = _TradeGain(agent, race, raceId);
    const double theirs = _TradeGain(agent, raceId, race);
    // The partner may gain up to, but not including, three times the agent's share: 0.25 against
    // 0.1 is 2.5 and passes. A zero gain is ruled out before the division.
    const int32_t balanced = gain != 0.0 && theirs / gain < 3.0;
    int32_t limit = t->friendPartners;
    int32_t top = 0;
    // Finds the highest score; on a tie the lower id stays on top.
    for (int32_t e = 1; e < MAX_EMPIRES; e++)
        if (_Score(e) > _Score(top))
            top = e;
    // An empire below 75% of the top score may seek more partners: empire 3, with a limit of 1,
    // gets 3 in fifth place and 2 in third or fourth.
    if (top != race && (double)_Score(race) < 0.75 * (double)_Score(top)) {
        if (_Place(race) == 5)
            limit += 2;
        else if (_Place(race) == 3 || _Place(race) == 4)
            limit += 1;
    }
    if (AIEmpireCountAlliances(agent) >= limit)
        return 0;
    // Empires 1 and 2, and an agent that shares an enemy with the partner, need no trade
    // advantage.
    if (race == 1 || race == 2 || AIDipEvalHasCommonEnemy(agent, raceId))
        return 1;
    return balanced && gain >= t->friendTrade;
}

// ---------------------------------------------------------------------------
// Non-aggression and peace

// The row of a duration: 25, 50, 100 turns, unlimited; -1 for another
// duration above 100.
static int32_t _DurationRow(int32_t duration)
{
    // Tested first so that the value standing for unlimited isn't compared as a number of turns.
    // Other durations round up to the next row: 30 turns use the row for 50.
    if (duration == TREATY_DURATION_UNLIMITED)
        return 3;
    if (duration <= 25)
        return 0;
    if (duration <= 50)
        return 1;
    if (duration <= 100)
        return 2;
    return -1;
}

int32_t AIDipEvalOfferNonAggression(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points)
{
    _SetPoints(points, 0);
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return 0;
    // Won't bind itself towards a race it means to conquer or attack, or stands in war or cold war
    // with.
    if (relation->memoryWeights[_AI_DIPEVAL_MEMORY_INSULT] > _AI_DIPEVAL_MEMORY_CAP ||
        AIDipEvalIsConquestTarget(agent, raceId) || relation->stance == AI_STANCE_WAR ||
        AIDipEvalWantsWar(agent, raceId) || relation->stance == AI_STANCE_COLDWAR)
        return 0;
    const int32_t row = _DurationRow(duration);
    // A duration without a row has no ceiling to check, so the offer stands, without points.
    if (row < 0)
        return 1;
    const _AIDipTemper_t *t = _Temper(agent);
    if (t->offerCeiling[row] == _NB)
        return 1;
    const double m = AIMilEvalPowerRatio(agent->raceId, raceId);
    // Empire 0 offering 50 turns has a ceiling of 1.0 and a sweetener bound of 0.75: a ratio of
    // 1.1 gives no offer, 0.9 a plain one, 0.7 one with the small sum added.
    if (m > t->offerCeiling[row])
        return 0;
    if (t->offerSweetener[row] != _NB && m < t->offerSweetener[row])
        _SetPoints(points, AI_DIPEVAL_POINTS_SMALL);
    return 1;
}

int32_t AIDipEvalAcceptNonAggression(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points)
{
    _SetPoints(points, 0);
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent) ||
        relation->memoryWeights[_AI_DIPEVAL_MEMORY_INSULT] > _AI_DIPEVAL_MEMORY_CAP)
        return 0;
    // An agent busy with wars or cold wars takes a short treaty at once and asks nothing, even
    // from a race it would otherwise conquer. This has to stay above the conquest test.
    if (!AIAgentStanceIsHostile(relation->stance) && (AIAgentCountWars(agent) > 0 || AIAgentCountColdWars(agent) > 0) &&
        duration <= 25)
        return 1;
    if (AIDipEvalIsConquestTarget(agent, raceId) || relation->stance == AI_STANCE_WAR)
        return 0;
    // Where AIDipEvalOfferNonAggression gives up, an acceptance is still for sale at the large
    // price.
    if (AIDipEvalWantsWar(agent, raceId) || relation->stance == AI_STANCE_COLDWAR) {
        _SetPoints(points, AI_DIPEVAL_POINTS_LARGE);
        return 1;
    }
    const int32_t row = _DurationRow(duration);
    // The row can be -1, so it is checked before it is used as an index; such a duration has no
    // bound and costs nothing.
    const double bound = row >= 0 ? _Temper(agent)->acceptBound[row] : _NB;
    // Empire 3 has a bound of 0.8 for 25 turns, so at a ratio of 0.9 it still accepts but asks the
    // small price.
    if (bound != _NB && AIMilEvalPowerRatio(agent->raceId, raceId) > bound) {
        if (duration <= 50)
            _SetPoints(points, AI_DIPEVAL_POINTS_SMALL);
        else if (duration <= 100)
            _SetPoints(points, AI_DIPEVAL_POINTS_MEDIUM);
        else if (duration == TREATY_DURATION_UNLIMITED)
            _SetPoints(points, AI_DIPEVAL_POINTS_LARGE);
    }
    return 1;
}

// The common first step of the peace tests: 0 when the agent's score is
// more than twice the race's or the race is the runaway leader (unless
// monsters menace the agent).
static int32_t _PeaceRefused(AIAgent_t *agent, int32_t raceId, int32_t menace)
{
    // Under monster menace neither reason to refuse applies, so even a leader or a far weaker race
    // can get peace.
    if (menace)
        return 0;
    // A nonzero result means refusal, and _PeaceRelation turns it into NULL.
    return AIMilEvalScoreRatio(agent->raceId, raceId) > _AI_DIPEVAL_SCORE_CAP ||
           raceId == AIDipEvalGetLeadingEmpire();
}

// The sweetener by duration: 40 for 25 turns or less, 80 up to 50, else 160.
static int32_t _PeaceSweetener(int32_t duration)
{
    if (duration == TREATY_DURATION_UNLIMITED)
        return AI_DIPEVAL_POINTS_HUGE;
    if (duration <= 25)
        return AI_DIPEVAL_POINTS_SMALL;
    return duration <= 50 ? AI_DIPEVAL_POINTS_LARGE : AI_DIPEVAL_POINTS_HUGE;
}

// The opening of a peace offer or answer: no points yet; the agent's
// relation towards the race, with *menace set, or NULL when the agent is no
// empire, holds no relation or refuses peace outright.
static const AIRelation_t *_PeaceRelation(AIAgent_t *agent, int32_t raceId, int32_t *points, int32_t *menace)
{
    _SetPoints(points, 0);
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    if (relation == NULL || !_AgentEmpire(agent))
        return NULL;
    *menace = AIMilEvalMonsterMenace(agent->raceId);
    // *menace is set before this test because the refusal depends on it. After a NULL for a
    // missing relation or a non-empire it keeps the caller's initial value.
    return _PeaceRefused(agent, raceId, *menace) ? NULL : relation;
}

int32_t AIDipEvalOfferPeace(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points)
{
    int32_t menace = 0;
    const AIRelation_t *relation = _PeaceRelation(agent, raceId, points, &menace);
    if (relation == NULL)
        return 0;
    const double *bound = _Temper(agent)->offerPeace;
    const double m = AIMilEvalPowerRatio(agent->raceId, raceId);
    const int32_t unlimited = duration == TREATY_DURATION_UNLIMITED;
    // The weakest position comes first and gives the most. For empire 0 a ratio of 0.35 is under
    // 0.4, so 50 turns are offered with 80 points; unlimited peace needs 0.2 or less.
    if (m <= bound[3] || (m <= bound[2] && !unlimited)) {
        _SetPoints(points, _PeaceSweetener(duration));
        return 1;
    }
    // Between the second and third bounds only short terms are offered: 40 points for 25 turns or
    // less, none for 26 to 50.
    if (m <= bound[1] && duration <= 50) {
        _SetPoints(points, duration <= 25 ? AI_DIPEVAL_POINTS_SMALL : 0);
        return 1;
    }
    if (m <= bound[0] && m > bound[1] && duration <= 25)
        return 1;
    if (menace && duration <= 25)
        return 1;
    // A second war makes a short truce worth paying for, unless the stance is jihad or an invasion
    // of this race is under way.
    if (AIAgentCountWars(agent) >= 2 && relation->stance != AI_STANCE_JIHAD && duration <= 25) {
        if (AIDipEvalIsInvading(agent, raceId))
            return 0;
        _SetPoints(points, AI_DIPEVAL_POINTS_SMALL);
        return 1;
    }
    return 0;
}

// Decides on a peace another race proposes; here the points are what the agent asks for. Except in
// a jihad, a strong agent raises its price and does not refuse.
int32_t AIDipEvalAcceptPeace(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points)
{
    int32_t menace = 0;
    const AIRelation_t *relation = _PeaceRelation(agent, raceId, points, &menace);
    if (relation == NULL)
        return 0;
    const int32_t jihad = relation->stance == AI_STANCE_JIHAD;
    // Comes before the bounds, so a pressed agent agrees to 25 turns or less for free. A jihad
    // closes this shortcut but not the bounds below.
    if (!jihad && duration <= 25 &&
        (menace || (AIAgentCountWars(agent) >= 2 && !AIDipEvalIsInvading(agent, raceId))))
        return 1;
    const double *bound = _Temper(agent)->acceptPeace;
    const double m = AIMilEvalPowerRatio(agent->raceId, raceId);
    const int32_t unlimited = duration == TREATY_DURATION_UNLIMITED;
    if (m <= bound[3])
        return 1;
    if (m <= bound[2]) {
        _SetPoints(points, unlimited ? AI_DIPEVAL_POINTS_SMALL : 0);
        return 1;
    }
    if (m <= bound[1]) {
        // Terms of up to 50 turns are free at this bound; longer ones cost the small price.
        _SetPoints(points, unlimited || duration > 50 ? AI_DIPEVAL_POINTS_SMALL : 0);
        return 1;
    }
    if (m <= bound[0]) {
        // Highest bound, price by length: free up to 25 turns, 40 up to 50, 80 beyond that, 160
        // for unlimited. Empire 0 at a ratio of 0.7 asks 80 for 100 turns.
        int32_t price = AI_DIPEVAL_POINTS_LARGE;
        if (unlimited)
            price = AI_DIPEVAL_POINTS_HUGE;
        else if (duration <= 25)
            price = 0;
        else if (duration <= 50)
            price = AI_DIPEVAL_POINTS_SMALL;
        _SetPoints(points, price);
        return 1;
    }
    // Above all bounds a jihad refuses, while any other stance sells peace for the highest price,
    // whatever the duration.
    if (jihad)
        return 0;
    _SetPoints(points, AI_DIPEVAL_POINTS_HUGE);
    return 1;
}

int32_t AIDipEvalIsInvading(AIAgent_t *agent, int32_t raceId)
{
    if (agent == NULL)
        return 0;
    // Works on a copy of the ids and looks up each task again, so an id that no longer names a
    // task is skipped.
    AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
    int32_t found = 0;
    for (int32_t i = 0; i < tasks.count && !found; i++) {
        const AITask_t *task = AITaskGet(tasks.ids[i]);
        if (task == NULL || task->type != AI_TASK_INVADE || task->state == AI_TASK_STATE_NOT_READY)
            continue;
        const SectorPos_t at = task->destination;
        // The destination has to lie on the map before GalaxyGetSector is called with it.
        if (at.row < 0 || at.col < 0 || GGalaxy.sectors == NULL || at.row >= GalaxyGetNumRows() ||
            at.col >= GalaxyGetNumCols())
            continue;
        const int16_t systemId = GalaxyGetSector(at)->systemId;
        const SolarSystem_t *system = systemId >= 0 ? AISystemGet(systemId) : NULL;
        // Compares the present owner, so an invasion of a system that has since changed hands no
        // longer counts against this race.
        found = system != NULL && system->owner == raceId;
    }
    // The loop ends through found and not through a return, so the snapshot is freed on every
    // path.
    AIIdSnapshotFree(&tasks);
    return found;
}
