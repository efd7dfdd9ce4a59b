// Combat turns per second: a battle of 2 sides of 9 ships and one of 5
// sides of 27, deployed once and fought turn after turn (each turn plans
// every manoeuvre, runs the weapons and writes its event file). A battle is
// set up again, untimed, every ten turns, so the timed turns are those of a
// battle still being fought.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <unistd.h>

#include "lib/archive/unzip.h"
#include "lib/tactical/tc.h"
#include "lib/tactical/tcturn.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battleai.h"
#include "source/game/military/shipclass.h"
#include "source/system/memory.h"
#include "source/util/random.h"
#include "tools/resbuild/zipwrite.h"

namespace {

const int32_t kTurnsPerBattle = 10;
// The radius each unit gets, in place of the battle screen's (by class).
const double kRadius[3] = {9.0, 12.0, 16.0};

// Three classes with beams, a second bank and torpedoes, and hulls that
// last a battle of ten turns.
std::vector<ShipClassRecord_t> BenchClasses(void)
{
    std::vector<ShipClassRecord_t> classes(SHIP_CLASS_COUNT);
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        std::memset(&classes[(size_t)id], 0, sizeof(ShipClassRecord_t));
        classes[(size_t)id].classId = (int16_t)id;
    }
    for (int32_t id = 0; id < 3; id++) {
        ShipClassRecord_t *c = &classes[(size_t)id];
        std::snprintf(c->name, sizeof(c->name), "Bench %d", id);
        c->role = 2;
        c->beamBase = 10 + id, c->beamCount = 2, c->beamDamage = 4 + id, c->beamShots = 3 + id;
        c->beamPenetration = 1, c->beamArc = 90.0 + 30.0 * id, c->beamRange = 300.0 + 50.0 * id;
        c->thirdBase = 6, c->thirdCount = 1, c->thirdDamage = 3, c->thirdShots = 2, c->thirdPenetration = 1;
        c->thirdRange = 150.0;
        c->torpedoBase = 8, c->torpedoCount = 1 + id, c->torpedoDamage = 20, c->torpedoSalvo = 1;
        c->torpedoSpeed = 40.0, c->torpedoRange = 500.0;
        c->classValue = 30 + 10 * id, c->shieldRating = 5, c->shieldRecharge = 8;
        c->hull = 3000, c->defence = 10, c->buildCost = 200 + 100 * id;
    }
    return classes;
}

// The classes in an archive of a scratch folder, which is also where the
// battle's event files go.
struct Workspace {
    bool ok = false;

    Workspace()
    {
        MemoryInit();
        char folder[] = "/tmp/bench_combat_XXXXXX";
        if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
            return;
        std::vector<ShipClassRecord_t> classes = BenchClasses();
        std::string error;
        ZipWriter_t *zip = ZipWriterOpen("combat.res", &error);
        if (zip == nullptr)
            return;
        std::vector<uint8_t> image(classes.size() * SHIP_CLASS_RECORD_SIZE);
        FieldTableEncodeArray(&GShipClassTable, classes.data(), classes.size(), image.data());
        if (!ZipWriterAdd(zip, "shiplist.sst", image.data(), image.size(), 1, &error) ||
            !ZipWriterClose(zip, &error))
            return;
        if (UnzipOpenArchiveChecked("combat.res") != 0 || ShipClassLoadList("shiplist.sst") != 1)
            return;
        std::memset(&GCurrentGame, 0, sizeof(GCurrentGame));
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.turn = 1;
        EmpireStylesReset();
        BattleAIInstallHooks();
        ok = true;
    }
};

Workspace &TheWorkspace(void)
{
    static Workspace workspace;
    return workspace;
}

// An order of battle of sides x units ships: one race per side, the ships
// spread over the four ship groups in turn, every group on an assault.
struct Battle {
    std::deque<Ship_t> ships;
    std::vector<Ship_t *> groups[OOB_MAX_SIDES][MAX_SHIPGROUPS];
    OrderOfBattle_t oob;

    Battle(int32_t sides, int32_t units)
    {
        std::memset(&oob, 0, sizeof(oob));
        oob.numberOfSides = (uint32_t)sides;
        int16_t id = 1;
        for (int32_t s = 0; s < sides; s++) {
            oob.side[s].numberOfRaces = 1;
            oob.side[s].race[0].id = (uint16_t)s;
            for (int32_t u = 0; u < units; u++) {
                Ship_t ship;
                std::memset(&ship, 0, sizeof(ship));
                std::snprintf(ship.name, sizeof(ship.name), "Unit %d", id);
                ship.owner = (int16_t)s;
                ship.shipId = id++;
                ship.classId = (int16_t)(u % 3);
                ship.experienceLevel = u % 5;
                ship.hull = 3000;
                ship.taskForce = -1;
                ships.push_back(ship);
                groups[s][u % 4].push_back(&ships.back());
            }
            for (int32_t g = 0; g < 4; g++) {
                OobGroup_t *group = &oob.side[s].race[0].group[g];
                group->kind = (uint32_t)g;
                group->numberOfShips = (uint32_t)groups[s][g].size();
                group->capacity = group->numberOfShips;
                group->ship = groups[s][g].data();
            }
        }
    }
};

void StartBattle(Battle *battle)
{
    RandomSeedCombat(4242, 1);
    TcSetupBattle(&battle->oob);
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        entity->radius = entity->type == TC_ENTITY_SHIP ? kRadius[entity->ship.shipData.classId % 3] : 2.0;
    }
    for (int32_t g = 0; g < GTcGroupCount; g++) {
        TcGroup_t *group = &GTcGroup[g];
        group->tactic = g % 2 == 0 ? TACTIC_CLOSE_ASSAULT : TACTIC_STANDOFF_ASSAULT;
        int32_t index = group->firstEntity;
        do {
            TcEntityShipRecord(&GTcEntity[index])->order = group->tactic;
            index = GTcEntity[index].next;
        } while (index != group->firstEntity);
    }
    TcDeploy();
}

void BM_CombatTurn(benchmark::State &state)
{
    if (!TheWorkspace().ok) {
        state.SkipWithError("the class archive could not be made");
        return;
    }
    const int32_t sides = (int32_t)state.range(0);
    const int32_t units = (int32_t)state.range(1);
    Battle *battle = nullptr;
    int64_t turns = 0;
    for (auto _ : state) {
        if (battle == nullptr || GTcCombatTurn >= kTurnsPerBattle) {
            state.PauseTiming();
            if (battle != nullptr)
                TcCleanupBattle();
            delete battle;
            battle = new Battle(sides, units);
            StartBattle(battle);
            state.ResumeTiming();
        }
        TcCombatTurn();
        turns++;
    }
    if (battle != nullptr)
        TcCleanupBattle();
    delete battle;
    state.counters["turns"] = benchmark::Counter((double)turns, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CombatTurn)->Args({2, 9})->Args({5, 27})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
