// Statistics and victory: the per-turn counts, power measures, scores and
// ranks kept in the game record, and the victory test after every turn.
#include "source/game/gamestat.h"

#include <cstdio>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/monster.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/view.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

#include "lexwords.h"

// Measures every empire's strength, turns the measures into scores and ranks in
// GCurrentGame.stats, and decides whether the game is won. GameUpdateStatistics drives the first
// part in a fixed order: counts, measures, scores, history, ranks, each step reading what the one
// before stored. victoryCheck looks at the galaxy, the relations and the province lists instead of
// those statistics. Its verdict is a mask with one bit per empire, or GAMESTAT_LOST, and is kept
// with the player's answers in static variables that GameStatResetVictory clears for a new game.
#define _GAMESTAT_ACTUAL 1             // the actual mode of tallies and outputs
#define _GAMESTAT_FLAG_STARTSHIPS 0x800
#define _GAMESTAT_BENEFIT_DEFENCE_A 17
#define _GAMESTAT_BENEFIT_DEFENCE_B 19
#define _GAMESTAT_SCORE_CAP 4000000000u
#define _GAMESTAT_FADE_OUT 1

// Both 'z' and 0 mean that no test is requested. Another letter is used up by the next
// victoryCheck, which puts 'z' back.
static char _gameStatTestSwitch = 'z';
static int32_t _gameStatVictoryType;
static int32_t _gameStatVictoryKind = -1;
static uint8_t _gameStatLastResult;
// This answer and the next hold 0 while there is none, 1 for yes and 2 for no. They outlast the
// turn so that a refusal is remembered.
static int32_t _gameStatDominationAnswer;
static int32_t _gameStatAllianceAnswer;
static int32_t _gameStatMonsterSent;

// ---------------------------------------------------------------------------
// Helpers over the galaxy

static int32_t _GameStatIsEmpire(int32_t owner) { return owner >= 0 && owner < MAX_EMPIRES; }

// The upper bound takes in RACE_NONE, so a system whose inhabitants are RACE_NONE is counted on
// the minor side by the callers.
static int32_t _GameStatIsMinorRace(int32_t race)
{
    return race >= RACE_MINOR_FIRST && race <= RACE_NONE;
}

// An empire without a province list counts as owning 0 systems, which is what the victory tests
// take as wiped out.
static int32_t _GameStatProvinceCount(int32_t empireId)
{
    const GdlList_t *list = GEmpires[empireId].provinceList;
    return list == NULL ? 0 : GdlListGetCount(list);
}

// Empire numbers serve as race numbers here: empire e is looked up as race e in the dead set.
static int32_t _GameStatIsDead(int32_t empireId) { return RaceSetHas(&GCurrentGame.deadRaces, empireId); }

typedef struct _GameStatDefence_t {
    uint32_t sum;
} _GameStatDefence_t;

// Called for each structure entry of a system. Half the cost of all copies is added, rounded down
// once per entry: cost 25 with count 3 gives 75 / 2 = 37. Structures without a definition or with
// another benefit type add nothing.
static int _GameStatAddDefence(void *item, void *userData)
{
    const SolarStructure_t *structure = (const SolarStructure_t *)item;
    StructureDef_t def;
    if (EdificeGet(structure->structureId, &def) == 0)
        return 0;
    if (def.benefitType == _GAMESTAT_BENEFIT_DEFENCE_A || def.benefitType == _GAMESTAT_BENEFIT_DEFENCE_B)
        ((_GameStatDefence_t *)userData)->sum += (uint32_t)def.buildCost * structure->count / 2u;
    return 0;
}

// ---------------------------------------------------------------------------
// Ranks and the score history

void GameStatRankValues(const int32_t values[MAX_EMPIRES], uint16_t ranks[MAX_EMPIRES])
{
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        int32_t rank = 1;
        for (int32_t k = 0; k < MAX_EMPIRES; k++) {
            if (values[k] > values[i] || (k < i && values[k] == values[i]))
                rank++;
        }
        ranks[i] = (uint16_t)rank;
    }
}

// Stores how far each score has risen above its starting value, in a row of fixed length that
// covers a game of any length by thinning out. After h halvings a sample is taken only every 2^h
// turns: with h = 2 and the last sample on turn 100, the next is due on turn 104. Calls in between
// change nothing, so lastScoreGain keeps the last sampled gain.
void GameStatRecordScores(const uint32_t scores[MAX_EMPIRES])
{
    GameStatistics_t *stats = &GCurrentGame.stats;
    const int32_t turn = GCurrentGame.turn;
    if (turn == 0 || turn == 1) {
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            stats->startScore[e] = (uint16_t)scores[e];
        stats->historyHalvings = 0;
    }
    // While h is 0 every call takes a sample. The shift is done in 64 bits and held at 31, so a
    // large h cannot overflow it.
    const uint32_t h = stats->historyHalvings;
    if (h > 0 && (int64_t)turn < (int64_t)stats->lastSampleTurn + ((int64_t)1 << (h < 31 ? h : 31)))
        return;
    stats->lastSampleTurn = (uint32_t)turn;
    // A write position outside the row, as a loaded record might hold, starts again at 0 instead
    // of writing past the end.
    const uint16_t pos = stats->scoreWritePos < GAME_SCORE_HISTORY ? stats->scoreWritePos : 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const int64_t gain = (int64_t)scores[e] - (int64_t)stats->startScore[e];
        const uint16_t value = (uint16_t)(gain > 0 ? gain : 0);
        stats->scoreHistory[e][pos] = (int16_t)value;
        stats->lastScoreGain[e] = value;
    }
    stats->scoreWritePos = (uint16_t)(pos + 1);
    // The row is full at 250 samples. Every second one is kept, entry 2 moving to 1, 4 to 2 and so
    // on up to 248 to 124, while entry 0 stays. Writing resumes at 125 with the interval doubled.
    // Copying upwards from j = 1 is correct because the source index 2 * j is always ahead of the
    // target.
    if (stats->scoreWritePos >= GAME_SCORE_HISTORY) {
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            for (int32_t j = 1; j < GAME_SCORE_HISTORY / 2; j++)
                stats->scoreHistory[e][j] = stats->scoreHistory[e][2 * j];
        }
        stats->scoreWritePos = GAME_SCORE_HISTORY / 2;
        stats->historyHalvings = (uint16_t)(stats->historyHalvings + 1);
    }
}

// Entry 0 is the newest value. The shift runs from the end so that no entry is overwritten before
// it has been copied; the oldest falls out.
static void _GameStatPushHistory(int16_t history[10], int32_t value)
{
    for (int32_t i = 9; i > 0; i--)
        history[i] = history[i - 1];
    history[0] = (int16_t)value;
}

// ---------------------------------------------------------------------------
// The measures

int32_t GameStatMilitaryStrength(int32_t empireId)
{
    if (!_GameStatIsEmpire(empireId) || _GameStatIsDead(empireId))
        return 0;
    int64_t bases = 0;
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        const StarBase_t *starBase = ShipStarbaseAt(i);
        if (starBase->owner == empireId)
            bases += ShipClassBuildCost(starBase->classId);
    }
    const int32_t systems = _GameStatProvinceCount(empireId);
    // Without systems the starbases count for nothing, which also avoids a division by zero.
    int64_t strength = systems > 0 ? bases / systems : 0;
    if (GShipList != NULL) {
        for (const Ship_t *ship = (const Ship_t *)GHeapGetFirst(GShipList); ship != NULL;
             ship = (const Ship_t *)GHeapGetNext(GShipList, ship)) {
            if (ship->owner != empireId)
                continue;
            const int32_t role = ShipClassGetRole(ship->classId);
            if ((role >= 0 && role <= 4) || role == SHIP_ROLE_TROOPS)
                strength += ShipClassBuildCost(ship->classId);
        }
    }
    const GdlList_t *provinces = GEmpires[empireId].provinceList;
    if (provinces != NULL) {
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id)) {
            const SolarSystem_t *ext = GalaxyGetSystem(*id);
            if (ext == NULL || ext->structures == NULL)
                continue;
            _GameStatDefence_t defence = {0};
            HashTableForEach(ext->structures, _GameStatAddDefence, &defence);
            strength += defence.sum;
        }
    }
    return (int32_t)(strength / 20);
}

// A quarter of the sum of a tenth of the treasury, ten times the income and the five outputs of
// all owned systems. With 1000 credits, income 30 and outputs of 200 this is (100 + 300 + 200) / 4
// = 150. An empty or negative treasury adds 0 and is not deducted.
int32_t GameStatEconomicStrength(int32_t empireId)
{
    if (!_GameStatIsEmpire(empireId))
        return 0;
    const EmpireTally_t *tally = &GEmpires[empireId].tally[_GAMESTAT_ACTUAL];
    const int32_t treasury = EmpireGetCredits(empireId);
    int64_t value = (treasury > 0 ? treasury / 10 : 0) + 10 * (int64_t)tally->income;
    const GdlList_t *provinces = GEmpires[empireId].provinceList;
    if (provinces != NULL) {
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id)) {
            const SolarSystem_t *system = GalaxyGetSystem(*id);
            if (system == NULL)
                continue;
            const SolarOutput_t *out = &system->output[_GAMESTAT_ACTUAL];
            value += (int64_t)out->food + out->energy + out->industry + out->research + out->intel;
        }
    }
    return (int32_t)(value >> 2);
}

// The best field counts twice, which rewards specialising: six fields at level 3 and one at 5 give
// 23 + 5 = 28.
int32_t GameStatTechStanding(int32_t raceId)
{
    int32_t sum = 0;
    int32_t best = 0;
    for (int32_t field = 0; field < 7; field++) {
        const int32_t level = ResearchFieldLevel(raceId, field);
        sum += level;
        if (level > best)
            best = level;
    }
    return sum + best;
}

// Reads power1, power2, power3 and the power1 history of the empire, so these must be up to date
// first. Seven terms are added up and then scaled by the civilisation and difficulty factors.
uint32_t FameComputeScore(int32_t empireId)
{
    const GameStatistics_t *stats = &GCurrentGame.stats;
    const int32_t turn = GCurrentGame.turn;
    // Falls by 1 every ten turns, from 100 at the start to 80 on turn 200, and goes negative late
    // in a very long game.
    const int64_t turnBonus = 100 - turn / 10;
    int64_t own = 0;
    int64_t minor = 0;
    for (int32_t id = 0; id < (int32_t)GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        if (system == NULL || system->owner != empireId)
            continue;
        if (_GameStatIsMinorRace(system->inhabitants))
            minor += system->population;
        else
            own += system->population;
    }
    // Population of the empires' own kinds counts a tenth, whereas that of minor races counts in
    // full.
    const int64_t own10 = (int64_t)((double)own * 0.1);
    const int64_t research = 10 * (int64_t)stats->power3[empireId];
    const int64_t economy = (int64_t)((double)stats->power2[empireId] * 0.1);
    int64_t military = stats->power1[empireId];
    // The military term is the average of the newest entries, at most five and no more than the
    // turns played, so that unfilled zeros do not pull it down early on. On turn 0 the current
    // power1 is used.
    const int32_t n = turn < 5 ? turn : 5;
    if (n > 0) {
        int64_t sum = 0;
        for (int32_t i = 0; i < n; i++)
            sum += stats->power1History[empireId][i];
        military = sum / n;
    }
    military = (int64_t)((double)military * 0.5);
    const int64_t standing =
        _GameStatIsDead(empireId)
            ? 0
            : 50 * (int64_t)(int16_t)(GEmpires[empireId].tally[_GAMESTAT_ACTUAL].reportValue & 0xFFFF);
    // Each level by which another empire is ahead adds 1, and each level it is behind takes 1
    // away. If all four others are one level higher, civ is 88.
    int64_t civ = 84;
    for (int32_t k = 0; k < MAX_EMPIRES; k++) {
        if (k != empireId)
            civ += (int64_t)GCurrentGame.civLevel[k] - GCurrentGame.civLevel[empireId];
    }
    // Truncated to a whole percentage that is taken off: difficulty 1 loses 15, difficulty 2 loses
    // 11 (from 11.25), difficulty 5 loses nothing. With civ 84, total 1000 and difficulty 1 the
    // score is about 714.
    const int64_t difficulty = (int64_t)((double)(5 - GCurrentGame.difficulty) * 3.75);
    const int64_t total = turnBonus + own10 + minor + research + economy + military + standing;
    const double score = (double)civ * (double)total * (double)(100 - difficulty) * 0.0001;
    // Both limits are applied before the cast, because converting a double outside the range of
    // uint32_t is undefined.
    if (score <= 0.0)
        return 0;
    if (score > (double)_GAMESTAT_SCORE_CAP)
        return _GAMESTAT_SCORE_CAP;
    return (uint32_t)score;
}

void GameUpdateStatistics(void)
{
    GameStatistics_t *stats = &GCurrentGame.stats;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        stats->systemsOwned[e] = (uint16_t)_GameStatProvinceCount(e);
        // The counts below are built by increments, so last turn's numbers have to be cleared
        // first.
        stats->systemsStatusBit3[e] = 0;
        stats->minorSystemsHeld[e] = 0;
    }
    for (int32_t id = 0; id < (int32_t)GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        if (system == NULL || !_GameStatIsEmpire(system->owner))
            continue;
        if (system->flags & _GAMESTAT_FLAG_STARTSHIPS)
            stats->systemsStatusBit3[system->owner]++;
        if (_GameStatIsMinorRace(system->inhabitants))
            stats->minorSystemsHeld[system->owner]++;
    }
    int32_t military[MAX_EMPIRES], economic[MAX_EMPIRES], tech[MAX_EMPIRES], score[MAX_EMPIRES];
    uint32_t scores[MAX_EMPIRES];
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // The measures are narrowed to 16 bits before use, so the ranks are made from exactly the
        // values that are stored.
        military[e] = (uint16_t)GameStatMilitaryStrength(e);
        stats->power1[e] = (uint16_t)military[e];
        _GameStatPushHistory(stats->power1History[e], military[e]);
        economic[e] = (uint16_t)GameStatEconomicStrength(e);
        stats->power2[e] = (uint16_t)economic[e];
        _GameStatPushHistory(stats->power2History[e], economic[e]);
        tech[e] = (uint16_t)GameStatTechStanding(e);
        stats->power3[e] = (uint16_t)tech[e];
    }
    // Comes after the loop above because the score reads the measures and history just written
    // there.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        scores[e] = FameComputeScore(e);
    GameStatRecordScores(scores);
    // The gains are ranked as last sampled, so gainRank can stand still for several turns once the
    // history has been halved.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        score[e] = stats->lastScoreGain[e];
    GameStatRankValues(score, stats->gainRank);
    uint16_t ranks[MAX_EMPIRES];
    GameStatRankValues(military, ranks);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        stats->power1Companion[e] = (int16_t)ranks[e];
    GameStatRankValues(economic, ranks);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        stats->power2Companion[e] = (int16_t)ranks[e];
    GameStatRankValues(tech, ranks);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        stats->power3Companion[e] = (int16_t)ranks[e];
}

// ---------------------------------------------------------------------------
// Victory

static uint8_t _GameStatLocalBit(void)
{
    const uint8_t player = GCurrentGame.playerEmpire;
    return player < MAX_EMPIRES ? (uint8_t)(1u << player) : 0;
}

static int32_t _GameStatLocalOwnsNothing(void)
{
    const uint8_t player = GCurrentGame.playerEmpire;
    return player >= MAX_EMPIRES || _GameStatProvinceCount(player) == 0;
}

// The local player's answer to a question: 0 when nobody is asked (a
// computer-played empire, or no way to ask), else 1 yes or 2 no.
static int32_t _GameStatAskPlayer(int32_t word)
{
    const uint8_t bit = _GameStatLocalBit();
    if ((GCurrentGame.humanMask & bit) == 0)
        return 0;
    return ViewStatAskYesNo(word);
}

// Tests for one empire, or a pair of allies, holding most of the galaxy. A single-player game
// needs the player's consent to end this way; a multiplayer game ends without asking.
static uint8_t _GameStatDomination(void)
{
    if (_GameStatLocalOwnsNothing())
        return GAMESTAT_LOST;
    // One refusal, to either question, stops this test until the answers are reset. victoryCheck
    // still goes on to _GameStatLastEmpire.
    if (_gameStatDominationAnswer == 2 || _gameStatAllianceAnswer == 2)
        return 0;
    // The total includes systems that no empire owns, so the shares below are of the whole
    // inhabited galaxy.
    int64_t total = 0;
    int64_t population[MAX_EMPIRES] = {0};
    for (int32_t id = 0; id < (int32_t)GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        if (system == NULL || system->inhabitants == RACE_NONE)
            continue;
        total += system->population;
        if (_GameStatIsEmpire(system->owner))
            population[system->owner] += system->population;
    }
    // Alliances are collected as pairs, at most three. A relation held in both directions yields
    // the same mask twice and is entered once. Three mutual allies appear as three separate pairs.
    uint8_t alliances[3];
    int32_t allianceCount = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        for (int32_t k = 0; k < MAX_EMPIRES; k++) {
            if (k == e || GEmpires[e].relation[k] != EMPIRE_RELATION_ALLIANCE)
                continue;
            const uint8_t mask = (uint8_t)((1u << e) | (1u << k));
            int32_t known = 0;
            for (int32_t a = 0; a < allianceCount; a++)
                known |= alliances[a] == mask;
            if (!known && allianceCount < 3)
                alliances[allianceCount++] = mask;
        }
    }
    // Both limits must be exceeded. With a population of 1000 and 50 systems, an empire needs more
    // than 600 people and more than 30 systems.
    const int64_t popLimit = (int64_t)(0.6 * (double)total);
    const double systemLimit = 0.6 * (double)GGalaxy.systemCount;
    const uint8_t player = GCurrentGame.playerEmpire;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (population[e] > popLimit && (double)_GameStatProvinceCount(e) > systemLimit) {
            if (GCurrentGame.multiPlayer)
                return (uint8_t)(1u << e);
            // A dominating computer player in a single-player game neither wins nor lets the
            // alliances be looked at.
            if (e != player)
                return 0;
            const int32_t answer = _GameStatAskPlayer(WORD_ASK_DOMINATION_VICTORY);
            // Nobody could be asked, so nothing is recorded and the question stays open for a
            // later turn.
            if (answer == 0)
                return 0;
            _gameStatDominationAnswer = answer;
            return answer == 1 ? (uint8_t)(1u << e) : 0;
        }
        // The blight is sent when MonsterIncidentDue allows it (the
        // random events ask it).
        if (population[e] > total / 2 && GCurrentGame.randomEvents == 1 && !_gameStatMonsterSent &&
            IncidentSpawnMonster(MONSTER_RACE_BLIGHT))
            _gameStatMonsterSent = 1;
    }
    // A pair needs more than 67 percent of the population together; the number of systems does not
    // matter. In a single-player game only pairs that include the local player are considered.
    const int64_t allianceLimit = (int64_t)(0.67 * (double)total);
    for (int32_t a = 0; a < allianceCount; a++) {
        int64_t sum = 0;
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            if (alliances[a] & (1u << e))
                sum += population[e];
        }
        if (sum <= allianceLimit)
            continue;
        if (GCurrentGame.multiPlayer)
            return alliances[a];
        if ((alliances[a] & _GameStatLocalBit()) == 0)
            continue;
        const int32_t answer = _GameStatAskPlayer(WORD_ASK_ALLIANCE_VICTORY);
        if (answer == 0)
            return 0;
        _gameStatAllianceAnswer = answer;
        return answer == 1 ? alliances[a] : 0;
    }
    return 0;
}

// The local player wins alone, once no other empire owns a system. Allies count as others here.
static uint8_t _GameStatLastEmpire(void)
{
    if (_GameStatLocalOwnsNothing())
        return GAMESTAT_LOST;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (e != GCurrentGame.playerEmpire && _GameStatProvinceCount(e) > 0)
            return 0;
    }
    return _GameStatLocalBit();
}

static uint8_t _GameStatDesignatedEnemies(void)
{
    // Row k names the two empires that must own nothing for empire k to win. Each empire is on two
    // rows, so one defeat can serve two winners.
    static const int32_t enemies[MAX_EMPIRES][2] = {{3, 1}, {0, 4}, {3, 4}, {0, 2}, {1, 2}};
    if (_GameStatLocalOwnsNothing())
        return GAMESTAT_LOST;
    // At most two winners are reported, lowest numbers first. When empires 1, 3 and 4 own nothing,
    // rows 0 and 2 are met and the result is binary 101, or 5.
    uint8_t result = 0;
    int32_t winners = 0;
    for (int32_t k = 0; k < MAX_EMPIRES; k++) {
        if (_GameStatProvinceCount(enemies[k][0]) == 0 && _GameStatProvinceCount(enemies[k][1]) == 0) {
            result = (uint8_t)(result | (1u << k));
            if (++winners == 2)
                break;
        }
    }
    return result;
}

// Returns the verdict and stores it for GameStatGetLastResult and GameStatIsWinner. A pending test
// letter replaces the real tests for this one call.
uint8_t victoryCheck(void)
{
    uint8_t result = 0;
    const char testSwitch = _gameStatTestSwitch;
    if (testSwitch != 'z' && testSwitch != 0) {
        _gameStatTestSwitch = 'z';
        switch (testSwitch) {
        case 'w':
            _gameStatVictoryType = GAME_VICTORY_BUDDYKILL;
            // Set so that GameStatGetEndScript picks the alliance ending.
            _gameStatAllianceAnswer = 1;
            _gameStatVictoryKind = 1;
            result = _GameStatLocalBit();
            break;
        case 'f':
            _gameStatVictoryType = GAME_VICTORY_KILLALL;
            _gameStatVictoryKind = 0;
            result = _GameStatLocalBit();
            break;
        case 'o':
            _gameStatVictoryType = GAME_VICTORY_KILL5;
            _gameStatVictoryKind = 2;
            result = _GameStatLocalBit();
            break;
        case 'y': result = GAMESTAT_LOST; break;
        default: break;
        }
    } else if (GGalaxy.systemCount == 0) {
        // No galaxy yet: nothing to decide.
    } else if (_gameStatVictoryType == GAME_VICTORY_KILLALL || _gameStatVictoryType == GAME_VICTORY_BUDDYKILL) {
        // Domination counts from turn 61 on. The last-empire test runs on any turn, but only when
        // domination gave no verdict.
        if (GCurrentGame.turn > 60)
            result = _GameStatDomination();
        if (result == 0)
            result = _GameStatLastEmpire();
    } else if (_gameStatVictoryType == GAME_VICTORY_KILL5) {
        result = _GameStatDesignatedEnemies();
    }
    _gameStatLastResult = result;
    return result;
}

uint8_t GameStatGetLastResult(void) { return _gameStatLastResult; }

int32_t GameStatIsWinner(int32_t empireId)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES)
        return 0;
    return (_gameStatLastResult >> empireId) & 1;
}

// Picks the ending from the mask passed in, plus the stored victory type and answers. The
// domination answer is tested before the alliance answer, and without either the ending is the one
// for annihilation.
void GameStatGetEndScript(uint8_t winners, char *name, int32_t size)
{
    const uint8_t bit = _GameStatLocalBit();
    const char player = EmpireGetLetter(GCurrentGame.playerEmpire);
    if (winners & bit) {
        const char *form = "%ceoganni.scr";
        if (_gameStatVictoryType == GAME_VICTORY_KILL5 || _gameStatDominationAnswer == 1)
            form = "%ceogdomi.scr";
        else if (_gameStatAllianceAnswer == 1)
            form = "%ceogalli.scr";
        std::snprintf(name, (size_t)size, form, player);
        return;
    }
    // Under the designated-enemies rule a player who is not in lostMask skips the loss ending and
    // is shown the winners' instead.
    if (_gameStatVictoryType != GAME_VICTORY_KILL5 || (GCurrentGame.lostMask & bit)) {
        std::snprintf(name, (size_t)size, "%ceogloss.scr", player);
        return;
    }
    // One winner gives first == last and that empire's own ending. For the mask 5, first is 0 and
    // last is 2, so the alliance ending with empire 2's letter is chosen. An empty mask falls back
    // to the player's letter.
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (winners & (1u << e)) {
            if (first < 0)
                first = e;
            last = e;
        }
    }
    if (first >= 0 && first == last)
        std::snprintf(name, (size_t)size, "%ceogdomi.scr", EmpireGetLetter(first));
    else
        std::snprintf(name, (size_t)size, "%ceogalli.scr", EmpireGetLetter(last < 0 ? GCurrentGame.playerEmpire : last));
}

void GameStatShowEndScreen(uint8_t winners)
{
    // The slideshow screen keeps the name it is given while it runs.
    static char script[32];
    GameStatGetEndScript(winners, script, sizeof(script));
    ViewSoundThreadStartFade(_GAMESTAT_FADE_OUT, 100, 2500);
    if (GPreferences.movieOn)
        ViewScreensSwitchTo(SCREEN_SLIDESHOW, (intptr_t)script);
    else
        ViewScreensSwitchTo(SCREEN_POWER, 0);
}

// Has to run for each new game, or a refusal from the previous one would keep the domination test
// switched off. The test letter is left alone.
void GameStatResetVictory(int32_t victoryType)
{
    _gameStatVictoryType = victoryType;
    _gameStatVictoryKind = -1;
    _gameStatLastResult = 0;
    _gameStatDominationAnswer = 0;
    _gameStatAllianceAnswer = 0;
    _gameStatMonsterSent = 0;
}

void GameStatSetTestSwitch(char testSwitch) { _gameStatTestSwitch = testSwitch; }


void GameStatGetDrawState(GameStatDrawState_t *out)
{
    out->dominationAnswer = _gameStatDominationAnswer;
    out->allianceAnswer = _gameStatAllianceAnswer;
    out->monsterSent = _gameStatMonsterSent;
}

// Restores what GameStatGetDrawState saved. The victory type and the last result are not part of
// it.
void GameStatSetDrawState(const GameStatDrawState_t *state)
{
    _gameStatDominationAnswer = state->dominationAnswer;
    _gameStatAllianceAnswer = state->allianceAnswer;
    _gameStatMonsterSent = state->monsterSent;
}

int32_t GameStatGetVictoryKind(void) { return _gameStatVictoryKind; }

int32_t GameStatGetVictoryType(void) { return _gameStatVictoryType; }

int32_t GameStatGetDominationAnswer(void) { return _gameStatDominationAnswer; }

int32_t GameStatGetAllianceAnswer(void) { return _gameStatAllianceAnswer; }
