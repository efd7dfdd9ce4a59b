// The AI pass per turn: a large galaxy played by the computer for every
// empire (as autoplay plays it) up to turns 50, 150 and 300, then the AI
// pass of that state timed again and again: the whole pass (every empire's
// range and influence maps and every agent's turn), the turns of all the
// agents of one kind, every empire's military step with its path
// searches, every empire's diplomacy step and every empire's intelligence
// allocation; and each kind of AI map, computed for every empire
// agent in turn (the time per empire is the time over the empire count).
// Each benchmark reports the median and the 99th percentile of its
// repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchgame.h"
#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aiempintel.h"
#include "source/ai/aiempmil.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/archive/loadsave.h"
#include "source/game/map/pathfind.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/raceset.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/util/random.h"

namespace {

#define BENCH_SEED 1
#define BENCH_REPETITIONS 25

// The turn of the game in play; -1 before the first game.
int32_t gReached = -1;

bool StartGame()
{
    static bool services = false;
    if (!services) {
        if (!BenchStartGameServices("bench_ai_turn"))
            return false;
        services = true;
    }
    if (gReached >= 0)
        GameEnd();
    GameClearInfo();
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = GALAXY_SHAPE_SPIRAL;
    GCurrentGame.galaxySize = GALAXY_SIZE_LARGE;
    GCurrentGame.minorRaces = 2;
    GCurrentGame.difficulty = 3;
    GCurrentGame.randomEvents = GPreferences.randomEvents;
    for (int32_t empire = 0; empire < PREF_CIV_LEVELS; empire++)
        GCurrentGame.civLevel[empire] = (uint8_t)GPreferences.civLevel[empire];
    GCurrentGame.tacticalMode = 2;
    GCurrentGame.victory = GAME_VICTORY_KILLALL;
    GameSetAllComputer(1);
    RandomSetStartingSeed(BENCH_SEED);
    RandomUseStartingSeed();
    if (!GameNew())
        return false;
    GCurrentGame.gameInProgress = 1;
    gReached = 0;
    return true;
}

// Each turn reached is saved once; every benchmark starts from the saved
// game of its turn, so what one benchmark's repeated passes change (orders
// appended, relations, the timers they queue) never reaches another's. A
// turn not saved yet is played from the latest saved turn before it.
std::map<int32_t, std::string> gSaved;

bool ReachTurn(int32_t turn)
{
    const auto saved = gSaved.find(turn);
    if (saved != gSaved.end()) {
        if (!LoadSaveReadGameFromFile(saved->second.c_str()))
            return false;
        gReached = turn;
        return true;
    }
    const auto later = gSaved.lower_bound(turn);
    if (later != gSaved.begin()) {
        const auto before = std::prev(later);
        if (!LoadSaveReadGameFromFile(before->second.c_str()))
            return false;
        gReached = before->first;
    } else if (!StartGame()) {
        return false;
    }
    while (gReached < turn) {
        TurnProcess();
        gReached++;
        if (GCurrentGame.turnState != 0)
            return false;
    }
    const std::string path = "turn" + std::to_string(turn) + ".sav";
    if (LoadSaveWriteGameToFile(path.c_str(), 0))
        gSaved[turn] = path;
    return true;
}

double Percentile99(const std::vector<double> &values)
{
    if (values.empty())
        return 0.0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    size_t at = (size_t)((double)(sorted.size() - 1) * 0.99 + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// The agents of a kind, in the pass's order.
std::vector<int16_t> AgentsOfKind(int32_t kind)
{
    std::vector<int16_t> ids;
    HashTable_t *table = AIAgentTable();
    for (AIAgent_t *a = table != nullptr ? (AIAgent_t *)HashTableGetFirst(table) : nullptr; a != nullptr;
         a = (AIAgent_t *)HashTableGetNext(table, a))
        if (a->kind == kind)
            ids.push_back(a->id);
    return ids;
}

void BM_AIProcessTurn(benchmark::State &state)
{
    if (!ReachTurn((int32_t)state.range(0))) {
        state.SkipWithError("the game could not be played to the turn");
        return;
    }
    const uint64_t floods = PathFindFloodCount();
    for (auto _ : state)
        AIProcessTurn();
    state.counters["searches_per_pass"] =
        state.iterations() > 0 ? (double)(PathFindFloodCount() - floods) / (double)state.iterations() : 0.0;
    state.counters["agents"] = (double)HashTableGetSize(AIAgentTable());
    state.counters["tasks"] = (double)HashTableGetSize(AITaskTable());
}

// Every agent of the kind runs its turn once per iteration.
void BM_AIAgentTurns(benchmark::State &state)
{
    if (!ReachTurn((int32_t)state.range(0))) {
        state.SkipWithError("the game could not be played to the turn");
        return;
    }
    const std::vector<int16_t> ids = AgentsOfKind((int32_t)state.range(1));
    if (ids.empty()) {
        state.SkipWithError("no agent of the kind");
        return;
    }
    for (auto _ : state)
        for (int16_t id : ids)
            AIAgentRunTurn(id);
    state.counters["agents"] = (double)ids.size();
}

// The empire agents of the game played to the benchmark's turn; false
// (the benchmark skipped) when the game could not get there or has none.
bool EmpireAgentsAtTurn(benchmark::State &state, std::vector<int16_t> *ids)
{
    if (!ReachTurn((int32_t)state.range(0))) {
        state.SkipWithError("the game could not be played to the turn");
        return false;
    }
    *ids = AgentsOfKind(AI_KIND_EMPIRE);
    if (ids->empty()) {
        state.SkipWithError("no empire agent");
        return false;
    }
    return true;
}

// The empire count and the time per empire of an iteration over them all.
void CountPerEmpire(benchmark::State &state, size_t empires)
{
    state.counters["empires"] = (double)empires;
    state.counters["s_per_empire"] = benchmark::Counter(
        (double)empires, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every empire agent's military step once per iteration: the time per
// empire and the path searches (floods) per empire and step (the planning
// reads the range maps; the tasks' searches come in the whole pass, whose
// benchmark counts them per pass).
void BM_AIEmpMilStep(benchmark::State &state)
{
    std::vector<int16_t> ids;
    if (!EmpireAgentsAtTurn(state, &ids))
        return;
    const uint64_t floods = PathFindFloodCount();
    for (auto _ : state)
        for (int16_t id : ids)
            AIEmpMilRunTurn(AIAgentGet(id));
    const double steps = (double)state.iterations() * (double)ids.size();
    state.counters["searches_per_empire"] = steps > 0.0 ? (double)(PathFindFloodCount() - floods) / steps : 0.0;
    CountPerEmpire(state, ids.size());
}

// What the diplomacy step of the empire agents changes, kept so that every
// iteration judges the same state: the agents' relations and treasuries,
// their tasks (a gift becomes an offer task) and the order list (the step's
// proposals, answers and statements are appended to it).
class DipStepState {
public:
    explicit DipStepState(const std::vector<int16_t> &ids) : ids_(ids)
    {
        for (int16_t id : ids_) {
            AIAgent_t *agent = AIAgentGet(id);
            treasuries_.push_back(agent->treasury);
            for (int32_t race = 0; race < RACE_MAX; race++) {
                const AIRelation_t *relation = AIAgentGetRelation(agent, race);
                if (relation != nullptr)
                    relations_.push_back({id, race, *relation});
            }
            AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
            for (int32_t i = 0; i < tasks.count; i++)
                tasks_.insert(tasks.ids[i]);
            AIIdSnapshotFree(&tasks);
        }
        lastOrder_ = (Order_t *)GdlListGetLast(OrdersGetList());
    }

    // Everything as it was when the state was taken.
    void Restore() const
    {
        GdlList_t *orders = OrdersGetList();
        Order_t *order = (Order_t *)(lastOrder_ != nullptr ? GdlListGetNext(lastOrder_) : GdlListGetFirst(orders));
        while (order != nullptr) {
            Order_t *next = (Order_t *)GdlListGetNext(order);
            GdlListRemove(orders, order);
            OrdersFree(order);
            order = next;
        }
        for (size_t i = 0; i < ids_.size(); i++) {
            AIAgent_t *agent = AIAgentGet(ids_[i]);
            agent->treasury = treasuries_[i];
            AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
            for (int32_t t = 0; t < tasks.count; t++)
                if (tasks_.count(tasks.ids[t]) == 0)
                    AITaskDestroy(tasks.ids[t]);
            AIIdSnapshotFree(&tasks);
        }
        for (const SavedRelation &saved : relations_)
            std::memcpy(AIAgentGetRelation(AIAgentGet(saved.agent), saved.race), &saved.relation,
                        sizeof(AIRelation_t));
    }

private:
    struct SavedRelation {
        int16_t agent;
        int32_t race;
        AIRelation_t relation;
    };
    std::vector<int16_t> ids_;
    std::vector<AITreasury_t> treasuries_;
    std::vector<SavedRelation> relations_;
    std::set<int16_t> tasks_;
    Order_t *lastOrder_ = nullptr;
};

// Every empire agent's diplomacy step once per iteration (the event
// handlers' reading of the last turn's results, the offers, the stances
// and the relations' drift), the state restored between iterations outside
// the timing. Each step also queues its envy check for the turn's timers;
// those stay queued and run with the next turn played. The time per empire.
void BM_AIEmpDipStep(benchmark::State &state)
{
    std::vector<int16_t> ids;
    if (!EmpireAgentsAtTurn(state, &ids))
        return;
    const DipStepState before(ids);
    for (auto _ : state) {
        for (int16_t id : ids)
            AIEmpDipProcessTurn(AIAgentGet(id));
        state.PauseTiming();
        before.Restore();
        state.ResumeTiming();
    }
    CountPerEmpire(state, ids.size());
}

// Every empire agent's intelligence allocation once per iteration, as the
// intelligence step works it out on its turns of choice (its gathering of
// the empires, the security test and the race's rule); no order is sent.
// The time per empire.
void BM_AIEmpIntelStep(benchmark::State &state)
{
    std::vector<int16_t> ids;
    if (!EmpireAgentsAtTurn(state, &ids))
        return;
    for (auto _ : state)
        for (int16_t id : ids) {
            IntelOrder_t allocation = AIIntelEvaluateAllocation(AIAgentGet(id));
            benchmark::DoNotOptimize(allocation);
        }
    CountPerEmpire(state, ids.size());
}

// The kinds of map timed, in the order of their benchmark argument.
enum BenchMapKind {
    kBenchRange,
    kBenchInfluence,
    kBenchThreat,
    kBenchExpansion,
    kBenchColonyValue,
    kBenchBaseSites,
    kBenchRaid,
    kBenchDensity,
    kBenchNeighbourSites,
    kBenchMapKinds
};
const char *const kBenchMapNames[kBenchMapKinds] = {"range",      "influence", "threat", "expansion",      "colony value",
                                                     "base sites", "raid",      "density", "neighbour sites"};

AIMap_t *CreateBenchMap(int32_t kind, AIAgent_t *agent)
{
    const int32_t empire = (int32_t)agent->raceId;
    switch (kind) {
    case kBenchRange:
        return AIMapCreateRange(empire);
    case kBenchInfluence:
        return AIMapCreateInfluence(empire);
    case kBenchThreat:
        return AIMapCreateThreat(agent);
    case kBenchExpansion:
        return AIMapCreateExpansion(agent);
    case kBenchColonyValue:
        return AIMapCreateColonyValue(agent);
    case kBenchBaseSites:
        return AIMapCreateBaseSites(agent);
    case kBenchRaid:
        return AIMapCreateRaid(agent, ((1u << MAX_EMPIRES) - 1u) & ~(1u << empire));
    case kBenchDensity:
        return AIMapCreateDensity(agent);
    default:
        return AIMapCreateNeighbourSites(agent);
    }
}

// One map of the kind per empire agent, made once and recomputed each
// iteration. The threat map's base searches are timed as the AI pass finds
// them: with the range maps' caches emptied first (outside the timing).
void BM_AIMapKind(benchmark::State &state)
{
    if (!ReachTurn((int32_t)state.range(0))) {
        state.SkipWithError("the game could not be played to the turn");
        return;
    }
    const int32_t kind = (int32_t)state.range(1);
    std::vector<AIMap_t *> maps;
    for (int16_t id : AgentsOfKind(AI_KIND_EMPIRE))
        maps.push_back(CreateBenchMap(kind, AIAgentGet(id)));
    if (maps.empty()) {
        state.SkipWithError("no empire agent");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            AIMapRecompute(AIRangeMap(e));
        state.ResumeTiming();
        for (AIMap_t *map : maps)
            AIMapRecompute(map);
    }
    for (AIMap_t *map : maps)
        AIMapFree(map);
    state.counters["empires"] = (double)maps.size();
    state.counters["s_per_empire"] =
        benchmark::Counter((double)maps.size(), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
    state.SetLabel(kBenchMapNames[kind]);
}

// The repetitions and statistics every benchmark here reports.
void Repeated(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(BENCH_REPETITIONS)
        ->ComputeStatistics("p99", Percentile99)
        ->ReportAggregatesOnly(true);
}

void Register()
{
    for (int32_t kind = 0; kind < kBenchMapKinds; kind++)
        Repeated(benchmark::RegisterBenchmark("BM_AIMapKind", BM_AIMapKind)
                     ->ArgNames({"turn", "kind"})
                     ->Args({150, kind}));

    for (int32_t turn : {50, 150, 300}) {
        Repeated(benchmark::RegisterBenchmark("BM_AIProcessTurn", BM_AIProcessTurn)->ArgName("turn")->Arg(turn));
        Repeated(benchmark::RegisterBenchmark("BM_AIEmpMilStep", BM_AIEmpMilStep)->ArgName("turn")->Arg(turn));
        Repeated(benchmark::RegisterBenchmark("BM_AIEmpDipStep", BM_AIEmpDipStep)->ArgName("turn")->Arg(turn));
        Repeated(benchmark::RegisterBenchmark("BM_AIEmpIntelStep", BM_AIEmpIntelStep)->ArgName("turn")->Arg(turn));
        // A new game makes no monster agents (monster races get theirs when
        // they enter the game), so the kinds timed are the empires and the
        // minor races.
        for (int32_t kind : {AI_KIND_EMPIRE, AI_KIND_MINOR})
            Repeated(benchmark::RegisterBenchmark("BM_AIAgentTurns", BM_AIAgentTurns)
                         ->ArgNames({"turn", "kind"})
                         ->Args({turn, kind}));
    }
}

const int gRegistered = (Register(), 0);

}  // namespace
