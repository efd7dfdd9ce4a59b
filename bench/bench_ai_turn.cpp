// The end of turn and the AI pass per turn: a large galaxy played by the
// computer for every race (as autoplay plays it) up to turns 50, 150 and
// 300, the saved game of each of those turns kept on disk between runs.
// From that state the whole end of turn is timed (the turn driver's
// processing of the next turn, the game loaded again before each one), with
// the time of the agents' turns by kind (empires, minor races, monsters)
// and their share of it; then the AI pass timed again and again: the whole
// pass (every empire's range and influence maps and every agent's turn),
// the turns of all the agents of one kind, every empire's military step
// with its path searches, every empire's diplomacy step and every empire's
// intelligence allocation; and each kind of AI map, computed for every
// empire agent in turn (the time per empire is the time over the empire
// count). Each benchmark reports the median and the 99th percentile of its
// repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "source/ai/aikind.h"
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
// One turn per repetition: a late turn takes seconds.
#define BENCH_END_OF_TURN_REPETITIONS 15

// The turn of the game in play; -1 before the first game.
int32_t gReached = -1;

// The game services, started once.
bool BenchStartServicesOnce()
{
    static const bool started = BenchStartGameServices("bench_ai_turn") != 0;
    return started;
}

bool StartGame()
{
    if (!BenchStartServicesOnce())
        return false;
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

// Each turn reached is saved once, into the cache folder under the build
// (HV_BENCH_CACHE_DIR), and every benchmark starts from the saved game of
// its turn, so what one benchmark's repeated passes change (orders
// appended, relations, the timers they queue) never reaches another's. A
// turn not saved yet is played from the latest saved turn before it. The
// saved turns stay for the next run while the benchmark program and the
// resource archive are the ones that saved them (their sizes and times in
// the folder's stamp file); otherwise the folder is emptied first.
std::map<int32_t, std::string> gSaved;

#ifndef HV_BENCH_CACHE_DIR
#define HV_BENCH_CACHE_DIR "bench-ai-turn-cache"
#endif

// The sizes and modification times of the program and the archive.
std::string CacheStamp()
{
    std::string stamp;
    for (const char *path : {"/proc/self/exe", HV_BENCH_INSTALL_DIR "/HVVKR.RES"}) {
        std::error_code error;
        const std::filesystem::path file = std::filesystem::canonical(path, error);
        const auto size = error ? 0 : std::filesystem::file_size(file, error);
        const auto time = error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(file, error);
        stamp += file.string() + " " + std::to_string(size) + " " +
                 std::to_string((long long)time.time_since_epoch().count()) + "\n";
    }
    return stamp;
}

// The cache folder, with the turns of its stamp's program taken into
// gSaved; once per process.
const std::string &CacheFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path dir = std::filesystem::absolute(HV_BENCH_CACHE_DIR);
        const std::filesystem::path stampFile = dir / "stamp.txt";
        const std::string stamp = CacheStamp();
        std::ifstream in(stampFile);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code error;
        if (kept != stamp) {
            std::filesystem::remove_all(dir, error);
            std::filesystem::create_directories(dir, error);
            std::ofstream(stampFile) << stamp;
        }
        for (const auto &entry : std::filesystem::directory_iterator(dir, error)) {
            const std::string name = entry.path().filename().string();
            int turn = 0;
            char tail = 0;
            if (std::sscanf(name.c_str(), "turn%d.sa%c", &turn, &tail) == 2 && tail == 'v')
                gSaved[turn] = entry.path().string();
        }
        return dir.string();
    }();
    return folder;
}

bool ReachTurn(int32_t turn)
{
    const std::string &folder = CacheFolder();
    const auto saved = gSaved.find(turn);
    if (saved != gSaved.end()) {
        if (!BenchStartServicesOnce() || !LoadSaveReadGameFromFile(saved->second.c_str()))
            return false;
        gReached = turn;
        return true;
    }
    const auto later = gSaved.lower_bound(turn);
    if (later != gSaved.begin()) {
        const auto before = std::prev(later);
        if (!BenchStartServicesOnce() || !LoadSaveReadGameFromFile(before->second.c_str()))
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
    const std::string path = folder + "/turn" + std::to_string(turn) + ".sav";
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

// The time of the agents' turns by kind (1 empires, 2 minor races, 3
// monsters), summed while the agents' run-turn slots are the timed ones.
double gKindSeconds[AI_KIND_MONSTER + 1];

// An agent's turn through its kind's own slot, timed.
void TimedAgentTurn(AIAgent_t *agent)
{
    const int32_t kind = agent->kind;
    const AIAgentKindInfo_t *info = AIAgentGetKindInfo(kind);
    if (info == nullptr || info->slots == nullptr || info->slots->runTurn == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    info->slots->runTurn(agent);
    gKindSeconds[kind] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every agent's turn is timed by kind from here on (a load makes the agents
// anew, with their kind's slots).
void TimeAgentTurns()
{
    HashTable_t *table = AIAgentTable();
    for (AIAgent_t *a = table != nullptr ? (AIAgent_t *)HashTableGetFirst(table) : nullptr; a != nullptr;
         a = (AIAgent_t *)HashTableGetNext(table, a)) {
        const AIAgentKindInfo_t *info = AIAgentGetKindInfo(a->kind);
        if (info != nullptr && info->slots != nullptr && a->slots.runTurn == info->slots->runTurn)
            a->slots.runTurn = TimedAgentTurn;
    }
}

// The whole end of turn: the turn driver's processing of the turn after the
// saved game of the benchmark's turn (the AI pass, every order resolved, the
// economy, research, the battles, the statistics and the victory check),
// the game loaded again before each iteration outside the timing. The
// counters give the time per turn of the agents' turns by kind in
// milliseconds and their share of the whole.
void BM_EndOfTurn(benchmark::State &state)
{
    const int32_t turn = (int32_t)state.range(0);
    if (!ReachTurn(turn)) {
        state.SkipWithError("the game could not be played to the turn");
        return;
    }
    const std::string path = gSaved.count(turn) != 0 ? gSaved[turn] : std::string();
    double kinds[AI_KIND_MONSTER + 1] = {0.0};
    double whole = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        if (path.empty() || !LoadSaveReadGameFromFile(path.c_str())) {
            state.SkipWithError("the saved turn could not be loaded");
            break;
        }
        TimeAgentTurns();
        std::fill(std::begin(gKindSeconds), std::end(gKindSeconds), 0.0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TurnProcess();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        whole += seconds;
        for (int32_t kind = AI_KIND_EMPIRE; kind <= AI_KIND_MONSTER; kind++)
            kinds[kind] += gKindSeconds[kind];
        state.ResumeTiming();
    }
    gReached = turn + 1;
    const char *const names[] = {nullptr, "empire", "minor", "monster"};
    for (int32_t kind = AI_KIND_EMPIRE; kind <= AI_KIND_MONSTER; kind++) {
        state.counters[std::string(names[kind]) + "_ms"] =
            benchmark::Counter(kinds[kind] * 1000.0, benchmark::Counter::kAvgIterations);
        state.counters[std::string(names[kind]) + "_share"] = whole > 0.0 ? kinds[kind] / whole : 0.0;
    }
    state.counters["agents"] = (double)HashTableGetSize(AIAgentTable());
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

    for (int32_t turn : {50, 150, 300})
        benchmark::RegisterBenchmark("BM_EndOfTurn", BM_EndOfTurn)
            ->ArgName("turn")
            ->Arg(turn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(BENCH_END_OF_TURN_REPETITIONS)
            ->ComputeStatistics("p99", Percentile99)
            ->ReportAggregatesOnly(true);

    for (int32_t turn : {50, 150, 300}) {
        Repeated(benchmark::RegisterBenchmark("BM_AIProcessTurn", BM_AIProcessTurn)->ArgName("turn")->Arg(turn));
        Repeated(benchmark::RegisterBenchmark("BM_AIEmpMilStep", BM_AIEmpMilStep)->ArgName("turn")->Arg(turn));
        Repeated(benchmark::RegisterBenchmark("BM_AIEmpDipStep", BM_AIEmpDipStep)->ArgName("turn")->Arg(turn));
        Repeated(benchmark::RegisterBenchmark("BM_AIEmpIntelStep", BM_AIEmpIntelStep)->ArgName("turn")->Arg(turn));
        // A new game makes no monster agents (monster races get theirs when
        // a random event brings one in); a kind with no agent at the turn is
        // skipped.
        for (int32_t kind : {AI_KIND_EMPIRE, AI_KIND_MINOR, AI_KIND_MONSTER})
            Repeated(benchmark::RegisterBenchmark("BM_AIAgentTurns", BM_AIAgentTurns)
                         ->ArgNames({"turn", "kind"})
                         ->Args({turn, kind}));
    }
}

const int gRegistered = (Register(), 0);

}  // namespace
