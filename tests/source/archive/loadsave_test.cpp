// The saved game over games the turn driver plays among computer players.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/archive/galsave.h"
#include "source/archive/loadcheck.h"
#include "source/archive/loadsave.h"
#include "source/archive/loadsavetest.h"
#include "source/archive/saveblocks.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/attack.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/gamefixture.h"
#include "tests/support/testwork.h"

namespace {

typedef std::vector<uint8_t> Bytes;

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

// One block of a saved file.
struct StoredBlock {
    std::string name;
    Bytes data;   // uncompressed
};

void CollectBlock(const char *name, uint8_t *data, int32_t size, void *userData)
{
    ((std::vector<StoredBlock> *)userData)->push_back({name, Bytes(data, data + size)});
}

std::vector<StoredBlock> ReadBlocks(const std::string &path)
{
    std::vector<StoredBlock> blocks;
    EXPECT_EQ(LoadSaveForEachBlock(path.c_str(), CollectBlock, &blocks), 1);
    return blocks;
}

// Every block of two saves, in the same order with the same contents but
// for the words that are no game state (LoadSaveMaskLocalWords).
void ExpectSameSaves(const std::string &a, const std::string &b)
{
    std::vector<StoredBlock> x = ReadBlocks(a), y = ReadBlocks(b);
    ASSERT_EQ(x.size(), y.size());
    ASSERT_GT(x.size(), 10u);
    for (size_t i = 0; i < x.size(); i++) {
        SCOPED_TRACE(x[i].name);
        ASSERT_EQ(x[i].name, y[i].name);
        ASSERT_EQ(x[i].data.size(), y[i].data.size());
        LoadSaveMaskLocalWords(x[i].name.c_str(), x[i].data.data(), (int32_t)x[i].data.size());
        LoadSaveMaskLocalWords(y[i].name.c_str(), y[i].data.data(), (int32_t)y[i].data.size());
        size_t first = 0;
        while (first < x[i].data.size() && x[i].data[first] == y[i].data[first])
            first++;
        EXPECT_TRUE(x[i].data == y[i].data) << "first difference at byte " << first;
    }
}

// The masks leave nothing else out: a change of a real word shows.
TEST(SaveBlocks, MaskKeepsEveryWordButTheLocalOnes)
{
    Bytes taskForces(2 * TASKFORCE_FILE_SIZE, 0x11);
    LoadSaveMaskLocalWords(MILITARY_TFORCE_NODES, taskForces.data(), (int32_t)taskForces.size());
    const uint32_t pathAt = FieldTableFind(&GTaskForceTable, "path")->fileOffset;
    for (size_t i = 0; i < taskForces.size(); i++) {
        const size_t in = i % TASKFORCE_FILE_SIZE;
        const bool path = in >= pathAt && in < pathAt + 4;
        EXPECT_EQ(taskForces[i], path ? 0 : 0x11) << "byte " << i;
    }
    Bytes other(64, 0x22);
    LoadSaveMaskLocalWords("systInfo", other.data(), (int32_t)other.size());
    EXPECT_EQ(other, Bytes(64, 0x22));
}

class LoadSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RandomReset();
        GameFixtureReset();
        LoadSaveStopWriteAt(0);
        for (const char *name : {"auto.sav", "last.sav", "game3.sav", "archive.tmp"})
            std::remove(name);
    }
    void TearDown() override
    {
        LoadSaveStopWriteAt(0);
        GameEnd();
        RandomReset();
    }
    // A new game among computer players (a small elliptical galaxy unless
    // told), played for turns turns.
    static void PlayNewGame(int32_t seed, int32_t turns, int32_t size = GALAXY_SIZE_SMALL,
                            int32_t shape = GALAXY_SHAPE_ELLIPTICAL)
    {
        AIGameFixtureSetUpGame(seed, size);
        GCurrentGame.galaxyShape = shape;
        ASSERT_EQ(GameNew(), 1);
        GCurrentGame.gameInProgress = 1;
        PlayTurns(turns);
    }
    static void PlayTurns(int32_t turns)
    {
        for (int32_t n = 0; n < turns && GCurrentGame.turnState == 0; n++)
            TurnProcess();
    }
    static std::string Path(const char *name) { return TestWorkPath(name); }
};

// A game saved, loaded and saved again gives the same blocks, at the start
// and after some turns.
TEST_F(LoadSaveTest, SaveLoadSaveGivesTheSameBlocks)
{
    for (int32_t turns : {0, 50, 200}) {
        SCOPED_TRACE(turns);
        PlayNewGame(7, turns);
        const std::string a = Path("first.sav"), b = Path("second.sav");
        const int32_t turn = GCurrentGame.turn;
        EXPECT_GE(turn, turns / 2) << "the game ended early";
        ASSERT_EQ(LoadSaveWriteGameToFile(a.c_str(), 0), 1);
        ASSERT_EQ(LoadSaveReadGameFromFile(a.c_str()), 1);
        EXPECT_EQ(GCurrentGame.gameInProgress, 1);
        EXPECT_EQ(GCurrentGame.turn, turn);
        ASSERT_EQ(LoadSaveWriteGameToFile(b.c_str(), 0), 1);
        ExpectSameSaves(a, b);
        GameEnd();
    }
}

// The same on every shape and size of galaxy, at turns 1, 100 and 300 of one
// game that plays on from each load. Each runs as a test of its own
// (CMakeLists.txt), as 300 turns take long.
class LoadSaveGalaxyTest : public LoadSaveTest, public ::testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

TEST_P(LoadSaveGalaxyTest, SaveLoadSaveGivesTheSameBlocks)
{
    const int32_t shape = std::get<0>(GetParam()), size = std::get<1>(GetParam());
    PlayNewGame(1, 0, size, shape);
    ASSERT_EQ(GGalaxy.shape, shape);
    ASSERT_EQ(GGalaxy.size, size);
    const int32_t start = GCurrentGame.turn;
    for (int32_t turns : {1, 100, 300}) {
        SCOPED_TRACE(turns);
        PlayTurns(start + turns - GCurrentGame.turn);
        ASSERT_EQ(GCurrentGame.turn, start + turns) << "the game ended early";
        const std::string a = Path("first.sav"), b = Path("second.sav");
        ASSERT_EQ(LoadSaveWriteGameToFile(a.c_str(), 0), 1);
        ASSERT_EQ(LoadSaveReadGameFromFile(a.c_str()), 1);
        ASSERT_EQ(LoadSaveWriteGameToFile(b.c_str(), 0), 1);
        ExpectSameSaves(a, b);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGalaxy, LoadSaveGalaxyTest,
                         ::testing::Combine(::testing::Values(GALAXY_SHAPE_IRREGULAR, GALAXY_SHAPE_ELLIPTICAL,
                                                              GALAXY_SHAPE_RING, GALAXY_SHAPE_SPIRAL),
                                            ::testing::Values(GALAXY_SIZE_SMALL, GALAXY_SIZE_MEDIUM,
                                                              GALAXY_SIZE_LARGE)),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t>> &info) {
                             return "shape" + std::to_string(std::get<0>(info.param)) + "_size" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A loaded game plays on exactly as the game it was saved from.
TEST_F(LoadSaveTest, LoadedGameContinuesAsTheUninterruptedOne)
{
    const std::string mid = Path("mid.sav"), straight = Path("straight.sav"), resumed = Path("resumed.sav");
    PlayNewGame(4242, 10);
    ASSERT_EQ(LoadSaveWriteGameToFile(mid.c_str(), 0), 1);
    PlayTurns(10);
    ASSERT_EQ(LoadSaveWriteGameToFile(straight.c_str(), 0), 1);
    GameEnd();

    ASSERT_EQ(LoadSaveReadGameFromFile(mid.c_str()), 1);
    PlayTurns(10);
    ASSERT_EQ(LoadSaveWriteGameToFile(resumed.c_str(), 0), 1);
    ExpectSameSaves(straight, resumed);
}

// The blocks follow their fixed order.
TEST_F(LoadSaveTest, BlocksAreWrittenInTheirOrder)
{
    PlayNewGame(1, 3);
    ASSERT_EQ(LoadSaveWriteGame(3), 1);
    std::vector<std::string> names;
    for (const StoredBlock &b : ReadBlocks("game3.sav"))
        names.push_back(b.name);
    const std::vector<std::string> order = {"version", "SeedInfo", "gameInfo", "galInfo", "systInfo", "stellInfo",
                                            "sector.lst", "monster.lst", "starBaseInfo", "RToSInfo", "alienInfo",
                                            "empsInfo", "strcInfo", "ordInfo", "result.lst", "techinfo",
                                            "GShipList", "ShipCntr", "TForceCntr", "shipname.dat"};
    size_t at = 0;
    for (const std::string &name : names) {
        if (at < order.size() && name == order[at])
            at++;
    }
    EXPECT_EQ(at, order.size()) << "out of order after " << (at > 0 ? order[at - 1] : std::string("the start"));
    EXPECT_EQ(names.front(), "version");
    EXPECT_EQ(std::string(GCurrentGame.saveFileName), "game3.sav");
}

// The names of the blocks looked up in the archive being read.
std::vector<std::string> gLookedUp;

void RecordLookup(const char *name) { gLookedUp.push_back(name); }

std::set<std::string> LookedUpDuring(const std::function<void()> &step)
{
    gLookedUp.clear();
    ArcSetLookupObserver(RecordLookup);
    step();
    ArcSetLookupObserver(NULL);
    return std::set<std::string>(gLookedUp.begin(), gLookedUp.end());
}

// The names of a that are in b (inB) or not, for a message.
std::string NamesOf(const std::set<std::string> &a, bool inB, const std::set<std::string> &b)
{
    std::string out;
    for (const std::string &name : a) {
        if ((b.count(name) != 0) == inB)
            out += " " + name;
    }
    return out;
}

std::vector<std::string> BlockNames(const std::string &path)
{
    std::vector<std::string> names;
    for (const StoredBlock &b : ReadBlocks(path))
        names.push_back(b.name);
    return names;
}

// Each group of the block order writes blocks, starting with the one it is
// named after, and the groups one after another write the whole save; the
// check before a load looks at every block of it; and each group's read
// takes every block that the group wrote and none of another group's (the
// lists that a file may lack are looked up, found or not).
TEST_F(LoadSaveTest, EveryBlockWrittenIsCheckedAndRead)
{
    PlayNewGame(7, 30);
    const std::string whole = Path("whole.sav");
    ASSERT_EQ(LoadSaveWriteGameToFile(whole.c_str(), 0), 1);
    const std::vector<std::string> written = BlockNames(whole);

    std::vector<std::set<std::string>> byGroup;
    std::vector<std::string> together;
    for (const LoadSaveBlock_t &group : GLoadSaveBlocks) {
        SCOPED_TRACE(group.name);
        const std::string part = Path("group.sav");
        ASSERT_EQ(ArcOpenNew(part.c_str()), 1);
        ASSERT_EQ(group.write(), 1);
        ASSERT_EQ(ArcClose(part.c_str()), 1);
        const std::vector<std::string> names = BlockNames(part);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), group.name);
        together.insert(together.end(), names.begin(), names.end());
        byGroup.push_back(std::set<std::string>(names.begin(), names.end()));
    }
    EXPECT_EQ(together, written);

    // What a load looks at before it takes anything: the version, then the
    // whole check.
    ASSERT_EQ(ArcOpen(whole.c_str(), "rb"), 1);
    const std::set<std::string> checked = LookedUpDuring([&]() {
        char reason[LOADCHECK_REASON_SIZE];
        EXPECT_EQ(LoadSaveCheckVersion(), 1);
        EXPECT_EQ(LoadCheckFile(whole.c_str(), reason, sizeof(reason)), 1) << reason;
    });
    const std::set<std::string> all(written.begin(), written.end());
    EXPECT_EQ(NamesOf(all, false, checked), "") << "written, not checked";

    // Each group's read, as a load takes them.
    GameEnd();
    for (size_t i = 0; i < byGroup.size(); i++) {
        const LoadSaveBlock_t &group = GLoadSaveBlocks[i];
        SCOPED_TRACE(group.name);
        const std::set<std::string> read = LookedUpDuring([&]() {
            if (group.beforeRead != NULL)
                group.beforeRead();
            // Only the version has no read: the load checks it first (above).
            EXPECT_EQ(group.read == NULL, i == 0);
            EXPECT_EQ(group.read != NULL ? group.read() : LoadSaveCheckVersion(), 1);
            if (group.afterRead != NULL)
                group.afterRead();
        });
        EXPECT_EQ(NamesOf(byGroup[i], false, read), "") << "written, not read";
        std::set<std::string> others;
        for (size_t k = 0; k < byGroup.size(); k++) {
            if (k != i)
                others.insert(byGroup[k].begin(), byGroup[k].end());
        }
        EXPECT_EQ(NamesOf(read, true, others), "") << "another group's blocks read";
    }
    ArcClose(whole.c_str());
    GameResetState();
}

// The projection of every system is 0 in the file.
TEST_F(LoadSaveTest, ProjectionBlocksAreZeroInTheFile)
{
    PlayNewGame(7, 4);
    EconomyUpdateProjection(GCurrentGame.playerEmpire);
    ASSERT_EQ(LoadSaveWriteGame(3), 1);
    for (const StoredBlock &b : ReadBlocks("game3.sav")) {
        if (b.name != GAL_SYSTEM_BLOCK)
            continue;
        size_t at = 0;
        for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
            SolarSystem_t s = {};
            ASSERT_LE(at + SOLAR_SYSTEM_FILE_SIZE, b.data.size());
            FieldTableDecode(&GSolarSystemTable, &b.data[at], &s);
            const Bytes zero(sizeof(SolarBenefitSums_t), 0);
            EXPECT_EQ(0, std::memcmp(&s.benefits[0], zero.data(), sizeof(s.benefits[0]))) << "system " << id;
            EXPECT_EQ(0, std::memcmp(&s.output[0], zero.data(), sizeof(s.output[0]))) << "system " << id;
            at += SOLAR_SYSTEM_FILE_SIZE + (size_t)s.planetCount * 80 + (size_t)s.extraCount * 64 +
                  ((size_t)s.inRouteCount + s.outRouteCount) * 4 +
                  (GalaxyGetSystem(id)->productionQueue != NULL && s.controlKind == 2 ? 108 : 0);
        }
        EXPECT_EQ(at, b.data.size());
    }
}

// After a load every structure table walks as it did, so the lookups that
// answer with the first entry of a kind answer as before.
TEST_F(LoadSaveTest, StructureTablesWalkAsBeforeTheSave)
{
    PlayNewGame(7, 20);
    // Each system's walk: (structure id, count) in table order; and the
    // first structure of every benefit type.
    auto snapshot = []() {
        std::vector<int32_t> out;
        for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
            const HashTable_t *table = GalaxyGetSystem((int16_t)id)->structures;
            for (const SolarStructure_t *s = (const SolarStructure_t *)HashTableGetFirst(table); s != NULL;
                 s = (const SolarStructure_t *)HashTableGetNext(table, s)) {
                out.push_back(s->structureId);
                out.push_back(s->count);
            }
            for (int32_t benefit = 0; benefit < SOLAR_BENEFIT_SLOTS; benefit++)
                out.push_back(SolarFindStructureIdByBenefit((int16_t)id, benefit));
            out.push_back(-1);
        }
        return out;
    };
    const std::vector<int32_t> before = snapshot();
    int32_t entries = 0;
    for (int32_t id = 0; id < GGalaxy.systemCount; id++)
        entries += HashTableGetSize(GalaxyGetSystem((int16_t)id)->structures);
    ASSERT_GT(entries, GGalaxy.systemCount / 4) << "too few structures to show an order";
    const std::string a = Path("walk.sav");
    ASSERT_EQ(LoadSaveWriteGameToFile(a.c_str(), 0), 1);
    ASSERT_EQ(LoadSaveReadGameFromFile(a.c_str()), 1);
    EXPECT_EQ(snapshot(), before);
}

// A hash block comes back with every bucket in its saved order.
TEST_F(LoadSaveTest, HashBlocksKeepTheirBucketOrder)
{
    auto hash = [](const void *item) -> uint32_t { return *(const uint32_t *)item % 3u; };
    auto compare = [](const void *a, const void *b) -> int { return *(const uint32_t *)a != *(const uint32_t *)b; };
    HashTable_t *table = HashTableCreate(3, hash, compare, NULL, NULL);
    for (uint32_t v : {1u, 4u, 7u, 2u, 5u, 9u}) {
        uint32_t *item = (uint32_t *)HashTableAllocItem(table, 4);
        *item = v;
        HashTableInsert(table, item);
    }
    auto walk = [](const HashTable_t *t) {
        std::vector<uint32_t> out;
        for (const uint32_t *i = (const uint32_t *)HashTableGetFirst(t); i != NULL;
             i = (const uint32_t *)HashTableGetNext(t, i))
            out.push_back(*i);
        return out;
    };
    const std::string path = Path("hash.sav");
    ASSERT_EQ(ArcOpenNew(path.c_str()), 1);
    ASSERT_EQ(HashLoadSaveWrite(table, "table", 4), 1);
    ASSERT_EQ(ArcClose(path.c_str()), 1);
    HashTable_t *loaded = HashTableCreate(3, hash, compare, NULL, NULL);
    ASSERT_EQ(ArcOpen(path.c_str(), "rb"), 1);
    EXPECT_EQ(ArcGetBlockSize("table.cnt"), 4);
    ASSERT_EQ(HashLoadSaveRead(loaded, "table", 4, NULL), 1);
    // An item block of another size than its count says is refused.
    HashTable_t *refused = HashTableCreate(3, hash, compare, NULL, NULL);
    EXPECT_EQ(HashLoadSaveRead(refused, "table", 8, NULL), 0);
    EXPECT_EQ(HashTableGetSize(refused), 0);
    ArcClose(path.c_str());
    EXPECT_EQ(walk(loaded), walk(table));
    HashTableDestroy(refused);
    HashTableDestroy(loaded);
    HashTableDestroy(table);
}

// An empty list is the 4 bytes 0, and reading it leaves the list empty.
TEST_F(LoadSaveTest, EmptyListBlockIsFourZeroBytes)
{
    GdlList_t *list = GdlListCreate(NULL, NULL);
    auto copy = [](const void *, uint8_t *, void *) -> int32_t { return 2; };
    auto read = [](GdlList_t *, const uint8_t *, int32_t, void *) -> int32_t { return 2; };
    const std::string path = Path("list.sav");
    ASSERT_EQ(ArcOpenNew(path.c_str()), 1);
    ASSERT_EQ(GdlLoadSaveWrite(list, "list", copy, 2, NULL), 1);
    ASSERT_EQ(ArcClose(path.c_str()), 1);
    ASSERT_EQ(ArcOpen(path.c_str(), "rb"), 1);
    Bytes bytes(4, 0xA5);
    ASSERT_EQ(ArcGetBlockSize("list"), 4);
    ArcReadBlock(bytes.data(), "list");
    EXPECT_EQ(bytes, Bytes(4, 0));
    EXPECT_EQ(GdlLoadSaveRead(list, "list", read, NULL), 1);
    EXPECT_EQ(GdlListGetCount(list), 0);
    ArcClose(path.c_str());
    GdlListDestroy(list);
}

// The path ids that loaded task forces keep are never handed out again.
TEST_F(LoadSaveTest, PathIdsCountOnAboveTheLoadedOnes)
{
    PlayNewGame(7, 2);
    ASSERT_GT(GHeapGetSize(GTForceList), 0);
    TaskForce_t *taskForce = (TaskForce_t *)GHeapGetElement(GTForceList, 0);
    taskForce->path = 57;
    const int32_t owner = taskForce->owner;
    const std::string a = Path("paths.sav");
    ASSERT_EQ(LoadSaveWriteGameToFile(a.c_str(), 0), 1);
    ASSERT_EQ(LoadSaveReadGameFromFile(a.c_str()), 1);
    GdlList_t *path = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    EXPECT_GT(PathListAdd(owner, path), 57);
}

// A load finds the move orders' paths again; a working task force that
// shared its real one's path before the save shares the new one, as the
// computer players compare the two at the next turn.
TEST_F(LoadSaveTest, WorkingTaskForcesKeepSharingTheirRealOnesPaths)
{
    PlayNewGame(7, 10);
    std::vector<int16_t> sharing;
    // The turns go on until task forces are under way.
    for (int32_t turn = 0; turn < 100 && sharing.empty(); turn++) {
        PlayTurns(1);
        for (int32_t i = 0; i < GHeapGetSize(GWTForce); i++) {
            const TaskForce_t *working = (const TaskForce_t *)GHeapGetElement(GWTForce, i);
            const TaskForce_t *real = ShipTaskForceFind(working->taskForceId, 0);
            if (real != NULL && working->path != 0 && working->path == real->path)
                sharing.push_back(working->taskForceId);
        }
    }
    ASSERT_FALSE(sharing.empty()) << "the game needs task forces under way";
    const std::string a = Path("sharing.sav");
    ASSERT_EQ(LoadSaveWriteGameToFile(a.c_str(), 0), 1);
    ASSERT_EQ(LoadSaveReadGameFromFile(a.c_str()), 1);
    for (int16_t id : sharing) {
        const TaskForce_t *real = ShipTaskForceFind(id, 0);
        const TaskForce_t *working = ShipTaskForceFind(id, 1);
        ASSERT_NE(real, nullptr) << id;
        ASSERT_NE(working, nullptr) << id;
        EXPECT_EQ(working->path, real->path) << "task force " << id;
    }
}

// The game record of a file for a multiplayer start comes back whole, with no
// password in the file.
TEST_F(LoadSaveTest, GameRecordFileHoldsNoPassword)
{
    GameInfo_t record{};
    GameSetSessionPassword("pppp");
    record.turn = 33;
    std::strcpy(record.gameName, "session");
    record.pInfo[2].playerId = 77;
    ASSERT_EQ(LoadSaveWriteGameInfo(3, &record), 1);
    GameInfo_t back;
    std::memset(&back, 0xA5, sizeof(back));
    ASSERT_EQ(LoadSaveReadSlotGameInfo(3, &back), 1);
    EXPECT_EQ(back.turn, 33);
    EXPECT_STREQ(back.gameName, "session");
    EXPECT_EQ(back.pInfo[2].playerId, 77u);
    EXPECT_EQ(back.victory, 0);

    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(3, fileName);
    ASSERT_EQ(ArcOpen(fileName, "rb"), 1);
    Bytes block((size_t)GAME_INFO_SIZE);
    ASSERT_EQ(ArcGetBlockSize(GAME_INFO_BLOCK_NAME), GAME_INFO_SIZE);
    ASSERT_GE(ArcReadBlock(block.data(), GAME_INFO_BLOCK_NAME), 0);
    ArcClose(fileName);
    EXPECT_EQ(Bytes(block.begin() + 160, block.begin() + 184), Bytes(24, 0));
    GameSetSessionPassword(NULL);
}

// ---------------------------------------------------------------------------
// Damaged files

// Rewrites one whole block of a saved file through fix (the others carried
// over as they are).
void RewriteBlock(const std::string &path, const char *name, const std::function<void(Bytes *)> &fix)
{
    ASSERT_EQ(ArcOpen(path.c_str(), "rb"), 1);
    Bytes data((size_t)ArcGetBlockSize(name));
    if (!data.empty())
        ArcReadBlock(data.data(), name);
    ArcClose(path.c_str());
    fix(&data);
    ASSERT_EQ(ArcOpen(path.c_str(), "wb"), 1);
    ASSERT_GE(ArcWriteBlock(data.empty() ? NULL : data.data(), name, (int32_t)data.size()), 0);
    ASSERT_EQ(ArcClose(path.c_str()), 1);
}

// Patches the raw bytes of the directory entry of a block.
void PatchEntry(const std::string &path, const char *name, const std::function<void(uint8_t *)> &fix)
{
    Bytes file = TestReadBytes(path);
    const int32_t directory = LeReadI32(file.data() + 16);
    const int32_t count = LeReadI32(file.data() + 20);
    for (int32_t i = 0; i < count; i++) {
        uint8_t *raw = file.data() + directory + i * ARC_DIR_ENTRY_SIZE;
        if (std::strcmp((const char *)raw, name) == 0)
            fix(raw);
    }
    FILE *fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(file.data(), 1, file.size(), fp);
    std::fclose(fp);
}

struct DamageCase {
    const char *what;
    std::function<void(const std::string &)> damage;
};

TEST_F(LoadSaveTest, DamagedSavesAreRefusedAndTheGameGoesOn)
{
    const std::string good = Path("good.sav");
    PlayNewGame(7, 6);
    ASSERT_EQ(LoadSaveWriteGameToFile(good.c_str(), 0), 1);
    const Bytes goodBytes = TestReadBytes(good);

    const DamageCase cases[] = {
        {"truncated",
         [](const std::string &p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
        {"a block missing", [](const std::string &p) { PatchEntry(p, "galInfo", [](uint8_t *e) { e[6] = 'X'; }); }},
        {"a count above its block",
         [](const std::string &p) {
             RewriteBlock(p, "provInfo0", [](Bytes *d) { LeWrite32(d->data(), LeRead32(d->data()) + 1); });
         }},
        {"a heap count above its nodes",
         [](const std::string &p) {
             RewriteBlock(p, MILITARY_SHIP_HEAD, [](Bytes *d) { LeWrite32(d->data() + 24, 100000); });
         }},
        {"structure 400",
         [](const std::string &p) {
             RewriteBlock(p, STRUCT_BLOCK, [](Bytes *d) { LeWrite16(d->data() + 4 + 2, 400); });
         }},
        {"a task force of 10 ships",
         [](const std::string &p) {
             RewriteBlock(p, MILITARY_TFORCE_NODES,
                          [](Bytes *d) { LeWrite32(d->data() + FieldTableFind(&GTaskForceTable, "shipCount")->fileOffset, 10); });
         }},
        {"a sector outside the grid",
         [](const std::string &p) {
             RewriteBlock(p, MILITARY_TFORCE_NODES,
                          [](Bytes *d) { LeWrite32(d->data() + FieldTableFind(&GTaskForceTable, "sectorPos.row")->fileOffset, 40); });
         }},
        {"a bad check value",
         [](const std::string &p) {
             PatchEntry(p, "systInfo", [](uint8_t *e) { LeWrite32(e + 36, LeRead32(e + 36) ^ 0x5A); });
         }},
        {"a ship of class 125",
         [](const std::string &p) {
             RewriteBlock(p, MILITARY_SHIP_NODES, [](Bytes *d) { LeWrite16(d->data() + FieldTableFind(&GShipTable, "classId")->fileOffset, 125); });
         }},
        {"a task force naming a ship that does not exist",
         [](const std::string &p) {
             RewriteBlock(p, MILITARY_TFORCE_NODES, [](Bytes *d) {
                 LeWrite32(d->data() + FieldTableFind(&GTaskForceTable, "shipCount")->fileOffset, 1);
                 LeWrite32(d->data() + FieldTableFind(&GTaskForceTable, "ships")->fileOffset, 30000);
             });
         }},
        {"a system of morale 0",
         [](const std::string &p) {
             RewriteBlock(p, GAL_SYSTEM_BLOCK, [](Bytes *d) {
                 // The home system of empire 0, found past the systems before it.
                 const int32_t home = GRaceHomeSystem[0];
                 size_t at = 0;
                 for (int32_t id = 0; id < home; id++) {
                     const SolarSystem_t *s = GalaxyGetSystem(id);
                     at += SOLAR_SYSTEM_FILE_SIZE + (size_t)s->planetCount * 80 + (size_t)s->extraCount * 64 +
                           ((size_t)s->inRouteCount + s->outRouteCount) * 4 +
                           (s->productionQueue != NULL && s->controlKind == 2 ? 108 : 0);
                 }
                 LeWrite16(d->data() + at + FieldTableFind(&GSolarSystemTable, "output")->fileOffset +
                               SOLAR_OUTPUT_FILE_SIZE + FieldTableFind(&GSolarOutputTable, "morale")->fileOffset,
                           0);
             });
         }},
        {"a home system past the systems",
         [](const std::string &p) {
             RewriteBlock(p, GAL_HOME_BLOCK, [](Bytes *d) { LeWrite16(d->data() + 3 * 2, ATTACK_HOME_DONE + 1); });
         }},
        {"a mission out of range",
         [](const std::string &p) {
             RewriteBlock(p, MILITARY_TFORCE_NODES,
                          [](Bytes *d) { LeWrite32(d->data() + FieldTableFind(&GTaskForceTable, "mission")->fileOffset, 99); });
         }},
        {"a treaty group counting more treaties than it holds",
         [](const std::string &p) {
             RewriteBlock(p, TREATY_BLOCK, [](Bytes *d) { LeWrite32(d->data(), LeRead32(d->data()) + 1); });
         }},
        {"an old version", [](const std::string &p) { RewriteBlock(p, "version", [](Bytes *d) { (*d)[0] = 7; }); }},
        {"no block archive",
         [](const std::string &p) {
             FILE *fp = std::fopen(p.c_str(), "wb");
             std::fputs("not a saved game at all, only text", fp);
             std::fclose(fp);
         }},
    };
    // The running game, as a save shows it.
    const std::string state = Path("state.sav"), bad = Path("bad.sav");
    ASSERT_EQ(LoadSaveWriteGameToFile(state.c_str(), 0), 1);
    const Bytes before = TestReadBytes(state);
    ASSERT_LT(GalaxyGetSystem(GRaceHomeSystem[0])->owner, 5) << "the morale case needs empire 0's home";
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::copy_file(good, bad, std::filesystem::copy_options::overwrite_existing);
        c.damage(bad);
        ASSERT_NE(TestReadBytes(bad), goodBytes);
        EXPECT_EQ(LoadSaveReadGameFromFile(bad.c_str()), 0);
        EXPECT_EQ(GCurrentGame.gameInProgress, 1);
        ASSERT_EQ(LoadSaveWriteGameToFile(state.c_str(), 0), 1);
        EXPECT_TRUE(TestReadBytes(state) == before) << "the running game changed";
    }
    // The sound file still loads.
    EXPECT_EQ(LoadSaveReadGameFromFile(good.c_str()), 1);
}

// ---------------------------------------------------------------------------
// Slots and the crash-safe save

TEST_F(LoadSaveTest, AFallenEmpiresMarkedHomeLoads)
{
    // The attack on a fallen empire's home marks its entry once the morale
    // blow is dealt; the saved game keeps the mark and loads.
    const std::string path = Path("fallen.sav");
    PlayNewGame(7, 6);
    GRaceHomeSystem[3] = ATTACK_HOME_DONE;
    ASSERT_EQ(LoadSaveWriteGameToFile(path.c_str(), 0), 1);
    GRaceHomeSystem[3] = 0;
    ASSERT_EQ(LoadSaveReadGameFromFile(path.c_str()), 1);
    EXPECT_EQ(GRaceHomeSystem[3], ATTACK_HOME_DONE);
}

TEST_F(LoadSaveTest, TwoAutosavesKeepTheFirstAsLast)
{
    PlayNewGame(1, 2);
    ASSERT_EQ(LoadSaveWriteGame(LOADSAVE_AUTOSAVE_SLOT), 1);
    const Bytes first = TestReadBytes("auto.sav");
    PlayTurns(1);
    ASSERT_EQ(LoadSaveWriteGame(LOADSAVE_AUTOSAVE_SLOT), 1);
    EXPECT_EQ(TestReadBytes("last.sav"), first);
    const Bytes second = TestReadBytes("auto.sav");
    EXPECT_NE(second, first);
    // A save to slot 3 touches neither.
    ASSERT_EQ(LoadSaveWriteGame(3), 1);
    EXPECT_EQ(TestReadBytes("last.sav"), first);
    EXPECT_EQ(TestReadBytes("auto.sav"), second);
    EXPECT_FALSE(std::filesystem::exists("archive.tmp"));
}

// A save over a file that holds more blocks carries none of them over.
TEST_F(LoadSaveTest, SaveCarriesNoOldBlockOver)
{
    ASSERT_EQ(ArcOpenNew("game3.sav"), 1);
    ASSERT_GE(ArcWriteBlock("stale", "staleBlock", 5), 0);
    ASSERT_EQ(ArcClose("game3.sav"), 1);
    PlayNewGame(1, 1);
    ASSERT_EQ(LoadSaveWriteGame(3), 1);
    ASSERT_EQ(ArcOpen("game3.sav", "rb"), 1);
    EXPECT_EQ(ArcGetBlockSize("staleBlock"), 0);
    ArcClose("game3.sav");
}

// A save stopped at any of its steps leaves the earlier saves loadable.
TEST_F(LoadSaveTest, InterruptedAutosaveLeavesThePreviousOneLoadable)
{
    for (int32_t step : {LOADSAVE_STEP_OPEN, LOADSAVE_STEP_BLOCKS, LOADSAVE_STEP_KEEP_LAST, LOADSAVE_STEP_REPLACE}) {
        SCOPED_TRACE(step);
        for (const char *name : {"auto.sav", "last.sav"})
            std::remove(name);
        PlayNewGame(1, 1);
        ASSERT_EQ(LoadSaveWriteGame(LOADSAVE_AUTOSAVE_SLOT), 1);
        const Bytes previous = TestReadBytes("auto.sav");
        const int32_t savedTurn = GCurrentGame.turn;
        PlayTurns(1);
        LoadSaveStopWriteAt(step);
        EXPECT_EQ(LoadSaveWriteGame(LOADSAVE_AUTOSAVE_SLOT), 0);
        LoadSaveStopWriteAt(0);
        EXPECT_FALSE(std::filesystem::exists("archive.tmp"));
        // The previous autosave is whole, under its name or as "last.sav".
        const char *kept = std::filesystem::exists("auto.sav") ? "auto.sav" : "last.sav";
        EXPECT_EQ(TestReadBytes(kept), previous);
        EXPECT_EQ(LoadSaveReadGameFromFile(kept), 1);
        EXPECT_EQ(GCurrentGame.turn, savedTurn);
        GameEnd();
    }
}

TEST_F(LoadSaveTest, EmptySlotFileIsNoSave)
{
    FILE *fp = std::fopen("game3.sav", "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_EQ(LoadSaveSlotExists(3), 0);
    char titles[LOADSAVE_SLOT_COUNT][LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotTitles(titles);
    EXPECT_STREQ(titles[3], "");
    EXPECT_EQ(LoadSaveReadGame(3), 0);
}

// A save into a folder of a long path works (only the archive's own name
// field is cut).
TEST_F(LoadSaveTest, SaveIntoAFolderOfALongPath)
{
    const std::string folder = Path("a-folder-whose-path-is-long");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/game-in-a-long-path.sav";
    PlayNewGame(1, 1);
    ASSERT_EQ(LoadSaveWriteGameToFile(file.c_str(), 1), 1);
    ASSERT_EQ(LoadSaveWriteGameToFile(file.c_str(), 1), 1);
    EXPECT_TRUE(std::filesystem::exists(folder + "/last.sav"));
    EXPECT_EQ(LoadSaveReadGameFromFile(file.c_str()), 1);
}

}  // namespace
