// The minor races' and the monsters' course over a game.
#include "tools/autoplay/mintally.h"

#include <cstdint>
#include <set>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aikind.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empireids.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milorder.h"
#include "source/game/raceset.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"

namespace {

struct MinorCounts {
    int32_t treatiesMade = 0;
    int32_t treatiesEnded = 0;
    int32_t warsDeclared = 0;
    int32_t warsEnded = 0;
};

MinorCounts _counts[RACE_MAX];
RaceSet _seen;                                  // minor races in the game so far
int32_t _atWar[RACE_MAX][MAX_EMPIRES];          // at the last sample (GAliens holds races 0-34)
int32_t _monsterMoves = 0;

bool IsMinor(int32_t race) { return race >= MAX_EMPIRES && race < RACE_MAX; }

// The treaties a minor race makes with an empire.
bool IsMinorTreatyType(int32_t type)
{
    return type == TREATY_MINOR_FRIENDSHIP || type == TREATY_MINOR_AFFILIATION || type == TREATY_MEMBERSHIP ||
           type == TREATY_BRIBE;
}

void Note(int32_t race)
{
    if (IsMinor(race))
        RaceSetAdd(&_seen, race);
}

void TakeStates()
{
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        if (RaceSetHas(&GCurrentGame.racesInGame, race))
            Note(race);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            _atWar[race][e] = GAliens[race].treatyState[e] == ALIEN_TREATY_WAR;
    }
}

// The treaty of the order a result was made with; false without one.
bool TreatyOfResult(const Result_t *result, Treaty_t *out)
{
    const Order_t *order = result->order;
    if (order == nullptr || order->typeId != ORDER_DIPLOMACY || order->data == nullptr ||
        order->size < sizeof(DiploOrder_t))
        return false;
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    if (data == nullptr)
        return false;
    *out = data->treaty;
    return true;
}

// Each minor race of the two parties (once) gets the count.
void CountParties(int32_t first, int32_t second, int32_t MinorCounts::*field)
{
    if (IsMinor(first)) {
        Note(first);
        _counts[first].*field += 1;
    }
    if (second != first && IsMinor(second)) {
        Note(second);
        _counts[second].*field += 1;
    }
}

void CountResult(const Result_t *r)
{
    if (r->resultClass != RESULT_DIPLOMACY)
        return;
    const DiploResult_t *data = DiploResultData(r);
    switch (r->detail) {
    case DIPLO_RESULT_TREATY_ACCEPTED:
    case DIPLO_RESULT_ENACTED: {
        Treaty_t treaty;
        if (TreatyOfResult(r, &treaty) && IsMinorTreatyType(treaty.type))
            CountParties(treaty.partyA, treaty.partyB, &MinorCounts::treatiesMade);
        break;
    }
    case DIPLO_RESULT_TREATY_ENDED:
        // About the party left; the payload names the one that ended it.
        if (data != nullptr && IsMinorTreatyType(data->treatyType))
            CountParties((int32_t)r->race, (int32_t)data->race, &MinorCounts::treatiesEnded);
        break;
    case DIPLO_RESULT_WAR_DECLARED:
        // About the declaring race; the payload names the other.
        if (data != nullptr)
            CountParties((int32_t)r->race, (int32_t)data->race, &MinorCounts::warsDeclared);
        break;
    default:
        break;
    }
}

// The move orders of the race in the order list, by their numbers.
std::set<uint32_t> MoveOrdersOf(int32_t race)
{
    std::set<uint32_t> moves;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != nullptr;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (order->typeId != ORDER_MILITARY || (int32_t)order->empire != race || order->data == nullptr ||
            order->size < sizeof(MilitaryOrder_t))
            continue;
        if (((const MilitaryOrder_t *)order->data)->typeId == MILITARY_ORDER_MOVE)
            moves.insert(order->seqno);
    }
    return moves;
}

void (*MonsterTurn())(AIAgent_t *)
{
    const AIAgentKindInfo_t *info = AIAgentGetKindInfo(AI_KIND_MONSTER);
    return info != nullptr && info->slots != nullptr ? info->slots->runTurn : nullptr;
}

// A monster agent's turn: the kind's own, the move orders it leaves in the
// list that were not there before counted.
void WatchedMonsterTurn(AIAgent_t *agent)
{
    void (*turn)(AIAgent_t *) = MonsterTurn();
    const int32_t race = (int32_t)agent->raceId;
    const std::set<uint32_t> before = MoveOrdersOf(race);
    if (turn != nullptr)
        turn(agent);
    for (uint32_t seqno : MoveOrdersOf(race))
        _monsterMoves += before.count(seqno) == 0;
}

}  // namespace

void MinTallyReset(void)
{
    for (MinorCounts &c : _counts)
        c = MinorCounts();
    RaceSetClear(&_seen);
    _monsterMoves = 0;
    TakeStates();
}

void MinTallyWatchMonsters(void)
{
    HashTable_t *table = AIAgentTable();
    void (*turn)(AIAgent_t *) = MonsterTurn();
    for (AIAgent_t *a = table != nullptr ? (AIAgent_t *)HashTableGetFirst(table) : nullptr; a != nullptr;
         a = (AIAgent_t *)HashTableGetNext(table, a))
        if (a->kind == AI_KIND_MONSTER && a->slots.runTurn == turn)
            a->slots.runTurn = WatchedMonsterTurn;
}

void MinTallySample(void)
{
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
         r = (const Result_t *)GdlListGetNext(r))
        CountResult(r);
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++)
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            _counts[race].warsEnded += _atWar[race][e] && GAliens[race].treatyState[e] != ALIEN_TREATY_WAR;
    TakeStates();
}

void MinTallyWriteSummary(FILE *out)
{
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        if (!RaceSetHas(&_seen, race))
            continue;
        const MinorCounts &c = _counts[race];
        std::fprintf(out, "minor %d treaties-made %d treaties-ended %d wars-declared %d wars-ended %d\n", (int)race,
                     (int)c.treatiesMade, (int)c.treatiesEnded, (int)c.warsDeclared, (int)c.warsEnded);
    }
    std::fprintf(out, "monsters moves %d\n", (int)_monsterMoves);
}
