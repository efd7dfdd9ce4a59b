// autoplay: a game among computer players with no screen.
//
// Starts a new game from the command-line settings, with every empire played
// by the computer, processes the given number of turns through the turn
// driver and prints one line per turn, "turn N hash XXXXXXXX", where the hash
// covers the saved-game blocks of the game as the turn leaves it (every
// block the save writes, in its order, with its name and size), the words
// that are no game state left out: the task forces' path words and the
// empires' projection words (LoadSaveMaskLocalWords), which a load
// recomputes. So the lines of a game saved with --save FILE and taken up
// again with --load FILE go on as those of the game played straight
// through. Before the turns
// one line "galaxy systems S objects O hash XXXXXXXX" describes the new
// galaxy, and after the turns (when there are any) a line per empire
// "empire E population A -> B research A -> B ships A -> B systems A -> B
// debt D" compares its first and last turn (D: the longest run of turns it
// ended in debt), a line per empire "empire E explored A/B in-reach X/Y
// all-by-turn T colonies C outposts O monster-battles F monsters M" counts
// its system sectors explored (X of the Y its ships may enter at the end; T
// the turn by which it had explored all, -1 when not), the colonies it
// founded, the starbases it owns, its battles against monsters and the
// monsters destroyed in its battles, a line per empire "empire E
// treaties-made M treaties-ended N wars-declared W wars-ended P invasions I
// conquests C intelligence-changes K" counts its relations with other
// empires turning to peace or alliance and back, into war and out of it,
// the attacks it began on systems other empires defend, the systems it
// took from other empires and the turns its intelligence allocation
// changed, then one line "peak ship id N, task force id M" gives the
// highest ship and task-force ids handed out
// (-1 for none), so a soak run shows how near it came to the end of the
// 16-bit ids. After it a line per minor race that is or was in the game,
// in race id order, "minor R treaties-made M treaties-ended N
// wars-declared W wars-ended P", counts the friendships, affiliations,
// memberships and bribes it entered and left with the empires (from the
// turns' diplomatic results: treaties accepted or put into force, treaties
// ended), the wars it declared or had declared on it (the results of the
// declarations) and the wars it left (its treaty state towards an empire
// turning from war); the last line, "monsters moves N", counts the move
// orders the monster races' agents gave over the game. The same
// settings print the same lines on every run: this is the harness for
// determinism checks, soak runs and benchmarks.
//
// The game is won as --victory sets (0 domination or the last empire
// standing, 1 a team game of the teams 0 and 1, 2 and 3, and 4 alone, whose
// members the new game allies, 2 the designated enemies' defeat). When a
// turn decides it, that turn's line reads "turn N game over hash
// XXXXXXXX", a line "result winners WW script NAME" follows (the winners'
// bits, the end script) and no more turns are played.
//
// --events 0 or 1 turns the random events (monsters among them) off or on
// for the game; without it the preferences decide (on by default).
//
// --check-ids checks after every turn that no two live objects of a table
// share an id (ships, task forces, their working copies and those in
// stasis, the AI's agents, tasks and units): at the first collision a line
// "turn N id collision: ..." names the table and the id, no more turns are
// played and the exit code is 3.
//
// It links the game model and the AI only: the AI installs its entry points,
// the view services stay uninstalled, so whatever the rules would show, say
// or refresh does nothing.
//
// The game's databases come from the resource archive --res names (by
// default the one of the build's install folder); --map writes a PNG picture
// of the galaxy as empire 0 sees it, with its territory and scan coverage:
// of the new galaxy before the first turn, or after turn --map-turn N (after
// the last one when the game ends sooner); --plot writes the charts of each
// empire's population, industry and treasury and of its statistics (systems,
// military and economic strength, tech standing, score gain), research and
// ships over the game, with their figures in a table beside them; --ai-maps writes one empire's AI
// maps (--ai-maps-empire E, 0 by default) as heat-map panels after turn
// --ai-maps-turn N (by default, and when the game ends sooner, after the
// last one; 0: before the first), drawn after that turn's line.
//
// --save FILE writes the game after the last turn to FILE, or after turn
// --save-turn N and then plays on (0 before the first of a new game);
// --load FILE takes up the game saved in FILE instead of starting a new one
// and plays --turns more turns, numbered on from the saved turn.
//
// The files a game writes (the preferences file, logs) go into a fresh
// temporary folder that is removed at the end, or into the folder --dir
// names. Only the turn lines go to the standard output; what the game's
// modules print there themselves is sent to the standard error instead.
//
// A fatal error (a failed assertion, a damaged database) prints its reason
// on the standard error and appends its block to "crash.log" beside the
// other files: in the --dir folder, or without one in the folder autoplay
// was started from (the temporary folder is removed). The exit code is then
// 255.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/archive/loadsave.h"
#include "source/archive/saveblocks.h"
#include "source/game/alien.h"
#include "source/game/economy/economy.h"
#include "source/game/military/milorder.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gamestat.h"
#include "source/game/military/milheap.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/sysassert.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#include "tools/autoplay/aimapdraw.h"
#include "tools/autoplay/econplot.h"
#include "tools/autoplay/diptally.h"
#include "tools/autoplay/miltally.h"
#include "tools/autoplay/galmap.h"
#include "tools/autoplay/idcheck.h"
#include "tools/autoplay/mintally.h"

#ifndef HV_AUTOPLAY_DEFAULT_RES
#define HV_AUTOPLAY_DEFAULT_RES "HVVKR.RES"
#endif

namespace {

struct AutoplaySettings {
    int32_t seed = 1;
    int32_t shape = 0;
    int32_t size = 1;
    int32_t races = 2;
    int32_t difficulty = 3;
    int32_t turns = 100;
    int32_t victory = GAME_VICTORY_KILLALL;
    int32_t events = -1;  // random events 0 off, 1 on, -1 as the preferences say
    bool checkIds = false;  // every turn: no two live objects of a table share an id
    int32_t mapTurn = 0;  // the turn after which the picture is taken, 0 the new galaxy
    std::string dir;  // empty: a temporary folder
    std::string res = HV_AUTOPLAY_DEFAULT_RES;
    std::string map;  // empty: no picture
    std::string plot; // empty: no economy charts
    std::string aiMaps; // empty: no AI-map picture
    int32_t aiMapsTurn = -1;  // -1: after the last turn
    int32_t aiMapsEmpire = 0;
    std::string save; // empty: the game is not saved
    int32_t saveTurn = -1;  // the turn after which it is saved, -1 the last
    std::string load; // empty: a new game
};

void PrintUsage(FILE *out)
{
    fprintf(out,
            "usage: autoplay [--seed N] [--shape 0-3] [--size 0-2] [--races 1-3]\n"
            "                [--difficulty 1-5] [--victory 0-2] [--turns N] [--dir FOLDER]\n"
            "                [--res ARCHIVE] [--map PICTURE.png] [--map-turn N]\n"
            "                [--plot CHARTS.png] [--save FILE] [--save-turn N] [--load FILE]\n"
            "                [--ai-maps PICTURE.png] [--ai-maps-turn N] [--ai-maps-empire 0-4]\n"
            "                [--events 0-1] [--check-ids]\n"
            "defaults: --seed 1 --shape 0 --size 1 --races 2 --difficulty 3 --victory 0 --turns 100\n");
}

// Reads a whole decimal number within [low, high].
bool ParseNumber(const char *text, int32_t low, int32_t high, int32_t *out)
{
    if (text == NULL || *text == '\0')
        return false;
    char *end = NULL;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = (int32_t)value;
    return true;
}

bool ParseArguments(int argc, char **argv, AutoplaySettings *settings)
{
    struct Option {
        const char *name;
        int32_t *value;
        int32_t low;
        int32_t high;
    } options[] = {
        {"--seed", &settings->seed, 1, RANDOM_SEED_MAX},
        {"--shape", &settings->shape, 0, PREF_SHAPE_MAX},
        {"--size", &settings->size, 0, PREF_SIZE_MAX},
        {"--races", &settings->races, PREF_RACENUM_MIN, PREF_RACENUM_MAX},
        {"--difficulty", &settings->difficulty, PREF_DIFFICULTY_MIN, PREF_DIFFICULTY_MAX},
        {"--victory", &settings->victory, GAME_VICTORY_KILLALL, GAME_VICTORY_KILL5},
        {"--events", &settings->events, 0, 1},
        {"--turns", &settings->turns, 0, 1000000},
        {"--map-turn", &settings->mapTurn, 0, 1000000},
        {"--ai-maps-turn", &settings->aiMapsTurn, 0, 1000000},
        {"--ai-maps-empire", &settings->aiMapsEmpire, 0, MAX_EMPIRES - 1},
        {"--save-turn", &settings->saveTurn, 0, 1000000},
    };
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            exit(0);
        }
        if (strcmp(arg, "--check-ids") == 0) {
            settings->checkIds = true;
            continue;
        }
        if (i + 1 >= argc) {
            fprintf(stderr, "autoplay: %s needs a value\n", arg);
            return false;
        }
        const char *value = argv[++i];
        if (strcmp(arg, "--dir") == 0) {
            settings->dir = value;
            continue;
        }
        if (strcmp(arg, "--res") == 0 || strcmp(arg, "--map") == 0 || strcmp(arg, "--plot") == 0 ||
            strcmp(arg, "--save") == 0 || strcmp(arg, "--load") == 0 || strcmp(arg, "--ai-maps") == 0) {
            // Taken whole, before the work folder becomes the current one.
            std::error_code error;
            std::string path = std::filesystem::absolute(value, error).string();
            std::string &target = strcmp(arg, "--res") == 0    ? settings->res
                                  : strcmp(arg, "--map") == 0  ? settings->map
                                  : strcmp(arg, "--plot") == 0 ? settings->plot
                                  : strcmp(arg, "--save") == 0 ? settings->save
                                  : strcmp(arg, "--load") == 0 ? settings->load
                                                               : settings->aiMaps;
            target = error ? std::string(value) : path;
            continue;
        }
        bool known = false;
        for (const Option &option : options) {
            if (strcmp(arg, option.name) != 0)
                continue;
            known = true;
            if (!ParseNumber(value, option.low, option.high, option.value)) {
                fprintf(stderr, "autoplay: %s takes a number from %d to %d, not \"%s\"\n", option.name,
                        (int)option.low, (int)option.high, value);
                return false;
            }
        }
        if (!known) {
            fprintf(stderr, "autoplay: unknown option %s\n", arg);
            return false;
        }
    }
    return true;
}

// 32-bit FNV-1a.
struct StateHash {
    uint32_t value = 2166136261u;
    void Add(const void *data, size_t size)
    {
        const uint8_t *bytes = (const uint8_t *)data;
        for (size_t i = 0; i < size; i++) {
            value ^= bytes[i];
            value *= 16777619u;
        }
    }
    void AddWord(uint32_t word)
    {
        uint8_t bytes[4] = {(uint8_t)word, (uint8_t)(word >> 8), (uint8_t)(word >> 16), (uint8_t)(word >> 24)};
        Add(bytes, sizeof(bytes));
    }
    // A length-prefixed byte image, so that two lists cannot run into each other.
    void AddImage(const std::vector<uint8_t> &image)
    {
        AddWord((uint32_t)image.size());
        Add(image.data(), image.size());
    }
    // The file images of count records of the table.
    void AddRecords(const FieldTable_t *table, const void *records, size_t count)
    {
        std::vector<uint8_t> image(table->fileSize * count);
        FieldTableEncodeArray(table, records, count, image.data());
        Add(image.data(), image.size());
    }
};

// The galaxy's records as the saved game holds them (with the projection).
void HashGalaxy(StateHash *hash)
{
    hash->AddRecords(&GGalaxyInfoTable, &GGalaxy, 1);
    hash->Add(GRaceHomeSystem, sizeof(GRaceHomeSystem));
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        hash->AddRecords(&GSolarSystemTable, system, 1);
        if (system->planets != NULL)
            hash->AddRecords(&GPlanetTable, system->planets, system->planetCount);
        for (int32_t p = 0; system->planetWords != NULL && p < system->planetCount; p++)
            hash->AddWord(system->planetWords[p]);
    }
    hash->AddRecords(&GStellarObjectTable, GGalaxy.stellarObjects, GGalaxy.stellarCount);
    if (GGalaxy.sectors != NULL)
        hash->AddRecords(&GSectorTable, GGalaxy.sectors, GGalaxy.sectorCount);
}

uint32_t HashGalaxyOnly(void)
{
    StateHash hash;
    HashGalaxy(&hash);
    return hash.value;
}

// The scratch file the state hash is taken from, in the work folder.
const char *const kHashFile = "autoplay-state.sav";

void HashBlock(const char *name, uint8_t *data, int32_t size, void *userData)
{
    StateHash *hash = (StateHash *)userData;
    LoadSaveMaskLocalWords(name, data, size);
    hash->Add(name, strlen(name) + 1);
    hash->AddWord((uint32_t)size);
    hash->Add(data, (size_t)size);
}

// The state a turn leaves behind: its saved-game blocks. 0 when the game
// could not be saved.
uint32_t HashGameState(void)
{
    StateHash hash;
    if (!LoadSaveWriteGameToFile(kHashFile, 0) || !LoadSaveForEachBlock(kHashFile, HashBlock, &hash))
        return 0;
    return hash.value;
}

void ProvideRandomContext(RandomContext_t *out)
{
    out->gameInProgress = GCurrentGame.gameInProgress;
    out->turn = GCurrentGame.turn;
    out->turnState = GCurrentGame.turnState;
    out->turnStatusLog = GPreferences.turnStatus;
    out->empireLetter = EmpireGetLetter(GCurrentGame.playerEmpire);
}

// The temporary folder made for the run (empty: none), for the fatal exit.
std::string gCreatedDir;
std::atomic<int> gExiting{0};

// The way out after a fatal error: the reason to the standard error and the
// crash log (SysCrashLogAppend), the temporary folder removed, exit code 255.
// A failure while this runs returns, so the ending goes on.
void ExitFatally(const char *file, int line, const char *message)
{
    if (gExiting.exchange(1) != 0)
        return;
    SysCrashLogAppend(file, line, message != NULL ? message : "");
    if (!gCreatedDir.empty()) {
        std::error_code error;
        std::filesystem::current_path("/", error);
        std::filesystem::remove_all(gCreatedDir, error);
    }
    fflush(NULL);
    _exit(255);
}

// The crash log beside the run's files: in the --dir folder, else in the
// folder autoplay was started from.
std::string CrashLogPath(const AutoplaySettings &settings)
{
    std::error_code error;
    std::filesystem::path folder =
        settings.dir.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(settings.dir, error);
    if (error)
        folder = ".";
    return (folder / SYS_CRASH_LOG_NAME).string();
}

// The folder the game's files go to: the one given, or a new temporary one.
bool EnterWorkFolder(const AutoplaySettings &settings, std::string *created)
{
    std::string dir = settings.dir;
    if (dir.empty()) {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "autoplay-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == NULL) {
            fprintf(stderr, "autoplay: cannot make a temporary folder: %s\n", strerror(errno));
            return false;
        }
        dir = buffer.data();
        *created = dir;
    } else {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
    }
    if (chdir(dir.c_str()) != 0) {
        fprintf(stderr, "autoplay: cannot enter %s: %s\n", dir.c_str(), strerror(errno));
        return false;
    }
    return true;
}

// The databases the game reads, from the resource archive, loaded and freed
// as the program does.
bool LoadDatabases(const std::string &archive)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(archive, error)) {
        fprintf(stderr, "autoplay: no resource archive %s (build hv_resources or name one with --res)\n",
                archive.c_str());
        return false;
    }
    UnzipOpenArchive(archive.c_str());
    GameLoadDatabases();
    return true;
}

void FreeDatabases(void)
{
    GameFreeDatabases();
    UnzipCloseArchive();
}

// The record of a new single-player game in which the computer plays every
// empire; empire 0 is the seat whose view the logs take.
void SetUpGame(const AutoplaySettings &settings)
{
    GameClearInfo();
    GCurrentGame.multiPlayer = 0;
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = settings.shape;
    GCurrentGame.galaxySize = settings.size;
    GCurrentGame.minorRaces = settings.races;
    GCurrentGame.difficulty = (int16_t)settings.difficulty;
    GCurrentGame.randomEvents = settings.events >= 0 ? (uint8_t)settings.events : GPreferences.randomEvents;
    for (int32_t empire = 0; empire < PREF_CIV_LEVELS; empire++)
        GCurrentGame.civLevel[empire] = (uint8_t)GPreferences.civLevel[empire];
    GCurrentGame.tacticalMode = 2;  // every battle resolved without a screen
    GCurrentGame.victory = settings.victory;
    if (settings.victory == GAME_VICTORY_BUDDYKILL) {
        // The teams the players would choose: empires 0 and 1, 2 and 3, and
        // 4 alone; the new game allies the members of each.
        GCurrentGame.teams[0] = (uint8_t)((1u << 0) | (1u << 1));
        GCurrentGame.teams[1] = (uint8_t)((1u << 2) | (1u << 3));
        GCurrentGame.teams[2] = (uint8_t)(1u << 4);
    }
    GCurrentGame.turnTimeLimit = 0;
    GCurrentGame.tacticalTimeLimit = 0;
    GameSetAllComputer(1);

    // The seed as the fixed-seed switch gives it.
    RandomSetStartingSeed(settings.seed);
    RandomUseStartingSeed();
}

// The picture of the galaxy as the seat's empire sees it.
bool WriteMap(const AutoplaySettings &settings)
{
    if (GalMapWritePng(settings.map.c_str(), GCurrentGame.playerEmpire))
        return true;
    fprintf(stderr, "autoplay: cannot write the map %s\n", settings.map.c_str());
    return false;
}

// The picture of the AI maps of the chosen empire.
bool WriteAIMaps(const AutoplaySettings &settings)
{
    if (AIMapWritePng(settings.aiMaps.c_str(), settings.aiMapsEmpire))
        return true;
    fprintf(stderr, "autoplay: cannot write the AI maps of empire %d to %s\n", (int)settings.aiMapsEmpire,
            settings.aiMaps.c_str());
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    AutoplaySettings settings;
    if (!ParseArguments(argc, argv, &settings)) {
        PrintUsage(stderr);
        return 2;
    }
    SysCrashLogSetPath(CrashLogPath(settings).c_str());
    SysSetExitHandler(ExitFatally);
    std::string createdDir;
    if (!EnterWorkFolder(settings, &createdDir))
        return 1;
    gCreatedDir = createdDir;

    // The turn lines keep the real standard output to themselves.
    fflush(stdout);
    int linesFd = dup(STDOUT_FILENO);
    FILE *lines = linesFd >= 0 ? fdopen(linesFd, "w") : NULL;
    if (lines == NULL || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        fprintf(stderr, "autoplay: cannot set up the output: %s\n", strerror(errno));
        return 1;
    }

    MemoryInit();
    PrefSetDefaults();
    GPreferences.autoSave = 0;
    GPreferences.turnStatus = 0;
    RandomSetContextProvider(ProvideRandomContext);
    AIInstallHooks();
    TurnModuleInit();
    EconomyRegisterOrderTypes();
    MilitaryRegisterOrderTypes();
    if (!LoadDatabases(settings.res))
        return 1;

    if (!settings.load.empty()) {
        if (!LoadSaveReadGameFromFile(settings.load.c_str())) {
            fprintf(stderr, "autoplay: the saved game %s could not be loaded\n", settings.load.c_str());
            return 1;
        }
    } else {
        SetUpGame(settings);
        if (!GameNew()) {
            fprintf(stderr, "autoplay: no game could be started with these settings\n");
            return 1;
        }
    }
    GCurrentGame.gameInProgress = 1;
    const int32_t firstTurn = GCurrentGame.turn;
    fprintf(lines, "galaxy systems %d objects %d hash %08X\n", (int)GGalaxy.systemCount,
            (int)GGalaxy.stellarCount, (unsigned)HashGalaxyOnly());
    bool mapDrawn = settings.map.empty();
    if (!mapDrawn && settings.mapTurn == 0) {
        if (!WriteMap(settings))
            return 1;
        mapDrawn = true;
    }
    bool aiMapsDrawn = settings.aiMaps.empty();
    if (!aiMapsDrawn && settings.aiMapsTurn == 0) {
        if (!WriteAIMaps(settings))
            return 1;
        aiMapsDrawn = true;
    }

    int status = 0;
    // The game saved once: after turn --save-turn, else after the last.
    bool saved = settings.save.empty();
    auto saveGame = [&settings, &saved, &status]() {
        saved = true;
        if (!LoadSaveWriteGameToFile(settings.save.c_str(), 0)) {
            fprintf(stderr, "autoplay: cannot save the game to %s\n", settings.save.c_str());
            status = 1;
        }
    };
    if (!saved && settings.saveTurn == firstTurn)
        saveGame();
    EconPlotReset();
    EconPlotSample(firstTurn);
    MilTallyReset();
    DipTallyReset();
    MinTallyReset();
    for (int32_t n = firstTurn + 1; n <= firstTurn + settings.turns; n++) {
        MinTallyWatchMonsters();
        TurnProcess();
        EconPlotSample(n);
        MilTallySample(n);
        DipTallySample();
        MinTallySample();
        const bool over = GCurrentGame.turnState != 0;
        if (over) {
            // The game was decided; the end screen would take over here.
            fprintf(lines, "turn %d game over hash %08X\n", (int)n, (unsigned)HashGameState());
            char script[32];
            const uint8_t winners = GameStatGetLastResult();
            GameStatGetEndScript(winners, script, sizeof(script));
            fprintf(lines, "result winners %02X script %s\n", (unsigned)winners, script);
        } else {
            fprintf(lines, "turn %d hash %08X\n", (int)n, (unsigned)HashGameState());
        }
        if (!saved && n == settings.saveTurn)
            saveGame();
        if (!mapDrawn && (n == settings.mapTurn || n == firstTurn + settings.turns || over)) {
            if (!WriteMap(settings))
                status = 1;
            mapDrawn = true;
        }
        if (!aiMapsDrawn && (n == settings.aiMapsTurn || n == firstTurn + settings.turns || over)) {
            if (!WriteAIMaps(settings))
                status = 1;
            aiMapsDrawn = true;
        }
        if (settings.checkIds) {
            const std::string collision = IdCheckFindCollision();
            if (!collision.empty()) {
                fprintf(lines, "turn %d id collision: %s\n", (int)n, collision.c_str());
                fprintf(stderr, "autoplay: id collision after turn %d: %s\n", (int)n, collision.c_str());
                status = 3;
                break;
            }
        }
        if (over)
            break;
    }
    if (!mapDrawn && !WriteMap(settings))
        status = 1;
    if (!aiMapsDrawn && !WriteAIMaps(settings))
        status = 1;
    if (!settings.plot.empty() && !EconPlotWrite(settings.plot.c_str())) {
        fprintf(stderr, "autoplay: cannot write the charts %s\n", settings.plot.c_str());
        status = 1;
    }
    // How near the 16-bit ids the turns came (-1: none handed out).
    if (settings.turns > 0) {
        EconPlotWriteSummary(lines);
        MilTallyWriteSummary(lines);
        DipTallyWriteSummary(lines);
    }
    if (settings.turns > 0) {
        fprintf(lines, "peak ship id %d, task force id %d\n", (int)MilitaryPeakShipId(),
                (int)MilitaryPeakTaskForceId());
        MinTallyWriteSummary(lines);
    }
    if (!saved)
        saveGame();
    if (fflush(lines) != 0)
        status = 1;

    GameEnd();
    FreeDatabases();
    RandomSetContextProvider(NULL);
    if (!createdDir.empty()) {
        if (chdir("/") != 0)
            status = 1;
        std::error_code error;
        std::filesystem::remove_all(createdDir, error);
        gCreatedDir.clear();
    }
    fclose(lines);
    return status;
}
